// Built-ins that reach variables by name or slot on the global object, instances and structs,
// enumerate, remove and clone members, and read or set static structs.
#pragma once

#include "Code_Main.h"

#include <cstdint>

struct QBObjectBase;

// Registers the variable, struct and static built-ins (part of the "Misc.." family).
void InitVariableFunctions();

// Adds a 64-bit integer member to a struct: one statistic of the memory report.
void MemoryStats_AddMember(QBObjectBase* stats, const char* name, int64_t value);

// ---- Services of the built-in library -----------------------------------------------------

// Deep copy of value into out, descending into arrays and structs while depth lasts; a value
// met twice is cloned once. Sizes and empties its visit table around the copy.
void Value_Clone(RValue* out, QBObjectBase* self, QBObjectBase* other, const RValue* value, int32_t depth);
// Writes value as member name of target (a struct or instance, or the first instance an id or
// object index names); an internal ("@@") or empty name is reported and not written.
void TXL_variable_struct_set(QBObjectBase* self, QBObjectBase* other, const RValue* target, const char* name,
                             const RValue* value);
// Removes the member name from target.
void TXL_variable_struct_remove(QBObjectBase* self, QBObjectBase* other, QBObjectBase* target, const char* name);
