// The SCPT and value-reader fuzz target's entry over fixed inputs, read by a booted runner: each
// input is read or refused, the script table is gone after it and the collector has taken back
// every value it read.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Code_GC.h"
#include "Code_Main.h"
#include "Code_Services.h"
#include "FuzzEntry.h"
#include "Run_Process.h"
#include "Script_Main.h"

namespace {

constexpr uint8_t kScriptChunk = 1, kValue = 0;  // the first byte's low bit picks the reader

std::vector<uint8_t> Input(uint8_t reader, const FuzzBytes& body) {
    std::vector<uint8_t> input{reader};
    input.insert(input.end(), body.bytes.begin(), body.bytes.end());
    return input;
}

// Two scripts listed, the second slot empty; the chunk's offsets count from its own start.
std::vector<uint8_t> TwoScriptSlots() {
    FuzzBytes c;
    c.Word(2);
    const size_t first = c.Word(0);
    c.Word(0);
    c.Set(first, uint32_t(c.bytes.size()));
    const size_t name = c.Word(0);
    c.Word(3);  // its code entry
    c.Set(name, uint32_t(c.Text("scr_walk")));
    return Input(kScriptChunk, c);
}

FuzzBytes Number(double value) {
    FuzzBytes b;
    b.Word(KIND_NUMBER);
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    b.Word(uint32_t(bits)), b.Word(uint32_t(bits >> 32));
    return b;
}

FuzzBytes Array(const std::vector<FuzzBytes>& items, int32_t count) {
    FuzzBytes b;
    b.Word(KIND_ARRAY);
    b.Word(uint32_t(count));
    for (const FuzzBytes& item : items) b.bytes.insert(b.bytes.end(), item.bytes.begin(), item.bytes.end());
    return b;
}

FuzzBytes Text(const char* text, bool terminated) {
    FuzzBytes b;
    b.Word(KIND_STRING);
    b.Text(text);
    if (!terminated) b.bytes.pop_back();
    return b;
}

FuzzBytes Nested(int depth) {
    FuzzBytes b = Number(1);
    for (int i = 0; i < depth; ++i) b = Array({b}, 1);
    return b;
}

struct EntryCase {
    std::string name;
    std::vector<uint8_t> input;
};

std::vector<EntryCase> Cases() {
    FuzzBytes unknownKind, int32;
    unknownKind.Word(99);
    int32.Word(KIND_INT32), int32.Word(7);
    return {
        {"a script chunk of no bytes", {kScriptChunk}},
        {"an empty script table", Input(kScriptChunk, [] { FuzzBytes c; c.Word(0); return c; }())},
        {"two script slots, one empty", TwoScriptSlots()},
        {"a script record past the chunk", {kScriptChunk, 1, 0, 0, 0, 0, 0x10, 0, 0}},
        {"a script count past the chunk", {kScriptChunk, 0xFF, 0xFF, 0, 0, 4, 0, 0, 0}},
        {"no value", {kValue}},
        {"a number", Input(kValue, Number(2.5))},
        {"a string", Input(kValue, Text("hello", true))},
        {"a string without its end", Input(kValue, Text("hello", false))},
        {"an array of a number, a string and an array",
         Input(kValue, Array({Number(1), Text("a", true), Array({int32}, 1)}, 3))},
        {"an array that lists more than it holds", Input(kValue, Array({Number(1)}, 40))},
        {"an array cut in its second item", [] {
             std::vector<uint8_t> input = Input(kValue, Array({Number(1), Text("ab", true)}, 2));
             input.resize(input.size() - 3);
             return input;
         }()},
        {"arrays nested to the deepest read", Input(kValue, Nested(64))},
        {"arrays nested past the deepest read", Input(kValue, Nested(65))},
        {"a kind this runtime does not know", Input(kValue, unknownKind)},
    };
}

// The test program fills the runtime's hooks with observing ones, which the fuzzer's process
// lacks: the entry must have installed the program's own.
TEST(FuzzScriptEntry, RunsOnTheProgramsRuntimeHooks) {
    FuzzEntry_Run({kValue});
    EXPECT_EQ(Runtime_Hooks().postQuit, &Win32_PostQuit);
}

TEST(FuzzScriptEntry, ReadsOrRefusesEachInputAndKeepsNothing) {
    for (const EntryCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        FuzzEntry_Run({kValue});  // the runner is up before the first count is taken
        const int32_t live = GC_GetLiveCount();
        EXPECT_EQ(FuzzEntry_Run(c.input), 0);
        EXPECT_EQ(Script_Count(), 0);
        EXPECT_EQ(GC_GetLiveCount(), live);
    }
}

}  // namespace
