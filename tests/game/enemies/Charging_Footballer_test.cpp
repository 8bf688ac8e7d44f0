// The charging footballer: its decision 60 steps in, the charge with its wall jump, its block
// smashing and giving up, and its defeats: stomps and projectile hits as sequences, a kill object.
#include "FootballerWorld.h"

#include <algorithm>
#include <string>

using namespace enemies_test;

namespace {
constexpr double kStunned = kFootballerStunned, kJumping = kFootballerJumping, kRunning = kFootballerRunning,
                 kLooking = kFootballerLooking;
constexpr double kDefeatSound = 116, kStompedSound = 115, kStunSound = 118, kShotDownSound = 72, kCoinSound = 33;
constexpr double kEightHundred = 4, kThousand = 5;

using Footballer = FootballerWorld;
}  // namespace

// Sixty steps of looking, then on the ground: toward a player above it at 1 (giving up 120 steps
// later), at any other at 1.75; with no player the decision waits a step at a time, facing left.
TEST_F(Footballer, ItDecidesAfterSixtySteps) {
    struct Case {
        bool player;
        double px, py, hspeed, lookout, imageSpeed, giveUp;
    } const cases[] = {
        {true, 300, 150, 1, 0, 0.25, 120},  {true, 20, 150, -1, 0, 0.25, 120}, {true, 300, kFloor, 1.75, 1, 0.5, -1},
        {true, 20, kFloor, -1.75, 1, 0.5, -1}, {false, 0, 0, 0, -1, 0.2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.px << " " << c.py);
        Floor();
        if (c.player) Player(c.px, c.py);
        CInstance* chuck = Chuck();
        world.Step(59);
        EXPECT_EQ(Real(At(chuck).hspeed), 0);
        EXPECT_EQ(Var(chuck, v::lookout), -1);
        world.Step(1);
        EXPECT_FLOAT_EQ(float(Real(At(chuck).hspeed)), float(c.hspeed));
        EXPECT_EQ(Var(chuck, v::lookout), c.lookout);
        EXPECT_FLOAT_EQ(float(Real(At(chuck).image_speed)), float(c.imageSpeed));
        if (c.player) {
            EXPECT_EQ(Real(At(chuck).sprite_index), kRunning);
            EXPECT_EQ(Real(At(chuck).alarm[1]), c.giveUp);
        } else {
            EXPECT_EQ(Real(At(chuck).alarm[10]), 1);
            EXPECT_EQ(Var(chuck, v::xscale), -1);
        }
        ClearAll();
    }
}

// Charging right at 1.75: the wall 3.5 pixels ahead makes it jump (vspeed -4.5, the jump sprite),
// the speed kept; it lands running again.
TEST_F(Footballer, ItJumpsAWallInItsWay) {
    Floor();
    Block("obj_solid", 140, kFloor - 16, 16, 16);
    Player(400, kFloor);
    CInstance* chuck = Chuck();
    world.Step(60);
    ASSERT_EQ(Var(chuck, v::lookout), 1);
    // The wall's column less its box's right column, before each step: the jump comes in the
    // first step that starts with it 3.5 or less ahead.
    double ahead = 0, before = 0;
    int steps = 0;
    while (Real(At(chuck).sprite_index) != kJumping && steps < 60) {
        before = ahead;
        ahead = 140 - Real(At(chuck).bbox_right);
        world.Step(1), ++steps;
    }
    ASSERT_EQ(Real(At(chuck).sprite_index), kJumping);
    EXPECT_LE(ahead, 3.5);
    EXPECT_GT(before, 3.5);
    EXPECT_FLOAT_EQ(float(Real(At(chuck).hspeed)), 1.75f);
    EXPECT_LT(Real(At(chuck).vspeed), 0);
    while (Real(At(chuck).sprite_index) == kJumping && steps < 200) world.Step(1), ++steps;
    EXPECT_EQ(Real(At(chuck).sprite_index), kRunning);
    EXPECT_FLOAT_EQ(float(Real(At(chuck).image_speed)), 0.4f);
}

