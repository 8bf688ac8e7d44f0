// The waterfall: its lip and body tiled over its rectangle, and its splashes where it meets water.
#include "WeatherWorld.h"

using namespace effects_test;

namespace {

constexpr int kLipSprite = 1531, kBodySprite = 1530;

using Waterfall = WeatherWorld;

// A tile piece a draw puts down: the frame, the part's corner in the sprite and the rows it covers.
struct TilePiece {
    double frame, partLeft, partTop, top, bottom, left, right;
};
std::vector<TilePiece> Pieces(const Calls& calls, double sprite) {
    std::vector<TilePiece> pieces;
    for (const auto& a : calls.Of("draw_sprite_part_ext")) {
        if (a[0].Real() != sprite) continue;
        const double x = a[6].Real(), y = a[7].Real();
        pieces.push_back({a[1].Real(), a[2].Real(), a[3].Real(), y, y + a[5].Real() - 1, x, x + a[4].Real() - 1});
    }
    return pieces;
}
struct Span {
    double top = 1e9, bottom = -1e9, left = 1e9, right = -1e9;
};
Span SpanOf(const std::vector<TilePiece>& pieces) {
    Span s;
    for (const TilePiece& p : pieces) {
        s.top = std::min(s.top, p.top);
        s.bottom = std::max(s.bottom, p.bottom);
        s.left = std::min(s.left, p.left);
        s.right = std::max(s.right, p.right);
    }
    return s;
}

// The lip fills rows y .. y + 15 whatever the height; the body the rows below, its tiles anchored
// 16 px lower (its first row is the sprite's first). Both at the current frame and alpha.
TEST_F(Waterfall, LipAndBody) {
    const struct {
        double height;
        bool body;
    } cases[] = {{8, false}, {16, false}, {17, true}, {48, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        const Value fall = Piece(obj::obj_waterfall, 100, 50, 40, c.height);
        txl::Of(fall).image_index = 2;
        txl::Of(fall).image_alpha = 0.75;
        Calls calls({{"draw_sprite_part_ext", nullptr}});
        txl::Instance self{nullptr};
        TXL_WITH(fall) bi::event_perform({kDrawEvent, 0});
        const auto lip = Pieces(calls, kLipSprite), body = Pieces(calls, kBodySprite);
        ASSERT_FALSE(lip.empty());
        const Span l = SpanOf(lip);
        EXPECT_EQ(std::vector<double>({l.top, l.bottom, l.left, l.right}), std::vector<double>({50, 65, 100, 139}));
        ASSERT_EQ(body.empty(), !c.body);
        if (c.body) {
            const Span b = SpanOf(body);
            EXPECT_EQ(std::vector<double>({b.top, b.bottom, b.left, b.right}),
                      std::vector<double>({66, 50 + c.height - 1, 100, 139}));
            for (const TilePiece& p : body)
                if (p.top == 66) EXPECT_EQ(p.partTop, 0);
        }
        for (const auto& a : calls.Of("draw_sprite_part_ext")) {
            EXPECT_EQ(a[1].Real(), 2);
            EXPECT_EQ(a[10].Real(), 0xFFFFFF);
            EXPECT_EQ(a[11].Real(), 0.75);
        }
        bi::instance_destroy(fall);
    }
}

// Over water (its top at the bottom edge's row or the next) a splash every 2 steps after the
// first 4, across the width, from 2 above to 4 below the bottom edge, at depth -8; water one row
// lower, none. The flow animates at 0.2.
TEST_F(Waterfall, SplashesOnlyOverWater) {
    const struct {
        double waterTop;
        std::vector<size_t> splashes;  // after steps 1 .. 9
    } cases[] = {{97, {0, 0, 0, 1, 1, 2, 2, 3, 3}}, {98, {0, 0, 0, 1, 1, 2, 2, 3, 3}},
                 {99, {0, 0, 0, 0, 0, 0, 0, 0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.waterTop);
        const Value water = Piece(obj::obj_swim, 0, c.waterTop, 320, 64);
        const Value fall = Piece(obj::obj_waterfall, 100, 50, 32, 48);  // bottom edge row 97
        EXPECT_FLOAT_EQ(Real(txl::Of(fall).image_speed), 0.2);
        std::vector<size_t> seen;
        for (int step = 1; step <= 9; ++step) {
            world.Step(1);
            seen.push_back(Count(obj::obj_smoke_water));
            for (const Value& s : All(obj::obj_smoke_water)) txl::Of(s).image_speed = 0;  // kept to be counted
        }
        EXPECT_EQ(seen, c.splashes);
        for (const Value& s : All(obj::obj_smoke_water)) {
            txl::Instance splash = txl::Of(s);
            EXPECT_GE(Real(splash.x), 100);
            EXPECT_LT(Real(splash.x), 132);
            EXPECT_GE(Real(splash.y), 95);
            EXPECT_LT(Real(splash.y), 101);
            EXPECT_EQ(Real(splash.depth), -8);
        }
        for (int o : {obj::obj_smoke_water, obj::obj_waterfall}) Clear(o);
        bi::instance_destroy(water);
    }
}

}  // namespace
