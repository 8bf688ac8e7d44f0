// Reads and writes of variables by id: on one object, by target id, through a target value,
// globals by id, and the saved block of the global variables.
#pragma once

#include <cstdint>

struct QBObjectBase;
struct RValue;
class IBuffer;

// Installs the name tables, the built-in table and the access paths behind the runtime's
// variable services.
void Variable_InstallServices();

// The read on one instance or struct: an instance built-in through its getter, otherwise the
// member cell through the prototype chain. create makes a missing variable an empty array.
bool Variable_GetOnObjectAt(QBObjectBase* object, int32_t id, int32_t arrayIndex, RValue* out, bool create, bool flags);
// The write on one instance, struct or the global object: an instance built-in through its
// setter ("unable to set built in variable %s\n" when it has none), otherwise the member cell,
// or the setter of an accessor the prototype holds for the id.
bool Variable_SetVariable(QBObjectBase* object, int32_t id, int32_t arrayIndex, const RValue* value);

// Dotted reads of compiled code: an object value reads that object; anything else names a target.
bool Variable_GetOnTargetChecked(const RValue* target, int32_t id, int32_t arrayIndex, RValue* out, bool create,
                                 bool flags);
// -1 self, -2 other and other negatives give false; -3 the first active instance; -4 undefined;
// -5 the global object; an object index its first instance; an instance id that instance (a
// missing one gives true without a message). Failures are reported.
bool Variable_GetOnIdChecked(int32_t targetId, int32_t id, int32_t arrayIndex, RValue* out, bool create, bool flags);
// The byte-code read by target id; sets the not-found flag when no instance is found.
bool Variable_GetOnId(int32_t targetId, int32_t id, int32_t arrayIndex, RValue* out, bool create, bool flags);
bool Variable_NotFound();
// What the first match of the target is called in byte-code messages: an instance's object
// name, "accessor", "function", a struct's class name, or "<unknown_object>" (which also sets
// the not-found flag).
const char* Variable_GetTargetName(int32_t targetId, QBObjectBase* self, QBObjectBase* other);

// Writes by target: -3 every active instance, an instance id, an object index (every active
// instance of it and its descendants, the pending lists included).
bool Variable_SetOnId(int32_t targetId, int32_t id, int32_t arrayIndex, const RValue* value);
bool Variable_SetOnTarget(const RValue* target, int32_t id, int32_t arrayIndex, const RValue* value);
// Direct member writes, without built-ins and managed-object checks.
bool Variable_SetSlotOnId(int32_t targetId, int32_t id, int32_t arrayIndex, const RValue* value);
void Variable_SetSlotOnTarget(const RValue* target, int32_t id, int32_t arrayIndex, const RValue* value);

// Globals by id (byte code and variable_global_set).
bool Variable_Global_Get(int32_t id, int32_t arrayIndex, RValue* out, bool create, bool flags);
bool Variable_Global_SetAt(int32_t id, int32_t arrayIndex, const RValue* value);

// The global-variable flag table: 10000 entries, all 0.
// Makes g_GlobalObject, the struct of the script globals, with that many slots and the "Object"
// prototype, and the collector's root container in it; nothing when it exists. The collector's
// shutdown lets it go.
void Variable_CreateGlobalObject(int32_t slots);
void Variable_Global_Init();
void Variable_Global_Free();
bool Variable_Global_IsFlagged(int32_t id);
// The global count N, N values, the flag count M and M flags.
void Variable_Global_Serialise(IBuffer* buffer);
// False with nothing changed for another global count ("Save game format has changed"), a
// block cut short or corrupt counts.
bool Variable_Global_Deserialise(IBuffer* buffer);
// The global count of the saved block: the compiled code's count of global variables.
void Variable_Global_SetCount(int32_t count);
// The end of a run: the flag table freed, the global count 0 and the not-found flag clear, as a
// new process starts (the flag is otherwise only ever left as the last look-up set it).
void Variable_Access_Reset();
