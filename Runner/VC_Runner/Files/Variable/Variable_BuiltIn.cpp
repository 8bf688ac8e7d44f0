/*
 * Keeps the built-in variables in one static array whose positions serve as their ids, with a hash
 * map from name to position beside it. Start-up appends the compiled-in name list in order, giving
 * each entry placeholder callbacks, and binding by name later swaps in the real ones without
 * moving an entry. Reads and writes by index then go through the entry's callbacks. Binding finds
 * nothing until the names are registered, so registration has to come first.
 */
#include "Variable_BuiltIn.h"

#include "Code_Error.h"
#include "Code_Main.h"
#include "Code_Services.h"
#include "Hash.h"
#include "MemoryManager.h"

namespace {

// count is both the number of filled entries and the index the next added entry gets.
struct BuiltinTable {
    BuiltinVariable entries[BUILTIN_VARIABLE_CAPACITY] = {};
    int32_t count = 0;
    int32_t firstGlobal = 0;
    // Keys are the entries' own name copies; lookups compare the text, not only the hash.
    CHashMap<const char*, int32_t, CHashTextKey>* names = nullptr;
};

BuiltinTable& Table() {
    static BuiltinTable table;
    return table;
}

// A slot's body until its area binds its own (the boot binds every slot): reads give nothing,
// writes are refused.
bool BuiltinUnboundGet(CInstance*, int32_t, RValue*) { return false; }
bool BuiltinUnboundSet(CInstance*, int32_t, const RValue*) { return false; }

struct BuiltinName {
    const char* name;
    bool writable;
};
// Each row of the included list becomes a text and a flag. Row order fixes the indices, so the
// first BUILTIN_INSTANCE_COUNT rows must be the instance variables.
#define TXL_BUILTIN_VARIABLE(name, writable) {#name, writable},
constexpr BuiltinName kBuiltinNames[] = {
#include "Variable_BuiltIn_Names.inc"
};
#undef TXL_BUILTIN_VARIABLE

// A writable name gets the refusing setter instead of null, so its settable flag is already 1
// before the real setter is bound.
void BuiltinRegisterRange(int32_t first, int32_t end) {
    for (int32_t i = first; i < end; ++i)
        Variable_BuiltIn_Add(kBuiltinNames[i].name, BuiltinUnboundGet,
                             kBuiltinNames[i].writable ? BuiltinUnboundSet : nullptr, kBuiltinNames[i].writable);
}

}  // namespace

void Variable_BuiltIn_Init() {
    BuiltinTable& t = Table();
    delete t.names;
    t.names = new CHashMap<const char*, int32_t, CHashTextKey>(8);
    Variable_BuiltIn_RegisterInstance();
    Variable_BuiltIn_RegisterGlobals();
}

void Variable_BuiltIn_RegisterInstance() { BuiltinRegisterRange(0, BUILTIN_INSTANCE_COUNT); }

void Variable_BuiltIn_RegisterGlobals() {
    // Taken before the global rows are appended, so the instance block must be in already: from an
    // empty table this gives 91.
    Table().firstGlobal = Table().count;
    BuiltinRegisterRange(BUILTIN_INSTANCE_COUNT, int32_t(sizeof kBuiltinNames / sizeof kBuiltinNames[0]));
}

void Variable_BuiltIn_Free() {
    BuiltinTable& t = Table();
    // Walks the whole capacity, not just count, and leaves every name null, so a later fill finds
    // no old name to remove.
    for (BuiltinVariable& e : t.entries) {
        MemoryManager_Free(e.name);
        e = BuiltinVariable{};
    }
    delete t.names;
    t.names = nullptr;
    t.count = 0;
    t.firstGlobal = 0;
}

void Variable_BuiltIn_Add(const char* name, BuiltinGetter getter, BuiltinSetter setter, bool) {
    BuiltinTable& t = Table();
    if (t.count == BUILTIN_VARIABLE_CAPACITY) {
        Win32_MessageBox("INTERNAL ERROR: Adding too many variables");
        return;
    }
    if (!t.names) t.names = new CHashMap<const char*, int32_t, CHashTextKey>(8);
    BuiltinVariable& e = t.entries[t.count];
    if (e.name) {
        // A name from an earlier fill of the table: its key must not outlive it.
        if (const int32_t* old = t.names->Find(e.name); old && *old == t.count) t.names->Delete(e.name);
        MemoryManager_Free(e.name);
    }
    // The map stores this pointer as its key, so the copy has to exist before the insert and live
    // as long as the entry.
    e.name = String_Duplicate(name);
    e.getter = getter;
    e.setter = setter;
    e.settable = setter ? 1 : 0;
    t.names->Insert(e.name, t.count);
    ++t.count;
}

int32_t Variable_BuiltIn_Count() { return Table().count; }
int32_t Variable_BuiltIn_FirstGlobal() { return Table().firstGlobal; }

int32_t Variable_BuiltIn_IndexOf(const char* name) {
    const BuiltinTable& t = Table();
    if (!name || !t.names) return -1;
    const int32_t* found = t.names->Find(name);
    return found ? *found : -1;
}

const char* Variable_BuiltIn_GetName(int32_t index) {
    const BuiltinTable& t = Table();
    if (index < 0 || index >= t.count) return "<unknown built-in variable>";
    return t.entries[index].name;
}

const BuiltinVariable* Variable_BuiltIn_Entry(int32_t index) {
    const BuiltinTable& t = Table();
    return index >= 0 && index < t.count ? &t.entries[index] : nullptr;
}

bool Variable_BuiltIn_GetByIndex(CInstance* self, int32_t index, int32_t arrayIndex, RValue* out) {
    RValue_SetUnset(out);
    // This bound is wider than the table: index 600 passes it, and the null entry from the look-up
    // then makes the read false.
    if (index < 0 || index > BUILTIN_VARIABLE_MAX_INDEX) return false;
    const BuiltinVariable* e = Variable_BuiltIn_Entry(index);
    return e && e->getter && e->getter(self, arrayIndex, out);
}

bool Variable_BuiltIn_SetByIndex(CInstance* self, int32_t index, int32_t arrayIndex, const RValue* value) {
    if (index < 0 || index > BUILTIN_VARIABLE_MAX_INDEX) return false;
    const BuiltinVariable* e = Variable_BuiltIn_Entry(index);
    return e && e->setter && e->setter(self, arrayIndex, value);
}

// A null getter is refused and leaves the entry as it was; a null setter is accepted and makes the
// variable read-only, whatever the name list said.
bool Variable_BuiltIn_Bind(const char* name, BuiltinGetter getter, BuiltinSetter setter) {
    const int32_t index = Variable_BuiltIn_IndexOf(name);
    if (index < 0 || !getter) return false;
    BuiltinVariable& e = Table().entries[index];
    e.getter = getter;
    e.setter = setter;
    e.settable = setter ? 1 : 0;
    return true;
}
