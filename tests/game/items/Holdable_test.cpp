// The carried-object parent: the pick-up or the press on contact, the carry at the player's
// hands, the release and its throw, the free state (friction, push-out, ceiling, hop), the ride
// with a scripted player, the record at room end and the hands freed when it goes.
#include "CarryWorld.h"

using namespace items_test;

namespace {
class Holdable : public CarryWorld {
protected:
    // A bare carried object resting on the floor at x 100.
    CInstance* Lying() {
        CInstance* i = Make("obj_actor_carried", 100, kFloor);
        At(i).gravity = 0;
        return i;
    }
};
}  // namespace

// Touched by a player who may carry and reaches below its top, it is picked up; a player coming
// down onto its top presses it instead (a bare object has no press, so nothing happens).
TEST_F(Holdable, PickUpOrPress) {
    struct Case {
        const char* what;
        double feet, vspeed;
        bool run;
        double mount, sliding, holding;
        bool control, inwall, held, picked;
    } cases[] = {
        {"from the side", 115, 0, true, 0, 0, 0, true, false, false, true},
        {"rising through it", 105, -2, true, 0, 0, 0, true, false, false, true},
        {"without run", 115, 0, false, 0, 0, 0, true, false, false, false},
        {"on the mount", 115, 0, true, 1, 0, 0, true, false, false, false},
        {"sliding", 115, 0, true, 0, 1, 0, true, false, false, false},
        {"hands full", 115, 0, true, 0, 0, 1, true, false, false, false},
        {"without control", 115, 0, true, 0, 0, 0, false, false, false, false},
        {"stuck in a wall", 115, 0, true, 0, 0, 0, true, true, false, false},
        {"already carried", 115, 0, true, 0, 0, 0, true, false, true, false},
        {"feet on its top row", 100, 0, true, 0, 0, 0, true, false, false, false},
        {"coming down onto it", 103, 2, true, 0, 0, 0, true, false, false, false},
    };
    for (const Case& c : cases) {
        CInstance* i = Lying();
        At(i).gravity = 0.2;
        At(i).vspeed = 0;
        At(i)[v::inwall] = c.inwall;
        At(i)[v::held] = c.held ? 1 : 0;
        CInstance* p = Holder(100, c.feet);
        At(p).vspeed = c.vspeed;
        At(p)[v::sliding] = c.sliding;
        At(p)[v::holding] = c.holding;
        At(p)[v::control_enable] = c.control;
        G[v::mount] = c.mount;
        Hold(c.run ? std::initializer_list<int>{kRun} : std::initializer_list<int>{});
        IO_StartStep();
        Touch(i, p, obj::obj_playerparent);
        EXPECT_EQ(Num(p, v::holding), c.picked || c.holding ? 1 : 0) << c.what;
        EXPECT_EQ(Num(i, v::held), c.picked || c.held ? 1 : 0) << c.what;
        EXPECT_NEAR(At(i).gravity.Real(), c.picked ? 0 : 0.2, kSpeedError) << c.what;
        G[v::mount] = 0;
        Clear({obj::obj_playerparent, obj::obj_physicsparent});
    }
}

