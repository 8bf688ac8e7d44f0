// The ghost ring: its ghosts made two steps after it, circling a point 8 pixels right of it at a
// steady speed with a gap of empty places, their places whole steps apart after the first wrap,
// their two frames alternating every 8 steps.
#include "GhostWorld.h"

#include <cmath>

using namespace enemies_test;

namespace {
constexpr double kTurn = 360;  // steps in one round: the count runs 0 to 359

class GhostRing : public GhostWorld {
protected:
    CInstance* Ring(double x = 160, double y = 120) { return world.Create(float(x), float(y), "obj_booring"); }
    static std::vector<CInstance*> Ghosts() { return All(obj::obj_booring_boo); }
};
}  // namespace

// Two steps after the ring is made, `boocount` ghosts on consecutive places of `boocount` +
// `gapsize`, the first at the start, each place 2π / speed / places steps on, each first shown on
// its start place.
TEST_F(GhostRing, ItMakesItsGhostsWithAGap) {
    struct Case {
        double boocount, gapsize;
    } cases[] = {{10, 3}, {4, 0}, {3, 5}};
    for (const Case& c : cases) {
        CInstance* ring = Ring();
        At(ring)[v::boocount] = c.boocount;
        At(ring)[v::gapsize] = c.gapsize;
        world.Step(1);
        EXPECT_TRUE(Ghosts().empty());
        world.Step(1);
        const auto ghosts = Ghosts();
        ASSERT_EQ(ghosts.size(), size_t(c.boocount)) << c.boocount << "+" << c.gapsize;
        // made in the ring's alarm, each has had its first step in the same step: it stands on its
        // start place, and its count has moved on by one
        const double spacing = 2 * M_PI / 0.0175 / (c.boocount + c.gapsize);
        for (size_t k = 0; k < ghosts.size(); ++k) {
            txl::Instance g = At(ghosts[k]);
            EXPECT_NEAR(Var(ghosts[k], v::timer), k * spacing + 1, 1e-6) << k;
            EXPECT_EQ(Real(g.xstart), 168);
            EXPECT_EQ(Real(g.ystart), 120);
            EXPECT_EQ(Var(ghosts[k], v::ringsize), 80);
            const double angle = k * spacing * 0.0175;
            EXPECT_NEAR(Real(g.x), float(168 + std::cos(angle) * 80), 1e-3) << k;
            EXPECT_NEAR(Real(g.y), float(120 + std::sin(angle) * 80), 1e-3) << k;
        }
        ClearAll();
        Clear({obj::obj_booring});
    }
}

// The count wraps from 359 to 0; after every ghost has wrapped once the places are whole steps
// apart, and all keep the ring's radius, turning clockwise on screen.
TEST_F(GhostRing, AfterTheFirstWrapItsPlacesAreWholeStepsApart) {
    Ring();
    world.Step(2);
    const auto ghosts = Ghosts();
    ASSERT_EQ(ghosts.size(), 10u);
    world.Step(1);
    const double y0 = Real(At(ghosts[0]).y);
    world.Step(1);
    EXPECT_GT(Real(At(ghosts[0]).y), y0) << "clockwise: from the right, down";
    world.Step(400);
    const double first = Var(ghosts[0], v::timer);
    const double ahead[] = {0, 28, 56, 83, 111, 139, 166, 194, 221, 249};
    for (size_t k = 0; k < ghosts.size(); ++k) {
        const double t = Var(ghosts[k], v::timer);
        EXPECT_EQ(t, std::floor(t)) << k;
        EXPECT_EQ(std::fmod(t - first + kTurn, kTurn), ahead[k]) << k;
        const double dx = Real(At(ghosts[k]).x) - 168, dy = Real(At(ghosts[k]).y) - 120;
        EXPECT_NEAR(std::hypot(dx, dy), 80, 1e-3) << k;
    }
    // the count's wrap: 359, then 0
    StepUntil([&] { return Var(ghosts[0], v::timer) == 359; });
    world.Step(1);
    EXPECT_EQ(Var(ghosts[0], v::timer), 0);
}

// Its look is one of three; its two frames alternate every 8 steps.
TEST_F(GhostRing, ItsFramesAlternateEvery8Steps) {
    CInstance* g = world.Create(100, 100, "obj_booring_boo");
    const double type = Var(g, v::type);
    EXPECT_TRUE(type == 0 || type == 1 || type == 2);
    const double xscale = Var(g, v::xscale);
    EXPECT_TRUE(xscale == 1 || xscale == -1);
    std::vector<double> frames;
    for (int k = 0; k < 24; ++k) {
        world.Step(1);
        frames.push_back(std::floor(Real(At(g).image_index)) - 2 * type);
    }
    const std::vector<double> expected = {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(frames, expected);
    const auto drawn = Drawn(g);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0][4].Real(), xscale);
}

// Made without a ring it stays where it was made, its count growing without end.
TEST_F(GhostRing, AGhostWithoutARingStaysPut) {
    CInstance* g = world.Create(100, 100, "obj_booring_boo");
    world.Step(500);
    EXPECT_EQ(Real(At(g).x), 100);
    EXPECT_EQ(Real(At(g).y), 100);
    EXPECT_EQ(Var(g, v::timer), 500);
}
