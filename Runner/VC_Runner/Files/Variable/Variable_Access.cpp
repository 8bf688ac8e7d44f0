#include "Variable_Access.h"

#include "Buffer_Value.h"
#include "Code_Args.h"
#include "Code_Array.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_GC.h"
#include "Code_JS.h"
#include "Code_Variable.h"
#include "IBuffer.h"
#include "MemoryManager.h"
#include "Object_Class.h"
#include "Object_Event.h"
#include "Object_Main.h"
#include "Variable_BuiltIn.h"
#include "Variable_Names.h"
#include "VM_Stack.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kGlobalFlagCount = 10000;
constexpr int32_t kBufferS32 = 6;

bool s_notFound = false;
int32_t s_globalCount = 0;
uint8_t* s_globalFlags = nullptr;
int32_t s_globalFlagCount = 0;

bool IsInstance(const QBObjectBase* object) { return object && object->m_kind == OBJECT_KIND_INSTANCE; }
// Destroyed, deactivated or waiting for its destruction.
bool Inactive(const CInstance* instance) { return (instance->m_instFlags & INSTANCE_INACTIVE_MASK) != 0; }
bool Gone(const CInstance* instance) {
    return (instance->m_instFlags & (INSTANCE_DESTROYED | INSTANCE_DESTROY_PENDING)) != 0;
}
bool IsInstanceBuiltin(int32_t id) { return id >= 0 && id <= BUILTIN_VARIABLE_MAX_INDEX && id < Variable_BuiltIn_FirstGlobal(); }

bool OfObject(const CInstance* instance, int32_t objectIndex) {
    return instance->m_objectIndex == objectIndex || (instance->m_object && instance->m_object->IsDescendantOf(objectIndex));
}

// The object becomes the recorded holder of arrays that a read creates or copies.
class HolderScope {
public:
    explicit HolderScope(QBObjectBase* holder) : m_saved(g_VariableContainer) { g_VariableContainer = holder; }
    ~HolderScope() { g_VariableContainer = m_saved; }
    HolderScope(const HolderScope&) = delete;
    HolderScope& operator=(const HolderScope&) = delete;

private:
    QBObjectBase* m_saved;
};

class OwnerScope {
public:
    explicit OwnerScope(QBObjectBase* owner) { GC_PushOwnerStack(owner); }
    ~OwnerScope() { GC_PopOwnerStack(1); }
    OwnerScope(const OwnerScope&) = delete;
    OwnerScope& operator=(const OwnerScope&) = delete;
};

void MakeEmptyArray(RValue* cell, QBObjectBase* holder) {
    RValue_Free(cell);
    cell->flags = 0;
    cell->kind = KIND_ARRAY;
    cell->arr = Array_New();
    GC_WriteBarrier(holder, cell->arr->holder);
}

// Every instance of the pending object-change and activation lists, in that order.
template <typename Visit>
void ForEachPending(bool activations, Visit&& visit) {
    auto trampoline = [](CInstance* instance, void* user) { (*static_cast<Visit*>(user))(instance); };
    InstanceServices& services = Instance_Services();
    services.forEachPendingObjectChange(trampoline, &visit);
    if (activations) services.forEachPendingActivation(trampoline, &visit);
}

// The first active instance of an object index: its all-instances list, then the pending lists.
CInstance* FirstOfObject(int32_t objectIndex) {
    if (CObject* object = Object_Find(objectIndex))
        for (InstanceList::Node* n = object->m_allInstances.First(); n; n = n->next)
            if (!Inactive(n->item)) return n->item;
    CInstance* found = nullptr;
    ForEachPending(true, [&](CInstance* instance) {
        if (!found && !Inactive(instance) && OfObject(instance, objectIndex)) found = instance;
    });
    return found;
}

CInstance* FirstActiveInRoom() {
    EventServices& events = Event_Services();
    for (size_t i = 0; CInstance* instance = events.roomActiveAt(i); ++i)
        if (!Inactive(instance)) return instance;
    return nullptr;
}
bool HasRoom() { return Event_Services().hasRoom(); }

