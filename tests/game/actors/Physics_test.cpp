// The actor physics parent over the game's own data: walls (the probe rows), landing, one-way
// platforms, slopes, gravity and fall caps, bounces, ceilings and block bumps, belts, lava and
// water, and the bounces by a spin attack and a bumped block.
#include "ActorWorld.h"

using namespace actors_test;

namespace {
class Physics : public ActorWorld {};

void ClearSmoke() {
    txl::Instance self{nullptr};
    TXL_WITH(Value(obj::obj_smoke)) bi::instance_destroy();
}
}  // namespace

// The actor at (100, 100) spans columns 92..107 and rows 84..99 (boxes are inclusive). A wall turns it when it reaches into the
// probe column beside the box, below the top 5 rows and above the bottom 4 (8 on a slope); a wall
// the actor has sunk into pushes it back out unless the point 4 rows under its top is inside.
TEST_F(Physics, WallsTurnAndPushOut) {
    struct Case {
        const char* wall;
        double wx, wy, ww, wh;
        bool slope;
        double hspeed;
        double expectHspeed, expectX;
    } cases[] = {
        {"obj_solid", 108, 84, 16, 16, false, 2, -2, 100},             // in the probe column on the right
        {"obj_solid", 109, 84, 16, 16, false, 2, 2, 100},              // beyond it
        {"obj_solid", 106, 84, 16, 16, false, 2, -2, 98},              // sunk: pushed out
        {"obj_solid", 108, 96, 16, 16, false, 2, 2, 100},              // only the bottom 4 rows
        {"obj_solid", 108, 95, 16, 16, false, 2, -2, 100},             // the bottom 5 rows
        {"obj_solid", 108, 92, 16, 16, true, 2, 2, 100},               // on a slope: the bottom 8 rows
        {"obj_solid", 108, 91, 16, 16, true, 2, -2, 100},              // on a slope: 9 rows
        {"obj_solid", 108, 73, 16, 16, false, 2, 2, 100},              // only the top 5 rows
        {"obj_solid", 108, 74, 16, 16, false, 2, -2, 100},             // the top 6 rows
        {"obj_solid", 96, 84, 32, 16, false, 2, -2, 100},              // deep inside: turned, not pushed
        {"obj_solid", 76, 84, 16, 16, false, -2, 2, 100},              // in the probe column on the left
        {"obj_solid", 77, 84, 16, 16, false, -2, 2, 101},              // sunk on the left
        {"obj_solid", 106, 84, 16, 16, false, 0, 0, 100},              // at rest: nothing
        {"obj_slope_steeper_r", 106, 84, 16, 16, false, 2, -2, 100},   // steepest slope: turned, not pushed
        {"obj_slope_steeper_r", 77, 84, 16, 16, false, -2, -2, 100},   // its falling side
        {"obj_slope_steeper_l", 77, 84, 16, 16, false, -2, 2, 100},
        {"obj_slope_steeper_l", 106, 84, 16, 16, false, 2, 2, 100},
    };
    for (const Case& c : cases) {
        CInstance* wall = Block(c.wall, c.wx, c.wy, c.ww, c.wh);
        CInstance* a = Actor(100, 100);
        At(a)[v::slope] = c.slope;
        At(a).hspeed = c.hspeed;
        world.RunEvent(a, kOther, kWalls);
        EXPECT_EQ(At(a).hspeed.Real(), c.expectHspeed) << c.wall << " " << c.wx << "," << c.wy << " " << c.hspeed;
        EXPECT_EQ(At(a).x.Real(), c.expectX) << c.wall << " " << c.wx << "," << c.wy << " " << c.hspeed;
        bi::instance_destroy(Id(wall));
        bi::instance_destroy(Id(a));
    }
}

// A turned actor is not tested again as one moving the other way in the same step.
TEST_F(Physics, ATurnedActorIsNotTurnedBack) {
    Block("obj_solid", 108, 84, 16, 16);
    Block("obj_solid", 76, 84, 16, 16);
    CInstance* a = Actor(100, 100);
    At(a).hspeed = 3;
    world.RunEvent(a, kOther, kWalls);
    EXPECT_EQ(At(a).hspeed.Real(), -3);
}

