/*
 * Creates method values for scripts and finds the function behind one. Method_GetFunctionIndex
 * searches the script and built-in tables for the method's callback, and Method_GetFunctionName
 * turns that index into a name owned by the tables.
 */
#include "Function_Method.h"

#include "Code_Args.h"
#include "Code_JS.h"
#include "Code_Method.h"
#include "Code_Object.h"
#include "Code_Record.h"
#include "Code_Services.h"
#include "Script_Main.h"

int32_t Method_GetFunctionIndex(const RValue* value) {
    if (RValue_Kind(value) != KIND_OBJECT || !value->obj || !QBObjectBase_IsMethod(value->obj)) return -1;
    auto* method = static_cast<const CScriptRef*>(value->obj);
    if (method->m_compiled) {
        // Searched from the end, so the highest index wins when several entries share a function;
        // in the built-in table below, a method over randomize is found as randomise. Empty script
        // slots are skipped, and a compiled function with no match falls through to the built-in
        // search.
        for (int32_t i = g_Scripts.count - 1; i >= 0; --i) {
            CScript* script = g_Scripts.scripts[i];
            if (script && script->m_native &&
                script->m_native->function == reinterpret_cast<void (*)()>(method->m_compiled))
                return SCRIPT_ID_BASE + i;
        }
    }
    if (method->m_native) {
        for (int32_t i = g_BuiltinFunctions.count - 1; i >= 0; --i)
            if (g_BuiltinFunctions.items[i].callback == method->m_native) return i;
    }
    return -1;
}

const char* Method_GetFunctionName(const RValue* value) {
    int32_t index = Method_GetFunctionIndex(value);
    if (index >= SCRIPT_ID_BASE) {
        CScript* script = Script_Get(index - SCRIPT_ID_BASE);
        return script && script->m_name ? Script_GetName(index) : nullptr;
    }
    if (index >= 0) return g_BuiltinFunctions.items[index].name;
    return nullptr;
}

void F_Method(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (argc < 2) return;
    const RValue* context = &args[0];
    const RValue* function = &args[1];
    QBObjectBase* bound = RValue_Kind(context) == KIND_OBJECT ? context->obj : nullptr;
    if (RValue_Kind(function) == KIND_OBJECT) {
        // An existing method is copied as it is, and the context is not applied to it. Other
        // objects leave result untouched.
        if (function->obj && QBObjectBase_IsMethod(function->obj)) RValue_CopyInto(&result, function);
        return;
    }
    Method_FromFunctionIndex(&result, Arg_GetInt32(args, 1), bound);
}

void InitMethodFunctions() {
    Function_Add("method", F_Method, 2, false);
    Function_Add("method_get_index", [](RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
        int32_t index = argc > 0 ? Method_GetFunctionIndex(&args[0]) : -1;
        if (index >= 0) RValue_SetReal(&result, index);
    }, 1, false);
}