// Carried, it is at the player's hands each step: ten pixels ahead and just behind, or in front at
// the player's middle while it turns; its height by crouching, the big mask and character 3's
// offset. The hands stay full while run is held.
TEST_F(Holdable, TheCarry) {
    struct Case {
        const char* what;
        double xscale, turn;
        bool crouch, big;
        int character;
        double offset, x, y, depth;  // depth 99: the player's + 1
    } cases[] = {
        {"facing right", 1, 0, false, false, 0, 0, 110, 98, 99},
        {"facing left", -1, 0, false, false, 0, 0, 90, 98, 99},
        {"turning", -1, 1, false, false, 0, 0, 100, 98, -6},
        {"crouching", 1, 0, true, true, 3, 5, 110, 100, 99},
        {"big", 1, 0, false, true, 0, 0, 110, 96, 99},
        {"character 3 small", 1, 0, false, false, 3, 5, 110, 103, 99},
        {"character 3 big", 1, 0, false, true, 3, 5, 110, 97, 99},
        {"character 1 ignores the offset", 1, 0, false, true, 1, 5, 110, 96, 99},
    };
    for (const Case& c : cases) {
        CInstance* p = Holder(100);
        At(p)[v::xscale] = c.xscale;
        At(p)[v::turnnow] = c.turn;
        At(p)[v::crouch] = c.crouch;
        At(p)[v::offset] = c.offset;
        At(p).mask_index = c.big ? kMaskBig : kMaskSmall;
        At(p).depth = -5;
        G[v::player] = c.character;
        CInstance* i = Carried("obj_actor_carried", p);
        At(i).x = 40;
        At(i).visible = false;
        At(i)[v::swimming] = true;
        Hold({kRun});
        world.Step(1);
        EXPECT_DOUBLE_EQ(At(i).x.Real(), c.x) << c.what;
        EXPECT_DOUBLE_EQ(At(i).y.Real(), c.y) << c.what;
        EXPECT_DOUBLE_EQ(At(i).depth.Real(), c.depth == 99 ? -4 : c.depth) << c.what;
        EXPECT_EQ(Num(i, v::dir), c.xscale) << c.what;
        EXPECT_TRUE(Value(At(i).visible).Truthy()) << c.what;
        EXPECT_FALSE(Value(At(i)[v::swimming]).Truthy()) << c.what;
        EXPECT_TRUE(Value(At(i)[v::carried]).Truthy()) << c.what;
        EXPECT_EQ(Num(i, v::held), 1) << c.what;
        EXPECT_EQ(Num(p, v::holding), 1) << c.what;
        G[v::player] = 0;
        Clear({obj::obj_playerparent, obj::obj_physicsparent});
    }
}

