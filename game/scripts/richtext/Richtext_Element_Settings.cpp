// The text element's fields, its setters with the dirty flags they raise, and the matrix that
// places its model: what must be laid out again, rebuilt or recomputed is marked by the setter
// and done on the next use.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Richtext_Element.h"
#include "Richtext_Support.h"
#include "Facade.h"

#include <cstdint>
#include <string_view>

using rt::Instance;

namespace {

// What the setters return, so that calls can be chained.
Value Self(Instance self) { return rt::ValueOf(self); }

// Keeps the low 24 bits and drops anything above them: 0x1FF8040 becomes 0xFF8040. Passing through
// a double loses nothing, since 24 bits fit exactly.
Value Low24(const Value& colour) { return bi::int64(double(bi::int64(colour).Int64() & 0xFFFFFF)); }

// Gives an omitted or undefined argument its default; 0 and false are kept as real values.
Value Or(const Value& v, const Value& fallback) { return v.IsUndefined() ? fallback : v; }

// Raised by setters whose value goes into the model itself. Setters that only tint or place the
// finished model leave it alone, which spares a new layout.
void MarkModel(Instance self) { self[v::__model_cache_name_dirty] = true; }

// A colour name replaced by the configured colour; an unknown name is fatal.
Value NamedColour(const Value& colour) {
    // Values that are not strings, undefined included, pass through untouched. The blend setter
    // relies on this to recognise an omitted colour.
    if (!bi::is_string(colour).Truthy()) return colour;
    Value colours = scr::__zuduraze_config_colours();
    if (!bi::variable_struct_exists({colours, colour}).Truthy()) {
        scr::__zuduraze_error({"Colour name \"", colour, "\" not recognised"});
        return Value();
    }
    return bi::variable_struct_get({colours, colour});
}

// Wrapping applies only for a finite width of 0 or more. A width of -1 or infinity is still stored
// but leaves wrapping off.
bool IsFiniteWidth(const Value& width) { return width >= 0 && !bi::is_infinity(width).Truthy(); }

// The three wrap setters share these six fields.
void StoreWrap(Instance self, const Value& apply, const Value& width, const Value& height, const Value& perChar,
               const Value& noPages, const Value& maxScale) {
    self[v::__wrap_apply] = apply;
    self[v::__wrap_max_width] = width;
    self[v::__wrap_max_height] = height;
    self[v::__wrap_per_char] = perChar;
    self[v::__wrap_no_pages] = noPages;
    self[v::__wrap_max_scale] = maxScale;
}

}  // namespace

