// The fire thrower and its fireball: the pair of throws and the rest, the standstill that keeps the
// turning timer, the second throw that waits for the floor, and the fireball's bounce, fall cap,
// burn-out, light and end off view.
#include "EnemiesWorld.h"

#include <set>
#include <utility>

using namespace enemies_test;

namespace {
class FireThrower : public EnemiesWorld {
protected:
    static constexpr double kWalkSprite = 473, kThrowSprite = 472, kFireball = 469, kThrowSound = 49, kBurnOutSound = 24;
    // A thrower 16 x 24 with its origin at its centre: standing on the floor at row kFloor - 12.
    static constexpr double kStand = kFloor - 12;
    CInstance* Thrower(double x, double y = kStand) { return world.Create(float(x), float(y), "obj_firebro"); }
    CInstance* Fireball(double x, double y, double hspeed = 3) {
        CInstance* f = world.Create(float(x), float(y), "obj_firebro_fireball");
        At(f).hspeed = hspeed;
        return f;
    }
    static std::vector<double> FireballHeights() {
        std::vector<double> ys;
        for (CInstance* f : All(obj::obj_firebro_fireball)) ys.push_back(Real(At(f).ystart));
        return ys;
    }
    void TearDown() override {
        Clear({obj::obj_firebro_fireball, obj::obj_solid});
        EnemiesWorld::TearDown();
    }
};
}  // namespace

// By play: the first fireball 4 above its origin at step 17, the thrower standing; the second at
// its origin; walking on as before; the next pair after the rest. The runner counts alarm 4 in the
// step alarm 3 arms it and alarm 5 in the step alarm 4 arms it, so the pair takes 29 + 29 steps and
// pairs begin 238 steps apart. The turning timer, 15 steps from its turn when the first fireball
// flies, turns it 15 steps after it walks on.
TEST_F(FireThrower, ItThrowsInPairsStandingStillAndKeepsItsTurn) {
    struct Row {
        int step;
        double hspeed, pose;
    } rows[] = {{16, 0.25, 0}, {17, 0, 1},     {45, 0, 1},      {46, 0, 1},     {74, 0, 1},
                {75, 0.25, 0}, {89, 0.25, 0}, {90, -0.25, 0}, {254, -0.25, 0}, {255, 0, 1}};
    const std::vector<std::pair<int, double>> throws = {
        {17, kStand - 4}, {46, kStand}, {255, kStand - 4}, {284, kStand}};
    View();
    Floor();
    Player(200);
    CInstance* thrower = Thrower(100);
    std::vector<std::pair<int, double>> thrown;
    std::set<double> seen;
    const Row* row = rows;
    for (int step = 1; step <= 300; ++step) {
        world.Step(1);
        for (CInstance* f : All(obj::obj_firebro_fireball))
            if (seen.insert(Id(f).Real()).second) thrown.push_back({step, Real(At(f).ystart)});
        if (row != std::end(rows) && row->step == step) {
            EXPECT_EQ(Real(At(thrower).hspeed), row->hspeed) << step;
            EXPECT_EQ(Var(thrower, v::_throw), row->pose) << step;
            EXPECT_EQ(Real(At(thrower).sprite_index), row->pose ? kThrowSprite : kWalkSprite) << step;
            ++row;
        }
    }
    EXPECT_EQ(thrown, throws);
    ClearAll();
}

