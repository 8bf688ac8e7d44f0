/*
 * Keeps the table of built-in functions, turns function names into ids and calls functions by id.
 * Registration appends a row to the table and tells the name index about it, and name lookups for
 * built-ins go through that index. Scripts, extension functions and built-ins share one id space,
 * so the call side picks the route from the range an id falls in. Built-ins receive a row of
 * borrowed argument values, extension functions their own copies.
 */
#include "Code_Function.h"

#include "Code_BuiltinCall.h"

#include "Code_Error.h"
#include "Code_Services.h"
#include "MemoryManager.h"
#include "NameIndex.h"

#include <alloca.h>
#include <cstring>

QBObjectBase* g_CurrentSelf = nullptr;
CallStackFrame* g_CallStackTop = nullptr;
BuiltinFunctionTable g_BuiltinFunctions = {nullptr, 0, 0};
BuiltinFunctionEntry* g_CurrentBuiltin = nullptr;

namespace {
// Built-in names by position, the first of equal names first. The families rearrange the table
// in place while they register: the index checks what it answers against it. The names are the
// registrants' static texts, so the index keeps views of them.
StaticNameIndex s_builtinsByName{StaticNameIndex::Keep::First};

int FindBuiltin(const char* name) {
    const BuiltinFunctionTable& table = g_BuiltinFunctions;
    return s_builtinsByName.Find(table.items, table.count, name, [](int32_t i) { return g_BuiltinFunctions.items[i].name; });
}
}  // namespace

void Function_Add(const char* name, BuiltinCallback callback, int argc, bool /*flag*/) {
    BuiltinFunctionTable& table = g_BuiltinFunctions;
    // The index is told the table's address and count from before the append as well as after, so
    // both are read before the reallocation can move the rows.
    const void* before = table.items;
    const int32_t countBefore = table.count;
    if (table.count >= table.capacity) {
        // Growth is by a fixed step: the first registration makes room for 500 rows, the 501st for
        // 1000.
        table.capacity += BuiltinFunctionTable::kGrowth;
        MemoryManager_ReallocPtr(reinterpret_cast<void**>(&table.items),
                                 sizeof(BuiltinFunctionEntry) * static_cast<size_t>(table.capacity), __FILE__, __LINE__);
    }
    table.items[table.count++] = BuiltinFunctionEntry{name, callback, argc};
    s_builtinsByName.Added(before, countBefore, table.items, table.count, name);
}

// The base added to an index tells the kinds apart: script 3 becomes 100003, extension function 3
// becomes 500003, and a built-in's id is its plain row number.
bool Function_Find(const char* name, int* id) {
    *id = -1;
    if (!name || !*name) return false;
    int found = Script_FindIndex(name);
    if (found >= 0) {
        *id = SCRIPT_ID_BASE + found;
        return true;
    }
    found = Extension_FindFunction(name);
    if (found >= 0) {
        *id = EXTENSION_ID_BASE + found;
        return true;
    }
    *id = FindBuiltin(name);
    return *id >= 0;
}

void Function_GetInfo(int index, const char** name, BuiltinCallback* callback, int* argc) {
    // An index outside the table leaves all three outputs untouched, so callers set them
    // beforehand.
    if (index < 0 || index >= g_BuiltinFunctions.count) return;
    const BuiltinFunctionEntry& entry = g_BuiltinFunctions.items[index];
    *name = entry.name;
    *callback = entry.callback;
    *argc = entry.argc;
}

// Swaps only the callback: the row keeps its position, so ids already resolved stay valid, and its
// argument count stays as registered. An unknown name changes nothing.
void Function_Replace(const char* name, BuiltinCallback callback) {
    const int at = FindBuiltin(name);
    if (at >= 0) g_BuiltinFunctions.items[at].callback = callback;
}

void Function_FreeTable() {
    MemoryManager_Free(g_BuiltinFunctions.items);
    g_BuiltinFunctions = {nullptr, 0, 0};
    s_builtinsByName.Forget();
}

void Function_NotImplemented(RValue&, QBObjectBase*, QBObjectBase*, int, RValue*) {
    // One callback serves every such name, so the name comes from the current built-in's row.
    Error_Report("%s() is not implemented yet", g_CurrentBuiltin ? g_CurrentBuiltin->name : "<unknown>");
}

void Function_AddNotImplemented(const char* const* names, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        int id;
        if (!Function_Find(names[i], &id)) Function_Add(names[i], Function_NotImplemented, -1, false);
    }
}

namespace {
// Calls of more than eight arguments copy them to the stack; apart, so the common call needs no
// variable-sized frame.
[[gnu::noinline]] void CallWithMany(QBObjectBase* self, QBObjectBase* other, RValue& result, int argc, int index,
                                    RValue** args) {
    auto* values = static_cast<RValue*>(alloca(sizeof(RValue) * static_cast<size_t>(argc)));
    // No release follows the call, because the row borrows values the caller still owns.
    for (int i = 0; i < argc; ++i) Builtin_CopyArgumentBits(&values[i], args[i]);
    Builtin_CallOnRow(self, other, result, argc, index, values);
}
}  // namespace

RValue& Function_CallByIndex(QBObjectBase* self, QBObjectBase* other, RValue& result, int argc, int index, RValue** args) {
    // An extension function resolved by name has an id of its own, not a built-in table row.
    if (index >= EXTENSION_ID_BASE) {
        // The result is released before the arguments are read, so no argument may point at it.
        RValue_Free(&result);
        RValue_InitUndefined(&result);
        return Extension_CallByIndex(self, other, result, argc, index, args);
    }
    if (argc > kBuiltinRowArguments) {
        CallWithMany(self, other, result, argc, index, args);
        return result;
    }
    Builtin_CallOnArguments(self, other, result, argc, index, args);
    return result;
}

RValue& Extension_CallByIndex(QBObjectBase* self, QBObjectBase* other, RValue& result, int argc, int id, RValue** args) {
    // One zeroed value is reserved even without arguments, so the row is never empty.
    auto* values = static_cast<RValue*>(alloca(sizeof(RValue) * static_cast<size_t>(argc > 0 ? argc : 1)));
    std::memset(values, 0, sizeof(RValue) * static_cast<size_t>(argc > 0 ? argc : 1));
    for (int i = 0; i < argc; ++i) RValue_Copy(&values[i], args[i]);
    // Releases the copies on every way out, including an exception thrown by the extension call.
    struct CopiesGuard {
        RValue* values;
        int argc;
        ~CopiesGuard() {
            for (int i = 0; i < argc; ++i) {
                RValue_Free(&values[i]);
                RValue_InitUndefined(&values[i]);
            }
        }
    } release{values, argc};
    Extension_CallFunction(self, other, id - EXTENSION_ID_BASE, argc, values, &result);
    return result;
}