void rt::InitElementFields(Instance self) {
    // The shared state must already be on the element, because the frame count and the default
    // font are read from it here.
    Instance state = rt::Obj(self[v::__zuduraze_state]);
    self[v::__flushed] = false;
    self[v::__model_cache_name_dirty] = true;
    self[v::__model_cache_name] = Value();
    self[v::__model] = Value();
    // Starting at the current frame count means a draw in the same library frame as the creation
    // does not advance the animation clock.
    self[v::__last_drawn] = Value(state[v::__frames]);
    self[v::__freeze] = false;
    self[v::__starting_font] = Value(state[v::__default_font]);
    self[v::__starting_colour] = scr::__zuduraze_process_colour(16777215);
    self[v::__starting_halign] = 0;
    self[v::__starting_valign] = 0;
    self[v::__blend_colour] = 16777215;
    self[v::__blend_alpha] = 1;
    self[v::__skew_x] = 0;
    self[v::__skew_y] = 0;
    self[v::__gradient_colour] = 0;
    self[v::__gradient_alpha] = 0;
    self[v::__flash_colour] = 16777215;
    self[v::__flash_alpha] = 0;
    self[v::__randomize_animation] = false;
    self[v::__origin_x] = 0;
    self[v::__origin_y] = 0;
    self[v::__pre_scale] = 1;
    self[v::__post_xscale] = 1;
    self[v::__post_yscale] = 1;
    self[v::__post_angle] = 0;
    // The matrix starts dirty with undefined coordinates, so the first update builds it whatever
    // position is given.
    self[v::__matrix_dirty] = true;
    self[v::__matrix] = Value();
    self[v::__matrix_inverse] = Value();
    self[v::__matrix_x] = Value();
    self[v::__matrix_y] = Value();
    // Wrapping starts switched off, with -1 standing for no limit in both directions and a largest
    // scale of 1.
    StoreWrap(self, false, -1, -1, false, false, 1);
    self[v::__scale_to_box_dirty] = true;
    self[v::__scale_to_box_width] = 0;
    self[v::__scale_to_box_height] = 0;
    self[v::__scale_to_box_maximise] = false;
    // Undefined differs from every computed scale, so the first computation also marks the matrix
    // and the box. Its own flag starts raised, so the value is filled in before the matrix uses
    // it.
    self[v::__scale_to_box_scale] = Value();
    self[v::__line_height_min] = -1;
    self[v::__line_height_max] = -1;
    self[v::__line_spacing] = "100%";
    self[v::__page] = 0;
    self[v::__ignore_command_tags] = false;
    self[v::__template] = Value();
    self[v::__bezier_array] = bi::array_create({6, 0});
    self[v::__bezier_using] = false;
    self[v::__tw_reveal] = Value();
    self[v::__tw_reveal_window_array] = bi::array_create({6, 0});
    // The clock starts from the current time, not from 0, so elements created at different moments
    // start at different phases.
    self[v::__animation_time] = txl::BuiltinGlobal(v::current_time);
    self[v::__animation_speed] = 1;
    self[v::__animation_blink_state] = true;
    for (const auto* field : {&v::__padding_l, &v::__padding_t, &v::__padding_r, &v::__padding_b}) self[*field] = 0;
    for (const auto* field : {&v::__msdf_shadow_colour, &v::__msdf_shadow_alpha, &v::__msdf_shadow_xoffset,
                              &v::__msdf_shadow_yoffset, &v::__msdf_shadow_softness, &v::__msdf_border_colour,
                              &v::__msdf_border_thickness})
        self[*field] = 0;
    // The one MSDF setting that does not start at 0.
    self[v::__msdf_feather_thickness] = 1;
    self[v::__bidi_hint] = Value();
    self[v::__z] = 0;
    self[v::__region_active] = Value();
    for (const auto* field : {&v::__region_glyph_start, &v::__region_glyph_end, &v::__region_colour, &v::__region_blend})
        self[*field] = 0;
    self[v::__bbox_dirty] = true;
    self[v::__bbox_matrix] = Value();
    // The sizes start at 1, not 0, because edges are inclusive: from 0 to 0 gives 1.
    self[v::__bbox_raw_width] = 1;
    self[v::__bbox_raw_height] = 1;
    for (const auto* field : {&v::__bbox_aabb_left, &v::__bbox_aabb_top, &v::__bbox_aabb_right, &v::__bbox_aabb_bottom})
        self[*field] = 0;
    self[v::__bbox_aabb_width] = 1;
    self[v::__bbox_aabb_height] = 1;
    for (const auto* field : {&v::__bbox_obb_x0, &v::__bbox_obb_y0, &v::__bbox_obb_x1, &v::__bbox_obb_y1, &v::__bbox_obb_x2,
                              &v::__bbox_obb_y2, &v::__bbox_obb_x3, &v::__bbox_obb_y3})
        self[*field] = 0;
}

TXL_SCRIPT(__zuduraze_element_starting_format) {
    L(1); Value font = argument[0];
    // Undefined keeps the present font, and another value that is not a string is an error. The
    // model is marked only when the name differs, so repeating the same call every frame costs no
    // layout.
    if (bi::is_string(font).Truthy()) {
        if (font != self[v::__starting_font]) {
            self[v::__starting_font] = font;
            MarkModel(self);
        }
    } else if (!font.IsUndefined()) {
        scr::__zuduraze_error("Fonts should be specified using their name as a string\nUse <undefined> to not set a new font");
    }
    L(2); if (!argument[1].IsUndefined()) {
        Value colour = scr::__zuduraze_process_colour(argument[1]);
        // A negative result from the colour lookup leaves the present colour in place.
        if (colour >= 0 && colour != self[v::__starting_colour]) {
            self[v::__starting_colour] = Low24(colour);
            MarkModel(self);
        }
    }
    return Self(self);
}