// Two bricks within its reach: one shatters a step.
TEST_F(Footballer, ItSmashesOneBlockAStep) {
    CInstance* chuck = Chuck();
    At(chuck).sprite_index = kRunning;
    world.Create(120, kFloor - 16, "obj_brick");
    world.Create(84, kFloor - 16, "obj_brick");
    Perform(chuck, kStep, 2);
    EXPECT_EQ(Count(obj::obj_blockparent), 1);
    Perform(chuck, kStep, 2);
    EXPECT_EQ(Count(obj::obj_blockparent), 0);
    EXPECT_EQ(Var(chuck, v::deathsprite), kRunning);
    EXPECT_EQ(Var(chuck, v::stompsprite), kRunning);
}

// In play: charging at the player, it meets a brick on the ground and shatters it.
TEST_F(Footballer, ItBreaksTheBrickInItsWay) {
    Floor();
    Player(20, kFloor);
    CInstance* brick = world.Create(64, kFloor - 16, "obj_brick");
    CInstance* chuck = Chuck(120);
    const Value id = Id(brick);
    Sounds sounds;
    int steps = 0;
    while (Exists(id) && steps < 120) world.Step(1), ++steps;
    EXPECT_FALSE(Exists(id));
    EXPECT_GT(steps, 60);
    EXPECT_EQ(sounds.Of(21), 1);
    EXPECT_EQ(Var(chuck, v::lookout), 1);
}

// A charge is given up once the player is more than 32 pixels behind it.
TEST_F(Footballer, ItGivesUpWhenThePlayerIsWellBehind) {
    Floor();
    CInstance* player = Player(400, kFloor);
    CInstance* chuck = Chuck();
    world.Step(61);
    ASSERT_EQ(Var(chuck, v::lookout), 1);
    At(player).x = Real(At(chuck).x) - 32;
    world.Step(1);
    EXPECT_EQ(Var(chuck, v::lookout), 1);
    At(player).x = Real(At(chuck).x) - 34;
    world.Step(1);
    EXPECT_EQ(Var(chuck, v::lookout), -1);
    EXPECT_EQ(Real(At(chuck).sprite_index), kLooking);
    EXPECT_EQ(Real(At(chuck).hspeed), 0);
    EXPECT_EQ(Real(At(chuck).alarm[10]), 32);
}

// Stomps (S) and projectile hits (P) in order, each stun ended as its animation ends: what
// defeats it, and how.
TEST_F(Footballer, StompsAndHitsAsSequences) {
    struct Case {
        const char* hits;
        int stuns;
        bool squashed, shotDown;
        int defeatSounds;
    } const cases[] = {
        {"SSS", 2, true, false, 1},   {"PPPPS", 0, true, false, 0}, {"SPPP", 1, false, true, 0},
        {"SSP", 2, false, true, 0},   {"PPPPP", 0, false, true, 0}, {"SP", 1, false, false, 0},
        {"PPPP", 0, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hits);
        CInstance* chuck = Chuck();
        const Value id = Id(chuck);
        Sounds sounds;
        int stuns = 0;
        for (const char* h = c.hits; *h; ++h) {
            ASSERT_TRUE(Exists(id));
            if (*h == 'S') Stomp(chuck);
            else Shoot(chuck);
            if (Exists(id) && Real(At(chuck).sprite_index) == kStunned) {
                ++stuns;
                Perform(chuck, kOther, kAnimationEnd);
                EXPECT_EQ(Real(At(chuck).alarm[10]), 60);
            }
        }
        EXPECT_EQ(stuns, c.stuns);
        EXPECT_EQ(Exists(id), !c.squashed && !c.shotDown);
        EXPECT_EQ(Count(obj::obj_enemy_stomped), c.squashed ? 1 : 0);
        EXPECT_EQ(Count(obj::obj_coin_alt), c.shotDown ? 3 : 0);
        EXPECT_EQ(sounds.Of(kDefeatSound), c.defeatSounds);
        EXPECT_EQ(sounds.Of(kStunSound), c.stuns);
        EXPECT_EQ(sounds.Of(kShotDownSound), c.shotDown ? 1 : 0);
        EXPECT_EQ(sounds.Of(kCoinSound), c.shotDown ? 3 : 0);
        std::vector<double> pays = PaySteps();
        if (c.squashed) EXPECT_EQ(pays, (std::vector<double>{kEightHundred}));
        if (c.shotDown) EXPECT_EQ(pays, (std::vector<double>{kThousand}));
        for (CInstance* coin : All(obj::obj_coin_alt)) {
            EXPECT_EQ(Real(At(coin).alarm[0]), -1);
            EXPECT_EQ(Real(At(coin).alarm[1]), -1);
            EXPECT_LT(Real(At(coin).vspeed), -2 + 1e-6);
            EXPECT_GE(Real(At(coin).vspeed), -4);
        }
        ClearAll();
        Clear({obj::obj_coin_alt, obj::obj_enemy_stomped});
    }
}

