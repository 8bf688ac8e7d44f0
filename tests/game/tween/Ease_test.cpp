// The easing functions and Ease over the game's own data file: values at chosen times against the
// formulas worked out in doubles, the epsilon splits, and the errors bad times raise.
#include "Code_Error.h"
#include "GameWorld.h"
#include "Names.h"
#include "scripts/tween/Tween_Record.h"
#include "Facade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace ttxs;

namespace {

// Table rows pair an easing call with the value it must give, and CheckTable runs them in order
// inside one freshly booted GameWorld. Tests that need something other than a value, such as an
// error message, an inequality or Ease itself, boot their own world and call the functions
// directly. Raised turns a thrown runtime error into its text, so those checks compare strings. In
// each test the boot comes before the first script call, and a failed boot ends the checks there
// with the world's log as the message.
struct Case {
    const char* name;
    txl::Script ease;
    // Time, start, change and duration, in the order the eases take them. c is a change, not an
    // end value: Linear with 5, 10, 20, 10 gives 20 * 5 / 10 + 10 = 20.
    double t, b, c, d;
    double expected;
    double tolerance;  // 0: equal to a few units in the last place
};

// The ASSERT returns from this helper only, not from the calling test, so code added to a test
// after the call would still run when the boot has failed.
void CheckTable(const Case* cases, size_t count) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    for (size_t i = 0; i < count; ++i) {
        const Case& k = cases[i];
        const double got = k.ease({k.t, k.b, k.c, k.d}).Real();
        // Zero selects the comparison mode and does not demand bit equality: EXPECT_DOUBLE_EQ
        // accepts up to four units in the last place. That suits results of ordinary size, but
        // rounding noise around an expected 0 would fail it, so such a row needs a real tolerance.
        if (k.tolerance == 0)
            EXPECT_DOUBLE_EQ(got, k.expected) << k.name << " at " << k.t;
        else
            EXPECT_NEAR(got, k.expected, k.tolerance) << k.name << " at " << k.t;
    }
}

// The message a call raises, or "" when it returns.
template <typename F>
std::string Raised(F call) {
    try {
        call();
    } catch (const QBTXLException& error) {
        // Other exception types pass through and fail the test. An error with an empty message
        // would look the same as a normal return.
        return error.Message();
    }
    return "";
}

}  // namespace

TEST(Ease, LinearSineAndThePolynomials) {
    const Case cases[] = {
        {"Linear", scr::EaseLinear, 5, 10, 20, 10, 20, 0},
        {"Linear, not clamped", scr::EaseLinear, 20, 10, 20, 10, 50, 0},
        {"InSine end", scr::EaseInSine, 1, 0, 1, 1, 0.9999999999999999, 0},
        {"OutSine", scr::EaseOutSine, 0.5, 0, 1, 1, 0.7071067811865475, 0},
        {"InOutSine", scr::EaseInOutSine, 0.5, 0, 1, 1, 0.49999999999999994, 0},
        {"InQuad", scr::EaseInQuad, 0.5, 0, 1, 1, 0.25, 0},
        {"OutQuad", scr::EaseOutQuad, 0.5, 0, 1, 1, 0.75, 0},
        {"InOutQuad", scr::EaseInOutQuad, 0.5, 0, 1, 1, 0.5, 0},
        {"InQuad, start and scale", scr::EaseInQuad, 2, 10, 8, 4, 12, 0},
        {"InOutQuad end", scr::EaseInOutQuad, 4, 10, 8, 4, 18, 0},
        {"InCubic", scr::EaseInCubic, 0.5, 0, 1, 1, 0.125, 0},
        {"OutCubic", scr::EaseOutCubic, 0.5, 0, 1, 1, 0.875, 0},
        {"InOutCubic", scr::EaseInOutCubic, 0.5, 0, 1, 1, 0.5, 0},
        {"InQuart", scr::EaseInQuart, 0.5, 0, 1, 1, 0.0625, 0},
        {"OutQuart", scr::EaseOutQuart, 0.5, 0, 1, 1, 0.9375, 0},
        {"InOutQuart", scr::EaseInOutQuart, 0.5, 0, 1, 1, 0.5, 0},
        {"InQuint", scr::EaseInQuint, 0.5, 0, 1, 1, 0.03125, 0},
        {"OutQuint", scr::EaseOutQuint, 0.5, 0, 1, 1, 0.96875, 0},
        {"InOutQuint", scr::EaseInOutQuint, 0.5, 0, 1, 1, 0.5, 0},
        {"InOutQuint start", scr::EaseInOutQuint, 0, -3, 6, 2, -3, 0},
    };
    CheckTable(cases, std::size(cases));
}

