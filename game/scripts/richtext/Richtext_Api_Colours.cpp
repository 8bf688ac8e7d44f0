// The library-wide settings game code may change: named colours, the RGB-to-BGR conversion,
// sound aliases, the MSDF thickness offset, and text macros.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Richtext_Api.h"
#include "Richtext_Support.h"
#include "Facade.h"
#include "Facade_Error.h"

#include <cstdint>

using rt::Instance;

// ---- Named colours ----

TXL_SCRIPT(zuduraze_color_get) {
    L(1); return bi::variable_struct_get({scr::__zuduraze_config_colours(), argument[0]});
}

// Cached text is rebuilt once per change that takes effect, never for a call that changes nothing.
TXL_SCRIPT(zuduraze_color_set) {
    L(1); Value colours = scr::__zuduraze_config_colours();
    Value name = argument[0], colour = argument[1];
    L(2); if (colour.IsUndefined()) {
        if (bi::variable_struct_exists({colours, name}).Truthy()) {
            bi::variable_struct_remove({colours, name});
            scr::zuduraze_refresh_everything();
        }
    } else if (bi::is_numeric(colour).Truthy()) {
        L(3); if (bi::variable_struct_get({colours, name}) != colour) {
            bi::variable_struct_set({colours, name, colour});
            scr::zuduraze_refresh_everything();
        }
    } else {
        L(4); scr::__zuduraze_error("Colour values should be 24-bit BGR values");
    }
    return Value();
}

// Bytes 0 and 2 swap; bits 8 to 15 and 24 to 31 stay; bits 32 and above go.
TXL_SCRIPT(zuduraze_rgb_to_bgr) {
    L(1); const int64_t x = bi::int64(argument[0]).Int64();
    L(2); const int64_t bgr = (x & int64_t(0xFF00FF00)) | ((x & 0xFF) << 16) | ((x >> 16) & 0xFF);
    return bi::int64(double(bgr));
}

// ---- Sound aliases ----

// The alias is tested before the sound.
TXL_SCRIPT(zuduraze_external_sound_add) {
    L(1); Value map = scr::__zuduraze_get_external_sound_map();
    Value sound = argument[0], alias = argument[1];
    L(2); if (bi::ds_map_exists({map, alias}).Truthy())
        scr::__zuduraze_error({"External sound alias \"", alias, "\" already exists"});
    L(3); if (!bi::audio_exists(sound).Truthy())
        scr::__zuduraze_error({"Audio asset ", bi::string(sound), " could not be found"});
    L(4); bi::ds_map_set({map, alias, sound});
    return Value();
}

TXL_SCRIPT(zuduraze_external_sound_remove) {
    L(1); bi::ds_map_delete({scr::__zuduraze_get_external_sound_map(), argument[0]});
    return Value();
}

TXL_SCRIPT(zuduraze_external_sound_exists) {
    L(1); return bi::ds_map_exists({scr::__zuduraze_get_external_sound_map(), argument[0]});
}

// ---- MSDF thickness ----

// Added to every MSDF draw's own thickness offset; read at the draw, so nothing is rebuilt.
TXL_SCRIPT(zuduraze_msdf_thickness_offset) {
    L(1); rt::Obj(scr::__zuduraze_get_state())[v::__msdf_thickness_offset] = argument[0];
    return Value();
}

// ---- Macros ----

namespace {
// A value that does not name a script (a string, a struct) is no script, rather than the type
// error script_exists would raise for it.
bool IsScript(const Value& function) {
    try {
        return bi::script_exists(function).Truthy();
    } catch (const txl::ScriptError&) {
        return false;
    }
}
}  // namespace

// A name that is already a colour, an effect (opening or closing form) or a typist event is refused with a warning, as the
// parser would never reach the macro; a macro registered twice is replaced with a warning.
TXL_SCRIPT(zuduraze_add_macro) {
    L(1); scr::__zuduraze_initialize();
    Value name = argument[0], function = argument[1];
    L(2); if (!bi::is_string(name).Truthy())
        scr::__zuduraze_error({"Macro names should be strings.\n(Input to script was \"", bi::string(name), "\")"});
    L(3); if (function.IsUndefined() || (!bi::is_method(function).Truthy() && !IsScript(function)))
        scr::__zuduraze_error({"Invalid function provided\n(Input datatype was \"", bi::typeof(function), "\")"});
    L(4); if (bi::variable_struct_exists({scr::__zuduraze_config_colours(), name}).Truthy()) {
        scr::__zuduraze_trace({"Warning! Macro name \"", name, "\" has already been defined as a colour"});
        return Value();
    }
    L(5); if (bi::ds_map_exists({scr::__zuduraze_get_effects_map(), name}).Truthy() ||
              bi::ds_map_exists({scr::__zuduraze_get_effects_slash_map(), name}).Truthy()) {
        scr::__zuduraze_trace({"Warning! Macro name \"", name, "\" has already been defined as an effect"});
        return Value();
    }
    L(6); if (bi::ds_map_exists({scr::__zuduraze_get_typewriter_events_map(), name}).Truthy()) {
        scr::__zuduraze_trace({"Warning! Macro name \"", name, "\" has already been defined as a typist event"});
        return Value();
    }
    L(7); Value macros = scr::__zuduraze_get_macros_map();
    Value old = bi::ds_map_find_value({macros, name});
    if (!old.IsUndefined()) {
        Value described = bi::is_method(old).Truthy() ? bi::string(old) : bi::script_get_name(old);
        scr::__zuduraze_trace({"Warning! Overwriting event [", name, "] tied to \"", described, "\""});
    }
    L(8); bi::ds_map_set({macros, name, function});
    return Value();
}

namespace {
rt::GlobalCall kSettingCalls[] = {
    {txl::VariableName("zuduraze_color_get"), &txl_Script_zuduraze_color_get},
    {txl::VariableName("zuduraze_color_set"), &txl_Script_zuduraze_color_set},
    {txl::VariableName("zuduraze_rgb_to_bgr"), &txl_Script_zuduraze_rgb_to_bgr},
    {txl::VariableName("zuduraze_external_sound_add"), &txl_Script_zuduraze_external_sound_add},
    {txl::VariableName("zuduraze_external_sound_remove"), &txl_Script_zuduraze_external_sound_remove},
    {txl::VariableName("zuduraze_external_sound_exists"), &txl_Script_zuduraze_external_sound_exists},
    {txl::VariableName("zuduraze_msdf_thickness_offset"), &txl_Script_zuduraze_msdf_thickness_offset},
    {txl::VariableName("zuduraze_add_macro"), &txl_Script_zuduraze_add_macro},
};
}  // namespace

TXL_GLOBAL_BODY(__zuduraze_api_settings) {
    L(1); rt::BindGlobalCalls(self, kSettingCalls);
    return Value();
}