// The messages of a failed checked read.
void ReportFailedRead(int32_t targetId, int32_t id, int32_t arrayIndex) {
    if (g_IndexError.set) {
        g_IndexError.set = false;
        Error_Report("Variable Index [%d] out of range [%d] - %d.%d(%d,%d)", g_IndexError.index, g_IndexError.length,
                     targetId, id, id, arrayIndex);
    } else if (s_notFound) {
        Error_Report("Unable to find any instance for object index '%d' name '%s'", targetId, Object_GetName(targetId));
    } else {
        if (targetId == TARGET_SELF && IsInstance(g_CurrentSelf)) targetId = static_cast<CInstance*>(g_CurrentSelf)->m_id;
        Error_Report("Variable Get %d (%d, %d)", targetId, id, arrayIndex);
    }
}

// Every active instance of an object index and of the pending lists, for writes.
template <typename Write>
bool ForEachOfObject(int32_t objectIndex, bool activations, bool pendingInactiveCounts, Write&& write) {
    bool found = false;
    if (CObject* object = Object_Find(objectIndex))
        for (InstanceList::Node* n = object->m_allInstances.First(); n;) {
            CInstance* instance = n->item;
            n = n->next;
            if (Inactive(instance)) continue;
            found = true;
            write(instance);
        }
    ForEachPending(activations, [&](CInstance* instance) {
        if (!OfObject(instance, objectIndex)) return;
        if (pendingInactiveCounts) found = true;
        if (Inactive(instance)) return;
        found = true;
        write(instance);
    });
    return found;
}

// A member write without built-ins: the cell, added when absent, written whole or by element.
void WriteSlot(QBObjectBase* object, int32_t id, int32_t arrayIndex, const RValue* value) {
    OwnerScope owner(object);
    RValue_SetIndexed(object->GetOwnMemberSlot(id), value, object, arrayIndex);
}

int32_t TargetIdOf(const RValue* target) {
    switch (RValue_Kind(target)) {
        case KIND_INT32: return target->i32;
        case KIND_REF: return int32_t(uint32_t(target->i64));
        case KIND_NUMBER: return std::isfinite(target->real) ? int32_t(std::trunc(target->real)) : 0;
        default: return RValue_ToInt32(target);
    }
}
bool NamesATarget(const RValue* target) {
    const uint32_t kind = RValue_Kind(target);
    return kind == KIND_NUMBER || kind == KIND_INT32 || kind == KIND_INT64 || kind == KIND_BOOL || kind == KIND_REF ||
           kind == KIND_PTR;
}

// Adapters for the runtime's variable services.
int32_t ServiceLookup(const char* name) { return Code_Variable_MapFind(name); }
// push.b reads a built-in with no instance and no index. Instance variables need an instance,
// so byte code naming one that way keeps the number 0 instead of reaching through null.
void ReadBuiltinForByteCode(int32_t index, RValue* out) {
    if (index < Variable_BuiltIn_FirstGlobal()) return;
    const BuiltinVariable* e = Variable_BuiltIn_Entry(index);
    if (e && e->getter) e->getter(nullptr, ARRAY_INDEX_NONE, out);
}
const char* ServiceGetName(int32_t id) { return Code_Variable_NameOf(id); }

}  // namespace

void Variable_InstallServices() {
    VariableServices& s = Variable_Services();
    s.lookup = ServiceLookup;
    s.findSlotByName = Code_Variable_FindOrAddSlot;
    s.builtInFind = Variable_BuiltIn_IndexOf;
    s.getName = ServiceGetName;
    s.firstGlobalIndex = Variable_BuiltIn_FirstGlobal;
    s.getOnObject = Variable_GetOnObjectAt;
    s.setOnObject = Variable_SetVariable;
    s.globalSet = Variable_Global_SetAt;
    s.setOnId = Variable_SetOnId;
    VM_SetBuiltinVariableReader(Variable_BuiltIn_Count, ReadBuiltinForByteCode);
}