// Expo misses its ends by c/1024 (c/2048 for InOut); Circ's InOut switches branch 1e-05 early.
TEST(Ease, ExpoAndCirc) {
    const Case cases[] = {
        {"InExpo", scr::EaseInExpo, 0.5, 0, 1, 1, 0.03125, 0},
        {"OutExpo", scr::EaseOutExpo, 0.5, 0, 1, 1, 0.96875, 0},
        {"InOutExpo", scr::EaseInOutExpo, 0.5, 0, 1, 1, 0.5, 0},
        {"InExpo start", scr::EaseInExpo, 0, 0, 1, 1, 1.0 / 1024, 0},
        {"OutExpo end", scr::EaseOutExpo, 1, 0, 1, 1, 0.9990234375, 0},
        {"InOutExpo start", scr::EaseInOutExpo, 0, 0, 1, 1, 1.0 / 2048, 0},
        {"InOutExpo end", scr::EaseInOutExpo, 1, 0, 1, 1, 0.99951171875, 0},
        {"InCirc", scr::EaseInCirc, 3, 10, 8, 4, 12.708497377870819, 0},
        {"InOutCirc first branch", scr::EaseInOutCirc, 0.49999, 0, 1, 1, 0.4968377381512592, 0},
        {"InOutCirc second branch early", scr::EaseInOutCirc, 0.4999975, 0, 1, 1, 0.5015811408065118, 0},
        {"InOutCirc middle", scr::EaseInOutCirc, 0.5, 0, 1, 1, 0.5, 0},
        {"OutCirc at 2d", scr::EaseOutCirc, 2, 7, 1, 1, 7, 0},
        {"OutCirc at 3d", scr::EaseOutCirc, 3, 0, 1, 1, std::sqrt(3.0), 0},
    };
    CheckTable(cases, std::size(cases));
}

// The loose 5e-5 rows sit at rounded times near Back's extremes, about a tenth of the change
// beyond the range. The elastic epsilon rows use tolerance 0 because the result must snap to the
// start or the end: at 5e-6 InElastic gives exactly b = 3, and a change of 1e-6 counts as none, so
// b comes back even at 0.3.
TEST(Ease, BackElasticAndBounce) {
    const Case cases[] = {
        {"InBack", scr::EaseInBack, 0.5, 0, 1, 1, -0.08769750000000004, 0},
        {"InBack lowest", scr::EaseInBack, 0.42, 0, 1, 1, -0.1, 5e-5},
        {"OutBack", scr::EaseOutBack, 0.5, 0, 1, 1, 1.0876975, 0},
        {"OutBack peak", scr::EaseOutBack, 0.58, 0, 1, 1, 1.1, 5e-5},
        {"InOutBack", scr::EaseInOutBack, 0.25, 0, 1, 1, -0.09968184375, 0},
        {"InOutBack end", scr::EaseInOutBack, 1, 0, 1, 1, 1, 1e-12},
        {"InElastic", scr::EaseInElastic, 0.5, 0, 1, 1, -0.015625, 1e-12},
        {"OutElastic", scr::EaseOutElastic, 0.5, 0, 1, 1, 1.015625, 1e-12},
        {"InOutElastic", scr::EaseInOutElastic, 0.5, 0, 1, 1, 0.5, 1e-12},
        {"OutElastic, negative change", scr::EaseOutElastic, 0.5, 0, -1, 1, -1.015625, 1e-12},
        {"InElastic within the epsilon of 0", scr::EaseInElastic, 5e-6, 3, 1, 1, 3, 0},
        {"OutElastic within the epsilon of the end", scr::EaseOutElastic, 1 - 5e-6, 3, 1, 1, 4, 0},
        {"InOutElastic end", scr::EaseInOutElastic, 2, 3, 1, 2, 4, 0},
        {"InElastic, tiny change", scr::EaseInElastic, 0.3, 3, 1e-6, 1, 3, 0},
        {"OutBounce first centre", scr::EaseOutBounce, 1.5 / 2.75, 0, 1, 1, 0.75, 0},
        {"OutBounce second centre", scr::EaseOutBounce, 2.25 / 2.75, 0, 1, 1, 0.9375, 0},
        {"OutBounce third centre", scr::EaseOutBounce, 2.625 / 2.75, 0, 1, 1, 0.984375, 0},
        {"OutBounce touch", scr::EaseOutBounce, 1 / 2.75, 0, 1, 1, 1, 1e-12},
        {"OutBounce end", scr::EaseOutBounce, 4, 2, 1, 4, 3, 1e-12},
        {"InBounce start", scr::EaseInBounce, 0, 2, 1, 4, 2, 1e-12},
        {"InOutBounce middle", scr::EaseInOutBounce, 2, 2, 1, 4, 2.5, 1e-12},
    };
    CheckTable(cases, std::size(cases));
}

