/*
 * Backs the script built-ins that read and change object records, the alarm built-ins of self, and
 * a small calendar clock. The object callbacks turn argument 0 into a record through shared lookup
 * helpers; getters answer -1 or 0 when there is no record, and setters then change nothing. The
 * alarm callbacks work on self instead, and only when it is an instance. The two init functions
 * tie script names to the callbacks, while the clock stands apart and shares one flag that picks
 * local time or UTC.
 */
#include "Function_Object.h"

#include "Code_Args.h"
#include "Code_Function.h"
#include "Code_Main.h"
#include "Code_String.h"
#include "Object_Class.h"
#include "Object_Main.h"

namespace {

// Reports a wrong reference type unless quietType, an index outside the table unless quiet.
CObject* ObjectArg(const RValue* args, int n, bool quiet, bool quietType) {
    // Callers must test the pointer: an index with no record behind it comes back as null.
    return Object_Find(Arg_GetRefIndex(args, n, REF_OBJECT, Object_Count(), nullptr, quiet, quietType));
}

CObject* CheckedObjectArg(const RValue* args) { return ObjectArg(args, 0, false, false); }

void F_ObjectExists(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    // Both quiet flags are set, so asking about a bad reference gives an answer instead of an
    // error.
    RValue_SetBool(&result, Object_Exists(Arg_GetRefIndex(args, 0, REF_OBJECT, Object_Count(), nullptr, true, true)));
}

void F_ObjectGetName(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    // A wrong reference type is still reported, but an index outside the table is not, so
    // Object_GetName decides what name such an index gets.
    RValue_SetString(&result, Object_GetName(Arg_GetRefIndex(args, 0, REF_OBJECT, Object_Count(), nullptr, true, false)));
}

void F_ObjectGetSprite(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    const CObject* o = CheckedObjectArg(args);
    // A missing record and a record whose stored sprite is -1 give the same answer.
    RValue_SetReal(&result, o ? o->m_sprite : -1);
}

void F_ObjectGetMask(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    const CObject* o = CheckedObjectArg(args);
    RValue_SetReal(&result, o ? o->m_mask : -1);
}

void F_ObjectGetParent(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    const CObject* o = CheckedObjectArg(args);
    RValue_SetReal(&result, o ? o->m_parentIndex : -1);
}

// Answers exactly 1 or 0, whichever bit the flag uses, and 0 when the record is missing.
void ObjectFlagResult(RValue& result, const RValue* args, uint32_t flag) {
    const CObject* o = CheckedObjectArg(args);
    RValue_SetReal(&result, o && (o->m_flags & flag) ? 1 : 0);
}

void F_ObjectGetSolid(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    ObjectFlagResult(result, args, OBJECT_SOLID);
}
void F_ObjectGetVisible(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    ObjectFlagResult(result, args, OBJECT_VISIBLE);
}
void F_ObjectGetPersistent(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    ObjectFlagResult(result, args, OBJECT_PERSISTENT);
}

void F_ObjectGetPhysics(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    const CObject* o = CheckedObjectArg(args);
    // Physics use is a field of its own rather than a bit in m_flags, so ObjectFlagResult cannot
    // serve here.
    RValue_SetReal(&result, o && o->m_usesPhysics ? 1 : 0);
}

// Walks the recorded parent indices, so an object is its own ancestor only when it names
// itself as parent; the walk is bounded so a cycle in the records cannot hang it.
void F_ObjectIsAncestor(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    const CObject* o = ObjectArg(args, 0, false, false);
    const int32_t ancestor = Arg_GetRefIndex(args, 1, REF_OBJECT, Object_Count(), nullptr, false, false);
    bool found = false;
    for (int32_t steps = Object_Count(); o && steps >= 0 && !found; --steps) {
        // The parent index is compared before its record is looked up. With parents 5 -> 3 -> 1,
        // asking whether 1 is an ancestor of 5 compares 3 first, moves to object 3, then matches
        // 1.
        found = o->m_parentIndex == ancestor;
        o = Object_Find(o->m_parentIndex);
    }
    RValue_SetReal(&result, found ? 1 : 0);
}

void F_ObjectSetSprite(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    // Argument 1 is read only once the record is found.
    if (CObject* o = CheckedObjectArg(args)) o->m_sprite = Arg_GetInt32(args, 1);
}

void F_ObjectSetMask(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    if (CObject* o = CheckedObjectArg(args)) o->m_mask = Arg_GetInt32(args, 1);
}

// Sets or clears just the given bit, so solid, visible and persistent can be changed independently
// of each other.
void ObjectSetFlag(const RValue* args, uint32_t flag) {
    CObject* o = CheckedObjectArg(args);
    if (!o) return;
    if (Arg_GetBool(args, 1))
        o->m_flags |= flag;
    else
        o->m_flags &= ~flag;
}

void F_ObjectSetSolid(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    ObjectSetFlag(args, OBJECT_SOLID);
}
void F_ObjectSetVisible(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    ObjectSetFlag(args, OBJECT_VISIBLE);
}
void F_ObjectSetPersistent(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    ObjectSetFlag(args, OBJECT_PERSISTENT);
}

CInstance* SelfInstance(QBObjectBase* self) {
    // The kind test must come before the cast, because self may be another kind of object and
    // static_cast does not check.
    return self && self->m_kind == OBJECT_KIND_INSTANCE ? static_cast<CInstance*>(self) : nullptr;
}

void F_AlarmGet(RValue& result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    const CInstance* inst = SelfInstance(self);
    // Outside an instance the answer is -1 and the alarm number is not read.
    RValue_SetReal(&result, inst ? inst->GetAlarm(Arg_GetInt32(args, 0)) : -1);
}

void F_AlarmSet(RValue&, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    // Both arguments are converted before self is tested, so this happens even when there is no
    // instance to change.
    const int32_t n = Arg_GetInt32(args, 0);
    const int32_t value = Arg_GetInt32(args, 1);
    if (CInstance* inst = SelfInstance(self)) inst->SetAlarm(n, value);
}

}  // namespace

