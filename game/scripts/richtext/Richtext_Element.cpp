// The text element: one text with the settings chained onto it, filed in the element cache under
// its text and unique id, bound to the model its layout settings call for. The public entry
// `zuduraze` and the calls on the whole cache live here too.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Richtext_Element.h"
#include "Richtext_Support.h"
#include "Facade.h"

#include <string>

using rt::Instance;

namespace {

// The text, then ":default" for no unique id, else ":" and the id as text.
Value CacheName(const Value& text, const Value& uniqueId) {
    // The text "Hi" gives "Hi:default" without an id and "Hi:3" with id 3. Only undefined counts
    // as no id, so id 0 still gives "Hi:0".
    if (uniqueId.IsUndefined()) return text + ":default";
    return text + ":" + bi::string(uniqueId);
}

// A cache entry that still names an element in the cache: alive and not flushed.
Value LiveEntry(const Value& dict, const Value& name) {
    // The dictionary holds weak references. A name never filed gives undefined and a collected
    // element gives a dead reference, so both are ruled out before `ref` is read.
    Value weak = bi::variable_struct_get({dict, name});
    if (weak.IsUndefined() || !bi::weak_ref_alive(weak).Truthy()) return Value();
    Value element = rt::Obj(weak)[v::ref];
    // The game may still hold an element after its flush, so being alive is not enough. Undefined
    // here tells the caller that the name is free to take.
    if (Value(rt::Obj(element)[v::__flushed]).Truthy()) return Value();
    return element;
}

// Files the element under its current `__cache_name`, which must be set by now. The dictionary
// gets a weak reference and the array the element itself. Setting the name replaces whatever entry
// was there, so callers flush a live holder of the same name first.
void Register(Instance self) {
    bi::variable_struct_set({self[v::__ecache_dict], self[v::__cache_name], bi::weak_ref_create(rt::ValueOf(self))});
    bi::array_push({self[v::__ecache_array], rt::ValueOf(self)});
    bi::array_push({self[v::__ecache_name_array], self[v::__cache_name]});
}

// The struct test comes first so that `instanceof` is asked of structs only. The comparison is
// with the constructor's exact name, so a null element does not count as a text element.
bool IsElement(const Value& value) {
    return bi::is_struct(value).Truthy() && bi::instanceof(value) == "__zuduraze_class_element";
}

}  // namespace

Value rt::SharedNull(Instance statics) {
    if (statics[v::_null].Get().IsUndefined()) statics[v::_null] = rt::New(&txl_Script___zuduraze_class_null_element);
    return statics[v::_null];
}

TXL_SCRIPT(__zuduraze_element_flush) {
    Instance statics = rt::Statics(&txl_Script___zuduraze_element_flush);
    L(1); Value null = rt::SharedNull(statics);
    // Removal below goes by name, and after a first flush that name may already belong to another
    // element. Leaving early keeps a repeated flush from throwing out the newcomer's entry.
    L(2); if (Value(self[v::__flushed]).Truthy()) return Value();
    L(3); bi::variable_struct_remove({self[v::__ecache_dict], self[v::__cache_name]});
    // Every occurrence goes; the walk takes as many steps as there were entries.
    L(4); Value array = self[v::__ecache_array];
    // The length is taken before anything is deleted, since it shrinks during the walk. With [a,
    // self, self, b] there are four steps: a moves `i` to 1, two deletions happen at index 1, and
    // b moves `i` to 2.
    const int steps = bi::array_length(array).Int();
    int i = 0;
    for (int step = 0; step < steps; ++step) {
        if (bi::array_get({array, i}) == rt::ValueOf(self)) bi::array_delete({array, i, 1});
        else ++i;
    }
    // From here on `get_model` gives this element no model. The null element is returned in place
    // of self, so a call chained onto the flush does not land on the flushed element.
    L(5); self[v::__flushed] = true;
    return null;
}
TXL_SCRIPT_ASSET(__zuduraze_element_flush, __zuduraze_element_flush)

