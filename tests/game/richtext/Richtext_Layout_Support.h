// An element with the layout settings' defaults and a model of the model class whose fields are
// set as its constructor leaves them before the stages run, for running the stages one by one.
#pragma once

#include "Names.h"
#include "Richtext_Support.h"
#include "Facade.h"

#include <vector>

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
                         {&v::__wrap_max_scale, 1}, {&v::__wrap_apply, true}, {&v::__randomize_animation, false},
                         {&v::__freeze, false}, {&v::__bidi_hint, Value()}});
}

// A model as its constructor leaves it before the stages run: the class's methods (bound by its
// first construction) and the initial fields, without registering it or running a stage.
inline Value NewModel() {
    if (!bi::variable_struct_exists({rt::ValueOf(rt::Statics(&txl_Script___zuduraze_class_model)), "__new_page"}).Truthy()) {
        Value element = NewElement();
        rt::Obj(element)[v::__text] = "";
        Value first = rt::New(&txl_Script___zuduraze_class_model, {element, "__richtext_layout_first"});
        rt::CallMember(rt::Obj(first), v::__flush);
    }
    Value model = WithSettings({{&v::__frozen, Value()}, {&v::__flushed, false}, {&v::__uses_standard_font, false},
                                {&v::__uses_msdf_font, false}, {&v::__has_devanagari, false}, {&v::__has_arabic, false},
                                {&v::__has_thai, false}, {&v::__has_hebrew, false}, {&v::__has_r2l, false},
                                {&v::__has_animation, false}, {&v::__fit_scale, 1}, {&v::__wrapped, false}, {&v::__width, 0},
                                {&v::__height, 0}, {&v::__min_x, 0}, {&v::__min_y, 0}, {&v::__max_x, 0}, {&v::__max_y, 0},
                                {&v::__pages, 0}, {&v::__valign, Value()}, {&v::__pad_bbox_l, false},
                                {&v::__pad_bbox_t, false}, {&v::__pad_bbox_r, false}, {&v::__pad_bbox_b, false},
                                {&v::__pages_array, bi::array_create(0)}});
    rt::ConstructorBegin(rt::Obj(model), &txl_Script___zuduraze_class_model, nullptr);
    return model;
}

// A reset generator state holding the element and the direction hint, as the model's constructor leaves it.
inline void ResetState(const Value& element, const Value& hint) {
    rt::Instance state = rt::Obj(scr::__zuduraze_get_generator_state());
    rt::CallMember(state, v::__Reset);
    state[v::__element] = element;
    state[v::__overall_bidi] = hint;
}

}  // namespace richtext_layout