bool Variable_GetOnObjectAt(QBObjectBase* object, int32_t id, int32_t arrayIndex, RValue* out, bool create, bool flags) {
    if (!object) return false;
    if (IsInstanceBuiltin(id) && IsInstance(object))
        return Variable_BuiltIn_GetByIndex(static_cast<CInstance*>(object), id, arrayIndex, out);
    QBObjectBase* holder = object;
    RValue* cell = object->FindMember(id);
    for (QBObjectBase* p = object->m_prototype; !cell && p; p = p->m_prototype) {
        cell = p->FindMember(id);
        holder = p;
    }
    if (!cell) {
        if (!create) {
            RValue_Free(out);  // the out's old value may hold the only reference to a string
            RValue_SetUnset(out);
            return false;
        }
        holder = object;
        cell = object->GetOwnMemberSlot(id);
        MakeEmptyArray(cell, object);
    }
    // The common read: a whole value without references into a value without one.
    if (arrayIndex == ARRAY_INDEX_NONE && !RValue_HoldsRef(cell) && !RValue_HoldsRef(out)) {
        out->i64 = cell->i64;
        out->flags = cell->flags;
        out->kind = cell->kind;
        return true;
    }
    // An accessor a prototype holds reads the object it was reached through, not the prototype.
    if (holder != object && RValue_IsPropertyObject(cell)) holder = object;
    HolderScope scope(holder);
    return RValue_GetIndexed(out, cell, holder, arrayIndex, create, flags);
}

bool Variable_SetVariable(QBObjectBase* object, int32_t id, int32_t arrayIndex, const RValue* value) {
    if (!object) return false;
    if (IsInstanceBuiltin(id) && IsInstance(object)) {
        const BuiltinVariable* entry = Variable_BuiltIn_Entry(id);
        if (entry && entry->settable) return entry->setter(static_cast<CInstance*>(object), arrayIndex, value);
        Error_Report("unable to set built in variable %s\n", Variable_BuiltIn_GetName(id));
        return false;
    }
    OwnerScope owner(object);
    RValue* cell = object->FindMember(id);
    if (!cell && object->m_prototype) {
        // An accessor the prototype holds for the id takes the write through its setter.
        RValue* inherited = object->m_prototype->FindMember(id);
        if (inherited && RValue_IsPropertyObject(inherited)) {
            RValue_SetIndexed(inherited, value, object, arrayIndex);
            return true;
        }
    }
    if (!cell) cell = object->GetOwnMemberSlot(id);
    RValue_SetIndexed(cell, value, object, arrayIndex);
    return true;
}

bool Variable_NotFound() { return s_notFound; }

const char* Variable_GetTargetName(int32_t targetId, QBObjectBase* self, QBObjectBase* other) {
    InstanceIterator iterator;
    iterator.Init(targetId, self, other, false);
    const QBObjectBase* first = iterator.Current();
    const char* name = nullptr;
    if (IsInstance(first)) {
        const CObject* object = static_cast<const CInstance*>(first)->m_object;
        name = object ? object->m_name : nullptr;
    } else if (first && first->m_kind == OBJECT_KIND_BUILTIN) {
        name = "accessor";
    } else if (first && first->m_kind == OBJECT_KIND_METHOD) {
        name = "function";
    } else if (first && first->m_className) {
        name = first->m_className;
        if (std::strncmp(name, "txl_Script", 10) == 0 && std::strlen(name) >= 11) name += 11;
        if (std::strncmp(name, "___struct___", 12) == 0) name = "struct";
    }
    if (name) return name;
    s_notFound = true;
    return "<unknown_object>";
}

namespace {
// The first instance of an object index read; lenient: none found leaves out and succeeds.
bool GetOnObjectIndex(int32_t objectIndex, int32_t id, int32_t arrayIndex, RValue* out, bool create, bool flags,
                      bool lenient) {
    if (CInstance* instance = FirstOfObject(objectIndex))
        return Variable_GetOnObjectAt(instance, id, arrayIndex, out, create, flags);
    if (lenient) return true;
    s_notFound = true;
    return false;
}
}  // namespace

