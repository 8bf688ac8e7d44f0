// The mount itself: it hops in place while nobody rides it and never slides, shows its idle frames,
// ends below the room, takes a player who drops onto it with empty hands, lets its rider off (or
// runs off when the rider is hurt) and hands its colour and mouth on to the next room's mount.
#include "MountWorld.h"

using namespace mount_test;

namespace {
class MountObject : public MountWorld {
protected:
    // The runs of equal frames the mount shows over the next steps, as (frame, steps) pairs.
    std::vector<std::pair<double, int>> FrameRuns(CInstance* m, int steps) {
        std::vector<std::pair<double, int>> runs;
        for (int s = 0; s < steps; ++s) {
            world.Step(1);
            const double frame = Real(At(m).image_index);
            if (runs.empty() || runs.back().first != frame) runs.push_back({frame, 0});
            ++runs.back().second;
        }
        return runs;
    }
};
using Runs = std::vector<std::pair<double, int>>;
}  // namespace

// On the ground (gravity 0) an idle mount hops, less in water; any speed it has on the ground is
// taken away, a runaway keeps its speed and faces the way it runs; in the air nothing changes.
TEST_F(MountObject, ItHopsOnTheGroundAndOnlyARunawayKeepsItsSpeed) {
    struct Case {
        int state;
        double gravity;
        bool swimming;
        double hspeed;
        double vspeed, hspeedAfter, xscale;
    } cases[] = {
        {kIdle, 0, false, 0, -1.5, 0, 1},      {kIdle, 0, true, 0, -0.75, 0, 1},
        {kIdle, 0, false, 1.5, -1.5, 0, 1},    {kIdle, 0.2, false, 0, 0, 0, 1},
        {kRunaway, 0, false, 2, 0, 2, 1},      {kRunaway, 0, false, -2, 0, -2, -1},
        {kRunaway, 0, true, -2, 0, -2, -1},
    };
    for (const Case& c : cases) {
        const std::string label = std::to_string(&c - cases);
        Floor();
        CInstance* m = Mount(100, kMountOnFloor);
        At(m)[v::state] = bi::int64(c.state);
        At(m).gravity = c.gravity;
        At(m)[v::swimming] = c.swimming;
        At(m).hspeed = c.hspeed;
        At(m).vspeed = 0;
        Perform(m, kStep, 0);
        EXPECT_DOUBLE_EQ(Real(At(m).vspeed), c.vspeed) << label;
        EXPECT_DOUBLE_EQ(Real(At(m).hspeed), c.hspeedAfter) << label;
        EXPECT_EQ(Var(m, v::xscale), c.xscale) << label;
        ClearMount();
    }
}

// Left alone on a floor it hops at every landing and stays where it is.
TEST_F(MountObject, LeftAloneItKeepsHoppingInPlace) {
    Floor();
    CInstance* m = Mount(100, kMountOnFloor);
    int takeOffs = 0;
    double lowest = 0;
    bool grounded = true;
    for (int s = 0; s < 120; ++s) {
        world.Step(1);
        const double y = Real(At(m).y);
        if (grounded && y < kMountOnFloor) ++takeOffs;
        grounded = y >= kMountOnFloor;
        lowest = std::max(lowest, y);
        EXPECT_EQ(Real(At(m).x), 100) << s;
    }
    EXPECT_GE(takeOffs, 3);
    EXPECT_EQ(lowest, kMountOnFloor);
}

// Frame 0 for 60 steps and 1 for 16, over and over; after a dismount frame 1 for 16 steps first.
TEST_F(MountObject, TheIdleFramesCycleAndADismountShowsFrameOneFirst) {
    Floor();
    CInstance* m = Mount(100, kMountOnFloor);
    EXPECT_EQ(Real(At(m).image_index), 0);
    EXPECT_EQ(FrameRuns(m, 160), (Runs{{0, 59}, {1, 16}, {0, 60}, {1, 16}, {0, 9}}));

    CInstance* rider = Rider(100, 100);
    At(m)[v::state] = bi::int64(kRidden);
    world.Step(80);  // long enough for the idle alarms to run out while ridden
    Perform(m, kOther, kDismount);
    EXPECT_EQ(Real(At(m).image_index), 1);
    EXPECT_EQ(FrameRuns(m, 100), (Runs{{1, 15}, {0, 60}, {1, 16}, {0, 9}}));
    (void)rider;
}

// Exactly 32 pixels below the room's bottom it stays, one more and it is gone, whatever its state.
TEST_F(MountObject, ItEndsOnlyOncePastThirtyTwoPixelsBelowTheRoom) {
    const double bottom = txl::BuiltinGlobal(v::room_height).Real() + 32;
    for (int state : {kIdle, kRidden, kRunaway})
        for (double below : {0.0, 1.0}) {
            CInstance* m = Mount(100, 100);
            At(m)[v::state] = bi::int64(state);
            At(m).y = Real(At(m).y) + bottom + below - Real(At(m).bbox_bottom);
            ASSERT_EQ(Real(At(m).bbox_bottom), bottom + below);
            const Value id = Id(m);
            Perform(m, kStep, 0);
            EXPECT_EQ(Exists(id), below == 0) << state << " " << below;
            ClearMount();
        }
}

