// What the blocks draw, read back from surfaces: the brick picture about the block's middle,
// grown by the bump's scale, and the blast overlay an explosion leaves on a block that survives it.
#include "BlocksWorld.h"

#include <cstdint>

using namespace blocks_test;

namespace {
class Drawing : public BlocksWorldOf<PixelGameWorld> {
protected:
    static int Alpha(const Value& surface, int x, int y) {
        return int(uint32_t(bi::surface_getpixel_ext({surface, x, y}).Real()) >> 24);
    }
    // The block's Draw event on a clear 320 x 240 surface.
    Value DrawOf(CInstance* b) {
        const Value surface = bi::surface_create({320, 240});
        bi::surface_set_target(surface);
        bi::draw_clear_alpha({0, 0});
        world.RunEvent(b, 8, 0);
        bi::surface_reset_target();
        return surface;
    }
};
}  // namespace

// The brick at (100, 100): columns and rows 100..115 at scale 1, 96..119 at 1.5.
TEST_F(Drawing, TheBrickGrowsAboutItsMiddle) {
    struct Case {
        double scale;
        int first, last;
    } cases[] = {{1, 100, 115}, {1.5, 96, 119}};
    for (const Case& c : cases) {
        CInstance* b = Make("obj_brick", 100, 100);
        At(b)[v::scale] = c.scale;
        const Value surface = DrawOf(b);
        for (int at : {c.first, c.last}) {
            EXPECT_GT(Alpha(surface, at, 108), 0) << c.scale << " column " << at;
            EXPECT_GT(Alpha(surface, 108, at), 0) << c.scale << " row " << at;
        }
        EXPECT_EQ(Alpha(surface, c.first - 1, 108), 0) << c.scale;
        EXPECT_EQ(Alpha(surface, c.last + 1, 108), 0) << c.scale;
        EXPECT_EQ(Alpha(surface, 108, c.first - 1), 0) << c.scale;
        EXPECT_EQ(Alpha(surface, 108, c.last + 1), 0) << c.scale;
        bi::surface_free(surface);
        Clear({obj::obj_blockparent});
    }
}

// A block that does not break keeps the blast of the explosions that overlapped it at its last
// draw (the blast sprite, 32 square about each explosion), over its own picture, after they go.
TEST_F(Drawing, AnExplosionLeavesItsBlastOnABlockThatSurvives) {
    CInstance* b = Probe(100, 100);
    At(b)[v::ready] = 1;  // no bump: the block stays where it is
    world.Step(1);
    EXPECT_FALSE(Value(At(b)[v::blow]).Truthy());
    CInstance* e = Make("obj_explosion", 120, 120);
    world.Step(1);
    EXPECT_TRUE(Value(At(b)[v::blow]).Truthy());
    const Value surf = At(b)[v::surf];
    EXPECT_GT(Alpha(surf, 15, 15), 0);  // the blast reaches from (104, 104)
    EXPECT_EQ(Alpha(surf, 3, 3), 0);
    bi::instance_destroy(Id(e));
    world.Step(2);
    EXPECT_TRUE(Value(At(b)[v::blow]).Truthy());
    EXPECT_GT(Alpha(surf, 15, 15), 0);
}