bool Variable_GetOnIdChecked(int32_t targetId, int32_t id, int32_t arrayIndex, RValue* out, bool create, bool flags) {
    bool ok = false;
    if (targetId >= VARIABLE_USER_BASE) {
        CInstance* instance = Instance_Find(targetId);
        if (!instance || Gone(instance)) return true;
        ok = Variable_GetOnObjectAt(instance, id, arrayIndex, out, create, flags);
    } else if (targetId >= 0) {
        ok = GetOnObjectIndex(targetId, id, arrayIndex, out, create, flags, true);
    } else if (targetId == TARGET_GLOBAL) {
        ok = Variable_GetOnObjectAt(g_GlobalObject, id, arrayIndex, out, create, flags);
    } else if (targetId == TARGET_NOONE) {
        RValue_Free(out);
        RValue_InitUndefined(out);
        return true;
    } else if (targetId == TARGET_ALL) {
        if (!HasRoom()) return false;
        CInstance* first = FirstActiveInRoom();
        return first ? Variable_GetOnObjectAt(first, id, arrayIndex, out, create, flags) : false;
    }
    if (!ok) ReportFailedRead(targetId, id, arrayIndex);
    return ok;
}

bool Variable_GetOnTargetChecked(const RValue* target, int32_t id, int32_t arrayIndex, RValue* out, bool create,
                                 bool flags) {
    if (RValue_Kind(target) != KIND_OBJECT) return Variable_GetOnIdChecked(TargetIdOf(target), id, arrayIndex, out, create, flags);
    QBObjectBase* object = target->obj;
    const int32_t objectIndex = IsInstance(object) ? static_cast<CInstance*>(object)->m_objectIndex : -1;
    if (Variable_GetOnObjectAt(object, id, arrayIndex, out, create, flags)) return true;
    if (g_IndexError.set) {
        g_IndexError.set = false;
        Error_Report("Variable Index [%d] out of range [%d] - %d.%d(%d,%d)", g_IndexError.index, g_IndexError.length,
                     objectIndex, id, id, arrayIndex);
    } else if (s_notFound) {
        Error_Report("Unable to find any instance for object index '%d' name '%s'", objectIndex, Object_GetName(objectIndex));
    } else {
        Error_Report("Unable to get variable %s from object %p\n", Code_Variable_NameOf(id), static_cast<void*>(object));
    }
    return false;
}

bool Variable_GetOnId(int32_t targetId, int32_t id, int32_t arrayIndex, RValue* out, bool create, bool flags) {
    s_notFound = false;
    if (targetId == TARGET_ALL) {
        if (CInstance* first = HasRoom() ? FirstActiveInRoom() : nullptr)
            return Variable_GetOnObjectAt(first, id, arrayIndex, out, create, flags);
    } else if (targetId >= 0 && targetId < VARIABLE_USER_BASE) {
        return GetOnObjectIndex(targetId, id, arrayIndex, out, create, flags, false);
    } else if (targetId >= VARIABLE_USER_BASE) {
        CInstance* instance = Instance_Find(targetId);
        if (instance && !Gone(instance)) return Variable_GetOnObjectAt(instance, id, arrayIndex, out, create, flags);
    }
    s_notFound = true;
    return false;
}

bool Variable_SetOnId(int32_t targetId, int32_t id, int32_t arrayIndex, const RValue* value) {
    bool result = false;
    if (targetId == TARGET_ALL) {
        EventServices& events = Event_Services();
        if (!HasRoom()) return false;
        bool written = false;
        for (size_t i = 0; CInstance* instance = events.roomActiveAt(i); ++i) {
            if (Inactive(instance)) continue;
            written = true;
            result = Variable_SetVariable(instance, id, arrayIndex, value);
        }
        if (!written) Error_Report("Unable to find any instance for object index '%d'", TARGET_ALL);
        return result;
    }
    if (targetId >= VARIABLE_USER_BASE) {
        CInstance* instance = Instance_Find(targetId);
        if (!instance) {
            Error_Report("Unable to find any instance for object index '%d'", targetId);
            return false;
        }
        if (Gone(instance)) return false;
        return Variable_SetVariable(instance, id, arrayIndex, value);
    }
    if (targetId < 0) return false;
    const bool found = ForEachOfObject(targetId, true, true, [&](CInstance* instance) {
        result = Variable_SetVariable(instance, id, arrayIndex, value);
    });
    if (!found) {
        const CObject* object = Object_Find(targetId);
        Error_Report("Unable to find any instance for object index '%d' name '%s'", targetId,
                     object && object->m_name ? object->m_name : "(null)");
    }
    return result;
}

