// Lava: a touch kills whatever the player's state; two steps on it measures itself, lights itself
// under a level controller and keeps only its surface band to be met; blobs rise from visible lava;
// it draws a band over a body, the poison faint, and the glow at graphics level 2 and above.
#include "HazardsWorld.h"

using namespace hazards_test;

namespace {
class Lava : public HazardsWorld {};
}  // namespace

// Nothing the player has or does saves it: a death scene where it stood, and the player gone.
TEST_F(Lava, KillsOnContactWhateverThePlayer) {
    struct Case {
        const char* what;
        void (*set)(const Value& player);
    } const cases[] = {
        {"plain", [](const Value&) {}},
        {"star power", [](const Value&) { Make(0, 0, obj::obj_invincibility); }},
        {"riding the mount", [](const Value&) { G[v::mount] = 1; }},
        {"cape form", [](const Value&) { G[v::powerup] = 3; }},
        {"flashing after a hurt", [](const Value& p) { txl::Of(p)[v::isflashing] = 1; }},
        {"spin jumping", [](const Value& p) { txl::Of(p)[v::jumpstyle] = 1; }},
        {"climbing", [](const Value& p) { txl::Of(p)[v::state] = 3; }},
    };
    for (const Case& c : cases) {
        G[v::mount] = 0;
        G[v::powerup] = 0;
        Area(48, 100, 48, 32);
        Area(48, 112, 48, 16, obj::obj_solid);  // the player stands inside the lava's top band
        const Value player = Player(72, 96);
        c.set(player);
        Touch(All(obj::obj_lava)[0], player);
        EXPECT_FALSE(Alive(player)) << c.what;
        const auto dead = All(obj::obj_player_dead);
        ASSERT_EQ(dead.size(), 1u) << c.what;
        EXPECT_EQ(Value(At(dead[0]).x).Real(), 72) << c.what;
        EXPECT_EQ(Value(At(dead[0]).y).Real(), 96) << c.what;
        Clear({obj::obj_lava, obj::obj_solid, obj::obj_playerparent, obj::obj_player_dead, obj::obj_invincibility});
    }
    G[v::mount] = 0;
    G[v::powerup] = 0;
}

// In play: a player inside the area dies in the first step; from Alarm 0 on only the top 16
// rows are met, so a player lower in the area lives.
TEST_F(Lava, OnlyTheSurfaceBandIsMetOnceMeasured) {
    struct Case {
        const char* what;
        double playerY;
        int settle;  // steps before the player comes
        bool dies;
    } const cases[] = {
        {"in the band", 100, 0, true},
        {"in the band, measured", 100, 2, true},
        {"below the band, unmeasured", 130, 0, true},
        {"below the band, measured", 130, 2, false},
    };
    for (const Case& c : cases) {
        Area(32, 100, 96, 64);
        world.Step(c.settle);
        Area(48, c.playerY + 16, 64, 16, obj::obj_solid);
        const Value player = Player(72, c.playerY);
        world.Step(1);
        EXPECT_EQ(Alive(player), !c.dies) << c.what;
        EXPECT_EQ(All(obj::obj_player_dead).size(), c.dies ? 1u : 0u) << c.what;
        Clear({obj::obj_lava, obj::obj_solid, obj::obj_playerparent, obj::obj_player_dead});
    }
}

