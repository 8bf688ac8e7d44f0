// The instance queries and the drawing helpers: tiles clipped to an area, spaced and shadowed text, a sprite
// scaled about a chosen point.
#include "HelpersWorld.h"

#include <gtest/gtest.h>

#include <limits>

using namespace helpers_test;

namespace {
txl::Builtin kAssetIndex{"asset_get_index"};

std::vector<double> Numbers(const std::vector<Value>& call, std::initializer_list<int> positions) {
    std::vector<double> out;
    for (int p : positions) out.push_back(call[p].Real());
    return out;
}
}  // namespace

TEST(InstanceQueries, RexCheckAndPositionQueries) {
    Helpers h("obj_rex");
    ASSERT_TRUE(h.self) << h.world->Log();
    EXPECT_TRUE(h.Call([] { return scr::enemy_check(); }) == true);
    CInstance* red = h.world->Create(0, 0, "obj_rex_red");
    Value redCheck;
    { txl::Instance self{nullptr}; TXL_WITH(Id(red)) redCheck = scr::enemy_check(); }
    EXPECT_TRUE(redCheck == false);

    const Value block = h.world->ObjectIndex("obj_demo_block");
    EXPECT_TRUE(h.Call([&] { return scr::instance_in_area({50, 50, block}); }).IsUndefined());
    EXPECT_EQ(h.Call([&] { return scr::instance_nearest_below({100, 100, block}); }).Real(), -4);
    struct Area {
        float x, y;
        bool inside;
    };
    for (const Area& a : {Area{40, 60, true}, Area{40, 50, true}, Area{60, 60, false}, Area{40, 49, false}}) {
        CInstance* one = h.world->Create(a.x, a.y, "obj_demo_block");
        EXPECT_EQ(h.Call([&] { return scr::instance_in_area({50, 50, block}); }) == true, a.inside) << a.x << "," << a.y;
        bi::instance_destroy(Id(one));
    }
    CInstance* above = h.world->Create(100, 90, "obj_demo_block");
    CInstance* below = h.world->Create(100, 150, "obj_demo_block");
    EXPECT_EQ(h.Call([&] { return scr::instance_nearest_below({100, 100, block}); }), Id(below));
    // Two at the same distance below: the one a with-block meets first.
    CInstance* left = h.world->Create(90, 110, "obj_demo_block");
    CInstance* right = h.world->Create(110, 110, "obj_demo_block");
    Value first;
    { txl::Instance self{nullptr}; TXL_WITH(block) if (self.y > 100 && self.y < 120) { first = self.id; break; } }
    EXPECT_EQ(h.Call([&] { return scr::instance_nearest_below({100, 100, block}); }).Real(), first.Real());
    EXPECT_TRUE(first == Id(left) || first == Id(right));
    (void)above;
}