// Letting go of run (or losing control): up throws it, down puts it down, neither kicks it along
// while the player moves (gently on a slope) or sets it down beside a standing one; in water the
// throws are lower; in a wall it gets no sideways speed and is marked stuck. The kick sound and
// spark go with the throw and the kick; the player's kick pose with up or motion.
TEST_F(Holdable, TheRelease) {
    enum Place { kOpen, kWall, kWater, kSlope };
    struct Case {
        const char* what;
        int action;  // -1: neither
        double playerSpeed, xscale;
        Place place;
        bool control;
        double hspeed, vspeed;
        bool inwall, kick, pose, swimming;
    } cases[] = {
        {"up, standing", kUp, 0, 1, kOpen, true, 0, -7, false, true, true, false},
        {"up, moving", kUp, 1.5, 1, kOpen, true, 1, -7, false, true, true, false},
        {"up, in water", kUp, 0, 1, kWater, true, 0, -3.5, false, true, true, true},
        {"up, in a wall", kUp, 0, 1, kWall, true, 0, 0, true, true, true, false},
        {"up, on a slope", kUp, 0, 1, kSlope, true, 0, -7, false, true, true, false},
        {"down, standing", kDown, 0, 1, kOpen, true, 0.5, 0, false, false, false, false},
        {"down, moving left", kDown, -1.5, -1, kOpen, true, -0.5, 0, false, false, true, false},
        {"down, in a wall", kDown, 1.5, 1, kWall, true, 0, 0, true, false, true, false},
        {"down, in water", kDown, 0, 1, kWater, true, 0.5, 0, false, false, false, true},
        {"neither, standing", -1, 0, 1, kOpen, true, 0.5, 0, false, false, false, false},
        {"neither, standing left", -1, 0, -1, kOpen, true, -0.5, 0, false, false, false, false},
        {"neither, moving", -1, 1.5, 1, kOpen, true, 2.5 / 1.5, -2, false, true, true, false},
        {"neither, moving in water", -1, 1.5, 1, kWater, true, 2.5 / 1.5, -1, false, true, true, true},
        {"neither, moving on a slope", -1, 1.5, 1, kSlope, true, 0.5, -2, false, true, true, false},
        {"neither, in a wall", -1, 1.5, 1, kWall, true, 0, 0, true, false, true, false},
        {"control lost, run still held", kRun, 0, 1, kOpen, false, 0.5, 0, false, false, false, false},
    };
    for (const Case& c : cases) {
        Floor();
        CInstance* p = Holder(100);
        At(p)[v::xscale] = c.xscale;
        CInstance* i = Carried("obj_actor_carried", p);
        Hold({kRun});
        world.Step(1);  // in the hands: columns 102 .. 117 (82 .. 97 facing left), rows 82 .. 97
        ASSERT_EQ(Num(i, v::held), 1) << c.what;
        if (c.place == kWall) Solid(c.xscale > 0 ? 112 : 72, 80);
        if (c.place == kWater) {
            CInstance* w = Make("obj_swim", 0, 60);
            At(w).image_xscale = 20;
            At(w).image_yscale = 4;
        }
        if (c.place == kSlope) Make("obj_slope_r", 96, 84);
        At(p).hspeed = c.playerSpeed;
        At(p)[v::control_enable] = c.control;
        const double x = At(i).x.Real();
        Hold(c.action < 0 ? std::initializer_list<int>{} : c.action == kRun ? std::initializer_list<int>{kRun}
                                                                             : std::initializer_list<int>{c.action});
        world.Step(1);
        EXPECT_EQ(Num(i, v::held), 0) << c.what;
        EXPECT_EQ(Num(p, v::holding), 0) << c.what;
        EXPECT_NEAR(At(i).hspeed.Real(), c.hspeed, kSpeedError) << c.what;
        EXPECT_NEAR(At(i).vspeed.Real(), c.vspeed, kSpeedError) << c.what;
        EXPECT_EQ(Value(At(i)[v::inwall]).Truthy(), c.inwall) << c.what;
        EXPECT_EQ(Playing(kKickSound), c.kick) << c.what;
        EXPECT_EQ(Count(obj::obj_spinthump), c.kick ? 1 : 0) << c.what;
        EXPECT_EQ(Value(At(p)[v::kicking]).Truthy(), c.pose) << c.what;
        EXPECT_EQ(Value(At(i)[v::swimming]).Truthy(), c.swimming) << c.what;
        EXPECT_EQ(At(i).depth.Real(), -2) << c.what;
        // From the carried place; without control it is not moved in that step.
        if (!c.control) EXPECT_DOUBLE_EQ(At(i).x.Real(), x) << c.what;
        else EXPECT_DOUBLE_EQ(At(i).x.Real(), At(p).x.Real() + 10 * c.xscale) << c.what;
        bi::audio_stop_all();
        Clear({obj::obj_playerparent, obj::obj_physicsparent, obj::obj_solid, obj::obj_swim, obj::obj_slopeparent,
               obj::obj_spinthump});
    }
}

// Lying still it slows by 0.075 a step, by half that on ice or in water, and stops below that.
TEST_F(Holdable, FrictionOnTheGround) {
    struct Case {
        const char* what;
        double hspeed;
        bool ice, water;
        double after;
    } cases[] = {
        {"plain", 1, false, false, 0.925},          {"plain, left", -1, false, false, -0.925},
        {"on ice", 1, true, false, 0.9625},         {"in water", -1, false, true, -0.9625},
        {"stops below the amount", 0.1, false, false, 0}, {"on ice, stops", 0.05, true, false, 0},
    };
    for (const Case& c : cases) {
        Floor();
        if (c.ice) {
            CInstance* ice = Make("obj_iceparent", 0, kFloor);
            At(ice).image_xscale = 20;
        }
        if (c.water) {
            CInstance* w = Make("obj_swim", 0, 60);
            At(w).image_xscale = 20;
            At(w).image_yscale = 4;
        }
        CInstance* i = Lying();
        world.Step(1);  // settled on the floor
        ASSERT_EQ(At(i).gravity.Real(), 0) << c.what;
        At(i).hspeed = c.hspeed;
        world.Step(1);
        EXPECT_NEAR(At(i).hspeed.Real(), c.after, kSpeedError) << c.what;
        Clear({obj::obj_physicsparent, obj::obj_solid, obj::obj_iceparent, obj::obj_swim});
    }
}

