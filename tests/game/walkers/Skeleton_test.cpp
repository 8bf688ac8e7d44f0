// The skeletons and their bone pile: a stomp pays the combo and leaves a pile of the skeleton's kind
// and facing; the walker turns with an animation only at ledges; the thrower throws on a 205-step
// cycle; the pile rests, shakes and raises its skeleton again, harmless all along.
#include "WalkerWorld.h"

#include <string>

using namespace walkers_test;

namespace {
constexpr double kBonesWalk = 435, kBonesTurn = 9050, kPileSprite = 432, kBeetlePile = 237;

class Skeleton : public WalkerWorld {
protected:
    // A view over the room's first 320 by 240, which the bone leaves by.
    void SetUp() override {
        WalkerWorld::SetUp();
        View();
    }
    void TearDown() override {
        ClearAll();
        Clear({obj::obj_drybones_bone});
        WalkerWorld::TearDown();
    }
    CInstance* Player(double x, double y) { return world.Create(float(x), float(y), "obj_player_test"); }
};
}  // namespace

// The pop-up's step by the combo the player had: 200 .. 8000 points for 0 to 6, then one life for
// an odd combo and two for an even one; either skeleton, and the combo goes up by one.
TEST_F(Skeleton, AStompPaysTheComboAndLeavesAPileOfItsKind) {
    struct Case {
        const char* object;
        double combo, xscale;
        double step, type;
    } cases[] = {
        {"obj_drybones", 0, -1, 2, 0},        {"obj_drybones", 1, 1, 3, 0},  {"obj_drybones", 4, -1, 6, 0},
        {"obj_drybones_throw", 6, 1, 8, 1},   {"obj_drybones", 7, 1, 9, 0},  {"obj_drybones_throw", 8, -1, 10, 1},
        {"obj_drybones_throw", 9, -1, 9, 1}, {"obj_drybones", 12, 1, 10, 0},
    };
    for (const Case& c : cases) {
        CInstance* player = Player(100, 40);
        At(player)[v::hitcombo] = c.combo;
        CInstance* bones = Walker(100, 100, c.object);
        const Value id = Id(bones);
        At(bones)[v::xscale] = c.xscale;
        Perform(bones, kOther, kStomped);
        EXPECT_FALSE(Exists(id)) << c.object << " " << c.combo;
        EXPECT_EQ(Var(player, v::hitcombo), c.combo + 1) << c.object;
        CInstance* popup = First(obj::obj_score);
        ASSERT_NE(popup, nullptr) << c.object << " " << c.combo;
        EXPECT_EQ(actors_test::PayStep(popup), c.step) << c.object << " " << c.combo;
        EXPECT_EQ(Real(At(popup).x), 99.5 - 8) << c.object;  // the box's centre less 8
        EXPECT_EQ(Real(At(popup).y), 100) << c.object;
        CInstance* pile = First(obj::obj_crumblebones);
        ASSERT_NE(pile, nullptr) << c.object;
        EXPECT_EQ(Real(At(pile).x), 100);
        EXPECT_EQ(Real(At(pile).y), 100);
        EXPECT_EQ(Real(At(pile).sprite_index), kPileSprite) << c.object;
        EXPECT_EQ(Var(pile, v::deathsprite), kBonesWalk) << c.object;
        EXPECT_EQ(Var(pile, v::xscale), c.xscale) << c.object;
        EXPECT_EQ(Var(pile, v::type), c.type) << c.object;
        ClearAll();
    }
}

// Landing on it from above, by a jump or a spin jump, bounces the player and scatters it; a shot
// is spent on it and leaves it standing.
TEST_F(Skeleton, ALandingScattersItAndAShotIsSpent) {
    for (const char* object : {"obj_drybones", "obj_drybones_throw"}) {
        for (const double jumpstyle : {0.0, 1.0}) {
            CInstance* bones = Walker(100, 100, object);
            const Value id = Id(bones);
            CInstance* player = Player(100, 40);
            At(player)[v::jumpstyle] = jumpstyle;
            At(player).vspeed = 2;
            At(player).y = At(bones).bbox_top - 2;
            Run(bones, kCollision, obj::obj_playerparent, player);
            EXPECT_FALSE(Exists(id)) << object << " " << jumpstyle;
            EXPECT_EQ(Var(player, v::hurts), 0) << object;
            EXPECT_GE(Var(player, v::bounces), 1) << object;
            EXPECT_NE(First(obj::obj_crumblebones), nullptr) << object;
            ClearAll();
        }
        CInstance* bones = Walker(100, 100, object);
        CInstance* shot = world.Create(100, 100, "obj_shot_test");
        At(shot)[v::strength] = 0;
        Run(bones, kCollision, obj::obj_projectileparent, shot);
        EXPECT_TRUE(Exists(Id(bones))) << object;
        EXPECT_EQ(Var(shot, v::hurts), 1) << object;
        ClearAll();
    }
}

