// The start-up loader: a black screen for 30 steps, then the walking character; the models load
// once at 150, "Loaded all objects!" shows, and at 180 the room runs again and the loader goes on
// to its room.
#include "MessagesWorld.h"

using namespace messages_test;

namespace {
constexpr int kWhite = 0xFFFFFF, kRed = 0x0000FF;
constexpr int kFaRight = 2;
constexpr int kLaterRoom = 6800;

class Loader : public MessagesWorld {
protected:
    CInstance* Make() { return world.Create(0, 0, "obj_tavrostart_persistent"); }
    static txl::Instance At(CInstance* i) { return txl::Instance(i); }
};
}  // namespace

// The models load at step 150 and never again, however often the load runs. An alarm set in an
// earlier alarm of the same step counts down in that step too: the load comes a step sooner, at
// 149, and the leave at 178.
TEST_F(Loader, ShowsAtThirtyAndLoadsTheModelsOnce) {
    G[v::gx] = 40;
    G[v::gy] = 16;
    CInstance* loader = Make();
    EXPECT_EQ(G[v::gx].Get().Real(), 0);
    EXPECT_EQ(G[v::gy].Get().Real(), 0);
    world.Step(29);
    EXPECT_FALSE(Value(At(loader).visible).Truthy());
    world.Step(1);
    EXPECT_TRUE(Value(At(loader).visible).Truthy());
    G[v::m_bed] = -4;
    world.Step(118);
    EXPECT_EQ(At(loader)[v::phase].Get().Real(), 0);
    EXPECT_EQ(G[v::m_bed].Get().Real(), -4);
    world.Step(1);
    EXPECT_EQ(At(loader)[v::phase].Get().Real(), 1);
    const Value bed = G[v::m_bed];
    EXPECT_FALSE(bed == -4);
    world.Step(10);
    G[v::m_bed] = -4;
    world.RunEvent(loader, kAlarm, 1);
    EXPECT_EQ(G[v::m_bed].Get().Real(), -4);
    EXPECT_EQ(loader->GetAlarm(2), 19);  // not set again: 30 at the load, 11 steps since
}

// At step 180 (178: see above) the held room runs again and the loader goes to its room: the next in the room order
// unless its creator names another right after its creation.
TEST_F(Loader, GoesOnToItsRoomAndLetsTheRoomRun) {
    struct Case {
        const char* name;
        double room;  // -1: left as the loader sets it
        double expected;
    };
    for (const Case& c : {Case{"the next room", -1, 1}, Case{"the creator's room", kLaterRoom, kLaterRoom}}) {
        SCOPED_TRACE(c.name);
        if (Room() != 0) Go(0);
        CInstance* loader = Make();
        if (c.room >= 0) At(loader)[v::myroom] = c.room;
        const Value held = Id(controller);
        bi::instance_deactivate_object(obj::obj_controller);
        world.Step(177);
        EXPECT_EQ(Room(), 0);
        EXPECT_FALSE(Active(held));
        world.Step(1);
        EXPECT_EQ(Room(), c.expected);
        EXPECT_EQ(Count(obj::obj_tavrostart_persistent), 0);
        EXPECT_TRUE(Active(held));
        Quiet();
    }
}

// The message shows only once the models are in; the alignment in force before is kept and the
// colour is left white.
TEST_F(Loader, TheMessageKeepsTheAlignmentAndLeavesTheColourWhite) {
    struct Case {
        const char* name;
        double phase;
        // expected
        double colour;
    };
    for (const Case& c : {Case{"loading", 0, kRed}, Case{"loaded", 1, kWhite}}) {
        SCOPED_TRACE(c.name);
        CInstance* loader = Make();
        At(loader)[v::phase] = c.phase;
        bi::draw_set_halign(kFaRight);
        bi::draw_set_colour(kRed);
        world.RunEvent(loader, kDraw, 0);
        EXPECT_EQ(bi::draw_get_halign().Real(), kFaRight);
        EXPECT_EQ(bi::draw_get_colour().Real(), c.colour);
        bi::instance_destroy(Id(loader));
    }
    bi::draw_set_halign(0);
    bi::draw_set_colour(kWhite);
}
