// The arrow-dropping flyer and its arrows: the cruise toward the player, the hover every 90 steps
// and the arrow at its end, the turns that keep the speed to come back to, the stomp; the arrow's
// fall, its sticking in platforms on the 16-pixel grid, its hurt and the stuck arrow's break.
#include "EnemiesWorld.h"

using namespace enemies_test;

namespace {
constexpr double kFly = 294, kThrow = 293, kBody = 292, kShardSprite = 1258;
constexpr double kStickSound = 24, kBreakSound = 21;

class ArrowFlyer : public EnemiesWorld {
protected:
    void TearDown() override {
        Clear({obj::obj_bunbun_arrow, obj::obj_bunbun_arrow_fixed, obj::obj_shard_arrow, obj::obj_shard,
               obj::obj_enemy_stomped, obj::obj_boundary_top, obj::obj_explosion});
        EnemiesWorld::TearDown();
    }
    CInstance* Flyer(double x = 100, double y = 100) { return world.Create(float(x), float(y), "obj_bunbun"); }
    CInstance* Arrow(double x, double y) { return world.Create(float(x), float(y), "obj_bunbun_arrow"); }
};
}  // namespace

// Two steps in it flies at 1.5 toward the player's side (left with none); it never falls.
TEST_F(ArrowFlyer, ItCruisesTowardThePlayer) {
    struct Case {
        bool player;
        double px, hspeed;
    } const cases[] = {{false, 0, -1.5}, {true, 50, -1.5}, {true, 100, 1.5}, {true, 300, 1.5}};
    for (const Case& c : cases) {
        if (c.player) Player(c.px, 40);
        CInstance* flyer = Flyer();
        world.Step(2);
        EXPECT_EQ(Real(At(flyer).hspeed), c.hspeed) << c.px;
        EXPECT_EQ(Var(flyer, v::_hspeed), c.hspeed) << c.px;
        world.Step(10);
        EXPECT_EQ(Real(At(flyer).y), 100) << c.px;
        EXPECT_EQ(Var(flyer, v::xscale), c.hspeed > 0 ? 1 : -1) << c.px;
        EXPECT_EQ(Real(At(flyer).sprite_index), kFly);
        ClearAll();
    }
}

// At 90 steps it stops to throw; the throw's end lets an arrow go at its place, one depth in
// front, and two steps later it flies on at its old speed.
TEST_F(ArrowFlyer, ItHoversToDropAnArrowEveryNinetySteps) {
    Player(300, 40);
    CInstance* flyer = Flyer();
    world.Step(89);
    EXPECT_EQ(Var(flyer, v::state), 0);
    world.Step(1);
    EXPECT_EQ(Var(flyer, v::state), 1);
    EXPECT_EQ(Real(At(flyer).hspeed), 0);
    EXPECT_EQ(Real(At(flyer).sprite_index), kThrow);
    EXPECT_EQ(Real(At(flyer).alarm[1]), 90);
    int steps = 0;
    while (Count(obj::obj_bunbun_arrow) == 0 && steps < 100) world.Step(1), ++steps;
    ASSERT_EQ(Count(obj::obj_bunbun_arrow), 1);
    EXPECT_EQ(Var(flyer, v::state), 0);
    CInstance* arrow = First(obj::obj_bunbun_arrow);
    EXPECT_EQ(Real(At(arrow).depth), Real(At(flyer).depth) - 1);
    EXPECT_EQ(Real(At(flyer).hspeed), 0);
    world.Step(2);
    EXPECT_EQ(Real(At(flyer).hspeed), 1.5);
}

