// Layout stage 1: the element's wrap box, line-height limits and line spacing as the later stages
// read them, and the arc lengths of its Bézier curve when it has one.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Richtext_Support.h"
#include "Facade.h"
#include "Facade_Error.h"

#include <limits>

using rt::Instance;

namespace {
const Value kInfinity = std::numeric_limits<double>::infinity();
constexpr int kCurveSegments = 19;

// Raises the library's error, so no limit is stored.
void LineSpacingError(const Value& spacing) {
    scr::__zuduraze_error({"Could not parse line spacing \"", spacing,
                           "\"\nLine spacing must be number or percentage strings e.g. \"200%\""});
}
}  // namespace

TXL_SCRIPT(__zuduraze_gen_1_model_limits_and_bezier_curves) {
    Instance statics = rt::Statics(&txl_Script___zuduraze_gen_1_model_limits_and_bezier_curves);
    L(1); if (statics[v::_generator_state].Get().IsUndefined()) statics[v::_generator_state] = scr::__zuduraze_get_generator_state();
    Value state = statics[v::_generator_state];
    Instance element = rt::Obj(rt::Obj(state)[v::__element]);

    // Paddings wider than the box, like a negative setting, mean no limit.
    L(2); Value width = Value(element[v::__wrap_max_width]) - (Value(element[v::__padding_l]) + Value(element[v::__padding_r]));
    L(3); if (width < 0) width = kInfinity;
    L(4); Value height = Value(element[v::__wrap_max_height]) - (Value(element[v::__padding_t]) + Value(element[v::__padding_b]));
    L(5); if (height < 0) height = kInfinity;

    // Six zeros (or a curve ending where its first control point is) is no curve.
    L(6); Value bezier = element[v::__bezier_array];
    L(7); if (bi::array_get({bezier, 0}) != bi::array_get({bezier, 4}) || bi::array_get({bezier, 1}) != bi::array_get({bezier, 5})) {
        L(8); Value points = bi::array_create(6);
        bi::array_copy({points, 0, bezier, 0, 6});
        double p[6];
        for (int i = 0; i < 6; ++i) p[i] = bi::array_get({points, i}).Real();
        // Arc length along a 19-segment polyline through the curve, which starts at the origin.
        L(9); Value lengths = bi::array_create({kCurveSegments + 1, 0});
        double x = 0, y = 0, distance = 0, t = 1.0 / kCurveSegments;
        for (int i = 1; i <= kCurveSegments; ++i) {
            const double u = 1 - t, px = x, py = y;
            x = 3 * u * u * t * p[0] + 3 * u * t * t * p[2] + t * t * t * p[4];
            y = 3 * u * u * t * p[1] + 3 * u * t * t * p[3] + t * t * t * p[5];
            distance += bi::sqrt((x - px) * (x - px) + (y - py) * (y - py)).Real();
            bi::array_set({lengths, i, distance});
            t += 1.0 / kCurveSegments;
        }
        // The text wraps where the curve ends.
        L(10); if (!bi::is_infinity(width).Truthy()) {
            scr::__zuduraze_trace(Value("Warning! Maximum width (") + bi::string(width) +
                                  ") has been replaced with Bezier curve length (" + bi::string(distance) +
                                  "). Use -1 as the maximum width to turn off this warning");
        }
        L(11); width = distance;
        rt::Obj(state)[v::__bezier_lengths_array] = lengths;
    }

    // A line is at least one pixel high.
    L(12); Value lineMin = element[v::__line_height_min];
    if (lineMin < 0) lineMin = 1;
    L(13); Value lineMax = element[v::__line_height_max];
    if (lineMax < 0) lineMax = kInfinity;

    // A number is pixels from one line's top to the next; "N%" is a share of the line's height.
    L(14); Value spacing = element[v::__line_spacing];
    Value add = 0, multiply = 0;
    L(15); if (!bi::is_string(spacing).Truthy()) {
        add = spacing;
    } else {
        L(16); Value n = bi::string_length(spacing);
        L(17); if (bi::string_char_at({spacing, n}) != "%") {
            LineSpacingError(spacing);
            return Value();
        }
        L(18); try {
            multiply = bi::real(bi::string_copy({spacing, 1, n - 1})) / 100;
        } catch (const txl::ScriptError& e) {
            L(19); scr::__zuduraze_trace(Value(e.GetValue()));
            L(20); LineSpacingError(spacing);
            return Value();
        }
    }

    TXL_WITH(state) {
        L(21); self[v::__model_max_width] = width;
        self[v::__model_max_height] = height;
        self[v::__line_height_min] = lineMin;
        self[v::__line_height_max] = lineMax;
        self[v::__line_spacing_add] = add;
        self[v::__line_spacing_multiply] = multiply;
    }
    return Value();
}
TXL_SCRIPT_ASSET(__zuduraze_gen_1_model_limits_and_bezier_curves, __zuduraze_gen_1_model_limits_and_bezier_curves)
