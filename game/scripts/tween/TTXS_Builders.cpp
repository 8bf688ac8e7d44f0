// The property builders: pairs [key, data] that let a tween animate something other than a
// variable of its own target (another instance's variable, a struct member, an array element,
// a grid, list or map cell, a user event, or a user function with data of the caller's choice).
// Each builder registers its own setter and getter under its function index on its first call
// of the run; none registers anything at start-up.
#include "Names.h"
#include "scripts/tween/Tween_Record.h"
#include "Facade.h"

using namespace ttxs;

namespace {

// The builder's static `_`: the registration, run once per run before anything else.
void RegisterOnce(ScriptFunction builder, ScriptFunction setter, ScriptFunction getter) {
    if (!StaticFirst(builder, "_")) return;
    StaticSet(builder, "_", scr::TTXS_BuildProperty({ScriptIndex(builder), Unbound(setter), Unbound(getter)}));
}

// Builds a pair [builder, data].
Value Pair(ScriptFunction builder, const Value& data) { return ArrayOf({ScriptIndex(builder), data}); }

}  // namespace

// ---- The setters (value, data, target, name) and getters (data, target) --------------------------

// Another instance's variable, through the registered property of that name when there is one;
// nothing happens (the getter gives 0) once the instance is gone.
TXL_SCRIPT(TPInst_set) {
    const Value v = argument[0], d = argument[1];
    L(1); if (!bi::instance_exists(Get(d, 0)).Truthy()) return Value();
    L(2); if (Get(d, 3).IsUndefined()) bi::variable_struct_set({Get(d, 0), Get(d, 1), v});
          else bi::method_call({Get(d, 3), ArrayOf({v, Get(d, 0)})});
    return Value();
}
TXL_SCRIPT(TPInst_get) {
    const Value d = argument[0];
    L(1); if (!bi::instance_exists(Get(d, 0)).Truthy()) return 0;
    L(2); if (Get(d, 2).IsUndefined()) return bi::variable_struct_get({Get(d, 0), Get(d, 1)});
    L(3); return bi::method_call({Get(d, 2), ArrayOf(Get(d, 0))});
}

TXL_SCRIPT(TPStruct_set) {
    L(1); bi::variable_struct_set({Get(argument[1], 0), Get(argument[1], 1), argument[0]});
    return Value();
}
TXL_SCRIPT(TPStruct_get) { L(1); return bi::variable_struct_get({Get(argument[0], 0), Get(argument[0], 1)}); }

// The caller's array itself is written: the pair holds a reference to it.
TXL_SCRIPT(TPArray_set) {
    L(1); Set(Get(argument[1], 0), Get(argument[1], 1).Int(), argument[0]);
    return Value();
}
TXL_SCRIPT(TPArray_get) { L(1); return bi::array_get({Get(argument[0], 0), Get(argument[0], 1)}); }

TXL_SCRIPT(TPGrid_set) {
    const Value d = argument[1];
    L(1); bi::ds_grid_set({Get(d, 0), Get(d, 1), Get(d, 2), argument[0]});
    return Value();
}
TXL_SCRIPT(TPGrid_get) {
    const Value d = argument[0];
    L(1); return bi::ds_grid_get({Get(d, 0), Get(d, 1), Get(d, 2)});
}

TXL_SCRIPT(TPList_set) {
    L(1); bi::ds_list_replace({Get(argument[1], 0), Get(argument[1], 1), argument[0]});
    return Value();
}
TXL_SCRIPT(TPList_get) { L(1); return bi::ds_list_find_value({Get(argument[0], 0), Get(argument[0], 1)}); }

TXL_SCRIPT(TPMap_set) {
    L(1); bi::ds_map_replace({Get(argument[1], 0), Get(argument[1], 1), argument[0]});
    return Value();
}
TXL_SCRIPT(TPMap_get) { L(1); return bi::ds_map_find_value({Get(argument[0], 0), Get(argument[0], 1)}); }

// ---- The builders ---------------------------------------------------------------------------------

// TPInst(instance, name): the registered property's getter and setter are looked up now, so a
// property registered later is not seen by this pair.
TXL_SCRIPT(TPInst) {
    L(1); RegisterOnce(&txl_Script_TPInst, &txl_Script_TPInst_set, &txl_Script_TPInst_get);
    L(2); const Value getter = bi::ds_map_find_value({G[v::__PropertyGetters__], argument[1]});
          const Value setter = bi::ds_map_find_value({G[v::__PropertySetters__], argument[1]});
    L(3); return Pair(&txl_Script_TPInst, ArrayOf({argument[0], argument[1], getter, setter}));
}