TXL_SCRIPT(__zuduraze_element_align) {
    // The named alignments become the numbers 3 to 6 before the comparison below, so asking for
    // "pin_left" twice marks the model once. Both spellings of centre give 4, and other values
    // pass through as given.
    L(1); Value h = argument[0];
    if (bi::is_string(h).Truthy()) {
        if (h == "pin_left") h = 3;
        else if (h == "pin_centre" || h == "pin_center") h = 4;
        else if (h == "pin_right") h = 5;
        else if (h == "fa_justify") h = 6;
    }
    L(2); if (h != self[v::__starting_halign]) {
        self[v::__starting_halign] = h;
        MarkModel(self);
    }
    if (argument[1] != self[v::__starting_valign]) {
        self[v::__starting_valign] = argument[1];
        MarkModel(self);
    }
    return Self(self);
}

TXL_SCRIPT(__zuduraze_element_blend) {
    L(1); Value colour = NamedColour(argument[0]);
    // Colour and alpha can be set separately, since an undefined one keeps its present value.
    // Neither marks the model, as the tint is not part of the layout.
    L(2); if (!colour.IsUndefined()) self[v::__blend_colour] = Low24(colour);
    if (!argument[1].IsUndefined()) self[v::__blend_alpha] = argument[1];
    return Self(self);
}

TXL_SCRIPT(__zuduraze_element_gradient) {
    L(1); Value colour = NamedColour(argument[0]);
    // Unlike in the blend setter, both values are stored on every call, so both have to be given.
    L(2); self[v::__gradient_colour] = Low24(colour);
    self[v::__gradient_alpha] = argument[1];
    return Self(self);
}

TXL_SCRIPT(__zuduraze_element_fog) {
    L(1); scr::__zuduraze_error(".fog() has been replaced by .flash()");
    return Value();
}

TXL_SCRIPT(__zuduraze_element_flash) {
    L(1); Value colour = NamedColour(argument[0]);
    L(2); self[v::__flash_colour] = Low24(colour);
    self[v::__flash_alpha] = argument[1];
    return Self(self);
}

TXL_SCRIPT(__zuduraze_element_origin) {
    // The origin moves the finished model without changing its layout, so only the matrix and the
    // box are marked.
    L(1); if (argument[0] != self[v::__origin_x] || argument[1] != self[v::__origin_y]) {
        self[v::__origin_x] = argument[0];
        self[v::__origin_y] = argument[1];
        self[v::__matrix_dirty] = true;
        self[v::__bbox_dirty] = true;
    }
    return Self(self);
}

TXL_SCRIPT(__zuduraze_element_transform) {
    L(1); Value xs = argument[0];
    // A single argument scales both axes and clears the angle: transform(2) means 2, 2 and 0.
    // Omitted values do not keep their earlier setting.
    Value ys = Or(argument[1], xs);
    Value angle = Or(argument[2], 0);
    L(2); if (xs != self[v::__post_xscale] || ys != self[v::__post_yscale] || angle != self[v::__post_angle]) {
        self[v::__post_xscale] = xs;
        self[v::__post_yscale] = ys;
        self[v::__post_angle] = angle;
        self[v::__matrix_dirty] = true;
        self[v::__bbox_dirty] = true;
    }
    return Self(self);
}

TXL_SCRIPT(__zuduraze_element_scale) {
    // This scale is an input to the layout, so it marks the model, while the scales of transform
    // act on the finished model through the matrix.
    L(1); if (argument[0] != self[v::__pre_scale]) {
        self[v::__pre_scale] = argument[0];
        MarkModel(self);
    }
    return Self(self);
}

TXL_SCRIPT(__zuduraze_element_skew) {
    // Raises no flags, because skew enters neither the matrix nor the box computed here.
    L(1); self[v::__skew_x] = argument[0];
    self[v::__skew_y] = argument[1];
    return Self(self);
}

