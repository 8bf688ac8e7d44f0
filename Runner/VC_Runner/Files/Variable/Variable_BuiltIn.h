// The built-in variable table: a fixed array of entries {name, getter, setter, settable}
// reached by index (ids below 100000), the instance block first, then the global block.
#pragma once

#include <cstdint>

struct CInstance;
struct RValue;

using BuiltinGetter = bool (*)(CInstance* self, int32_t arrayIndex, RValue* out);
using BuiltinSetter = bool (*)(CInstance* self, int32_t arrayIndex, const RValue* in);

struct BuiltinVariable {
    char* name;  // the table's own copy
    BuiltinGetter getter;
    BuiltinSetter setter;
    uint8_t settable;  // 1 exactly when a setter was given
};

constexpr int32_t BUILTIN_VARIABLE_CAPACITY = 500;
// Ids from here on are user variables.
constexpr int32_t VARIABLE_USER_BASE = 100000;
// Built-in reads and writes by index accept ids up to this one.
constexpr int32_t BUILTIN_VARIABLE_MAX_INDEX = 9999;
constexpr int32_t BUILTIN_INSTANCE_COUNT = 91;

// Registers the instance block, records the first global index, then registers the global
// block; the entries' getters and setters fill in as their variables are built.
void Variable_BuiltIn_Init();
void Variable_BuiltIn_RegisterInstance();
void Variable_BuiltIn_RegisterGlobals();
// Frees the name copies and empties the table.
void Variable_BuiltIn_Free();
// Appends an entry; the flag argument is ignored (settable follows the setter). A 501st entry
// shows "INTERNAL ERROR: Adding too many variables" and is dropped.
void Variable_BuiltIn_Add(const char* name, BuiltinGetter getter, BuiltinSetter setter, bool flag);
int32_t Variable_BuiltIn_Count();
// Index of the entry with exactly this name, -1 when none has it.
int32_t Variable_BuiltIn_IndexOf(const char* name);
// "<unknown built-in variable>" outside the table.
const char* Variable_BuiltIn_GetName(int32_t index);
int32_t Variable_BuiltIn_FirstGlobal();
const BuiltinVariable* Variable_BuiltIn_Entry(int32_t index);  // null outside the table
// Out becomes unset first; false for an index outside 0..9999 or beyond the table, or when
// the getter fails.
bool Variable_BuiltIn_GetByIndex(CInstance* self, int32_t index, int32_t arrayIndex, RValue* out);
// False for an index outside the table, an entry without a setter, or a failing setter.
bool Variable_BuiltIn_SetByIndex(CInstance* self, int32_t index, int32_t arrayIndex, const RValue* value);
// Replaces an entry's getter and setter (settable follows the setter): the variables of later
// areas take their slots without moving any index.
bool Variable_BuiltIn_Bind(const char* name, BuiltinGetter getter, BuiltinSetter setter);
