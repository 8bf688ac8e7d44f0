// Character 4's reverse and super fireballs: the reverse one against the player's facing over each
// kind of terrain, the super one's glide and its silent puff, what both share (the liquids, the
// view's edges, no vertical motion), and a fireball made with no player.
#include "CharacterWorld.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace character_test;

namespace {
constexpr int kFireballBurstSound = 24;
using PuffList = std::vector<std::string>;

class PavikFireballs : public CharacterWorld {
protected:
    void SetUp() override {
        CharacterWorld::SetUp();
        Clear({obj::obj_fireball_pavik_rev, obj::obj_fireball_pavik_super, obj::obj_slopeparent});
        G[v::player] = 4;
        // Out of the way and held where it is: the fireballs read only its facing.
        player = world.Create(20, 200, "obj_pavik");
        At(player)[v::gravity_enable] = false;
        FixView();
    }
    void TearDown() override {
        Clear({obj::obj_fireball_pavik_rev, obj::obj_fireball_pavik_super, obj::obj_slopeparent});
        bi::audio_stop_all();
        CharacterWorld::TearDown();
    }
    // A fireball made with the player facing that way; its box is 8 pixels square about its origin
    // (the reverse one's), 16 (the super one's).
    CInstance* Ball(const char* object, double x, double y, double facing = 1) {
        At(player)[v::xscale] = facing;
        return world.Create(float(x), float(y), object);
    }
    void Step(CInstance* b) { world.RunEvent(b, kStep, 0); }

    CInstance* player = nullptr;
};

}  // namespace

// Made, it sets off against the facing at 3 a step; its sprite faces that way from alarm 0 on.
TEST_F(PavikFireballs, ReverseSetsOffAgainstTheFacing) {
    for (double facing : {1.0, -1.0}) {
        Clear({obj::obj_fireball_pavik_rev});
        CInstance* b = Ball("obj_fireball_pavik_rev", 200, 100, facing);
        EXPECT_EQ(Real(At(b).hspeed), -3 * facing);
        EXPECT_EQ(Real(At(b).gravity), 0);
        EXPECT_EQ(Real(At(b).alarm[0]), 2);
        EXPECT_EQ(Real(At(b).image_xscale), 1);
        Next({});
        world.Step(2);
        EXPECT_EQ(Real(At(b).image_xscale), -facing) << facing;
        EXPECT_EQ(Real(At(b).hspeed), -3 * facing);
        EXPECT_EQ(Num(b, v::x), 200 - 6 * facing);
    }
}

// One Step over each kind of terrain, moving left from (200, 100), its box 196..203 x 96..103.
TEST_F(PavikFireballs, ReverseOverTerrain) {
    const struct {
        const char* what;
        const char* object;
        double x, y, w, h;
        bool alive;
        double yAfter;
        PuffList effects;
    } cases[] = {
        {"open air: level, never falling", nullptr, 0, 0, 0, 0, true, 100, {}},
        {"a wall ahead bursts it", "obj_solid", 180, 80, 16, 40, false, 0, {"spr_fire_puff"}},
        {"the steepest slope rising its way is a wall", "obj_slope_steeper_l", 180, 80, 16, 40, false, 0, {"spr_fire_puff"}},
        {"the steepest slope falling its way is none", "obj_slope_steeper_r", 180, 80, 16, 40, true, 100, {}},
        {"a slope falling away: 4 down, then onto it", "obj_slopeparent", 190, 106, 20, 16, true, 102, {}},
        {"a rising slope: climbed out", "obj_slopeparent", 190, 101, 20, 16, true, 97, {}},
        {"a slope reaching 8 up: not climbed", "obj_slopeparent", 190, 95, 20, 16, true, 100, {}},
        {"a platform sunk into by less than 5: onto it", "obj_semisolid", 190, 101, 20, 16, true, 97, {}},
        {"standing on a floor: level", "obj_solid", 150, 104, 100, 16, true, 100, {}},
        {"lava: puff and splash", "obj_lava", 190, 96, 20, 16, false, 0, {"spr_fire_puff", "spr_splash_lava"}},
    };
    for (const auto& c : cases) {
        Clear({obj::obj_fireball_pavik_rev, obj::obj_solid, obj::obj_semisolid, obj::obj_slopeparent, obj::obj_lava,
               obj::obj_smoke});
        if (c.object) Block(c.object, c.x, c.y, c.w, c.h);
        CInstance* b = Ball("obj_fireball_pavik_rev", 200, 100);
        Step(b);
        ASSERT_EQ(Alive(b), c.alive) << c.what;
        EXPECT_EQ(Effects(), c.effects) << c.what;
        if (!c.alive) continue;
        EXPECT_EQ(Num(b, v::y), c.yAfter) << c.what;
        EXPECT_EQ(Real(At(b).vspeed), 0) << c.what;
        EXPECT_EQ(Real(At(b).gravity), 0) << c.what;
    }
}

