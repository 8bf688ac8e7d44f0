// The lava, chocolate and poison tides: what each makes, the markers that start and stop it, the
// dying player that stops it for good, the lava that follows its surface and kills, and the blobs
// from the stretch of surface in view.
#include "HazardsWorld.h"

using namespace hazards_test;

namespace {
class Tides : public HazardsWorld {};
}  // namespace

// Each tide's lava: invisible, a room wide, the tide's liquid; lights by kind under a light
// controller; blobs armed only on the lava tide.
TEST_F(Tides, EachTideMakesItsLavaAndLights) {
    struct Case {
        const char* what;
        int tide;
        double sprite;  // the lava's
        bool lights;
        double colour[3];
        double blobAlarm;
    } const cases[] = {
        {"lava", obj::obj_lava_tides, kLavaSprite, true, {255, 136, 0}, 30},
        {"chocolate", obj::obj_choco_tides, kChocolateSprite, false, {}, -1},
        {"poison", obj::obj_poison_tides, kPoisonSprite, true, {223, 125, 255}, -1},
    };
    for (const Case& c : cases) {
        Make(0, 0, obj::obj_lightcontrol);
        const Value tide = Make(0, 320, c.tide);
        const txl::Instance t = At(tide);
        EXPECT_EQ(Value(t.depth).Real(), -7) << c.what;
        EXPECT_EQ(Value(t.alarm[0]).Real(), 360) << c.what;
        EXPECT_EQ(Value(t.alarm[2]).Real(), c.blobAlarm) << c.what;
        const txl::Instance lava = At(t[v::lava]);
        EXPECT_EQ(Value(lava.object_index).Real(), obj::obj_lava) << c.what;
        EXPECT_FALSE(Value(lava.visible).Truthy()) << c.what;
        EXPECT_EQ(Value(lava.image_xscale).Real(), kRoomWidth / 16) << c.what;
        EXPECT_EQ(Value(lava.sprite_index).Real(), c.sprite) << c.what;
        for (int light : {obj::obj_light_lava_top, obj::obj_light_lava_bottom}) {
            const auto made = All(light);
            ASSERT_EQ(made.size(), c.lights ? 1u : 0u) << c.what;
            if (!c.lights) continue;
            EXPECT_EQ(Value(At(made[0]).image_blend).Real(),
                      bi::make_colour_rgb({c.colour[0], c.colour[1], c.colour[2]}).Real()) << c.what;
            EXPECT_TRUE(Value(At(made[0])[v::target]) == tide) << c.what;
        }
        Clear({obj::obj_lava_tides, obj::obj_lava, obj::obj_lightcontrol, obj::obj_light_lava_top,
               obj::obj_light_lava_bottom});
    }
}

// At rest on the grid for 360 steps, then over an up marker it rises a quarter pixel a step until
// its top rows reach the end marker's cell, snaps back to the grid and rests again; its lava
// follows every step. Over no marker it never moves. Rising, its top meets the marker's last row
// within the pixel that row covers: above y 272, three steps before it would touch row 271.
TEST_F(Tides, MarkersStartAndStopTheTide) {
    struct Case {
        const char* what;
        int start;      // the marker in the tide's top rows, or -1
        double endY;    // the end marker's cell
        double restY;   // where it comes to rest
        int moveSteps;  // steps from the start to the stop
    } const cases[] = {
        {"rising", obj::obj_up, 256, 272, 192},
        {"sinking", obj::obj_down, 384, 368, 195},
        {"no marker", -1, 256, 320, 0},
    };
    for (const Case& c : cases) {
        if (c.start >= 0) Make(0, 320, c.start);
        Make(0, c.endY, obj::obj_endmarker);
        const Value tide = Make(0, 320, obj::obj_choco_tides);
        const txl::Instance t = At(tide);
        const txl::Instance lava = At(t[v::lava]);
        world.Step(359);
        EXPECT_EQ(Value(t.y).Real(), 320) << c.what;
        world.Step(1);
        EXPECT_EQ(Value(t.vspeed).Real(), c.start == obj::obj_up ? -0.25 : c.start == obj::obj_down ? 0.25 : 0) << c.what;
        for (int step = 1; step <= 400 && Value(t.vspeed).Real() != 0; ++step) {
            world.Step(1);
            EXPECT_EQ(Value(lava.y).Real(), Value(t.y).Real()) << c.what << " step " << step;
            if (Value(t.vspeed).Real() == 0) EXPECT_EQ(step, c.moveSteps) << c.what;
        }
        EXPECT_EQ(Value(t.y).Real(), c.restY) << c.what;
        EXPECT_EQ(Value(t.alarm[0]).Real(), c.start >= 0 ? 360 : 0) << c.what;
        Clear({obj::obj_choco_tides, obj::obj_lava, obj::obj_up, obj::obj_down, obj::obj_endmarker});
    }
}

