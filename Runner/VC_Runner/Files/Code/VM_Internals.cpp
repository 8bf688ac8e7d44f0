// The internal built-ins: the "@@" functions that language constructs compile to (literals,
// new, delete, typeof, instanceof, the special scopes, try/throw), the test harness's reporting
// built-ins and exception_unhandled_handler.
#include "Code_Args.h"
#include "Code_Array.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_GC.h"
#include "Code_JS.h"
#include "Code_Method.h"
#include "Code_Object.h"
#include "Code_String.h"
#include "Code_Variable.h"
#include "Console.h"
#include "MemoryManager.h"
#include "VM_Exec.h"

#include <cstring>
#include <vector>

namespace {

void SetObject(RValue& result, QBObjectBase* object) {
    RValue_Free(&result);
    result.flags = 0;
    RValue_InitObject(&result, object);
}

// Method_Call takes its arguments as an array of pointers, so this collects the addresses of
// args[from] up to args[argc - 1]. Nothing is copied: the pointers are good as long as args is.
// With argc 3 and from 1 the vector holds &args[1] and &args[2]; with argc 1 it is empty.
std::vector<RValue*> Pointers(RValue* args, int from, int argc) {
    std::vector<RValue*> out;
    for (int i = from; i < argc; ++i) out.push_back(&args[i]);
    return out;
}

bool IsUnset(const RValue* v) { return RValue_Kind(v) == KIND_UNSET; }

// The new object is made before the constructor is looked at, so result holds a plain object on
// the early returns too. args[0] is the constructor and the rest are its arguments. What the
// constructor returns is thrown away; the caller gets the object it ran on.
void F_NewTXLObject(RValue& result, QBObjectBase* self, QBObjectBase*, int argc, RValue* args) {
    JS_NewObject(&result);
    if (argc < 1) {
        Error_Report("Trying to construct something that isn't a function");
        return;
    }
    // A working copy, because a function index in args[0] is swapped for a method value below
    // while the argument itself stays as it was. drop releases whichever value the copy holds at
    // the end, also when a report leaves by an exception.
    RValue constructor;
    RValue_Copy(&constructor, &args[0]);
    struct Drop {
        RValue* v;
        ~Drop() { RValue_Free(v); }
    } drop{&constructor};
    if (IsUnset(&args[0])) {
        JS_ThrowReferenceError("Trying to find a constructor which does not exist");
        return;
    }
    uint32_t kind = RValue_Kind(&constructor);
    if (kind != KIND_OBJECT && (kind == KIND_NUMBER || kind == KIND_INT32 || kind == KIND_INT64 || kind == KIND_REF)) {
        RValue method{};
        RValue_InitUndefined(&method);
        if (Method_FromFunctionIndex(&method, Arg_GetInt32(args, 0), nullptr)) {
            RValue_Free(&constructor);
            constructor = method;
        }
    }
    QBObjectBase* function = RValue_AsObject(&constructor);
    if (!function || !QBObjectBase_IsMethod(function)) {
        Error_Report("Trying to construct something that isn't a function");
        return;
    }
    if (!(function->m_flags & OBJECT_FLAG_CONSTRUCTOR)) Error_Report("target function for 'new' must be a constructor");
    QBObjectBase* created = result.obj;
    // The new object is on the owner stack while the constructor runs. pop takes it off in its
    // destructor, so push and pop stay paired even if Method_Call leaves by an exception.
    GC_PushOwnerStack(created);
    struct Pop {
        ~Pop() { GC_PopOwnerStackOne(); }
    } pop;
    RValue ignored{};
    RValue_InitUndefined(&ignored);
    std::vector<RValue*> pointers = Pointers(args, 1, argc);
    Method_Call(created, self, &ignored, argc - 1, &constructor, pointers.data());
    RValue_Free(&ignored);
}

void F_NewTXLArray(RValue& result, QBObjectBase* self, QBObjectBase*, int argc, RValue* args) {
    RValue_Free(&result);
    result.arr = Array_New();
    result.kind = KIND_ARRAY;
    result.flags = 0;
    Array_CountUp(result.arr);
    // The current self is cleared around the stores and put back afterwards. Three arguments are
    // stored at 2, 1, 0, so the first store already names the highest index needed.
    QBObjectBase* savedSelf = g_CurrentSelf;
    g_CurrentSelf = nullptr;  // made without an owner
    GC_PushOwnerStack(self);
    for (int i = argc - 1; i >= 0; --i) RValueArray_SetElement(&result, &args[i], nullptr, i);
    GC_PopOwnerStackOne();
    g_CurrentSelf = savedSelf;
}

void F_This(RValue& result, QBObjectBase* self, QBObjectBase*, int, RValue*) { SetObject(result, self); }
void F_Global(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue*) { SetObject(result, g_GlobalObject); }
void F_Other(RValue& result, QBObjectBase*, QBObjectBase* other, int, RValue*) { SetObject(result, other); }
void F_GlobalScope(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue*) { SetObject(result, g_GlobalObject); }
void F_NullObject(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue*) { SetObject(result, nullptr); }
void F_Null(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue*) {
    RValue_Free(&result);
    result.i64 = 0;
    result.flags = 0;
    result.kind = KIND_NULL;
}

// Opens a try: a new record goes to the head of the running frame's list, so F_TryUnhook takes off
// the innermost try first. args[0] and args[1] are the catch and finally positions. Without a
// running frame or with fewer than two arguments it does nothing.
void F_TryHook(RValue&, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    VMExec* exec = g_VMCurrent;
    if (!exec || !exec->frame || argc < 2) return;
    // A wrong magic means the pointer does not lead to a frame; stopping at once keeps the record
    // from being linked into unrelated stack bytes.
    if (exec->frame->magic != VMFRAME_MAGIC) __builtin_trap();
    auto* record = static_cast<TryRecord*>(MemoryManager_Alloc(sizeof(TryRecord), __FILE__, __LINE__, true));
    // With the two arguments lying 96 bytes below the block's end, stackPosition becomes 96 - 2 *
    // 16 = 64, which is the stack top as it stands once they are popped.
    uint8_t* end = exec->stackBase + exec->stackSize;
    record->self = exec->self;
    record->other = exec->other;
    // Past the two argument items, where they lie on the stack (args may be an aligned copy).
    record->stackPosition = static_cast<int32_t>(end - (g_VMCallArgsAt + 2 * sizeof(RValue)));
    record->catchPosition = Arg_GetInt32(args, 0);
    record->finallyPosition = Arg_GetInt32(args, 1);
    record->savedCount = exec->argc;
    record->argumentPosition = static_cast<int32_t>(end - reinterpret_cast<uint8_t*>(exec->args));
    // callDepth is the number of linked call-stack entries less one: three entries give 2, an
    // empty list gives -1.
    int32_t depth = 0;
    for (CallStackFrame* frame = g_CallStackTop; frame; frame = frame->previous) ++depth;
    record->callDepth = depth - 1;
    record->next = exec->frame->tries;
    exec->frame->tries = record;
}

// Closes the innermost try of the running frame. The self and other saved by F_TryHook go back
// into the context, which undoes a scope change made since, and the record is freed after it is
// unlinked. With no open try it does nothing.
void F_TryUnhook(RValue&, QBObjectBase*, QBObjectBase*, int, RValue*) {
    VMExec* exec = g_VMCurrent;
    if (!exec || !exec->frame) return;
    TryRecord* record = exec->frame->tries;
    if (!record) return;
    exec->frame->tries = record->next;
    exec->self = record->self;
    exec->other = record->other;
    MemoryManager_Free(record);
}

void F_Throw(RValue&, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue undefined{};
    RValue_InitUndefined(&undefined);
    RValue_Throw(argc > 0 ? &args[0] : &undefined);
}

void F_FinishCatch(RValue&, QBObjectBase*, QBObjectBase*, int, RValue*) {
    g_ExceptionPending = false;
    g_ExceptionHandlerFrame = nullptr;
}

// An exception still pending at the end of a finally block goes on its way: it is dispatched again
// and result gets a copy of its value. After F_FinishCatch has cleared the flag, this returns at
// once and leaves result alone.
void F_FinishFinally(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue*) {
    if (!g_ExceptionPending) return;
    VM_DispatchException();
    RValue_CopyInto(&result, &g_ExceptionValue);
}

void F_Print(RValue&, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    const char* text = argc > 0 ? Arg_GetString(args, 0) : "";
    Console_Output("%s", text ? text : "");
}

void F_Fail(RValue&, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    const char* text = argc > 0 ? Arg_GetString(args, 0) : "";
    Error_ReportText(text ? text : "");
}

// As in JavaScript, null answers "object", and an object answers "function" if it is a method.
// Kinds without a case, arrays among them, answer "[[unknown]]"; a call without arguments answers
// "undefined".
void F_TypeOf(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    const char* name = "undefined";
    if (argc > 0) {
        const RValue* v = &args[0];
        switch (RValue_Kind(v)) {
            case KIND_NUMBER:
            case KIND_INT32:
            case KIND_INT64:
            case KIND_REF: name = "number"; break;
            case KIND_STRING: name = "string"; break;
            case KIND_UNDEFINED:
            case KIND_UNSET: name = "undefined"; break;
            case KIND_OBJECT: name = v->obj && QBObjectBase_IsMethod(v->obj) ? "function" : "object"; break;
            case KIND_NULL: name = "object"; break;
            case KIND_BOOL: name = "boolean"; break;
            default: name = "[[unknown]]"; break;
        }
    }
    RValue_SetString(&result, name);
}

// Unlike F_NewTXLObject this accepts no function index, and it makes the new object after the
// checks, so a refused constructor leaves result as it was.
void F_New(RValue& result, QBObjectBase*, QBObjectBase* other, int argc, RValue* args) {
    if (argc < 1 || IsUnset(&args[0])) {
        JS_ThrowReferenceError("Trying to find a constructor which does not exist");
        return;
    }
    QBObjectBase* function = RValue_AsObject(&args[0]);
    if (RValue_Kind(&args[0]) != KIND_OBJECT) {
        Error_Report("Trying to construct something which isn't an object");
        return;
    }
    if (!function || !QBObjectBase_IsMethod(function)) {
        Error_Report("Trying to construct something that isn't a function");
        return;
    }
    if (!(function->m_flags & OBJECT_FLAG_CONSTRUCTOR)) {
        Error_Report("Trying to construct something that does not have a constructor");
        return;
    }
    // A constructible method: a new ordinary object runs it as self.
    JS_NewObject(&result);
    GC_PushOwnerStack(function);
    RValue ignored{};
    RValue_InitUndefined(&ignored);
    std::vector<RValue*> pointers = Pointers(args, 1, argc);
    Method_Call(result.obj, other, &ignored, argc - 1, &args[0], pointers.data());
    RValue_Free(&ignored);
    GC_PopOwnerStackOne();
}

void F_Delete(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (argc > 0) {
        RValue_Free(&args[0]);
        RValue_InitUndefined(&args[0]);
    }
    RValue_Free(&result);
    RValue_InitUndefined(&result);
}

// args[0] is the right-hand side, the function, and args[1] the value tested, the reverse of the
// source order. result becomes false before the object and function checks, so a report that
// returns still leaves a valid bool.
void F_InstanceOf(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (argc < 2) return;
    if (IsUnset(&args[1])) {
        JS_ThrowReferenceError("lhs of instanceof does not exist");
        return;
    }
    if (IsUnset(&args[0])) {
        JS_ThrowReferenceError("rhs of instanceof does not exist");
        return;
    }
    RValue_Free(&result);
    result.flags = 0;
    RValue_InitBool(&result, false);
    if (RValue_Kind(&args[0]) != KIND_OBJECT) {
        Error_Report("Trying to look for instances of something which isn't an object");
        return;
    }
    QBObjectBase* function = args[0].obj;
    if (!function) return;
    if (!QBObjectBase_IsMethod(function)) {
        Error_Report("Trying to find instances of something which isn't a function (2)");
        return;
    }
    int answer = FunctionObject_HasInstance(function, &args[1]);
    if (answer == 2) Error_Report("Left-hand side of instanceof is not an object");
    else RValue_InitBool(&result, answer == 1);
}

void F_GetInstance(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    QBObjectBase* found = argc > 0 ? Instance_FindFirst(self, other, Arg_GetInt32(args, 0)) : nullptr;
    SetObject(result, found);
}

// Arguments come as name and value pairs: four arguments add up to two members, and a fifth
// without a value is ignored. A name that gives no text skips its pair.
void F_NewObject(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    JS_NewObject(&result);
    for (int i = 0; i + 1 < argc; i += 2) {
        const char* name = RValue_GetString(&args[i]);
        if (name) result.obj->AddValue(name, &args[i + 1], 7);
    }
}

// The two accessor slots are filled crosswise: slot 0 takes args[1] and slot 1 takes args[0]. A
// missing argument leaves null in its slot. The write barrier follows the store of the reference
// it reports.
void F_NewProperty(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    QBObjectBase* accessor = QBObjectBase_Alloc(2, KIND_UNSET, OBJECT_KIND_BUILTIN, true);
    for (int slot = 0; slot < 2; ++slot) {
        int from = slot == 0 ? 1 : 0;
        RValue* cell = accessor->GetOrAddMember(slot);
        cell->flags = 0;
        cell->kind = KIND_ACCESSOR;
        cell->obj = from < argc ? RValue_AsObject(&args[from]) : nullptr;
        GC_WriteBarrier(accessor, cell->obj);
    }
    SetObject(result, accessor);
}

// An id below SCRIPT_ID_BASE is taken as a plain script index, so 5 becomes SCRIPT_ID_BASE + 5.
// The statics object then becomes the prototype of self's prototype, not of self.
void F_CopyStatic(RValue&, QBObjectBase* self, QBObjectBase*, int argc, RValue* args) {
    if (argc < 1) return;
    int32_t id = Arg_GetInt32(args, 0);
    if (id < SCRIPT_ID_BASE) id += SCRIPT_ID_BASE;
    QBObjectBase* statics = Script_GetStatic(id);
    if (statics && self && self->m_prototype) self->m_prototype->SetPrototype(statics);
}

void F_ExceptionUnhandledHandler(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue handler{};
    RValue_InitUndefined(&handler);
    if (argc > 0) RValue_Copy(&handler, &args[0]);
    uint32_t kind = RValue_Kind(&handler);
    if (kind == KIND_NUMBER || kind == KIND_INT32 || kind == KIND_INT64 || kind == KIND_BOOL) {
        int32_t id = RValue_ToInt32(&handler);
        // Two ranges are valid: built-ins from 0 up to the count, and existing scripts from
        // SCRIPT_ID_BASE on. An id between the two is refused before a method is built.
        bool valid = (id >= 0 && id < g_BuiltinFunctions.count) || (id >= SCRIPT_ID_BASE && Script_Exists(id));
        RValue method{};
        RValue_InitUndefined(&method);
        if (valid && Method_FromFunctionIndex(&method, id, nullptr)) {
            RValue_Free(&handler);
            handler = method;
        } else {
            Error_Report("attempting to call invalid function with script index %d", id);
        }
    } else if (kind != KIND_UNDEFINED && !JS_IsCallable(&handler)) {
        Error_Report("argument needs to be callable");
    }
    // The installed handler is registered as a collector root. The old object has to be read here,
    // because the global that names it is overwritten below; handler's own reference then moves
    // into the global without being counted again.
    QBObjectBase* previous = RValue_AsObject(&g_UnhandledExceptionHandler);
    if (previous) GCRoots_Remove(previous);
    if (QBObjectBase* next = RValue_AsObject(&handler)) GCRoots_Add(next);
    RValue_Free(&result);
    result = g_UnhandledExceptionHandler;  // the previous handler's reference moves to the result
    g_UnhandledExceptionHandler = handler;
}

}  // namespace

