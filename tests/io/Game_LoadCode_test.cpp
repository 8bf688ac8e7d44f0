#include "LoaderTestSupport.h"
#include "ReplacedNeed.h"

#include <cstring>

using namespace datafile;

namespace {

constexpr uint32_t kCall = code_instruction(0x19, true, 2);
constexpr uint32_t kPushFunction = code_instruction(0x19, true, 2, 0xFFF5);
constexpr uint32_t kPushVariable = code_instruction(0x1C, true, 5);

// A current-layout file whose one code entry calls `name`.
std::vector<uint8_t> CallingFile(const std::string& name) {
    CodeWriter code(true);
    uint32_t e = code.add_entry("e", {kCall, 0});
    code.function_ref(e, 1, name);
    DataFileWriter w;
    write_header(w, {});
    code.write(w);
    return w.finish();
}

// The byte code words of code entry i of the loaded file.
std::vector<uint32_t> CodeWords(const std::vector<uint8_t>& file, uint32_t i, bool current) {
    const uint32_t code = mutate::find_chunk(file, "CODE");
    const uint32_t entry = mutate::get_u32(file, code + 4 + 4 * i);
    const uint32_t length = mutate::get_u32(file, entry + 4);
    const uint32_t start = current ? entry + 12 + mutate::get_u32(file, entry + 12) : entry + 8;
    std::vector<uint32_t> words;
    for (uint32_t at = start; at < start + length; at += 4) words.push_back(mutate::get_u32(file, at));
    return words;
}

struct LayoutCase {
    uint8_t version;
    bool current;
};

class ReferenceChains : public LoaderTest, public testing::WithParamInterface<LayoutCase> {};

}  // namespace

// Calls, a function pushed as a value and variable reads, linked into chains across two code
// entries, come out as ids; the variable operand keeps its top bits.
TEST_P(ReferenceChains, EveryOccurrenceGetsItsId) {
    const LayoutCase layout = GetParam();
    Function_Add("unused", nullptr, 0, false);
    Function_Add("foo", nullptr, 0, false);
    int fooId = -1;
    Function_Find("foo", &fooId);

    GameHeader h;
    h.version = layout.version;
    CodeWriter clean(layout.current);
    uint32_t a = clean.add_entry("a", {kCall, 0, kPushFunction, 0, kPushVariable, 0xA0000000});
    uint32_t b = clean.add_entry("b", {kPushVariable, 0x50000000, kCall, 0});
    clean.function_ref(a, 1, "foo");
    clean.function_ref(a, 3, "foo");
    clean.function_ref(b, 3, "foo");
    clean.variable_ref(a, 5, "hp", 0, 100000);
    clean.variable_ref(b, 1, "hp", 0, 100000);
    DataFileWriter w2;
    write_header(w2, h);
    clean.write(w2, 1, 0, 0);
    ASSERT_TRUE(Load(w2.finish())) << Game_LastLoadError();

    const int32_t slot = Game_Services().variableFindOrAddInstance
                             ? (layout.current ? Game_Services().variableFindOrAddInstance("hp", 0, 100000)
                                               : Game_Services().variableFindOrAddGlobal("hp"))
                             : -1;
    const std::vector<uint8_t> loaded = Loaded();
    std::vector<uint32_t> wa = CodeWords(loaded, 0, layout.current);
    std::vector<uint32_t> wb = CodeWords(loaded, 1, layout.current);
    EXPECT_EQ(wa[1], uint32_t(fooId));
    EXPECT_EQ(wa[3], uint32_t(fooId) | (layout.current ? 0x6000000u : 0u));
    EXPECT_EQ(wb[3], uint32_t(fooId));
    EXPECT_EQ(wa[5], 0xA0000000u | uint32_t(slot));
    EXPECT_EQ(wb[1], 0x50000000u | uint32_t(slot));
}

INSTANTIATE_TEST_SUITE_P(Layouts, ReferenceChains, testing::Values(LayoutCase{15, true}, LayoutCase{14, false}),
                         [](const auto& info) { return info.param.current ? "Current" : "Legacy"; });

TEST_F(LoaderTest, SingleOccurrenceChainEndsAfterItsOneStep) {
    Function_Add("only", nullptr, 0, false);
    ASSERT_TRUE(Load(CallingFile("only"))) << Game_LastLoadError();
    EXPECT_EQ(CodeWords(Loaded(), 0, true)[1], 0u);
}

TEST_F(LoaderTest, UnresolvableFunctionFailsTheLoadWithItsMessage) {
    ASSERT_TRUE(FirstPass(CallingFile("no_such_script")));
    EXPECT_FALSE(LoadGameData());
    EXPECT_EQ(LoaderReported(), "Error on load\nUnable to find function no_such_script\n");
}

TEST_F(LoaderTest, UnresolvableVariableFailsTheFirstPass) {
    const NeedFault<Game_Services, &GameLoaderServices::variableFindOrAddInstance> variableFindOrAddInstanceFault{[](const char*, int32_t, int32_t) { return -1; }};
    CodeWriter code(true);
    uint32_t e = code.add_entry("e", {kPushVariable, 0});
    code.variable_ref(e, 1, "ghost", 0, 100000);
    DataFileWriter w;
    write_header(w, {});
    code.write(w);
    EXPECT_FALSE(FirstPass(w.finish()));
    EXPECT_EQ(LoaderReported(), "Error on load\nUnable to find variable ghost\n");
}