// Towards the first player at 3; none at a player level with it, though it stands and poses all
// the same; left with no player.
TEST_F(FireThrower, ItThrowsAtThePlayerButNotAtOneLevelWithIt) {
    struct Case {
        bool player;
        double offset, dir;
        bool thrown;
    } cases[] = {{true, 40, 1, true}, {true, -40, -1, true}, {true, 0, 0, false}, {false, 0, -1, true}};
    for (const Case& c : cases) {
        Floor();
        if (c.player) Player(100 + c.offset);
        CInstance* thrower = Thrower(100);
        At(thrower).hspeed = 0.25;
        At(thrower).alarm[1] = 9;
        Perform(thrower, kAlarm, 3);
        const std::vector<CInstance*> fireballs = All(obj::obj_firebro_fireball);
        ASSERT_EQ(fireballs.size(), c.thrown ? 1u : 0u) << c.offset;
        if (c.thrown) {
            EXPECT_EQ(Real(At(fireballs[0]).hspeed), 3 * c.dir);
            EXPECT_EQ(Real(At(fireballs[0]).image_xscale), c.dir);
            EXPECT_EQ(Real(At(fireballs[0]).x), 100);
        }
        EXPECT_EQ(Real(At(thrower).alarm[4]), 30) << c.offset;
        EXPECT_EQ(Var(thrower, v::_throw), 1);
        EXPECT_EQ(Real(At(thrower).hspeed), 0);
        EXPECT_EQ(Var(thrower, v::prevhsp), 0.25);
        EXPECT_EQ(Var(thrower, v::prevalm), 9);
        EXPECT_EQ(Real(At(thrower).alarm[1]), -1);
        ClearAll();
        Clear({obj::obj_firebro_fireball});
    }
}

// A second throw due while the thrower is in the air waits for the floor, step by step, as the
// first does; the pair then ends and it walks on, instead of standing in its pose for ever.
TEST_F(FireThrower, ASecondThrowDueMidHopWaitsForTheFloor) {
    View();
    Floor();
    Player(250);
    CInstance* thrower = Thrower(100);
    world.Step(17);  // the first fireball
    ASSERT_EQ(All(obj::obj_firebro_fireball).size(), 1u);
    world.Step(26);
    At(thrower).y -= 1;  // knocked up just before the second throw
    At(thrower).vspeed = -2;
    std::set<double> seen;
    for (CInstance* f : All(obj::obj_firebro_fireball)) seen.insert(Id(f).Real());
    int secondAt = 0, walksAt = 0;
    for (int step = 44; step <= 140 && walksAt == 0; ++step) {
        world.Step(1);
        for (CInstance* f : All(obj::obj_firebro_fireball))
            if (seen.insert(Id(f).Real()).second) {
                secondAt = step;
                EXPECT_EQ(Real(At(thrower).gravity), 0) << step;
            }
        if (Var(thrower, v::_throw) == 0) walksAt = step;
    }
    EXPECT_GT(secondAt, 46);
    EXPECT_EQ(walksAt, secondAt + 29);
    EXPECT_EQ(Real(At(thrower).hspeed), 0.25);
    ClearAll();
}

// A hop waits step by step while the throwing pose shows; it does not test the floor.
TEST_F(FireThrower, AHopWaitsOutTheThrowingPose) {
    struct Case {
        double sprite, vspeed, next;
    } cases[] = {{kWalkSprite, -2.5, 150}, {kThrowSprite, 0, 1}};
    for (const Case& c : cases) {
        CInstance* thrower = Thrower(100, 50);
        At(thrower).sprite_index = c.sprite;
        Perform(thrower, kAlarm, 2);
        EXPECT_EQ(Real(At(thrower).vspeed), c.vspeed) << c.sprite;
        EXPECT_EQ(Real(At(thrower).alarm[2]), c.next) << c.sprite;
        ClearAll();
    }
}

// An 8 x 8 fireball with its origin at its centre stands on the floor at kFloor - 4. On a landing
// step it rises a pixel and bounces by the character (3 and 4 keep what the landing
// left: they slide); in the air its fall is held at 3.
TEST_F(FireThrower, TheFireballBouncesByTheCharacterAndHoldsItsFall) {
    struct Case {
        double character, y, vspeed, vspeedAfter, rise;
    } cases[] = {
        {0, kFloor - 4, 0, -4.5, 1}, {1, kFloor - 4, 0, -6.5, 1}, {2, kFloor - 4, 0, -3.5, 1},
        {3, kFloor - 4, 0, 0, 1},    {4, kFloor - 4, 0, 0, 1},    {1, kFloor - 4, 3.5, -6.5, 1},
        {1, 100, 3.5, 3, 0},         {1, 100, 2.9, 2.9, 0},       {1, 100, -5, -5, 0},
    };
    View();
    for (const Case& c : cases) {
        Floor();
        G[v::player] = c.character;
        CInstance* fireball = Fireball(100, c.y);
        At(fireball).vspeed = c.vspeed;
        Perform(fireball, kStep, 0);
        EXPECT_FLOAT_EQ(Real(At(fireball).vspeed), c.vspeedAfter) << c.character << " " << c.vspeed;
        EXPECT_EQ(Real(At(fireball).y), c.y - c.rise) << c.character << " " << c.vspeed;
        EXPECT_FLOAT_EQ(Real(At(fireball).gravity), 0.4);
        EXPECT_EQ(Real(At(fireball).image_angle), 15);
        ClearAll();
        Clear({obj::obj_firebro_fireball, obj::obj_solid});
    }
}

