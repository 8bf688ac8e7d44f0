// The OBJT fuzz target's entry over fixed inputs: the five bytes that once stopped it (the event
// rows asked for an instance service nobody had installed), the empty table at every version,
// and tables that reach parents, events, collision pairs and refusals.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "FuzzEntry.h"
#include "Object_Class.h"
#include "Object_Main.h"
#include "Run_Step.h"

namespace {

struct TestObject {
    int32_t parent = -1;
    std::vector<std::pair<int32_t, int32_t>> events;  // type, subevent
};

// The first byte is the version; the chunk follows, its offsets counted from its own start.
std::vector<uint8_t> ObjectInput(int32_t version, const std::vector<std::optional<TestObject>>& objects) {
    FuzzBytes c;
    c.Word(uint32_t(objects.size()));
    std::vector<size_t> slots;
    for (size_t i = 0; i < objects.size(); ++i) slots.push_back(c.Word(0));
    std::vector<std::pair<size_t, std::string>> names;
    for (size_t i = 0; i < objects.size(); ++i) {
        if (!objects[i]) continue;
        const TestObject& o = *objects[i];
        c.Set(slots[i], uint32_t(c.bytes.size()));
        names.push_back({c.Word(0), "obj_" + std::to_string(i)});
        for (int32_t word : {-1, 1, 0, 0, 0, 0, o.parent, -1}) c.Word(uint32_t(word));  // sprite .. mask
        const int physicsWords = version >= 9 ? 12 : version >= 6 ? 9 : 0;
        for (int k = 0; k < physicsWords; ++k) c.Word(0);  // no shape points among them
        int32_t types = 0;
        for (const auto& [type, sub] : o.events) types = std::max(types, type + 1);
        c.Word(uint32_t(types));
        std::vector<size_t> typeSlots;
        for (int32_t t = 0; t < types; ++t) typeSlots.push_back(c.Word(0));
        for (int32_t t = 0; t < types; ++t) {
            c.Set(typeSlots[size_t(t)], uint32_t(c.bytes.size()));
            std::vector<int32_t> subs;
            for (const auto& [type, sub] : o.events)
                if (type == t) subs.push_back(sub);
            c.Word(uint32_t(subs.size()));
            std::vector<size_t> entrySlots;
            for (size_t k = 0; k < subs.size(); ++k) entrySlots.push_back(c.Word(0));
            for (size_t k = 0; k < subs.size(); ++k) {
                c.Set(entrySlots[k], uint32_t(c.bytes.size()));
                c.Word(uint32_t(subs[k]));
                c.Word(1);
                const size_t action = c.Word(0);
                c.Set(action, uint32_t(c.bytes.size()));
                for (int z = 0; z < 8; ++z) c.Word(0);
                c.Word(0);  // the first code entry
                c.Word(0), c.Word(0);
            }
        }
    }
    for (const auto& [slot, name] : names) c.Set(slot, uint32_t(c.Text(name.c_str())));
    std::vector<uint8_t> input{uint8_t(version)};
    input.insert(input.end(), c.bytes.begin(), c.bytes.end());
    return input;
}

struct EntryCase {
    std::string name;
    std::vector<uint8_t> input;
    int32_t instances;  // one per table index and the internal object when the table loads
};

std::vector<EntryCase> Cases() {
    std::vector<EntryCase> cases = {
        {"the five bytes that stopped the target", {0x0a, 0, 0, 0, 0}, 1},
        {"three absent objects", ObjectInput(15, {std::nullopt, std::nullopt, std::nullopt}), 4},
        {"a parent with a create event and a child colliding with it",
         ObjectInput(15, {TestObject{-1, {{0, 0}}}, TestObject{0, {{4, 0}, {3, 0}}}}), 3},
        {"an object its own parent and a loop of two", ObjectInput(15, {TestObject{0, {}}, TestObject{2, {}}, TestObject{1, {}}}), 4},
        {"a child whose parent lies past the table", ObjectInput(15, {TestObject{7, {{4, 7}}}}), 2},
        {"no chunk after the version", {15}, 0},
        {"a count past the chunk", {15, 0xE8, 0x03, 0, 0, 8, 0, 0, 0}, 0},
        {"an object past the chunk", {15, 1, 0, 0, 0, 0x00, 0x10, 0, 0}, 0},
    };
    for (int32_t version = 0; version < 16; ++version) {
        cases.push_back({"the empty table at version " + std::to_string(version), {uint8_t(version), 0, 0, 0, 0}, 1});
        cases.push_back({"one object at version " + std::to_string(version), ObjectInput(version, {TestObject{}}), 2});
    }
    std::vector<uint8_t> cut = ObjectInput(9, {TestObject{-1, {{0, 0}}}});
    cut.resize(cut.size() - 40);
    cases.push_back({"an object cut short", cut, 0});
    return cases;
}

// The test program fills what nobody installed with stand-ins, which the fuzzer's process lacks:
// the entry must have installed the program's own.
TEST(FuzzObjectEntry, RunsOnTheProgramsInstanceServices) {
    FuzzEntry_Run({0x0a, 0, 0, 0, 0});
    EXPECT_EQ(Instance_Services().removeFromRunLists, &Run_RemoveInstanceFromLists);
}

TEST(FuzzObjectEntry, LoadsOrRefusesEachInputAndLeavesNothingBehind) {
    for (const EntryCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const int32_t idsBefore = g_InstanceLastId;
        EXPECT_EQ(FuzzEntry_Run(c.input), 0);
        EXPECT_EQ(g_InstanceLastId - idsBefore, c.instances);
        EXPECT_EQ(Object_Count(), 0);
        EXPECT_EQ(Instance_Count(), 0);
    }
}

}  // namespace