// Off the ground the stage sets the gravity of the coming move and caps the fall, in water too;
// a rising actor keeps its speed.
TEST_F(Physics, GravityAndFallCaps) {
    struct Case {
        bool swimming;
        double vspeed, gravity, expect;
    } cases[] = {{false, 6, 0.2, 4}, {false, 3, 0.2, 3}, {false, -3, 0.2, -3},
                 {true, 3, 0.05, 1}, {true, 0.5, 0.05, 0.5}, {true, -2, 0.05, -2}};
    for (const Case& c : cases) {
        CInstance* a = Actor(100, 100);
        At(a)[v::swimming] = c.swimming;
        At(a).vspeed = c.vspeed;
        world.RunEvent(a, kOther, kVertical);
        EXPECT_FLOAT_EQ(float(At(a).gravity.Real()), float(c.gravity)) << c.swimming << " " << c.vspeed;
        EXPECT_DOUBLE_EQ(At(a).vspeed.Real(), c.expect) << c.swimming << " " << c.vspeed;
        bi::instance_destroy(Id(a));
    }
}

// Falling freely through whole frames: the engine's motion adds the gravity after the cap.
TEST_F(Physics, AFallReachesItsCap) {
    CInstance* a = Actor(100, -2000);
    world.Step(1);
    EXPECT_NEAR(At(a).vspeed.Real(), 0.2, 1e-6);
    world.Step(40);
    EXPECT_NEAR(At(a).vspeed.Real(), 4.2, 1e-6);
    EXPECT_FALSE(Value(At(a)[v::slope]).Truthy());
}

// Landing: a floor where the coming move takes the feet is snapped onto; a one-way platform takes
// feet less than 5 pixels under its top at the start of the frame; a rising actor passes through;
// an actor sunk 4 or more pixels into a floor is not grounded by it.
TEST_F(Physics, LandingAndOneWayTolerance) {
    struct Case {
        double top;       // the platform's top row
        double y, vspeed; // the actor's feet line and fall
        double expectY, expectVspeed, expectGravity;
    } cases[] = {
        {102, 100, 3, 102, 0, 0},    // two pixels below the feet, falling at 3: snapped now
        {105, 110, 1, 105, 0, 0},    // the feet's row 4 under the top: taken
        {105, 111, 1, 111, 1, 0.2},  // 5 under: passes through, not grounded (inside it)
        {98, 100, -2, 100, -2, 0.7}, // rising through it: grounded but rising, gravity kept
        {104, 100, 0, 100, 0, 0.2},  // a platform 4 pixels below: still in the air
    };
    for (const Case& c : cases) {
        CInstance* p = Block("obj_semisolid", 84, c.top, 32, 16);
        CInstance* a = Actor(100, c.y);
        At(a).vspeed = c.vspeed;
        At(a).gravity = 0.7;
        world.RunEvent(a, kOther, kVertical);
        EXPECT_EQ(At(a).y.Real(), c.expectY) << c.top << " " << c.y << " " << c.vspeed;
        EXPECT_DOUBLE_EQ(At(a).vspeed.Real(), c.expectVspeed) << c.top << " " << c.y << " " << c.vspeed;
        EXPECT_FLOAT_EQ(float(At(a).gravity.Real()), float(c.expectGravity)) << c.top << " " << c.y << " " << c.vspeed;
        bi::instance_destroy(Id(p));
        bi::instance_destroy(Id(a));
    }
}

// Through a whole frame: the snap happens before the engine's move, and the actor rests.
TEST_F(Physics, LandsWithinTheFrame) {
    Block("obj_solid", 84, 102, 32, 16);
    CInstance* a = Actor(100, 100);
    At(a).vspeed = 3;
    world.Step(1);
    EXPECT_EQ(At(a).y.Real(), 102);
    EXPECT_EQ(At(a).vspeed.Real(), 0);
    world.Step(3);
    EXPECT_EQ(At(a).y.Real(), 102);
}

