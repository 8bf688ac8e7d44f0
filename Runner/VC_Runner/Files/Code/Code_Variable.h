// Variable names and reads on objects, as far as values and objects rely on them.
#pragma once

#include "Needs.h"

#include "Code_Main.h"

// The id of a user variable name, -1 when the name has none.
int32_t Code_Variable_Lookup(const char* name);
// The id of a name, made a new user variable when it has none (owner unused).
int32_t Code_Variable_FindSlotByName(QBObjectBase* owner, const char* name);
// Index of a built-in variable, or -1.
int32_t Variable_BuiltIn_Find(const char* name);
// Whether the name tables exist, so that the runtime can build structs.
bool Code_Variable_HasNameTable();
void Code_Variable_SetHasNameTable(bool exists);  // on at start; a test turns it off
// Reads variable id (element arrayIndex, or ARRAY_INDEX_NONE for the whole value) of an object.
bool Variable_GetOnObject(QBObjectBase* object, int32_t id, int32_t arrayIndex, RValue* out, bool create, bool flags);

// ---- Variable access that instances and the built-in variable table complete --------------

// The id of a user variable name, -1 when it has none (the owner is not used).
int32_t Code_Variable_LookupFor(QBObjectBase* owner, const char* name);
// The name of a variable id; ids without a known name give a text beginning with "<u".
const char* Code_Variable_GetName(QBObjectBase* owner, int32_t id);
// Index of the first global built-in variable.
int32_t Variable_BuiltIn_GetFirstGlobalIndex();
// Writes variable id (whole value, or element arrayIndex) of an object: its setting of a variable.
bool Variable_SetOnObject(QBObjectBase* object, int32_t id, int32_t arrayIndex, const RValue* value);
// Writes a global variable.
bool Variable_Global_Set(int32_t id, int32_t arrayIndex, const RValue* value);

// The variable area lies above the runtime and installs its name tables, the built-in table
// and the access paths here at start-up; the boot refuses to run while one is missing (Needs.h).
#define VARIABLE_SERVICES(NEED, OBSERVER)                                                                 \
    NEED(int32_t, lookup, (const char* name))                                                             \
    NEED(int32_t, findSlotByName, (const char* name))                                                     \
    NEED(int32_t, builtInFind, (const char* name))                                                        \
    NEED(const char*, getName, (int32_t id))                                                              \
    NEED(int32_t, firstGlobalIndex, ())                                                                   \
    NEED(bool, getOnObject, (QBObjectBase * object, int32_t id, int32_t arrayIndex, RValue* out, bool create, bool flags)) \
    NEED(bool, setOnObject, (QBObjectBase * object, int32_t id, int32_t arrayIndex, const RValue* value)) \
    NEED(bool, globalSet, (int32_t id, int32_t arrayIndex, const RValue* value))                          \
    /* A store by target: every instance of an object index, the one instance of an instance id. */     \
    NEED(bool, setOnId, (int32_t target, int32_t id, int32_t arrayIndex, const RValue* value))
struct VariableServices {
    VARIABLE_SERVICES(TOLVANE_NEED_MEMBER, TOLVANE_NEED_MEMBER)
};
VariableServices& Variable_Services();

// Instance selection by target (-1 self, -2 other, -3 all, an object index or an instance id).
// The first instance the iteration yields, deactivated ones included; null for none.
QBObjectBase* Instance_FindFirst(QBObjectBase* self, QBObjectBase* other, int32_t target);
// Calls visit for each active instance of the target until it answers true; true when one did.
bool Instance_AnyActive(QBObjectBase* self, QBObjectBase* other, int32_t target,
                        bool (*visit)(QBObjectBase* instance, void* user), void* user);
// The id of an instance.
int32_t Instance_GetId(QBObjectBase* instance);
// The static struct of the script function with this id (100000 + script index), made on
// first use; null for ids that name no script.
QBObjectBase* Script_GetStatic(int32_t id);
