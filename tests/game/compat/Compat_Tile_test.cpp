// Tiles by depth and by point, the forwarding tile calls, and the texture and blend settings.
#include "Compat.h"

#include <algorithm>
#include <vector>

using namespace compat_test;

namespace {

// The scripts under test mostly return nothing useful, so their effect is read back from the GPU
// state. The _ext getters take a sampler stage, which lets the tests check each stage by itself.
txl::Builtin kBlendSrc{"gpu_get_blendmode_src"}, kBlendDest{"gpu_get_blendmode_dest"},
    kBlendEnable{"gpu_get_blendenable"}, kTexFilterExt{"gpu_get_texfilter_ext"}, kTexRepeatExt{"gpu_get_texrepeat_ext"},
    kTexFilter{"gpu_get_texfilter"};

// A 16 x 16 tile of the sprite at (x, y) on the layer.
Value Tile(const Value& layer, double x, double y) {
    // The region starts at 0, 0 and is 16 x 16, a quarter of the 32 x 32 sprite. The result is the
    // tile's element id, which the tile scripts take.
    return kLayerTileCreate({layer, x, y, bi::asset_get_index("spr_demo_ground"), 0, 0, 16, 16});
}

}  // namespace

TEST(CompatTiles, IdsAtDepthAreTheTilesOrMinusOne) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    const Value none = scr::tile_get_ids_at_depth(12345);
    // No match gives an array holding -1, not an empty one, so callers have to look at the first
    // element instead of the length.
    ASSERT_EQ(bi::array_length_1d(none).Int(), 1);
    EXPECT_EQ(At(none, 0).Real(), -1);
    EXPECT_EQ(bi::array_length_1d(scr::tile_get_ids_at_depth(Value())).Int(), 1);

    // Two layers share depth 500, so the result has to gather tiles across layers and not stop at
    // the first match.
    const Value a = bi::layer_create({500, "tiles_a"}), b = bi::layer_create({500, "tiles_b"});
    const Value t1 = Tile(a, 0, 0), t2 = Tile(a, 16, 0), t3 = Tile(b, 32, 0);
    bi::layer_background_create({a, -1});  // other kinds are skipped
    // The depth is off by 0.000001 and still has to match, so the comparison is tolerant; an exact
    // one would return the lone -1.
    const Value ids = scr::tile_get_ids_at_depth(500.000001);
    ASSERT_EQ(bi::array_length_1d(ids).Int(), 3);
    // Both lists are sorted because the order of the returned ids is not part of what is checked.
    std::vector<double> got{At(ids, 0).Real(), At(ids, 1).Real(), At(ids, 2).Real()};
    std::sort(got.begin(), got.end());
    std::vector<double> want{t1.Real(), t2.Real(), t3.Real()};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
}

TEST(CompatTiles, FindUnderAPointCountsTheLeftAndTopEdgesOnly) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    const Value layer = bi::layer_create({600, "tiles"});
    const Value tile = Tile(layer, 16, 32);
    const struct {
        double x, y;
        bool found;
    } points[] = {{16, 32, true}, {31.5, 47.5, true}, {32, 40, false}, {20, 48, false}, {15.9, 40, false}, {20, 31.9, false}};
    for (const auto& p : points)
        EXPECT_EQ(scr::tile_layer_find({600, p.x, p.y}).Real(), p.found ? tile.Real() : -1) << p.x << "," << p.y;
    EXPECT_EQ(scr::tile_layer_find({601, 16, 32}).Real(), -1);
    // A missing coordinate rejects nothing on its axis.
    EXPECT_EQ(scr::tile_layer_find({600, Value(), 40}).Real(), tile.Real());

    // A negative scale spans to the other side of x: 0 to 16.
    kLayerTileXScale({tile, -1});
    EXPECT_EQ(scr::tile_layer_find({600, 8, 40}).Real(), tile.Real());
    // x 20 lay inside the unflipped tile and is now outside; x 16, the tile's own position, has
    // become the excluded far edge.
    EXPECT_EQ(scr::tile_layer_find({600, 20, 40}).Real(), -1);
    EXPECT_EQ(scr::tile_layer_find({600, 16, 40}).Real(), -1);
    kLayerTileXScale({tile, 1});
    // The x scale is back at 1 first, so x 20 is inside again and only y decides. The span runs
    // from 32 + 16 * -2 = 0 up to 32.
    kLayerTileYScale({tile, -2});  // 0 to 32 vertically
    EXPECT_EQ(scr::tile_layer_find({600, 20, 0}).Real(), tile.Real());
    EXPECT_EQ(scr::tile_layer_find({600, 20, 32}).Real(), -1);

    // Overlapping tiles: the one earlier in the layer's element order wins, then the earlier layer.
    const Value second = Tile(layer, 16, 32);
    // Without this reset the first tile would still span y 0 to 32 and miss the point at y 40,
    // leaving no overlap to test.
    kLayerTileYScale({tile, 1});
    // The runtime is asked which element comes first, so the test does not depend on whether new
    // tiles go to the front or the back.
    const Value elements = bi::layer_get_all_elements(layer);
    const Value first = At(elements, 0);
    ASSERT_TRUE(first.Real() == tile.Real() || first.Real() == second.Real());
    EXPECT_EQ(scr::tile_layer_find({600, 20, 40}).Real(), first.Real());
    // With the winner deleted, the same point has to find the tile it was hiding.
    scr::tile_delete(first);
    const Value left = first.Real() == tile.Real() ? second : tile;
    EXPECT_EQ(scr::tile_layer_find({600, 20, 40}).Real(), left.Real());
    const Value farther = bi::layer_create({600, "more tiles"});
    const Value third = Tile(farther, 16, 32);
    const Value layers = kLayerGetAll();
    // Whichever of the two layers at depth 600 is listed first must supply the tile. The loop
    // stops there, since the later layer has no say.
    for (int i = 0; i < bi::array_length_1d(layers).Int(); ++i) {
        const Value l = At(layers, i);
        if (l.Real() == layer.Real() || l.Real() == farther.Real()) {
            EXPECT_EQ(scr::tile_layer_find({600, 20, 40}).Real(), l.Real() == layer.Real() ? left.Real() : third.Real());
            break;
        }
    }
}

