// The graphics family in its fixed order: one table of names and argument counts, each bound to the
// implementation its own family registers (a name no family offers would keep the not-implemented
// body; the table's test holds that none does). Compiled game code calls built-ins by index, so
// the order is part of the contract.
#include "Function_GraphicsRegistration.h"

#include <cstring>
#include <vector>

#include "Code_Function.h"
#include "Code_Main.h"
#include "Debug_Overlay.h"
#include "Function_Font.h"
#include "Function_Graphics.h"
#include "Function_Platform.h"
#include "Function_Skeleton.h"
#include "Function_Surface.h"
#include "NameIndex.h"
#include "Path_Main.h"

namespace {

// Each row fixes one built-in's position, name and argument count. Rows are registered from top to
// bottom, one entry per row, so inserting, removing or moving a row shifts the index of what
// follows it, while compiled game code still calls by the old number.
struct OrderedName {
    // The key for the search among the families' registrations, and the name the built-in is
    // registered under. A spelling that differs from the family's finds nothing and leaves the row
    // on the default body.
    const char* name;
    // This count is the one registered, whatever count the family gave for the same name. Only
    // names outside the table keep the family's own count.
    int argc;              // -1: any count
    // The row takes the callback of the row directly above and its own name is not looked up, so
    // the two must stay adjacent. For example, window_set_colour gets what window_set_color was
    // bound to; a row slipped in between would hand it that row's implementation instead. The
    // argument count still comes from the row itself.
    bool sharesPrevious = false;  // the other spelling of the row before it (colour/color): one implementation
};

// clang-format off
constexpr OrderedName kGraphicsOrder[] = {
    {"display_get_width", 0}, {"display_get_height", 0}, {"display_get_frequency", 0}, {"display_get_orientation", 0},
    {"display_reset", 1}, {"display_mouse_get_x", 0}, {"display_mouse_get_y", 0}, {"display_mouse_set", 2},
    {"draw_enable_drawevent", 1}, {"display_set_windows_alternate_sync", 1}, {"display_set_ui_visibility", 1},
    {"display_set_timing_method", 1}, {"display_get_timing_method", 0}, {"display_set_sleep_margin", 1},
    {"display_get_sleep_margin", 0}, {"window_set_visible", 1}, {"window_get_visible", 0},
    {"window_set_fullscreen", 1}, {"window_get_fullscreen", 0}, {"window_set_showicons", 1},
    {"window_get_showicons", 0}, {"window_set_stayontop", 1}, {"window_get_stayontop", 0}, {"window_set_sizeable", 1},
    {"window_get_sizeable", 0}, {"window_set_showborder", 1}, {"window_get_showborder", 0}, {"window_set_caption", 1},
    {"window_get_caption", 0}, {"window_set_cursor", 1}, {"window_get_cursor", 0}, {"window_set_color", 1},
    {"window_set_colour", 1, true}, {"window_get_color", 0}, {"window_get_colour", 0, true},
    {"window_set_min_width", 1}, {"window_set_max_width", 1}, {"window_set_min_height", 1},
    {"window_set_max_height", 1}, {"window_set_position", 2}, {"window_set_size", 2}, {"window_set_rectangle", 4},
    {"window_center", 0}, {"window_default", 0}, {"window_get_x", 0}, {"window_get_y", 0}, {"window_get_width", 0},
    {"window_get_height", 0}, {"window_get_visible_rects", 4}, {"window_mouse_get_x", 0}, {"window_mouse_get_y", 0},
    {"window_mouse_set", 2}, {"window_mouse_set_locked", 1}, {"window_mouse_get_locked", 0},
    {"window_mouse_get_delta_x", 0}, {"window_mouse_get_delta_y", 0}, {"window_view_mouse_get_x", 1},
    {"window_view_mouse_get_y", 1}, {"window_view_mouse_set", 3}, {"window_views_mouse_get_x", 0},
    {"window_views_mouse_get_y", 0}, {"window_views_mouse_set", 2}, {"screen_save", 1}, {"screen_save_part", 5},
    {"draw_getpixel", 2}, {"draw_getpixel_ext", 2}, {"draw_set_color", 1}, {"draw_set_colour", 1, true},
    {"draw_set_alpha", 1}, {"draw_get_color", 0}, {"draw_get_colour", 0, true}, {"draw_get_alpha", 0},
    {"make_color_rgb", 3}, {"make_colour_rgb", 3, true}, {"make_color_hsv", 3}, {"make_colour_hsv", 3, true},
    {"color_get_red", 1}, {"colour_get_red", 1, true}, {"color_get_green", 1}, {"colour_get_green", 1, true},
    {"color_get_blue", 1}, {"colour_get_blue", 1, true}, {"color_get_hue", 1}, {"colour_get_hue", 1, true},
    {"color_get_saturation", 1}, {"colour_get_saturation", 1, true}, {"color_get_value", 1},
    {"colour_get_value", 1, true}, {"merge_color", 3}, {"merge_colour", 3, true}, {"draw_clear", 1},
    {"draw_clear_alpha", 2}, {"draw_point", 2}, {"draw_line", 4}, {"draw_line_width", 5}, {"draw_rectangle", 5},
    {"draw_roundrect", 5}, {"draw_roundrect_ext", 5}, {"draw_triangle", 7}, {"draw_circle", 4}, {"draw_ellipse", 5},
    {"draw_arrow", 5}, {"draw_button", 5}, {"draw_healthbar", 11}, {"draw_path", 4}, {"draw_point_color", 3},
    {"draw_point_colour", 3, true}, {"draw_line_color", 6}, {"draw_line_colour", 6, true},
    {"draw_line_width_color", 7}, {"draw_line_width_colour", 7, true}, {"draw_rectangle_color", 9},
    {"draw_rectangle_colour", 9, true}, {"draw_roundrect_color", 7}, {"draw_roundrect_colour", 7, true},
    {"draw_roundrect_color_ext", 7}, {"draw_roundrect_colour_ext", 7, true}, {"draw_triangle_color", 10},
    {"draw_triangle_colour", 10, true}, {"draw_circle_color", 6}, {"draw_circle_colour", 6, true},
    {"draw_ellipse_color", 7}, {"draw_ellipse_colour", 7, true}, {"draw_get_circle_precision", 0},
    {"draw_set_circle_precision", 1}, {"draw_primitive_begin", 1}, {"draw_primitive_begin_texture", 2},
    {"draw_primitive_end", 0}, {"draw_vertex", 2}, {"draw_vertex_color", 4}, {"draw_vertex_colour", 4, true},
    {"draw_vertex_texture", 4}, {"draw_vertex_texture_color", 6}, {"draw_vertex_texture_colour", 6, true},
    {"sprite_get_uvs", 2}, {"font_get_uvs", 2}, {"font_get_info", 1}, {"font_cache_glyph", 2},
    {"sprite_get_texture", 2}, {"sprite_get_info", 1}, {"font_get_texture", 1}, {"font_enable_sdf", 2},
    {"font_get_sdf_enabled", 1}, {"font_sdf_spread", 2}, {"font_get_sdf_spread", 1}, {"font_enable_effects", 2},
    {"texture_get_width", 1}, {"texture_get_height", 1}, {"texture_preload", 1}, {"texture_set_priority", 2},
    {"texture_global_scale", 1}, {"texture_get_uvs", 1}, {"draw_get_font", 0}, {"draw_set_font", 1},
    {"draw_get_halign", 0}, {"draw_set_halign", 1}, {"draw_get_valign", 0}, {"draw_set_valign", 1},
    {"string_width", 1}, {"string_height", 1}, {"string_width_ext", 3}, {"string_height_ext", 3}, {"draw_text", 3},
    {"draw_text_ext", 5}, {"draw_text_transformed", 6}, {"draw_text_ext_transformed", 8}, {"draw_text_color", 8},
    {"draw_text_colour", 8, true}, {"draw_text_transformed_color", 11}, {"draw_text_transformed_colour", 11, true},
    {"draw_text_ext_color", 10}, {"draw_text_ext_colour", 10, true}, {"draw_text_ext_transformed_color", 13},
    {"draw_text_ext_transformed_colour", 13, true}, {"draw_self", 0}, {"draw_sprite", 4}, {"draw_sprite_ext", 9},
    {"draw_sprite_pos", 11}, {"draw_sprite_stretched", 6}, {"draw_sprite_stretched_ext", 8}, {"draw_sprite_part", 8},
    {"draw_sprite_part_ext", 12}, {"draw_sprite_general", 16}, {"draw_sprite_tiled", 4}, {"draw_sprite_tiled_ext", 8},
    {"shader_enable_corner_id", 1}, {"surface_create", -1}, {"surface_create_ext", 3},
    {"surface_format_is_supported", 1}, {"surface_get_format", 1}, {"surface_resize", 3}, {"surface_free", 1},
    {"surface_exists", 1}, {"surface_get_width", 1}, {"surface_get_height", 1}, {"surface_get_texture", 1},
    {"surface_get_target", 0}, {"surface_set_target", 1}, {"surface_get_target_ext", 1},
    {"surface_set_target_ext", 2}, {"surface_reset_target", 0}, {"surface_depth_disable", 1},
    {"surface_get_depth_disable", 0}, {"draw_surface", 3}, {"draw_surface_ext", 8}, {"draw_surface_stretched", 5},
    {"draw_surface_stretched_ext", 7}, {"draw_surface_part", 7}, {"draw_surface_part_ext", 11},
    {"draw_surface_general", 15}, {"draw_surface_tiled", 3}, {"draw_surface_tiled_ext", 7}, {"surface_save", 2},
    {"surface_save_part", 6}, {"surface_getpixel", 3}, {"surface_getpixel_ext", 3}, {"surface_copy", 4},
    {"surface_copy_part", 8}, {"skeleton_animation_set", 1}, {"skeleton_animation_get", 0},
    {"skeleton_animation_mix", 3}, {"skeleton_animation_set_ext", 2}, {"skeleton_animation_get_ext", 1},
    {"skeleton_animation_get_duration", 1}, {"skeleton_animation_get_frames", 1}, {"skeleton_animation_clear", 1},
    {"skeleton_skin_set", 2}, {"skeleton_skin_get", 2}, {"skeleton_skin_create", 2}, {"skeleton_attachment_set", 2},
    {"skeleton_attachment_get", 2}, {"skeleton_attachment_create", 8}, {"skeleton_attachment_create_colour", 10},
    {"skeleton_attachment_create_color", 10, true}, {"skeleton_attachment_replace", 8},
    {"skeleton_attachment_replace_colour", 10}, {"skeleton_attachment_replace_color", 10, true},
    {"skeleton_attachment_destroy", 1}, {"skeleton_attachment_exists", 1}, {"skeleton_collision_draw_set", 1},
    {"skeleton_bone_data_get", 2}, {"skeleton_bone_data_set", 2}, {"skeleton_bone_state_get", 2},
    {"skeleton_bone_state_set", 2}, {"draw_skeleton", 11}, {"draw_skeleton_time", 11}, {"draw_skeleton_instance", 11 /* the table says 4; the built-in reads eleven */},
    {"draw_skeleton_collision", 9}, {"draw_enable_skeleton_blendmodes", 1},
    {"draw_get_enable_skeleton_blendmodes", 0}, {"skeleton_animation_list", 2}, {"skeleton_skin_list", 2},
    {"skeleton_bone_list", 2}, {"skeleton_slot_list", 2}, {"skeleton_slot_data", 2},
    {"skeleton_slot_data_instance", 1}, {"skeleton_slot_colour_set", 3}, {"skeleton_slot_color_set", 3, true},
    {"skeleton_slot_colour_get", 1}, {"skeleton_slot_color_get", 1, true}, {"skeleton_slot_alpha_get", 1},
    {"skeleton_animation_get_frame", 1}, {"skeleton_animation_set_frame", 2}, {"skeleton_animation_is_looping", 1},
    {"skeleton_animation_is_finished", 1}, {"skeleton_animation_get_position", 1},
    {"skeleton_animation_set_position", 2}, {"skeleton_animation_get_event_frames", 2}, {"skeleton_get_minmax", 0},
    {"skeleton_get_num_bounds", 0}, {"skeleton_get_bounds", 1}, {"skeleton_find_slot", 3}, {"draw_enable_swf_aa", 1},
    {"draw_set_swf_aa_level", 1}, {"draw_get_swf_aa_level", 0}, {"ref_create", -1}, {"dbg_view", -1},
    {"dbg_section", 1}, {"dbg_slider", -1}, {"dbg_drop_down", -1}, {"dbg_watch", -1}, {"dbg_same_line", 0},
    {"dbg_button", -1}, {"dbg_text_input", -1}, {"dbg_checkbox", -1}, {"dbg_colour", -1}, {"dbg_color", -1, true},
    {"dbg_text", 1}, {"dbg_sprite", -1}, {"dbg_view_delete", 1}, {"dbg_section_delete", 1}, {"dbg_slider_int", -1},
    {"dbg_add_font_glyphs", -1},
};
// clang-format on

// Accepts its argument and does nothing: there is no alternate sync to choose on this platform.
void F_DisplaySetWindowsAlternateSync(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue*) {
    // The result is still written, so a script that reads it gets the number 0.
    RValue_SetReal(&result, 0);
}

// The implementations the families offer, captured from their own registrations.
std::vector<BuiltinFunctionEntry> CaptureFamilyRegistrations() {
    // The families append to the shared table, so everything from this position up to the new
    // count is what they registered. Built-ins registered earlier lie below it and are left alone.
    const int32_t start = g_BuiltinFunctions.count;
    // The order of these calls matters twice. When two families register the same name, the
    // earlier one supplies the implementation, and names outside the fixed list are later added in
    // the order they were captured here.
    InitFunctions_Window();
    InitFunctions_Graphic();
    InitFunctions_Font();
    InitFunctions_Surface();
    InitFunctions_Skeleton();
    Path_RegisterDrawFunctions();
    Debug_RegisterOverlayFunctions();
    // Copied out before the count is wound back, because the ordered rows are then written over
    // these same slots. A pointer into the table would by then show the new rows, not the
    // families' entries.
    std::vector<BuiltinFunctionEntry> offered(g_BuiltinFunctions.items + start,
                                              g_BuiltinFunctions.items + g_BuiltinFunctions.count);
    // Winding the count back withdraws the captured entries, so the table ends where it did before
    // the families ran. With a start of 100, the first ordered row takes slot 100 rather than a
    // slot behind the captured ones.
    g_BuiltinFunctions.count = start;
    return offered;
}

// The first entry of each name, looked up once per row rather than scanned for.
NameMap<const BuiltinFunctionEntry*> FirstOfEachName(const std::vector<BuiltinFunctionEntry>& offered) {
    // The map points into the vector it is given and copies no entry, so that vector must outlive
    // the map and must not grow or be reordered while the map is in use.
    NameMap<const BuiltinFunctionEntry*> first;
    // emplace keeps the entry already stored under a key, so a name registered twice resolves to
    // its first registration.
    for (const BuiltinFunctionEntry& entry : offered) first.emplace(entry.name, &entry);
    return first;
}

// A null result means that no family registered the name; the caller's chain of conditions then
// falls through to the default body.
const BuiltinFunctionEntry* FindOffered(const NameMap<const BuiltinFunctionEntry*>& offered, const char* name) {
    const auto found = offered.find(std::string_view(name));
    return found == offered.end() ? nullptr : found->second;
}

bool InOrder(const NameMap<bool>& ordered, const char* name) { return ordered.count(std::string_view(name)) != 0; }

}  // namespace