TEST(DrawHelpers, TiledPartsCoverTheRectangleOnTheGrid) {
    Helpers h;
    ASSERT_TRUE(h.self) << h.world->Log();
    const Value sprite = kAssetIndex("spr_fnkeys");  // 16 x 16
    ASSERT_EQ(bi::sprite_get_width(sprite).Real(), 16);
    struct Case {
        double xorig, x1, x2;
        std::vector<std::vector<double>> tiles;  // left, width, x
    };
    const Case cases[] = {
        {0, 5, 40, {{5, 11, 5}, {0, 16, 16}, {0, 9, 32}}},
        {3, 5, 40, {{2, 14, 5}, {0, 16, 19}, {0, 6, 35}}},
        // x2 on a grid line: that column is one wider than the tile, then a column of width 1.
        {0, 0, 32, {{0, 16, 0}, {0, 17, 16}, {0, 1, 32}}},
    };
    for (const Case& c : cases) {
        Watch tiles("draw_sprite_part_ext");
        h.Call([&] { return scr::draw_sprite_tiled_area_ext({sprite, 0, c.xorig, 0, c.x1, 0, c.x2, 15, 255, 0.5}); });
        ASSERT_EQ(tiles.calls.size(), c.tiles.size()) << c.xorig << " " << c.x1;
        for (size_t k = 0; k < c.tiles.size(); ++k) {
            EXPECT_EQ(Numbers(tiles.calls[k], {2, 4, 6}), c.tiles[k]) << c.xorig << " " << c.x1 << " tile " << k;
            EXPECT_EQ(Numbers(tiles.calls[k], {3, 5, 7, 8, 9, 10, 11}), (std::vector<double>{0, 16, 0, 1, 1, 255, 0.5}));
        }
    }
    // Rows, top to bottom within each column: y 4 to 20 from the grid through y 0.
    Watch tiles("draw_sprite_part_ext");
    h.Call([&] { return scr::draw_sprite_tiled_area_ext({sprite, 0, 0, 0, 0, 4, 15, 20, 255, 1}); });
    ASSERT_EQ(tiles.calls.size(), 2u);
    EXPECT_EQ(Numbers(tiles.calls[0], {3, 5, 7}), (std::vector<double>{4, 12, 4}));
    EXPECT_EQ(Numbers(tiles.calls[1], {3, 5, 7}), (std::vector<double>{0, 5, 16}));
    // Both at once, clipped on all four sides: each column holds every row, column by column.
    tiles.calls.clear();
    h.Call([&] { return scr::draw_sprite_tiled_area_ext({sprite, 0, 3, 0, 5, 4, 40, 20, 255, 1}); });
    const std::vector<std::vector<double>> grid = {
        {2, 4, 14, 12, 5, 4}, {2, 0, 14, 5, 5, 16},  {0, 4, 16, 12, 19, 4},
        {0, 0, 16, 5, 19, 16}, {0, 4, 6, 12, 35, 4}, {0, 0, 6, 5, 35, 16}};
    ASSERT_EQ(tiles.calls.size(), grid.size());
    for (size_t k = 0; k < grid.size(); ++k)
        EXPECT_EQ(Numbers(tiles.calls[k], {2, 3, 4, 5, 6, 7}), grid[k]) << "tile " << k;
    // An edge that is never reached draws nothing; a sprite with no width has no grid.
    tiles.calls.clear();
    EXPECT_EQ(ErrorOf([&] {
                  h.Call([&] { return scr::draw_sprite_tiled_area_ext({sprite, 0, 0, 0, 0, 0, std::numeric_limits<double>::infinity(), 15, 255, 1}); });
              }),
              "");
    EXPECT_TRUE(tiles.calls.empty());
    Watch noWidth("sprite_get_width", [](const std::vector<Value>&) { return Value(0); });
    EXPECT_EQ(ErrorOf([&] { h.Call([&] { return scr::draw_sprite_tiled_area_ext({sprite, 0, 0, 0, 0, 0, 40, 15, 255, 1}); }); }),
              "unable to mod by 0");
}

// A tide tiles a room wide and high; only the columns and rows that can show in the view drawn
// to are asked for (a pixel's slack past each edge), in the order they always come.
TEST(DrawHelpers, TiledPartsOutOfViewAreLeftOut) {
    Helpers h;
    ASSERT_TRUE(h.self) << h.world->Log();
    const Value sprite = kAssetIndex("spr_fnkeys");  // 16 x 16
    constexpr int kViewMatrix = 0, kProjectionMatrix = 1;
    const Value view = bi::matrix_get(kViewMatrix), projection = bi::matrix_get(kProjectionMatrix);
    const Value camera = bi::camera_create_view({100, 200, 64, 48});  // x 100 to 164, y 200 to 248
    bi::camera_apply(camera);
    Watch tiles("draw_sprite_part_ext");
    h.Call([&] { return scr::draw_sprite_tiled_area_ext({sprite, 0, 0, 0, 0, 0, 999, 999, 255, 1}); });
    std::vector<std::vector<double>> drawn;
    for (const std::vector<Value>& call : tiles.calls) drawn.push_back(Numbers(call, {6, 7}));
    std::vector<std::vector<double>> expected;
    for (double x : {96, 112, 128, 144, 160})
        for (double y : {192, 208, 224, 240}) expected.push_back({x, y});
    EXPECT_EQ(drawn, expected);
    // An area wholly out of the view draws nothing, on whichever side it lies; one that reaches
    // into the view by a pixel still draws its tile there.
    struct Area {
        double x1, y1, x2, y2;
        size_t tiles;
    };
    for (const Area& a : {Area{0, 0, 90, 999, 0}, Area{180, 0, 999, 999, 0}, Area{0, 0, 999, 180, 0},
                          Area{0, 260, 999, 999, 0}, Area{0, 0, 99, 199, 1}}) {
        tiles.calls.clear();
        h.Call([&] { return scr::draw_sprite_tiled_area_ext({sprite, 0, 0, 0, a.x1, a.y1, a.x2, a.y2, 255, 1}); });
        EXPECT_EQ(tiles.calls.size(), a.tiles) << a.x1 << "," << a.y1 << " to " << a.x2 << "," << a.y2;
    }
    // Out of the view, a sprite with no width still has no grid.
    {
        Watch noWidth("sprite_get_width", [](const std::vector<Value>&) { return Value(0); });
        EXPECT_EQ(ErrorOf([&] { h.Call([&] { return scr::draw_sprite_tiled_area_ext({sprite, 0, 0, 0, 500, 500, 540, 515, 255, 1}); }); }),
                  "unable to mod by 0");
    }
    bi::matrix_set({kViewMatrix, view});
    bi::matrix_set({kProjectionMatrix, projection});
    bi::camera_destroy(camera);
}

