// The property protocol over QBObjectBase, the shared objects built on it, and the routes by
// which engine code invokes a method value.
#include "Code_Args.h"
#include "Code_Error.h"
#include "Code_GC.h"
#include "Code_JS.h"
#include "Code_Object.h"
#include "Code_Services.h"
#include "Code_String.h"
#include "Code_Variable.h"
#include "MemoryManager.h"

#include <json-c/json.h>

#include <algorithm>
#include <cstring>
#include <memory>

QBObjectBase* g_ObjectPrototype = nullptr;
QBObjectBase* g_FunctionPrototype = nullptr;

namespace {

// Script accessors are objects of kind 2 (getter in slot 0, setter in slot 1).
constexpr int32_t kJsScriptAccessorKind = OBJECT_KIND_BUILTIN;
// The member that records that a function's statics were initialised.
constexpr int32_t kJsStaticsDoneId = 99999;

// Keeps the receiving object on the collector's owner stack while a reference is stored.
struct JsOwnerScope {
    explicit JsOwnerScope(QBObjectBase* object) { GC_PushOwnerStack(object); }
    ~JsOwnerScope() { GC_PopOwnerStack(1); }
    JsOwnerScope(const JsOwnerScope&) = delete;
    JsOwnerScope& operator=(const JsOwnerScope&) = delete;
};

void JsClearToUndefined(RValue* v) {
    RValue_Free(v);
    RValue_InitUndefined(v);
    v->flags = 0;
}

bool JsIsAbsent(const RValue* v) { return RValue_Kind(v) == KIND_UNSET; }
bool JsIsAbsentOrUndefined(const RValue* v) {
    uint32_t kind = RValue_Kind(v);
    return kind == KIND_UNSET || kind == KIND_UNDEFINED;
}
bool JsIsScriptAccessor(const RValue* v) {
    uint32_t kind = RValue_Kind(v);
    return (kind == KIND_OBJECT || kind == KIND_ACCESSOR) && v->obj && v->obj->m_kind == kJsScriptAccessorKind;
}
// Slot 0 (getter) or 1 (setter) of a script accessor, null when missing.
const RValue* JsAccessorSlot(const RValue* accessor, int slot) {
    QBObjectBase* object = accessor->obj;
    if (!object->m_slots || object->m_slotCount <= static_cast<uint32_t>(slot)) return nullptr;
    const RValue* v = &object->m_slots[slot];
    return JsIsAbsentOrUndefined(v) ? nullptr : v;
}

GetOwnPropertyFn JsNearestGetOwn(QBObjectBase* object) {
    for (; object; object = object->m_prototype)
        if (object->m_getOwnProperty) return object->m_getOwnProperty;
    return nullptr;
}
DefinePropertyFn JsNearestDefine(QBObjectBase* object) {
    for (; object; object = object->m_prototype)
        if (object->m_defineProperty) return object->m_defineProperty;
    return JS_DefineOwnProperty;
}

bool JsIsClass(const QBObjectBase* object, const char* name) {
    return object->m_className && std::strcmp(object->m_className, name) == 0;
}

// A name made of decimal digits only (the empty name counts, as 0).
bool JsParseIndexName(const char* name, int64_t* index) {
    int64_t n = 0;
    for (const char* p = name; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        n = std::min<int64_t>(n * 10 + (*p - '0'), INT32_MAX);
    }
    *index = n;
    return true;
}

// The element object of an "Array" or "Arguments" object, or null.
QBObjectBase* JsElementsOf(QBObjectBase* object) {
    if (!object->m_slots || object->m_slotCount < 2) return nullptr;
    RValue* slot = &object->m_slots[1];
    return RValue_Kind(slot) == KIND_OBJECT ? slot->obj : nullptr;
}

// Copies value and attribute flags into cell, the owner recorded as holder of any reference.
void JsStoreInto(QBObjectBase* owner, RValue* cell, const RValue* descriptor) {
    JsOwnerScope scope(owner);
    RValue_Assign(cell, descriptor);
    cell->flags = descriptor->flags;
}

int JsReject(bool throwing) { return throwing ? 2 : 0; }

void JsMakeOrdinary(QBObjectBase* object, const char* className) {
    object->m_flags |= OBJECT_FLAG_EXTENSIBLE;
    object->m_className = className;
    object->m_getOwnProperty = JS_DefaultGetOwnProperty;
    object->m_deleteProperty = JS_DeleteProperty;
    object->m_defineProperty = JS_DefineOwnProperty;
}

void JsConstructOrdinary(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue*) { JS_NewObject(&result); }

// The byte-code, native and compiled routes shared by invocation and accessors.
void JsCallRoute(CScriptRef* method, QBObjectBase* self, QBObjectBase* other, RValue* out, int argc, RValue* args,
               bool accessorCall) {
    if (method->m_script) {
        // A call sees at least as many arguments as the function's "length"; the rest are undefined.
        std::unique_ptr<RValue, void (*)(RValue*)> padded(nullptr, [](RValue* p) { MemoryManager_Free(p); });
        int32_t lengthId = Code_Variable_Lookup("length");
        RValue* length = accessorCall || lengthId < 0 ? nullptr : method->FindMember(lengthId);
        if (length && RValue_Kind(length) == KIND_NUMBER && length->real > argc) {
            int count = length->real < 65536 ? static_cast<int>(length->real) : 65536;
            padded.reset(static_cast<RValue*>(
                MemoryManager_Alloc(sizeof(RValue) * static_cast<size_t>(count), __FILE__, __LINE__, true)));
            for (int i = 0; i < count; ++i) {
                if (i < argc) {
                    padded.get()[i] = args[i];  // plain copies: the callee never releases arguments
                } else {
                    RValue_InitUndefined(&padded.get()[i]);
                    padded.get()[i].flags = 0;
                }
            }
            args = padded.get();
            argc = count;
        }
        VM_InvokeMethodBody(method, self, other, out, argc, args, accessorCall);
    } else if (method->m_native) {
        JsOwnerScope scope(self);
        method->m_native(*out, self, other, argc, args);
    } else if (method->m_compiled) {
        RValue* small[16];
        std::unique_ptr<RValue*[]> heap(argc > 16 ? new RValue*[static_cast<size_t>(argc)] : nullptr);
        RValue** pointers = heap ? heap.get() : small;
        for (int i = 0; i < argc; ++i) pointers[i] = &args[i];
        JsOwnerScope scope(self);
        method->m_compiled(self, other, out, argc, pointers);
    }
}

using CppAccessorFn = void (*)(QBObjectBase* self, QBObjectBase* other, RValue* value);

// Engine functions exposed as accessor bodies are kept in "[[Call_Cpp_Builtin]]".
CppAccessorFn JsCppAccessorOf(CScriptRef* method) {
    RValue* member = QBObjectBase_FindMemberByName(method, "[[Call_Cpp_Builtin]]");
    if (!member || RValue_Kind(member) != KIND_PTR) return nullptr;
    return reinterpret_cast<CppAccessorFn>(member->ptr);
}

}  // namespace

