// script_execute, script_execute_ext, script_exists and script_get_name.
#include "Code_Args.h"
#include "Code_Error.h"
#include "Code_Object.h"
#include "Code_String.h"
#include "Function_Method.h"
#include "Script_Main.h"

#include <algorithm>
#include <vector>

namespace {

// The function id argument 0 names: a method's function, else a script reference.
int32_t ScriptCallTarget(const RValue* args) {
    // A method is tested first because it is an object that carries its own function index, not a
    // script reference.
    if (args[0].kind == KIND_OBJECT && args[0].obj && QBObjectBase_IsMethod(args[0].obj))
        return Method_GetFunctionIndex(&args[0]);
    return Arg_GetRefIndex(args, 0, REF_SCRIPT, Script_Count(), nullptr, true, true);
}

// Runs a script into a temporary and moves it into result.
void ScriptCallInto(RValue& result, int32_t id, QBObjectBase* self, QBObjectBase* other, int argc, RValue* values) {
    // The result is left alone until the script has returned, and the guard frees the temporary on
    // every way out. If Script_Perform finds no bound function, the caller gets undefined.
    RValue temporary;
    RValue_InitUndefined(&temporary);
    temporary.flags = 0;
    struct TemporaryGuard {
        RValue* value;
        ~TemporaryGuard() { RValue_Free(value); }
    } guard{&temporary};
    ScriptArgs list{argc, values};
    Script_Perform(id, self, other, argc, &temporary, &list);
    RValue_Free(&result);
    RValue_Copy(&result, &temporary);
}

// Built-in functions and scripts share one range of ids: those below SCRIPT_ID_BASE index the
// built-in table, those from it upwards are scripts. Negative ids are neither.
bool IsBuiltinId(int32_t id) { return id >= 0 && id < SCRIPT_ID_BASE && id < g_BuiltinFunctions.count; }

}  // namespace

// Argument 0 names the target and the others are passed on in place: with argc 3 the callee gets 2
// values, starting at args + 1. A built-in writes straight into result, a script goes through
// ScriptCallInto.
void script_execute(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    if (argc < 1) {
        Error_Report("Trying to execute non-existing script.");
        return;
    }
    int32_t id = ScriptCallTarget(args);
    int rest = std::max(argc - 1, 0);
    if (IsBuiltinId(id)) {
        BuiltinFunctionEntry* entry = &g_BuiltinFunctions.items[id];
        g_CurrentBuiltin = entry;
        entry->callback(result, self, other, rest, args + 1);
    } else if (id >= SCRIPT_ID_BASE && Script_Exists(id - SCRIPT_ID_BASE)) {
        ScriptCallInto(result, id, self, other, rest, args + 1);
    } else {
        Error_Report("Trying to execute non-existing script.");
    }
}

// Takes the target, an array of arguments, and optionally a start and a count within it. With the
// target alone, the callee runs without arguments.
void script_execute_ext(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    if (argc < 1) {
        Error_Report("Trying to execute non-existing script.");
        return;
    }
    bool isArray = argc > 1 && RValue_Kind(&args[1]) == KIND_ARRAY;
    RValueArray* array = isArray ? args[1].arr : nullptr;
    RValue* items = array ? array->items : nullptr;
    int32_t length = array ? array->length : 0;
    // For an array of 5, a start of 2 leaves 3 items, and a count of 10 is then cut to 3. A start
    // equal to the length is allowed and passes nothing. A value that is not an array has length 0
    // here, so any other start is reported as out of range before the type is.
    if (argc > 2) {
        int32_t start = Arg_GetInt32(args, 2);
        if (start < 0 || start > length) {
            Error_Report("array base offset %d is out of range 0..%d", start, length);
            return;
        }
        items = items ? items + start : nullptr;
        length -= start;
    }
    if (argc > 3) length = std::max(0, std::min(Arg_GetInt32(args, 3), length));  // a negative count passes none
    if (argc >= 2 && !isArray) {
        Error_Report("script_execute_ext : argument 2 is not an array");
        return;
    }
    int32_t id = ScriptCallTarget(args);

    // Counted copies: the callee may change the array while it runs.
    std::vector<RValue> copies(static_cast<size_t>(length > 0 ? length : 1));
    // The vector has at least one slot, so data() is a real pointer even for an empty argument
    // list. Only the first length slots are filled, and the guard frees just those.
    for (int32_t i = 0; i < length; ++i) RValue_Copy(&copies[static_cast<size_t>(i)], &items[i]);
    struct CopiesGuard {
        std::vector<RValue>* copies;
        int32_t length;
        ~CopiesGuard() {
            for (int32_t i = 0; i < length; ++i) RValue_Free(&(*copies)[static_cast<size_t>(i)]);
        }
    } guard{&copies, length};

    if (IsBuiltinId(id))
        g_BuiltinFunctions.items[id].callback(result, self, other, length, copies.data());
    else if (id >= SCRIPT_ID_BASE && Script_Exists(id - SCRIPT_ID_BASE))
        ScriptCallInto(result, id, self, other, length, copies.data());
    else
        Error_Report("Trying to execute non-existing script.");
}

// Script_Exists takes a plain index as well as an id, so 3 and SCRIPT_ID_BASE + 3 give the same
// answer. A negative id gives 0.
void script_exists(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    int32_t id = argc > 0 ? Arg_GetRefIndex(args, 0, REF_SCRIPT, Script_Count(), nullptr, true, true) : -1;
    RValue_SetReal(&result, id >= 0 && Script_Exists(id) ? 1.0 : 0.0);
}

void script_get_name(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (argc < 1) return;
    if (args[0].kind == KIND_OBJECT && args[0].obj && QBObjectBase_IsMethod(args[0].obj)) {
        auto* method = static_cast<CScriptRef*>(args[0].obj);
        // A method is traced back to its script by the address of its compiled function. If there
        // is none, or the script has no name, result is left as it came.
        if (method->m_compiled) {
            CScript* script = Script_FindByFunction(reinterpret_cast<void (*)()>(method->m_compiled));
            // A script does not know its own position, so its index is looked up again by name to
            // reach Script_GetName, which strips the prefix.
            if (script && script->m_name)
                RValue_SetString(&result, Script_GetName(Script_FindIndex(script->m_name)));
        }
        return;
    }
    // The order of the tests splits the id range: negative, script, built-in, and last the gap
    // between the built-in count and SCRIPT_ID_BASE, which yields "<unknown>".
    int32_t id = Arg_GetRefIndex(args, 0, REF_SCRIPT, Script_Count(), nullptr, true, true);
    const char* name;
    if (id < 0)
        name = "<undefined>";
    else if (id >= SCRIPT_ID_BASE)
        name = Script_GetName(id);
    else if (id < g_BuiltinFunctions.count)
        name = Function_NameOf(&g_BuiltinFunctions.items[id]);
    else
        name = "<unknown>";
    RValue_SetString(&result, name);
}

// The two execute functions take a varying number of arguments and check argc themselves, hence -1
// where the others give 1.
void InitScriptFunctions() {
    Function_Add("script_execute", script_execute, -1, false);
    Function_Add("script_execute_ext", script_execute_ext, -1, false);
    Function_Add("script_exists", script_exists, 1, false);
    Function_Add("script_get_name", script_get_name, 1, false);
}