TEST(Ease, BounceSplitsTakeTheNextArcWithinTheEpsilon) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    // This time lies 5e-6 before the first split. The first arc, 7.5625 * t * t, would still be
    // just under 1 here, while the second arc falls towards 1 with a slope of about -2.75 and
    // gives roughly 1 + 1.375e-5.
    const double below = scr::EaseOutBounce({1 / 2.75 - 5e-6, 0, 1, 1}).Real();
    EXPECT_GT(below, 1.0);
    // The bound is that slope times an epsilon of 1e-5, the furthest above 1 that an early switch
    // can reach.
    EXPECT_LT(below, 1.0 + 2.75e-5);
}

// Ease runs any ease over a duration of 1, whether it is held as a script index or a method.
TEST(Ease, TheDispatcherCallsTheEaseWithADurationOfOne) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    // Ease takes start, end, amount and ease, so the change is 20 - 10 = 10. InQuad at 0.5 is
    // 0.25, giving 10 + 10 * 0.25 = 12.5; reading 20 as the change would give 15.
    EXPECT_DOUBLE_EQ(scr::Ease({10, 20, 0.5, ScriptIndex(&txl_Script_EaseInQuad)}).Real(), 12.5);
    EXPECT_DOUBLE_EQ(scr::Ease({10, 20, 0.5, G[v::EaseOutQuad]}).Real(), 17.5);
    // The asset's body bound all 31 under their names.
    EXPECT_DOUBLE_EQ(bi::script_execute({G[v::EaseInOutBounce], 1, 0, 1, 1}).Real(), 1);
}

TEST(Ease, BadTimesAndArgumentsRaiseTheRuntimeErrors) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    // Just past the end the root's argument is 1 - 1.0001 * 1.0001, about -0.0002.
    EXPECT_EQ(Raised([] { scr::EaseInCirc({1.0001, 0, 1, 1}); }), "Cannot apply sqrt to negative number.");
    // 0 / 0 is NaN, which has its own message; in the next check 1 / 0 is infinite and drives the
    // argument to minus infinity, so it counts as negative.
    EXPECT_EQ(Raised([] { scr::EaseInCirc({0, 0, 1, 0}); }), "Cannot apply sqrt to NaN");
    EXPECT_EQ(Raised([] { scr::EaseInCirc({1, 0, 1, 0}); }), "Cannot apply sqrt to negative number.");
    EXPECT_EQ(Raised([] { scr::EaseOutCirc({0, 0, 1, 0}); }), "Cannot apply sqrt to NaN");
    // Out of range the other Circ functions reflect instead of failing.
    EXPECT_EQ(Raised([] { scr::EaseInOutCirc({1.5, 0, 1, 1}); }), "");
    // A zero duration divides into infinities or NaN without an error.
    EXPECT_TRUE(std::isinf(scr::EaseInQuad({1, 0, 1, 0}).Real()));
    EXPECT_TRUE(std::isnan(scr::EaseLinear({0, 0, 1, 0}).Real()));
    EXPECT_TRUE(std::isnan(scr::EaseOutElastic({1, 0, 1, 0}).Real()));
    // A missing argument fails at the first operation that meets it.
    EXPECT_NE(Raised([] { scr::EaseLinear({1, 0, 1}); }), "");
    // Only t and b are passed, so the change is missing too. The text is not pinned down, just
    // that an error is raised.
    EXPECT_NE(Raised([] { scr::EaseOutBounce({1, 0}); }), "");
}