// The layout settings in a fixed order, each as text and followed by its separator; elements
// whose names agree share a model. The wrap box enters without its padding.
Value rt::ModelCacheName(Instance self) {
    // A setting that changes the layout has to be part of this name, or elements that differ in it
    // would share one model. Its setter must also raise `__model_cache_name_dirty`, because the
    // name is rebuilt only then.
    Value name = bi::string(self[v::__text]) + ":";
    const txl::VariableName* head[] = {&v::__starting_font, &v::__starting_colour, &v::__starting_halign,
                                       &v::__starting_valign, &v::__pre_scale, &v::__line_height_min,
                                       &v::__line_height_max, &v::__line_spacing, &v::__wrap_apply};
    for (const auto* field : head) name = name + bi::string(self[*field]) + ":";
    // A width of 200 with paddings of 10 and 10 enters as 180, the same as a width of 180 without
    // padding. The paddings themselves are not in the name, so two such elements can share a
    // model.
    name = name + bi::string(self[v::__wrap_max_width] - (self[v::__padding_l] + self[v::__padding_r])) + ":";
    name = name + bi::string(self[v::__wrap_max_height] - (self[v::__padding_t] + self[v::__padding_b])) + ":";
    const txl::VariableName* wrap[] = {&v::__wrap_per_char, &v::__wrap_no_pages, &v::__wrap_max_scale};
    for (const auto* field : wrap) name = name + bi::string(self[*field]) + ":";
    const Value bezier = self[v::__bezier_array];
    // Exactly six numbers are read, so the array must hold at least that many. Commas part them
    // and a colon closes the group, as in "0,0,0,0,0,0:".
    for (int i = 0; i < 6; ++i) name = name + bi::string(bi::array_get({bezier, i})) + (i < 5 ? "," : ":");
    const txl::VariableName* tail[] = {&v::__bidi_hint, &v::__ignore_command_tags, &v::__randomize_animation};
    for (const auto* field : tail) name = name + bi::string(self[*field]) + ":";
    return name;
}

// Finds the model that fits the element's current settings. The argument says whether a missing
// one may be built. The result can be undefined, so callers test it before use.
TXL_SCRIPT(__zuduraze_element_get_model) {
    Instance statics = rt::Statics(&txl_Script___zuduraze_element_get_model);
    L(1); if (statics[v::_mcache_dict].Get().IsUndefined())
        statics[v::_mcache_dict] = Value(rt::Obj(scr::__zuduraze_get_cache_state())[v::__mcache_dict]);
    L(2); if (Value(self[v::__flushed]).Truthy() || self[v::__text] == "") {
        self[v::__model] = Value();
        return Value();
    }
    // Joining the name costs many string operations, so it is done only after a setting has
    // changed. Another name can mean another model with another size, hence the box and the
    // scale-to-box fit are marked stale along with it.
    L(3); if (Value(self[v::__model_cache_name_dirty]).Truthy()) {
        self[v::__model_cache_name_dirty] = false;
        self[v::__bbox_dirty] = true;
        self[v::__scale_to_box_dirty] = true;
        self[v::__model_cache_name] = rt::ModelCacheName(self);
    }
    L(4); Value weak = bi::variable_struct_get({statics[v::_mcache_dict], self[v::__model_cache_name]});
    // A missing entry, a dead reference and a flushed model all fall through to the step below,
    // which treats them alike.
    if (!weak.IsUndefined() && bi::weak_ref_alive(weak).Truthy()) {
        Value model = rt::Obj(weak)[v::ref];
        if (!Value(rt::Obj(model)[v::__flushed]).Truthy()) {
            self[v::__model] = model;
            return model;
        }
    }
    // With a false argument this is a pure lookup, and the field is cleared so that it does not go
    // on naming a dead or flushed model.
    L(5); if (argument[0].Truthy()) self[v::__model] = rt::New(&txl_Script___zuduraze_class_model, {rt::ValueOf(self), self[v::__model_cache_name]});
    else self[v::__model] = Value();
    L(6); return self[v::__model];
}
TXL_SCRIPT_ASSET(__zuduraze_element_get_model, __zuduraze_element_get_model)

TXL_SCRIPT(__zuduraze_element_build) {
    Instance statics = rt::Statics(&txl_Script___zuduraze_element_build);
    L(1); Value null = rt::SharedNull(statics);
    // Stored before the model is asked for, so a model constructed in the next step receives an
    // element that already carries the flag.
    L(2); self[v::__freeze] = argument[0];
    L(3); rt::Call(self[v::__get_model], self, true);
    return null;
}
TXL_SCRIPT_ASSET(__zuduraze_element_build, __zuduraze_element_build)

