// The deep copy behind variable_clone and the direct struct forms compiled code calls.
#include "Code_Array.h"
#include "Code_Error.h"
#include "Code_GC.h"
#include "Code_Object.h"
#include "Code_Variable.h"
#include "Function_Args.h"
#include "Function_Variable.h"

#include <unordered_map>
#include <vector>

namespace {

// Source array or struct -> its clone, for one variable_clone call: a value met again takes the
// recorded clone, so shared references stay shared and cycles close. Arrays and structs are the
// only values recorded and both compare by identity, so their address is the key.
struct CloneTable {
    std::unordered_map<const void*, RValue> clones;

    const RValue* Find(const void* key) const {
        auto it = clones.find(key);
        return it == clones.end() ? nullptr : &it->second;
    }
    void Record(const void* key, const RValue* clone) {
        RValue copy;
        RValue_Copy(&copy, clone);
        clones.emplace(key, copy);
    }
    void Clear() {
        for (auto& entry : clones) RValue_Free(&entry.second);
        clones.clear();
    }
};

CloneTable& Clones() {
    static CloneTable table;
    return table;
}

// The object of a method value, or null.
CScriptRef* MethodOf(const RValue* value) {
    if (RValue_Kind(value) != KIND_OBJECT || !value->obj || !QBObjectBase_IsMethod(value->obj)) return nullptr;
    return static_cast<CScriptRef*>(value->obj);
}

bool MethodBoundTo(const CScriptRef* method, const QBObjectBase* object) {
    return RValue_Kind(&method->m_boundSelf) == KIND_OBJECT && method->m_boundSelf.obj == object;
}

// out becomes a new method over the same function as method, bound to self.
void Method_Rebind(RValue* out, const CScriptRef* method, QBObjectBase* self) {
    auto* fresh = new CScriptRef();
    fresh->m_className = method->m_className;
    fresh->m_flags = method->m_flags;
    fresh->m_script = method->m_script;
    fresh->m_native = method->m_native;
    fresh->m_compiled = method->m_compiled;
    fresh->m_hasInstance = method->m_hasInstance;
    fresh->m_construct = method->m_construct;
    RValue_Copy(&fresh->m_callable, &method->m_callable);
    if (RValue_Kind(&fresh->m_callable) == KIND_OBJECT && fresh->m_callable.obj)
        GC_WriteBarrier(fresh, fresh->m_callable.obj);
    fresh->m_static = method->m_static;
    if (fresh->m_static) GC_WriteBarrier(fresh, fresh->m_static);
    fresh->SetPrototype(method->m_prototype);
    RValue_InitObject(&fresh->m_boundSelf, self);
    GC_WriteBarrier(fresh, self);
    RValue value;
    RValue_InitObject(&value, fresh);
    value.flags = 0;
    RValue_CopyInto(out, &value);
}

void CloneValue(RValue* out, const RValue* value, int32_t depth);

// A member or element of a cloned container: a method bound to the source follows the clone,
// any other method is kept as it is, everything else is cloned one level deeper.
void CloneItem(RValue* out, const RValue* item, const QBObjectBase* source, QBObjectBase* clone, int32_t depth) {
    if (const CScriptRef* method = MethodOf(item)) {
        if (MethodBoundTo(method, source)) Method_Rebind(out, method, clone);
        else RValue_Copy(out, item);
        return;
    }
    CloneValue(out, item, depth - 1);
}

void CloneArray(RValue* out, const RValue* value, int32_t depth) {
    RValueArray* source = value->arr;
    const int32_t length = source->length;
    RValueArray* array = FunctionArray_Create(out, length, g_CurrentSelf);
    Clones().Record(source, out);
    QBObjectBase* holder = static_cast<QBObjectBase*>(array->holder);
    // The elements' methods are bound to structs, never to an array: the source is not an object.
    for (int32_t i = length - 1; i >= 0; --i) {
        if (i >= source->length) continue;  // a clone never shortens its source, but stay in bounds
        JSValue element;
        CloneItem(&element.v, &source->items[i], nullptr, nullptr, depth);
        GC_PushOwnerStack(holder);
        RValue copy;
        RValue_Copy(&copy, &element.v);
        GC_PopOwnerStack(1);
        RValue_Free(&array->items[i]);
        array->items[i] = copy;
    }
}

void CloneStruct(RValue* out, const RValue* value, int32_t depth) {
    QBObjectBase* source = value->obj;
    QBObjectBase* clone = QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false);
    clone->m_className = source->m_className;
    if (source->m_prototype) clone->SetPrototype(source->m_prototype);
    RValue made;
    RValue_InitObject(&made, clone);
    made.flags = 0;
    RValue_CopyInto(out, &made);
    Clones().Record(source, out);
    if (!source->m_members) return;
    // Ids first: the walk must not see the table of a struct that a nested clone adds to.
    std::vector<int32_t> ids;
    ids.reserve(source->m_members->Count());
    for (auto& entry : *source->m_members) ids.push_back(entry.k);
    for (int32_t id : ids) {
        RValue* cell = source->FindMember(id);
        if (!cell) continue;
        JSValue member;
        CloneItem(&member.v, cell, source, clone, depth);
        Variable_SetOnObject(clone, id, ARRAY_INDEX_NONE, &member.v);
    }
}

