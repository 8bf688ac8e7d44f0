// The path record: straight and smooth polylines, position queries and transforms.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Path_Class.h"

namespace {

struct P {
    float x, y, speed;
};

// The closed state is set explicitly in every case, because a new path starts out closed.
CPath Make(std::vector<P> points, int32_t kind, bool closed, int32_t precision = 4) {
    CPath path;
    path.SetKind(kind);
    path.SetClosed(closed);
    path.SetPrecision(precision);
    for (const P& p : points) path.AddPoint(p.x, p.y, p.speed);
    return path;
}

// ASSERT_EQ needs a void function. On a size mismatch it leaves this helper, which keeps
// expected[i] in range, but the calling test goes on.
void ExpectComputed(const CPath& path, const std::vector<P>& expected) {
    const auto& got = path.Computed();
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_FLOAT_EQ(got[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(got[i].y, expected[i].y) << i;
        EXPECT_FLOAT_EQ(got[i].speed, expected[i].speed) << i;
    }
}

const std::vector<P> kCorner = {{0, 0, 100}, {1000, 0, 100}, {1000, 1000, 50}};

TEST(PathRecord, ANewPathIsStraightClosedOfPrecisionFourAndEmpty) {
    CPath path;
    EXPECT_EQ(path.GetKind(), 0);
    EXPECT_TRUE(path.IsClosed());
    EXPECT_EQ(path.GetPrecision(), 4);
    EXPECT_EQ(path.GetNumber(), 0);
    EXPECT_EQ(path.GetLength(), 0);
}

// The inner point is the control point of a quadratic curve between the middles of its two
// segments, here from (500, 0) to (1000, 500). Halfway, x is 500/4 + 1000/2 + 1000/4 = 875, and
// the speed blends alike: 100/4 + 100/2 + 75/4 = 93.75. Precision p gives 2^p - 1 points per
// curve: none at 0, one at 1, three at 2. An open path adds its own first and last points.
TEST(PathRecord, OpenSmoothPathFollowsTheCurveFigures) {
    ExpectComputed(Make(kCorner, 1, false, 1), {{0, 0, 100}, {875, 125, 93.75f}, {1000, 1000, 50}});
    ExpectComputed(Make(kCorner, 1, false, 2), {{0, 0, 100},
                                                {718.75f, 31.25f, 98.4375f},
                                                {875, 125, 93.75f},
                                                {968.75f, 281.25f, 85.9375f},
                                                {1000, 1000, 50}});
    ExpectComputed(Make(kCorner, 1, false, 0), {{0, 0, 100}, {1000, 1000, 50}});
}

TEST(PathRecord, ClosedSmoothPathEndsOnItsFirstComputedPoint) {
    // When closed, each of the three points is a corner with its own curve, of 2^4 - 1 = 15 points
    // at precision 4.
    const CPath path = Make(kCorner, 1, true, 4);
    const auto& c = path.Computed();
    ASSERT_EQ(c.size(), 46u);  // three pieces of 15, then the first point again
    EXPECT_EQ(c.front().x, c.back().x);
    EXPECT_EQ(c.front().y, c.back().y);
    // Precision 0 has no curve points to close on: no polyline at all, and nothing to follow.
    const CPath bare = Make(kCorner, 1, true, 0);
    EXPECT_TRUE(bare.Computed().empty());
    EXPECT_EQ(bare.GetLength(), 0);
}

TEST(PathRecord, SmallOrOddSmoothPaths) {
    // A lone point is doubled, so the polyline still has two ends. Two points leave no corner to
    // round and stay a straight line.
    ExpectComputed(Make({{3, 4, 100}}, 1, false), {{3, 4, 100}, {3, 4, 100}});
    ExpectComputed(Make({{0, 0, 100}, {10, 0, 50}}, 1, false), {{0, 0, 100}, {10, 0, 50}});
}

TEST(PathRecord, ClosedStraightPathReturnsToItsStart) {
    const CPath path = Make({{0, 0, 100}, {30, 0, 100}, {30, 40, 100}}, 0, true);
    ExpectComputed(path, {{0, 0, 100}, {30, 0, 100}, {30, 40, 100}, {0, 0, 100}});
    // The sides of 30 and 40 plus the closing side of 50.
    EXPECT_FLOAT_EQ(path.GetLength(), 120);
    const CPath single = Make({{5, 5, 100}}, 0, true);
    ExpectComputed(single, {{5, 5, 100}, {5, 5, 100}});
    EXPECT_EQ(single.GetLength(), 0);
}

TEST(PathRecord, PositionQueries) {
    const CPath line = Make({{0, 0, 100}, {100, 0, 50}}, 0, false);
    // Positions below 0 or above 1 are held to the ends, and NaN counts as 0. At 0.25 the speed is
    // 100 - 0.25 * 50 = 87.5.
    const struct {
        float t, x, speed;
    } cases[] = {{0.25f, 25, 87.5f}, {-3, 0, 100}, {7, 100, 50}, {NAN, 0, 100}, {1, 100, 50}};
    for (const auto& c : cases) {
        const CPathPoint p = line.GetPosition(c.t);
        EXPECT_FLOAT_EQ(p.x, c.x) << c.t;
        EXPECT_FLOAT_EQ(p.speed, c.speed) << c.t;
    }
    const CPathPoint none = CPath().GetPosition(0.5f);
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(none.speed, 100);
    const CPath still = Make({{7, 8, 30}, {7, 8, 60}}, 0, false);
    EXPECT_EQ(still.GetPosition(0.7f).speed, 30);  // length 0: the first computed point
    // Coinciding points with different speeds: the spot itself answers the later one.
    const CPath step = Make({{0, 0, 100}, {50, 0, 100}, {50, 0, 20}, {100, 0, 20}}, 0, false);
    EXPECT_EQ(step.GetPosition(0.5f).speed, 20);
}

TEST(PathRecord, PointEditsOutsideTheirRangeChangeNothing) {
    CPath path = Make({{0, 0, 100}, {10, 0, 100}, {20, 0, 100}}, 0, false);
    for (int32_t i : {-1, 3}) {
        const CPathPoint p = path.GetPoint(i);
        EXPECT_EQ(p.x, 0);
        EXPECT_EQ(p.y, 0);
        EXPECT_EQ(p.speed, 1);
    }
    path.ChangePoint(3, 9, 9, 9);
    path.DeletePoint(-1);
    path.InsertPoint(5, 9, 9, 9);
    EXPECT_EQ(path.GetNumber(), 3);
    // An index equal to the count is outside for ChangePoint but valid for InsertPoint, where it
    // adds at the end.
    path.InsertPoint(3, 30, 0, 100);
    EXPECT_FLOAT_EQ(path.GetLength(), 30);
    // Source and target are one list here, so a copy running to the source's end would chase its
    // own growth. The four points must become eight.
    path.Append(&path);  // onto itself: doubled
    EXPECT_EQ(path.GetNumber(), 8);
}

TEST(PathRecord, KindAndPrecisionAreKeptInRange) {
    CPath path;
    for (int32_t kind : {2, -1}) {
        // Kind 1 is set first so that a setter which merely ignored the bad value would leave 1
        // and fail the check.
        path.SetKind(1);
        path.SetKind(kind);
        EXPECT_EQ(path.GetKind(), 0) << kind;
    }
    path.SetPrecision(12);
    EXPECT_EQ(path.GetPrecision(), 8);
    path.SetPrecision(-3);
    EXPECT_EQ(path.GetPrecision(), 0);
}

TEST(PathRecord, TransformsWorkAboutTheCentreAndKeepSpeeds) {
    CPath path = Make({{0, 0, 70}, {100, 0, 100}, {100, 50, 100}}, 0, false);  // centre (50, 25)
    path.Mirror();
    EXPECT_FLOAT_EQ(path.GetPoint(0).x, 100);
    path.Flip();
    EXPECT_FLOAT_EQ(path.GetPoint(0).y, 50);
    // Mirror and flip keep the centre at (50, 25), so x 100 goes to 50 + 2 * 50 = 150.
    path.Scale(2, 1);
    EXPECT_FLOAT_EQ(path.GetPoint(0).x, 150);
    path.Shift(-150, -50);
    EXPECT_FLOAT_EQ(path.GetPoint(0).x, 0);
    EXPECT_FLOAT_EQ(path.GetPoint(0).speed, 70);
    CPath arm = Make({{0, 0, 100}, {10, 0, 100}}, 0, false);  // centre (5, 0)
    arm.Rotate(90);  // anticlockwise on a y-down screen: the right end goes up
    EXPECT_NEAR(arm.GetPoint(1).x, 5, 1e-4);
    EXPECT_NEAR(arm.GetPoint(1).y, -5, 1e-4);
    arm.Reverse();
    EXPECT_NEAR(arm.GetPoint(0).y, -5, 1e-4);
}

TEST(PathRecord, AHugeLoadedPrecisionStaysBounded) {
    CPath path;
    // Load keeps the precision it is given, where SetPrecision limits it to 8. The bound must
    // therefore apply when the curve is computed, as 2^precision points could not be built.
    path.Load(1, false, 2000000000, {{0, 0, 100}, {1e30f, 0, 100}, {1e30f, 1e30f, 100}});
    EXPECT_LT(path.Computed().size(), 5000u);
    EXPECT_EQ(path.GetPrecision(), 2000000000);
}

}  // namespace
