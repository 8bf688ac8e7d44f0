#include <gtest/gtest.h>

#include "Runner_Splash.h"

TEST(Splash, FitsTheImageKeepingItsShapeWithEqualMargins) {
    struct Case {
        float windowW, windowH, imageW, imageH;
        SplashRect expected;
    };
    const Case cases[] = {
        {1600, 900, 300, 300, {350, 0, 900, 900}},   // square in 16:9: margins left and right
        {800, 800, 400, 200, {0, 200, 800, 400}},    // wide in a square: margins above and below
        {1280, 720, 640, 360, {0, 0, 1280, 720}},    // the same shape: none
        {1280, 720, 0, 360, {0, 0, 1280, 720}},      // no image size: the whole window
    };
    for (const Case& c : cases) {
        const SplashRect r = Splash_Fit(c.windowW, c.windowH, c.imageW, c.imageH);
        EXPECT_FLOAT_EQ(r.x, c.expected.x);
        EXPECT_FLOAT_EQ(r.y, c.expected.y);
        EXPECT_FLOAT_EQ(r.width, c.expected.width);
        EXPECT_FLOAT_EQ(r.height, c.expected.height);
    }
}