TXL_SCRIPT(__zuduraze_element_scale_to_box) {
    L(1); Value w = argument[0], h = argument[1];
    // Omitted and negative sizes become 0, which means no limit on that side.
    if (w.IsUndefined() || w < 0) w = 0;
    if (h.IsUndefined() || h < 0) h = 0;
    Value maximise = Or(argument[2], false);
    L(2); if (w != self[v::__scale_to_box_width] || h != self[v::__scale_to_box_height] ||
              maximise != self[v::__scale_to_box_maximise]) {
        self[v::__scale_to_box_width] = w;
        self[v::__scale_to_box_height] = h;
        self[v::__scale_to_box_maximise] = maximise;
        // Only the scale step is marked. That step marks the matrix and the box itself if the
        // resulting scale really differs.
        self[v::__scale_to_box_dirty] = true;
    }
    return Self(self);
}

TXL_SCRIPT(__zuduraze_element_wrap) {
    L(1); Value w = argument[0], h = Or(argument[1], -1), perChar = Or(argument[2], false);
    // The settings are compared with all six wrap fields, since fit_to_box and pin_guide_width
    // write the same ones. The same width and height set by fit_to_box still count as a change,
    // because that setter turns pages off.
    L(2); if (Value(self[v::__wrap_apply]).Truthy() && w == self[v::__wrap_max_width] && h == self[v::__wrap_max_height] &&
              perChar == self[v::__wrap_per_char] && !Value(self[v::__wrap_no_pages]).Truthy() && self[v::__wrap_max_scale] == 1)
        return Self(self);
    L(3); MarkModel(self);
    self[v::__bbox_dirty] = true;
    // A new wrap gives the model a new size, so the box and the box scale derived from that size
    // must follow.
    self[v::__scale_to_box_dirty] = true;
    StoreWrap(self, IsFiniteWidth(w), w, h, perChar, false, 1);
    return Self(self);
}

TXL_SCRIPT(__zuduraze_element_fit_to_box) {
    // The largest scale defaults to 1, so text is not enlarged unless the caller allows it.
    L(1); Value w = argument[0], h = argument[1], perChar = Or(argument[2], false), maxScale = Or(argument[3], 1);
    L(2); if (Value(self[v::__wrap_apply]).Truthy() && w == self[v::__wrap_max_width] && h == self[v::__wrap_max_height] &&
              perChar == self[v::__wrap_per_char] && Value(self[v::__wrap_no_pages]).Truthy() && maxScale == self[v::__wrap_max_scale])
        return Self(self);
    L(3); MarkModel(self);
    // The matrix includes the model's fit scale, which this mode can change even when the position
    // stays the same.
    self[v::__matrix_dirty] = true;
    self[v::__bbox_dirty] = true;
    self[v::__scale_to_box_dirty] = true;
    // The fifth value, true, turns pages off; this is what sets the mode apart from wrap.
    StoreWrap(self, IsFiniteWidth(w), w, h, perChar, true, maxScale);
    return Self(self);
}

TXL_SCRIPT(__zuduraze_element_pin_guide_width) {
    L(1); Value w = argument[0];
    L(2); if (!Value(self[v::__wrap_apply]).Truthy() && w == self[v::__wrap_max_width] && self[v::__wrap_max_height] == -1 &&
              !Value(self[v::__wrap_per_char]).Truthy() && !Value(self[v::__wrap_no_pages]).Truthy() && self[v::__wrap_max_scale] == 1)
        return Self(self);
    L(3); MarkModel(self);
    self[v::__bbox_dirty] = true;
    self[v::__scale_to_box_dirty] = true;
    // Stores a width but leaves wrapping off, so the width serves as a guide only. The height goes
    // back to -1 and the largest scale to 1, which clears what an earlier wrap or fit left behind.
    StoreWrap(self, false, w, -1, false, false, 1);
    return Self(self);
}