// Landing carried objects and objects that declare bouncy bounce back at half the speed while
// they land faster than 0.5; every other actor lands dead.
TEST_F(Physics, BouncesOnLanding) {
    struct Case {
        const char* object;
        double vspeed, expect;
    } cases[] = {{"obj_actor_carried", 4, -2}, {"obj_actor_carried", 0.6, -0.3}, {"obj_actor_carried", 0.5, 0},
                 {"obj_actor_bouncy", 4, -2},  {"obj_actor_bouncy", 0.5, 0},     {"obj_actor_test", 4, 0}};
    Block("obj_semisolid", 84, 100, 32, 16);
    for (const Case& c : cases) {
        CInstance* a = Actor(100, 100, c.object);
        At(a).vspeed = c.vspeed;
        world.RunEvent(a, kOther, kVertical);
        EXPECT_FLOAT_EQ(float(At(a).vspeed.Real()), float(c.expect)) << c.object << " " << c.vspeed;
        EXPECT_EQ(At(a).gravity.Real(), 0) << c.object;
        bi::instance_destroy(Id(a));
    }
}

// Slopes: a surface within 4 pixels under the feet of an actor at rest takes it down; a slope in
// the lowest 4 rows lifts it out, unless it reaches 8 rows up; a slope under the feet grounds it.
TEST_F(Physics, SlopesFollowAndClimb) {
    struct Case {
        double top;  // the slope's top row under the actor at x 100
        double vspeed;
        double expectY;
        bool slope;
    } cases[] = {
        {103, 0, 103, false},  // down 4, then lifted out of the surface
        {103, 1, 100, false},  // falling: not taken down
        {97, 0, 97, true},     // taken down, then climbed onto its top
        {91, 0, 100, true},    // reaches the line 8 up: not climbed
        {100, 0, 100, true},   // on it: the feet rest on the row above its top
    };
    for (const Case& c : cases) {
        CInstance* s = Block("obj_slopeparent", 84, c.top, 32, 32);
        CInstance* a = Actor(100, 100);
        At(a).vspeed = c.vspeed;
        world.RunEvent(a, kOther, kVertical);
        EXPECT_EQ(At(a).y.Real(), c.expectY) << c.top << " " << c.vspeed;
        EXPECT_EQ(Value(At(a)[v::slope]).Truthy(), c.slope) << c.top << " " << c.vspeed;
        bi::instance_destroy(Id(s));
        bi::instance_destroy(Id(a));
    }
    // A slope one pixel under the feet stops a fall.
    Block("obj_slopeparent", 84, 100, 32, 16);
    CInstance* a = Actor(100, 100);
    At(a).vspeed = 2;
    world.RunEvent(a, kOther, kVertical);
    EXPECT_EQ(At(a).vspeed.Real(), 0);
    EXPECT_EQ(At(a).gravity.Real(), 0);
}

// A moving platform grounds an actor even while it overlaps it; a floor does not.
TEST_F(Physics, MovingPlatformsGroundOverlappingActors) {
    for (const char* floor : {"obj_semisolid_moving", "obj_semisolid"}) {
        CInstance* p = Block(floor, 84, 92, 32, 16);
        CInstance* a = Actor(100, 100);
        At(a).vspeed = 1;
        world.RunEvent(a, kOther, kVertical);
        const bool moving = std::string(floor) == "obj_semisolid_moving";
        EXPECT_FLOAT_EQ(float(At(a).gravity.Real()), moving ? 0.0f : 0.2f) << floor;
        bi::instance_destroy(Id(p));
        bi::instance_destroy(Id(a));
    }
}

