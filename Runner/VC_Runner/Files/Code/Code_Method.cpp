/*
 * Builds method values, calls them and links constructors to their script's static struct. A
 * creator fills a CScriptRef, attaches the script's static struct where there is a script, and
 * hands it to MethodValue_Init, which writes the finished value to out. Method_Call turns a number
 * or script reference into a temporary method through Method_FromFunctionIndex, then runs its
 * compiled function or falls back to Method_Invoke. Each push on the collector's owner stack needs
 * its matching pop, also when the call throws.
 */
#include "Code_Method.h"

#include "Code_Error.h"
#include "Code_GC.h"
#include "Code_JS.h"
#include "Code_Object.h"
#include "Code_Record.h"
#include "Code_Services.h"
#include "Code_String.h"
#include "Code_Variable.h"
#include "Function_Method.h"
#include "Script_Class.h"
#include "Script_Main.h"

#include <string>
#include <vector>

namespace {

// Bit 31 of a script's code index marks methods that carry object flag 4.
constexpr uint32_t kScriptCodeIndexMethodBit = 0x80000000u;

void MethodValue_Init(RValue* out, CScriptRef* method, QBObjectBase* boundSelf) {
    method->SetPrototype(FunctionPrototype_Get());
    if (boundSelf) {
        RValue_InitObject(&method->m_boundSelf, boundSelf);
        // The bound self is written straight into the field, so the collector must be told of the
        // new reference here.
        GC_WriteBarrier(method, boundSelf);
    }
    RValue value;
    RValue_InitObject(&value, method);
    value.flags = 0;
    RValue_CopyInto(out, &value);
}

// The script's static struct and flag go with every method over its function.
void Method_AttachScript(CScriptRef* method, CScript* script) {
    // A function that belongs to no script leaves the method without a static struct.
    if (!script) return;
    if (uint32_t(script->m_codeIndex) & kScriptCodeIndexMethodBit) method->m_flags |= OBJECT_FLAG_CONSTRUCTOR;
    // Made on first need and kept on the script, so later methods over the same script share one
    // static struct.
    if (!script->m_static) {
        script->m_static = StaticStruct_New();
        if (script->m_name) script->m_static->m_className = script->m_name;
    }
    method->m_static = script->m_static;
    GC_WriteBarrier(method, script->m_static);
}

}  // namespace

void MethodValue_ToString(RValue& result, QBObjectBase* self, QBObjectBase*, int, RValue*) {
    RValue method;
    RValue_InitUndefined(&method);
    if (self) RValue_InitObject(&method, self);
    const char* name = Method_GetFunctionName(&method);
    if (!name) {
        RValue_SetString(&result, "function");
        return;
    }
    std::string text = std::string("function ") + name;
    RValue_SetString(&result, text.c_str());
}

void Method_Create(RValue* out, ScriptFunction function, QBObjectBase* boundSelf) {
    auto* method = new CScriptRef();
    method->m_className = "method";
    method->m_compiled = function;
    Method_AttachScript(method, Script_FindByFunction(reinterpret_cast<void (*)()>(function)));
    MethodValue_Init(out, method, boundSelf);
}

bool Method_FromFunctionIndex(RValue* out, int32_t index, QBObjectBase* boundSelf) {
    CScriptRef* method = nullptr;
    // Built-ins are tested first: with a count of 3, index 2 is a built-in and 3 goes on to the
    // script test.
    if (index >= 0 && index < g_BuiltinFunctions.count) {
        const BuiltinFunctionEntry& entry = g_BuiltinFunctions.items[index];
        method = static_cast<CScriptRef*>(FunctionObject_Create(entry.callback, entry.argc, false));
    } else if (index >= SCRIPT_ID_BASE && Script_Exists(index)) {
        // Script_Exists takes the whole id, Script_Get the distance from the base: SCRIPT_ID_BASE
        // + 5 asks for 5.
        CScript* script = Script_Get(index - SCRIPT_ID_BASE);
        method = new CScriptRef();
        method->m_className = "method";
        // Method_Call chooses its path by m_compiled, so a script with no native entry goes
        // through Method_Invoke.
        if (script->m_native) method->m_compiled = reinterpret_cast<ScriptFunction>(script->m_native->function);
        Method_AttachScript(method, script);
    }
    if (!method) return false;
    MethodValue_Init(out, method, boundSelf);
    return true;
}

