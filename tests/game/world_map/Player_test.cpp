// The map player: walks along the map room's runs from stop to stop, the start of a walk, the
// arrival, the character rotation, the level entry and the pause.
#include "MapWorld.h"

using namespace world_map_test;

namespace {
class MapPlayer : public MapWorld {};
}  // namespace

// Each run of the room, walked from its stop: where the player ends, after how many steps and
// facing which way (the start step not counted).
TEST_F(MapPlayer, WalksEachRunToItsStopPoint) {
    struct Case {
        const char* run;
        double fromX, fromY;
        Action way;
        double toX, toY;
        int steps;
        double direct;
    } cases[] = {
        {"straight", 32, 64, kRight, 80, 64, 48, 0},
        {"corner", 80, 64, kRight, 96, 96, 48, 270},
        {"diagonal", 96, 96, kRight, 128, 80, 32, 0},
        {"dead end", 80, 64, kUp, 80, 64, 47, 270},
        {"ladder at half speed", 32, 64, kDown, 32, 96, 40, 270},
        {"back along the straight", 80, 64, kLeft, 32, 64, 48, 180},
    };
    for (const Case& c : cases) {
        EnterMap(c.fromX, c.fromY);
        ASSERT_EQ(Player().x.Real(), c.fromX) << c.run;
        Press({c.way});
        ASSERT_EQ(Status(), "WALK") << c.run;
        EXPECT_EQ(WalkSteps(), c.steps) << c.run;
        EXPECT_EQ(Status(), "PREIDLE") << c.run;
        EXPECT_NEAR(Player().x.Real(), c.toX, 1e-5) << c.run;
        EXPECT_NEAR(Player().y.Real(), c.toY, 1e-5) << c.run;
        EXPECT_EQ(Value(Player()[v::direct]).Real(), c.direct) << c.run;
        Go("rm_0");
    }
}

// A walk starts only towards a revealed piece, and the first held direction decides.
TEST_F(MapPlayer, TheFirstHeldDirectionDecides) {
    struct Case {
        std::initializer_list<Action> held;
        bool upRevealed;
        const char* status;
        double direct;
    } cases[] = {
        {{kUp, kRight}, true, "WALK", 90},
        {{kUp, kRight}, false, "IDLE", 270},
        {{kRight}, false, "WALK", 0},
        {{kLeft, kRight}, true, "WALK", 180},
    };
    for (const Case& c : cases) {
        EnterMap(80, 64);
        At(kDeadEnd).image_alpha = c.upRevealed ? 1 : 0;  // where the probe one pixel past the cell lands
        Press(c.held);
        EXPECT_EQ(Status(), c.status) << c.upRevealed;
        EXPECT_EQ(Value(Player()[v::direct]).Real(), c.direct) << c.upRevealed;
        Go("rm_0");
    }
}

// An arrival stands "PREIDLE" for 20 steps, then "IDLE"; a walk begun meanwhile is kept.
TEST_F(MapPlayer, ArrivalTurnsIdleTwentyStepsLater) {
    EnterMap(32, 64);
    Press({kRight});
    WalkSteps();
    ASSERT_EQ(Status(), "PREIDLE");
    world.Step(19);
    EXPECT_EQ(Status(), "PREIDLE");
    world.Step(1);
    EXPECT_EQ(Status(), "IDLE");

    Press({kLeft});
    WalkSteps();
    Press({kRight});  // walking again before the 20 steps are up
    world.Step(25);
    EXPECT_EQ(Status(), "WALK");
}

// "select" on a panel goes through the rotation from its second entry on each visit; off a
// panel it does nothing.
TEST_F(MapPlayer, RotationStartsAtTheSecondCharacter) {
    G[v::player] = 3;
    EnterMap(32, 64);
    Press({kSelect});
    EXPECT_EQ(G[v::player], G[v::players][1]);
    world.Step(1);
    Press({kSelect});
    EXPECT_EQ(G[v::player], G[v::players][2]);
    Go("rm_0");
    EnterMap(80, 64);  // a stop with no panel
    const Value before = G[v::player];
    world.Step(1);
    Press({kSelect});
    EXPECT_EQ(G[v::player], before);
}

// The entry takes a panel that is not destroyed, a standing player, a finished fade-in and no
// opener; the counters are kept only for the level entered last.
TEST_F(MapPlayer, EntryNeedsAnOpenGate) {
    struct Case {
        const char* what;
        const char* status;
        double fade, beaten;
        bool opener;
        bool enters;
    } cases[] = {
        {"idle", "IDLE", 1, 0, false, true},       {"preidle", "PREIDLE", 1, 0, false, true},
        {"waiting", "WAIT", 1, 0, false, false},   {"fading in", "IDLE", 0.5, 0, false, false},
        {"destroyed", "IDLE", 1, 2, false, false}, {"an opener at work", "IDLE", 1, 0, true, false},
        {"beaten once", "IDLE", 1, 1, false, true},
    };
    for (const Case& c : cases) {
        EnterMap(32, 64);
        Player()[v::status] = c.status;
        At(controller)[v::fade] = c.fade;
        At(kPanelA)[v::beaten] = c.beaten;
        if (c.opener) world.Create(200, 200, "obj_mapopener");
        Press({kAction0});
        EXPECT_EQ(Value(Player()[v::is_ready]).Real(), c.enters ? 1 : 0) << c.what;
        EXPECT_EQ(Value(At(kPanelA).alarm[1]).Real(), c.enters ? 60 : -1) << c.what;
        Go("rm_0");
        Quiet();
        txl::Instance self{nullptr};
        TXL_WITH(Value(obj::obj_mapopener)) bi::instance_destroy();
    }
}