bool Variable_SetOnTarget(const RValue* target, int32_t id, int32_t arrayIndex, const RValue* value) {
    if (RValue_Kind(target) == KIND_OBJECT) return Variable_SetVariable(target->obj, id, arrayIndex, value);
    if (!NamesATarget(target)) return false;
    return Variable_SetOnId(RValue_ToInt32(target), id, arrayIndex, value);
}

bool Variable_SetSlotOnId(int32_t targetId, int32_t id, int32_t arrayIndex, const RValue* value) {
    if (targetId == TARGET_ALL) {
        EventServices& events = Event_Services();
        if (!HasRoom()) return true;
        for (size_t i = 0; CInstance* instance = events.roomActiveAt(i); ++i)
            if (!Inactive(instance)) WriteSlot(instance, id, arrayIndex, value);
        return true;
    }
    if (targetId < 0) return false;
    if (targetId >= VARIABLE_USER_BASE) {
        CInstance* instance = Instance_Find(targetId);
        if (instance && !Gone(instance)) WriteSlot(instance, id, arrayIndex, value);
        return true;
    }
    ForEachOfObject(targetId, false, false, [&](CInstance* instance) { WriteSlot(instance, id, arrayIndex, value); });
    return true;
}

void Variable_SetSlotOnTarget(const RValue* target, int32_t id, int32_t arrayIndex, const RValue* value) {
    if (RValue_Kind(target) == KIND_OBJECT) {
        Variable_SetVariable(target->obj, id, arrayIndex, value);
        return;
    }
    Variable_SetSlotOnId(RValue_ToInt32(target), id, arrayIndex, value);
}

// ---- Globals ---------------------------------------------------------------------------------

bool Variable_Global_Get(int32_t id, int32_t arrayIndex, RValue* out, bool create, bool flags) {
    QBObjectBase* global = g_GlobalObject;
    if (!global || global->m_slotCount == 0) return false;
    RValue* cell = global->GetOwnMemberSlot(id);
    if (create && RValue_Kind(cell) != KIND_ARRAY) MakeEmptyArray(cell, global);
    bool ok;
    {
        HolderScope scope(global);
        ok = RValue_GetIndexed(out, cell, global, arrayIndex, create, flags);
    }
    g_VariableContainer = nullptr;
    return ok;
}

bool Variable_Global_SetAt(int32_t id, int32_t arrayIndex, const RValue* value) {
    QBObjectBase* global = g_GlobalObject;
    if (!global) return false;
    OwnerScope owner(global);
    if (global->m_slotCount == 0) return false;
    RValue* cell = global->GetOwnMemberSlot(id);
    const bool wasUnset = RValue_Kind(cell) == KIND_UNSET;
    const uint32_t keptFlags = cell->flags;
    RValue_SetIndexed(cell, value, global, arrayIndex);
    cell->flags = wasUnset ? 7 : keptFlags;
    return true;
}

void Variable_CreateGlobalObject(int32_t slots) {
    if (g_GlobalObject) return;
    QBObjectBase* prototype = ObjectPrototype_Get();
    // Only globals refer to it: it lives in the oldest generation until the collector shuts down.
    g_GlobalObject = GC_MakeOldestRoot([slots, prototype] {
        QBObjectBase* global = QBObjectBase_Alloc(uint32_t(slots > 0 ? slots : 0), KIND_UNSET, 0, false);
        global->m_prototype = prototype;
        return global;
    });
    GC_SetupRoots(g_GlobalObject);
}