// Pushed back out of a wall it ran into, then the burst there, with its sound.
TEST_F(PavikFireballs, ReverseBurstsOutOfTheWall) {
    Block("obj_solid", 180, 80, 16, 40);
    CInstance* b = Ball("obj_fireball_pavik_rev", 198, 100);  // its left edge at 194, two into the wall
    Step(b);
    ASSERT_FALSE(Alive(b));
    const std::vector<CInstance*> puffs = All(obj::obj_smoke);
    ASSERT_EQ(puffs.size(), 1u);
    EXPECT_EQ(Real(At(puffs[0]).x), 200);
    EXPECT_TRUE(bi::audio_is_playing(kFireballBurstSound).Truthy());
}

// A whole flight in the air: level at 3 a step until it leaves the view's left side.
TEST_F(PavikFireballs, ReverseFlightLeavesTheView) {
    CInstance* b = Ball("obj_fireball_pavik_rev", 100, 50);
    const Value id = Id(b);
    Next({});
    int steps = 0;
    while (bi::instance_exists(id).Truthy() && steps < 100) {
        EXPECT_EQ(Num(b, v::y), 50) << steps;
        world.Step(1);
        ++steps;
    }
    // Gone once x is below -32: at x -35, the 45th step's position, seen by the 46th Step.
    EXPECT_EQ(steps, 46);
    EXPECT_EQ(Effects(), PuffList{});
}

// The super fireball glides 128 pixels the way the player faces on the cubic ease-out over 45
// steps, through a wall and at its height, with strength 1; it stays there and puffs silently at
// step 91.
TEST_F(PavikFireballs, SuperGlideAndPuff) {
    for (double facing : {1.0, -1.0}) {
        Clear({obj::obj_fireball_pavik_super, obj::obj_solid, obj::obj_smoke});
        Block("obj_solid", 160 + 40 * facing, 0, 16, 240);
        CInstance* b = Ball("obj_fireball_pavik_super", 160, 100, facing);
        const Value id = Id(b);
        EXPECT_EQ(Num(b, v::strength), 1);
        EXPECT_EQ(Real(At(b).alarm[1]), 91);
        Next({});
        bi::audio_stop_all();
        std::vector<double> xs;
        for (int step = 1; step <= 90; ++step) {
            world.Step(1);
            ASSERT_TRUE(Alive(b)) << step;
            EXPECT_EQ(Num(b, v::y), 100) << step;
            EXPECT_EQ(Real(At(b).vspeed), 0) << step;
            xs.push_back(Num(b, v::x));
            // From alarm 0 on it faces the way it glides, its box kept.
            if (step >= 2) EXPECT_EQ(Real(At(b).image_xscale), facing) << step;
        }
        // The tween's step t is the world's step t + 1: it counts from the step after its start.
        for (int t : {0, 14, 30, 44, 45, 60, 89}) {
            const double u = std::min(t, 45) / 45.0 - 1;
            EXPECT_NEAR(xs[t] - 160, facing * 128 * (u * u * u + 1), 1e-3) << facing << " " << t;
        }
        world.Step(1);
        EXPECT_FALSE(bi::instance_exists(id).Truthy());
        EXPECT_EQ(Effects(), PuffList{"spr_fire_puff"});
        EXPECT_FALSE(bi::audio_is_playing(kFireballBurstSound).Truthy());
    }
}

