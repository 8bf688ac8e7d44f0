/*
 * Runs Collision_CreatePairs over a small in-memory object table and checks the participants
 * marked, the pairs recorded and the console report. The fake objects supply the events and
 * collect the marks, while a capturing console replaces the global one. The same table is used
 * three times: with no physics object, with one, and with the flag argument alone.
 */
#include "CollisionPairs.h"
#include "Console.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

struct Objects : ICollisionPairObjects {
    // object → other objects of its collision events.
    std::vector<std::vector<int32_t>> events;
    std::set<int32_t> missing, physics, marked;
    int32_t ObjectCount() override { return int32_t(events.size()); }
    bool ObjectExists(int32_t i) override { return i >= 0 && i < ObjectCount() && !missing.count(i); }
    bool UsesPhysicsOrManaged(int32_t i) override { return physics.count(i) != 0; }
    void ForEachCollisionEvent(int32_t i, void (*visit)(int32_t, void*), void* context) override {
        // Indexes without a range check, so i must be below ObjectCount().
        for (int32_t other : events[size_t(i)]) visit(other, context);
    }
    void MarkParticipant(int32_t i) override { marked.insert(i); }
};

struct CapturingConsole : tagIConsole {
    std::string text;
    bool Init() override { return true; }
    const char* Output(const char* format, ...) override {
        char buffer[512];
        va_list args;
        va_start(args, format);
        vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        // Appends, so text holds every message since the last clear; each is cut to 511
        // characters.
        text += buffer;
        return text.c_str();
    }
};

}  // namespace

TEST(CollisionPairs, MarksBothSidesAndRecordsPairsOnlyWhenAsked) {
    Objects o;
    o.events = {{2, 9}, {}, {}, {0}};  // 9 names no object
    CapturingConsole console;
    tagIConsole* saved = g_DebugConsole;
    g_DebugConsole = &console;
    CollisionPairSet pairs;
    Collision_CreatePairs(o, false, pairs);
    EXPECT_EQ(o.marked, (std::set<int32_t>{0, 2, 3}));
    EXPECT_EQ(pairs.Count(), 0);
    EXPECT_NE(console.text.find("for 4 object types obj_col_numb=0 physobjcount=0 resizes 0 final size 0\n"),
              std::string::npos)
        << console.text;

    console.text.clear();
    o.physics = {1};
    Collision_CreatePairs(o, false, pairs);
    EXPECT_TRUE(pairs.Contains(0, 2));
    // Recorded from object 0's event, so lookup works in either order, and a partner that does not
    // exist still forms a pair though it is never marked.
    EXPECT_TRUE(pairs.Contains(9, 0));
    EXPECT_TRUE(pairs.Contains(0, 3));
    EXPECT_EQ(pairs.Count(), 3);
    EXPECT_NE(console.text.find("physobjcount=2 resizes 0 final size 3\n"), std::string::npos) << console.text;
    EXPECT_EQ(console.text.rfind("CreateColPairs took ", 0), 0u);

    CollisionPairSet flagged;
    o.physics.clear();
    Collision_CreatePairs(o, true, flagged);  // the feature bit alone
    EXPECT_EQ(flagged.Count(), 3);
    // The console is a local, so the global must stop pointing at it before the test returns.
    g_DebugConsole = saved;
}
