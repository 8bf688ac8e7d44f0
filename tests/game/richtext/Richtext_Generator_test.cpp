// The layout stages on a bare model over an element-shaped struct with the element's default
// settings, read back from the generator state.
#include "Code_Error.h"
#include "Code_String.h"
#include "GameWorld.h"
#include "Names.h"
#include "Richtext_Grids.h"
#include "Richtext_Support.h"
#include "Facade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace richtext_generator_test {

using rt::Instance;

constexpr double kInf = std::numeric_limits<double>::infinity();

std::string Text(const Value& v) {
    const char* text = RValue_GetString(v.Raw());
    return text ? text : "";
}

template <typename Call>
std::string ErrorOf(Call call) {
    try {
        call();
    } catch (const QBTXLException& e) {
        return e.what();
    }
    return "";
}

Instance Generator() { return rt::Obj(scr::__zuduraze_get_generator_state()); }

class RichtextGenerator : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Boot()) << world.Log();
        element = rt::NewStruct();
        Instance e = rt::Obj(element);
        // The element's layout defaults.
        e[v::__wrap_max_width] = -1;
        e[v::__wrap_max_height] = -1;
        for (const txl::VariableName* pad : {&v::__padding_l, &v::__padding_t, &v::__padding_r, &v::__padding_b})
            e[*pad] = 0;
        SetCurve({0, 0, 0, 0, 0, 0});
        e[v::__line_height_min] = -1;
        e[v::__line_height_max] = -1;
        e[v::__line_spacing] = "100%";
        model = rt::NewStruct();
    }
    void SetCurve(const std::vector<double>& points) {
        Value array = bi::array_create(0);
        for (size_t i = 0; i < points.size(); ++i) bi::array_set({array, static_cast<int>(i), points[i]});
        rt::Obj(element)[v::__bezier_array] = array;
    }
    // Stage 1 as the model's constructor runs it: a reset state holding the element.
    void RunLimits() {
        Instance state = Generator();
        rt::CallMember(state, v::__Reset);
        state[v::__element] = element;
        rt::Call(rt::MethodUnbound(&txl_Script___zuduraze_gen_1_model_limits_and_bezier_curves), rt::Obj(model));
    }
    double Member(const txl::VariableName& name) { return Value(Generator()[name]).Real(); }
    Instance E() { return rt::Obj(element); }

    GameWorld world;
    Value element, model;
};

// ---- Limits ----

TEST_F(RichtextGenerator, DefaultSettingsGiveNoBoxOnePixelLinesAndFullSpacing) {
    RunLimits();
    EXPECT_EQ(Member(v::__model_max_width), kInf);
    EXPECT_EQ(Member(v::__model_max_height), kInf);
    EXPECT_EQ(Member(v::__line_height_min), 1);
    EXPECT_EQ(Member(v::__line_height_max), kInf);
    EXPECT_EQ(Member(v::__line_spacing_add), 0);
    EXPECT_EQ(Member(v::__line_spacing_multiply), 1);
    EXPECT_TRUE(Value(Generator()[v::__bezier_lengths_array]).IsUndefined());
}

TEST_F(RichtextGenerator, BoxIsTheSettingLessPaddingsOrNoLimit) {
    struct Case {
        double wrap, before, after, expected;
    };
    for (const Case& c : {Case{100, 30, 30, 40}, Case{50, 30, 30, kInf}, Case{-1, 0, 0, kInf}, Case{60, 30, 30, 0},
                          Case{200, 0, 0, 200}}) {
        SCOPED_TRACE(c.wrap);
        E()[v::__wrap_max_width] = c.wrap;
        E()[v::__padding_l] = c.before;
        E()[v::__padding_r] = c.after;
        E()[v::__wrap_max_height] = c.wrap;
        E()[v::__padding_t] = c.before;
        E()[v::__padding_b] = c.after;
        RunLimits();
        EXPECT_EQ(Member(v::__model_max_width), c.expected);
        EXPECT_EQ(Member(v::__model_max_height), c.expected);
    }
}