// The families run once to reveal their callbacks, their entries are withdrawn, the fixed rows are
// added, and the leftover names follow. Built-ins registered after this call are numbered behind
// all of these, so its place in the start-up sequence affects their indexes as well.
void InitFunctions_GraphicsOrdered() {
    // This vector has to live to the end of the function: the lookup map below points into it and
    // the last loop walks it. Being const, it cannot grow and move its entries.
    const std::vector<BuiltinFunctionEntry> captured = CaptureFamilyRegistrations();
    const NameMap<const BuiltinFunctionEntry*> offered = FirstOfEachName(captured);
    // The names of the fixed list, gathered so that the last loop can tell leftovers from entries
    // already placed without comparing each one against the whole table.
    NameMap<bool> ordered;
    for (const OrderedName& row : kGraphicsOrder) ordered.emplace(row.name, true);

    // Null until the first row is done, so the first row must not be marked as sharing; it would
    // be registered with a null callback.
    BuiltinCallback previous = nullptr;
    for (const OrderedName& row : kGraphicsOrder) {
        BuiltinCallback callback = Function_NotImplemented;
        // Tested before the lookup, so a second spelling follows its partner even if a family also
        // registers that spelling by itself.
        if (row.sharesPrevious) {
            callback = previous;
        } else if (std::strcmp(row.name, "display_set_windows_alternate_sync") == 0) {
            // This body is defined above instead of being registered by a family, so the row is
            // matched by name. It takes precedence over anything captured under that name.
            callback = F_DisplaySetWindowsAlternateSync;
        } else if (const BuiltinFunctionEntry* entry = FindOffered(offered, row.name)) {
            callback = entry->callback;
        }
        // Reached for every row, bound or not, so a name without an implementation still occupies
        // its place and the later indexes do not move.
        Function_Add(row.name, callback, row.argc, true);
        // Updated on shared rows too, so several spellings in succession would all receive the
        // same callback.
        previous = callback;
    }

    // Names the families add beyond the fixed list keep their place after it, in their own order.
    for (const BuiltinFunctionEntry& entry : captured) {
        // The loop goes through the captured vector and not the map, since the map keeps one entry
        // per name and need not preserve the order of registration. No row exists for these names,
        // so the family's own argument count is used.
        if (!InOrder(ordered, entry.name)) Function_Add(entry.name, entry.callback, entry.argc, true);
    }
}
