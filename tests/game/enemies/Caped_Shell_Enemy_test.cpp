// The caped shell enemy: the run towards the player, the hop and the level glide at 16 pixels over
// the take-off (through walls and over gaps), the feather carrier's flashing and what a stomp leaves.
#include "EnemiesWorld.h"

using namespace enemies_test;

namespace {
constexpr double kCapedBody = 1399, kCapedFly = 1400, kCapedPalette = 1008, kCapedPaletteShader = 26;
constexpr int kCapedDraw = 0;

class CapedShellEnemy : public EnemiesWorld {
protected:
    void TearDown() override {
        Clear({obj::obj_enemy_stomped, obj::obj_feather_sprout, obj::obj_beachturtek_blue});
        EnemiesWorld::TearDown();
    }
    CInstance* Caped(double x = 100, double y = kFloor) { return world.Create(float(x), float(y), "obj_superturtek"); }
    // Steps until it glides (at most n); the highest its origin got on the way.
    double StepToGlide(CInstance* e, int n = 200) {
        double top = Real(At(e).y);
        for (int s = 0; s < n && Var(e, v::jumping) != 2; ++s) {
            world.Step(1);
            if (Var(e, v::jumping) != 2) top = std::min(top, Real(At(e).y));
        }
        return top;
    }
};
}  // namespace

// Two steps in it runs at 1.75 towards the first player: left with none, right when level.
TEST_F(CapedShellEnemy, ItRunsAtThePlayerFromItsSecondStep) {
    Floor();
    for (const Towards& c : kTowardsFirstPlayer) {
        if (c.player) Player(100 + c.offset, kFloor);
        CInstance* e = Caped();
        world.Step(1);
        EXPECT_EQ(Real(At(e).hspeed), 0) << c.offset;
        world.Step(1);
        EXPECT_EQ(Real(At(e).hspeed), 1.75 * c.dir) << c.player << c.offset;
        world.Step(1);
        EXPECT_EQ(Var(e, v::xscale), c.dir);
        ClearAll();
    }
}

// 30 steps after the run it hops (-4 on land, -1 in water) and on the way down is put exactly 16
// pixels above the take-off height, where it glides with no gravity at its running speed.
TEST_F(CapedShellEnemy, ItHopsAndLevelsOffSixteenAboveItsTakeOff) {
    for (bool water : {false, true}) {
        SCOPED_TRACE(water);
        Floor();
        if (water) Block("obj_swim", -160, 0, 640, 200);
        CInstance* e = Caped();
        world.Step(2);
        for (int s = 0; s < 29; ++s) world.Step(1);
        EXPECT_EQ(Var(e, v::jumping), 0);
        world.Step(1);  // the take-off, 30 steps after the run began
        EXPECT_EQ(Var(e, v::jumping), 1);
        EXPECT_EQ(Real(At(e).sprite_index), kCapedFly);
        EXPECT_EQ(Var(e, v::jumpy), kFloor);
        const double top = StepToGlide(e);
        ASSERT_EQ(Var(e, v::jumping), 2);
        EXPECT_EQ(Real(At(e).y), kFloor - 16);
        EXPECT_EQ(Real(At(e).vspeed), 0);
        EXPECT_EQ(Real(At(e).gravity), 0);
        if (water) EXPECT_GT(top, kFloor - 16);  // the weak hop never reached the glide height
        else EXPECT_LT(top, kFloor - 32);        // the land hop rises well above it
        ClearAll();
    }
}

// Gliding, nothing but its speed moves it: a wall across its height and the end of the floor
// change neither its height nor its pace.
TEST_F(CapedShellEnemy, AGliderGoesThroughWallsAndOverGaps) {
    Block("obj_solid", 100, kFloor, 300, 32);  // the floor ends at 100
    Block("obj_solid", 40, 100, 16, 100);      // a wall ahead, from row 100 to the floor
    CInstance* e = Caped(250);
    StepToGlide(e);
    ASSERT_EQ(Var(e, v::jumping), 2);
    ASSERT_GT(Real(At(e).x), 100);  // over the floor still
    const double x = Real(At(e).x);
    world.Step(80);
    EXPECT_EQ(Real(At(e).y), kFloor - 16);
    EXPECT_FLOAT_EQ(Real(At(e).x), float(x - 80 * 1.75));
    EXPECT_EQ(Real(At(e).hspeed), -1.75);
    EXPECT_LT(Real(At(e).x), 20);  // past the wall
}