// Ceilings: a solid on the top edge stops the rise; a solid tile does too, unless a ceiling slope
// is there, which then pushes the actor down under it and stops the rise.
TEST_F(Physics, Ceilings) {
    struct Case {
        const char* first;
        const char* second;  // or null
        double expectY, expectVspeed;
    } cases[] = {{"obj_solid", nullptr, 100, 0},
                 {"obj_tilesolid", nullptr, 100, 0},
                 {"obj_tilesolid", "obj_ceiling_slope_steep_r", 102, 0},
                 {nullptr, nullptr, 100, -3}};
    for (const Case& c : cases) {
        std::vector<CInstance*> made;
        if (c.first) made.push_back(Block(c.first, 84, 69, 32, 16));   // down to row 84
        if (c.second) made.push_back(Block(c.second, 92, 80, 16, 7));  // rows 80 to 86 at its full column
        CInstance* a = Actor(100, 100);
        At(a).vspeed = -3;
        world.RunEvent(a, kOther, kVertical);
        EXPECT_EQ(At(a).y.Real(), c.expectY) << (c.first ? c.first : "-") << " " << (c.second ? c.second : "-");
        EXPECT_EQ(At(a).vspeed.Real(), c.expectVspeed) << (c.first ? c.first : "-");
        for (CInstance* m : made) bi::instance_destroy(Id(m));
        bi::instance_destroy(Id(a));
    }
}

// A carried object thrown up into a ceiling bumps a ready block in the two rows above it, never a
// wooden one, and only when its direct parent is a carried-object parent.
TEST_F(Physics, CarriedObjectsBumpBlocks) {
    struct Case {
        const char* actor;
        const char* block;
        double ready;
        bool bumped;
    } cases[] = {{"obj_actor_carried", "obj_blockparent", 0, true},
                 {"obj_actor_carried", "obj_blockparent", 1, false},
                 {"obj_actor_carried", "obj_woodblock", 0, false},
                 {"obj_actor_test", "obj_blockparent", 0, false}};
    for (const Case& c : cases) {
        CInstance* ceiling = Block("obj_solid", 84, 69, 32, 16);
        CInstance* block = Block(c.block, 84, 66, 32, 18);  // down to row 84
        At(block)[v::ready] = c.ready;
        CInstance* a = Actor(100, 100, c.actor);
        At(a).vspeed = -3;
        world.RunEvent(a, kOther, kVertical);
        EXPECT_EQ(At(a).vspeed.Real(), 0) << c.actor << " " << c.block;
        EXPECT_EQ(At(block).vspeed.Real(), c.bumped ? -2.25 : 0) << c.actor << " " << c.block << " " << c.ready;
        EXPECT_EQ(Value(At(block)[v::ready]).Real(), c.bumped ? 1 : c.ready) << c.actor << " " << c.block;
        EXPECT_EQ(Value(At(block).alarm[0]).Real(), c.bumped ? 4 : -1) << c.actor << " " << c.block;
        EXPECT_EQ(Value(At(block).alarm[3]).Real(), c.bumped ? 4 : -1) << c.actor << " " << c.block;
        for (CInstance* m : {ceiling, block, a}) bi::instance_destroy(Id(m));
    }
}

// Belts: a conveyor carries by its speed (either way, never into a wall on that side, a wall only
// at the top 4 rows does not count); a running escalator carries a rider at rest and lowers it
// onto its own slope one pixel a step.
TEST_F(Physics, ConveyorsCarry) {
    struct Case {
        double speed;
        double wallX, wallY;  // a wall beside the actor, or none (wallX 0)
        double expectX;
    } cases[] = {{0.5, 0, 0, 100.5}, {-0.5, 0, 0, 99.5}, {0, 0, 0, 100},
                 {0.5, 108, 84, 100}, {0.5, 108, 71, 100.5}, {-1, 76, 84, 100}};
    for (const Case& c : cases) {
        CInstance* belt = Block("obj_conveyorparent", 84, 100, 32, 16);
        At(belt).image_speed = c.speed;
        CInstance* wall = c.wallX ? Block("obj_solid", c.wallX, c.wallY, 16, 16) : nullptr;
        CInstance* a = Actor(100, 100);
        At(a).vspeed = -1;  // the belt does not look at the vertical speed
        world.RunEvent(a, kOther, kBelts);
        EXPECT_DOUBLE_EQ(At(a).x.Real(), c.expectX) << c.speed << " " << c.wallX << "," << c.wallY;
        for (CInstance* m : {belt, wall, a})
            if (m) bi::instance_destroy(Id(m));
    }
}

