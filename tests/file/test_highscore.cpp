// The high-score table: insertion order, the file round trip and damaged files.
#include "FileTestSupport.h"

#include "Function_HighScore.h"

using namespace filetest;

namespace {

// Takes a snapshot of the whole table as name and score pairs, so that two states can be compared
// with one ==. The names are copied into strings and stay valid when the table changes later.
std::vector<std::pair<std::string, int32_t>> Table() {
    std::vector<std::pair<std::string, int32_t>> table;
    // Places count from 1, and the last place is included.
    for (int32_t place = 1; place <= kHighScorePlaces; ++place)
        table.emplace_back(HighScore_Name(place), HighScore_Value(place));
    return table;
}

class HighScoreTest : public FileTest {
protected:
    // The base fixture is set up first, then the table is put into a known state.
    // AddingZeroChangesNothing depends on the changed flag being clear here, and the tests that
    // use Call need the functions registered.
    void SetUp() override {
        FileTest::SetUp();
        HighScore_Init();
        HighScore_LoadFromMemory(nullptr, 0);  // clears the changed flag
        HighScore_RegisterFunctions();
    }
};

}  // namespace

// A new score goes below those equal to it and above the lower ones: after 5 and 5, the 7 takes
// place 1 and the two fives move down in their old order.
TEST_F(HighScoreTest, EqualScoresKeepTheOlderEntryAbove) {
    Call("highscore_add", {Str("first five"), Num(5)});
    Call("highscore_add", {Str("second five"), Num(5)});
    Call("highscore_add", {Str("seven"), Num(7)});
    EXPECT_EQ(Text(Call("highscore_name", {Num(1)})), "seven");
    EXPECT_EQ(Text(Call("highscore_name", {Num(2)})), "first five");
    EXPECT_EQ(Text(Call("highscore_name", {Num(3)})), "second five");
    for (int place = 4; place <= 10; ++place) {
        EXPECT_EQ(Text(Call("highscore_name", {Num(place)})), "<nobody>");
        EXPECT_EQ(Number(Call("highscore_value", {Num(place)})), 0);
    }
    // Outside places 1 to 10 the name is empty, unlike the "<nobody>" of an unused place, and the
    // score is 0.
    EXPECT_EQ(Text(Call("highscore_name", {Num(11)})), "");
    EXPECT_EQ(Number(Call("highscore_value", {Num(0)})), 0);
}

TEST_F(HighScoreTest, AddingZeroChangesNothing) {
    // Unused places already hold 0, and an equal score does not displace an older entry, so a zero
    // finds no place.
    Call("highscore_add", {Str("zero"), Num(0)});
    EXPECT_FALSE(HighScore_Changed());
    EXPECT_EQ(Text(Call("highscore_name", {Num(1)})), "<nobody>");
}

TEST_F(HighScoreTest, TheTableSurvivesTheFile) {
    // Scores run from 100 to 1200 with names of 1 to 12 letters. Ten places keep 300 to 1200, and
    // the 1250 added below then pushes out the 300.
    for (int i = 1; i <= 12; ++i) HighScore_Add(std::string(size_t(i), char('a' + i)).c_str(), i * 100);
    HighScore_Add("", 50);  // too low for the table
    HighScore_Add("", 1250);
    const auto before = Table();
    HighScore_Shutdown();
    EXPECT_FALSE(HighScore_Changed());
    const std::string bytes = ReadBytes(SaveArea("hiscore.dat"));
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(0, 4), "HISC");
    // The size field is little-endian and counts the whole file, header included. Its two low
    // bytes are enough for a table this small.
    EXPECT_EQ(uint8_t(bytes[4]) | uint8_t(bytes[5]) << 8, int(bytes.size()));
    EXPECT_EQ(uint8_t(bytes[8]), 0);  // place 1: no name
    // Emptied first, so that an equal table afterwards can only have come from the file.
    Call("highscore_clear");
    InitFunctions_HighScore();  // reads the file back
    EXPECT_EQ(Table(), before);
    EXPECT_EQ(Table()[0], std::make_pair(std::string(), 1250));  // a nameless entry keeps its score
}