RValue* Method_Call(QBObjectBase* self, QBObjectBase* other, RValue* result, int argc, const RValue* method,
                    RValue** args) {
    RValue wrapped;
    // Undefined from the start, so the exits below can free it whether or not a method was
    // wrapped.
    RValue_InitUndefined(&wrapped);
    const RValue* callee = method;
    uint32_t kind = RValue_Kind(method);
    bool numeric = kind == KIND_NUMBER || kind == KIND_INT32 || kind == KIND_INT64 || kind == KIND_BOOL;
    if (kind == KIND_REF) {
        if (Ref_Type(method->i64) != REF_SCRIPT) {
            Error_Report("argument is not a method, unable to call");
            return result;
        }
        numeric = true;
    }
    if (numeric) {
        int32_t n = RValue_ToInt32(method);
        if (Method_FromFunctionIndex(&wrapped, n, nullptr)) callee = &wrapped;
        else Error_Report("attempting to call invalid function with script index %d", n);
    }
    if (RValue_Kind(callee) != KIND_OBJECT || !callee->obj || !QBObjectBase_IsMethod(callee->obj)) {
        if (callee == method) Error_Report("argument is not a method, unable to call");
        RValue_Free(&wrapped);
        return result;
    }
    // The wrapped method is the only reference to its object: keep it owned while it runs.
    GC_PushOwnerStack(callee->obj);
    auto* target = static_cast<CScriptRef*>(callee->obj);
    // Cleared only once the callee is known to be a method: the refusals above return result as it
    // came. A callee that writes nothing yields undefined.
    RValue_Free(result);
    RValue_InitUndefined(result);
    try {
        if (target->m_compiled) {
            QBObjectBase* runAs =
                RValue_Kind(&target->m_boundSelf) == KIND_OBJECT && target->m_boundSelf.obj ? target->m_boundSelf.obj : self;
            target->m_compiled(runAs, other, result, argc, args);
        } else {
            // Method_Invoke takes values side by side while args holds pointers, hence the copies.
            // A negative argc gives an empty vector.
            std::vector<RValue> copies(size_t(argc > 0 ? argc : 0));
            for (int i = 0; i < argc; ++i) {
                RValue_InitUndefined(&copies[size_t(i)]);
                RValue_Copy(&copies[size_t(i)], args[i]);
            }
            Method_Invoke(self, other, result, target, argc, copies.data());
            for (RValue& copy : copies) RValue_Free(&copy);
        }
    } catch (...) {
        GC_PopOwnerStack(1);
        RValue_Free(&wrapped);
        throw;
    }
    GC_PopOwnerStack(1);
    RValue_Free(&wrapped);
    return result;
}

void Struct_NewValue(RValue* out) {
    // With no slots, members go to the member table. A new cell starts as KIND_UNSET, which
    // HasMember counts as absent until it is assigned.
    QBObjectBase* object = QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false);
    RValue value;
    RValue_InitObject(&value, object);
    value.flags = 0;
    RValue_CopyInto(out, &value);
}

void ScriptRef_NewValue(RValue* out) {
    auto* method = new CScriptRef();
    method->m_className = "method";
    MethodValue_Init(out, method, nullptr);
}

bool Constructor_Begin(QBObjectBase* self, int32_t scriptId, bool* staticsFilled) {
    QBObjectBase* statics = Script_GetStatic(scriptId);
    // The prototype is set for every new object, while the answer is true at most once per flag.
    if (self && statics) self->SetPrototype(statics);
    if (!staticsFilled || *staticsFilled) return false;
    *staticsFilled = true;
    return statics != nullptr;
}

void StaticStruct_SetMember(QBObjectBase* staticStruct, const char* name, const RValue* value) {
    GC_PushOwnerStack(staticStruct);
    // The lookup creates a missing cell on the struct itself and does not search its prototypes,
    // so an inherited member of that name stays unchanged.
    RValue* cell = QBObjectBase_GetMemberByName(staticStruct, name);
    if (cell) RValue_Assign(cell, value);
    GC_PopOwnerStack(1);
}