TXL_SCRIPT(TPStruct) {
    L(1); RegisterOnce(&txl_Script_TPStruct, &txl_Script_TPStruct_set, &txl_Script_TPStruct_get);
    L(2); return Pair(&txl_Script_TPStruct, ArrayOf({argument[0], argument[1]}));
}

// TPArray(array, index [, index2]): with index2 the outer element is taken now, one level down.
TXL_SCRIPT(TPArray) {
    L(1); RegisterOnce(&txl_Script_TPArray, &txl_Script_TPArray_set, &txl_Script_TPArray_get);
    L(2); if (argument[2].IsUndefined()) return Pair(&txl_Script_TPArray, ArrayOf({argument[0], argument[1]}));
    L(3); return Pair(&txl_Script_TPArray, ArrayOf({bi::array_get({argument[0], argument[1]}), argument[2]}));
}

TXL_SCRIPT(TPGrid) {
    L(1); RegisterOnce(&txl_Script_TPGrid, &txl_Script_TPGrid_set, &txl_Script_TPGrid_get);
    L(2); return Pair(&txl_Script_TPGrid, ArrayOf({argument[0], argument[1], argument[2]}));
}

TXL_SCRIPT(TPList) {
    L(1); RegisterOnce(&txl_Script_TPList, &txl_Script_TPList_set, &txl_Script_TPList_get);
    L(2); return Pair(&txl_Script_TPList, ArrayOf({argument[0], argument[1]}));
}

TXL_SCRIPT(TPMap) {
    L(1); RegisterOnce(&txl_Script_TPMap, &txl_Script_TPMap_set, &txl_Script_TPMap_get);
    L(2); return Pair(&txl_Script_TPMap, ArrayOf({argument[0], argument[1]}));
}

// TPExt(property, data...): a property that is no key yet becomes its own setter, called with
// the full protocol; one datum is passed as it is, several as an array.
TXL_SCRIPT(TPExt) {
    Value property = argument[0];
    L(1); if (bi::is_method(property).Truthy()) property = bi::method_get_index(property);
    L(2); if (bi::ds_map_find_value({G[v::__PropertySetters__], property}).IsUndefined())
              bi::ds_map_set({G[v::__PropertySetters__], property, property});
    L(3); if (argument.count() == 2) return ArrayOf({property, argument[1]});
    L(4); const Value data = argument.count() > 1 ? ArgumentArray(argument, 1, argument.count()) : Value();
          return ArrayOf({property, data});
}

// The null property's key.
TXL_SCRIPT(TPNull) { return ""; }

// ---- User-event properties ------------------------------------------------------------------------
// The target's own object applies the value in a user event, and reports the present value when
// TTXS_TWEEN_USER_GET is 1 on entry, through the protocol's globals.

namespace {
// Runs the user event the data names on self: data is 10 + the event, or [that, extra array].
void PerformUser(txl::Instance self, const Value& d) {
    if (bi::is_real(d).Truthy()) {
        bi::event_perform_object({self.object_index, 7, d});
    } else {
        G[v::TTXS_USER_DATA] = Get(d, 1);
        bi::event_perform_object({self.object_index, 7, Get(d, 0)});
    }
}
}  // namespace

TXL_SCRIPT(TPUser_set) {
    const Value d = argument[1], t = argument[2];
    L(1); G[v::TTXS_USER_VALUE] = argument[0];
    L(2); G[v::TTXS_USER_TARGET] = t;
    L(3); TXL_WITH(t) { PerformUser(self, d); }
    return Value();
}

// Asks the first instance only. A target with no instance leaves the flag at 0 as well, so a
// setter call that follows never runs its event as a question.
TXL_SCRIPT(TPUser_get) {
    const Value d = argument[0], t = argument[1];
    L(1); G[v::TTXS_USER_TARGET] = t;
    L(2); G[v::TTXS_TWEEN_USER_GET] = 1;
    L(3); TXL_WITH(t) {
              PerformUser(self, d);
              const Value got = G[v::TTXS_TWEEN_USER_GET];
              G[v::TTXS_TWEEN_USER_GET] = 0;
              return got;
          }
    L(4); G[v::TTXS_TWEEN_USER_GET] = 0;
    return Value();
}

// TPUser(event [, extra...]): user event `event` of the target's object.
TXL_SCRIPT(TPUser) {
    L(1); RegisterOnce(&txl_Script_TPUser, &txl_Script_TPUser_set, &txl_Script_TPUser_get);
    L(2); const Value number = Value(10) + argument[0];
    L(3); if (argument.count() == 1) return Pair(&txl_Script_TPUser, number);
    L(4); return Pair(&txl_Script_TPUser, ArrayOf({number, ArgumentArray(argument, 1, argument.count())}));
}
