// The library's shared lookup tables: effect tag maps and the animation properties array, the
// named colours, the typewriter event map, and the macro and external sound maps.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Richtext_Support.h"
#include "Facade.h"

#include <cstdint>
#include <initializer_list>

using rt::Instance;

namespace {
// A map kept in a getter's static: made on the first call, the same map ever after.
Value MapStatic(ScriptFunction getter) {
    Instance statics = rt::Statics(getter);
    if (statics[v::_map].Get().IsUndefined()) statics[v::_map] = bi::ds_map_create();
    return statics[v::_map];
}
}  // namespace

// ---- Effect tag maps and animation properties ----

TXL_SCRIPT(__zuduraze_get_anim_properties) {
    Instance statics = rt::Statics(&txl_Script___zuduraze_get_anim_properties);
    L(1); if (statics[v::_array].Get().IsUndefined()) statics[v::_array] = bi::array_create({21, Value()});
    L(2); return statics[v::_array];
}
TXL_SCRIPT_ASSET(__zuduraze_get_anim_properties, __zuduraze_get_anim_properties)

TXL_SCRIPT(__zuduraze_get_effects_map) { L(1); return MapStatic(&txl_Script___zuduraze_get_effects_map); }
TXL_SCRIPT_ASSET(__zuduraze_get_effects_map, __zuduraze_get_effects_map)

TXL_SCRIPT(__zuduraze_get_effects_slash_map) { L(1); return MapStatic(&txl_Script___zuduraze_get_effects_slash_map); }
TXL_SCRIPT_ASSET(__zuduraze_get_effects_slash_map, __zuduraze_get_effects_slash_map)

// Ten effects, bits 1 to 10: lower-case opening names, lower-case closing names, then the same
// in capitals.
TXL_SCRIPT(__zuduraze_effects_maps_initialize) {
    static const char* const kEffects[] = {"wave", "shake", "rainbow", "wobble", "pulse",
                                           "wheel", "cycle", "jitter", "blink", "slant"};
    static const char* const kEffectsUpper[] = {"WAVE", "SHAKE", "RAINBOW", "WOBBLE", "PULSE",
                                                "WHEEL", "CYCLE", "JITTER", "BLINK", "SLANT"};
    L(1); Value effects = scr::__zuduraze_get_effects_map();
    L(2); Value slash = scr::__zuduraze_get_effects_slash_map();
    for (const char* const* names : {kEffects, kEffectsUpper}) {
        L(3); for (int i = 0; i < 10; ++i) bi::ds_map_set({effects, names[i], i + 1});
        L(4); for (int i = 0; i < 10; ++i) bi::ds_map_set({slash, Value("/") + names[i], i + 1});
    }
    return Value();
}
TXL_SCRIPT_ASSET(__zuduraze_effects_maps_initialize, __zuduraze_effects_maps_initialize)

// ---- Named colours ----

namespace {
// RGB to the engine's BGR colour numbers, on 64-bit integers.
int64_t RgbToBgr(int64_t x) { return ((x & 0xFF) << 16) | ((x >> 16) & 0xFF) | (x & int64_t(0xFF00FF00)); }
}  // namespace

TXL_SCRIPT(__zuduraze_config_colours) {
    struct Named {
        const char* name;
        double value;
    };
    static const Named kEngine[] = {
        {"c_aqua", 16776960},  {"c_black", 0},          {"c_blue", 16711680},   {"c_dkgray", 4210752},
        {"c_dkgrey", 4210752}, {"c_fuchsia", 16711935}, {"c_gray", 8421504},    {"c_green", 32768},
        {"c_grey", 8421504},   {"c_lime", 65280},       {"c_ltgray", 12632256}, {"c_ltgrey", 12632256},
        {"c_maroon", 128},     {"c_navy", 8388608},     {"c_olive", 32896},     {"c_orange", 4235519},
        {"c_purple", 8388736}, {"c_red", 255},          {"c_silver", 12632256}, {"c_teal", 8421376},
        {"c_white", 16777215}, {"c_yellow", 65535},
    };
    struct Own {
        const char* name;
        int64_t rgb;
    };
    static const Own kOwn[] = {
        {"c_coquelicot", 0xFF3800}, {"c_smaragdine", 0x50C875}, {"c_xanadu", 0x738678}, {"c_amaranth", 0xE52B50}};
    Instance statics = rt::Statics(&txl_Script___zuduraze_config_colours);
    L(1); if (statics[v::_colours].Get().IsUndefined()) {
        Value colours = rt::NewStruct();
        for (const Named& c : kEngine) bi::variable_struct_set({colours, c.name, c.value});
        for (const Own& c : kOwn) bi::variable_struct_set({colours, c.name, bi::int64(double(RgbToBgr(c.rgb)))});
        statics[v::_colours] = colours;
    }
    L(2); return statics[v::_colours];
}
TXL_SCRIPT_ASSET(__zuduraze_config_colours, __zuduraze_config_colours)

// The other two configuration assets hold build-time settings only, written as constants into
// the code that uses them: their bodies do nothing.
TXL_GLOBAL_BODY(__zuduraze_config_behaviours) { return Value(); }
TXL_GLOBAL_BODY(__zuduraze_config_defaults) { return Value(); }

// A colour name to its number (low 24 bits); anything else passes through unchanged.
TXL_SCRIPT(__zuduraze_process_colour) {
    Instance statics = rt::Statics(&txl_Script___zuduraze_process_colour);
    L(1); if (statics[v::_colors_struct].Get().IsUndefined()) statics[v::_colors_struct] = scr::__zuduraze_config_colours();
    L(2); Value colour = argument[0];
    L(3); if (bi::is_string(colour)) {
        Value colours = statics[v::_colors_struct];
        L(4); if (!bi::variable_struct_exists({colours, colour})) {
            scr::__zuduraze_error({"Colour \"", colour, "\" not recognised. Please add it to __zuduraze_config_colours()"});
        }
        L(5); return bi::int64(double(bi::int64(bi::variable_struct_get({colours, colour})).Int64() & 0xFFFFFF));
    }
    L(6); return colour;
}
TXL_SCRIPT_ASSET(__zuduraze_process_colour, __zuduraze_process_colour)

// ---- Typewriter event map ----

TXL_SCRIPT(__zuduraze_get_typewriter_events_map) {
    L(1); return MapStatic(&txl_Script___zuduraze_get_typewriter_events_map);
}
TXL_SCRIPT_ASSET(__zuduraze_get_typewriter_events_map, __zuduraze_get_typewriter_events_map)

// The names typists handle themselves, reserved without a function so the parser sees events.
TXL_SCRIPT(__zuduraze_typewrite_events_map_initialize) {
    L(1); Value map = scr::__zuduraze_get_typewriter_events_map();
    L(2); for (const char* name : {"pause", "delay", "sync", "speed", "/speed"}) bi::ds_map_set({map, name, Value()});
    return Value();
}
TXL_SCRIPT_ASSET(__zuduraze_typewrite_events_map_initialize, __zuduraze_typewrite_events_map_initialize)

// ---- Macro and external sound maps ----

TXL_SCRIPT(__zuduraze_get_macros_map) { L(1); return MapStatic(&txl_Script___zuduraze_get_macros_map); }
TXL_SCRIPT_ASSET(__zuduraze_get_macros_map, __zuduraze_get_macros_map)

TXL_SCRIPT(__zuduraze_get_external_sound_map) { L(1); return MapStatic(&txl_Script___zuduraze_get_external_sound_map); }
TXL_SCRIPT_ASSET(__zuduraze_get_external_sound_map, __zuduraze_get_external_sound_map)
