#include "Variable_Names.h"

#include "Code_Error.h"
#include "Hash.h"
#include "MemoryManager.h"
#include "Variable_BuiltIn.h"

#include <cstring>

namespace {

// Entries are tracked copies or null; `used` counts the positions handed out. An entry once
// named stays named until the table is freed, so every position below `firstFree` is taken: a
// new name does not walk past the names before it.
struct NameTable {
    char** names = nullptr;
    int32_t used = 0;
    int32_t capacity = 0;
    int32_t firstFree = 0;

    void Free() {
        for (int32_t i = 0; i < capacity; ++i) MemoryManager_Free(names[i]);
        MemoryManager_Free(names);
        *this = NameTable{};
    }
    void Reserve(int32_t n) {
        if (n <= capacity) return;
        auto* grown = static_cast<char**>(MemoryManager_Alloc(sizeof(char*) * size_t(n), __FILE__, __LINE__, true));
        if (capacity) std::memcpy(grown, names, sizeof(char*) * size_t(capacity));
        MemoryManager_Free(names);
        names = grown;
        capacity = n;
    }
    void Put(int32_t position, const char* name) {
        Reserve(position + 1);
        MemoryManager_Free(names[position]);
        names[position] = String_Duplicate(name);
        if (used < position + 1) used = position + 1;
    }
    const char* At(int32_t position) const {
        return position >= 0 && position < used && position < capacity ? names[position] : nullptr;
    }
};

using NameMap = CHashMap<const char*, int32_t, CHashTextKey>;

struct NameTables {
    NameTable instance;
    NameTable global;
    NameMap* map = nullptr;  // keys are tracked copies owned by the map
    bool unified = false;
};

NameTables& Names() {
    static NameTables names;
    return names;
}

void NamesFreeMap() {
    NameMap*& map = Names().map;
    if (!map) return;
    for (auto& e : *map) MemoryManager_Free(const_cast<char*>(e.k));
    delete map;
    map = nullptr;
}

NameMap& NamesMap() {
    NameMap*& map = Names().map;
    if (!map) map = new NameMap(8);
    return *map;
}

void NamesMapPut(const char* name, int32_t id) {
    NameMap& map = NamesMap();
    if (int32_t* found = map.Find(name)) {
        *found = id;
        return;
    }
    map.Insert(String_Duplicate(name), id);
}

// The id a name has already: the map's, else a built-in's index; -1 for a new name.
int32_t NamesKnownId(const char* name) {
    const int32_t known = Code_Variable_MapFind(name);
    return known >= 0 ? known : Variable_BuiltIn_IndexOf(name);
}

// A new user variable at that position of the instance-variable table.
int32_t NamesAddUser(int32_t position, const char* name) {
    Names().instance.Put(position, name);
    NamesMapPut(name, VARIABLE_USER_BASE + position);
    return VARIABLE_USER_BASE + position;
}

}  // namespace

void Code_Variable_Init(int32_t instanceCount) {
    NameTables& n = Names();
    n.instance.Free();
    n.instance.Reserve(instanceCount > 0 ? instanceCount : 0);
    NamesFreeMap();
    NamesMap();
}

void Code_Variable_Free() {
    NameTables& n = Names();
    n.instance.Free();
    n.global.Free();
    NamesFreeMap();
}

int32_t Code_Variable_FindOrAddInstance(const char* name) {
    if (!name) return -1;
    const int32_t known = NamesKnownId(name);
    return known >= 0 ? known : NamesAddUser(Names().instance.used, name);
}

int32_t Code_Variable_FindOrAddGlobal(const char* name) {
    if (!name) return -1;
    const int32_t builtin = Variable_BuiltIn_IndexOf(name);
    if (builtin >= 0) return builtin;
    NameTable& table = Names().global;
    for (int32_t i = 0; i < table.used; ++i)
        if (table.names[i] && std::strcmp(table.names[i], name) == 0) return VARIABLE_USER_BASE + i;
    const int32_t position = table.used;
    table.Put(position, name);
    return VARIABLE_USER_BASE + position;
}

void Code_Variable_SetUserName(int32_t id, const char* name) {
    if (!name || id < VARIABLE_USER_BASE) return;
    const int32_t position = id - VARIABLE_USER_BASE;
    NameTables& n = Names();
    n.global.Put(position, name);
    n.instance.Put(position, name);
    NamesMapPut(name, id);
}

void Code_Variable_SizeGlobalTable(int32_t count) {
    NameTable& table = Names().global;
    table.Free();
    table.Reserve(count > 0 ? count : 0);
    table.used = count > 0 ? count : 0;
}

void Code_Variable_SetUnifiedNames(bool unified) { Names().unified = unified; }

const char* Code_Variable_NameOf(int32_t id) {
    if (id < VARIABLE_USER_BASE) return Variable_BuiltIn_GetName(id);
    const NameTables& n = Names();
    const int32_t position = id - VARIABLE_USER_BASE;
    const char* name = nullptr;
    if (!n.unified) name = n.global.At(position);
    else if (position < n.instance.used) name = n.instance.At(position);
    if (!name && n.map) {
        // A name the run added (past the table, or with separate global names an instance
        // variable the global table does not hold): only the map knows it.
        for (auto& e : *n.map)
            if (e.v == id) name = e.k;
    }
    return name ? name : "<unknown variable>";
}

int32_t Code_Variable_MapFind(const char* name) {
    const NameMap* map = Names().map;
    if (!name || !map) return -1;
    const int32_t* found = map->Find(name);
    return found ? *found : -1;
}

int32_t Code_Variable_FindOrAddSlot(const char* name) {
    if (!name) return -1;
    const int32_t known = NamesKnownId(name);
    if (known >= 0) return known;
    NameTable& table = Names().instance;
    int32_t position = table.firstFree;
    while (position < table.used && table.At(position)) ++position;
    table.firstFree = position + 1;
    // Room grows by half again: a run that adds names by the thousand copies the table a few
    // times, not once per name.
    if (position >= table.capacity) table.Reserve(table.capacity + table.capacity / 2 + 8);
    return NamesAddUser(position, name);
}

int32_t Code_Variable_InstanceCount() { return Names().instance.used; }
int32_t Code_Variable_GlobalCount() { return Names().global.used; }