// ---- Ordinary property operations --------------------------------------------------------------

void JS_DefaultGetOwnProperty(QBObjectBase* object, RValue* out, const char* name) {
    RValue_SetUnset(out);
    out->flags = 0;
    if (!object->m_members) return;
    int32_t id = Code_Variable_Lookup(name);
    if (id < 0) return;
    if (RValue* cell = object->FindMember(id)) *out = *cell;
}

int JS_DefineOwnProperty(QBObjectBase* object, const char* name, RValue* descriptor, bool throwing) {
    RValue current;
    JS_GetOwnProperty(object, &current, name);
    if (JsIsAbsentOrUndefined(&current)) {
        if (!(object->m_flags & OBJECT_FLAG_EXTENSIBLE)) return JsReject(throwing);
        int32_t id = Code_Variable_FindSlotByName(object, name);
        if (id >= 0) JsStoreInto(object, object->GetVariableSlot(id), descriptor);
        return 1;
    }
    if (JsIsAbsent(descriptor) || (JS_SameValue(&current, descriptor) && current.flags == descriptor->flags)) return 1;

    uint32_t wanted = descriptor->flags;
    bool configurable = current.flags & MEMBER_CONFIGURABLE;
    if (!configurable) {
        if (wanted & MEMBER_CONFIGURABLE) return JsReject(throwing);
        if ((wanted & MEMBER_ENUMERABLE) && !(current.flags & MEMBER_ENUMERABLE)) return JsReject(throwing);
    }
    bool currentAccessor = JsIsScriptAccessor(&current);
    bool newAccessor = JsIsScriptAccessor(descriptor);
    if (currentAccessor != newAccessor) {
        if (!configurable) return JsReject(throwing);
        wanted &= current.flags | ~static_cast<uint32_t>(MEMBER_CONFIGURABLE | MEMBER_ENUMERABLE);
    } else if (currentAccessor) {
        Error_Report("these are both accessors i guess??");
    } else if (!configurable && !(current.flags & MEMBER_WRITABLE)) {
        if ((wanted & MEMBER_WRITABLE) || !JS_SameValue(&current, descriptor)) return JsReject(throwing);
    }

    RValue stored = *descriptor;
    stored.flags = wanted;
    int32_t id = Code_Variable_LookupFor(object, name);
    if (id < 0)
        object->AddValue(name, &stored, wanted);
    else
        JsStoreInto(object, object->GetVariableSlot(id), &stored);
    return 1;
}

