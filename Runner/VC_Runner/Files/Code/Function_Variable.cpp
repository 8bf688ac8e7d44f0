/*
 * Lets scripts reach variables by a name or slot id computed at run time, on the global object,
 * instances and structs. Most calls take the same path: VarOwner turns the first argument into an
 * object, VarReadSlot or VarWriteSlot turns the name into a slot id, and the value is read or
 * written through that id. Built-in variables are looked up before user ones. Inside, a missing
 * variable is "unset"; the getters turn that into undefined just before returning. The instance
 * and struct families share their handlers, so a change to one handler shows under several script
 * names.
 */
#include "Function_Variable.h"

#include "Code_Args.h"
#include "Code_Array.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_GC.h"
#include "Code_JS.h"
#include "Code_Object.h"
#include "Code_String.h"
#include "Code_Variable.h"
#include "Function_Args.h"

#include <cstring>
#include <vector>

namespace {

// The struct or instance an owner argument names: the object itself, or the first instance
// of the target, whatever its flags.
QBObjectBase* VarOwner(QBObjectBase* self, QBObjectBase* other, const RValue* arg) {
    // The object can be null here, and the instance search can come back empty, so callers have to
    // test the owner before using it.
    if (RValue_Kind(arg) == KIND_OBJECT) return arg->obj;
    return Instance_FindFirst(self, other, RValue_ToInt32(arg));
}

// Slot lookup for reading. The built-in table is asked first, so a built-in name wins over a user
// variable of the same name. The id can be negative, which VarRead and VarObjectHas test for.
int32_t VarReadSlot(QBObjectBase* owner, const char* name) {
    int32_t id = Variable_BuiltIn_Find(name);
    return id >= 0 ? id : Code_Variable_LookupFor(owner, name);
}
// Slot lookup for writing, with the same built-in priority. Callers pass the id on without testing
// its sign, so they depend on getting a usable slot.
int32_t VarWriteSlot(QBObjectBase* owner, const char* name) {
    int32_t id = Variable_BuiltIn_Find(name);
    return id >= 0 ? id : Code_Variable_FindSlotByName(owner, name);
}

// Reads variable id of object into result; unset stays unset.
bool VarRead(QBObjectBase* object, int32_t id, RValue* out) {
    // A null object or negative id gives false and leaves out alone, so callers can pass a failed
    // lookup straight in. ARRAY_INDEX_NONE asks for the whole variable, not one array element.
    return object && id >= 0 && Variable_GetOnObject(object, id, ARRAY_INDEX_NONE, out, false, false);
}
// Tells by reading the value into a scratch and looking at its kind. A variable that holds
// undefined is still set; only unset counts as missing.
bool VarIsSet(QBObjectBase* object, int32_t id) {
    JSValue scratch;
    return VarRead(object, id, &scratch.v) && RValue_Kind(&scratch.v) != KIND_UNSET;
}

// Last step of the getters: they start from an unset result, so whatever was not found or not read
// reaches the script as undefined.
void VarUnsetToUndefined(RValue& result) {
    if (RValue_Kind(&result) == KIND_UNSET) {
        RValue_InitUndefined(&result);
        result.flags = 0;
    }
}

// False after reporting a name that may not be written.
bool VarCheckName(const char* name, const char* emptyMessage) {
    // Also works on an empty name: the first character is then the terminator and the second is
    // not read. "@@x" is refused, "@x" is allowed.
    if (name[0] == '@' && name[1] == '@') {
        Error_Report("illegal to use internal names (names that start with @@)");
        return false;
    }
    if (!*name) {
        Error_Report("%s", emptyMessage);
        return false;
    }
    return true;
}

// A struct has a variable when the slot is a member of it or of a struct up its chain.
bool VarObjectHas(QBObjectBase* object, const char* name) {
    int32_t id = VarReadSlot(object, name);
    if (id < 0) return false;
    // Instances are read through the general variable access, structs by a direct search of their
    // members and prototype chain. The object must not be null. As in VarIsSet, a member holding
    // undefined exists.
    if (object->m_kind == OBJECT_KIND_INSTANCE) return VarIsSet(object, id);
    RValue* cell = object->FindMemberInChain(id);
    return cell && RValue_Kind(cell) != KIND_UNSET;
}

// ---- Global variables -----------------------------------------------------------------------

void F_VariableGlobalExists(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    const char* name = Arg_GetString(args, 0);
    int32_t id = VarReadSlot(g_GlobalObject, name);
    RValue_InitBool(&result, VarIsSet(g_GlobalObject, id));
}

void F_VariableGlobalGet(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    const char* name = Arg_GetString(args, 0);
    RValue_SetUnset(&result);
    // Three cases. A user name is looked up among the globals. A built-in at or above the first
    // global index is read from the global object. A built-in below that index is not a global, so
    // the result stays unset and becomes undefined.
    int32_t builtin = Variable_BuiltIn_Find(name);
    if (builtin < 0)
        VarRead(g_GlobalObject, Code_Variable_LookupFor(g_GlobalObject, name), &result);
    else if (builtin >= Variable_BuiltIn_GetFirstGlobalIndex())
        VarRead(g_GlobalObject, builtin, &result);  // the cell keyed by the table index, not the getter
    VarUnsetToUndefined(result);
}

void F_VariableGlobalSet(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    const char* name = Arg_GetString(args, 0);
    // Same split as in F_VariableGlobalGet, but a write to a built-in below the first global index
    // is dropped without a report.
    int32_t builtin = Variable_BuiltIn_Find(name);
    if (builtin < 0)
        Variable_Global_Set(Code_Variable_FindSlotByName(g_GlobalObject, name), ARRAY_INDEX_NONE, &args[1]);
    else if (builtin >= Variable_BuiltIn_GetFirstGlobalIndex() && g_GlobalObject)
        Variable_SetOnObject(g_GlobalObject, builtin, ARRAY_INDEX_NONE, &args[1]);
}

// ---- Instances and structs --------------------------------------------------------------------

struct VarExistsQuery {
    const char* name;
};

void F_VariableInstanceExists(RValue& result, QBObjectBase* self, QBObjectBase* other, int, RValue* args) {
    const char* name = Arg_GetString(args, 1);
    bool exists = false;
    // An object is tested alone. An id or object index goes to Instance_AnyActive instead of
    // VarOwner, so the answer does not rest on the first instance found, as it does for get and
    // set.
    if (RValue_Kind(&args[0]) == KIND_OBJECT) {
        exists = args[0].obj && VarObjectHas(args[0].obj, name);
    } else {
        // The callback has no captures, so the name travels to it through the user pointer; query
        // lives on this stack frame for the length of the call.
        VarExistsQuery query{name};
        exists = Instance_AnyActive(
            self, other, RValue_ToInt32(&args[0]),
            [](QBObjectBase* instance, void* user) {
                return VarObjectHas(instance, static_cast<VarExistsQuery*>(user)->name);
            },
            &query);
    }
    RValue_InitBool(&result, exists);
}

void F_VariableInstanceGet(RValue& result, QBObjectBase* self, QBObjectBase* other, int, RValue* args) {
    QBObjectBase* owner = VarOwner(self, other, &args[0]);
    const char* name = Arg_GetString(args, 1);
    RValue_SetUnset(&result);
    // Without an owner nothing is read, and the script gets undefined instead of an error.
    if (owner) VarRead(owner, VarReadSlot(owner, name), &result);
    VarUnsetToUndefined(result);
}

void F_VariableInstanceSet(RValue&, QBObjectBase* self, QBObjectBase* other, int, RValue* args) {
    QBObjectBase* owner = VarOwner(self, other, &args[0]);
    const char* name = Arg_GetString(args, 1);
    // The name is checked before the owner, so a forbidden name is reported even when no owner was
    // found. A good name without an owner does nothing.
    if (VarCheckName(name, "variable_struct_set: illegal to use empty names") && owner) Variable_SetOnObject(owner, VarWriteSlot(owner, name), ARRAY_INDEX_NONE, &args[2]);
}

// Writes value and copies into result the value held before (post) or the value written (pre).
void VarSetReturning(RValue& result, QBObjectBase* self, QBObjectBase* other, RValue* args, bool post,
                     const char* emptyMessage) {
    QBObjectBase* owner = VarOwner(self, other, &args[0]);
    const char* name = Arg_GetString(args, 1);
    // On a refused name or a missing owner nothing is written and result keeps what the caller put
    // there.
    if (!VarCheckName(name, emptyMessage) || !owner) return;
    int32_t id = VarWriteSlot(owner, name);
    JSValue before;
    if (owner != g_GlobalObject && id > Variable_BuiltIn_GetFirstGlobalIndex()) {
        RValue* cell = owner->GetVariableSlot(id);
        // The old value must be copied before the write below replaces it.
        if (post) RValue_Copy(&before.v, cell);
        // The owner is on the collector's owner stack while its cell is written. Pop takes it off
        // again when the block ends, also when the write leaves by an exception, so pushes and
        // pops stay paired.
        GC_PushOwnerStack(owner);
        struct Pop {
            ~Pop() { GC_PopOwnerStack(1); }
        } pop;
        RValue_SetIndexed(cell, &args[2], owner, ARRAY_INDEX_NONE);
    } else {
        // Only the post form needs the old value, so the pre form skips this read.
        if (post) VarRead(owner, id, &before.v);
        Variable_SetOnObject(owner, id, ARRAY_INDEX_NONE, &args[2]);
    }
    // With a member at 3 and 5 being written, post returns 3 and pre returns 5. If there was no
    // earlier value, post returns undefined.
    RValue_Assign(&result, post ? &before.v : &args[2]);
    VarUnsetToUndefined(result);
}

void F_VariableStructSetPost(RValue& result, QBObjectBase* self, QBObjectBase* other, int, RValue* args) {
    VarSetReturning(result, self, other, args, true, "variable_struct_set: illegal to use empty names");
}
void F_VariableStructSetPre(RValue& result, QBObjectBase* self, QBObjectBase* other, int, RValue* args) {
    VarSetReturning(result, self, other, args, false, "illegal to use empty names");
}

void F_VariableInstanceGetNames(RValue& result, QBObjectBase* self, QBObjectBase* other, int, RValue* args) {
    QBObjectBase* owner = VarOwner(self, other, &args[0]);
    std::vector<const char*> names;
    // Lists the owner's own members only; those of its prototype chain are left out, although
    // variable_struct_exists finds them. No owner or no member table gives an empty array.
    if (owner && owner->m_members) {
        for (auto& entry : *owner->m_members) {
            const char* name = Code_Variable_GetName(owner, entry.k);
            // Names beginning with "<u", such as "<unknown>", are kept out of the list. Collecting
            // first gives the final size before the array is created.
            if (std::strncmp(name, "<u", 2) != 0) names.push_back(name);
        }
    }
    RValueArray* array = FunctionArray_Create(&result, static_cast<int32_t>(names.size()), self);
    for (size_t i = 0; i < names.size(); ++i)
        RValue_SetString(RValueArray_Item(array, static_cast<int32_t>(i)), names[i]);
}

void F_VariableInstanceNamesCount(RValue& result, QBObjectBase* self, QBObjectBase* other, int, RValue* args) {
    QBObjectBase* owner = VarOwner(self, other, &args[0]);
    int count = -1;
    // -1 means no owner was found, 0 an owner without members. The count is that of the member
    // table, without the name filter of F_VariableInstanceGetNames.
    if (owner) count = owner->m_members ? static_cast<int>(owner->m_members->Count()) : 0;
    RValue_InitReal(&result, count);
}

void F_VariableStructRemove(RValue&, QBObjectBase* self, QBObjectBase* other, int, RValue* args) {
    QBObjectBase* owner = VarOwner(self, other, &args[0]);
    const char* name = Arg_GetString(args, 1);
    TXL_variable_struct_remove(self, other, owner, name);
}

// Uses the slot id directly, which saves the name lookup; variable_get_hash supplies such ids. A
// negative id reads as undefined through the test in VarRead.
void F_StructGetFromHash(RValue& result, QBObjectBase* self, QBObjectBase* other, int, RValue* args) {
    QBObjectBase* owner = VarOwner(self, other, &args[0]);
    RValue_SetUnset(&result);
    if (owner) VarRead(owner, Arg_GetInt32(args, 1), &result);
    VarUnsetToUndefined(result);
}

void F_StructSetFromHash(RValue&, QBObjectBase* self, QBObjectBase* other, int, RValue* args) {
    QBObjectBase* owner = VarOwner(self, other, &args[0]);
    int32_t id = Arg_GetInt32(args, 1);
    // A negative id is ignored. No name is involved here, so VarCheckName is not applied.
    if (owner && id >= 0) Variable_SetOnObject(owner, id, ARRAY_INDEX_NONE, &args[2]);
}

void F_StructForeach(RValue& result, QBObjectBase* self, QBObjectBase* other, int, RValue* args) {
    RValue_InitUndefined(&result);
    if (RValue_Kind(&args[0]) != KIND_OBJECT) {
        Error_Report("struct_foreach :: argument 0 should be of type struct");
        return;
    }
    QBObjectBase* object = args[0].obj;
    const RValue* method = Arg_GetMethod(args, 1, self, other);
    // Without a method or members there is nothing to call, and the result stays undefined.
    if (!method || !object || !object->m_members) return;
    // The callback may add or remove members: walk the ids present at the start and re-read
    // each member when its turn comes.
    std::vector<int32_t> ids;
    ids.reserve(object->m_members->Count());
    for (auto& entry : *object->m_members) ids.push_back(entry.k);
    for (int32_t id : ids) {
        RValue* cell = object->FindMember(id);
        // An earlier callback removed this member, so it is skipped. Members added during the walk
        // are not in ids and are not visited.
        if (!cell) continue;
        RValue callArgs[2];
        RValue_InitUndefined(&callArgs[0]);
        callArgs[0].flags = 0;
        RValue_SetString(&callArgs[0], Code_Variable_GetName(object, id));
        // The callback gets a copy, so it can overwrite or remove the member while its argument
        // stays valid.
        RValue_Copy(&callArgs[1], cell);
        JSValue returned;
        // Frees both arguments at the end of each pass, also when the callback leaves by an
        // exception.
        struct Release {
            RValue* v;
            ~Release() {
                RValue_Free(&v[0]);
                RValue_Free(&v[1]);
            }
        } release{callArgs};
        // The callback receives name and value. What it returns is dropped, so it cannot end the
        // walk early.
        Method_CallIfMethod(self, other, &returned.v, method, 2, callArgs);
    }
}

void F_VariableGetHash(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    const char* name = Arg_GetString(args, 0);
    // "@@Dispose@@" gets -1 instead of its slot. struct_get_from_hash then reads undefined and
    // struct_set_from_hash writes nothing, so the member cannot be reached this way.
    int32_t id = std::strcmp(name, "@@Dispose@@") == 0 ? -1 : Code_Variable_FindSlotByName(nullptr, name);
    RValue_InitReal(&result, id);
}

void F_VariableClone(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    if (argc < 1) return;
    // Depth is 128 unless given, and a negative depth counts as 0.
    int32_t depth = argc > 1 ? Arg_GetInt32(args, 1) : 128;
    if (depth < 0) depth = 0;
    Value_Clone(&result, self, other, &args[0], depth);
}

// ---- Static structs -------------------------------------------------------------------------------

void F_StaticGet(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    QBObjectBase* found = nullptr;
    // For an object that is not an instance the static struct is its prototype; a value that is no
    // object is taken as a script index. Instances and null objects match neither branch and give
    // undefined.
    if (RValue_Kind(&args[0]) == KIND_OBJECT && args[0].obj && args[0].obj->m_kind != OBJECT_KIND_INSTANCE)
        found = args[0].obj->m_prototype;
    else if (RValue_Kind(&args[0]) != KIND_OBJECT)
        found = Script_GetStatic(Arg_GetInt32(args, 0));
    if (found)
        RValue_InitObject(&result, found);
    else
        RValue_InitUndefined(&result);
}

void F_StaticSet(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    QBObjectBase* object = Arg_GetStruct(args, 0);
    QBObjectBase* link = Arg_GetStruct(args, 1);
    if (!object) return;
    // Walks up from the new link; meeting object there means the link would close a circle. If A
    // already has prototype B, static_set(B, A) goes from A to B and is refused. Linking an object
    // to itself is caught on the first step. The walk relies on the link's own chain having an
    // end.
    for (QBObjectBase* o = link; o; o = o->m_prototype) {
        if (o == object) {
            Error_Report("static_set :: infinite loop detected, unable to set");
            return;
        }
    }
    object->SetPrototype(link);
}

}  // namespace

