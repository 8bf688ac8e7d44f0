// The swooping bat: hanging facing the player, the trigger strictly within 32 pixels sideways and
// lower, the quarter-circle turn that ends exactly level, the removal outside the view once
// swooping, the flat body and the burnt corpse.
#include "EnemiesWorld.h"

using namespace enemies_test;

namespace {
constexpr double kBatBody = 1404, kBatFly = 1405, kBatScreech = 124;

class SwoopingBat : public EnemiesWorld {
protected:
    void TearDown() override {
        Clear({obj::obj_enemy_stomped});
        EnemiesWorld::TearDown();
    }
    CInstance* Bat(double x = 160, double y = 40) { return world.Create(float(x), float(y), "obj_swoop"); }
};
}  // namespace

// Only a player below it and strictly within 32 pixels either side starts the swoop, with the
// screech; the side it turns to is the player's (right when level). It faces the player meanwhile.
TEST_F(SwoopingBat, APlayerPassingBeneathTriggersIt) {
    View();
    struct Case {
        bool player;
        double dx, dy;
        double ready, xscale;
    } const cases[] = {{false, 0, 0, 0, -1},  {true, 32, 1, 0, 1},   {true, -32, 1, 0, -1}, {true, 31, 1, 1, 1},
                       {true, -31, 1, -1, -1}, {true, 0, 1, 1, 1},    {true, 10, 0, 0, 1},   {true, -10, -50, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.player << " " << c.dx << "," << c.dy);
        CInstance* bat = Bat();
        if (c.player) world.Create(float(160 + c.dx), float(40 + c.dy), "obj_walker_player");
        Sounds sounds;
        Perform(bat, kStep, 0);
        EXPECT_EQ(Var(bat, v::ready), c.ready);
        EXPECT_EQ(Var(bat, v::xscale), c.xscale);
        EXPECT_EQ(sounds.Of(kBatScreech), c.ready != 0 ? 1 : 0);
        if (c.ready != 0) {
            EXPECT_EQ(Real(At(bat).sprite_index), kBatFly);
            EXPECT_EQ(Real(At(bat).direction), 270);
            EXPECT_EQ(Real(At(bat).speed), 1.5);
        }
        ClearAll();
    }
}

// 120 steps of turning bring it exactly level, away on the side chosen at the trigger (the player
// crossing over does not change it), and it stays level at 1.5; it never falls.
TEST_F(SwoopingBat, TheSwoopEndsExactlyLevel) {
    View(0, 0);
    for (const auto& [dx, end] : {std::pair{10.0, 0.0}, {-10.0, 180.0}}) {
        SCOPED_TRACE(dx);
        CInstance* bat = Bat();
        CInstance* player = Player(160 + dx, 200);
        world.Step(1);
        At(player).x = float(160 - 3 * dx);  // crosses to the other side
        world.Step(119);
        EXPECT_NE(Real(At(bat).direction), end);
        world.Step(1);
        EXPECT_EQ(Real(At(bat).direction), end);
        world.Step(5);
        EXPECT_EQ(Real(At(bat).direction), end);
        EXPECT_EQ(Real(At(bat).speed), 1.5);
        EXPECT_EQ(Real(At(bat).gravity), 0);
        EXPECT_EQ(Var(bat, v::xscale), end == 0 ? 1 : -1);
        EXPECT_NEAR(Real(At(bat).y), 40 + 114.6, 1.5);
        ClearAll();
    }
}

// Hanging far outside the view it stays; swooping, it goes on the first step it is more than 32
// pixels past an edge.
TEST_F(SwoopingBat, OnceSwoopingItIsRemovedOutsideTheView) {
    View(0, 0);
    const Value hanging = Id(Bat(900, 40));
    world.Step(3);
    EXPECT_TRUE(Exists(hanging));
    CInstance* bat = Bat(345, 40);  // view edge at 320: 25 pixels out
    const Value id = Id(bat);
    At(bat)[v::ready] = 1;
    At(bat).vspeed = 1.5;
    At(bat).direction = 0;
    At(bat).speed = 1.5;
    Perform(bat, kStep, 0);
    EXPECT_TRUE(Exists(id));
    world.Step(4);  // x 351: 31 out
    EXPECT_TRUE(Exists(id));
    world.Step(1);  // 352.5 after the motion; the next step's test sees it
    world.Step(1);
    EXPECT_FALSE(Exists(id));
}

// Stomped: a flat body at the centre of its box, facing its way, falling straight.
TEST_F(SwoopingBat, AStompLeavesAFlatBodyAtItsCentre) {
    CInstance* bat = Bat(160.5, 40);
    const Value id = Id(bat);
    At(bat)[v::xscale] = 1;
    const double cx = std::round(Real(At(bat).bbox_left) + Real(At(bat).bbox_right)) / 2;
    const double cy = std::round(Real(At(bat).bbox_top) + Real(At(bat).bbox_bottom)) / 2;
    Perform(bat, kOther, kStomped);
    EXPECT_FALSE(Exists(id));
    ASSERT_EQ(Count(obj::obj_enemy_stomped), 1);
    CInstance* body = First(obj::obj_enemy_stomped);
    EXPECT_EQ(Real(At(body).x), cx);
    EXPECT_EQ(Real(At(body).y), cy);
    EXPECT_EQ(Real(At(body).sprite_index), kBatBody);
    EXPECT_EQ(Real(At(body).image_xscale), 1);
    EXPECT_EQ(Real(At(body).hspeed), 0);
}

// Burnt by a fireball: a grey corpse thrown the fireball's way, -3 up, or -1.5 for a bat made in
// water, which it keeps after swooping out of it (and a bat made dry keeps -3 in water).
TEST_F(SwoopingBat, ABurntBatThrowsItsCorpseByWhereItWasMade) {
    struct Case {
        bool madeInWater, inWaterNow;
        double fireball, hspeed, vspeed;
    } const cases[] = {{false, false, 2, 1, -3}, {false, true, -2, -1, -3}, {true, false, 2, 1, -1.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.madeInWater << c.inWaterNow << c.fireball);
        CInstance* water = c.madeInWater ? Block("obj_swim", 100, 0, 120, 100) : nullptr;
        CInstance* bat = Bat();
        const Value id = Id(bat);
        if (water) bi::instance_destroy(Id(water));
        if (c.inWaterNow) Block("obj_swim", 100, 0, 120, 100);
        CInstance* fireball = world.Create(150, 45, "obj_fireball");
        At(fireball).hspeed = c.fireball;
        Run(bat, kOther, kFire, fireball);
        EXPECT_FALSE(Exists(id));
        ASSERT_EQ(Count(obj::obj_enemy_dead), 1);
        CInstance* corpse = First(obj::obj_enemy_dead);
        EXPECT_EQ(Real(At(corpse).sprite_index), kBatBody);
        EXPECT_EQ(Real(At(corpse).image_blend), kGrey);
        EXPECT_EQ(Real(At(corpse).alarm[1]), 2);
        EXPECT_EQ(Real(At(corpse).hspeed), c.hspeed);
        EXPECT_EQ(Real(At(corpse).vspeed), c.vspeed);
        Clear({obj::obj_fireball});
        ClearAll();
    }
}