TEST_F(HighScoreTest, ForeignOrShortFilesLeaveTheTable) {
    HighScore_Add("keep", 9);
    std::vector<uint8_t> good = HighScore_Serialise();
    const auto before = Table();
    std::vector<uint8_t> longer = good;
    longer[4] = uint8_t(good.size() + 1);  // claims more than it holds
    std::vector<uint8_t> foreign = good;
    foreign[0] = 'X';
    for (const auto& bytes : {longer, foreign}) {
        // Each round rebuilds the same table, so the result of one damaged file cannot hide that
        // of the next.
        HighScore_Init();
        HighScore_Add("keep", 9);
        HighScore_LoadFromMemory(bytes.data(), bytes.size());
        EXPECT_EQ(Table(), before);
    }
}

TEST_F(HighScoreTest, MutatedFilesAreReadWithinTheirLength) {
    HighScore_Add("alpha", 30);
    // A name of 256 characters, the longest length that the check after each load accepts.
    HighScore_Add(std::string(256, 'n').c_str(), 20);
    const std::vector<uint8_t> seed = HighScore_Serialise();
    // The fixed seed repeats the same 5000 mutations on each run, so a failure can be reproduced.
    std::mt19937 random(77);
    for (int i = 0; i < 5000; ++i) {
        std::vector<uint8_t> bytes = seed;
        const int edits = 1 + int(random() % 4);
        for (int e = 0; e < edits; ++e) {
            const size_t at = random() % bytes.size();
            switch (random() % 3) {
                case 0: bytes[at] = uint8_t(random()); break;
                // Cuts the file at a random place. With at == 0 nothing is left, and the check
                // after the switch then ends the edits, since the next random() % bytes.size()
                // would divide by zero.
                case 1: bytes.resize(at); break;
                default: bytes.insert(bytes.begin() + ptrdiff_t(at), uint8_t(random())); break;
            }
            if (bytes.empty()) break;
        }
        // The stored size is often kept right so that the entries are read at all.
        if (bytes.size() >= 8 && random() % 2) {
            // Stored low byte first: 300 is 0x12C and becomes 2C 01 00 00.
            const uint32_t size = uint32_t(bytes.size());
            for (int b = 0; b < 4; ++b) bytes[4 + b] = uint8_t(size >> (8 * b));
        }
        // An exact-size copy: any read past the end is caught by the sanitizer.
        auto* exact = new uint8_t[bytes.size() ? bytes.size() : 1];
        std::copy(bytes.begin(), bytes.end(), exact);
        HighScore_LoadFromMemory(exact, bytes.size());
        delete[] exact;
        for (int32_t place = 1; place <= kHighScorePlaces; ++place)
            EXPECT_LE(HighScore_Name(place).size(), 256u);
    }
}

TEST_F(HighScoreTest, DrawingPlacesNamesLeftAndScoresRightAligned) {
    // The text built-ins stand in: each draw is recorded, every character 8 pixels wide.
    static std::vector<std::string> draws;
    // Static, so the lambdas can use it without a capture. It outlives the test body, so a
    // repeated run has to start by emptying it.
    draws.clear();
    Function_Add("draw_text", [](RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
        draws.push_back(std::to_string(int(args[0].real)) + "," + std::to_string(int(args[1].real)) + ":" +
                        RValue_GetString(&args[2]));
    }, 3, true);
    Function_Add("string_width", [](RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
        RValue_SetReal(&result, 8.0 * double(std::strlen(RValue_GetString(&args[0]))));
    }, 1, true);
    HighScore_Add("top", 1234);
    Call("draw_highscore", {Num(10), Num(20), Num(200), Num(125)});
    ASSERT_EQ(draws.size(), 20u);
    EXPECT_EQ(draws[0], "10,20:top");
    // Right-aligned at 200: "1234" is 4 * 8 = 32 pixels wide, so it starts at 168.
    EXPECT_EQ(draws[1], "168,20:1234");
    EXPECT_EQ(draws[2], "10,30:<nobody>");  // rows of (125 - 20) / 10 = 10 pixels
    // Each row draws its name and then its score, so index 19 is the score of the tenth row: y =
    // 20 + 9 * 10 = 110, and x = 200 - 8 = 192 for the single "0".
    EXPECT_EQ(draws[19], "192,110:0");
}