TXL_SCRIPT(__zuduraze_element_refresh) {
    // Asks with false, so that no model is built merely to be flushed. If there is none, nothing
    // is done and the next call that needs a model builds it.
    L(1); Value model = rt::Call(self[v::__get_model], self, false);
    L(2); if (!model.IsUndefined()) {
        rt::CallMember(rt::Obj(model), v::__flush);
        rt::Call(self[v::__get_model], self, true);
    }
    return rt::ValueOf(self);
}

// Gives a living element a new text, and a new id if wanted, while its other settings stay. It has
// to move to another cache entry for this, because the text and the id make up its name.
TXL_SCRIPT(__zuduraze_element_overwrite) {
    L(1); Value uniqueId = argument.count() > 1 && !argument[1].IsUndefined() ? argument[1] : Value(self[v::__unique_id]);
    L(2); self[v::__text] = argument[0];
    self[v::__unique_id] = uniqueId;
    L(3); Value name = CacheName(self[v::__text], uniqueId);
    L(4); if (name == self[v::__cache_name]) return rt::ValueOf(self);
    // The flush must run while `__cache_name` still holds the old name, since it removes the entry
    // by that name. Afterwards the flag is lowered again, because the element lives on under the
    // new name.
    L(5); rt::CallMember(self, v::flush);
    self[v::__flushed] = false;
    self[v::__model_cache_name_dirty] = true;
    self[v::__cache_name] = name;
    // Self has just left the dictionary, so a holder found here is another element. Its flush
    // removes the shared name and therefore has to come before `Register`, or it would take the
    // new entry with it.
    L(6); Value holder = LiveEntry(self[v::__ecache_dict], name);
    if (!holder.IsUndefined()) {
        scr::__zuduraze_trace({"Warning! Flushing element \"", name, "\" due to cache name collision (try choosing a different unique ID)"});
        rt::CallMember(rt::Obj(holder), v::flush);
    }
    L(7); Register(self);
    return rt::ValueOf(self);
}

TXL_SCRIPT(__zuduraze_element_get_events) {
    Instance statics = rt::Statics(&txl_Script___zuduraze_element_get_events);
    L(1); Value page = argument[1].IsUndefined() ? Value(self[v::__page]) : argument[1];
    Value useLines = argument[2].IsUndefined() ? Value(false) : argument[2];
    // This one array answers every request that finds nothing. Callers must not write to it, or
    // later misses would return what they wrote.
    L(2); if (statics[v::_empty_array].Get().IsUndefined()) statics[v::_empty_array] = bi::array_create(0);
    // Asking for events can build the model, as they are stored per page of the layout.
    L(3); Value model = rt::Call(self[v::__get_model], self, true);
    if (!bi::is_struct(model).Truthy()) return statics[v::_empty_array];
    L(4); Instance p = rt::Obj(bi::array_get({rt::Obj(model)[v::__pages_array], page}));
    Value events = useLines.Truthy() ? Value(p[v::__line_events]) : Value(p[v::__char_events]);
    // Events are keyed by name as text. A name that does not occur on the page gives undefined,
    // which the array test turns into the shared empty array.
    L(5); Value found = bi::variable_struct_get({events, bi::string(argument[0])});
    return bi::is_array(found).Truthy() ? found : Value(statics[v::_empty_array]);
}
TXL_SCRIPT_ASSET(__zuduraze_element_get_events, __zuduraze_element_get_events)