// A stomp on a stunned footballer plays only the stomp sound and changes nothing.
TEST_F(Footballer, AStunnedOneIgnoresStomps) {
    CInstance* chuck = Chuck();
    Stomp(chuck);
    ASSERT_EQ(Real(At(chuck).sprite_index), kStunned);
    Sounds sounds;
    Stomp(chuck);
    EXPECT_EQ(sounds.Played(), (std::vector<double>{kStompedSound}));
    EXPECT_EQ(Var(chuck, v::hp), 2);
    EXPECT_EQ(Var(chuck, v::firehp), 3);
}

// A kill object: 800 points and a hit star, unless it is at 99 or more.
TEST_F(Footballer, AKillObjectDefeatsIt) {
    for (double vulnerable : {0.0, 99.0}) {
        CInstance* chuck = Chuck();
        At(chuck)[v::vulnerable] = vulnerable;
        CInstance* killer = world.Create(100, 180, "obj_killparent");
        Run(chuck, kCollision, obj::obj_killparent, killer);
        const bool killed = vulnerable < 99;
        EXPECT_EQ(Exists(Id(chuck)), !killed) << vulnerable;
        EXPECT_EQ(PaySteps(), killed ? std::vector<double>{kEightHundred} : std::vector<double>{}) << vulnerable;
        EXPECT_EQ(Count(obj::obj_spinthump), killed ? 1 : 0) << vulnerable;
        EXPECT_EQ(Count(obj::obj_enemy_dead), killed ? 1 : 0) << vulnerable;
        ClearAll();
        Clear({obj::obj_killparent});
    }
}

// Approaching a player above it, it charges once the player has come down to its level in front
// of it (the walk's speed times 1.75); the approach's give-up timer is dropped.
TEST_F(Footballer, AnApproachTurnsIntoACharge) {
    Floor();
    CInstance* player = Player(300, 150);
    CInstance* chuck = Chuck();
    world.Step(60);
    ASSERT_EQ(Var(chuck, v::lookout), 0);
    world.Step(5);
    EXPECT_EQ(Var(chuck, v::lookout), 0);
    At(player).y = kFloor;
    world.Step(1);
    EXPECT_EQ(Var(chuck, v::lookout), 1);
    EXPECT_FLOAT_EQ(float(Real(At(chuck).hspeed)), 1.75f);
    EXPECT_EQ(Real(At(chuck).alarm[1]), -1);
    EXPECT_FLOAT_EQ(float(Real(At(chuck).image_speed)), 0.5f);
}

// Facing: by its speed while it moves; standing, toward the player (right at the same x), left
// with none.
TEST_F(Footballer, ItFacesItsWayOrThePlayer) {
    struct Case {
        double hspeed;
        bool player;
        double px, xscale;
    } const cases[] = {{-1, true, 300, -1}, {1.75, true, 0, 1}, {0, true, 100, 1}, {0, true, 99, -1}, {0, false, 0, -1}};
    for (const Case& c : cases) {
        if (c.player) Player(c.px, 40);
        CInstance* chuck = Chuck();
        At(chuck).hspeed = c.hspeed;
        Perform(chuck, kOther, 18);
        EXPECT_EQ(Var(chuck, v::xscale), c.xscale) << c.hspeed << " " << c.px;
        ClearAll();
    }
}