// Released into a wall it moves 2.5 pixels a step back toward the player's side, without falling,
// until its box less the top rows is clear; it cannot be picked up meanwhile. Rising into a
// ceiling it stops there, stuck.
TEST_F(Holdable, StuckInAWall) {
    for (double dir : {1.0, -1.0}) {
        CInstance* wall = Solid(dir > 0 ? 112 : 72, 80);
        CInstance* i = Make("obj_actor_carried", 100 + 10 * dir, 98);
        At(i)[v::inwall] = true;
        At(i)[v::dir] = dir;
        At(i).gravity = 0;
        int steps = 0;
        while (Value(At(i)[v::inwall]).Truthy() && steps < 20) {
            const double x = At(i).x.Real();
            world.Step(1);
            ++steps;
            EXPECT_DOUBLE_EQ(At(i).x.Real(), x - 2.5 * dir) << dir;
            EXPECT_DOUBLE_EQ(At(i).y.Real(), 98) << dir;
        }
        EXPECT_EQ(steps, 3) << dir;
        EXPECT_FALSE(bi::collision_rectangle({At(i).bbox_left, At(i).bbox_top + 4, At(i).bbox_right,
                                              At(i).bbox_bottom - 1, Id(wall), false, false}).Truthy())
            << dir;
        Clear({obj::obj_physicsparent, obj::obj_solid});
    }
    // Thrown up into the underside of a block it already reaches into.
    Solid(96, 60);  // rows 60 .. 75
    CInstance* rising = Make("obj_actor_carried", 104, 74);
    At(rising).vspeed = -4;
    At(rising).gravity = 0.2;
    world.Step(1);
    EXPECT_TRUE(Value(At(rising)[v::inwall]).Truthy());
    EXPECT_EQ(At(rising).speed.Real(), 0);
    EXPECT_EQ(At(rising).gravity.Real(), 0);
}

// A block bumped from below pops a free object lying on it (a ceiling just above or not); a
// carried one, a rising one or one not on its top is left alone.
TEST_F(Holdable, HopOnABumpedBlock) {
    struct Case {
        const char* what;
        double y, vspeed;
        bool held, ceiling, hops;
    } cases[] = {
        {"lying on it", 96, 0, false, false, true},  {"under a ceiling", 96, 0, false, true, true},
        {"falling onto it", 97, 1, false, false, true}, {"rising", 96, -1, false, false, false},
        {"carried", 96, 0, true, false, false},      {"below its top", 104, 0, false, false, false},
    };
    for (const Case& c : cases) {
        CInstance* b = Make("obj_block_probe", 96, 96);
        At(b).vspeed = -2.25;
        At(b).yprevious = 96;
        if (c.ceiling) Solid(96, 80);
        CInstance* i = Make("obj_actor_carried", 104, c.y);
        At(i).vspeed = c.vspeed;
        At(i)[v::held] = c.held ? 1 : 0;
        Touch(i, b, obj::obj_blockparent);
        EXPECT_NEAR(At(i).vspeed.Real(), c.hops ? -3 : c.vspeed, kSpeedError) << c.what;
        Clear({obj::obj_physicsparent, obj::obj_blockparent, obj::obj_solid});
    }
}