// Walking right on a floor: off its end it turns back with the turning animation from frame 0,
// which ends in the walk at 0.15; an enemy in its way is walked through, with no turn.
TEST_F(Skeleton, TheWalkerTurnsWithAnAnimationOnlyAtLedges) {
    struct Case {
        bool ledge, enemyAhead;
        int turns;
        double hspeed;
    } cases[] = {{true, false, 1, -0.5}, {false, true, 0, 0.5}};
    for (const Case& c : cases) {
        if (c.ledge) {
            Block("obj_solid", 0, kFloor, 140, 32);
        } else {
            Floor();
        }
        if (c.enemyAhead) world.Create(130, kFloor, "obj_enemy_test");
        CInstance* bones = Walker(100, kFloor, "obj_drybones");
        At(bones).hspeed = 0.5;
        int turns = 0;
        double last = kBonesWalk;
        for (int frame = 0; frame < 160; ++frame) {
            world.Step(1);
            const double sprite = Real(At(bones).sprite_index);
            if (sprite == kBonesTurn && last != kBonesTurn) {
                ++turns;
                EXPECT_LT(Real(At(bones).image_index), 0.5);
            }
            last = sprite;
        }
        EXPECT_EQ(turns, c.turns) << c.ledge;
        EXPECT_EQ(last, kBonesWalk) << c.ledge;
        EXPECT_EQ(Real(At(bones).hspeed), c.hspeed) << c.ledge;
        EXPECT_EQ(Var(bones, v::xscale), c.hspeed > 0 ? 1 : -1) << c.ledge;
        if (c.ledge) EXPECT_NEAR(Real(At(bones).image_speed), 0.15, 1e-6);
        ClearAll();
    }
}

// Toward a far player: the first bone leaves on step 201, the next 203 later, flying 2 a step the
// way the thrower faces. The waits are 2, 150, 50 and 5, but alarms 1 and 10 count down in the
// very step a lower alarm sets them, so each of those waits is one step shorter.
TEST_F(Skeleton, TheThrowerThrowsOnItsCycle) {
    for (const double facing : {-1.0, 1.0}) {
        Floor();
        Player(160 + 200 * facing, kFloor);
        CInstance* thrower = Walker(160, kFloor, "obj_drybones_throw");
        std::vector<int> throws;
        double lastBone = 0;  // bones leave the view and go; a new one has a higher id
        for (int step = 1; step <= 420; ++step) {
            world.Step(1);
            const std::vector<CInstance*> bones = All(obj::obj_drybones_bone);
            if (!bones.empty() && Real(Id(bones.back())) > lastBone) {
                lastBone = Real(Id(bones.back()));
                throws.push_back(step);
                EXPECT_EQ(Real(At(bones.back()).hspeed), 2 * facing);
                EXPECT_EQ(Real(At(bones.back()).image_xscale), facing);
                EXPECT_EQ(Real(At(thrower).hspeed), 0);
            }
        }
        ASSERT_EQ(throws.size(), 2u) << facing;
        EXPECT_EQ(throws[0], 201) << facing;
        EXPECT_EQ(throws[1], 404) << facing;
        ClearAll();
        Clear({obj::obj_drybones_bone});
    }
}

// The throw: the bone two pixels on the side away from the throw, six rows up; then the walking
// sprite, still, until it walks again five steps on.
TEST_F(Skeleton, TheBoneLeavesFromBehindTheHand) {
    struct Case {
        double xscale, boneX, hspeed;
    } cases[] = {{-1, 102, -2}, {1, 98, 2}};
    for (const Case& c : cases) {
        CInstance* thrower = Walker(100, 100, "obj_drybones_throw");
        At(thrower)[v::xscale] = c.xscale;
        Perform(thrower, kAlarm, 0);
        EXPECT_EQ(Real(At(thrower).hspeed), 0);
        EXPECT_EQ(Real(At(thrower).alarm[1]), 50);
        Perform(thrower, kAlarm, 1);
        CInstance* bone = First(obj::obj_drybones_bone);
        ASSERT_NE(bone, nullptr) << c.xscale;
        EXPECT_EQ(Real(At(bone).x), c.boneX) << c.xscale;
        EXPECT_EQ(Real(At(bone).y), 94) << c.xscale;
        EXPECT_EQ(Real(At(bone).hspeed), c.hspeed) << c.xscale;
        EXPECT_EQ(Real(At(bone).image_xscale), c.xscale) << c.xscale;
        EXPECT_EQ(Real(At(thrower).sprite_index), kBonesWalk);
        EXPECT_EQ(Real(At(thrower).image_speed), 0);
        EXPECT_EQ(Real(At(thrower).alarm[10]), 5);
        ClearAll();
        Clear({obj::obj_drybones_bone});
    }
}