TEST(CompatTiles, ForwardingCalls) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    const Value layer = bi::layer_create({700, "tiles"});
    const Value tile = Tile(layer, 4, 8);
    EXPECT_EQ(scr::tile_get_x(tile).Real(), 4);
    EXPECT_EQ(scr::tile_get_y(tile).Real(), 8);
    EXPECT_TRUE(scr::tile_set_position({tile, 40, 80}).IsUndefined());
    EXPECT_EQ(scr::tile_get_x(tile).Real(), 40);
    EXPECT_EQ(scr::tile_get_y(tile).Real(), 80);
    // Unlike the position setter, which returns undefined, the alpha and blend setters return -1
    // even for a tile that exists.
    EXPECT_EQ(scr::tile_set_alpha({tile, 0.5}).Real(), -1);
    EXPECT_EQ(scr::tile_set_blend({tile, 255}).Real(), -1);
    EXPECT_TRUE(scr::tile_exists(tile).Truthy());
    EXPECT_TRUE(scr::tile_delete(tile).IsUndefined());
    EXPECT_FALSE(scr::tile_exists(tile).Truthy());
    // A deleted tile reads as 0, which is also a valid position, so only tile_exists tells the two
    // apart.
    EXPECT_EQ(scr::tile_get_x(tile).Real(), 0);
    scr::tile_set_position({tile, 1, 2});  // names nothing: no change, no error
    // An undefined id is an error, unlike the id of a deleted tile.
    EXPECT_NE(ErrorOf([] { scr::tile_get_x(Value()); }).find("expecting a Number"), std::string::npos);
}

TEST(CompatTextureBlend, BlendModesAndSamplerSettings) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    const struct {
        double mode, src, dest;
    } modes[] = {{1, 5, 2}, {0, 5, 6}, {2, 5, 4}, {3, 1, 4}, {7, 5, 6}};
    for (const auto& m : modes) {
        EXPECT_TRUE(scr::draw_set_blend_mode(m.mode).IsUndefined());
        EXPECT_EQ(kBlendSrc().Real(), m.src) << m.mode;
        EXPECT_EQ(kBlendDest().Real(), m.dest) << m.mode;
    }
    const struct {
        Value enable;
        bool on;
    } enables[] = {{true, true}, {0, false}, {1, true}, {0.7, false}};
    for (const auto& e : enables) {
        scr::draw_enable_alphablend(e.enable);
        EXPECT_EQ(kBlendEnable().Truthy(), e.on) << Text(bi::string(e.enable));
    }
    // An undefined mode raises an error and does not take the fallback that the unknown number 7
    // gets.
    EXPECT_NE(ErrorOf([] { scr::draw_set_blend_mode(Value()); }).find("QBGI32"), std::string::npos);

    scr::texture_set_interpolation(true);
    for (int stage = 0; stage < 8; ++stage) EXPECT_TRUE(kTexFilterExt(stage).Truthy()) << stage;
    // Every stage was just switched on, so a change that reached beyond stage 3 would show at
    // stage 2.
    scr::texture_set_interpolation_ext({3, false});
    EXPECT_FALSE(kTexFilterExt(3).Truthy());
    EXPECT_TRUE(kTexFilterExt(2).Truthy());
    // Stages outside 0 to 7 change nothing.
    for (const int stage : {8, -1}) {
        // Clamping 8 to 7 or -1 to 0 would switch off a stage that is on; only stage 3 may be off,
        // left so by the call above.
        scr::texture_set_interpolation_ext({stage, false});
        for (int s = 0; s < 8; ++s) EXPECT_EQ(kTexFilterExt(s).Truthy(), s != 3) << stage << " " << s;
    }
    // A call without an argument means off, for all eight stages.
    scr::texture_set_interpolation();
    for (int stage = 0; stage < 8; ++stage) EXPECT_FALSE(kTexFilterExt(stage).Truthy()) << stage;

    scr::texture_set_repeat(true);
    for (int stage = 0; stage < 8; ++stage) EXPECT_TRUE(kTexRepeatExt(stage).Truthy()) << stage;
    scr::texture_set_repeat();
    for (int stage = 0; stage < 8; ++stage) EXPECT_FALSE(kTexRepeatExt(stage).Truthy()) << stage;
    EXPECT_EQ(ErrorOf([] { scr::texture_set_interpolation(); }), "");
    (void)kTexFilter;
}