TXL_SCRIPT(__zuduraze_element_line_height) {
    // The two limits are compared one by one, and a change to either marks the model.
    L(1); if (argument[0] != self[v::__line_height_min]) {
        self[v::__line_height_min] = argument[0];
        MarkModel(self);
    }
    if (argument[1] != self[v::__line_height_max]) {
        self[v::__line_height_max] = argument[1];
        MarkModel(self);
    }
    return Self(self);
}

TXL_SCRIPT(__zuduraze_element_line_spacing) {
    // Compared as given, so the default text "100%" and a number count as different values.
    L(1); if (argument[0] != self[v::__line_spacing]) {
        self[v::__line_spacing] = argument[0];
        MarkModel(self);
    }
    return Self(self);
}

TXL_SCRIPT(__zuduraze_element_padding) {
    // Padding affects the layout, the placement offset, the box and the scale to a box, so a
    // change to one side raises all four flags.
    L(1); if (argument[0] != self[v::__padding_l] || argument[1] != self[v::__padding_t] || argument[2] != self[v::__padding_r] ||
              argument[3] != self[v::__padding_b]) {
        self[v::__padding_l] = argument[0];
        self[v::__padding_t] = argument[1];
        self[v::__padding_r] = argument[2];
        self[v::__padding_b] = argument[3];
        MarkModel(self);
        self[v::__matrix_dirty] = true;
        self[v::__bbox_dirty] = true;
        self[v::__scale_to_box_dirty] = true;
    }
    return Self(self);
}

TXL_SCRIPT(__zuduraze_element_bezier) {
    // The curve takes either no arguments, which gives six zeros, or exactly eight numbers, read
    // as four x and y pairs.
    L(1); const int count = argument.count();
    Value curve;
    if (count == 0) {
        curve = bi::array_create({6, 0});
    } else if (count == 8) {
        Value p[8];
        bool numeric = true;
        for (int i = 0; i < 8; ++i) {
            p[i] = argument[i];
            numeric = numeric && bi::is_numeric(p[i]).Truthy();
        }
        // One bad value zeroes all eight, so a half-valid curve is never used. The values are
        // listed in the warning before they are overwritten.
        if (!numeric) {
            Value listed = bi::string(p[0]);
            for (int i = 1; i < 8; ++i) listed = listed + ", " + bi::string(p[i]);
            scr::__zuduraze_trace({"Warning! One or more Bezier parameters were not numeric (", listed, ")"});
            for (Value& value : p) value = 0;
        }
        curve = bi::array_create({6, 0});
        // The last three points are stored relative to the first, which itself is dropped: i % 2
        // picks its x for even slots and its y for odd ones. The points (10, 20), (30, 40), (50,
        // 60), (70, 80) become 20, 20, 40, 40, 60, 60. Moving the whole curve therefore gives the
        // same array.
        for (int i = 0; i < 6; ++i) bi::array_set({curve, i, p[2 + i] - p[i % 2]});
    } else {
        scr::__zuduraze_error({"Wrong number of arguments (", count, ") provided\nExpecting 0 or 8"});
        return Value();
    }
    // The arrays are compared by content, since a new one is made on every call and would never be
    // the same array as the stored one.
    L(2); if (!bi::array_equals({curve, self[v::__bezier_array]}).Truthy()) {
        MarkModel(self);
        self[v::__bezier_array] = curve;
        self[v::__bezier_using] = true;
    }
    return Self(self);
}

TXL_SCRIPT(__zuduraze_element_right_to_left) {
    L(1); Value hint;
    // There are three states: undefined leaves the hint unset, true stores 6 and false stores 4.
    // False is therefore a choice of its own, not a way to clear the hint.
    if (!argument[0].IsUndefined()) hint = bi::int64(argument[0].Truthy() ? 6 : 4);
    L(2); if (hint != self[v::__bidi_hint]) {
        self[v::__bidi_hint] = hint;
        MarkModel(self);
    }
    return Self(self);
}

// ---- The matrix ----