// A feather carrier from creation flashes palette rows 0 and 1 every two steps; one whose feather
// comes after the first flash is drawn on row 0 for good. Drawn one pixel under its place.
TEST_F(CapedShellEnemy, AFeatherCarrierFlashesEveryTwoSteps) {
    scr::pal_swap_init_system(kCapedPaletteShader);
    for (bool late : {false, true}) {
        SCOPED_TRACE(late);
        CInstance* e = Caped(100.4f, 100);
        if (!late) At(e)[v::feather] = 1;
        std::vector<double> rows;
        for (int s = 0; s < 6; ++s) {
            world.Step(1);
            if (late && s == 2) At(e)[v::feather] = 1;
            richtext_test::Calls calls({{"draw_sprite_ext", {}}, {"sprite_get_texture", {}}, {"shader_reset", {}}});
            Perform(e, kDraw, kCapedDraw);
            ASSERT_EQ(calls.Of("sprite_get_texture").size(), s < 2 && late ? 0u : 1u);
            if (!calls.Of("sprite_get_texture").empty()) {
                EXPECT_EQ(calls.Of("sprite_get_texture")[0][0].Real(), kCapedPalette);
                rows.push_back(Var(e, v::isflashing));
            }
            EXPECT_EQ(calls.Of("shader_reset").size(), 1u);
            const auto drawn = calls.Of("draw_sprite_ext");
            ASSERT_EQ(drawn.size(), 1u);
            EXPECT_EQ(drawn[0][2].Real(), std::round(Real(At(e).x)));
            EXPECT_EQ(drawn[0][3].Real(), std::round(Real(At(e).y)) + 1);
        }
        if (late) EXPECT_EQ(rows, std::vector<double>(4, 0));
        else EXPECT_EQ(rows, (std::vector<double>{0, 1, 1, 0, 0, 1}));
        ClearAll();
    }
}

// Stomped by a landing player, a carrier leaves the feather where it was and a blue walker two
// pixels lower walking its way at 1; one without leaves its flat body, facing and speed kept.
TEST_F(CapedShellEnemy, AStompLeavesTheFeatherAndAWalkerOrAFlatBody) {
    for (bool feather : {true, false}) {
        SCOPED_TRACE(feather);
        Floor();
        CInstance* e = Caped();
        const Value enemy = Id(e);  // held as play holds it: the instance goes in the stomp
        At(e)[v::feather] = feather ? 1 : 0;
        world.Step(3);  // running left
        const double x = Real(At(e).x), y = Real(At(e).y);
        CInstance* player = Player(x, y - 16);
        At(player).vspeed = 3;
        world.Step(1);
        ASSERT_FALSE(Exists(enemy));
        if (feather) {
            ASSERT_EQ(Count(obj::obj_feather_sprout), 1);
            ASSERT_EQ(Count(obj::obj_beachturtek_blue), 1);
            EXPECT_EQ(Count(obj::obj_enemy_stomped), 0);
            CInstance* walker = First(obj::obj_beachturtek_blue);
            EXPECT_EQ(Real(At(walker).hspeed), -1);
            EXPECT_EQ(Real(At(walker).alarm[10]), -1);
            EXPECT_EQ(Real(At(walker).ystart), y + 2);
        } else {
            EXPECT_EQ(Count(obj::obj_feather_sprout), 0);
            ASSERT_EQ(Count(obj::obj_enemy_stomped), 1);
            CInstance* body = First(obj::obj_enemy_stomped);
            EXPECT_EQ(Real(At(body).sprite_index), kCapedBody);
            EXPECT_EQ(Real(At(body).image_xscale), -1);
            EXPECT_EQ(Real(At(body).hspeed), -1.75);
            EXPECT_FLOAT_EQ(Real(At(body).image_speed), 0.3f);
        }
        Clear({obj::obj_enemy_stomped, obj::obj_feather_sprout, obj::obj_beachturtek_blue});
        ClearAll();
    }
}
