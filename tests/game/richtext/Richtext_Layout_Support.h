// An element with the layout settings' defaults and a model that can make pages, for running the
// layout stages without the element and model classes.
#pragma once

#include "Names.h"
#include "Richtext_Support.h"
#include "Facade.h"

#include <vector>

// The model's page maker, as the model class has it: a page with the defaults the stages expect.
TXL_SCRIPT(richtext_layout_new_page) {
    Value page = rt::NewStruct();
    rt::Instance p = rt::Obj(page);
    for (const txl::VariableName* name : {&v::__line_start, &v::__line_end, &v::__glyph_start, &v::__glyph_end})
        p[*name] = Value();
    for (const txl::VariableName* name : {&v::__line_count, &v::__glyph_count, &v::__width, &v::__height, &v::__min_x,
                                           &v::__max_x, &v::__min_y, &v::__max_y, &v::__character_count})
        p[*name] = 0;
    bi::array_push({self[v::__pages_array], page});
    self[v::__pages] = Value(self[v::__pages]) + 1;
    return page;
}

namespace richtext_layout {

struct Setting {
    const txl::VariableName* name;
    Value value;
};

inline Value WithSettings(const std::vector<Setting>& settings) {
    Value s = rt::NewStruct();
    for (const Setting& setting : settings) rt::Obj(s)[*setting.name] = setting.value;
    return s;
}

// No box, no curve, the fallback font, left and top aligned, wrapping on.
inline Value NewElement() {
    return WithSettings({{&v::__wrap_max_width, -1}, {&v::__wrap_max_height, -1}, {&v::__padding_l, 0}, {&v::__padding_t, 0},
                         {&v::__padding_r, 0}, {&v::__padding_b, 0}, {&v::__bezier_array, bi::array_create({6, 0})},
                         {&v::__line_height_min, -1}, {&v::__line_height_max, -1}, {&v::__line_spacing, "100%"},
                         {&v::__starting_font, "zuduraze_fallback_font"}, {&v::__starting_colour, 0xFFFFFF},
                         {&v::__starting_halign, 0}, {&v::__starting_valign, 0}, {&v::__ignore_command_tags, false},
                         {&v::__pre_scale, 1}, {&v::__wrap_per_char, false}, {&v::__wrap_no_pages, false},
                         {&v::__wrap_max_scale, 1}, {&v::__wrap_apply, true}, {&v::__randomize_animation, false}});
}

// A model as its constructor leaves it before the stages run.
inline Value NewModel() {
    return WithSettings({{&v::__has_devanagari, false}, {&v::__has_arabic, false}, {&v::__has_thai, false},
                         {&v::__has_hebrew, false}, {&v::__has_r2l, false}, {&v::__has_animation, false}, {&v::__fit_scale, 1},
                         {&v::__wrapped, false}, {&v::__width, 0}, {&v::__height, 0}, {&v::__pages, 0},
                         {&v::__pages_array, bi::array_create(0)},
                         {&v::__new_page, rt::MethodUnbound(&txl_Script_richtext_layout_new_page)}, {&v::__valign, Value()},
                         {&v::__pad_bbox_l, false}, {&v::__pad_bbox_t, false}, {&v::__pad_bbox_r, false},
                         {&v::__pad_bbox_b, false}});
}

// A reset generator state holding the element and the direction hint, as the model's constructor leaves it.
inline void ResetState(const Value& element, const Value& hint) {
    rt::Instance state = rt::Obj(scr::__zuduraze_get_generator_state());
    rt::CallMember(state, v::__Reset);
    state[v::__element] = element;
    state[v::__overall_bidi] = hint;
}

}  // namespace richtext_layout
