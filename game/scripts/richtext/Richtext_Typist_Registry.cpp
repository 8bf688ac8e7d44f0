// The typist event registry, shared by every typist, and the two retired typewriter calls that
// point to their replacements.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Richtext_Typist.h"
#include "Facade.h"

using rt::Instance;

// Event names share one namespace with named colours, effects and macros: a name taken there is
// refused with a warning.
TXL_SCRIPT(zuduraze_typists_add_event) {
    // Runs before the checks below, which read the library's colour, effect, macro and event
    // tables.
    L(1); scr::__zuduraze_initialize();
    L(2); Value name = argument[0], function = argument[1];
    if (!bi::is_string(name).Truthy())
        scr::__zuduraze_error({"Event names should be strings.\n(Input to script was \"", bi::string(name), "\")"});
    // A method value passes, and so does the index of an existing script. The typist's queue
    // applies the same test again when the event is met.
    L(3); if (function.IsUndefined() || !rt::TypistCallable(function))
        scr::__zuduraze_error({"Invalid function provided\n(Input datatype was \"", bi::typeof(function), "\")"});
    // Colours live in a struct while effects and macros live in maps, hence the two kinds of
    // lookup. A clash leaves the event map as it was.
    L(4); if (bi::variable_struct_exists({scr::__zuduraze_config_colours(), name}).Truthy()) {
        scr::__zuduraze_trace({"Warning! Event name \"", name, "\" has already been defined as a colour"});
        return Value();
    }
    L(5); if (bi::ds_map_exists({scr::__zuduraze_get_effects_map(), name}).Truthy()) {
        scr::__zuduraze_trace({"Warning! Event name \"", name, "\" has already been defined as an effect"});
        return Value();
    }
    L(6); if (bi::ds_map_exists({scr::__zuduraze_get_macros_map(), name}).Truthy()) {
        scr::__zuduraze_trace({"Warning! Macro name \"", name, "\" has already been defined as a macro"});
        return Value();
    }
    L(7); Value map = scr::__zuduraze_get_typewriter_events_map();
    // The lookup gives undefined for a new name, so a first registration passes without a warning.
    Value old = bi::ds_map_find_value({map, name});
    L(8); if (!old.IsUndefined()) {
        // A negative number names no script, so it gets a fixed text instead of a name lookup.
        if (bi::is_numeric(old).Truthy() && old < 0) {
            scr::__zuduraze_trace({"Warning! Overwriting event [", name, "] tied to <invalid script>"});
        } else {
            // A method value is not a script index, so it is turned into text directly.
            Value oldName = bi::is_method(old).Truthy() ? bi::string(old) : bi::script_get_name(old);
            scr::__zuduraze_trace({"Warning! Overwriting event [", name, "] tied to \"", oldName, "\""});
        }
    }
    // Registering a name twice replaces the function. Typists look the name up when they reach the
    // event, so text already being revealed uses the new one from then on. Names the queue handles
    // itself, such as "pause" or "speed", are matched there before this map is read.
    L(9); bi::ds_map_set({map, name, function});
    return Value();
}
TXL_SCRIPT_ASSET(zuduraze_typists_add_event, zuduraze_typists_add_event)

TXL_SCRIPT(zuduraze_typewriter_add_character_delay) {
    L(1); scr::__zuduraze_error(
        "zuduraze_typewriter_add_character_delay() has been moved to a typist method\n"
        "Please use <typist>.character_delay_add() instead\n"
        "Additioanlly, ZUDURAZE_ALLOW_GLYPH_DATA_GETTER must be set to <true> to use per-character delay");
    return Value();
}
TXL_SCRIPT_ASSET(zuduraze_typewriter_add_character_delay, zuduraze_typewriter_add_character_delay)

TXL_SCRIPT(zuduraze_typewriter_add_event) {
    L(1); scr::__zuduraze_error("zuduraze_typewriter_add_event() has been replaced by zuduraze_typists_add_event()");
    return Value();
}
TXL_SCRIPT_ASSET(zuduraze_typewriter_add_event, zuduraze_typewriter_add_event)