void MemoryStats_AddMember(QBObjectBase* stats, const char* name, int64_t value) { stats->AddInt64(name, value); }

// Most handlers index args without looking at argc, so they rely on the count given here.
// variable_clone has an optional depth, reads argc itself and is registered with -1.
void InitVariableFunctions() {
    Function_Add("variable_global_exists", F_VariableGlobalExists, 1, false);
    Function_Add("variable_global_get", F_VariableGlobalGet, 1, false);
    Function_Add("variable_global_set", F_VariableGlobalSet, 2, false);
    Function_Add("variable_instance_exists", F_VariableInstanceExists, 2, false);
    Function_Add("variable_instance_get", F_VariableInstanceGet, 2, false);
    Function_Add("variable_instance_set", F_VariableInstanceSet, 3, false);
    Function_Add("variable_instance_get_names", F_VariableInstanceGetNames, 1, false);
    Function_Add("variable_instance_names_count", F_VariableInstanceNamesCount, 1, false);
    Function_Add("variable_struct_exists", F_VariableInstanceExists, 2, false);
    Function_Add("variable_struct_get", F_VariableInstanceGet, 2, false);
    Function_Add("variable_struct_set", F_VariableInstanceSet, 3, false);
    Function_Add("variable_struct_set_pre", F_VariableStructSetPre, 3, false);
    Function_Add("variable_struct_set_post", F_VariableStructSetPost, 3, false);
    Function_Add("variable_struct_get_names", F_VariableInstanceGetNames, 1, false);
    Function_Add("variable_struct_names_count", F_VariableInstanceNamesCount, 1, false);
    Function_Add("variable_struct_remove", F_VariableStructRemove, 2, false);
    Function_Add("variable_clone", F_VariableClone, -1, false);
    Function_Add("variable_get_hash", F_VariableGetHash, 1, false);
    Function_Add("struct_exists", F_VariableInstanceExists, 2, false);
    Function_Add("struct_get", F_VariableInstanceGet, 2, false);
    Function_Add("struct_get_from_hash", F_StructGetFromHash, 2, false);
    Function_Add("struct_set", F_VariableInstanceSet, 3, false);
    Function_Add("struct_set_from_hash", F_StructSetFromHash, 3, false);
    Function_Add("struct_get_names", F_VariableInstanceGetNames, 1, false);
    Function_Add("struct_names_count", F_VariableInstanceNamesCount, 1, false);
    Function_Add("struct_remove", F_VariableStructRemove, 2, false);
    Function_Add("struct_foreach", F_StructForeach, 2, false);
    Function_Add("static_get", F_StaticGet, 1, false);
    Function_Add("static_set", F_StaticSet, 2, false);
}