void JS_DeleteProperty(QBObjectBase* object, RValue* out, const char* name, bool strict) {
    int64_t index;
    if (*name && (JsIsClass(object, "Array") || JsIsClass(object, "Arguments")) && JsParseIndexName(name, &index)) {
        QBObjectBase* elements = JsElementsOf(object);
        bool inside = elements && elements->m_slots && index < elements->m_slotCount;
        if (inside) JsClearToUndefined(&elements->m_slots[index]);
        RValue_InitBool(out, inside);
        return;
    }
    int32_t id = Code_Variable_LookupFor(object, name);
    RValue* cell = id < 0 ? nullptr : object->FindMember(id);
    if (!cell || JsIsAbsent(cell)) {
        RValue_InitBool(out, true);
        return;
    }
    if (!(cell->flags & MEMBER_CONFIGURABLE)) {
        if (strict) Error_Report("Trying to delete a non-configurable variable in a strict mode script.");
        RValue_InitBool(out, false);
        return;
    }
    JsClearToUndefined(cell);
    RValue_SetUnset(cell);
    RValue_InitBool(out, true);
}

// ---- Generic operations ---------------------------------------------------------------------------

void JS_GetOwnProperty(QBObjectBase* object, RValue* out, const char* name) {
    if (GetOwnPropertyFn get = JsNearestGetOwn(object)) {
        get(object, out, name);
        return;
    }
    RValue_SetUnset(out);
}

uint32_t JS_GetProperty(QBObjectBase* object, RValue* out, const char* name) {
    RValue_SetUnset(out);
    for (QBObjectBase* o = object; o; o = o->m_prototype) {
        GetOwnPropertyFn get = JsNearestGetOwn(o);
        if (!get) break;  // nothing above answers either
        get(o, out, name);
        if (!JsIsAbsent(out)) return RValue_Kind(out);
    }
    RValue_SetUnset(out);
    return KIND_UNSET;
}

bool JS_HasProperty(QBObjectBase* object, const char* name) {
    RValue found;
    JS_GetOwnProperty(object, &found, name);
    if (!JsIsAbsent(&found)) return true;
    return object->m_prototype && JS_GetProperty(object->m_prototype, &found, name) != KIND_UNSET;
}

bool JS_CanPut(QBObjectBase* object, const char* name) {
    RValue own;
    JS_GetOwnProperty(object, &own, name);
    if (JsIsScriptAccessor(&own)) return JsAccessorSlot(&own, 1) != nullptr;
    if (!JsIsAbsentOrUndefined(&own)) return own.flags & MEMBER_WRITABLE;
    bool extensible = object->m_flags & OBJECT_FLAG_EXTENSIBLE;
    if (!object->m_prototype) return extensible;
    RValue inherited;
    JS_GetProperty(object, &inherited, name);
    if (JsIsAbsentOrUndefined(&inherited) || JsIsScriptAccessor(&inherited)) return extensible;
    return inherited.flags & MEMBER_WRITABLE;
}

void JS_Put(QBObjectBase* object, RValue* value, const char* name, bool throwing) {
    if (!JS_CanPut(object, name)) {
        if (throwing) Error_Report("NoMessage");
        return;
    }
    RValue own;
    JS_GetOwnProperty(object, &own, name);
    if (JsIsAbsent(&own) || JsIsScriptAccessor(&own)) {
        RValue found;
        JS_GetProperty(object, &found, name);
        if (JsIsScriptAccessor(&found)) {
            Accessor_CallSetter(object, value, &found);
            return;
        }
        RValue descriptor = *value;
        descriptor.flags = MEMBER_ENUMERABLE | MEMBER_CONFIGURABLE | MEMBER_WRITABLE;
        JsNearestDefine(object)(object, name, &descriptor, throwing);
        return;
    }
    RValue descriptor = *value;
    descriptor.flags = own.flags;
    if (JsIsClass(object, "Array"))
        Array_PutElement(object, &descriptor, name);
    else if (JsIsClass(object, "Arguments"))
        Arguments_PutElement(object, &descriptor, name);
    else
        JsNearestDefine(object)(object, name, &descriptor, throwing);
}

