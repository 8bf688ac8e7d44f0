// Kind tests, the conversions, the method members and weak references of the math family.
#include "Function_Type.h"

#include "Code_Args.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_GC.h"
#include "Code_JS.h"
#include "Code_Method.h"
#include "Code_Object.h"
#include "Code_String.h"
#include "Code_Variable.h"
#include "Function_Args.h"
#include "Function_Method.h"
#include "Script_Main.h"

#include <cmath>
#include <cstring>

namespace {

using Args = RValue*;

// Reads the stored kind field directly, where the other tests go through RValue_Kind, so
// F_IsExactly compares the field as it stands.
uint32_t FullKind(const RValue* v) { return v->kind; }

// One body serves the single-kind tests: the kind is a template argument, so each instantiation is
// a plain function that Function_Add can take. The match is exact. An int32 5 fails is_real, which
// is F_IsExactly<KIND_NUMBER>, yet passes is_numeric. With no argument the answer is false, even
// for is_undefined.
template <uint32_t Kind>
void F_IsExactly(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    RValue_SetBool(&result, argc > 0 && FullKind(&args[0]) == Kind);
}

void F_IsNumeric(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    // A missing argument is taken as undefined, which is not among the accepted kinds, so it
    // answers false. References count as numeric; pointers and strings do not, although
    // QuietNumber can read both.
    uint32_t k = argc > 0 ? RValue_Kind(&args[0]) : KIND_UNDEFINED;
    RValue_SetBool(&result, k == KIND_NUMBER || k == KIND_INT32 || k == KIND_INT64 || k == KIND_BOOL || k == KIND_REF);
}

void F_IsHandle(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    RValue_SetBool(&result, argc > 0 && RValue_Kind(&args[0]) == KIND_REF);
}

void F_IsStruct(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    const RValue* v = argc > 0 ? &args[0] : nullptr;
    // Everything that is an object but not an instance passes, so methods and weak references
    // count as structs here too. The null test on obj has to come before m_kind is read.
    RValue_SetBool(&result, v && RValue_Kind(v) == KIND_OBJECT && v->obj && v->obj->m_kind != OBJECT_KIND_INSTANCE);
}

void F_IsMethod(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    const RValue* v = argc > 0 ? &args[0] : nullptr;
    RValue_SetBool(&result, v && RValue_Kind(v) == KIND_OBJECT && v->obj && QBObjectBase_IsMethod(v->obj));
}

void F_IsCallable(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    // The argument is not filtered by kind first, so values that are not objects reach the test as
    // well, unlike in F_IsMethod.
    RValue_SetBool(&result, argc > 0 && RValue_IsMethodOrFunction(&args[0]));
}

// The number a value reads as, without reports; false when it reads as none.
bool QuietNumber(const RValue* v, double* out) {
    // Booleans sit in the same real field as numbers, so they share a case. A 64-bit integer
    // beyond 2^53 may be rounded on its way to double. For kinds in the default branch out is not
    // written, so callers must look at the return value before using it.
    switch (RValue_Kind(v)) {
        case KIND_NUMBER:
        case KIND_BOOL: *out = v->real; return true;
        case KIND_INT32: *out = v->i32; return true;
        case KIND_INT64:
        case KIND_REF: *out = static_cast<double>(v->i64); return true;
        case KIND_PTR: *out = static_cast<double>(reinterpret_cast<intptr_t>(v->ptr)); return true;
        case KIND_STRING: return String_ToNumber(RValue_GetString(v), out);
        default: return false;
    }
}

void F_IsNan(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    double d = 0;
    // A value that does not read as a number counts as NaN: undefined, an array or a string that
    // fails to parse all answer true. No argument at all answers false.
    RValue_SetBool(&result, argc > 0 && (!QuietNumber(&args[0], &d) || std::isnan(d)));
}

void F_IsInfinity(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    double d = 0;
    // The opposite choice to F_IsNan: a value that cannot be read as a number answers false.
    // Negative infinity counts as well as positive.
    RValue_SetBool(&result, argc > 0 && QuietNumber(&args[0], &d) && std::isinf(d));
}

void F_Typeof(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    if (argc < 1) return;
    // Unset is reported instead of named, and the result stays as the caller prepared it.
    if (RValue_Kind(&args[0]) == KIND_UNSET) {
        Error_Report("typeof : argument is unset");
        return;
    }
    RValue_SetString(&result, RValue_KindName(&args[0]));
}

// The prototype's class name wins over the object's own; the own name is the fallback when there
// is no prototype or it has no name. The result can be null, which F_Instanceof handles.
const char* ObjectClassName(QBObjectBase* object) {
    return object->m_prototype && object->m_prototype->m_className ? object->m_prototype->m_className
                                                                    : object->m_className;
}

void F_Instanceof(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    if (argc != 1) {
        Error_Report("too many arguments to instanceof");
        return;
    }
    const RValue* v = &args[0];
    // A value that is no object gets no answer: result stays as the caller prepared it, and the
    // same holds for object kinds the switch does not list.
    if (RValue_Kind(v) != KIND_OBJECT || !v->obj) return;
    QBObjectBase* object = v->obj;
    // Only structs have a class name worth looking up; the other listed kinds answer with a fixed
    // word and return at once.
    switch (object->m_kind) {
        case OBJECT_KIND_INSTANCE: RValue_SetString(&result, "instance"); return;
        case OBJECT_KIND_BUILTIN: RValue_SetString(&result, "accessor"); return;
        case OBJECT_KIND_METHOD: RValue_SetString(&result, "function"); return;
        case OBJECT_KIND_WEAK_REF: RValue_SetString(&result, "weakref"); return;
        case OBJECT_KIND_STRUCT: break;
        default: return;
    }
    const char* name = ObjectClassName(object);
    // The null test must come first, since the prefix comparisons below read the name.
    if (!name) {
        RValue_SetString(&result, object == g_GlobalObject ? "global" : "<unknown>");
    } else if (std::strncmp(name, "txl_Script", 10) == 0) {
        // Drops the 10-character prefix and the one character after it: "txl_Script_foo" gives
        // "foo". A name of exactly 10 characters has nothing past the prefix, and the length test
        // keeps name + 11 from pointing beyond its terminator.
        RValue_SetString(&result, std::strlen(name) >= 11 ? name + 11 : "");
    } else if (std::strncmp(name, "___struct___", 12) == 0) {
        RValue_SetString(&result, "struct");
    } else {
        RValue_SetString(&result, name);
    }
}

// The name of the function a constructor argument stands for, or null.
const char* ConstructorName(const RValue* constructor) {
    // A method value names its function directly; anything else has to read as a number and is
    // used as a function or script index.
    if (RValue_Kind(constructor) == KIND_OBJECT) return Method_GetFunctionName(constructor);
    double d;
    // NaN is refused before the cast, because converting it to an integer is undefined in C++.
    if (!QuietNumber(constructor, &d) || std::isnan(d)) return nullptr;
    int64_t index = static_cast<int64_t>(d);
    if (index < 0 || (index & 0x1000000)) return nullptr;
    // Built-in functions take the low indices, so they are tried before scripts.
    if (index < g_BuiltinFunctions.count) return g_BuiltinFunctions.items[index].name;
    // Scripts are accepted with or without the base. SCRIPT_ID_BASE + 7 leads to script 7, and so
    // does plain 7 when the built-in table has 7 entries or fewer.
    int64_t script = index < SCRIPT_ID_BASE ? index : index - SCRIPT_ID_BASE;
    // Checked while still 64 bits wide, as the casts below would cut a larger index down to some
    // other script's number.
    if (script > INT32_MAX) return nullptr;
    CScript* record = Script_Get(static_cast<int32_t>(script));
    return record && record->m_name ? Script_GetName(static_cast<int32_t>(SCRIPT_ID_BASE + script)) : nullptr;
}

void F_IsInstanceof(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    // Set first, so that each early return below already answers false.
    RValue_SetBool(&result, false);
    if (argc < 2) return;
    const char* name = ConstructorName(&args[1]);
    const RValue* v = &args[0];
    if (!name || RValue_Kind(v) != KIND_OBJECT || !v->obj) return;
    QBObjectBase* object = v->obj;
    // Classes are matched by name text, not by identity, so two classes with equal names are the
    // same here. A null class name matches nothing.
    auto is = [&](const char* text) { return text && std::strcmp(text, name) == 0; };
    switch (object->m_kind) {
        case OBJECT_KIND_STRUCT: {
            // Bounded: a prototype chain that loops ends the walk.
            int steps = 0;
            // The walk starts at the prototype, not at the struct itself, so the struct's own
            // m_className is not compared. A match at any level counts, which makes a child struct
            // an instance of its parent constructor too.
            for (QBObjectBase* p = object->m_prototype; p && steps < 4096; p = p->m_prototype, ++steps)
                if (is(p->m_className)) {
                    RValue_SetBool(&result, true);
                    return;
                }
            return;
        }
        // An instance is compared with its own class name alone; no parent is looked at. The kinds
        // below match on the same fixed words that F_Instanceof returns for them.
        case OBJECT_KIND_INSTANCE: RValue_SetBool(&result, is(object->m_className)); return;
        case OBJECT_KIND_METHOD: RValue_SetBool(&result, is("function")); return;
        case OBJECT_KIND_BUILTIN: RValue_SetBool(&result, is("accessor")); return;
        case OBJECT_KIND_WEAK_REF: RValue_SetBool(&result, is("weakref")); return;
        default: return;
    }
}

// real(value): a number stays as it is; any other kind goes through the number conversion,
// which parses strings and reports what it cannot convert.
void F_Real(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    if (argc > 0) RValue_SetReal(&result, RValue_AsReal(&args[0]));
}

void F_Bool(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    if (argc > 0) RValue_SetBool(&result, RValue_ToBool(&args[0]));
}

void F_Int64(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    if (argc > 0) RValue_SetInt64(&result, RValue_ToInt64(&args[0]));
}

void F_Ptr(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    if (argc < 1) return;
    // The argument is converted before the result is freed and filled in by hand, so a failing
    // conversion leaves the result as it was.
    intptr_t p = RValue_ToPtr(&args[0]);
    RValue_Free(&result);
    result.ptr = reinterpret_cast<void*>(p);
    result.flags = 0;
    result.kind = KIND_PTR;
}

void F_MethodGetSelf(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    if (argc < 1) return;
    const RValue* v = &args[0];
    // The method test is what makes the cast to CScriptRef below valid.
    if (RValue_Kind(v) != KIND_OBJECT || !v->obj || !QBObjectBase_IsMethod(v->obj)) return;
    auto* method = static_cast<CScriptRef*>(v->obj);
    const RValue* bound = &method->m_boundSelf;
    if (RValue_Kind(bound) != KIND_OBJECT || !bound->obj) return;
    // A bound instance is handed back as its id number, a bound struct as the object itself. A
    // method bound to nothing leaves the result untouched.
    if (bound->obj->m_kind == OBJECT_KIND_INSTANCE)
        RValue_SetReal(&result, Instance_GetId(bound->obj));
    else
        RValue_CopyInto(&result, bound);
}

void F_MethodCall(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, Args args) {
    if (argc < 2) return;
    if (RValue_Kind(&args[1]) != KIND_ARRAY) {
        Error_Report("method_call : argument 1 must be an array");
        return;
    }
    RValueArray* a = args[1].arr;
    int32_t len = a ? a->length : 0;
    // Offset and count are optional: they default to 0 and the full length, so the whole array is
    // passed. r then holds the number of items and, through At, the array index of each step.
    ArrayRange r = ArrayRange_Resolve(len, argc > 2 ? Arg_GetReal(args, 2) : 0.0,
                                      argc > 3 ? Arg_GetReal(args, 3) : static_cast<double>(len));
    // Copies in walk order: the callee may change the array while it runs.
    FnScratch<RValue, 16> callArgs(r.count > 0 ? r.count : 1);
    for (int32_t k = 0; k < r.count; ++k) RValue_Copy(&callArgs[k], &a->items[r.At(k)]);
    // Method_Call takes pointers to the arguments, so a second list points into the copies. Both
    // lists get at least one slot, even when the range is empty.
    FnScratch<RValue*, 16> pointers(r.count > 0 ? r.count : 1);
    for (int32_t k = 0; k < r.count; ++k) pointers[k] = &callArgs[k];
    RValue method;
    RValue_Copy(&method, &args[0]);
    // Freed on every way out: an error inside the callee leaves as an exception.
    struct Release {
        RValue* method;
        FnScratch<RValue, 16>* callArgs;
        int32_t count;
        ~Release() {
            RValue_Free(method);
            for (int32_t k = 0; k < count; ++k) RValue_Free(&(*callArgs)[k]);
        }
    } release{&method, &callArgs, r.count};
    // release was declared last and is therefore destroyed first, while the method copy and both
    // scratch lists still exist.
    Method_Call(self, other, &result, r.count, &method, pointers.Items());
}

void F_QbAsm(RValue&, QBObjectBase*, QBObjectBase*, int, Args) {}

void F_WeakRefCreate(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    if (argc != 1) {
        Error_Report("incorrect number of arguments to weak_ref_create");
        return;
    }
    if (RValue_Kind(&args[0]) != KIND_OBJECT || !args[0].obj) {
        Error_Report("invalid argument passed to weak_ref_create");
        return;
    }
    auto* ref = new CWeakRef();
    // The link is made in both directions: the reference knows its target, and the target lists
    // the reference.
    ref->SetTarget(args[0].obj);
    args[0].obj->AddWeakRef(ref);
    RValue value;
    RValue_InitObject(&value, ref);
    value.flags = 0;
    RValue_CopyInto(&result, &value);
}

// Gives null for everything but a weak reference; the kind test is what allows the cast.
CWeakRef* AsWeakRef(const RValue* v) {
    if (RValue_Kind(v) != KIND_OBJECT || !v->obj || v->obj->m_kind != OBJECT_KIND_WEAK_REF) return nullptr;
    return static_cast<CWeakRef*>(v->obj);
}

void F_WeakRefAlive(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    if (argc != 1) {
        Error_Report("incorrect number of arguments to weak_ref_alive");
        return;
    }
    // Answers true or false only for a real weak reference; for another value the result stays as
    // it was.
    if (CWeakRef* ref = AsWeakRef(&args[0])) RValue_SetBool(&result, ref->Target() != nullptr);
}

void F_WeakRefAnyAlive(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    if (argc < 1 || argc > 3) {
        Error_Report("incorrect number of arguments to weak_ref_any_alive");
        return;
    }
    if (RValue_Kind(&args[0]) != KIND_ARRAY) {
        Error_Report("first argument to weak_ref_any_alive is not an array");
        return;
    }
    RValueArray* a = args[0].arr;
    if (!a || (a->length > 0 && !a->items)) {
        Error_Report("array passed to weak_ref_any_alive is invalid");
        return;
    }
    // Held in 64 bits so that the sums below cannot overflow, whatever int32 values the script
    // passes.
    int64_t start = argc > 1 ? Arg_GetInt32(args, 1) : 0;
    int64_t count = argc > 2 ? Arg_GetInt32(args, 2) : a->length;
    // A negative start shortens the range by the part that lies before the array: start -1 with
    // count 3 becomes start 0 with count 2.
    if (start < 0) {
        count += start;
        start = 0;
    }
    // Cuts the range at the end of the array. A start past the end makes the count negative, and
    // the next test then returns without an answer.
    if (count > a->length - start) count = a->length - start;
    if (count <= 0) return;
    bool alive = false;
    for (int64_t i = start; i < start + count; ++i) {
        CWeakRef* ref = AsWeakRef(&a->items[i]);
        // One element that is not a weak reference makes the whole answer undefined, even after a
        // live one was found. That is why the loop does not stop at the first live reference.
        if (!ref) {
            RValue_Free(&result);
            RValue_InitUndefined(&result);
            return;
        }
        alive = alive || ref->Target() != nullptr;
    }
    RValue_SetBool(&result, alive);
}

}  // namespace

