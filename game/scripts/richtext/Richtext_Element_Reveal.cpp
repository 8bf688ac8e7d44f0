// The element's reveal position, animation clock speed, animated flag and MSDF shadow, a typist
// advanced ahead of drawing, and the per-element animation methods that moved to global calls.
#include "Names.h"
#include "Richtext_Element.h"
#include "Richtext_Element_Queries.h"
#include "Richtext_Support.h"
#include "Facade.h"

using rt::Instance;

// The typist runs with itself as self and the element as other, and is told whose scope called.
TXL_SCRIPT(__zuduraze_element_pre_update_typist) {
    // Read before the block below, where other changes its meaning to the element and the calling
    // scope could no longer be reached.
    L(1); const Value scope = rt::ValueOf(other);
    const Value element = rt::ValueOf(self);
    // A missing typist is passed over quietly, so the call can stay in a chain whether or not one
    // is in use.
    L(2); if (bi::is_struct(argument[0]).Truthy()) {
        TXL_WITH(argument[0]) {
            // Inside the block self is the typist and other is the element, so the tick receives
            // the element first and the original caller second.
            rt::Call(self[v::__tick], self, {rt::ValueOf(other), scope});
        }
    }
    L(3); return element;
}

// The window array is changed in place, and only when the position changes.
TXL_SCRIPT(__zuduraze_element_reveal) {
    // The position starts as undefined, so the first defined value always counts as a change.
    L(1); if (self[v::__tw_reveal] != argument[0]) {
        self[v::__tw_reveal] = argument[0];
        // Slot 0 mirrors the reveal position and must change together with the field; the other
        // five slots are left as they are.
        bi::array_set({self[v::__tw_reveal_window_array], 0, argument[0]});
    }
    return rt::ValueOf(self);
}

// Gives undefined until a position has been set.
TXL_SCRIPT(__zuduraze_element_get_reveal) { return self[v::__tw_reveal]; }

TXL_SCRIPT(__zuduraze_element_animation_speed) {
    // A factor on the time drawing adds to the clock. At speed 2, a frame of 16666 microseconds
    // adds 2 units; at 0 the clock stands still. The time already counted is kept, so a change of
    // speed makes no jump.
    L(1); self[v::__animation_speed] = argument[0];
    return rt::ValueOf(self);
}

TXL_SCRIPT(__zuduraze_element_get_animation_speed) { return self[v::__animation_speed]; }

TXL_SCRIPT(__zuduraze_element_is_animated) {
    // Whether there is animation is known only from the laid-out text, so this query may build the
    // model. Without one the answer is false.
    L(1); Value model = rt::Call(self[v::__get_model], self, true);
    if (!bi::is_struct(model).Truthy()) return false;
    return rt::Obj(model)[v::__has_animation];
}

TXL_SCRIPT(__zuduraze_element_msdf_shadow) {
    // An omitted softness means 1, although an element on which this method was never called holds
    // 0.
    L(1); const Value softness = argument[4].IsUndefined() ? Value(1) : argument[4];
    L(2); self[v::__msdf_shadow_colour] = argument[0];
    // Drawing asks for the effects pass when this is above 0 and the model uses an MSDF font, so
    // an alpha of 0 turns the shadow off. The model is not marked, since the shadow does not
    // change the layout.
    self[v::__msdf_shadow_alpha] = argument[1];
    self[v::__msdf_shadow_xoffset] = argument[2];
    self[v::__msdf_shadow_yoffset] = argument[3];
    // Negative values are raised to 0: a softness of -2 is stored as 0.
    L(3); self[v::__msdf_shadow_softness] = bi::max({0, softness});
    return rt::ValueOf(self);
}

// ---- Animation settings that left the element ----

#define RETIRED_ANIMATION(method, replacement)                                         \
    TXL_SCRIPT(__zuduraze_element_##method) {                                          \
        L(1); scr::__zuduraze_error("." #method "() has been replaced by " replacement "()"); \
        return Value();                                                                \
    }
// Each line makes a method that changes nothing, reports an error naming the new call and returns
// undefined. For animation_wave the text reads ".animation_wave() has been replaced by
// zuduraze_anim_wave()". The macro adds the brackets, so the replacement is given without them.
RETIRED_ANIMATION(animation_tick_speed, ".animation_speed")
RETIRED_ANIMATION(animation_wave, "zuduraze_anim_wave")
RETIRED_ANIMATION(animation_shake, "zuduraze_anim_shake")
RETIRED_ANIMATION(animation_rainbow, "zuduraze_anim_rainbow")
RETIRED_ANIMATION(animation_wobble, "zuduraze_anim_wobble")
RETIRED_ANIMATION(animation_pulse, "zuduraze_anim_pulse")
RETIRED_ANIMATION(animation_wheel, "zuduraze_anim_wheel")
RETIRED_ANIMATION(animation_cycle, "zuduraze_anim_cycle")
RETIRED_ANIMATION(animation_jitter, "zuduraze_anim_jitter")
RETIRED_ANIMATION(animation_blink, "zuduraze_anim_blink")
#undef RETIRED_ANIMATION

TXL_SCRIPT(__zuduraze_element_animation_sync) {
    // Written out by hand because the macro's message always names a replacement, and this method
    // has none.
    L(1); scr::__zuduraze_error(".animation_sync() has been removed\nPlease get in touch if this feature is essential for your project");
    return Value();
}

void rt::BindElementRevealMethods(Instance statics) {
    // The retired names are bound beside the live ones, so an old call reaches its explanatory
    // error. A method added to this file can be called from scripts only once it is listed here.
    const rt::ElementMethod methods[] = {
        {"pre_update_typist", &txl_Script___zuduraze_element_pre_update_typist},
        {"reveal", &txl_Script___zuduraze_element_reveal},
        {"get_reveal", &txl_Script___zuduraze_element_get_reveal},
        {"animation_tick_speed", &txl_Script___zuduraze_element_animation_tick_speed},
        {"animation_speed", &txl_Script___zuduraze_element_animation_speed},
        {"get_animation_speed", &txl_Script___zuduraze_element_get_animation_speed},
        {"is_animated", &txl_Script___zuduraze_element_is_animated},
        {"animation_sync", &txl_Script___zuduraze_element_animation_sync},
        {"animation_wave", &txl_Script___zuduraze_element_animation_wave},
        {"animation_shake", &txl_Script___zuduraze_element_animation_shake},
        {"animation_rainbow", &txl_Script___zuduraze_element_animation_rainbow},
        {"animation_wobble", &txl_Script___zuduraze_element_animation_wobble},
        {"animation_pulse", &txl_Script___zuduraze_element_animation_pulse},
        {"animation_wheel", &txl_Script___zuduraze_element_animation_wheel},
        {"animation_cycle", &txl_Script___zuduraze_element_animation_cycle},
        {"animation_jitter", &txl_Script___zuduraze_element_animation_jitter},
        {"animation_blink", &txl_Script___zuduraze_element_animation_blink},
        {"msdf_shadow", &txl_Script___zuduraze_element_msdf_shadow},
    };
    rt::BindElementTable(statics, methods);
}
