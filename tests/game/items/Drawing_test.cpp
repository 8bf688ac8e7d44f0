// What the question block and the mushroom draw, read back from a surface: the block's three
// looks grow about its middle, any other sprite from its corner; the mushroom a pixel low at its
// rounded place.
#include "Drawn_Pixels.h"
#include "ItemsWorld.h"

#include <cstdint>
#include <vector>

using namespace items_test;

namespace {
class Drawing : public ItemsWorldOf<PixelGameWorld> {
protected:
    static int Alpha(const Value& surface, int x, int y) {
        return int(uint32_t(bi::surface_getpixel_ext({surface, x, y}).Real()) >> 24);
    }
    Value DrawOf(CInstance* i) {
        const Value surface = bi::surface_create({320, 240});
        bi::surface_set_target(surface);
        bi::draw_clear_alpha({0, 0});
        world.RunEvent(i, 8, 0);
        bi::surface_reset_target();
        return surface;
    }
    // The first and last columns and rows with a pixel, along the lines through (mx, my).
    static void Extent(const Value& surface, int mx, int my, int* first, int* last, bool columns) {
        *first = -1;
        *last = -1;
        for (int n = 0; n < 240; ++n) {
            const bool on = columns ? Alpha(surface, n, my) > 0 : Alpha(surface, mx, n) > 0;
            if (on && *first < 0) *first = n;
            if (on) *last = n;
        }
    }
};
}  // namespace

// A block at (100, 100) at scale 1.5: the question-block, brick and flip-block looks cover
// 96..119 both ways; another sprite (the marker's square here) 100..123.
TEST_F(Drawing, TheLooksGrowAboutTheBlocksMiddle) {
    struct Case {
        const char* sprite;
        int first, last;
    } cases[] = {
        {"spr_qblock", 96, 119}, {"spr_brick", 96, 119}, {"spr_flipblock", 96, 119}, {"spr_modifier", 100, 123},
    };
    for (const Case& c : cases) {
        CInstance* b = Block(100, 100);
        At(b).sprite_index = Named(c.sprite);
        At(b)[v::scale] = 1.5;
        const Value surface = DrawOf(b);
        int first, last;
        Extent(surface, 0, 110, &first, &last, true);
        EXPECT_EQ(first, c.first) << c.sprite << " columns";
        EXPECT_EQ(last, c.last) << c.sprite << " columns";
        Extent(surface, 110, 0, &first, &last, false);
        EXPECT_EQ(first, c.first) << c.sprite << " rows";
        EXPECT_EQ(last, c.last) << c.sprite << " rows";
        bi::surface_free(surface);
        Clear({obj::obj_blockparent});
    }
}

// The mushroom (16 square, hanging from its top middle) at a rounded place, ties to even, a
// pixel lower than it stands: its drawing over that square and 4 pixels around is its sprite and
// frame drawn by hand with the square's corner at (left, top).
TEST_F(Drawing, TheMushroomIsDrawnAPixelLow) {
    struct Case {
        double x, y;
        int left, top;
    } cases[] = {{100, 50, 92, 51}, {100.5, 50.5, 92, 51}, {101.5, 49.5, 94, 51}, {100.4, 50.6, 92, 52}};
    for (const Case& c : cases) {
        CInstance* m = Make("obj_mushroom", c.x, c.y);
        const Value sprite = At(m).sprite_index, frame = At(m).image_index;
        const int x = c.left - 4, y = c.top - 4;
        const std::vector<uint32_t> drawn = drawn::PixelsOf([&] { world.RunEvent(m, 8, 0); }, x, y, 24, 24);
        const std::vector<uint32_t> reference = drawn::PixelsOf(
            [&] { bi::draw_sprite_ext({sprite, frame, c.left + 8, c.top, 1, 1, 0, 0xFFFFFF, 1}); }, x, y, 24, 24);
        ASSERT_GT(drawn::Shown(reference), 0) << c.x << "," << c.y;
        EXPECT_EQ(drawn, reference) << c.x << "," << c.y;
        Clear({obj::obj_physicsparent});
    }
}
