// The wall-crawling fuzzy: its placement, its start by the player's side, the crawl round an
// outline of touching solid blocks, and the little square it traces in open air.
#include "EnemiesWorld.h"

#include <set>

using namespace enemies_test;

namespace {
class WallFuzzy : public EnemiesWorld {
protected:
    // 16 x 16 about its centre: columns x-8..x+7, rows y-8..y+7.
    CInstance* Fuzzy(double x, double y) { return world.Create(float(x), float(y), "obj_fuzzy_wall"); }
    // Deeper in a block than the pixel of contact it crawls on.
    static bool InSolid(CInstance* f) {
        return bi::collision_rectangle({At(f).bbox_left + 1, At(f).bbox_top + 1, At(f).bbox_right - 1, At(f).bbox_bottom - 1,
                                        obj::obj_solid, false, false}).Truthy();
    }
};
}  // namespace

// Resting on a floor it sinks a pixel and keeps direction 0; under a ceiling, or in open air, it
// takes direction 180.
TEST_F(WallFuzzy, ItsPlacementPicksItsSurface) {
    struct Case {
        double y;
        const char* where;
        double y0, direction;
    } cases[] = {{192, "on the floor", 193, 0}, {120, "in open air", 120, 180}};
    for (const Case& c : cases) {
        Floor();
        CInstance* fuzzy = Fuzzy(100, c.y);
        EXPECT_EQ(Real(At(fuzzy).y), c.y0) << c.where;
        EXPECT_EQ(Real(At(fuzzy).direction), c.direction) << c.where;
        ClearAll();
    }
}

// Two steps in it faces the first player (level counts as right, none as left) and crawls at 1
// that way round; its direction does not change at the start.
TEST_F(WallFuzzy, ItStartsByThePlayersSide) {
    for (const Towards& t : kTowardsFirstPlayer) {
        Floor();
        if (t.player) Player(100 + t.offset, 100);
        CInstance* fuzzy = Fuzzy(100, 192);
        world.Step(1);
        EXPECT_EQ(Real(At(fuzzy).speed), 0) << t.offset;
        world.Step(1);
        EXPECT_EQ(Var(fuzzy, v::xscale), t.dir) << t.offset;
        EXPECT_EQ(Real(At(fuzzy).speed), t.dir) << t.offset;
        ClearAll();
    }
}

// Round a 32 x 32 outline of four touching blocks, either way round, it passes all four sides,
// never sinks into the blocks beyond its pixel of contact and keeps within a pixel or two of them.
TEST_F(WallFuzzy, ItCrawlsRoundAnOutlineOfTouchingBlocks) {
    for (const Towards& t : kTowardsFirstPlayer) {
        for (double bx : {100.0, 116.0})
            for (double by : {100.0, 116.0}) Block("obj_solid", bx, by, 16, 16);
        if (t.player) Player(116 + t.offset, 40);
        CInstance* fuzzy = Fuzzy(116, 92);  // resting on the top, rows 84..99
        std::set<std::string> sides;
        for (int k = 0; k < 400; ++k) {
            world.Step(1);
            ASSERT_FALSE(InSolid(fuzzy)) << "step " << k << " way " << t.dir;
            const double l = Real(At(fuzzy).bbox_left), r = Real(At(fuzzy).bbox_right);
            const double top = Real(At(fuzzy).bbox_top), b = Real(At(fuzzy).bbox_bottom);
            // Beside the outline: its box within 2 pixels of the blocks' box (100..131 each way).
            EXPECT_TRUE(r >= 98 && l <= 133 && b >= 98 && top <= 133) << "step " << k;
            if (b <= 99 && l >= 100 && r <= 131) sides.insert("top");
            if (top >= 132 && l >= 100 && r <= 131) sides.insert("bottom");
            if (r <= 99 && top >= 100 && b <= 131) sides.insert("left");
            if (l >= 132 && top >= 100 && b <= 131) sides.insert("right");
        }
        EXPECT_EQ(sides.size(), 4u) << t.dir;
        ClearAll();
    }
}

// With nothing solid in reach it turns every step and traces a 2-pixel square, home every 4 steps.
TEST_F(WallFuzzy, InOpenAirItTracesALittleSquare) {
    CInstance* fuzzy = Fuzzy(100, 100);
    world.Step(2);
    const double x = Real(At(fuzzy).x), y = Real(At(fuzzy).y);
    std::set<std::pair<double, double>> corners;
    for (int k = 0; k < 8; ++k) {
        world.Step(1);
        corners.insert({Real(At(fuzzy).x), Real(At(fuzzy).y)});
        EXPECT_LE(std::abs(Real(At(fuzzy).x) - x), 2) << k;
        EXPECT_LE(std::abs(Real(At(fuzzy).y) - y), 2) << k;
        if (k % 4 == 3) {
            EXPECT_NEAR(Real(At(fuzzy).x), x, 1e-4) << k;
            EXPECT_NEAR(Real(At(fuzzy).y), y, 1e-4) << k;
        }
    }
    EXPECT_EQ(corners.size(), 4u);
}
