// The animation parameters every rich text shares: eight effect groups in one property array, the
// blink timing, and the flags that tell each text shader kind to take the array at its next draw.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Richtext_Api.h"
#include "Richtext_Support.h"
#include "Facade.h"

using rt::Instance;

namespace {

const double kAnimDefaults[21] = {4,   50,  0.2,  2,   0.4, 0.5, 0.01, 40,  0.15, 0.4, 0.1,
                                  1,   0.5, 0.2,  0.5, 180, 255, 0.7,  1.2, 0.4,  0.25};

// The defaults as an array of their own, kept beside the property array and made once a game: a
// reset copies them over in one call rather than writing 21 elements one by one.
Value AnimDefaults() {
    Instance statics = rt::Statics(&txl_Script___zuduraze_get_anim_properties);
    Value defaults = statics[v::_anim_defaults];
    if (defaults.IsUndefined()) {
        defaults = bi::array_create(21);
        for (int i = 0; i < 21; ++i) bi::array_set({defaults, i, kAnimDefaults[i]});
        statics[v::_anim_defaults] = defaults;
    }
    return defaults;
}

// A group's slots take the arguments only when one of them differs beyond the runtime's
// tolerance; then every slot of the group is written and both shader kinds are told to upload.
Value SetGroup(const txl::ScriptArguments& argument, int first, int count) {
    Value properties = scr::__zuduraze_get_anim_properties();
    bool same = true;
    for (int i = 0; i < count && same; ++i) same = argument[i] == bi::array_get({properties, first + i});
    if (same) return Value();
    for (int i = 0; i < count; ++i) bi::array_set({properties, first + i, argument[i]});
    Instance state = rt::Obj(scr::__zuduraze_get_state());
    state[v::__standard_anim_desync] = true;
    state[v::__standard_anim_desync_to_default] = false;
    state[v::__msdf_anim_desync] = true;
    state[v::__msdf_anim_desync_to_default] = false;
    return Value();
}

}  // namespace

TXL_SCRIPT(zuduraze_anim_wave) { L(1); return SetGroup(argument, 0, 3); }
TXL_SCRIPT(zuduraze_anim_shake) { L(1); return SetGroup(argument, 3, 2); }
TXL_SCRIPT(zuduraze_anim_rainbow) { L(1); return SetGroup(argument, 5, 2); }
TXL_SCRIPT(zuduraze_anim_wobble) { L(1); return SetGroup(argument, 7, 2); }
TXL_SCRIPT(zuduraze_anim_pulse) { L(1); return SetGroup(argument, 9, 2); }
TXL_SCRIPT(zuduraze_anim_wheel) { L(1); return SetGroup(argument, 11, 3); }
TXL_SCRIPT(zuduraze_anim_cycle) { L(1); return SetGroup(argument, 14, 3); }
TXL_SCRIPT(zuduraze_anim_jitter) { L(1); return SetGroup(argument, 17, 3); }

// Read at every draw, so no upload is needed.
TXL_SCRIPT(zuduraze_anim_blink) {
    L(1); Instance state = rt::Obj(scr::__zuduraze_get_state());
    state[v::__blink_on_duration] = argument[0];
    state[v::__blink_off_duration] = argument[1];
    state[v::__blink_time_offset] = argument[2];
    return Value();
}

// The default flags say what a shader kind was last sent. The array is written back when either
// kind was last sent something else, and also when a setter's upload is still pending, so that a
// reset straight after a setter (no draw between) restores the defaults as well. The blink timing
// goes back to its defaults on every reset. A reset while the defaults are in place and sent
// costs four flag reads and writes nothing.
TXL_SCRIPT(zuduraze_anim_reset) {
    L(1); Instance state = rt::Obj(scr::__zuduraze_get_state());
    const bool standardStale = !Value(state[v::__standard_anim_default]).Truthy() ||
                               (Value(state[v::__standard_anim_desync]).Truthy() &&
                                !Value(state[v::__standard_anim_desync_to_default]).Truthy());
    const bool msdfStale = !Value(state[v::__msdf_anim_default]).Truthy() ||
                           (Value(state[v::__msdf_anim_desync]).Truthy() &&
                            !Value(state[v::__msdf_anim_desync_to_default]).Truthy());
    L(2); if (standardStale || msdfStale) {
        bi::array_copy({scr::__zuduraze_get_anim_properties(), 0, AnimDefaults(), 0, 21});
    }
    L(3); if (!(state[v::__blink_on_duration] == 50 && state[v::__blink_off_duration] == 50 && state[v::__blink_time_offset] == 0)) {
        state[v::__blink_on_duration] = 50;
        state[v::__blink_off_duration] = 50;
        state[v::__blink_time_offset] = 0;
    }
    L(4); if (standardStale) {
        state[v::__standard_anim_desync] = true;
        state[v::__standard_anim_desync_to_default] = true;
    }
    L(5); if (msdfStale) {
        state[v::__msdf_anim_desync] = true;
        state[v::__msdf_anim_desync_to_default] = true;
    }
    return Value();
}

namespace {
rt::GlobalCall kAnimCalls[] = {
    {txl::VariableName("zuduraze_anim_wave"), &txl_Script_zuduraze_anim_wave},
    {txl::VariableName("zuduraze_anim_shake"), &txl_Script_zuduraze_anim_shake},
    {txl::VariableName("zuduraze_anim_rainbow"), &txl_Script_zuduraze_anim_rainbow},
    {txl::VariableName("zuduraze_anim_wobble"), &txl_Script_zuduraze_anim_wobble},
    {txl::VariableName("zuduraze_anim_pulse"), &txl_Script_zuduraze_anim_pulse},
    {txl::VariableName("zuduraze_anim_wheel"), &txl_Script_zuduraze_anim_wheel},
    {txl::VariableName("zuduraze_anim_cycle"), &txl_Script_zuduraze_anim_cycle},
    {txl::VariableName("zuduraze_anim_jitter"), &txl_Script_zuduraze_anim_jitter},
    {txl::VariableName("zuduraze_anim_blink"), &txl_Script_zuduraze_anim_blink},
    {txl::VariableName("zuduraze_anim_reset"), &txl_Script_zuduraze_anim_reset},
};
}  // namespace

TXL_GLOBAL_BODY(__zuduraze_api_anim) {
    L(1); rt::BindGlobalCalls(self, kAnimCalls);
    return Value();
}
