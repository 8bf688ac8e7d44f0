// The lava fall: its tiling slides 2 pixels a step down a surface a sprite wide and a room tall,
// made again after a loss with the scroll kept, and freed when the instance or its room goes.
// The lava masks: measured every 2 steps, the band over the body; the single pieces' animation.
#include "HazardsWorld.h"

using namespace hazards_test;

namespace {
class Lavafall : public HazardsWorld {
protected:
    Value Fall() {
        const Value fall = Make(200, 40, obj::obj_lavafall);
        At(fall).sprite_index = kLavaSprite;
        return fall;
    }
};
}  // namespace

TEST_F(Lavafall, ScrollsAndRebuildsItsSurface) {
    const Value fall = Fall();
    EXPECT_EQ(Num(fall, v::surf), -1);
    Calls calls({{"draw_sprite_tiled", nullptr}, {"draw_surface", nullptr}});
    world.Step(3);
    EXPECT_EQ(Num(fall, v::_y), 6);
    const Value surf = At(fall)[v::surf];
    ASSERT_TRUE(bi::surface_exists(surf).Truthy());
    EXPECT_EQ(bi::surface_get_width(surf).Real(), 16);
    EXPECT_EQ(bi::surface_get_height(surf).Real(), kRoomHeight);
    const auto tiled = calls.Of("draw_sprite_tiled");
    ASSERT_EQ(tiled.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(tiled[i][3].Real(), 2 * (i + 1));
    const auto shown = calls.Of("draw_surface");
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2][1].Real(), 200);
    EXPECT_EQ(shown[2][2].Real(), 40);
    bi::surface_free(surf);  // as a lost device loses it
    world.Step(1);
    EXPECT_TRUE(bi::surface_exists(At(fall)[v::surf]).Truthy()) << "made again";
    EXPECT_EQ(Num(fall, v::_y), 8) << "the scroll carries on";
}

// A fall placed without a look makes no surface and draws nothing, and the game goes on.
TEST_F(Lavafall, WithoutALookDrawsNothing) {
    const Value fall = Make(200, 40, obj::obj_lavafall);
    Calls calls({{"draw_sprite_tiled", nullptr}, {"draw_surface", nullptr}});
    world.Step(3);
    EXPECT_EQ(Num(fall, v::surf), -1);
    EXPECT_EQ(Num(fall, v::_y), 6) << "it still runs";
    EXPECT_TRUE(calls.Of("draw_sprite_tiled").empty());
    EXPECT_TRUE(calls.Of("draw_surface").empty());
}

// The column's surface goes with the instance and with its room.
TEST_F(Lavafall, SurfaceFreedWhenTheFallOrItsRoomGoes) {
    ExpectSurfaceFreedWithItOrItsRoom([&] { return Fall(); });
}

// The mask draws its top band until measured, then down to row `hh` past 17 rows, at the height it
// has when it measures itself again.
TEST_F(Lavafall, MaskMeasuresItselfEveryTwoSteps) {
    const Value mask = Area(64, 100, 32, 48, obj::obj_lavamask);
    At(mask).sprite_index = kLavaSprite;
    auto bottom = [&] {
        Calls calls({{"draw_sprite_part_ext", nullptr}});
        Perform(mask, kDraw, 0);
        double lowest = 0;
        for (const Piece& p : Pieces(calls, kLavaSprite)) lowest = std::max(lowest, p.bottom);
        return lowest;
    };
    EXPECT_EQ(bottom(), 115);
    world.Step(2);
    EXPECT_EQ(Num(mask, v::hh), 47);
    EXPECT_EQ(bottom(), 147);
    EXPECT_EQ(Value(At(mask).image_yscale).Real(), 3) << "the mask keeps its scale";
    At(mask).image_yscale = 17.0 / 16;
    world.Step(2);
    EXPECT_EQ(Num(mask, v::hh), 16);
    EXPECT_EQ(bottom(), 115) << "17 rows leave the last undrawn";
}

// The inner piece stands still, the slopes animate at a frame per 10 steps.
TEST_F(Lavafall, SinglePiecesAnimate) {
    struct Case {
        int object;
        double speed;
    } const cases[] = {{obj::obj_lavamask_in, 0},        {obj::obj_lavamask_slope_l, 0.1}, {obj::obj_lavamask_slope_r, 0.1},
                       {obj::obj_lavamask_slope_sl, 0.1}, {obj::obj_lavamask_slope_sr, 0.1}};
    for (const Case& c : cases) {
        const Value piece = Make(64, 64, c.object);
        EXPECT_FLOAT_EQ(float(Value(At(piece).image_speed).Real()), float(c.speed)) << c.object;
        Clear({c.object});
    }
}
