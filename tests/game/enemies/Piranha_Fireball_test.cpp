// The piranha fireball: its launch, the bounce by character, the fall cap, the burn-out at walls,
// the sizzle in lava, the edges of the view that remove it, its hurt, and its light.
#include "EnemiesWorld.h"

using namespace enemies_test;

namespace {
constexpr double kSpit = 49, kBurnOut = 24, kSizzle = 25;

class PiranhaFireball : public EnemiesWorld {
protected:
    void SetUp() override {
        EnemiesWorld::SetUp();
        View();
    }
    // A fireball as the plant leaves it, then set moving as the case needs (8 x 8 about its origin).
    CInstance* Fireball(double x, double y, double hspeed, double vspeed) {
        CInstance* ball = world.Create(float(x), float(y), "obj_piranha_fireball");
        At(ball).hspeed = hspeed;
        At(ball).vspeed = vspeed;
        return ball;
    }
};
}  // namespace

TEST_F(PiranhaFireball, ItLeavesUpwardsWithARandomSidewaysSpeed) {
    Sounds sounds;
    for (int k = 0; k < 50; ++k) {
        CInstance* ball = world.Create(100, 100, "obj_piranha_fireball");
        EXPECT_EQ(Real(At(ball).vspeed), -5);
        EXPECT_GE(Real(At(ball).hspeed), -3);
        EXPECT_LE(Real(At(ball).hspeed), 3);
        EXPECT_EQ(Real(At(ball).depth), -10);
        EXPECT_FLOAT_EQ(Real(At(ball).image_speed), 0.2);
    }
    EXPECT_EQ(sounds.Of(kSpit), 50);
}

// On the floor it lifts a pixel and bounces by the character; characters 3 and 4 keep what the
// landing left. In the air its fall is capped at 3. Gravity is 0.4 after every step.
TEST_F(PiranhaFireball, ItBouncesByTheCharacterAndFallsAtMost3) {
    struct Case {
        double character, y, vspeed;  // y: 195 lands on the floor at 200 this step, 100 is in the air
        double vspeedAfter, lift;
    } cases[] = {
        {0, 195, 2, -4.5, 1}, {1, 195, 2, -6.5, 1}, {2, 195, 2, -3.5, 1}, {3, 195, 2, 0, 1}, {4, 195, 2, 0, 1},
        {1, 100, 5, 3, 0},    {1, 100, 3, 3, 0},    {1, 100, 2.5, 2.5, 0}, {1, 100, -4, -4, 0},
    };
    for (const Case& c : cases) {
        Floor();
        G[v::player] = c.character;
        CInstance* ball = Fireball(100, c.y, 0, c.vspeed);
        Perform(ball, kStep, 0);
        EXPECT_FLOAT_EQ(Real(At(ball).vspeed), c.vspeedAfter) << c.character << " " << c.y << " " << c.vspeed;
        EXPECT_FLOAT_EQ(Real(At(ball).gravity), 0.4) << c.character;
        if (c.lift) EXPECT_EQ(Real(At(ball).bbox_bottom), kFloor - 2) << c.character;
        ClearAll();
        Clear({obj::obj_piranha_fireball});
    }
}

// A wall in its way burns it out with its sound and puff; touching the player does not end it.
TEST_F(PiranhaFireball, AWallBurnsItOut) {
    Block("obj_solid", 110, 0, 16, 200);
    CInstance* ball = Fireball(100, 100, 3, 0);
    const Value id = Id(ball);
    Sounds sounds;
    world.Step(3);
    EXPECT_FALSE(Exists(id));
    EXPECT_EQ(sounds.Of(kBurnOut), 1);
    EXPECT_EQ(SmokeSprites(), std::vector<double>{kPuff});
    ClearAll();
}