void InitTypeFunctions() {
    Function_Add("is_bool", F_IsExactly<KIND_BOOL>, 1, true);
    Function_Add("is_real", F_IsExactly<KIND_NUMBER>, 1, true);
    Function_Add("is_numeric", F_IsNumeric, 1, true);
    Function_Add("is_string", F_IsExactly<KIND_STRING>, 1, true);
    Function_Add("is_array", F_IsExactly<KIND_ARRAY>, 1, true);
    Function_Add("is_undefined", F_IsExactly<KIND_UNDEFINED>, 1, true);
    Function_Add("is_int32", F_IsExactly<KIND_INT32>, 1, true);
    Function_Add("is_int64", F_IsExactly<KIND_INT64>, 1, true);
    Function_Add("is_ptr", F_IsExactly<KIND_PTR>, 1, true);
    Function_Add("is_struct", F_IsStruct, 1, true);
    Function_Add("is_callable", F_IsCallable, 1, true);
    Function_Add("is_handle", F_IsHandle, 1, true);
    Function_Add("qbAsm", F_QbAsm, 1, true);
    Function_Add("method_get_self", F_MethodGetSelf, 1, true);
    // method_call reads argc itself and takes optional arguments, so it is registered with -1
    // instead of a fixed count; weak_ref_any_alive is the same.
    Function_Add("method_call", F_MethodCall, -1, true);
    Function_Add("is_method", F_IsMethod, 1, true);
    Function_Add("is_nan", F_IsNan, 1, true);
    Function_Add("is_infinity", F_IsInfinity, 1, true);
    Function_Add("typeof", F_Typeof, 1, true);
    Function_Add("instanceof", F_Instanceof, 1, true);
    Function_Add("is_instanceof", F_IsInstanceof, 2, true);
}

void InitConversionFunctions() {
    Function_Add("real", F_Real, 1, true);
    Function_Add("bool", F_Bool, 1, true);
    Function_Add("int64", F_Int64, 1, true);
    Function_Add("ptr", F_Ptr, 1, true);
}

void InitWeakRefFunctions() {
    Function_Add("weak_ref_create", F_WeakRefCreate, 1, true);
    Function_Add("weak_ref_alive", F_WeakRefAlive, 1, true);
    Function_Add("weak_ref_any_alive", F_WeakRefAnyAlive, -1, true);
}