TXL_SCRIPT(__zuduraze_element_update_scale_to_box_scale) {
    // The flag makes this cheap to call before every query: nothing is fetched or built while it
    // is clear.
    L(1); if (!Value(self[v::__scale_to_box_dirty]).Truthy()) return Value();
    L(2); self[v::__scale_to_box_dirty] = false;
    L(3); Value model = rt::Call(self[v::__get_model], self, true);
    if (!bi::is_struct(model).Truthy()) return Value();
    Instance m = rt::Obj(model);
    // A side without a limit keeps 1, which neither shrinks nor enlarges.
    L(4); Value xs = 1, ys = 1;
    // Padding counts as part of what must fit. For a box of 200, a model 380 wide with 10 on each
    // side gives 200 / 400 = 0.5.
    L(5); if (self[v::__scale_to_box_width] > 0)
        xs = self[v::__scale_to_box_width] / (rt::CallMember(m, v::__get_width) + self[v::__padding_l] + self[v::__padding_r]);
    L(6); if (self[v::__scale_to_box_height] > 0)
        ys = self[v::__scale_to_box_height] / (rt::CallMember(m, v::__get_height) + self[v::__padding_t] + self[v::__padding_b]);
    L(7); Value old = self[v::__scale_to_box_scale];
    // The smaller ratio is used for both axes, so the text keeps its proportions and fits both
    // limits. Ratios of 2 and 3 give 2 when maximising; otherwise the result is held to 1, so the
    // text only shrinks.
    Value scale = bi::min({xs, ys});
    if (!Value(self[v::__scale_to_box_maximise]).Truthy()) scale = bi::min({1, scale});
    self[v::__scale_to_box_scale] = scale;
    // The flags are raised only for a different result, so a new box size that yields the same
    // scale keeps the matrix and the box.
    L(8); if (scale != old) {
        self[v::__matrix_dirty] = true;
        self[v::__bbox_dirty] = true;
    }
    return Value();
}

TXL_SCRIPT(__zuduraze_element_update_matrix) {
    // The scale step does nothing while its flag is clear: the call is spared on every draw.
    L(1); if (Value(self[v::__scale_to_box_dirty]).Truthy()) rt::CallMember(self, v::__update_scale_to_box_scale);
    Instance model = rt::Obj(argument[0]);
    Value x = argument[1], y = argument[2];
    // The cache holds for one position. An element drawn at two places in a frame rebuilds the
    // matrix for each, while one that stays put reuses it.
    L(2); if (!Value(self[v::__matrix_dirty]).Truthy() && x == self[v::__matrix_x] && y == self[v::__matrix_y])
        return self[v::__matrix];
    L(3); self[v::__matrix_dirty] = false;
    // The inverse belongs to the old matrix, so it is dropped here and made again only when a
    // region test needs it.
    self[v::__matrix_inverse] = Value();
    self[v::__matrix_x] = x;
    self[v::__matrix_y] = y;
    L(4); Value ox = -Value(self[v::__origin_x]), oy = -Value(self[v::__origin_y]);
    // The same products as ElementXScale and ElementYScale, so the drawn text and its computed box
    // agree in size. A new scale factor has to be added in both places.
    L(5); Value xs = self[v::__scale_to_box_scale] * model[v::__fit_scale] * self[v::__post_xscale];
    Value ys = self[v::__scale_to_box_scale] * model[v::__fit_scale] * self[v::__post_yscale];
    L(6); Value angle = self[v::__post_angle];
    // Each side whose flag is clear on the model shifts the text inwards by its padding. Left and
    // right work against each other: 8 on both sides cancels out, while 8 on the left alone moves
    // the text 8 to the right before scaling.
    L(7); if (!Value(model[v::__pad_bbox_l]).Truthy()) ox += self[v::__padding_l];
    if (!Value(model[v::__pad_bbox_t]).Truthy()) oy += self[v::__padding_t];
    if (!Value(model[v::__pad_bbox_r]).Truthy()) ox -= self[v::__padding_r];
    if (!Value(model[v::__pad_bbox_b]).Truthy()) oy -= self[v::__padding_b];
    // With no scale or turn, offset and position simply add up, so one translation replaces four
    // matrices and three products.
    L(8); if (xs == 1 && ys == 1 && angle == 0) {
        self[v::__matrix] = bi::matrix_build({ox + x, oy + y, self[v::__z], 0, 0, 0, 1, 1, 1});
    } else {
        L(9); Value offset = bi::matrix_build({ox, oy, 0, 0, 0, 0, 1, 1, 1});
        Value scale = bi::matrix_build({0, 0, 0, 0, 0, 0, xs, ys, 1});
        Value rotation = bi::matrix_build({0, 0, 0, 0, 0, angle, 1, 1, 1});
        Value placement = bi::matrix_build({x, y, self[v::__z], 0, 0, 0, 1, 1, 1});
        // The left factor acts first: offset, scale, rotation, then placement. With an origin x of
        // 10, a scale of 2 and a position of 100, the local x 15 becomes 5, then 10, then 110.
        // Placing before scaling would scale the position as well.
        self[v::__matrix] = bi::matrix_multiply({offset, bi::matrix_multiply({scale, bi::matrix_multiply({rotation, placement})})});
    }
    L(10); return self[v::__matrix];
}

