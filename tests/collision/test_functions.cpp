/*
 * Checks the plain geometry helpers on small shapes whose answers can be worked out by hand,
 * mostly at edges and corners where inclusive and exclusive rules differ. One test goes through
 * the function registry instead, calling a built-in by name with RValue arguments as a check on
 * the wrapper around the geometry.
 */
#include "Code_Function.h"
#include "Collision_Functions.h"

#include <gtest/gtest.h>

TEST(CollisionFunctions, PointInTriangleEdges) {
    // Right triangle (0,0) (10,0) (0,10).
    EXPECT_TRUE(Geom_PointInTriangle(1, 1, 0, 0, 10, 0, 0, 10));
    EXPECT_TRUE(Geom_PointInTriangle(0, 0, 0, 0, 10, 0, 0, 10));   // a corner: u = w = 0
    EXPECT_FALSE(Geom_PointInTriangle(5, 5, 0, 0, 10, 0, 0, 10));  // the hypotenuse: u + w = 1
    EXPECT_FALSE(Geom_PointInTriangle(-1, 1, 0, 0, 10, 0, 0, 10));
    // All three corners lie on y = x, so the area is zero and the answer is false even though (1,
    // 1) is on the segment.
    EXPECT_FALSE(Geom_PointInTriangle(1, 1, 0, 0, 5, 5, 10, 10));  // degenerate
}

TEST(CollisionFunctions, RectangleTests) {
    // The expected codes are 0 for apart, 1 for the first shape wholly inside the second, and 2
    // for any other contact, including a mere touch or a rectangle that surrounds the triangle. In
    // the last case the nearest corner (4, 4) is about 5.66 from the centre, within the radius of
    // 6.
    struct Case {
        const char* what;
        int got, want;
    } cases[] = {
        {"inside", Geom_RectangleInRectangle(2, 2, 4, 4, 0, 0, 10, 10), 1},
        {"reversed corners", Geom_RectangleInRectangle(4, 4, 2, 2, 10, 10, 0, 0), 1},
        {"edge touch", Geom_RectangleInRectangle(10, 0, 20, 10, 0, 0, 10, 10), 2},
        {"corner touch", Geom_RectangleInRectangle(10, 10, 20, 20, 0, 0, 10, 10), 2},
        {"apart", Geom_RectangleInRectangle(11, 0, 20, 10, 0, 0, 10, 10), 0},
        {"tri inside", Geom_RectangleInTriangle(1, 1, 2, 2, 0, 0, 10, 0, 0, 10), 1},
        {"tri partly", Geom_RectangleInTriangle(4, 4, 6, 6, 0, 0, 10, 0, 0, 10), 2},
        {"tri around", Geom_RectangleInTriangle(-5, -5, 20, 20, 0, 0, 10, 0, 0, 10), 2},
        {"tri beside", Geom_RectangleInTriangle(6, 6, 9, 9, 0, 0, 10, 0, 0, 10), 0},
        {"circle inside", Geom_RectangleInCircle(-1, -1, 1, 1, 0, 0, 5), 1},
        {"circle partly", Geom_RectangleInCircle(0, 0, 10, 10, 0, 0, 5), 2},
        {"circle apart", Geom_RectangleInCircle(10, 10, 20, 20, 0, 0, 5), 0},
        {"circle reversed corners", Geom_RectangleInCircle(20, 20, 4, 4, 0, 0, 6), 2},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(CollisionFunctions, RegisteredAndAnswerNumbers) {
    InitCollisionGeometryFunctions();
    int id = -1;
    // An assertion rather than an expectation, since the id is used for the lookup below and would
    // still be -1 on failure.
    ASSERT_TRUE(Function_Find("point_in_rectangle", &id));
    const char* name;
    BuiltinCallback callback;
    int argc;
    Function_GetInfo(id, &name, &callback, &argc);
    EXPECT_EQ(argc, 6);
    RValue args[6];
    const double values[6] = {5, 10, 0, 0, 10, 10};  // on the bottom edge: inside
    for (int i = 0; i < 6; ++i) RValue_InitReal(&args[i], values[i]);
    RValue result;
    // Starting as undefined means the number kind checked below must have been written by the
    // callback.
    RValue_InitUndefined(&result);
    callback(result, nullptr, nullptr, 6, args);
    EXPECT_EQ(RValue_Kind(&result), uint32_t(KIND_NUMBER));
    EXPECT_EQ(result.real, 1.0);
    // Only x changes; the other five arguments are reused, and 10.5 lies past the right edge at
    // 10.
    RValue_InitReal(&args[0], 10.5);
    callback(result, nullptr, nullptr, 6, args);
    EXPECT_EQ(result.real, 0.0);
}

TEST(CollisionFunctions, DistancesAndGrid) {
    EXPECT_DOUBLE_EQ(Geom_BoxDistanceToPoint(0, 0, 10, 10, 5, 5), 0.0);
    // The point is 3 right of and 4 below the corner (10, 10), hence 5.
    EXPECT_DOUBLE_EQ(Geom_BoxDistanceToPoint(0, 0, 10, 10, 13, 14), 5.0);
    EXPECT_DOUBLE_EQ(Geom_BoxDistanceToPoint(0, 0, 10, 10, -3, -4), 5.0);
    EXPECT_FLOAT_EQ(Geom_BoxGap(0, 0, 10, 10, 13, 14, 20, 20), 5.0f);  // other right-below
    EXPECT_FLOAT_EQ(Geom_BoxGap(13, 14, 20, 20, 0, 0, 10, 10), 5.0f);  // other left-above
    EXPECT_FLOAT_EQ(Geom_BoxGap(0, 0, 10, 10, 5, 5, 20, 20), 0.0f);
    EXPECT_TRUE(Geom_OnGrid(32, 16));
    // A remainder of 0.0005 still counts as on the grid, while the whole unit in the next case
    // does not.
    EXPECT_TRUE(Geom_OnGrid(32.0005, 16));
    EXPECT_FALSE(Geom_OnGrid(33, 16));
    EXPECT_TRUE(Geom_OnGrid(33, 0));  // no snap on this axis
}