// In lava it sizzles: the puff and a splash 8 above it in the colour of the liquid.
TEST_F(PiranhaFireball, LavaSizzlesItOut) {
    struct Case {
        double lavaSprite, splash;
    } cases[] = {{656, 1362}, {658, 1367}, {1313, 1364}};
    for (const Case& c : cases) {
        CInstance* lava = Block("obj_lava", 0, 150, 320, 32);
        At(lava).sprite_index = c.lavaSprite;
        CInstance* ball = Fireball(100, 160, 0, 0);
        const Value id = Id(ball);
        Sounds sounds;
        Perform(ball, kStep, 0);
        EXPECT_FALSE(Exists(id)) << c.lavaSprite;
        EXPECT_EQ(sounds.Of(kSizzle), 1) << c.lavaSprite;
        EXPECT_EQ(SmokeSprites(), (std::vector<double>{kPuff, c.splash})) << c.lavaSprite;
        Clear({obj::obj_lava});
        ClearAll();
    }
}

// More than 16 pixels past the view's left, right or bottom edge it goes; on the line it stays,
// and however far above the view.
TEST_F(PiranhaFireball, ItGoesPastTheViewsSidesAndBottomOnly) {
    struct Case {
        double viewX, viewY, x, y;
        bool stays;
    } cases[] = {
        {0, 0, -16, 100, true},     {0, 0, -16.5, 100, false}, {0, 0, 336, 100, true},  {0, 0, 336.5, 100, false},
        {0, 0, 100, 256, true},     {0, 0, 100, 256.5, false}, {0, 0, 100, -500, true}, {200, 100, 183, 150, false},
        {200, 100, 184, 150, true}, {200, 100, 300, 357, false},
    };
    for (const Case& c : cases) {
        View(c.viewX, c.viewY);
        CInstance* ball = Fireball(c.x, c.y, 0, 0);
        const Value id = Id(ball);
        Perform(ball, kStep, 0);
        EXPECT_EQ(Exists(id), c.stays) << c.viewX << "," << c.viewY << " " << c.x << "," << c.y;
        Clear({obj::obj_piranha_fireball});
    }
}

// Every step of contact hurts the player, and the fireball flies on.
TEST_F(PiranhaFireball, ItHurtsThePlayerAndFliesOn) {
    CInstance* player = Player(100, 110);
    CInstance* ball = Fireball(100, 100, 0, 0);
    for (int step = 1; step <= 3; ++step) {
        Run(ball, kCollision, obj::obj_playerparent, player);
        EXPECT_EQ(Hurts(player), step);
    }
    EXPECT_TRUE(Exists(Id(ball)));
    ClearAll();
}

// An orange light follows it only in a lit room, and goes with it.
TEST_F(PiranhaFireball, ItCarriesALightOnlyInALitRoom) {
    for (bool lit : {false, true}) {
        if (lit) world.Create(0, 0, "obj_lightcontrol");
        CInstance* ball = world.Create(100, 100, "obj_piranha_fireball");
        const std::vector<CInstance*> lights = All(obj::obj_light_npc);
        ASSERT_EQ(lights.size(), lit ? 1u : 0u);
        if (lit) {
            EXPECT_EQ(Value(At(lights[0])[v::target]), Id(ball));
            EXPECT_EQ(Real(At(lights[0]).image_blend), 248 + 256 * 144 + 65536 * 32);
            Perform(ball, kOther, kKilled);
            EXPECT_TRUE(All(obj::obj_light_npc).empty());
        }
        Clear({obj::obj_piranha_fireball, obj::obj_lightcontrol, obj::obj_light_npc});
    }
    ClearAll();
}

// Facing its flight, a pixel low at whole pixels; with no sideways speed it is not seen.
TEST_F(PiranhaFireball, ItDrawsFacingItsFlight) {
    struct Case {
        double hspeed, xscale;
    } cases[] = {{2.5, 1}, {-0.1, -1}, {0, 0}};
    for (const Case& c : cases) {
        CInstance* ball = Fireball(100.4, 100.6, c.hspeed, 0);
        const auto drawn = Drawn(ball);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0][0].Real(), 469);
        EXPECT_EQ(drawn[0][2].Real(), 100);
        EXPECT_EQ(drawn[0][3].Real(), 102);
        EXPECT_EQ(drawn[0][4].Real(), c.xscale) << c.hspeed;
        Clear({obj::obj_piranha_fireball});
    }
}
