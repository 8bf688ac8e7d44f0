// What draw, build and flush return in place of the element: it answers to the element's
// method names and reports every call but the two region methods as a misuse.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Richtext_Support.h"
#include "Facade.h"

#include <string_view>

using rt::Instance;

namespace {
// The one text for all misuse reports. It does not name the method that was called, because the
// shared handler is not told which name led to it.
const char* const kNullElementMessage =
    "Cannot call text element methods using the result from .draw()\n"
    "This can occur in two situations:\n"
    "  1. zuduraze().draw().method();\n"
    "  2. t = zuduraze().draw(); t.method()\n"
    "\n"
    "Instead use:\n"
    "  1. zuduraze().method().draw();\n"
    "  2. t = zuduraze(); t.method(); t.draw();";

// The 84 methods in binding order; __error first.
const char* const kMethods[] = {
    "__error", "draw", "starting_format", "align", "blend", "gradient", "fog", "flash", "origin", "transform",
    "skew", "scale_to_box", "wrap", "fit_to_box", "pin_guide_width", "line_height", "line_spacing", "padding",
    "bezier", "right_to_left", "region_detect", "region_set_active", "region_get_active", "__update_bbox_matrix",
    "get_left", "get_top", "get_right", "get_bottom", "get_width", "get_height", "get_bbox", "get_bbox_revealed",
    "page", "get_page", "get_pages", "get_page_count", "on_last_page", "get_wrapped", "get_text",
    "get_glyph_data", "get_glyph_count", "get_line_count", "reveal", "get_reveal", "animation_tick_speed",
    "animation_speed", "get_animation_speed", "is_animated", "animation_sync", "animation_wave",
    "animation_shake", "animation_rainbow", "animation_wobble", "animation_pulse", "animation_wheel",
    "animation_cycle", "animation_jitter", "animation_blink", "msdf_shadow", "msdf_border", "msdf_feather",
    "build", "flush", "get_events", "template", "ignore_command_tags", "z", "get_z", "overwrite",
    "debug_draw_bbox", "typewriter_off", "typewriter_reset", "typewriter_in", "typewriter_out",
    "typewriter_skip", "typewriter_sound", "typewriter_sound_per_char", "typewriter_function",
    "typewriter_pause", "typewriter_unpause", "typewriter_ease", "get_typewriter_state",
    "get_typewriter_paused", "get_typewriter_pos",
};
// Adding or removing a name stops the build until this count is changed too. It checks the number
// only, not the spelling: a name missing from the table has no handler on the null element, so
// calling it would not give the misuse message.
static_assert(sizeof(kMethods) / sizeof(kMethods[0]) == 84);

// Compares characters, not pointers, so it does not depend on equal literals sharing an address.
// The third region method, region_get_active, is not matched and is reported as misuse.
bool IsRegionMethod(const char* name) {
    return std::string_view(name) == "region_detect" || std::string_view(name) == "region_set_active";
}
}  // namespace

TXL_SCRIPT(__zuduraze_null_element_error) {
    L(1); scr::__zuduraze_error(kNullElementMessage);
    return Value();
}

// Every method but __error and the region methods: the misuse report, through self.
TXL_SCRIPT(__zuduraze_null_element_misuse) {
    // The lookup by name reaches the __error entry set up by the constructor, so the message is
    // raised in one place.
    L(1); rt::CallMember(self, v::__error);
    return Value();
}

// The region methods ignore their arguments and report nothing.
TXL_SCRIPT(__zuduraze_null_element_region) { return Value(); }

// The struct has no fields of its own; all it offers is in the statics, so one null element
// behaves just like another.
TXL_SCRIPT(__zuduraze_class_null_element) {
    L(1); if (rt::ConstructorBegin(self, &txl_Script___zuduraze_class_null_element, "__error")) {
        Instance statics = rt::Statics(&txl_Script___zuduraze_class_null_element);
        for (const char* name : kMethods) {
            // Misuse is the default and two cases replace it: "draw" keeps the misuse handler,
            // "__error" gets the reporter and "region_detect" the silent one. The "__error" case
            // is essential, because the misuse handler calls __error and would otherwise call
            // itself without end.
            ScriptFunction function = &txl_Script___zuduraze_null_element_misuse;
            if (std::string_view(name) == "__error") function = &txl_Script___zuduraze_null_element_error;
            else if (IsRegionMethod(name)) function = &txl_Script___zuduraze_null_element_region;
            // The functions are stored without a fixed self, since these entries are made once and
            // must work on whichever null element they are called through.
            rt::StaticSet(statics, name, rt::MethodUnbound(function));
        }
    }
    return Value();
}
TXL_SCRIPT_ASSET(__zuduraze_class_null_element, __zuduraze_class_null_element)