void JS_GetValue(QBObjectBase* object, RValue* out, const char* name) {
    RValue found;
    JS_GetProperty(object, &found, name);
    RValue_Free(out);
    if (JsIsScriptAccessor(&found)) {
        RValue_InitUndefined(out);
        out->flags = 0;
        if (JsAccessorSlot(&found, 0)) Accessor_CallGetter(object, out, &found);
        return;
    }
    RValue_Copy(out, &found);
}

// ---- Element storage -----------------------------------------------------------------------------

bool ArrayObject_SetElement(QBObjectBase* elements, int32_t index, const RValue* descriptor) {
    if (index < 0) return false;
    uint32_t i = static_cast<uint32_t>(index);
    if (i >= elements->m_slotCapacity || !elements->m_slots) {
        uint32_t capacity = std::max(elements->m_slotCapacity * 3 / 2, i + 1);
        auto* grown = static_cast<RValue*>(
            MemoryManager_Realloc(elements->m_slots, sizeof(RValue) * capacity, __FILE__, __LINE__));
        if (!grown) return false;
        for (uint32_t k = elements->m_slots ? elements->m_slotCapacity : 0; k < capacity; ++k) {
            RValue_SetUnset(&grown[k]);
            grown[k].flags = 0;
        }
        elements->m_slots = grown;
        elements->m_slotCapacity = capacity;
    }
    if (i >= elements->m_slotCount) {
        for (uint32_t k = elements->m_slotCount; k < i; ++k)
            if (JsIsAbsent(&elements->m_slots[k])) RValue_InitUndefined(&elements->m_slots[k]);
        elements->m_slotCount = i + 1;
    }
    RValue stored = *descriptor;
    stored.flags = MEMBER_CONFIGURABLE | MEMBER_WRITABLE;
    JsStoreInto(elements, &elements->m_slots[i], &stored);
    return true;
}

void Array_PutElement(QBObjectBase* object, RValue* descriptor, const char* name) {
    int64_t index;
    if (!JsParseIndexName(name, &index)) {
        JsNearestDefine(object)(object, name, descriptor, false);
        return;
    }
    if (QBObjectBase* elements = JsElementsOf(object))
        ArrayObject_SetElement(elements, static_cast<int32_t>(index), descriptor);
}

void Arguments_PutElement(QBObjectBase* object, RValue* descriptor, const char* name) {
    int64_t index;
    if (!JsParseIndexName(name, &index)) {
        JsNearestDefine(object)(object, name, descriptor, false);
        return;
    }
    // Elements beyond the storage grow it, as an array's do.
    if (QBObjectBase* elements = JsElementsOf(object)) {
        if (elements->m_slots && index < elements->m_slotCount)
            JsStoreInto(elements, &elements->m_slots[index], descriptor);
        else
            ArrayObject_SetElement(elements, static_cast<int32_t>(index), descriptor);
    }
}

void Arguments_GetOwnProperty(QBObjectBase* object, RValue* out, const char* name) {
    int64_t index;
    QBObjectBase* elements = JsElementsOf(object);
    if (elements && elements->m_slots && JsParseIndexName(name, &index) && index < elements->m_slotCount) {
        *out = elements->m_slots[index];
        return;
    }
    JS_DefaultGetOwnProperty(object, out, name);
}

bool Object_GetElementOrMember(const RValue* value, const RValue* key, RValue* out) {
    if (RValue_Kind(value) != KIND_OBJECT || !value->obj) return false;
    QBObjectBase* object = value->obj;
    if (JsIsClass(object, "Array")) {
        RValue_Free(out);
        RValue_InitUndefined(out);
        if (RValue_Kind(key) == KIND_UNDEFINED) return true;
        int32_t index = RValue_ToInt32(key);
        QBObjectBase* elements = JsElementsOf(object);
        if (elements && elements->m_slots && index >= 0 && static_cast<uint32_t>(index) < elements->m_slotCount)
            RValue_Copy(out, &elements->m_slots[index]);
        return true;
    }
    JSValue text;
    if (JS_ToString(&text.v, key) != JS_DONE || !RValue_GetString(&text.v)) return false;
    RValue* member = QBObjectBase_FindMemberByName(object, RValue_GetString(&text.v));
    if (!member) return false;
    RValue_Free(out);
    RValue_Copy(out, member);
    return true;
}