// Mounting asks, in order: idle or runaway, mountable, the player falling, empty hands, visible.
TEST_F(MountObject, APlayerDroppingOnWithEmptyHandsClimbsOn) {
    struct Case {
        int state;
        double rideme, vspeed, holding;
        bool visible, mounts;
    } cases[] = {
        {kIdle, 1, 2, 0, true, true},     {kRunaway, 1, 0.5, 0, true, true}, {kRidden, 1, 2, 0, true, false},
        {kIdle, 0, 2, 0, true, false},    {kRunaway, 0, 2, 0, true, false},  {kIdle, 1, 0, 0, true, false},
        {kIdle, 1, -1, 0, true, false},   {kIdle, 1, 2, 1, true, false},     {kIdle, 1, 2, 0, false, false},
    };
    for (const Case& c : cases) {
        const std::string label = std::to_string(&c - cases);
        CInstance* m = Mount(100.5, 150);
        At(m)[v::state] = bi::int64(c.state);
        At(m)[v::rideme] = c.rideme;
        At(m).vspeed = -1.5;
        At(m).gravity = 0.2;
        CInstance* rider = Rider(96, 140);
        At(rider).vspeed = c.vspeed;
        At(rider)[v::holding] = c.holding;
        At(rider).visible = c.visible;
        Run(m, kCollision, obj::obj_playerparent, rider);
        EXPECT_EQ(Var(m, v::state), c.mounts ? kRidden : c.state) << label;
        EXPECT_EQ(Real(G[v::mount]), c.mounts ? 1 : 0) << label;
        EXPECT_EQ(Playing(kMountSound), c.mounts) << label;
        EXPECT_EQ(Var(rider, v::holding), c.mounts ? 99 : c.holding) << label;
        EXPECT_EQ(Real(At(rider).x), c.mounts ? 100.5 : 96) << label;
        EXPECT_EQ(Real(At(rider).y), c.mounts ? 150 : 140) << label;
        if (c.mounts) {
            EXPECT_EQ(Real(At(m).speed), 0) << label;
            EXPECT_EQ(Real(At(m).gravity), 0) << label;
        }
        ClearMount();
    }
}

// Getting off hands the mount half the rider's speed and its facing, frees the rider's hands and
// shows it again; the mount takes no rider for 16 steps. Only a ridden mount lets anyone off.
TEST_F(MountObject, ADismountLeavesHalfTheSpeedAndNoRemountFor16Steps) {
    struct Case {
        int state;
        double hspeed, xscale;
    } cases[] = {{kRidden, 3, 1}, {kRidden, -2.5, -1}, {kIdle, 3, -1}, {kRunaway, 3, -1}};
    for (const Case& c : cases) {
        const std::string label = std::to_string(&c - cases);
        CInstance* rider = Rider(100, 100);
        CInstance* m = Ridden(rider);
        At(m)[v::state] = bi::int64(c.state);
        At(m)[v::licking] = 1;
        At(rider).hspeed = c.hspeed;
        At(rider)[v::xscale] = c.xscale;
        Perform(m, kOther, kDismount);
        if (c.state != kRidden) {
            EXPECT_EQ(Var(m, v::state), c.state) << label;
            EXPECT_EQ(Var(m, v::licking), 1) << label;
            EXPECT_EQ(Real(G[v::mount]), 1) << label;
            ClearMount();
            continue;
        }
        EXPECT_EQ(Var(m, v::state), kIdle) << label;
        EXPECT_EQ(Var(m, v::licking), 0) << label;
        EXPECT_DOUBLE_EQ(Real(At(m).hspeed), c.hspeed / 2) << label;
        EXPECT_EQ(Var(m, v::xscale), c.xscale) << label;
        EXPECT_EQ(Real(G[v::mount]), 0) << label;
        EXPECT_TRUE(Value(At(rider).visible).Truthy()) << label;
        EXPECT_EQ(Var(rider, v::holding), 0) << label;
        EXPECT_EQ(Var(m, v::rideme), 0) << label;
        ClearMount();
    }
}

