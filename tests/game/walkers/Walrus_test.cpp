// The walrus: a change of pace in its parent's step (a wall, another enemy) plays the turn once,
// sprite 1514 at 0.3 from frame 0, then it walks with sprite 1515 at 0.15; the start's pace is no
// turn. A stomp flattens it into remains at its box's centre, facing as it did.
#include "WalkerWorld.h"

using namespace walkers_test;

namespace {
constexpr double kWalk = 1515, kTurn = 1514, kFlat = 1513;

class Walrus : public WalkerWorld {};
}  // namespace

// Its start sets its pace outside the parent's step: no turn. A wall reverses it: the turn, once,
// even when it is reversed again during it; then the walk again.
TEST_F(Walrus, AReversalPlaysTheTurnOnce) {
    Floor();
    Block("obj_solid", 140, kFloor - 32, 16, 32);  // a wall to its right
    Player(300, 40);
    CInstance* w = Walker(120, kFloor - 16, "obj_walrus");
    world.Step(3);
    EXPECT_EQ(Real(At(w).hspeed), 0.5);
    EXPECT_EQ(Real(At(w).sprite_index), kWalk);
    int steps = 3;
    while (Real(At(w).hspeed) > 0 && steps < 100) {
        world.Step(1);
        ++steps;
    }
    ASSERT_LT(steps, 100);
    EXPECT_EQ(Real(At(w).sprite_index), kTurn);
    EXPECT_EQ(Real(At(w).image_speed), 0.3f);
    EXPECT_LT(Real(At(w).image_index), 0.5);  // from frame 0, one step of animation at most
    // A wall just behind it: the parent's step to come reverses it again, mid-turn.
    CInstance* behind = Block("obj_solid", Real(At(w).bbox_left) - 16, kFloor - 32, 16, 32);
    world.Step(1);
    EXPECT_EQ(Real(At(w).hspeed), 0.5);
    {
        txl::Instance self{nullptr};
        TXL_WITH(At(behind).id) bi::instance_destroy();
    }
    EXPECT_EQ(Real(At(w).sprite_index), kTurn);
    EXPECT_NEAR(Real(At(w).image_index), 0.3, 1e-6);  // one step on, not restarted
    At(w).x -= 40;  // clear of both walls for the rest of the turn
    for (int k = 0; k < 12 && Real(At(w).sprite_index) == kTurn; ++k) world.Step(1);
    EXPECT_EQ(Real(At(w).sprite_index), kWalk);
    EXPECT_EQ(Real(At(w).image_speed), 0.15f);
}

// Stomped with its box at 10..25 by 100..115: remains at (round(35) / 2, round(215) / 2) =
// (17.5, 107.5) showing the flattened sprite, facing as it did; it is gone.
TEST_F(Walrus, AStompFlattensItWhereItStood) {
    for (const double facing : {-1.0, 1.0}) {
        CInstance* w = Walker(18, 100, "obj_walrus");
        const Value id = At(w).id;
        At(w)[v::xscale] = facing;
        ASSERT_EQ(Real(At(w).bbox_left), 10);
        Perform(w, kOther, kStomped);
        EXPECT_FALSE(Exists(id));
        CInstance* remains = First(obj::obj_enemy_stomped);
        ASSERT_NE(remains, nullptr);
        EXPECT_EQ(Real(At(remains).x), 17.5);
        EXPECT_EQ(Real(At(remains).y), 107.5);
        EXPECT_EQ(Real(At(remains).sprite_index), kFlat);
        EXPECT_EQ(Real(At(remains).image_xscale), facing);
        Clear({obj::obj_enemy_stomped});
        ClearAll();
    }
}

// Through play: a player landing on it flattens it; a fireball or a shot does not kill it.
TEST_F(Walrus, AStompFlattensItAndShotsBurstOnIt) {
    View();
    Floor();
    CInstance* w = Walker(100, kFloor - 16, "obj_walrus");
    const Value id = At(w).id;
    CInstance* shot = world.Create(100, 190, "obj_shot_test");
    Run(w, kCollision, obj::obj_projectileparent, shot);
    CInstance* ball = world.Create(100, 190, "obj_fireball");
    Run(w, kCollision, obj::obj_fireball, ball);
    EXPECT_TRUE(Exists(id));
    CInstance* p = Player(100, kFloor - 14);
    Run(w, kCollision, obj::obj_playerparent, p);
    EXPECT_FALSE(Exists(id));
    EXPECT_EQ(Var(p, v::bounces), 1);
    EXPECT_EQ(Count(obj::obj_enemy_stomped), 1);
    Clear({obj::obj_enemy_stomped, obj::obj_fireball});
}

TEST_F(Walrus, ItIsDrawnAPixelLowMirrored) {
    CInstance* w = Walker(100.4, 99.6, "obj_walrus");
    At(w)[v::xscale] = -1;
    richtext_test::Calls calls({{"draw_sprite_ext", {}}, {"draw_sprite", {}}});
    Perform(w, kDraw, 0);
    ASSERT_EQ(calls.Of("draw_sprite_ext").size(), 1u);
    const std::vector<Value> d = calls.Of("draw_sprite_ext")[0];
    EXPECT_EQ(Real(d[0]), kWalk);
    EXPECT_EQ(Real(d[2]), 100);
    EXPECT_EQ(Real(d[3]), 101);
    EXPECT_EQ(Real(d[4]), -1);
}