// ---- Shared objects ---------------------------------------------------------------------------------

void JS_MakeStruct(QBObjectBase* object) {
    JsMakeOrdinary(object, "Object");
}

void JS_NewObject(RValue* out) {
    ObjectPrototype_Get();
    QBObjectBase* object = QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false);
    JsMakeOrdinary(object, "Object");
    object->SetPrototype(g_ObjectPrototype);
    RValue_Free(out);
    RValue_InitObject(out, object);
    out->flags = 0;
}

namespace {
CScriptRef* JsNewFunctionObject(NativeEntry entry, int length) {
    auto* function = new CScriptRef();
    JsMakeOrdinary(function, "Function");
    if (g_FunctionPrototype) function->SetPrototype(g_FunctionPrototype);
    function->m_native = entry;
    function->m_hasInstance = FunctionObject_HasInstance;
    function->AddInt("length", length, 0);
    return function;
}
}  // namespace

QBObjectBase* ObjectPrototype_Create() {
    QBObjectBase* prototype = QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_PROTOTYPE, false);
    JsMakeOrdinary(prototype, "Object");
    prototype->AddObject("toString", JsNewFunctionObject(Struct_ToString, 0), MEMBER_CONFIGURABLE | MEMBER_WRITABLE);
    return prototype;
}

QBObjectBase* ObjectPrototype_Get() {
    if (!g_ObjectPrototype) g_ObjectPrototype = GC_MakeOldestRoot(ObjectPrototype_Create);
    return g_ObjectPrototype;
}

QBObjectBase* BuiltinPrototype_Create(const char* className, NativeEntry toString) {
    QBObjectBase* prototype = QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_PROTOTYPE, false);
    prototype->m_className = className;
    prototype->m_flags |= OBJECT_FLAG_EXTENSIBLE;
    prototype->AddObject("toString", JsNewFunctionObject(toString, 0), MEMBER_CONFIGURABLE | MEMBER_WRITABLE);
    return prototype;
}

QBObjectBase* FunctionPrototype_Get() {
    if (!g_FunctionPrototype)
        g_FunctionPrototype = GC_MakeOldestRoot([] { return BuiltinPrototype_Create("[[Method]]", MethodValue_ToString); });
    return g_FunctionPrototype;
}

QBObjectBase* FunctionObject_Create(NativeEntry entry, int length, bool constructible) {
    CScriptRef* function = JsNewFunctionObject(entry, length);
    if (constructible) {
        function->m_construct = JsConstructOrdinary;
        function->m_flags |= OBJECT_FLAG_CONSTRUCTOR;
    }
    return function;
}

int FunctionObject_HasInstance(QBObjectBase* function, const RValue* value) {
    if (RValue_Kind(value) != KIND_OBJECT || !value->obj) return 0;
    const RValue* slot = function->m_slots && function->m_slotCount > 0 ? &function->m_slots[0] : nullptr;
    if (!slot || RValue_Kind(slot) != KIND_OBJECT || !slot->obj) return 2;
    for (QBObjectBase* o = value->obj->m_prototype; o; o = o->m_prototype)
        if (o == slot->obj) return 1;
    return 0;
}