TEST_F(RichtextGenerator, LineHeightLimitsKeepSettingsAndMapNegativesToOneAndNoLimit) {
    E()[v::__line_height_min] = 12;
    E()[v::__line_height_max] = 40;
    RunLimits();
    EXPECT_EQ(Member(v::__line_height_min), 12);
    EXPECT_EQ(Member(v::__line_height_max), 40);
}

TEST_F(RichtextGenerator, StraightCurveBecomesTheWidthWithAWarningOnlyOverAFiniteBox) {
    SetCurve({100, 0, 200, 0, 300, 0});
    for (double wrap : {-1.0, 120.0}) {
        SCOPED_TRACE(wrap);
        E()[v::__wrap_max_width] = wrap;
        const size_t logBefore = world.Log().size();
        RunLimits();
        const Value lengths = Generator()[v::__bezier_lengths_array];
        ASSERT_EQ(bi::array_length(lengths).Int(), 20);
        EXPECT_EQ(bi::array_get({lengths, 0}).Real(), 0);
        EXPECT_NEAR(bi::array_get({lengths, 19}).Real(), 300, 1e-6);
        // Points along a straight line: the lengths rise with every entry.
        for (int k = 1; k < 20; ++k)
            EXPECT_GT(bi::array_get({lengths, k}).Real(), bi::array_get({lengths, k - 1}).Real()) << k;
        EXPECT_NEAR(Member(v::__model_max_width), 300, 1e-6);
        const std::string added = world.Log().substr(logBefore);
        // The length is the polyline's, in the runtime's string form (300 up to rounding).
        const bool warned =
            added.find("Zuduraze: Warning! Maximum width (120) has been replaced with Bezier curve length (300") !=
                std::string::npos &&
            added.find("). Use -1 as the maximum width to turn off this warning") != std::string::npos;
        EXPECT_EQ(warned, wrap > 0) << added;
    }
}

TEST_F(RichtextGenerator, CurveWhoseEndIsItsFirstControlPointIsNoCurve) {
    SetCurve({50, 50, 80, 0, 50, 50});
    E()[v::__wrap_max_width] = 90;
    RunLimits();
    EXPECT_TRUE(Value(Generator()[v::__bezier_lengths_array]).IsUndefined());
    EXPECT_EQ(Member(v::__model_max_width), 90);
}

TEST_F(RichtextGenerator, LineSpacingIsPixelsOrAPercentageAndAnythingElseIsFatal) {
    struct Case {
        Value spacing;
        double add, multiply;
        bool fatal, traced;
    };
    const std::vector<Case> cases = {{20, 20, 0, false, false},       {"200%", 0, 2, false, false},
                                     {"50%", 0, 0.5, false, false},   {"150", 0, 0, true, false},
                                     {"", 0, 0, true, false},         {"abc%", 0, 0, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(bi::string(c.spacing)));
        E()[v::__line_spacing] = c.spacing;
        const size_t logBefore = world.Log().size();
        // A fatal spacing stores nothing: the reset's zeros stay.
        const std::string error = ErrorOf([&] { RunLimits(); });
        if (c.fatal) {
            EXPECT_EQ(error, "Zuduraze:\nCould not parse line spacing \"" + Text(c.spacing) +
                                 "\"\nLine spacing must be number or percentage strings e.g. \"200%\"\n ");
            EXPECT_EQ(Member(v::__model_max_width), 0);
        } else {
            EXPECT_EQ(error, "");
            EXPECT_EQ(Member(v::__line_spacing_add), c.add);
            EXPECT_EQ(Member(v::__line_spacing_multiply), c.multiply);
        }
        // The conversion's own exception is logged before the library's error.
        const std::string added = world.Log().substr(logBefore);
        const size_t trace = added.find("Zuduraze: "), error_line = added.find("Zuduraze 8.7.1:");
        EXPECT_EQ(trace < error_line && trace != std::string::npos, c.traced) << added;
    }
}

}  // namespace richtext_generator_test