// ---- Binding ----

void rt::BindElementMethods(Instance statics) {
    // The names are the keys that scripts and the element's own calls look up. Those beginning
    // with two underscores are used internally: drawing, for example, reaches the matrix through
    // __update_matrix, so renaming an entry here breaks such calls.
    const struct {
        const char* name;
        ScriptFunction function;
    } methods[] = {
        {"starting_format", &txl_Script___zuduraze_element_starting_format},
        {"align", &txl_Script___zuduraze_element_align},
        {"blend", &txl_Script___zuduraze_element_blend},
        {"gradient", &txl_Script___zuduraze_element_gradient},
        {"fog", &txl_Script___zuduraze_element_fog},
        {"flash", &txl_Script___zuduraze_element_flash},
        {"origin", &txl_Script___zuduraze_element_origin},
        {"transform", &txl_Script___zuduraze_element_transform},
        {"scale", &txl_Script___zuduraze_element_scale},
        {"skew", &txl_Script___zuduraze_element_skew},
        {"scale_to_box", &txl_Script___zuduraze_element_scale_to_box},
        {"wrap", &txl_Script___zuduraze_element_wrap},
        {"fit_to_box", &txl_Script___zuduraze_element_fit_to_box},
        {"pin_guide_width", &txl_Script___zuduraze_element_pin_guide_width},
        {"line_height", &txl_Script___zuduraze_element_line_height},
        {"line_spacing", &txl_Script___zuduraze_element_line_spacing},
        {"padding", &txl_Script___zuduraze_element_padding},
        {"bezier", &txl_Script___zuduraze_element_bezier},
        {"right_to_left", &txl_Script___zuduraze_element_right_to_left},
        {"msdf_border", &txl_Script___zuduraze_element_msdf_border},
        {"msdf_feather", &txl_Script___zuduraze_element_msdf_feather},
        {"build", &txl_Script___zuduraze_element_build},
        {"refresh", &txl_Script___zuduraze_element_refresh},
        {"flush", &txl_Script___zuduraze_element_flush},
        {"get_events", &txl_Script___zuduraze_element_get_events},
        {"template", &txl_Script___zuduraze_element_template},
        {"ignore_command_tags", &txl_Script___zuduraze_element_ignore_command_tags},
        {"randomize_animation", &txl_Script___zuduraze_element_randomize_animation},
        {"z", &txl_Script___zuduraze_element_z},
        {"get_z", &txl_Script___zuduraze_element_get_z},
        {"overwrite", &txl_Script___zuduraze_element_overwrite},
        {"__get_model", &txl_Script___zuduraze_element_get_model},
        {"__update_scale_to_box_scale", &txl_Script___zuduraze_element_update_scale_to_box_scale},
        {"__update_matrix", &txl_Script___zuduraze_element_update_matrix},
    };
    for (const auto& method : methods) rt::StaticSet(statics, method.name, rt::MethodUnbound(method.function));
}