void ArgumentsObject_Create(RValue* out, QBObjectBase* function, int argc, RValue* args, bool strict) {
    ObjectPrototype_Get();
    // Two slots: slot 1 holds the element object.
    QBObjectBase* arguments = QBObjectBase_Alloc(2, KIND_UNDEFINED, OBJECT_KIND_STRUCT, true);
    JsMakeOrdinary(arguments, "Arguments");
    arguments->SetPrototype(g_ObjectPrototype);
    arguments->m_getOwnProperty = Arguments_GetOwnProperty;
    RValue_Free(out);
    RValue_InitObject(out, arguments);
    out->flags = 0;
    arguments->AddInt("length", argc, MEMBER_CONFIGURABLE | MEMBER_WRITABLE);

    int32_t length = 0;
    RValue found;
    JS_GetOwnProperty(function, &found, "length");
    if (JsIsAbsent(&found) && function->m_prototype) JS_GetProperty(function->m_prototype, &found, "length");
    if (!JsIsAbsentOrUndefined(&found)) length = RValue_ToInt32(&found);
    uint32_t count = static_cast<uint32_t>(std::max(std::max(length, argc), 0));

    QBObjectBase* elements = QBObjectBase_Alloc(count, KIND_UNDEFINED, OBJECT_KIND_STRUCT, true);
    for (uint32_t i = 0; i < count; ++i) RValue_InitUndefined(&elements->m_slots[i]);
    {
        JsOwnerScope scope(arguments);
        RValue holder;
        RValue_InitObject(&holder, elements);
        holder.flags = 0;
        RValue_Assign(&arguments->m_slots[1], &holder);
    }
    for (int i = argc - 1; i >= 0; --i) {
        RValue stored = args[i];
        stored.flags = MEMBER_ENUMERABLE | MEMBER_CONFIGURABLE | MEMBER_WRITABLE;
        JsStoreInto(elements, &elements->m_slots[i], &stored);
    }
    if (!strict) {
        RValue callee;
        RValue_InitObject(&callee, function);
        callee.flags = MEMBER_CONFIGURABLE | MEMBER_WRITABLE;
        JsNearestDefine(arguments)(arguments, "callee", &callee, false);
    }
}

void ErrorObject_Create(const char* name, QBObjectBase* prototype, RValue* out, int argc, RValue* args) {
    const char* message = argc > 0 ? Arg_GetString(args, 0) : "";
    JS_NewObject(out);
    QBObjectBase* error = out->obj;
    error->SetPrototype(prototype);
    error->m_className = "Error";
    error->AddString("message", message, 0);
    error->AddString("name", name, 0);
    error->AddString("callstack", "", 0);

    JSValue constructor;
    JS_NewObject(&constructor.v);
    constructor.v.obj->AddObject("constructor", error, MEMBER_CONFIGURABLE | MEMBER_WRITABLE);
    // Slot 0 of an error holds its constructor record.
    if (!error->m_slots) {
        error->m_slots = static_cast<RValue*>(MemoryManager_Alloc(sizeof(RValue), __FILE__, __LINE__, true));
        error->m_slotCount = error->m_slotCapacity = 1;
        RValue_SetUnset(&error->m_slots[0]);
    }
    constructor.v.flags = MEMBER_CONFIGURABLE | MEMBER_WRITABLE;
    JsStoreInto(error, &error->m_slots[0], &constructor.v);
}

// ---- Calling ----------------------------------------------------------------------------------------

int Method_Invoke(QBObjectBase* self, QBObjectBase* other, RValue* out, QBObjectBase* function, int argc,
                  RValue* args) {
    auto* method = static_cast<CScriptRef*>(function);
    if (RValue_Kind(&method->m_boundSelf) == KIND_OBJECT && method->m_boundSelf.obj) self = method->m_boundSelf.obj;
    JsCallRoute(method, self, other, out, argc, args, false);
    return VM_IsUnwinding() ? JS_PROPAGATING : JS_DONE;
}

int Method_CallIfMethod(QBObjectBase* self, QBObjectBase* other, RValue* out, const RValue* value, int argc,
                        RValue* args) {
    if (!JS_IsCallable(value) || !value->obj) return 1;
    return Method_Invoke(self, other, out, value->obj, argc, args);
}

int Method_CallOnSelfIfMethod(QBObjectBase* object, RValue* out, RValue* value, int argc, RValue** args) {
    if (!JS_IsCallable(value) || !value->obj) return 1;
    RValue small[8];
    std::unique_ptr<RValue[]> heap(argc > 8 ? new RValue[static_cast<size_t>(argc)] : nullptr);
    RValue* values = heap ? heap.get() : small;
    for (int i = 0; i < argc; ++i) values[i] = *args[i];  // plain copies: callees never release arguments
    return Method_Invoke(object, object, out, value->obj, argc, values);
}