// Hurt while riding, the rider is knocked off and the mount runs off at twice the rider's facing,
// and keeps running; it takes a rider again from the 16th step on, as after a dismount.
TEST_F(MountObject, AfterAKnockOffOrADismountItIsMountableFromTheSixteenthStep) {
    struct Case {
        bool knocked;
        double facing;
        int wait;
        bool mounts;
    } cases[] = {{true, 1, 15, false}, {true, -1, 16, true}, {false, 1, 15, false}, {false, -1, 16, true}};
    for (const Case& c : cases) {
        const std::string label = std::to_string(&c - cases);
        CInstance* rider = Rider(100, 100);
        At(rider)[v::xscale] = c.facing;
        CInstance* m = Ridden(rider);
        if (c.knocked) Run(rider, kOther, kHurt, rider);
        else Perform(m, kOther, kDismount);
        EXPECT_EQ(Real(G[v::mount]), 0) << label;
        EXPECT_EQ(Var(m, v::state), c.knocked ? kRunaway : kIdle) << label;
        At(rider).y = -200;  // out of reach while the mount runs
        for (int s = 0; s < c.wait; ++s) {
            world.Step(1);
            if (c.knocked) {
                EXPECT_EQ(Real(At(m).hspeed), 2 * c.facing) << label << " step " << s;
                EXPECT_EQ(Real(At(m).sprite_index), 1559) << label;
                EXPECT_NEAR(Real(At(m).image_speed), 0.3, 1e-6) << label;
            }
        }
        At(rider).x = At(m).x;
        At(rider).y = Real(At(m).y) - 8;
        At(rider).vspeed = 1;
        At(rider)[v::holding] = 0;
        At(rider).visible = true;
        Run(m, kCollision, obj::obj_playerparent, rider);
        EXPECT_EQ(Var(m, v::state) == kRidden, c.mounts) << label;
        ClearMount();
    }
}

// A ridden mount at Room End writes its colour and mouth into the globals; an idle or runaway one
// leaves them as they are.
TEST_F(MountObject, RoomEndHandsARiddenMountsColourAndMouthOn) {
    struct Case {
        int state;
        double colour, mouthholder, mouthsprite;
        double mountcolour, carrieditem, carriedsprite;
    } cases[] = {
        {kRidden, 2, kNoone, kNoone, 2, kNoone, kNoone},
        {kRidden, 3, obj::obj_shell_kicked, 1267, 3, obj::obj_shell_kicked, 1267},
        {kIdle, 2, obj::obj_shell_kicked, 1267, 7, 8, 9},
        {kRunaway, 1, kNoone, kNoone, 7, 8, 9},
    };
    for (const Case& c : cases) {
        const std::string label = std::to_string(&c - cases);
        CInstance* m = Mount(100, 100);
        At(m)[v::state] = bi::int64(c.state);
        At(m)[v::colour] = c.colour;
        At(m)[v::mouthholder] = c.mouthholder;
        At(m)[v::mouthsprite] = c.mouthsprite;
        G[v::mountcolour] = 7;
        G[v::carrieditem] = 8;
        G[v::carriedsprite] = 9;
        Perform(m, kOther, kRoomEnd);
        EXPECT_EQ(Real(G[v::mountcolour]), c.mountcolour) << label;
        EXPECT_EQ(Real(G[v::carrieditem]), c.carrieditem) << label;
        EXPECT_EQ(Real(G[v::carriedsprite]), c.carriedsprite) << label;
        ClearMount();
    }
}

// The next mount takes what was handed on and clears it, so a second one starts green and empty.
TEST_F(MountObject, TheNextMountTakesTheHandOverAndClearsIt) {
    G[v::mountcolour] = 2;
    G[v::carrieditem] = obj::obj_shell_kicked;
    G[v::carriedsprite] = 1275;
    CInstance* first = Mount(100, 100);
    CInstance* second = Mount(150, 100);
    EXPECT_EQ(Var(first, v::colour), 2);
    EXPECT_EQ(Var(first, v::mouthholder), obj::obj_shell_kicked);
    EXPECT_EQ(Var(first, v::mouthsprite), 1275);
    EXPECT_EQ(Var(second, v::colour), 0);
    EXPECT_EQ(Var(second, v::mouthholder), kNoone);
    EXPECT_EQ(Var(second, v::mouthsprite), kNoone);
    EXPECT_EQ(Real(G[v::mountcolour]), 0);
    EXPECT_EQ(Real(G[v::carrieditem]), kNoone);
    EXPECT_EQ(Real(G[v::carriedsprite]), kNoone);
}

// The rider's sprite comes from the rider's character, or the game's when no rider has one, so
// a mount made with no rider around (or a rider without a character) still starts.
TEST_F(MountObject, TheRidersSpriteFollowsTheRidersCharacterOrTheGames) {
    struct Case {
        const char* rider;  // nullptr: none
        double character, player, powerup;
        const char* sprite;
    } cases[] = {
        {"obj_mount_rider", 1, 0, 2, "spr_oskel_big_ride"},
        {"obj_mount_rider", 2, 1, 0, "spr_bramb_small_ride"},
        {nullptr, 0, 1, 0, "spr_oskel_small_ride"},
        {"obj_player_test", 0, 0, 1, "spr_tavro_big_ride"},
    };
    for (const Case& c : cases) {
        G[v::player] = c.player;
        G[v::powerup] = c.powerup;
        if (c.rider) {
            CInstance* r = world.Create(100, 100, c.rider);
            if (std::string(c.rider) == "obj_mount_rider") At(r)[player::kChar] = c.character;
        }
        CInstance* m = Mount(100, 100);
        EXPECT_EQ(Var(m, v::m), Real(bi::asset_get_index(c.sprite))) << c.sprite;
        Clear({obj::obj_player_test});
        ClearMount();
    }
}