void CloneValue(RValue* out, const RValue* value, int32_t depth) {
    const uint32_t kind = RValue_Kind(value);
    const void* key = kind == KIND_ARRAY ? static_cast<const void*>(value->arr)
                      : kind == KIND_OBJECT ? static_cast<const void*>(value->obj)
                                            : nullptr;
    if (key) {
        if (const RValue* recorded = Clones().Find(key)) {
            RValue_Assign(out, recorded);
            return;
        }
    }
    switch (kind) {
        case KIND_UNSET:
            Error_Report("STRING argument is unset");
            return;
        case KIND_ARRAY:
            if (depth > 0 && value->arr) CloneArray(out, value, depth);
            else RValue_Assign(out, value);
            return;
        case KIND_OBJECT: {
            QBObjectBase* object = value->obj;
            // Instances, methods and engine objects are shared, not copied.
            if (!object || (object->m_kind != OBJECT_KIND_STRUCT && object->m_kind != OBJECT_KIND_PROTOTYPE)) {
                RValue_Assign(out, value);
                return;
            }
            if (object->m_kind == OBJECT_KIND_PROTOTYPE) Error_Report("Unable to clone a static structure");
            if (depth > 0) CloneStruct(out, value, depth);
            else RValue_Assign(out, value);
            return;
        }
        case KIND_VEC3:
        case KIND_VEC4:
        case KIND_VEC44:
        case KIND_ACCESSOR:
        case KIND_NULL:
        case KIND_ITERATOR:
            return;
        default:
            RValue_Assign(out, value);
            return;
    }
}

}  // namespace

void Value_Clone(RValue* out, QBObjectBase*, QBObjectBase*, const RValue* value, int32_t depth) {
    CloneTable& table = Clones();
    table.Clear();
    table.clones.reserve(static_cast<size_t>(depth > 0 ? depth : 1));
    struct Empty {
        CloneTable& table;
        ~Empty() { table.Clear(); }
    } empty{table};
    CloneValue(out, value, depth);
}

namespace {
QBObjectBase* StructTarget(QBObjectBase* self, QBObjectBase* other, const RValue* target) {
    if (RValue_Kind(target) == KIND_OBJECT) return target->obj;
    return Instance_FindFirst(self, other, RValue_ToInt32(target));
}
}  // namespace

void TXL_variable_struct_set(QBObjectBase* self, QBObjectBase* other, const RValue* target, const char* name,
                             const RValue* value) {
    // An internal or empty name is reported and not written: a member named "@@..." would
    // shadow the runner's own hidden members.
    if (name[0] == '@' && name[1] == '@') {
        Error_Report("illegal to use internal names (names that start with @@)");
        return;
    }
    if (!*name) {
        Error_Report("variable_struct_set: illegal to use empty names");
        return;
    }
    QBObjectBase* owner = StructTarget(self, other, target);
    if (!owner) return;
    int32_t id = Variable_BuiltIn_Find(name);
    if (id < 0) id = Code_Variable_FindSlotByName(owner, name);
    if (id >= 0) Variable_SetOnObject(owner, id, ARRAY_INDEX_NONE, value);
}

void TXL_variable_struct_remove(QBObjectBase*, QBObjectBase*, QBObjectBase* target, const char* name) {
    if (!target || !target->m_members) return;
    int32_t id = Variable_BuiltIn_Find(name);
    if (id < 0) id = Code_Variable_LookupFor(target, name);
    if (id < 0) return;
    // A name that is also a built-in variable may still be an ordinary member of a struct.
    if (!target->FindMember(id)) {
        id = Code_Variable_LookupFor(target, name);
        if (id < 0 || !target->FindMember(id)) return;
    }
    target->RemoveMember(id);
}