TEST_F(LoaderTest, LegacyByteCodeIsTranslatedInPlace) {
    CodeWriter code(false);
    code.add_entry("legacy", {code_instruction(17, false, 0), code_instruction(31, false, 0), code_instruction(1, true, 0),
                              0x11111111, 0x22222222, code_instruction(22, false, 0)});
    GameHeader h;
    h.version = 14;
    DataFileWriter w;
    write_header(w, h);
    code.write(w);
    ASSERT_TRUE(Load(w.finish())) << Game_LastLoadError();
    const std::vector<uint32_t> words = CodeWords(Loaded(), 0, false);
    EXPECT_EQ(words[0], 21u << 24 | 1u << 8);   // comparison kind 1
    EXPECT_EQ(words[1], 31u << 24);
    EXPECT_EQ(words[2], 0x45u << 24);            // opcode 1 becomes 5, operand flag kept
    EXPECT_EQ(words[3], 0x11111111u);            // the 8-byte operand is skipped
    EXPECT_EQ(words[4], 0x22222222u);
    EXPECT_EQ(words[5], 21u << 24 | 6u << 8);    // comparison kind 6
}

TEST_F(LoaderTest, OperandLengthsByDataType) {
    for (uint32_t type = 0; type < 16; ++type) {
        const uint32_t expected = type == 0 || type == 3 ? 8 : type >= 1 && type <= 6 ? 4 : 0;
        EXPECT_EQ(Code_OperandLength(code_instruction(1, true, type)), expected) << type;
        EXPECT_EQ(Code_OperandLength(code_instruction(1, false, type)), 0u) << type;
    }
}

namespace {

// Two chains of one chunk in one code entry: the first, "a", has references at words 1 and 5;
// the second, "b", one at word 3 that the damage makes run on into a's second reference and
// past it. The second reference of a is the last of its chain (distance 0) until a's walk
// patches it to a's id or slot, 8; b, walked after a, reads that 8 as its next distance.
struct CrossingCase {
    const char* name;
    bool function;
};

class CrossingChains : public LoaderTest, public testing::WithParamInterface<CrossingCase> {};

}  // namespace

TEST_P(CrossingChains, AChainRunningIntoAPatchedWordFollowsWhatItReadsThere) {
    const bool function = GetParam().function;
    for (int i = 0; i < 8; ++i) Function_Add(i % 2 ? "pad_odd" : "pad_even", nullptr, 0, false);
    Function_Add("a", nullptr, 0, false);
    Function_Add("b", nullptr, 0, false);
    int a = -1, b = -1;
    Function_Find("a", &a);
    Function_Find("b", &b);
    ASSERT_EQ(a, 8);
    const NeedFault<Game_Services, &GameLoaderServices::variableFindOrAddInstance> slots{
        [](const char* name, int32_t, int32_t) { return std::strcmp(name, "a") == 0 ? 8 : 9; }};

    const uint32_t op = function ? kCall : kPushVariable;
    CodeWriter code(true);
    const uint32_t e = code.add_entry("e", {op, 0, op, 0, op, 0, op, 0xFFFFFF0});
    for (uint32_t word : {1u, 5u, 3u}) {
        const char* name = word == 3 ? "b" : "a";
        if (function) code.function_ref(e, word, name);
        else code.variable_ref(e, word, name, 0, 100000);
    }
    DataFileWriter w;
    write_header(w, {});
    code.write(w);
    std::vector<uint8_t> file = w.finish();
    // b: three references, the first running on 8 bytes to a's second.
    const uint32_t chunk = mutate::find_chunk(file, function ? "FUNC" : "VARI");
    const uint32_t bEntry = function ? chunk + 4 + 12 : chunk + 12 + 20;
    mutate::set_u32(file, bEntry + (function ? 4 : 12), 3);
    const uint32_t code0 = mutate::find_chunk(file, "CODE");
    const uint32_t entry = mutate::get_u32(file, code0 + 4);
    const uint32_t start = entry + 12 + mutate::get_u32(file, entry + 12);
    mutate::set_u32(file, start + 12, 8);

    ASSERT_TRUE(Load(file)) << Game_LastLoadError();
    const std::vector<uint32_t> words = CodeWords(Loaded(), 0, true);
    const uint32_t bValue = function ? uint32_t(b) : 9u;
    EXPECT_EQ(words[1], function ? uint32_t(a) : 8u);
    EXPECT_EQ(words[3], bValue);
    EXPECT_EQ(words[5], bValue);  // b's second step overwrote a's patch
    // b's third step, 8 bytes on: with the distance a's patch left, not the 0 written there.
    EXPECT_EQ(words[7], function ? bValue : (0x0FFFFFF0u & 0xF8000000u) | bValue);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CrossingChains, testing::Values(CrossingCase{"Functions", true}, CrossingCase{"Variables", false}),
                         [](const auto& info) { return std::string(info.param.name); });
