// The layout stages on a bare model over an element-shaped struct with the element's default
// settings (stage 1), and the parser (stage 2) on a fresh model, read back from the generator state.
#pragma once

#include "GameWorld.h"
#include "Names.h"
#include "Richtext_Grids.h"
#include "Richtext_Parser.h"
#include "Richtext_Support.h"
#include "Richtext_Test_Support.h"
#include "Facade.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace richtext_generator_test {

using rt::Instance;

constexpr double kInf = std::numeric_limits<double>::infinity();

using richtext_test::ErrorOf;
using richtext_test::Text;

// The stages leave their results in this state, which each run resets, so a test must read what it
// needs before it runs a stage again.
inline Instance Generator() { return rt::Obj(scr::__zuduraze_get_generator_state()); }

// A test changes settings through E() or SetCurve, then runs the stage, then reads the results
// with Member; a setting changed after the run has no effect on them.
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
        // With all six numbers zero the curve's end equals its first control point, which the
        // limits stage takes as no curve.
        SetCurve({0, 0, 0, 0, 0, 0});
        e[v::__line_height_min] = -1;
        e[v::__line_height_max] = -1;
        // The type matters here: a string is a percentage and becomes a multiplier, while a plain
        // number is a distance in pixels.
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
        // The reset zeroes the earlier run's results, so a stage that ends in an error leaves
        // zeros, not old numbers that could pass a check.
        rt::CallMember(state, v::__Reset);
        state[v::__element] = element;
        rt::Call(rt::MethodUnbound(&txl_Script___zuduraze_gen_1_model_limits_and_bezier_curves), rt::Obj(model));
    }
    // Converts to a number, so a member that may be undefined has to be read from Generator()
    // instead.
    double Member(const txl::VariableName& name) { return Value(Generator()[name]).Real(); }
    Instance E() { return rt::Obj(element); }

    GameWorld world;
    Value element, model;
};

inline txl::Builtin kDsGridWidth{"ds_grid_width"}, kDsGridHeight{"ds_grid_height"}, kDsMapSet{"ds_map_set"},
    kDsMapDelete{"ds_map_delete"};

class RichtextParser : public RichtextGenerator {
protected:
    // The base goes first because it boots the world and creates the struct that E() returns.
    void SetUp() override {
        RichtextGenerator::SetUp();
        Instance e = E();
        e[v::__starting_font] = "zuduraze_fallback_font";
        e[v::__starting_colour] = 0xFFFFFF;
        e[v::__starting_halign] = 0;
        e[v::__starting_valign] = 0;
        e[v::__ignore_command_tags] = false;
        e[v::__pre_scale] = 1;
    }
    // Stage 2 on a fresh model, after the model's reset; the hint undefined lets the text decide.
    std::string Parse(const char* text, const Value& hint = Value()) {
        E()[v::__text] = text;
        // A new model for each text keeps flags raised by one parse, such as the right-to-left
        // one, from showing up in the next.
        model = rt::NewStruct();
        Instance m = rt::Obj(model);
        for (const txl::VariableName* flag : {&v::__has_devanagari, &v::__has_arabic, &v::__has_thai, &v::__has_hebrew,
                                               &v::__has_r2l, &v::__has_animation})
            m[*flag] = false;
        Instance state = Generator();
        rt::CallMember(state, v::__Reset);
        state[v::__element] = element;
        state[v::__overall_bidi] = hint;
        // Returns the error's message, or an empty string when the parse ran to its end, so tests
        // compare with "" for success.
        return ErrorOf([&] { rt::Call(rt::MethodUnbound(&txl_Script___zuduraze_gen_2_parser), m); });
    }
    // Rows run along the grid's width and columns along its height, hence the row as the first
    // coordinate.
    Value Glyph(int row, int column) { return bi::ds_grid_get({Generator()[v::__glyph_grid], row, column}); }
    Value Control(int row, int column) { return bi::ds_grid_get({Generator()[v::__control_grid], row, column}); }
    // The codes of the glyph rows before the closing row.
    std::vector<int64_t> Codes() {
        std::vector<int64_t> codes;
        // The count includes the closing row: "ab" has a count of 3, and the loop stops after rows
        // 0 and 1.
        for (int i = 0; i + 1 < Value(Generator()[v::__glyph_count]).Int(); ++i) codes.push_back(Glyph(i, rt::GLYPH_UNICODE).Int64());
        return codes;
    }
    std::vector<int64_t> Kinds() {
        std::vector<int64_t> kinds;
        for (int i = 0; i < Value(Generator()[v::__control_count]).Int(); ++i) kinds.push_back(Control(i, rt::CONTROL_TYPE).Int64());
        return kinds;
    }
    Instance Font() { return rt::Obj(scr::__zuduraze_get_font_data("zuduraze_fallback_font")); }
    // The glyph map gives the row for character code 32 and the grid holds that row's metrics, so
    // the key must still be in the map.
    double SpaceMetric(int column) {
        Instance font = Font();
        const Value row = bi::ds_map_find_value({font[v::__glyphs_map], 32});
        return bi::ds_grid_get({font[v::__glyph_data_grid], row, column}).Real();
    }
};

}  // namespace richtext_generator_test