// The number after each callback is its argument count. The callbacks index args without looking
// at argc, so the count must cover the highest slot they read.
void InitFunctions_Object() {
    Function_Add("object_exists", F_ObjectExists, 1, false);
    Function_Add("object_get_name", F_ObjectGetName, 1, false);
    Function_Add("object_get_sprite", F_ObjectGetSprite, 1, false);
    Function_Add("object_get_mask", F_ObjectGetMask, 1, false);
    Function_Add("object_get_parent", F_ObjectGetParent, 1, false);
    Function_Add("object_get_solid", F_ObjectGetSolid, 1, false);
    Function_Add("object_get_visible", F_ObjectGetVisible, 1, false);
    Function_Add("object_get_persistent", F_ObjectGetPersistent, 1, false);
    Function_Add("object_get_physics", F_ObjectGetPhysics, 1, false);
    Function_Add("object_is_ancestor", F_ObjectIsAncestor, 2, false);
    Function_Add("object_set_sprite", F_ObjectSetSprite, 2, true);
    Function_Add("object_set_mask", F_ObjectSetMask, 2, true);
    Function_Add("object_set_solid", F_ObjectSetSolid, 2, true);
    Function_Add("object_set_visible", F_ObjectSetVisible, 2, true);
    Function_Add("object_set_persistent", F_ObjectSetPersistent, 2, true);
}

void InitFunctions_Alarm() {
    Function_Add("alarm_get", F_AlarmGet, 1, false);
    Function_Add("alarm_set", F_AlarmSet, 2, false);
}

namespace {
bool g_DateLocalTime = true;
}

void Date_SetUseLocalTime(bool local) { g_DateLocalTime = local; }

void Date_NowBrokenDown(std::tm* out) {
    // The _r calls fill the caller's struct rather than a static buffer shared between calls.
    const std::time_t now = std::time(nullptr);
    if (g_DateLocalTime)
        localtime_r(&now, out);
    else
        gmtime_r(&now, out);
}
