// The fire form's fireball: its bounce by the character played, its fall, its ends (a wall, a
// liquid, the view), its trail and light; the shooting limit; the shooting pose's picker.
#include "CharacterWorld.h"

#include <cmath>

using namespace character_test;

namespace {
txl::Builtin kLavaSprite{"asset_get_index"};

class Fireball : public CharacterWorld {
protected:
    // A fireball at rest on a floor whose top is row 112 (its box is 8 pixels square about its origin).
    CInstance* Ball(double x, double y, double hspeed = 0, double vspeed = 0) {
        CInstance* b = world.Create(float(x), float(y), "obj_fireball");
        At(b).hspeed = hspeed;
        At(b).vspeed = vspeed;
        return b;
    }
    void Step(CInstance* b) { world.RunEvent(b, kStep, 0); }
};
}  // namespace

// Landing, it is lifted a pixel and bounces by the character played; the last one does not bounce.
TEST_F(Fireball, BounceByCharacter) {
    const struct {
        double player, vspeed;
    } cases[] = {{0, -4.5}, {1, -5.5}, {2, -3.5}, {3, -4.5}, {4, 0}, {7, 0}};
    for (const auto& c : cases) {
        Clear({obj::obj_fireball, obj::obj_solid});
        Block("obj_solid", 0, 112, 320, 16);
        G[v::player] = c.player;
        CInstance* b = Ball(100, 108);
        Step(b);
        EXPECT_EQ(Num(b, v::y), 107) << c.player;
        EXPECT_EQ(Real(At(b).vspeed), c.vspeed) << c.player;
        EXPECT_FLOAT_EQ(Real(At(b).gravity), 0.4) << c.player;
    }
}

// In the air its fall is capped at 3 before the engine's gravity: 3.4 pixels a step at most.
TEST_F(Fireball, FallCap) {
    const struct {
        double before, after;
    } cases[] = {{5, 3}, {3.2, 3}, {2, 2}, {-4, -4}};
    for (const auto& c : cases) {
        CInstance* b = Ball(100, 20, 0, c.before);
        Step(b);
        EXPECT_EQ(Real(At(b).vspeed), c.after) << c.before;
    }
    Clear({obj::obj_fireball});
    // High above the view, where it lives on.
    CInstance* b = Ball(100, -300);
    const Value id = Id(b);
    double y = -300;
    for (int frame = 0; frame < 30; ++frame) {
        world.Step(1);
        ASSERT_TRUE(bi::instance_exists(id).Truthy());
        const double moved = Num(b, v::y) - y;
        y = Num(b, v::y);
        EXPECT_LE(moved, 3.4 + 1e-4) << frame;
        if (frame > 10) {
            EXPECT_NEAR(moved, 3.4, 1e-4) << frame;
        }
    }
}

// A wall turns it, which bursts it with a puff and the burst sound (sound 24); standing still
// beside a wall never does.
TEST_F(Fireball, BurstAtWall) {
    constexpr int kBurstSound = 24;
    for (double hspeed : {3.0, 0.0}) {
        Clear({obj::obj_fireball, obj::obj_solid, obj::obj_smoke});
        bi::audio_stop_all();
        Block("obj_solid", 104, 0, 16, 240);
        CInstance* b = Ball(100, 50, hspeed);
        Step(b);
        EXPECT_EQ(Alive(b), hspeed == 0) << hspeed;
        EXPECT_EQ(Effects(), hspeed == 0 ? std::vector<std::string>{} : std::vector<std::string>{"spr_fire_puff"});
        EXPECT_EQ(bi::audio_is_playing(kBurstSound).Truthy(), hspeed != 0) << hspeed;
    }
    bi::audio_stop_all();
}

// Any liquid sizzles it out: a puff at its centre and the liquid's splash 8 above; a wall in the
// same step adds the burst's puff and it is gone once.
TEST_F(Fireball, SizzleInLiquid) {
    const struct {
        const char* liquid;
        const char* splash;
        bool wall;
    } cases[] = {{"spr_lava_chocolate", "spr_splash_chocolate", false}, {"spr_lava_poison", "spr_splash_poison", false},
                 {"spr_656", "spr_splash_lava", false}, {"spr_lava_poison", "spr_splash_poison", true}};
    for (const auto& c : cases) {
        Clear({obj::obj_fireball, obj::obj_solid, obj::obj_smoke, obj::obj_lava});
        CInstance* lava = world.Create(96, 48, "obj_lava");
        At(lava).sprite_index = kLavaSprite(c.liquid);
        if (c.wall) Block("obj_solid", 104, 0, 16, 240);
        CInstance* b = Ball(100, 50, 3);
        Step(b);
        EXPECT_FALSE(Alive(b)) << c.liquid;
        std::vector<std::string> expect{"spr_fire_puff", c.splash};
        if (c.wall) expect.push_back("spr_fire_puff");
        EXPECT_EQ(Effects(), expect) << c.liquid;
        const std::vector<CInstance*> made = All(obj::obj_smoke);
        ASSERT_GE(made.size(), 2u);
        EXPECT_EQ(Num(made[1], v::y), Num(made[0], v::y) - 8) << c.liquid;
    }
}