TEST(DrawHelpers, SpacedTextOnAFixedPitch) {
    Helpers h;
    ASSERT_TRUE(h.self) << h.world->Log();
    // A text 50 pixels wide whatever it holds: 5 characters give a pitch of 50 div 5 + 2 = 12.
    Watch width("string_width", [](const std::vector<Value>&) { return Value(50); });
    struct Case {
        const char* text;
        int align;
        std::vector<double> xs;
    };
    const Case cases[] = {
        {"HELLO", 0, {112, 124, 136, 148, 160}},
        {"HELLO", 1, {76, 88, 100, 112, 124}},
        {"HELL", 1, {86, 100, 114, 128}},  // pitch 50 div 4 + 2 = 14
        {"HELLO", 2, {-10, 2, 14, 26, 38}},
        {"HELLO", 3, {}},
    };
    for (const Case& c : cases) {
        Watch text("draw_text");
        Watch halign("draw_set_halign");
        h.Call([&] { return scr::draw_text_spaced({100, 7, c.text, 2, c.align}); });
        std::vector<double> xs;
        std::string drawn;
        for (const std::vector<Value>& call : text.calls) {
            xs.push_back(call[0].Real());
            EXPECT_EQ(call[1].Real(), 7);
            drawn += Text(call[2]);
        }
        EXPECT_EQ(xs, c.xs) << c.text << " align " << c.align;
        if (!c.xs.empty()) {
            EXPECT_EQ(drawn, c.text);
        }
        ASSERT_FALSE(halign.calls.empty());
        EXPECT_EQ(halign.calls.back()[0].Real(), 0);  // left-aligned afterwards
    }
    // An empty text has no pitch.
    EXPECT_EQ(ErrorOf([&] { h.Call([] { return scr::draw_text_spaced({0, 0, "", 2, 1}); }); }), "Divide by zero");
}

TEST(DrawHelpers, ShadowFirstThenTheText) {
    Helpers h;
    ASSERT_TRUE(h.self) << h.world->Log();
    Watch text("draw_text_colour");
    h.Call([] { return scr::draw_text_colour_shadowed({10, 20, "A#B", 0, 16777215, 1, 1, 0.5, 1}); });
    ASSERT_EQ(text.calls.size(), 2u);
    EXPECT_EQ(Numbers(text.calls[0], {0, 1, 3, 4, 5, 6, 7}), (std::vector<double>{11, 21, 0, 0, 0, 0, 0.5}));
    EXPECT_EQ(Numbers(text.calls[1], {0, 1, 3, 4, 5, 6, 7}),
              (std::vector<double>{10, 20, 16777215, 16777215, 16777215, 16777215, 1}));
    EXPECT_EQ(Text(text.calls[0][2]), Text(bi::string_hash_to_newline("A#B")));
    EXPECT_EQ(Text(text.calls[1][2]), Text(bi::string_hash_to_newline("A#B")));
}

TEST(DrawHelpers, StretchedAboutThePivot) {
    Helpers h;
    ASSERT_TRUE(h.self) << h.world->Log();
    txl::Instance{h.self}.x = 10.4;
    txl::Instance{h.self}.y = 20.6;
    // Where frame points land while the sprite is drawn, under the world transform of the call.
    std::vector<std::vector<double>> landed;
    Watch sprite("draw_sprite", [&](const std::vector<Value>& args) {
        EXPECT_EQ(Numbers(args, {2, 3}), (std::vector<double>{0, 0}));
        for (const auto& p : {std::pair{0.0, 16.0}, std::pair{4.0, 0.0}}) {
            const Value v = scr::d3d_transform_vertex({p.first, p.second, 0});
            landed.push_back({bi::array_get({v, 0}).Real(), bi::array_get({v, 1}).Real()});
        }
        return Value();
    });
    h.Call([] { return scr::draw_sprite_stretched_origin({0, -1, 0, -16, 2, 0.5}); });
    ASSERT_EQ(landed.size(), 2u);
    EXPECT_EQ(landed[0], (std::vector<double>{10, 37}));  // the pivot stays where the plain sprite has it
    EXPECT_EQ(landed[1], (std::vector<double>{18, 29}));
    // Scale 1: as draw_sprite at the rounded position, whatever the pivot.
    landed.clear();
    h.Call([] { return scr::draw_sprite_stretched_origin({0, -1, 7, 3, 1, 1}); });
    EXPECT_EQ(landed[0], (std::vector<double>{10, 37}));
    EXPECT_EQ(landed[1], (std::vector<double>{14, 21}));
    // The world transform is back as it was.
    const Value after = scr::d3d_transform_vertex({4, 0, 0});
    EXPECT_EQ(bi::array_get({after, 0}).Real(), 4);
    EXPECT_EQ(bi::array_get({after, 1}).Real(), 0);
}