// Both: a liquid's splash by the liquid's sprite, and the view's edges with 32 pixels of margin
// at the sides and below, none above.
TEST_F(PavikFireballs, LiquidsAndTheView) {
    const struct {
        const char* liquid;
        const char* splash;
    } liquids[] = {{"spr_lava_chocolate", "spr_splash_chocolate"}, {"spr_lava_poison", "spr_splash_poison"},
                   {"spr_carrier_lava", "spr_splash_lava"}};
    for (const char* object : {"obj_fireball_pavik_rev", "obj_fireball_pavik_super"}) {
        for (const auto& l : liquids) {
            Clear({obj::obj_fireball_pavik_rev, obj::obj_fireball_pavik_super, obj::obj_smoke, obj::obj_lava});
            CInstance* lava = Block("obj_lava", 100, 100, 64, 16);
            At(lava).sprite_index = bi::asset_get_index(l.liquid);
            CInstance* b = Ball(object, 120, 104);
            Step(b);
            EXPECT_FALSE(Alive(b)) << object << " " << l.liquid;
            EXPECT_EQ(Effects(), (PuffList{"spr_fire_puff", l.splash})) << object << " " << l.liquid;
        }
        const struct {
            double x, y;
            bool alive;
        } places[] = {{-32, 100, true}, {-33, 100, false}, {352, 100, true}, {353, 100, false},
                      {100, 272, true}, {100, 273, false}, {100, -500, true}};
        Clear({obj::obj_lava, obj::obj_smoke});
        for (const auto& p : places) {
            Clear({obj::obj_fireball_pavik_rev, obj::obj_fireball_pavik_super});
            CInstance* b = Ball(object, p.x, p.y);
            Step(b);
            EXPECT_EQ(Alive(b), p.alive) << object << " " << p.x << "," << p.y;
        }
        EXPECT_EQ(Effects(), PuffList{}) << object;
    }
}

// Another object's vertical speed since the last Step: alarm 0 paces it at 2.5, and the next Step
// clears that speed again.
TEST_F(PavikFireballs, PaceAfterAPush) {
    const struct {
        double vspeed, pace;
    } cases[] = {{0, 3}, {-2, 2.5}, {1, 2.5}};
    for (const auto& c : cases) {
        Clear({obj::obj_fireball_pavik_rev});
        CInstance* b = Ball("obj_fireball_pavik_rev", 200, 100, -1);
        At(b).vspeed = c.vspeed;
        Alarm(b, 0);
        EXPECT_EQ(Real(At(b).hspeed), c.pace) << c.vspeed;
        EXPECT_EQ(Real(At(b).image_xscale), 1);
        Step(b);
        EXPECT_EQ(Real(At(b).vspeed), 0);
    }
}

// With no player to read the facing from, either fireball raises the runtime's error for an
// object without instances: the report is shown and the game ends as after any such error, with
// no crash. (The runtime ends the program, so each case runs in a child process.)
TEST_F(PavikFireballs, NoPlayer) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Clear({obj::obj_playerparent});
    const std::string expect = "Unable to find any instance for object index '" + std::to_string(obj::obj_playerparent) +
                               "' name 'obj_playerparent'";
    for (int object : {obj::obj_fireball_pavik_rev, obj::obj_fireball_pavik_super}) {
        EXPECT_EXIT(
            {
                scr::instance_create({100, 100, object});
                world.Step(1);
                std::exit(0);
            },
            testing::ExitedWithCode(1), expect)
            << object;
    }
}