// A dying player stops a moving tide for good; its lava stays where it was that step and follows
// the resting tide from the next on.
TEST_F(Tides, ADyingPlayerStopsTheTideForGood) {
    Make(0, 320, obj::obj_up);
    const Value tide = Make(0, 320, obj::obj_lava_tides);
    const txl::Instance t = At(tide);
    const txl::Instance lava = At(t[v::lava]);
    world.Step(370);
    ASSERT_EQ(Value(t.vspeed).Real(), -0.25);
    const double before = Value(lava.y).Real();
    Make(500, 100, obj::obj_player_dead);
    world.Step(1);
    EXPECT_EQ(Value(t.vspeed).Real(), 0);
    EXPECT_EQ(Value(t.y).Real(), before - 0.25);
    EXPECT_EQ(Value(lava.y).Real(), before) << "not moved in the stopping step";
    // The death scene puts the level to sleep and leaves the room; without it the resting tide's
    // lava catches up, and the tide stays still for good.
    Clear({obj::obj_player_dead});
    bi::instance_activate_all();
    world.Step(1);
    EXPECT_EQ(Value(lava.y).Real(), before - 0.25);
    world.Step(800);
    EXPECT_EQ(Value(t.y).Real(), before - 0.25) << "no start check comes again";
}

// The tide's lava kills whatever the liquid; it meets the player at the surface band only.
TEST_F(Tides, TheSurfaceKillsWhateverTheLiquid) {
    struct Case {
        const char* what;
        int tide;
        double playerY;
        bool dies;
    } const cases[] = {
        {"lava", obj::obj_lava_tides, 306, true},
        {"chocolate", obj::obj_choco_tides, 306, true},
        {"poison", obj::obj_poison_tides, 306, true},
        {"above the surface", obj::obj_lava_tides, 300, false},
    };
    for (const Case& c : cases) {
        Make(0, 320, c.tide);
        world.Step(2);
        Area(480, c.playerY + 16, 48, 16, obj::obj_solid);
        const Value player = Player(500, c.playerY);
        world.Step(1);
        EXPECT_EQ(Alive(player), !c.dies) << c.what;
        EXPECT_EQ(All(obj::obj_player_dead).size(), c.dies ? 1u : 0u) << c.what;
        Clear({obj::obj_lava_tides, obj::obj_lava, obj::obj_solid, obj::obj_playerparent, obj::obj_player_dead});
    }
}

// Blobs rise from the surface inside view 0 but its outer 4 pixels, from the lava tide only.
TEST_F(Tides, BlobsOnlyFromTheLavaTideInView) {
    bi::camera_set_view_pos({camera, 400, 0});
    for (int tide : {obj::obj_lava_tides, obj::obj_choco_tides, obj::obj_poison_tides}) {
        bi::random_set_seed(3);
        Make(0, 320, tide);
        world.Step(120);
        const auto blobs = All(obj::obj_blob);
        if (tide != obj::obj_lava_tides) {
            EXPECT_TRUE(blobs.empty()) << tide;
        } else {
            EXPECT_GE(blobs.size(), 3u);
            for (const Value& blob : blobs) {
                EXPECT_GE(Value(At(blob).xstart).Real(), 404);
                EXPECT_LE(Value(At(blob).xstart).Real(), 716);
                EXPECT_EQ(Value(At(blob).ystart).Real(), 320);
            }
        }
        Clear({obj::obj_lava_tides, obj::obj_lava, obj::obj_blob});
    }
}

// The liquid a room wide from the surface to the room's height below it; the lava and chocolate
// tides glow, the poison tide is drawn at 0.6 of its alpha.
TEST_F(Tides, DrawsTheLiquidARoomWide) {
    struct Case {
        int tide, sprite;
        double alpha;
        bool glow;
    } const cases[] = {
        {obj::obj_lava_tides, kLavaSprite, 1, true},
        {obj::obj_choco_tides, kChocolateSprite, 1, true},
        {obj::obj_poison_tides, kPoisonSprite, 0.6, false},
    };
    for (const Case& c : cases) {
        const Value tide = Make(0, 320, c.tide);
        Calls calls({{"draw_sprite_part_ext", nullptr}, {"draw_sprite_stretched_ext", nullptr}});
        {
            const EveryDrawAsked all;  // the whole liquid, past view 0 too
            Perform(tide, kDraw, 0);
        }
        double band = 0, body = 0, right = 0;
        for (const Piece& p : Pieces(calls, c.sprite)) {
            EXPECT_EQ(p.alpha, c.alpha) << c.tide;
            right = std::max(right, p.right);
            (p.frame == 0 ? body : band) = std::max(p.frame == 0 ? body : band, p.bottom);
        }
        EXPECT_EQ(band, 335) << c.tide;
        EXPECT_EQ(body, 320 + kRoomHeight - 1) << c.tide;
        EXPECT_EQ(right, kRoomWidth - 1) << c.tide;
        const auto glows = calls.Of("draw_sprite_stretched_ext");
        ASSERT_EQ(glows.size(), c.glow ? 1u : 0u) << c.tide;
        if (c.glow) {
            EXPECT_EQ(glows[0][3].Real(), 320 - bi::sprite_get_height(kGlowSprite).Real() + 8) << c.tide;
            EXPECT_EQ(glows[0][4].Real(), kRoomWidth) << c.tide;
        }
        Clear({obj::obj_lava_tides, obj::obj_lava});
    }
}