// With no player, a carried object rides hidden with the pipe player, else the door player, and
// writes what they draw of it; once the player is back it is in the hands again; with neither it
// is let go where it is.
TEST_F(Holdable, RidesWithTheScriptedPlayer) {
    struct Case {
        const char* rider;  // nullptr: none
        const char* also;
    } cases[] = {{"obj_player_warp", nullptr}, {"obj_player_door", nullptr}, {"obj_player_door", "obj_player_warp"},
                 {nullptr, nullptr}};
    for (const Case& c : cases) {
        const std::string what = c.rider ? c.rider : "none";
        CInstance* i = Make("obj_actor_carried", 50, 50);
        At(i)[v::held] = 1;
        At(i).image_index = 0;
        CInstance* also = c.also ? Make(c.also, 300, 20) : nullptr;
        CInstance* r = c.rider ? Make(c.rider, 160, 120) : nullptr;
        const txl::Instance expected = also ? At(also) : r ? At(r) : txl::Instance(nullptr);
        Perform(i, 3, 2);  // its End Step
        if (!r) {
            EXPECT_EQ(Num(i, v::held), 0) << what;
            EXPECT_EQ(At(i).x.Real(), 50) << what;
            continue;
        }
        EXPECT_EQ(Num(i, v::held), 1) << what;
        EXPECT_EQ(At(i).x.Real(), expected.x.Real()) << what;
        EXPECT_EQ(At(i).y.Real(), expected.y.Real()) << what;
        EXPECT_FALSE(Value(At(i).visible).Truthy()) << what;
        EXPECT_EQ(Value(expected[v::holding]).Real(), 1) << what;
        EXPECT_EQ(Value(expected[v::myitem]).Real(), At(i).sprite_index.Real()) << what;
        EXPECT_EQ(Value(expected[v::myframe]).Real(), 0) << what;
        Clear({obj::obj_player_warp, obj::obj_player_door});
        CInstance* p = Holder(100);
        Hold({kRun});
        IO_StartStep();
        Perform(i, 3, 2);
        EXPECT_TRUE(Value(At(i).visible).Truthy()) << what;
        EXPECT_EQ(At(i).x.Real(), 110) << what;
        Clear({obj::obj_physicsparent, obj::obj_playerparent});
        (void)p;
    }
    Clear({obj::obj_physicsparent, obj::obj_player_warp, obj::obj_player_door});
}

// At room end a carried object is recorded for the next room; a free one is not. The level
// controller's room start gives the record back, already in the player's hands, and its End
// Step takes it there.
TEST_F(Holdable, CarriedIntoTheNextRoom) {
    CInstance* p = Holder(100);
    CInstance* free = Make("obj_actor_carried", 40, 60);
    Perform(free, kOther, kRoomEnd);
    EXPECT_EQ(Value(G[v::carrieditem]).Real(), kNoone);
    CInstance* i = Carried("obj_actor_carried", p);
    At(i).sprite_index = kKeySprite;
    Perform(i, kOther, kRoomEnd);
    EXPECT_EQ(Value(G[v::carrieditem]).Real(), obj::obj_actor_carried);
    EXPECT_EQ(Value(G[v::carriedsprite]).Real(), kKeySprite);
    Clear({obj::obj_physicsparent});
    At(p)[v::holding] = 0;

    G[v::postchange] = -1;  // arrived, the spawn already done
    G[v::tavrostart] = 1;
    CInstance* lc = Make("obj_levelcontrol", 30, 30);
    Perform(lc, kOther, kRoomStart);
    ASSERT_EQ(Count(obj::obj_actor_carried), 1);
    const txl::Instance back = First(obj::obj_actor_carried);
    EXPECT_EQ(Value(back[v::held]).Real(), 1);
    EXPECT_EQ(back.sprite_index.Real(), kKeySprite);
    EXPECT_EQ(Num(p, v::holding), 1);
    EXPECT_EQ(Value(G[v::carrieditem]).Real(), kNoone);
    Hold({kRun});
    world.Step(1);
    EXPECT_EQ(back.x.Real(), 110);
    EXPECT_EQ(back.y.Real(), 98);
}

// A carried object that goes frees the player's hands; a free one leaves them as they were.
TEST_F(Holdable, GoingFreesTheHands) {
    for (bool held : {true, false}) {
        CInstance* p = Holder(100);
        CInstance* other = Holder(200);
        At(p)[v::holding] = 1;
        At(other)[v::holding] = 1;
        CInstance* i = Make("obj_actor_carried", 110, 98);
        At(i)[v::held] = held ? 1 : 0;
        Clear({obj::obj_physicsparent});
        EXPECT_EQ(Num(p, v::holding), held ? 0 : 1) << held;
        EXPECT_EQ(Num(other, v::holding), held ? 0 : 1) << held;
        Clear({obj::obj_playerparent});
    }
}
