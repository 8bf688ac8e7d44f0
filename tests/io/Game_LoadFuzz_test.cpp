// The whole loader over a few thousand deterministic mutations of writer-made games, and the
// named hostile forms. Under the sanitizers this is the fuzz run CI makes: every mutant either
// loads or fails with a message; none reads or writes outside the file or hangs.
#include "HostileHeader.h"
#include "LoaderTestSupport.h"

using namespace datafile;

namespace {

std::vector<uint8_t> Game(uint8_t version) {
    GameHeader h;
    h.version = version;
    DataFileWriter w;
    write_minimal_game(w, h, {"callee"});
    return w.finish();
}

}  // namespace

TEST_F(LoaderTest, HostileFormsFailWithAMessage) {
    Function_Add("callee", nullptr, 0, false);
    for (bool current : {true, false}) {
        const std::vector<uint8_t> good = Game(current ? 15 : 14);
        ASSERT_TRUE(Load(good)) << Game_LastLoadError();
        struct Case {
            const char* name;
            void (*mutate)(std::vector<uint8_t>&, bool);
        };
        const Case cases[] = {
            {"truncated", [](std::vector<uint8_t>& f, bool) { mutate::truncate(f, f.size() / 2); }},
            {"truncated, size fixed", [](std::vector<uint8_t>& f, bool) {
                 mutate::truncate(f, f.size() - 3);
                 mutate::set_u32(f, 4, uint32_t(f.size() - 8));
             }},
            {"overlong chunk", [](std::vector<uint8_t>& f, bool) { mutate::overlong_chunk(f, "OPTN", 4096); }},
            {"huge TXTR count", [](std::vector<uint8_t>& f, bool) { mutate::huge_count(f, "TXTR"); }},
            {"huge CODE count", [](std::vector<uint8_t>& f, bool) { mutate::huge_count(f, "CODE"); }},
            {"huge FEAT count", [](std::vector<uint8_t>& f, bool) { mutate::huge_count(f, "FEAT", 0x10000000); }},
            // The current layout's instance-variable count; in the legacy layout the same word
            // is the first name's offset, outside the file.
            {"huge VARI count", [](std::vector<uint8_t>& f, bool) { mutate::huge_count(f, "VARI", 0x20000000); }},
            {"cyclic function chain", [](std::vector<uint8_t>& f, bool c) { mutate::cyclic_chain(f, "FUNC", c); }},
            {"cyclic variable chain", [](std::vector<uint8_t>& f, bool c) { mutate::cyclic_chain(f, "VARI", c); }},
            {"bad string reference", [](std::vector<uint8_t>& f, bool) {
                 mutate::set_u32(f, mutate::find_chunk(f, "FEAT") + 4, uint32_t(f.size()));
             }},
            {"bad texture entry", [](std::vector<uint8_t>& f, bool) {
                 mutate::set_u32(f, mutate::find_chunk(f, "TXTR") + 4, uint32_t(f.size() - 10));
             }},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (current ? " (current)" : " (legacy)"));
            std::vector<uint8_t> file = good;
            c.mutate(file, current);
            LoaderReported().clear();
            EXPECT_FALSE(Load(file));
            EXPECT_FALSE(LoaderReported().empty());
        }
    }
}

TEST_F(LoaderTest, SurvivesThousandsOfMutations) {
    Function_Add("callee", nullptr, 0, false);
    const std::vector<uint8_t> games[] = {Game(15), Game(14), Game(7)};
    int loaded = 0;
    for (uint32_t seed = 0; seed < 3000; ++seed) {
        std::vector<uint8_t> file = games[seed % 3];
        mutate::scramble(file, seed);
        if (Load(file)) ++loaded;
        Game_FreeTables();
    }
    // Some mutants still load (a changed count of a list, a flipped option bit).
    EXPECT_GT(loaded, 0);
}

// Every integer field of the header at its extremes: a window side no device makes is refused
// with its size (it used to reach the window, the swap chain and a viewport no int holds); any
// other value loads or fails with a message.
TEST_F(LoaderTest, HeaderFieldsAtTheirExtremesLoadOrFailWithAMessage) {
    Function_Add("callee", nullptr, 0, false);
    for (uint8_t version : {15, 14, 7}) {
        const std::vector<mutate::HostileHeader> cases = mutate::header_extremes(Game(version));
        ASSERT_FALSE(cases.empty());
        for (const mutate::HostileHeader& c : cases) {
            SCOPED_TRACE(c.name + " (version " + std::to_string(version) + ")");
            LoaderReported().clear();
            const bool loaded = Load(c.bytes);
            if (c.refused) {
                EXPECT_FALSE(loaded);
                EXPECT_NE(std::string(Game_LastLoadError()).find("Malformed GEN8 chunk: a window of "), std::string::npos)
                    << Game_LastLoadError();
            } else if (!loaded) {
                EXPECT_FALSE(LoaderReported().empty());
            }
            Game_FreeTables();
        }
    }
    // The largest side loads; one more is refused.
    for (uint32_t side : {16384u, 16385u}) {
        std::vector<uint8_t> file = Game(15);
        mutate::set_u32(file, mutate::find_chunk(file, "GEN8") + 64, side);
        EXPECT_EQ(Load(file), side == 16384u) << side << ": " << Game_LastLoadError();
        Game_FreeTables();
    }
}