// Entering: the name and id go global, the counters of another level start again, and 60 steps
// later the player's position is stored and the level's room begins.
TEST_F(MapPlayer, EntryGoesToTheLevelSixtyStepsLater) {
    struct Case {
        double enterid;
        double counts;  // hits and retries after the entry
    } cases[] = {{IdOf(kPanelA), 5}, {IdOf(kPanelD), 0}, {-1, 0}};
    for (const Case& c : cases) {
        G[v::enterid] = c.enterid;
        G[v::hits] = 5;
        G[v::retries] = 5;
        EnterMap(32, 64);
        Press({kAction2});
        EXPECT_EQ(Text(G[v::_levelname]), "MEADOW");
        EXPECT_EQ(G[v::enterid], Value(IdOf(kPanelA)));
        EXPECT_EQ(G[v::level], Value(1));
        EXPECT_EQ(G[v::hits], Value(c.counts)) << c.enterid;
        EXPECT_EQ(G[v::retries], Value(c.counts)) << c.enterid;
        Player().x = 40;  // where it stands when the panel leaves
        world.Step(59);
        EXPECT_EQ(bi::room_get_name(txl::BuiltinGlobal(v::room)), Value("rm_wm_map"));
        world.Step(1);
        EXPECT_EQ(bi::room_get_name(txl::BuiltinGlobal(v::room)), Value("rm_wm_level"));
        EXPECT_EQ(Store("playerx"), Value(40));
        EXPECT_EQ(Store("playery"), Value(64));
        Quiet();
        Go("rm_0");
    }
}

// A level entered from the map leaves for that map: the controller's start value names a room
// with no map, so the map the player stood on has to be what the way out reads.
TEST_F(MapPlayer, ALevelEnteredFromTheMapLeavesForThatMap) {
    const Value start = G[v::maproom];
    ASSERT_NE(start, Named("rm_wm_map"));
    EnterMap(32, 64);
    EXPECT_EQ(G[v::maproom], Named("rm_wm_map"));
    Press({kAction2});
    world.Step(60);
    ASSERT_EQ(bi::room_get_name(txl::BuiltinGlobal(v::room)), Value("rm_wm_level"));
    Quiet();
    G[v::tutorial] = false;
    txl::SetBuiltinGlobal(v::lives, 3);
    scr::wmap_return();
    world.Step(1);
    Quiet();
    EXPECT_EQ(bi::room_get_name(txl::BuiltinGlobal(v::room)), Value("rm_wm_map"));
    G[v::maproom] = start;
    Go("rm_0");
}

// "start" pauses and unpauses, once per 10 steps, the sound each time; a paused map walks not.
TEST_F(MapPlayer, PauseTogglesOncePerTenSteps) {
    EnterMap(32, 64);
    Press({kStart});
    ASSERT_TRUE(Value(Player()[v::freeze]).Truthy());
    EXPECT_TRUE(bi::audio_is_playing(Named("snd_map_pause")).Truthy());
    Press({kRight});
    EXPECT_EQ(Status(), "IDLE");
    world.Step(5);
    Press({kStart});  // still locked
    EXPECT_TRUE(Value(Player()[v::freeze]).Truthy());
    world.Step(5);
    Press({kStart});
    EXPECT_FALSE(Value(Player()[v::freeze]).Truthy());
    Press({kRight});
    EXPECT_EQ(Status(), "WALK");
}

// Standing, the map HUD is told the node under the player (a locked level forcing its
// character); the hotel, and "action1" on a stop in test mode, open every hidden side.
TEST_F(MapPlayer, TheHudShowsTheNodeAndTheHotelOpensAround) {
    EnterMap(32, 64, false);
    CInstance* hud = world.Create(0, 0, "obj_hud_map");
    At(kPanelA)[v::character_lock] = 2;
    world.Step(1);
    EXPECT_EQ(Text(At(hud)[v::levelname]), "MEADOW");
    EXPECT_EQ(At(hud)[v::levelid], Value(1));
    EXPECT_EQ(At(hud)[v::lock], Value(1));
    EXPECT_EQ(G[v::player], Value(2));
    EXPECT_EQ(Count(obj::obj_mapopener), 0);

    At(kPanelA)[v::character_lock] = -1;
    At(kPanelA).sprite_index = Named("spr_levelpanel_hotel");
    world.Step(1);
    EXPECT_EQ(At(hud)[v::lock], Value(0));
    EXPECT_EQ(Count(obj::obj_mapopener), 2);  // right and down are hidden; up and left have no piece

    struct Case {
        bool testmode;
        double openers;
    } cases[] = {{false, 0}, {true, 3}};
    for (const Case& c : cases) {
        Go("rm_0");
        EnterMap(80, 64, false);  // B: a stop with no panel
        world.Create(0, 0, "obj_hud_map");
        G[v::testmode] = c.testmode;
        Press({kAction1});
        EXPECT_EQ(Count(obj::obj_mapopener), c.openers) << c.testmode;  // up the dead end, left and right
        EXPECT_EQ(Text(First(obj::obj_hud_map)[v::levelname]), "") << c.testmode;
    }
}