TEST_F(Physics, EscalatorsCarryRidersAtRest) {
    struct Case {
        double imageSpeed, vspeed, slopeTop;
        double expectX, expectY;
    } cases[] = {{1, 0, 105, 102, 101}, {1, 0.5, 105, 100, 100}, {0, 0, 105, 100, 100}, {1, 0, 95, 102, 100}};
    for (const Case& c : cases) {
        CInstance* escalator = Block("obj_escalatorparent", 84, 104, 32, 16);  // 4 to 8 rows under the feet
        CInstance* slope = Block("obj_tilesolid", 84, c.slopeTop, 32, 32);  // any block will do as its own slope
        At(escalator).image_speed = c.imageSpeed;
        At(escalator)[v::add] = 2;
        At(escalator)[v::myslope] = Id(slope);
        CInstance* a = Actor(100, 100);
        At(a).vspeed = c.vspeed;
        world.RunEvent(a, kOther, kBelts);
        EXPECT_EQ(At(a).x.Real(), c.expectX) << c.imageSpeed << " " << c.vspeed << " " << c.slopeTop;
        EXPECT_EQ(At(a).y.Real(), c.expectY) << c.imageSpeed << " " << c.vspeed << " " << c.slopeTop;
        for (CInstance* m : {escalator, slope, a}) bi::instance_destroy(Id(m));
    }
}

// Lava anywhere in the box destroys the actor after its movement, with the sound, a puff and a
// burst that follows the lava's sprite.
TEST_F(Physics, LavaDestroysWithTwoSmokes) {
    struct Case {
        double lavaSprite, burst;
    } cases[] = {{656, 1362}, {658, 1367}, {1313, 1364}};
    for (const Case& c : cases) {
        ClearSmoke();
        CInstance* lava = Block("obj_lava", 104, 96, 16, 16);
        At(lava).sprite_index = c.lavaSprite;
        CInstance* a = Actor(100, 100);
        const Value id = Id(a);
        world.RunEvent(a, kStep, 0);
        EXPECT_FALSE(bi::instance_exists(id).Truthy()) << c.lavaSprite;
        EXPECT_EQ(SmokeSprites(), (std::vector<double>{1313, c.burst})) << c.lavaSprite;
        txl::Instance self{nullptr};
        TXL_WITH(Value(obj::obj_smoke)) {
            EXPECT_EQ(self.x.Real(), 99.5);
            if (self.sprite_index.Real() == c.burst) {
                EXPECT_EQ(self.y.Real(), 91.5 - 8);
                EXPECT_FLOAT_EQ(float(self.image_speed.Real()), 0.3f);
            } else {
                EXPECT_EQ(self.y.Real(), 91.5);
            }
        }
        bi::instance_destroy(Id(lava));
    }
}

