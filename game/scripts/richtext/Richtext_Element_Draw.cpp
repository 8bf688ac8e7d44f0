// Drawing a text element: the model first (built on demand), the animation clock advanced once per
// library frame, the blink phase every call, the shaders' uniforms, then the model's page placed by
// the element's matrix on top of the world matrix, which is left as it was found. And the outline
// of the element's wrap box, for debugging layouts.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Richtext_Element.h"
#include "Richtext_Support.h"
#include "Facade.h"

using rt::Instance;

namespace element_draw {

constexpr int kWorldMatrix = 2;
// One unit of the clock is a 60 Hz frame, in microseconds.
constexpr double kFrameMicroseconds = 16666;
constexpr double kClockWrap = 16383;

}  // namespace element_draw

TXL_SCRIPT(__zuduraze_element_draw) {
    Instance statics = rt::Statics(&txl_Script___zuduraze_element_draw);
    L(1); Value stateValue = statics[v::_zuduraze_state];
    if (stateValue.IsUndefined()) statics[v::_zuduraze_state] = stateValue = scr::__zuduraze_get_state();
    Value null = statics[v::_null];
    if (null.IsUndefined()) null = rt::SharedNull(statics);
    L(2); const Value scope = rt::ValueOf(other);
    const Value x = argument[0], y = argument[1], typist = argument[2];
    L(3); const Value model = rt::Call(self[v::__get_model], self, true);
    if (!bi::is_struct(model).Truthy()) return Value();
    Instance m = rt::Obj(model);
    Instance state = rt::Obj(stateValue);
    L(4); const Value frames = state[v::__frames];
    if (self[v::__last_drawn] < frames) {
        self[v::__animation_time] += self[v::__animation_speed] * (rt::DeltaTimeThrough(other.Valid() ? rt::ValueOf(other) : Value(-4)) / element_draw::kFrameMicroseconds);
        self[v::__animation_time] = Value(self[v::__animation_time]) % element_draw::kClockWrap;
    }
    L(5); self[v::__last_drawn] = frames;
    L(6); const Value on = state[v::__blink_on_duration], off = state[v::__blink_off_duration];
    if (!(on + off > 0)) self[v::__animation_blink_state] = true;
    else self[v::__animation_blink_state] = (self[v::__animation_time] + state[v::__blink_time_offset]) % (on + off) < on;
    L(7); if (Value(m[v::__uses_standard_font]).Truthy()) rt::Call(self[v::__set_standard_uniforms], self, {typist, scope});
    L(8); const bool msdf = Value(m[v::__uses_msdf_font]).Truthy();
    if (msdf) rt::Call(self[v::__set_msdf_uniforms], self, {typist, scope});
    L(9); const Value kept = bi::matrix_get(element_draw::kWorldMatrix);
    L(10); const Value matrix = rt::Call(self[v::__update_matrix], self, {model, x, y});
    bi::matrix_set({element_draw::kWorldMatrix, bi::matrix_multiply({matrix, kept})});
    // The effects ask for the second pass, which only MSDF pages make.
    L(11); const bool effects = msdf && (self[v::__msdf_border_thickness] > 0 || self[v::__msdf_shadow_alpha] > 0);
    rt::Call(m[v::__submit], m, {self[v::__page], self[v::__msdf_feather_thickness], effects});
    L(12); bi::matrix_set({element_draw::kWorldMatrix, kept});
    L(13); return null;
}
TXL_SCRIPT_ASSET(__zuduraze_element_draw, __zuduraze_element_draw)

TXL_SCRIPT(__zuduraze_element_debug_draw_bbox) {
    L(1); const Value colour = bi::draw_get_colour();
    bi::draw_set_colour(0x0000FF);
    L(2); Value x = argument[0], y = argument[1];
    const Value w = self[v::__wrap_max_width], h = self[v::__wrap_max_height];
    if (self[v::__starting_halign] == 1) x -= w / 2;
    else if (self[v::__starting_halign] == 2) x -= w;
    if (self[v::__starting_valign] == 1) y -= h / 2;
    else if (self[v::__starting_valign] == 2) y -= h;
    L(3); bi::draw_rectangle({x, y, x + w, y + h, true});
    bi::draw_rectangle({x + 1, y + 1, x + w - 1, y + h - 1, true});
    L(4); bi::draw_set_colour(colour);
    return rt::ValueOf(self);
}

void rt::BindElementDrawMethods(Instance statics) {
    rt::StaticSet(statics, "draw", rt::MethodUnbound(&txl_Script___zuduraze_element_draw));
    rt::StaticSet(statics, "debug_draw_bbox", rt::MethodUnbound(&txl_Script___zuduraze_element_debug_draw_bbox));
    rt::StaticSet(statics, "__set_standard_uniforms", rt::MethodUnbound(&txl_Script___zuduraze_element_set_standard_uniforms));
    rt::StaticSet(statics, "__set_msdf_uniforms", rt::MethodUnbound(&txl_Script___zuduraze_element_set_msdf_uniforms));
}
