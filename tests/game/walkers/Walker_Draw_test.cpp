// What the walkers draw, read back from a surface: the common draw at the rounded place a pixel low
// (ties to even), mirrored about the origin by the facing; the mushroom walker at its rounded place
// shifted by its sway. The drawn sprite here hangs from its top-left corner, so a mirrored one lies
// left of its origin. Each drawing is held against the same sprite and frame drawn by hand over the
// 16 square at the expected corner, flipped as the case says.
#include "Drawn_Pixels.h"
#include "GameWorld.h"
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {
class WalkerDraw : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Boot()) << world.Log();
        scr::init_globals();
    }
    static int Alpha(const Value& surface, int x, int y) {
        return int(uint32_t(bi::surface_getpixel_ext({surface, x, y}).Real()) >> 24);
    }
    // The object's Draw over the 16 square whose corner is at (left, top) and 8 pixels around it,
    // against its sprite and frame drawn there by hand, mirrored (xscale -1) or upside down as
    // told: a drawing a pixel off or flipped otherwise differs at the square's edges.
    void ExpectDrawnAt(CInstance* i, int left, int top, double xscale, bool upsideDown, const std::string& what) {
        const txl::Instance e(i);
        const Value sprite = e.sprite_index, frame = e.image_index;
        const int x = left - 8, y = top - 8;
        const std::vector<uint32_t> drawn = drawn::PixelsOf([&] { world.RunEvent(i, 8, 0); }, x, y, 32, 32);
        const std::vector<uint32_t> reference = drawn::PixelsOf(
            [&] {
                bi::draw_sprite_ext({sprite, frame, left + (xscale < 0 ? 16 : 0), top + (upsideDown ? 16 : 0), xscale,
                                     upsideDown ? -1 : 1, 0, 0xFFFFFF, 1});
            },
            x, y, 32, 32);
        ASSERT_GT(drawn::Shown(reference), 0) << what;
        EXPECT_EQ(drawn, reference) << what;
    }
    PixelGameWorld world;
};
}  // namespace

TEST_F(WalkerDraw, TheCommonDrawAndTheWalkersSway) {
    struct Case {
        const char* object;
        double x, y, xscale, offset;
        int left, top;
    } cases[] = {
        {"obj_grayrus", 100, 100, 1, 0, 100, 101},     {"obj_grayrus", 100.5, 100.5, 1, 0, 100, 101},
        {"obj_grayrus", 101.5, 101.5, 1, 0, 102, 103}, {"obj_football", 100.5, 60, -1, 0, 84, 61},
        {"obj_mushlet", 100.5, 100.5, -1, 2, 86, 100}, {"obj_mushlet", 100, 100, 1, -1, 99, 100},
    };
    const Value square = bi::asset_get_index("spr_actor_block");
    for (const Case& c : cases) {
        CInstance* i = world.Create(float(c.x), float(c.y), c.object);
        txl::Instance e(i);
        e.sprite_index = square;
        e[v::xscale] = c.xscale;
        e[v::offset] = c.offset;
        e.image_xscale = -c.xscale;  // not what the draw follows
        ExpectDrawnAt(i, c.left, c.top, c.xscale, false,
                      std::string(c.object) + " " + std::to_string(c.x) + "," + std::to_string(c.y));
        txl::Instance self{nullptr};
        TXL_WITH(Value(obj::obj_enemyparent)) bi::instance_destroy();
    }
}

// The stunned bomb faces by dir (image_xscale mirrors only its mask), at its rounded place a pixel
// low.
TEST_F(WalkerDraw, TheStunnedBombFacesByDir) {
    struct Case {
        double x, y, dir;
        int left, top;
    } cases[] = {{100, 100, 1, 100, 101}, {100.4, 100.6, 1, 100, 102}, {100, 100, -1, 84, 101}};
    const Value square = bi::asset_get_index("spr_actor_block");
    for (const Case& c : cases) {
        CInstance* i = world.Create(float(c.x), float(c.y), "obj_fusebo_held");
        txl::Instance e(i);
        e.sprite_index = square;
        e[v::dir] = c.dir;
        e.image_xscale = -c.dir;
        ExpectDrawnAt(i, c.left, c.top, c.dir, false,
                      std::to_string(c.x) + "," + std::to_string(c.y) + " " + std::to_string(c.dir));
        txl::Instance self{nullptr};
        TXL_WITH(Value(obj::obj_holdparent_enemy)) bi::instance_destroy();
    }
}

// Landed, the parachute bomb stands a pixel low with the folded parachute (sprite 230, 16 high,
// hanging from its top middle) sliding down behind it until it has folded: the lowest drawn row
// shows how far.
TEST_F(WalkerDraw, TheLandedParachuteSlidesDownBehindTheBomb) {
    struct Case {
        double ready, paraY;
        int bottom;
    } cases[] = {{1, 0, 116}, {1, 5, 121}, {1, 16, 132}, {2, 16, 116}};
    for (const Case& c : cases) {
        CInstance* i = world.Create(100, 100, "obj_fusebo_parachute");
        txl::Instance e(i);
        e[v::ready] = c.ready;
        e[v::para_y] = c.paraY;
        const Value surface = bi::surface_create({320, 240});
        bi::surface_set_target(surface);
        bi::draw_clear_alpha({0, 0});
        world.RunEvent(i, 8, 0);
        bi::surface_reset_target();
        int bottom = -1;
        for (int n = 239; n >= 0 && bottom < 0; --n)
            if (Alpha(surface, 100, n) > 0) bottom = n;
        bi::surface_free(surface);
        EXPECT_EQ(bottom, c.bottom) << c.ready << " " << c.paraY;
        txl::Instance self{nullptr};
        TXL_WITH(Value(obj::obj_enemyparent)) bi::instance_destroy();
    }
}

// The ceiling bomb walker is drawn upside down over the rows its box holds (flipped about a line 16
// rows under its rounded place), mirrored by its facing.
TEST_F(WalkerDraw, TheCeilingBombWalkerHangsUpsideDown) {
    struct Case {
        double x, y, xscale;
        int left, top;
    } cases[] = {{100, 100, 1, 100, 100}, {100.4, 100.6, 1, 100, 101}, {100, 100, -1, 84, 100}};
    const Value square = bi::asset_get_index("spr_actor_block");
    for (const Case& c : cases) {
        CInstance* i = world.Create(float(c.x), float(c.y), "obj_nokobombette_ceiling");
        txl::Instance e(i);
        e.sprite_index = square;
        e[v::xscale] = c.xscale;
        ExpectDrawnAt(i, c.left, c.top, c.xscale, true,
                      std::to_string(c.x) + "," + std::to_string(c.y) + " " + std::to_string(c.xscale));
        txl::Instance self{nullptr};
        TXL_WITH(Value(obj::obj_enemyparent)) bi::instance_destroy();
    }
}
