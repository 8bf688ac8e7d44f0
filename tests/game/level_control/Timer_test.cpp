// The level timer: its tick, the hurry-up and the time-up, and the input gate.
#include "TimedWorld.h"

using namespace level_test;

namespace {
using Timer = TimedWorld;

// One tick from each time: what is left, and which of the tick, hurry-up and time-up alarms run.
TEST_F(Timer, TickTable) {
    struct Case {
        Value before;
        double after, tick, hurry, timeUp;
    } cases[] = {
        {102, 101, 40, 40, -1},  // falling to 101: the hurry-up sounds as 100 is reached
        {101, 100, 40, -1, -1},  {50, 49, 40, -1, -1},
        {2, 1, 40, -1, 41},      // the time-up a step after the next tick empties it
        {1, 0, 40, -1, -1},      {0, 0, -1, -1, -1},
        {-3, -3, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before.Real());
        CInstance* lc = Controller();
        G[v::time] = c.before;
        Alarm(lc, 2);
        EXPECT_EQ(G[v::time].Get().Real(), c.after);
        EXPECT_EQ(AlarmOf(lc, 2), c.tick);
        EXPECT_EQ(AlarmOf(lc, 3), c.hurry);
        EXPECT_EQ(AlarmOf(lc, 4), c.timeUp);
        bi::instance_destroy(Id(lc));
    }
}

// A level time of 101 starts with no hurry-up; one of 100 plays it 40 steps in.
TEST_F(Timer, RoomStartHurriesOnlyBelow101) {
    for (const double leveltime : {101.0, 100.0}) {
        SCOPED_TRACE(leveltime);
        G[v::time] = 0;
        G[v::tavrostart] = 1;
        G[v::postchange] = -1;
        G[v::mount] = 0;
        G[v::carrieditem] = kNoone;
        CInstance* lc = Controller();
        At(lc)[v::leveltime] = leveltime;
        world.RunEvent(lc, kOther, kRoomStart);
        EXPECT_EQ(G[v::time].Get().Real(), leveltime);
        EXPECT_EQ(AlarmOf(lc, 3), leveltime < 101 ? 40 : -1);
        Alarm(lc, 3);
        EXPECT_TRUE(Playing(kHurryUp));
        bi::audio_stop_sound(kHurryUp);
        bi::instance_destroy(Id(lc));
    }
}

// Run by the world: 41 steps after the time reaches 1 the player dies where it stands.
TEST_F(Timer, TimeUpReplacesThePlayerWithItsDeath) {
    Goto("rm_lc_wide");
    CInstance* lc = Controller();
    CInstance* player = Puppet(120, 300);
    G[v::time] = 2;
    Alarm(lc, 2);
    ASSERT_EQ(G[v::time].Get().Real(), 1);
    const int32_t dead = world.ObjectIndex("obj_player_dead");
    world.Step(40);
    EXPECT_EQ(G[v::time].Get().Real(), 0);
    EXPECT_EQ(Count(dead), 0);
    EXPECT_TRUE(bi::instance_exists(Id(player)).Truthy());
    world.Step(1);
    ASSERT_EQ(Count(dead), 1);
    EXPECT_EQ(Value(First(dead).x).Real(), 120);
    EXPECT_EQ(Value(First(dead).y).Real(), 300);
    EXPECT_EQ(Count(obj::obj_playerparent), 0);
}

// Inside a pipe no player is there: the time-up waits for one rather than failing.
TEST_F(Timer, TimeUpWaitsForAPlayer) {
    Goto("rm_lc_wide");
    CInstance* lc = Controller();
    Alarm(lc, 4);
    const int32_t dead = world.ObjectIndex("obj_player_dead");
    EXPECT_EQ(Count(dead), 0);
    EXPECT_EQ(AlarmOf(lc, 4), 1);
    world.Step(3);
    EXPECT_EQ(Count(dead), 0);
    Puppet(200, 100);
    world.Step(1);
    ASSERT_EQ(Count(dead), 1);
    EXPECT_EQ(Value(First(dead).x).Real(), 200);
}

// Two steps in: water over the whole room with its backdrop when the room swims, and the display
// unless the room turns it off.
TEST_F(Timer, WaterAndDisplay) {
    Goto("rm_lc_wide");
    const int32_t swim = world.ObjectIndex("obj_swim"), fish = world.ObjectIndex("obj_fish");
    for (const bool swims : {true, false}) {
        SCOPED_TRACE(swims);
        CInstance* lc = Controller();
        At(lc)[v::makeswim] = swims;
        Alarm(lc, 8);
        ASSERT_EQ(Count(swim), swims ? 1 : 0);
        EXPECT_EQ(Count(fish), swims ? 1 : 0);
        EXPECT_EQ(Count(obj::obj_hud), 0);
        if (swims) {
            EXPECT_EQ(Value(First(swim).x).Real(), -1000);
            EXPECT_EQ(Value(First(swim).image_xscale).Real(), 1000.0 / 16 + 1000);
            EXPECT_EQ(Value(First(swim).image_yscale).Real(), 480.0 / 16 + 1000);
        }
        Clear({swim, fish, obj::obj_levelcontrol});
    }
    CInstance* lc = Controller();
    At(lc)[v::hud_disable] = false;
    Alarm(lc, 8);
    EXPECT_EQ(Count(obj::obj_hud), 1);
}

TEST_F(Timer, TheInputGateOpensThreeStepsIn) {
    CInstance* lc = Controller();
    EXPECT_EQ(Num(lc, v::barrier), 0);
    world.Step(2);
    EXPECT_EQ(Num(lc, v::barrier), 0);
    world.Step(1);
    EXPECT_EQ(Num(lc, v::barrier), 1);
}
}  // namespace