// Through a wall it flies on, hurting a player it touches on every step and keeping on.
TEST_F(Skeleton, TheBoneFliesThroughWallsAndHurtsOnEveryTouch) {
    Block("obj_solid", 40, 80, 32, 32);
    CInstance* bone = world.Create(100, 90, "obj_drybones_bone");
    At(bone).hspeed = -2;
    const Value id = Id(bone);
    for (int step = 0; step < 30; ++step) world.Step(1);
    ASSERT_TRUE(Exists(id));
    EXPECT_EQ(Real(At(bone).x), 40);
    EXPECT_EQ(Real(At(bone).y), 90);
    CInstance* player = Player(40, 90);
    for (int touch = 0; touch < 3; ++touch) Run(bone, kCollision, obj::obj_playerparent, player);
    EXPECT_EQ(Var(player, v::hurts), 3);
    EXPECT_TRUE(Exists(Id(bone)));
}

// The pile in play: the collapse plays and rests on frame 2; from step 300 it shakes right first;
// from 360 it runs back and, at its first frame, the walker of its kind rises walking its way.
TEST_F(Skeleton, ThePileRestsShakesAndRaisesItsSkeleton) {
    struct Case {
        double sprite;
        int type;  // -1: none given
        double xscale;
        int32_t rises;
    } cases[] = {
        {kPileSprite, 0, -1, obj::obj_drybones},
        {kPileSprite, 1, 1, obj::obj_drybones_throw},
        {kBeetlePile, -1, 1, obj::obj_bonybeetle},
        {kBeetlePile, 0, -1, obj::obj_bonybeetle},
        {kPileSprite, 2, 1, -1},
    };
    for (const Case& c : cases) {
        Floor();
        CInstance* pile = Walker(100, kFloor, "obj_crumblebones");
        const Value id = Id(pile);
        At(pile).sprite_index = c.sprite;
        At(pile)[v::xscale] = c.xscale;
        if (c.type >= 0) At(pile)[v::type] = c.type;
        std::vector<double> offsets;
        for (int step = 1; step <= 299; ++step) world.Step(1);
        EXPECT_EQ(Real(At(pile).image_index), 2) << c.sprite;
        EXPECT_EQ(Real(At(pile).image_speed), 0) << c.sprite;
        EXPECT_EQ(Var(pile, v::offset), 0) << c.sprite;
        for (int step = 300; step <= 303; ++step) {
            world.Step(1);
            offsets.push_back(Var(pile, v::offset));
        }
        EXPECT_EQ(offsets, (std::vector<double>{1, -1, 1, -1})) << c.sprite;
        for (int step = 304; step <= 360; ++step) world.Step(1);
        EXPECT_EQ(Real(At(pile).image_speed), -0.125) << c.sprite;
        for (int step = 361; step <= 400 && Exists(id); ++step) world.Step(1);
        if (c.rises < 0) {
            EXPECT_TRUE(Exists(id)) << c.type;
            EXPECT_EQ(First(obj::obj_enemyparent), pile) << c.type;
        } else {
            EXPECT_FALSE(Exists(id)) << c.sprite << " " << c.type;
            CInstance* risen = First(c.rises);
            ASSERT_NE(risen, nullptr) << c.sprite << " " << c.type;
            EXPECT_NEAR(Real(At(risen).x), 100, 0.5);  // it may take its first step at once
            EXPECT_EQ(Real(At(risen).hspeed), 0.5 * c.xscale) << c.sprite << " " << c.type;
        }
        ClearAll();
    }
}

// Lying there it neither bounces nor hurts a player who touches it from any side.
TEST_F(Skeleton, ThePileIsHarmless) {
    for (const double feet : {98.0, 84.0}) {
        CInstance* pile = Walker(100, 100, "obj_crumblebones");
        At(pile).sprite_index = kPileSprite;
        At(pile)[v::type] = 0;
        CInstance* player = Player(100, 40);
        At(player).vspeed = 2;
        At(player).y = feet;
        Run(pile, kCollision, obj::obj_playerparent, player);
        EXPECT_TRUE(Exists(Id(pile))) << feet;
        EXPECT_EQ(Var(player, v::hurts), 0) << feet;
        EXPECT_EQ(Var(player, v::bounces), 0) << feet;
        ClearAll();
    }
}

// A placed skeleton pile that was never told its kind: when it has run back, the game stops with
// the runtime's error report, as for any script error, and does not crash.
TEST_F(Skeleton, APileOfNoKindIsReported) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CInstance* pile = Walker(100, 100, "obj_crumblebones");
            At(pile).sprite_index = kPileSprite;
            At(pile).image_index = 0.05;
            At(pile).image_speed = -0.125;
            At(pile).alarm[1] = -1;
            world.Step(1);
            std::exit(0);
        },
        testing::ExitedWithCode(1), "Cannot compare unset variables");
}