TXL_SCRIPT(__zuduraze_element_template) {
    L(1); Value onlyOnChange = argument[1].IsUndefined() ? Value(true) : argument[1];
    Value templ = argument[0];
    L(2); if (bi::is_array(templ).Truthy()) {
        // An unchanged template is skipped, so its functions do not run again when the call is
        // repeated every frame.
        if (onlyOnChange.Truthy() && bi::is_array(self[v::__template]).Truthy() &&
            bi::array_equals({self[v::__template], templ}).Truthy())
            return rt::ValueOf(self);
        if (onlyOnChange.Truthy()) {
            // A copy is kept for the next comparison. If the caller's own array were kept, a later
            // change to it would be compared with itself and go unnoticed.
            const Value n = bi::array_length(templ);
            Value copy = bi::array_create(n);
            bi::array_copy({copy, 0, templ, 0, n});
            self[v::__template] = copy;
        } else {
            self[v::__template] = templ;
        }
        const int n = bi::array_length(templ).Int();
        // Each function is bound to the element, so it sees the element as self. They run in array
        // order, and a later one can override what an earlier one set.
        for (int i = 0; i < n; ++i) rt::Call(bi::method({rt::ValueOf(self), bi::array_get({templ, i})}), self);
    } else {
        // The stored template may be an array from an earlier call, so that case is ruled out
        // before the two are compared.
        L(3); if (onlyOnChange.Truthy() && !bi::is_array(self[v::__template]).Truthy() && self[v::__template] == templ)
            return rt::ValueOf(self);
        self[v::__template] = templ;
        rt::Call(bi::method({rt::ValueOf(self), templ}), self);
    }
    L(4); return rt::ValueOf(self);
}

TXL_SCRIPT(__zuduraze_element_ignore_command_tags) {
    // The setting is part of the model's name, so a change has to mark the name stale. An equal
    // value leaves it alone and saves the rebuild.
    L(1); if (argument[0] != self[v::__ignore_command_tags]) {
        self[v::__model_cache_name_dirty] = true;
        self[v::__ignore_command_tags] = argument[0];
    }
    return rt::ValueOf(self);
}

TXL_SCRIPT(__zuduraze_element_randomize_animation) {
    L(1); if (argument[0] != self[v::__randomize_animation]) {
        self[v::__model_cache_name_dirty] = true;
        self[v::__randomize_animation] = argument[0];
    }
    return rt::ValueOf(self);
}

// The depth enters the matrix at its next rebuild only.
TXL_SCRIPT(__zuduraze_element_z) {
    L(1); self[v::__z] = argument[0];
    return rt::ValueOf(self);
}
TXL_SCRIPT(__zuduraze_element_get_z) { return self[v::__z]; }

// The border is not part of the model's name. Changing it needs no new layout, and elements that
// share a model can have different borders.
TXL_SCRIPT(__zuduraze_element_msdf_border) {
    L(1); self[v::__msdf_border_colour] = argument[0];
    self[v::__msdf_border_thickness] = argument[1];
    return rt::ValueOf(self);
}

TXL_SCRIPT(__zuduraze_element_msdf_feather) {
    L(1); self[v::__msdf_feather_thickness] = argument[0];
    return rt::ValueOf(self);
}

TXL_SCRIPT(__zuduraze_class_element) {
    // The block runs for the class's first element only. It puts the shared cache containers and
    // the methods into the statics, where every element reads them through self, as the steps
    // below already do.
    L(1); if (rt::ConstructorBegin(self, &txl_Script___zuduraze_class_element, "__zuduraze_state")) {
        Instance statics = rt::Statics(&txl_Script___zuduraze_class_element);
        Instance cache = rt::Obj(scr::__zuduraze_get_cache_state());
        rt::StaticSet(statics, "__zuduraze_state", scr::__zuduraze_get_state());
        rt::StaticSet(statics, "__ecache_array", cache[v::__ecache_array]);
        rt::StaticSet(statics, "__ecache_dict", cache[v::__ecache_dict]);
        rt::StaticSet(statics, "__ecache_name_array", cache[v::__ecache_name_array]);
        rt::BindElementMethods(statics);
        rt::BindElementQueryMethods(statics);
        rt::BindElementDrawMethods(statics);
    }
    L(2); self[v::__text] = argument[0];
    self[v::__unique_id] = argument[1];
    L(3); self[v::__cache_name] = CacheName(argument[0], argument[1]);
    // Reached through `zuduraze`, no live element holds the name, as it would have been returned
    // instead. The warning is for direct construction. The older element goes before `Register`,
    // because its flush removes the entry by name.
    L(4); Value older = LiveEntry(self[v::__ecache_dict], self[v::__cache_name]);
    if (!older.IsUndefined()) {
        scr::__zuduraze_trace({"Warning! Flushing element \"", self[v::__cache_name], "\" due to cache name collision"});
        rt::CallMember(rt::Obj(older), v::flush);
    }
    L(5); Register(self);
    L(6); rt::InitElementFields(self);
    return Value();
}
TXL_SCRIPT_ASSET(__zuduraze_class_element, __zuduraze_class_element)