// Past the view's left, right or bottom by more than 16 pixels it is gone, silently; above it lives.
TEST_F(Fireball, LeavesTheView) {
    const struct {
        double x, y;
        bool alive;
    } cases[] = {{-16, 100, true}, {-17, 100, false}, {336, 100, true}, {337, 100, false},
                 {100, 256, true}, {100, 257, false}, {100, -400, true}};
    for (const auto& c : cases) {
        Clear({obj::obj_fireball, obj::obj_smoke});
        CInstance* b = Ball(c.x, c.y);
        Step(b);
        EXPECT_EQ(Alive(b), c.alive) << c.x << "," << c.y;
        EXPECT_TRUE(Effects().empty());
    }
}

// The trail runs only at graphics level 2 or more, a piece every 2 steps; a drop below stops it for good.
TEST_F(Fireball, Trail) {
    for (double level : {0.0, 1.0, 2.0, 4.0}) {
        Clear({obj::obj_fireball, obj::obj_smoke});
        G[v::graphiclevel] = level;
        CInstance* b = Ball(100, 50);
        EXPECT_EQ(Real(At(b).alarm[0]), level >= 2 ? 1 : -1) << level;
    }
    Clear({obj::obj_fireball, obj::obj_smoke});
    G[v::graphiclevel] = 2;
    CInstance* b = Ball(100, 50);
    Alarm(b, 0);
    ASSERT_EQ(Effects(), std::vector<std::string>{"spr_fireball_trail"});
    const txl::Instance piece = At(All(obj::obj_smoke)[0]);
    EXPECT_EQ(Real(piece.depth), -1);
    EXPECT_FLOAT_EQ(Real(piece.image_speed), 0.8);
    EXPECT_EQ(Real(piece.y), 54);
    EXPECT_EQ(Real(At(b).alarm[0]), 2);
    // High above the view, where it lives on while the level drops and rises again.
    At(b).y = -400;
    Clear({obj::obj_smoke});
    G[v::graphiclevel] = 1;
    world.Step(3);
    EXPECT_EQ(Real(At(b).alarm[0]), -1);
    G[v::graphiclevel] = 2;
    world.Step(10);
    EXPECT_TRUE(Effects().empty());
}

// With a lighting controller the fireball carries an orange light that goes with it.
TEST_F(Fireball, Light) {
    CInstance* dark = Ball(100, 50);
    EXPECT_EQ(Num(dark, v::mylight), -4);
    world.Create(0, 0, "obj_lightcontrol");
    CInstance* b = Ball(100, 50);
    const Value light = At(b)[v::mylight];
    ASSERT_TRUE(bi::instance_exists(light).Truthy());
    const txl::Instance l = txl::Of(light);
    EXPECT_EQ(Real(l[v::target]), Id(b).Real());
    EXPECT_EQ(Real(l[v::radius]), 16);
    EXPECT_EQ(Real(l[v::yoffset]), 0);
    EXPECT_EQ(Real(l.image_blend), 248 + 144 * 256 + 32 * 65536);
    bi::instance_destroy(Id(b));
    EXPECT_FALSE(bi::instance_exists(light).Truthy());
    bi::instance_destroy(Id(dark));
    EXPECT_EQ(All(obj::obj_light_npc).size(), 0u);
}

// The player's shot counts every fireball, whoever made it: two out, none more and no pose.
TEST_F(Fireball, ShotLimitCountsEveryFireball) {
    for (int out : {0, 1, 2}) {
        Clear({obj::obj_playerparent, obj::obj_fireball});
        G[v::powerup] = 2;
        CInstance* p = world.Create(100, 84, "obj_tavro");
        At(p)[v::firing] = 0;
        for (int i = 0; i < out; ++i) Ball(10 + 20 * i, 50, i ? -1.5 : 1.5);
        Alarm(p, 10);
        EXPECT_EQ(All(obj::obj_fireball).size(), size_t(out < 2 ? out + 1 : 2)) << out;
        EXPECT_EQ(Num(p, v::firing), out < 2 ? 9 : 0) << out;
    }
}

// The shooting pose is the fire form's: -1 in the other forms, undefined for an unknown character.
TEST_F(Fireball, ShootingPose) {
    const struct {
        double powerup;
        Value character;
        const char* sprite;  // nullptr: -1; "": undefined
    } cases[] = {{0, 0.0, nullptr},        {1, 2.0, nullptr},        {3, 4.0, nullptr},
                 {2, 0.0, "spr_tavro_big_shoot"}, {2, 2.0, "spr_bramb_big_shoot"}, {2, 4.0, "spr_pavik_big_shoot"},
                 {2, 5.0, ""}};
    CInstance* p = world.Create(100, 84, "obj_tavro");
    for (const auto& c : cases) {
        G[v::powerup] = c.powerup;
        At(p)[player::kChar] = c.character;
        txl::Instance self{nullptr};
        Value got;
        TXL_WITH(Id(p)) got = scr::player_shoot();
        if (!c.sprite) EXPECT_EQ(got.Real(), -1) << c.powerup;
        else if (!*c.sprite) EXPECT_TRUE(bi::is_undefined(got).Truthy());
        else EXPECT_EQ(SpriteName(got), c.sprite) << c.powerup;
    }
}
