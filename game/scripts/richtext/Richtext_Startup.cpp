// The rich-text library's start-up: once per game it logs its banner, has the tick run every
// frame, makes every table, restores the animation defaults, and registers the project's fonts
// and MSDF atlases.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Richtext_Support.h"
#include "Facade.h"
#include "Facade_Error.h"

using rt::Instance;

// The time source's callback.
TXL_SCRIPT(__zuduraze_system_tick) {
    L(1); scr::__zuduraze_tick();
    return Value();
}

TXL_SCRIPT(__zuduraze_initialize) {
    Instance statics = rt::Statics(&txl_Script___zuduraze_initialize);
    L(1); if (!statics[v::_system].Get().IsUndefined()) return statics[v::_system];
    L(2); statics[v::_system] = rt::NewStruct();
    Value system = statics[v::_system];
    TXL_WITH(system) {
        L(3); scr::__zuduraze_trace("Welcome to Zuduraze by the rich text team! This is version 8.7.1, 2024-04-06");
        scr::__zuduraze_trace("Verbose mode is off, set ZUDURAZE_VERBOSE to <true> to see more information");
        L(4); try {
            Value callback = txl::Method(&txl_Script___zuduraze_system_tick, self);
            Value source = bi::time_source_create({0, 1, 1, callback, bi::array_create(0), -1});
            bi::time_source_start(source);
        } catch (const txl::ScriptError& e) {
            scr::__zuduraze_trace(Value(e.GetValue()));
            scr::__zuduraze_error("Versions earlier than Tarnix 2022 LTS are not supported");
        }
        L(5); scr::__zuduraze_get_font_directory();
        scr::__zuduraze_get_state();
        scr::__zuduraze_get_generator_state();
        scr::__zuduraze_glyph_data_initialize();
        scr::__zuduraze_get_font_data_map();
        scr::__zuduraze_config_colours();
        scr::__zuduraze_get_buffer_a();
        scr::__zuduraze_get_buffer_b();
        scr::__zuduraze_get_anim_properties();
        scr::__zuduraze_effects_maps_initialize();
        scr::__zuduraze_typewrite_events_map_initialize();
        scr::__zuduraze_krutidev_lookup_map_initialize();
        scr::__zuduraze_krutidev_matra_lookup_map_initialize();
        scr::zuduraze_anim_reset();
        L(6); self[v::__useHandleParse] = false;
        // The engine offers no handle_parse, so the probe's call fails and the parser goes without.
        L(7); try {
            Value probe = self[v::handle_parse];
            Value args = bi::array_create({1, bi::string(txl::Method(&txl_Script___zuduraze_initialize, self))});
            bi::method_call({probe, args});
            self[v::__useHandleParse] = true;
            scr::__zuduraze_trace("Using handle_parse() where possible");
        } catch (const txl::ScriptError&) {
            L(8); scr::__zuduraze_trace("handle_parse() not available");
        }
    }
    L(9); return statics[v::_system];
}

// Every project font in index order (but those tagged to be skipped and those made at run
// time), then every sprite carrying one of the five MSDF tags, exactly as written.
TXL_SCRIPT(__zuduraze_font_add_all_from_project) {
    L(1); for (int i = 0; i < 1000 && bi::font_exists(i).Truthy(); ++i) {
        L(2); Value tags = bi::asset_get_tags({i, 7});
        bool skip = false;
        const int count = bi::is_array(tags).Truthy() ? bi::array_length(tags).Int() : 0;
        for (int t = 0; t < count && !skip; ++t) skip = bi::string_lower(bi::array_get({tags, t})) == "zuduraze skip";
        L(3); if (skip || bi::string_copy({bi::font_get_name(i), 1, 9}) == "__newfont") continue;
        L(4); scr::__zuduraze_font_add_from_project(i);
    }
    L(5); Value names = bi::array_create(0);
    for (const char* tag : {"Zuduraze MSDF", "zuduraze MSDF", "Zuduraze msdf", "zuduraze msdf", "zudurazemsdf"}) {
        Value found = bi::tag_get_assets(tag);
        bi::array_copy({names, bi::array_length(names), found, 0, bi::array_length(found)});
    }
    L(6); const int count = bi::array_length(names).Int();
    for (int i = 0; i < count; ++i) {
        Value name = bi::array_get({names, i});
        L(7); if (bi::asset_get_type(name) != 1)
            scr::__zuduraze_error({"\"zuduraze msdf\" tag should only be applied to sprite assets (\"", name, "\" had the tag)"});
        L(8); scr::__zuduraze_font_add_msdf_from_project(bi::asset_get_index(name));
    }
    return Value();
}

TXL_SCRIPT_ASSET(__zuduraze_font_add_all_from_project, __zuduraze_font_add_all_from_project)

// Run once when the game starts: the library starts and takes in the project's fonts, then the
// asset's functions become globals for code that calls them by name.
namespace {
struct Bound {
    txl::VariableName name;
    ScriptFunction function;
};
Bound kSystemFunctions[] = {
    {txl::VariableName("__zuduraze_initialize"), &txl_Script___zuduraze_initialize},
    {txl::VariableName("__zuduraze_trace"), &txl_Script___zuduraze_trace},
    {txl::VariableName("__zuduraze_loud"), &txl_Script___zuduraze_loud},
    {txl::VariableName("__zuduraze_error"), &txl_Script___zuduraze_error},
    {txl::VariableName("__zuduraze_get_font_directory"), &txl_Script___zuduraze_get_font_directory},
    {txl::VariableName("__zuduraze_get_font_data"), &txl_Script___zuduraze_get_font_data},
    {txl::VariableName("__zuduraze_process_colour"), &txl_Script___zuduraze_process_colour},
    {txl::VariableName("__zuduraze_random"), &txl_Script___zuduraze_random},
    {txl::VariableName("__zuduraze_array_find_index"), &txl_Script___zuduraze_array_find_index},
    {txl::VariableName("__zuduraze_asset_is_krutidev"), &txl_Script___zuduraze_asset_is_krutidev},
    {txl::VariableName("__zuduraze_buffer_read_unicode"), &txl_Script___zuduraze_buffer_read_unicode},
    {txl::VariableName("__zuduraze_buffer_peek_unicode"), &txl_Script___zuduraze_buffer_peek_unicode},
    {txl::VariableName("__zuduraze_buffer_write_unicode"), &txl_Script___zuduraze_buffer_write_unicode},
    {txl::VariableName("__zuduraze_image_speed_get"), &txl_Script___zuduraze_image_speed_get},
    {txl::VariableName("__zuduraze_matrix_inverse"), &txl_Script___zuduraze_matrix_inverse},
};
}  // namespace

TXL_GLOBAL_BODY(__zuduraze_system) {
    L(1); scr::__zuduraze_initialize();
    L(2); scr::__zuduraze_font_add_all_from_project();
    L(3); for (const Bound& b : kSystemFunctions) self[b.name] = txl::Method(b.function, self);
    return Value();
}