// ---- The public entry and the calls on the whole cache ----

TXL_SCRIPT(zuduraze) {
    Instance statics = rt::Statics(&txl_Script_zuduraze);
    L(1); if (statics[v::_ecache_dict].Get().IsUndefined())
        statics[v::_ecache_dict] = Value(rt::Obj(scr::__zuduraze_get_cache_state())[v::__ecache_dict]);
    // Checked before the conversion to text, which would otherwise turn the element into a string
    // and lay that out.
    L(2); if (IsElement(argument[0]))
        scr::__zuduraze_error(
            "zuduraze() should not be used to access/draw text elements\n"
            "Please instead call the .draw() method on a text element e.g. zuduraze(\"text\").draw(x, y);");
    // The number 5 and the text "5" both become "5:default" and so reach the same element.
    L(3); Value text = bi::string(argument[0]);
    Value uniqueId = argument.count() > 1 ? argument[1] : Value();
    L(4); Value found = LiveEntry(statics[v::_ecache_dict], CacheName(text, uniqueId));
    L(5); if (!found.IsUndefined()) return found;
    // The constructor files the new element itself, so the next call with the same text and id
    // finds it above.
    L(6); return rt::New(&txl_Script___zuduraze_class_element, {text, uniqueId});
}
TXL_SCRIPT_ASSET(zuduraze, zuduraze)

TXL_SCRIPT(zuduraze_is_text_element) { return IsElement(argument[0]); }

namespace {
// Empties the struct but keeps it, since the statics of several scripts hold on to the same
// dictionary. The names are listed first, so removing members does not disturb the walk.
void RemoveEveryMember(const Value& dict) {
    Value names = bi::variable_struct_get_names(dict);
    const int n = bi::array_length(names).Int();
    for (int i = 0; i < n; ++i) bi::variable_struct_remove({dict, bi::array_get({names, i})});
}
}  // namespace

TXL_SCRIPT(zuduraze_flush_everything) {
    L(1); Instance cache = rt::Obj(scr::__zuduraze_get_cache_state());
    const Value elements = cache[v::__ecache_array];
    // Elements the game still holds are marked while the array can still list them. They then get
    // no more models.
    for (int i = 0, n = bi::array_length(elements).Int(); i < n; ++i) rt::Obj(bi::array_get({elements, i}))[v::__flushed] = true;
    L(2); const Value buffers = cache[v::__gc_vbuff_ids];
    // Vertex buffers are not garbage collected and must be deleted by id. This has to happen
    // before the id list is emptied below, and the emptying keeps a buffer from being deleted
    // twice.
    for (int i = 0, n = bi::array_length(buffers).Int(); i < n; ++i) bi::vertex_delete_buffer(bi::array_get({buffers, i}));
    L(3); RemoveEveryMember(cache[v::__ecache_dict]);
    // The arrays are emptied in place and not replaced, because the element class keeps references
    // to them in its statics.
    L(4); bi::array_resize({cache[v::__ecache_name_array], 0});
    bi::array_resize({cache[v::__ecache_array], 0});
    L(5); RemoveEveryMember(cache[v::__mcache_dict]);
    L(6); bi::array_resize({cache[v::__mcache_name_array], 0});
    bi::array_resize({cache[v::__gc_vbuff_refs], 0});
    bi::array_resize({cache[v::__gc_vbuff_ids], 0});
    return Value();
}

TXL_SCRIPT(zuduraze_refresh_everything) {
    L(1); Instance cache = rt::Obj(scr::__zuduraze_get_cache_state());
    const int n = bi::array_length(cache[v::__ecache_array]).Int();
    // An element without a cached model is left as it is, since `refresh` rebuilds only what it
    // finds.
    for (int i = 0; i < n; ++i) rt::CallMember(rt::Obj(bi::array_get({cache[v::__ecache_array], i})), v::refresh);
    return Value();
}