// Falling into water stops it where it enters and marks it swimming; out of the water, not.
TEST_F(Footballer, WaterStopsItsFall) {
    Block("obj_swim", 0, 150, 320, 100);
    CInstance* chuck = world.Create(100, 130, "obj_charginchuck");
    int steps = 0;
    while (!Value(At(chuck)[v::swimming]).Truthy() && steps < 60) world.Step(1), ++steps;
    ASSERT_TRUE(Value(At(chuck)[v::swimming]).Truthy());
    EXPECT_EQ(Real(At(chuck).vspeed), 0);
    EXPECT_EQ(Real(At(chuck).gravity), 0);
    At(chuck).y = 100;
    Perform(chuck, kStep, 0);
    EXPECT_FALSE(Value(At(chuck)[v::swimming]).Truthy());
}

// Charging on the ground it stamps every 6 steps.
TEST_F(Footballer, ItStampsWhileItCharges) {
    Floor();
    Player(600, kFloor);
    CInstance* chuck = Chuck(0);
    world.Step(60);
    ASSERT_EQ(Var(chuck, v::lookout), 1);
    Sounds sounds;
    world.Step(24);
    EXPECT_EQ(sounds.Of(24), 4);
}

// A stun in play: it stands stunned until the stun animation ends, then looks, and decides again
// 60 steps after the end was set; this runner counts the alarm set at the animation end in that
// same step, so the decision comes 59 steps after the step the stun ended.
TEST_F(Footballer, AfterAStunItLooksAndDecidesAgain) {
    Floor();
    Player(300, kFloor);
    CInstance* chuck = Chuck();
    world.Step(60);
    Stomp(chuck);
    ASSERT_EQ(Real(At(chuck).sprite_index), kStunned);
    int steps = 0;
    while (Real(At(chuck).sprite_index) == kStunned && steps < 100) {
        world.Step(1), ++steps;
        if (Real(At(chuck).sprite_index) == kStunned) EXPECT_EQ(Real(At(chuck).hspeed), 0);
    }
    ASSERT_EQ(Real(At(chuck).sprite_index), kLooking);
    EXPECT_EQ(Real(At(chuck).alarm[10]), 59);
    world.Step(58);
    EXPECT_EQ(Var(chuck, v::lookout), 1);  // the old mode kept, standing still meanwhile
    EXPECT_EQ(Real(At(chuck).hspeed), 0);
    world.Step(1);
    EXPECT_EQ(Real(At(chuck).sprite_index), kRunning);
    EXPECT_FLOAT_EQ(float(Real(At(chuck).hspeed)), 1.75f);
}

// Drawn at its rounded position one pixel lower, mirrored by its facing: its picture over its
// box whichever way it faces, and whatever its pose (their pictures' origins are at their left
// edges: mirrored about that edge, a footballer facing left was drawn a whole width left of its
// box, its back to where it looked).
TEST_F(Footballer, ItIsDrawnOnePixelLowOverItsBox) {
    for (const char* object : {"obj_charginchuck", "obj_whistlinchuck", "obj_bouncinchuck"})
        for (double facing : {1.0, -1.0})
            for (double pose : {kLooking, kRunning, kStunned, 1534.0}) {
                SCOPED_TRACE(testing::Message() << object << " facing " << facing << " pose " << pose);
                CInstance* chuck = world.Create(100.6f, 150.4f, object);
                At(chuck)[v::xscale] = facing;
                At(chuck).sprite_index = pose;
                const auto drawn = Drawn(chuck);
                ASSERT_EQ(drawn.size(), 1u);
                EXPECT_EQ(drawn[0][3].Real(), 151);
                EXPECT_EQ(drawn[0][4].Real(), facing);
                EXPECT_EQ(drawn[0][5].Real(), 1);
                const Value sprite = drawn[0][0];
                const double origin = bi::sprite_get_xoffset(sprite).Real(), width = bi::sprite_get_width(sprite).Real();
                const double a = drawn[0][2].Real() - origin * facing, b = a + width * facing;
                EXPECT_EQ(std::min(a, b), 101);  // the box's left edge (its mask starts at its x), rounded
                EXPECT_EQ(std::max(a, b), std::min(a, b) + width);
                bi::instance_destroy(Id(chuck));
            }
}