// Beyond the view's left, right or bottom edge by more than 16 it goes; never through the top.
TEST_F(FireThrower, TheFireballEndsBesideOrBelowTheViewOnly) {
    struct Case {
        double x, y;
        bool stays;
    } cases[] = {{-16, 100, true}, {-17, 100, false}, {336, 100, true}, {337, 100, false},
                 {160, 256, true}, {160, 257, false}, {160, -500, true}};
    View();
    for (const Case& c : cases) {
        // placed where the coming move ends, with no speed to change it
        CInstance* fireball = Fireball(c.x, c.y, 0);
        At(fireball).gravity = 0.4;
        const Value id = Id(fireball);
        Perform(fireball, kStep, 0);
        EXPECT_EQ(Exists(id), c.stays) << c.x << "," << c.y;
        Clear({obj::obj_firebro_fireball});
    }
}

// A wall turns it to a puff with the burn-out sound; the player it touches is hurt and it flies on.
TEST_F(FireThrower, TheFireballBurnsOutAtAWallAndHurtsThePlayer) {
    View();
    Block("obj_solid", 104, 80, 16, 64);
    CInstance* fireball = Fireball(100, 100);
    const Value id = Id(fireball);
    Sounds sounds;
    Perform(fireball, kStep, 0);
    EXPECT_FALSE(Exists(id));
    EXPECT_EQ(sounds.Of(kBurnOutSound), 1);
    EXPECT_EQ(SmokeSprites(), std::vector<double>{kPuff});
    ClearAll();

    CInstance* player = Player(100, 110);
    fireball = Fireball(100, 100);
    for (int step = 1; step <= 2; ++step) {
        Run(fireball, kCollision, obj::obj_playerparent, player);
        EXPECT_EQ(Hurts(player), step);
    }
    EXPECT_TRUE(Exists(Id(fireball)));
    ClearAll();
}

// The throw sound at its x and the nearest player's height, only with a player; with lighting on
// an orange light follows it and goes with it.
TEST_F(FireThrower, TheFireballSoundsCarriesItsLightAndTakesItAlong) {
    {
        Sounds sounds;
        Fireball(100, 100);
        EXPECT_TRUE(sounds.Placed().empty());
    }
    Player(300, 150);
    Sounds sounds;
    CInstance* fireball = Fireball(100, 100);
    ASSERT_EQ(sounds.Placed().size(), 1u);
    EXPECT_EQ(sounds.Placed()[0][0].Real(), kThrowSound);
    EXPECT_EQ(sounds.Placed()[0][1].Real(), 100);
    EXPECT_EQ(sounds.Placed()[0][2].Real(), 150);
    EXPECT_TRUE(All(obj::obj_light_npc).empty());
    Clear({obj::obj_firebro_fireball});

    world.Create(0, 0, "obj_lightcontrol");
    fireball = Fireball(100, 100);
    CInstance* light = First(obj::obj_light_npc);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(Value(At(light)[v::target]), Id(fireball));
    EXPECT_EQ(Real(At(light).image_blend), Real(bi::make_colour_rgb({248, 144, 32})));
    Clear({obj::obj_firebro_fireball});
    EXPECT_TRUE(All(obj::obj_light_npc).empty());
    ClearAll();
}