void Accessor_CallGetter(QBObjectBase* self, RValue* out, const RValue* accessor) {
    const RValue* getter = JsAccessorSlot(accessor, 0);
    if (!getter || !getter->obj || !QBObjectBase_IsMethod(getter->obj)) {
        RValue_Free(out);
        RValue_InitUndefined(out);
        return;
    }
    auto* method = static_cast<CScriptRef*>(getter->obj);
    if (!method->m_script && !method->m_native && !method->m_compiled) {
        if (CppAccessorFn cpp = JsCppAccessorOf(method)) cpp(self, nullptr, out);
        return;
    }
    JsCallRoute(method, self, self, out, 0, nullptr, true);
}

void Accessor_CallSetter(QBObjectBase* self, const RValue* value, const RValue* accessor) {
    const RValue* setter = JsAccessorSlot(accessor, 1);
    if (!setter || !setter->obj || !QBObjectBase_IsMethod(setter->obj)) return;
    auto* method = static_cast<CScriptRef*>(setter->obj);
    RValue argument = *value;
    if (!method->m_script && !method->m_native && !method->m_compiled) {
        if (CppAccessorFn cpp = JsCppAccessorOf(method)) cpp(self, nullptr, &argument);
        return;
    }
    JSValue result;
    JsCallRoute(method, self, self, &result.v, 1, &argument, true);
}

// ---- Text and JSON ------------------------------------------------------------------------------------

namespace {

bool JsIsInternalName(const char* name) { return name[0] == '@' && name[1] == '@'; }

void JsAppendBytes(TextBuffer* text, const char* bytes, size_t n) {
    std::memcpy(TextBuffer_Reserve(text, static_cast<int32_t>(n)), bytes, n);
    text->length += static_cast<int32_t>(n);
}

void JsAppendEntry(TextBuffer* text, bool* first, QBObjectBase* self, const char* name, RValue* cell) {
    if (!*first) JsAppendBytes(text, ", ", 2);
    *first = false;
    JsAppendBytes(text, name, std::strlen(name));
    JsAppendBytes(text, " : ", 3);
    if (RValue_Kind(cell) == KIND_UNDEFINED) {
        JsAppendBytes(text, "undefined", 9);
        return;
    }
    JSValue value;
    RValue_GetIndexed(&value.v, cell, self, ARRAY_INDEX_NONE, false, false);
    TextBuffer_AppendValue(text, &value.v);
}

}  // namespace

void Struct_ToString(RValue& result, QBObjectBase* self, QBObjectBase*, int, RValue*) {
    TextBuffer text{nullptr, 0, 0};
    struct Release {
        TextBuffer* t;
        ~Release() { TextBuffer_Free(t); }
    } release{&text};
    JsAppendBytes(&text, "{ ", 2);
    bool first = true;
    if (self && self->m_members) {
        for (auto& entry : *self->m_members) {
            RValue* cell = entry.v;
            if (JsIsAbsent(cell) || entry.k == kJsStaticsDoneId) continue;
            const char* name = Code_Variable_GetName(self, entry.k);
            if (JsIsInternalName(name)) continue;
            JsAppendEntry(&text, &first, self, name, cell);
        }
    }
    for (QBObjectBase* o = self ? self->m_prototype : nullptr; o; o = o->m_prototype) {
        if (!o->m_members) continue;
        for (auto& entry : *o->m_members) {
            RValue* cell = entry.v;
            if (!RValue_IsPropertyObject(cell)) continue;
            const char* name = Code_Variable_GetName(o, entry.k);
            if (JsIsInternalName(name)) continue;
            JsAppendEntry(&text, &first, self, name, cell);
        }
    }
    JsAppendBytes(&text, " }", 3);  // with the terminator
    --text.length;
    RValue_SetString(&result, text.data);
}

json_object* Struct_ToJsonObject(QBObjectBase* object) {
    json_object* json = json_object_new_object();
    for (QBObjectBase* o = object; o; o = o->m_prototype) {
        if (!o->m_members) continue;
        for (auto& entry : *o->m_members) {
            RValue* cell = entry.v;
            if (JsIsAbsent(cell) || entry.k == kJsStaticsDoneId) continue;
            if (RValue_Kind(cell) == KIND_OBJECT && cell->obj && QBObjectBase_IsMethod(cell->obj)) continue;
            const char* name = Code_Variable_GetName(o, entry.k);
            if (json_object_object_get_ex(json, name, nullptr)) continue;  // own members shadow inherited ones
            JSValue value;
            RValue_GetIndexed(&value.v, cell, object, ARRAY_INDEX_NONE, false, false);
            json_object_object_add(json, name, Json_FromValue(&value.v));
        }
    }
    return json;
}