// Alarm 0, two steps on: the height, the lights a level controller gives (the surface band's and
// the body's), and the box cut to the surface band; a scale below 1 stays.
TEST_F(Lava, MeasuresLightsAndKeepsTheSurfaceBand) {
    struct Case {
        const char* what;
        double h;
        int sprite;
        bool controller;
        double hh, yscale, bottom;
        double colour[3];
    } const cases[] = {
        {"three tiles of lava", 48, kLavaSprite, true, 47, 1, 115, {255, 136, 0}},
        {"one tile: the body light upside down", 16, kLavaSprite, true, 15, 1, 115, {255, 136, 0}},
        {"poison", 32, kPoisonSprite, true, 31, 1, 115, {223, 125, 255}},
        {"chocolate", 32, kChocolateSprite, true, 31, 1, 115, {223, 125, 255}},
        {"no level controller", 48, kLavaSprite, false, 47, 1, 115, {}},
        {"half a tile", 8, kLavaSprite, false, 7, 0.5, 107, {}},
    };
    for (const Case& c : cases) {
        if (c.controller) LevelController();
        const Value lava = Area(64, 100, 32, c.h);
        At(lava).sprite_index = c.sprite;
        world.Step(1);
        EXPECT_EQ(Num(lava, v::hh), 0) << c.what;
        EXPECT_EQ(Value(At(lava).bbox_bottom).Real(), 100 + c.h - 1) << c.what << ": the whole area until measured";
        world.Step(1);
        EXPECT_EQ(Num(lava, v::hh), c.hh) << c.what;
        EXPECT_EQ(Value(At(lava).image_yscale).Real(), c.yscale) << c.what;
        EXPECT_EQ(Value(At(lava).bbox_bottom).Real(), c.bottom) << c.what;
        const auto lights = All(obj::obj_light_static);
        ASSERT_EQ(lights.size(), c.controller ? 2u : 0u) << c.what;
        if (c.controller) {
            const double colour = bi::make_colour_rgb({c.colour[0], c.colour[1], c.colour[2]}).Real();
            const struct {
                double y, sprite, yscale;
            } want[] = {{100, kSurfaceLightSprite, 1}, {116, kBodyLightSprite, c.hh - 16}};
            for (int i = 0; i < 2; ++i) {
                const txl::Instance light = At(lights[i]);
                EXPECT_EQ(Value(light.x).Real(), 64) << c.what;
                EXPECT_EQ(Value(light.y).Real(), want[i].y) << c.what;
                EXPECT_EQ(Num(lights[i], v::radius), 0) << c.what;
                EXPECT_EQ(Value(light.sprite_index).Real(), want[i].sprite) << c.what;
                EXPECT_EQ(Value(light.image_xscale).Real(), 2) << c.what;
                EXPECT_EQ(Value(light.image_yscale).Real(), want[i].yscale) << c.what;
                EXPECT_EQ(Value(light.image_blend).Real(), colour) << c.what;
            }
        }
        world.Step(4);
        EXPECT_EQ(All(obj::obj_light_static).size(), c.controller ? 2u : 0u) << c.what << ": once only";
        Clear({obj::obj_lava, obj::obj_light_static, obj::obj_levelcontrol});
    }
}

// A blob 30 steps after the lava is made, then every 15 to 30, from anywhere on the surface but
// its outer 4 pixels; only visible lava of the lava sprite throws them.
TEST_F(Lava, BlobsFromVisibleLava) {
    struct Case {
        const char* what;
        int sprite;
        bool visible;
        bool blobs;
    } const cases[] = {
        {"lava", kLavaSprite, true, true},
        {"invisible lava", kLavaSprite, false, false},
        {"poison", kPoisonSprite, true, false},
    };
    for (const Case& c : cases) {
        bi::random_set_seed(7);
        const Value lava = Area(96, 200, 48, 16);
        At(lava).sprite_index = c.sprite;
        At(lava).visible = c.visible;
        world.Step(29);
        EXPECT_TRUE(All(obj::obj_blob).empty()) << c.what;
        world.Step(1);
        EXPECT_EQ(All(obj::obj_blob).size(), c.blobs ? 1u : 0u) << c.what;
        const double rearmed = Value(At(lava).alarm[1]).Real();
        EXPECT_GE(rearmed, 15) << c.what;
        EXPECT_LE(rearmed, 30) << c.what;
        world.Step(30 * 20);
        for (const Value& blob : All(obj::obj_blob)) {
            EXPECT_GE(Value(At(blob).xstart).Real(), 100) << c.what;
            EXPECT_LE(Value(At(blob).xstart).Real(), 140) << c.what;
            EXPECT_EQ(Value(At(blob).ystart).Real(), 200) << c.what;
        }
        Clear({obj::obj_lava, obj::obj_blob});
    }
}