void Function_RegisterInternals() {
    Function_Add("@@NewTXLObject@@", F_NewTXLObject, 0, false);
    Function_Add("@@NewTXLArray@@", F_NewTXLArray, 0, false);
    Function_Add("@@This@@", F_This, 0, false);
    Function_Add("@@Global@@", F_Global, 0, false);
    Function_Add("@@try_hook@@", F_TryHook, 2, false);
    Function_Add("@@try_unhook@@", F_TryUnhook, 0, false);
    Function_Add("@@throw@@", F_Throw, 1, false);
    Function_Add("@@finish_catch@@", F_FinishCatch, 0, false);
    Function_Add("@@finish_finally@@", F_FinishFinally, 0, false);
    Function_Add("$PRINT", F_Print, 1, false);
    Function_Add("$FAIL", F_Fail, 1, false);
    Function_Add("$ERROR", F_Fail, 1, false);
    Function_Add("ERROR", F_Fail, 1, false);
    Function_Add("testFailed", F_Fail, 1, false);
    Function_Add("@@typeof@@", F_TypeOf, 1, false);
    Function_Add("@@new@@", F_New, 1, false);
    Function_Add("@@delete@@", F_Delete, 1, false);
    Function_Add("exception_unhandled_handler", F_ExceptionUnhandledHandler, 1, false);
    Function_Add("@@instanceof@@", F_InstanceOf, 2, false);
    Function_Add("@@Null@@", F_Null, 0, false);
    Function_Add("@@NullObject@@", F_NullObject, 0, false);
    Function_Add("@@Other@@", F_Other, 0, false);
    Function_Add("@@GetInstance@@", F_GetInstance, 1, false);
    Function_Add("@@GlobalScope@@", F_GlobalScope, 0, false);
    Function_Add("@@NewObject@@", F_NewObject, 0, false);
    Function_Add("@@NewProperty@@", F_NewProperty, 0, false);
    Function_Add("@@CopyStatic@@", F_CopyStatic, 1, false);
}