void Variable_Global_Init() {
    MemoryManager_Free(s_globalFlags);
    s_globalFlags = static_cast<uint8_t*>(MemoryManager_Alloc(kGlobalFlagCount, __FILE__, __LINE__, true));
    s_globalFlagCount = kGlobalFlagCount;
}

void Variable_Global_Free() {
    MemoryManager_Free(s_globalFlags);
    s_globalFlags = nullptr;
    s_globalFlagCount = 0;
}

bool Variable_Global_IsFlagged(int32_t id) {
    const int64_t entry = int64_t(id) - VARIABLE_USER_BASE;
    return entry >= 0 && entry < s_globalFlagCount && s_globalFlags[entry] != 0;
}

void Variable_Global_SetCount(int32_t count) { s_globalCount = count > 0 ? count : 0; }

void Variable_Access_Reset() {
    Variable_Global_Free();
    s_globalCount = 0;
    s_notFound = false;
}

namespace {
void WriteS32(IBuffer* buffer, int32_t n) {
    RValue v;
    RValue_InitReal(&v, n);
    buffer->Write(kBufferS32, &v);
}
int32_t BytesLeft(const IBuffer* buffer) { return buffer->m_size - buffer->m_position; }
}  // namespace

void Variable_Global_Serialise(IBuffer* buffer) {
    QBObjectBase* global = g_GlobalObject;
    WriteS32(buffer, s_globalCount);
    RValue undefined;
    RValue_InitUndefined(&undefined);
    for (int32_t i = 0; i < s_globalCount; ++i)
        RValue_WriteToBuffer(global ? global->GetOwnMemberSlot(i) : &undefined, buffer);
    WriteS32(buffer, s_globalFlagCount);
    for (int32_t i = 0; i < s_globalFlagCount; ++i) WriteS32(buffer, s_globalFlags[i] ? 1 : 0);
}

// Everything is read before anything changes: a block cut short leaves the globals as they were.
bool Variable_Global_Deserialise(IBuffer* buffer) {
    if (BytesLeft(buffer) < 4) return false;
    const int32_t count = IBuffer_ReadInt32Value(buffer);
    if (count != s_globalCount) {
        Error_Report("Save game format has changed");
        return false;
    }
    std::vector<RValue> values(size_t(count > 0 ? count : 0));
    auto freeValues = [&values](size_t n) {
        for (size_t i = 0; i < n; ++i) RValue_Free(&values[i]);
    };
    for (size_t i = 0; i < values.size(); ++i) {
        RValue_InitUndefined(&values[i]);
        if (!RValue_ReadFromBuffer(&values[i], buffer)) {
            freeValues(i);
            return false;
        }
    }
    // Each flag takes four bytes: a count beyond what is left is corrupt.
    const int32_t flagCount = BytesLeft(buffer) >= 4 ? IBuffer_ReadInt32Value(buffer) : -1;
    if (flagCount < 0 || flagCount > BytesLeft(buffer) / 4) {
        freeValues(values.size());
        return false;
    }
    uint8_t* flags = flagCount ? static_cast<uint8_t*>(MemoryManager_Alloc(size_t(flagCount), __FILE__, __LINE__, true))
                               : nullptr;
    for (int32_t i = 0; i < flagCount; ++i) {
        RValue flag;
        RValue_InitReal(&flag, IBuffer_ReadInt32Value(buffer));
        flags[i] = Arg_ReadBool(&flag, 0) ? 1 : 0;
    }
    QBObjectBase* global = g_GlobalObject;
    for (size_t i = 0; i < values.size(); ++i) {
        if (global) {
            OwnerScope owner(global);
            RValue_Assign(global->GetOwnMemberSlot(int32_t(i)), &values[i]);
        }
        RValue_Free(&values[i]);
    }
    MemoryManager_Free(s_globalFlags);
    s_globalFlags = flags;
    s_globalFlagCount = flagCount;
    return true;
}