// The drawing once measured: the current frame over the top 16 rows, frame 0 from row 16 to row
// `hh` only past 17 rows, the poison at 0.6, other liquids not at all; the glow's lower edge `ht` +
// 8 below the top, at graphics level 2 and above while no lava-top light exists.
TEST_F(Lava, DrawsBandBodyAndGlow) {
    struct Case {
        const char* what;
        int sprite;
        double h, ht;
        int level;
        bool topLight;
        double bodyBottom;  // -1: no body
        double alpha;
        bool glow;
    } const cases[] = {
        {"one tile", kLavaSprite, 16, 0, 2, false, -1, 1, true},
        {"17 rows: the last stays undrawn", kLavaSprite, 17, 0, 2, false, -1, 1, true},
        {"18 rows", kLavaSprite, 18, 0, 2, false, 117, 1, true},
        {"three tiles, glow lowered", kLavaSprite, 48, 24, 3, false, 147, 1, true},
        {"graphics level 1", kLavaSprite, 48, 8, 1, false, 147, 1, false},
        {"a lava-top light", kLavaSprite, 48, 8, 4, true, 147, 1, false},
        {"poison", kPoisonSprite, 48, 0, 4, false, 147, 0.6, false},
        {"chocolate", kChocolateSprite, 48, 0, 4, false, -2, 1, false},
    };
    for (const Case& c : cases) {
        G[v::graphiclevel] = c.level;
        const Value lava = Area(64, 100, 40, c.h);
        if (c.topLight) At(Make(0, 0, obj::obj_light_lava_top))[v::target] = lava;  // lit as its tide's light is
        At(lava).sprite_index = c.sprite;
        At(lava)[v::ht] = c.ht;
        world.Step(2);
        Calls calls({{"draw_sprite_part_ext", nullptr}, {"draw_sprite_stretched_ext", nullptr}, {"gpu_set_blendmode", nullptr}});
        Perform(lava, kDraw, 0);
        const auto pieces = Pieces(calls, c.sprite);
        if (c.bodyBottom == -2) {
            EXPECT_TRUE(pieces.empty()) << c.what;
        } else {
            double bandBottom = 0, bodyBottom = -1, right = 0;
            for (const Piece& p : pieces) {
                EXPECT_EQ(p.alpha, c.alpha) << c.what;
                right = std::max(right, p.right);
                if (p.frame == 0) bodyBottom = std::max(bodyBottom, p.bottom);
                else bandBottom = std::max(bandBottom, p.bottom);
            }
            EXPECT_EQ(bandBottom, 115) << c.what;
            EXPECT_EQ(bodyBottom, c.bodyBottom) << c.what;
            EXPECT_EQ(right, 103) << c.what << ": the last column cut at the area's edge";
        }
        const auto glows = calls.Of("draw_sprite_stretched_ext");
        ASSERT_EQ(glows.size(), c.glow ? 1u : 0u) << c.what;
        if (c.glow) {
            const double gh = bi::sprite_get_height(kGlowSprite).Real(), gw = bi::sprite_get_width(kGlowSprite).Real();
            EXPECT_EQ(glows[0][0].Real(), kGlowSprite);
            EXPECT_EQ(glows[0][3].Real(), 100 - gh + c.ht + 8) << c.what;
            EXPECT_EQ(glows[0][4].Real(), gw * 2.5) << c.what;
            EXPECT_EQ(glows[0][6].Real(), bi::make_colour_rgb({255, 64, 0}).Real()) << c.what;
            const auto modes = calls.Of("gpu_set_blendmode");
            ASSERT_EQ(modes.size(), 2u) << c.what;
            EXPECT_EQ(modes[0][0].Real(), 1) << c.what;
            EXPECT_EQ(modes[1][0].Real(), 0) << c.what;
        }
        Clear({obj::obj_lava, obj::obj_light_lava_top});
    }
}

// The surface animation loops over frames 1 to the last and never shows the body tile.
TEST_F(Lava, SurfaceAnimationSkipsTheBodyTile) {
    const Value lava = Area(64, 100, 32, 32);
    const double frames = bi::sprite_get_number(kLavaSprite).Real();
    ASSERT_GT(frames, 2);
    double lowest = frames;
    for (int step = 0; step < 200; ++step) {
        world.Step(1);
        lowest = std::min(lowest, std::floor(Value(At(lava).image_index).Real()));
    }
    EXPECT_EQ(lowest, 1);
}