// Water is the top edge's line: falling in stops the fall with one splash at the water's y - 16;
// rising in only sets the flag; leaving while rising splashes at the actor's y - 16 and keeps the
// speed; feet in the water with the top edge above it are not swimming.
TEST_F(Physics, WaterEntryAndExit) {
    struct Case {
        double waterTop;  // none when 0
        bool swimming;
        double vspeed;
        bool expectSwimming;
        double expectVspeed;
        double splashY;  // none when 0
    } cases[] = {
        {80, false, 2, true, 0, 64},     // falls in
        {80, false, -2, true, -2, 0},    // rises in
        {0, true, -2, false, -2, 84},    // leaves rising
        {0, true, 0.5, false, 0.5, 0},   // leaves falling
        {95, false, 2, false, 2, 0},     // feet only
    };
    for (const Case& c : cases) {
        ClearSmoke();
        CInstance* a = Actor(100, 100);
        CInstance* water = c.waterTop ? Block("obj_swim", 60, c.waterTop, 80, 80) : nullptr;
        At(a)[v::swimming] = c.swimming;
        At(a).vspeed = c.vspeed;
        world.RunEvent(a, kStep, 0);
        EXPECT_EQ(Value(At(a)[v::swimming]).Truthy(), c.expectSwimming) << c.waterTop << " " << c.vspeed;
        EXPECT_DOUBLE_EQ(At(a).vspeed.Real(), c.expectVspeed) << c.waterTop << " " << c.vspeed;
        const std::vector<double> smokes = SmokeSprites();
        EXPECT_EQ(smokes.size(), c.splashY ? 1u : 0u) << c.waterTop << " " << c.vspeed;
        txl::Instance self{nullptr};
        TXL_WITH(Value(obj::obj_smoke)) {
            EXPECT_EQ(self.sprite_index.Real(), 1368);
            EXPECT_FLOAT_EQ(float(self.image_speed.Real()), 0.3f);
            EXPECT_EQ(self.x.Real(), 99.5);  // round(92 + 107) / 2
            EXPECT_EQ(self.y.Real(), c.splashY);
        }
        if (water) bi::instance_destroy(Id(water));
        bi::instance_destroy(Id(a));
    }
}

// An actor made with its top edge in water starts swimming and makes no splash.
TEST_F(Physics, CreatedInWaterSwimsWithoutSplash) {
    ClearSmoke();
    Block("obj_swim", 60, 80, 80, 80);
    CInstance* a = Actor(100, 100);
    EXPECT_TRUE(Value(At(a)[v::swimming]).Truthy());
    At(a).vspeed = 2;
    world.RunEvent(a, kStep, 0);
    EXPECT_TRUE(SmokeSprites().empty());
    EXPECT_EQ(At(a).vspeed.Real(), 1);  // the water's cap
}

// The spin attack bounces an actor that is not rising yet, through a whole frame.
TEST_F(Physics, SpinAttackBounces) {
    for (double vspeed : {0.0, -2.0}) {
        CInstance* a = Actor(100, 100);
        // A spinner of no player's ends at its first End Step: kept by its id.
        const Value spinner = Id(Block("obj_spinner", 92, 84, 16, 16));
        At(a).vspeed = vspeed;
        world.Step(1);
        EXPECT_NEAR(At(a).vspeed.Real(), vspeed == 0 ? -5 : -1.8, 1e-6) << vspeed;
        bi::instance_destroy(spinner);
        bi::instance_destroy(Id(a));
    }
}

// A block bumped from below pops up the actor on it: only while it rises, the actor does not,
// its feet are less than 5 pixels under the block's start and no solid is 8 pixels above it.
TEST_F(Physics, BumpedBlocksPopUpActors) {
    struct Case {
        double blockVspeed, actorVspeed, blockStart;
        bool solidAbove;
        double expect;
    } cases[] = {{-2, 0, 100, false, -3}, {-2, 0, 95, false, -3}, {-2, 0, 94, false, 0},
                 {0, 0, 100, false, 0},   {-2, -1, 100, false, -1}, {-2, 0, 100, true, 0}};
    for (const Case& c : cases) {
        CInstance* block = Block("obj_blockparent", 84, 98, 32, 16);
        At(block).vspeed = c.blockVspeed;
        At(block).yprevious = c.blockStart;
        CInstance* above = c.solidAbove ? Block("obj_solid", 96, 88, 8, 8) : nullptr;
        CInstance* a = Actor(100, 100);
        At(a).vspeed = c.actorVspeed;
        Run(a, kCollision, obj::obj_blockparent, block);
        EXPECT_EQ(At(a).vspeed.Real(), c.expect) << c.blockVspeed << " " << c.actorVspeed << " " << c.blockStart;
        for (CInstance* m : {block, above, a})
            if (m) bi::instance_destroy(Id(m));
    }
}