// A wall ahead turns it, and so does the steepest slope toward its high end (the one rising away
// from it lets it pass); the speed it comes back to after a hover turns with it.
TEST_F(ArrowFlyer, WallsAndSteepSlopesTurnItAndItsSpeedToComeBackTo) {
    struct Case {
        const char* block;
        double w, h;
        bool turns;
    } const cases[] = {{"obj_solid", 16, 80, true}, {"obj_slope_steeper_r", 16, 32, true},
                       {"obj_slope_steeper_l", 16, 32, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        Block(c.block, 120, 90, c.w, c.h);
        Player(300, 40);
        CInstance* flyer = Flyer();  // box columns 100..115, rows 100..115
        int steps = 0;
        while (!(Real(At(flyer).hspeed) < 0) && steps < 40) world.Step(1), ++steps;
        EXPECT_EQ(Real(At(flyer).hspeed), c.turns ? -1.5 : 1.5);
        EXPECT_EQ(Var(flyer, v::_hspeed), c.turns ? -1.5 : 1.5);
        if (c.turns) EXPECT_LE(Real(At(flyer).bbox_right), 135);
        ClearAll();
    }
}

// Stomped in flight it lets an arrow fall; stomped in the hover it does not. Either way a flat
// body facing its way.
TEST_F(ArrowFlyer, AStompInFlightDropsTheArrow) {
    for (double state : {0.0, 1.0}) {
        CInstance* flyer = Flyer();
        At(flyer)[v::state] = state;
        At(flyer)[v::xscale] = 1;
        Perform(flyer, kOther, kStomped);
        EXPECT_EQ(Count(obj::obj_bunbun_arrow), state == 0 ? 1 : 0);
        ASSERT_EQ(Count(obj::obj_enemy_stomped), 1);
        CInstance* body = First(obj::obj_enemy_stomped);
        EXPECT_EQ(Real(At(body).sprite_index), kBody);
        EXPECT_EQ(Real(At(body).image_xscale), 1);
        Clear({obj::obj_bunbun_arrow, obj::obj_enemy_stomped});
    }
}

// From 1 a step, 0.05 more each step: 2 after 20 steps.
TEST_F(ArrowFlyer, TheArrowFallsEverFaster) {
    CInstance* arrow = Arrow(100, 0);
    EXPECT_EQ(Real(At(arrow).vspeed), 1);
    world.Step(20);
    EXPECT_NEAR(Real(At(arrow).vspeed), 2, 1e-5);
}

// A platform holds it (once: the sound, two shards at its feet, a stuck arrow two steps on, on
// the grid); one that lets arrows through only ends its speeding up.
TEST_F(ArrowFlyer, TheArrowSticksInAPlatform) {
    for (bool pass : {false, true}) {
        SCOPED_TRACE(pass);
        CInstance* cloud = Block("obj_semisolid", 80, 120, 48, 16);
        At(cloud)[v::pass] = pass;
        CInstance* arrow = Arrow(100, 100);
        Sounds sounds;
        int steps = 0;
        while (Real(At(arrow).gravity) != 0 && steps < 40) world.Step(1), ++steps;
        ASSERT_EQ(Real(At(arrow).gravity), 0);
        EXPECT_EQ(sounds.Of(kStickSound), pass ? 0 : 1);
        EXPECT_EQ(Count(obj::obj_shard_arrow), pass ? 0 : 2);
        EXPECT_EQ(Real(At(arrow).alarm[0]), pass ? -1 : 2);
        world.Step(1);
        EXPECT_EQ(sounds.Of(kStickSound), pass ? 0 : 1);  // held once
        world.Step(1);
        EXPECT_EQ(Count(obj::obj_bunbun_arrow_fixed), pass ? 0 : 1);
        EXPECT_EQ(Count(obj::obj_bunbun_arrow), pass ? 1 : 0);
        Clear({obj::obj_semisolid, obj::obj_bunbun_arrow, obj::obj_bunbun_arrow_fixed, obj::obj_shard_arrow});
    }
}

// The stuck arrow sits on the multiple of 16 at or above the arrow.
TEST_F(ArrowFlyer, TheStuckArrowIsOnTheGrid) {
    for (const auto& [y, stuck] : {std::pair{200.5, 192.0}, {208.0, 208.0}, {15.0, 0.0}}) {
        CInstance* arrow = Arrow(100, y);
        Perform(arrow, kAlarm, 0);
        ASSERT_EQ(Count(obj::obj_bunbun_arrow_fixed), 1);
        EXPECT_EQ(Real(At(First(obj::obj_bunbun_arrow_fixed)).y), stuck) << y;
        EXPECT_EQ(Count(obj::obj_bunbun_arrow), 0);
        Clear({obj::obj_bunbun_arrow_fixed});
    }
}

// Touching a head sensor hurts every player, and the arrow falls on.
TEST_F(ArrowFlyer, TheArrowHurtsFromAbove) {
    CInstance* a = Player(100, 200);
    CInstance* b = Player(300, 200);
    CInstance* sensor = world.Create(100, 184, "obj_boundary_top");
    CInstance* arrow = Arrow(100, 170);
    Run(arrow, kCollision, obj::obj_boundary_top, sensor);
    EXPECT_EQ(Hurts(a), 1);
    EXPECT_EQ(Hurts(b), 1);
    EXPECT_TRUE(Exists(Id(arrow)));
}

// An explosion breaks a shown stuck arrow into the used block's four pieces; a hidden one stays.
TEST_F(ArrowFlyer, AnExplosionBreaksTheStuckArrow) {
    for (bool shown : {true, false}) {
        CInstance* stuck = world.Create(96, 112, "obj_bunbun_arrow_fixed");
        At(stuck).visible = shown;
        CInstance* blast = world.Create(96, 112, "obj_explosion");
        Sounds sounds;
        Run(stuck, kCollision, obj::obj_explosion, blast);
        EXPECT_EQ(Exists(Id(stuck)), !shown);
        EXPECT_EQ(Count(obj::obj_shard), shown ? 4 : 0);
        EXPECT_EQ(sounds.Of(kBreakSound), shown ? 1 : 0);
        for (CInstance* shard : All(obj::obj_shard)) {
            EXPECT_EQ(Real(At(shard).sprite_index), kShardSprite);
            EXPECT_EQ(Real(At(shard).x), 104);
        }
        Clear({obj::obj_bunbun_arrow_fixed, obj::obj_explosion, obj::obj_shard});
    }
}

// The old speed comes back two steps after the throw's end set it going; this runner counts the
// alarm that the animation end sets in that same step, so it is back in the next step.
TEST_F(ArrowFlyer, ItFliesOnAfterTheThrow) {
    Player(300, 40);
    CInstance* flyer = Flyer();
    world.Step(90);
    int steps = 0;
    while (Count(obj::obj_bunbun_arrow) == 0 && steps < 100) world.Step(1), ++steps;
    ASSERT_EQ(Count(obj::obj_bunbun_arrow), 1);
    EXPECT_EQ(Real(At(flyer).alarm[2]), 1);
    EXPECT_EQ(Real(At(flyer).hspeed), 0);
    world.Step(1);
    EXPECT_EQ(Real(At(flyer).hspeed), 1.5);
}

// Two flyers on one centre part: the later (greater id) goes right, the other left.
TEST_F(ArrowFlyer, TwoFlyersOnOneCentrePart) {
    CInstance* first = Flyer();
    CInstance* second = Flyer();
    for (CInstance* f : {first, second}) At(f).hspeed = 1.5;
    Perform(first, kOther, 12);
    Perform(second, kOther, 12);
    EXPECT_EQ(Real(At(first).hspeed), -1.5);
    EXPECT_EQ(Var(first, v::_hspeed), -1.5);
    EXPECT_EQ(Real(At(second).hspeed), 1.5);
    EXPECT_EQ(Var(second, v::_hspeed), 1.5);
}

// An enemy met during the hover stores a speed of 0: from then on it hovers in place, still
// attacking every 90 steps.
TEST_F(ArrowFlyer, AnEnemyMetInTheHoverKeepsItInPlace) {
    CInstance* flyer = Flyer();
    At(flyer)[v::state] = 1;
    At(flyer)[v::_hspeed] = 1.5;
    At(flyer).hspeed = 0;
    world.Create(112, 116, "obj_enemy_test");  // its box 104..119 by 100..115, over the flyer's
    Perform(flyer, kOther, 12);
    EXPECT_EQ(Var(flyer, v::_hspeed), 0);
    Perform(flyer, kAlarm, 2);
    EXPECT_EQ(Real(At(flyer).hspeed), 0);
}

// Killed: its own body sprite tumbling away, facing its way; the spin attack from its left throws
// it up at 5 and right at 0.5, a still killer at its side sends it off at 1 and up at 3; fire
// makes it grey and smoking.
TEST_F(ArrowFlyer, KilledItTumblesAway) {
    struct Case {
        const char* killer;
        double kx, hspeed, vspeed;
        int event;
        bool grey;
    } const cases[] = {{"obj_spinner", 60, 0.5, -5, kKilled, false}, {"obj_shot_test", 140, -1, -3, kKilled, false},
                       {"obj_shot_test", 60, 1, -3, kFire, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.killer);
        CInstance* flyer = Flyer();
        At(flyer)[v::xscale] = 1;
        CInstance* killer = world.Create(float(c.kx), 100, c.killer);
        Run(flyer, kOther, c.event, killer);
        EXPECT_FALSE(Exists(Id(flyer)));
        ASSERT_EQ(Count(obj::obj_enemy_dead), 1);
        txl::Instance dead = At(First(obj::obj_enemy_dead));
        EXPECT_EQ(Real(dead.sprite_index), kBody);
        EXPECT_EQ(Real(dead.image_xscale), 1);
        EXPECT_EQ(Real(dead.hspeed), c.hspeed);
        EXPECT_EQ(Real(dead.vspeed), c.vspeed);
        EXPECT_EQ(Real(dead.image_blend), c.grey ? kGrey : 16777215);
        ClearAll();
        Clear({obj::obj_shot_test, obj::obj_spinner});
    }
}
