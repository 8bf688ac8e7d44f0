/*
 * Builds the table of scripts from a chunk of the game data, binds each script to its compiled
 * function, runs the global scripts and answers lookups by index, id, name or function.
 * Script_LoadChunk and Script_SetGlobalScripts must come before Script_Prepare, since
 * Script_Perform refuses a script that is not bound yet. A script's id is its table index plus
 * SCRIPT_ID_BASE. The lookup caches are filled on demand and hold pointers into the table, so they
 * are dropped whenever it is freed or bound anew.
 */
#include "Script_Main.h"

#include "Code_Error.h"
#include "Code_JS.h"
#include "Code_Object.h"
#include "Code_Record.h"
#include "Console.h"
#include "Hash.h"
#include "MemoryManager.h"
#include "NameIndex.h"

#include <cstdio>
#include <algorithm>
#include <cstring>

// Two parallel arrays with one count. A script may be null where the chunk has an empty slot, and
// a name may be null too, so both need a test before use.
ScriptTable g_Scripts = {nullptr, nullptr, 0};

namespace {

// The indices are set by Script_SetGlobalScripts; the code objects are made in Script_Prepare, one
// per index, and kept until Script_Free.
struct GlobalScripts {
    int32_t* indices = nullptr;
    CCode** codes = nullptr;
    int32_t count = 0;
};
GlobalScripts s_global;

// The first map is filled in one pass on first use, the second one key at a time, misses included.
CHashMap<void*, CScript*>* s_byFunction = nullptr;
CHashMap<int32_t, CScript*>* s_byCodeIndex = nullptr;

// Script names by position, the last of equal names first. The table owns its names until it is
// freed, which forgets the index, so the index keeps views of them.
StaticNameIndex s_byName{StaticNameIndex::Keep::Last};

// Must run whenever scripts are deleted or m_native changes, or the maps would return dead or
// outdated scripts.
void ForgetCaches() {
    s_byName.Forget();
    delete s_byFunction;
    delete s_byCodeIndex;
    s_byFunction = nullptr;
    s_byCodeIndex = nullptr;
}

// Reads little-endian byte by byte, so the address needs no alignment: bytes 10 27 00 00 give
// 10000.
uint32_t ScriptReadU32(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// The zero-terminated text at an absolute offset, or null when it does not lie in the file.
const char* ScriptTextAt(const uint8_t* file, size_t fileSize, uint32_t offset) {
    if (offset == 0 || offset >= fileSize) return nullptr;
    const void* end = std::memchr(file + offset, 0, fileSize - offset);
    return end ? reinterpret_cast<const char*>(file + offset) : nullptr;
}

// Leaves an empty table behind, so it can run again at once. The global scripts are not touched.
void FreeTable() {
    for (int32_t i = 0; i < g_Scripts.count; ++i) {
        delete g_Scripts.scripts[i];
        MemoryManager_Free(g_Scripts.names[i]);
    }
    MemoryManager_Free(g_Scripts.scripts);
    MemoryManager_Free(g_Scripts.names);
    g_Scripts = {nullptr, nullptr, 0};
    ForgetCaches();
}

}  // namespace

CScript::~CScript() { delete m_code; }

void Script_Init() {
    if (g_Scripts.scripts) g_ErrorConsole->Output("Script_Init called with Script_Main_number %d\n", g_Scripts.count);
    FreeTable();
}

void Script_Free() {
    g_ErrorConsole->Output("Script_Free called with %d and global %d\n", g_Scripts.count, s_global.count);
    FreeTable();
    if (s_global.codes)
        for (int32_t i = 0; i < s_global.count; ++i) delete s_global.codes[i];
    MemoryManager_Free(s_global.codes);
    MemoryManager_Free(s_global.indices);
    s_global = GlobalScripts();
}

// The chunk is a count followed by that many 32-bit file offsets, one per script. The old table is
// freed first, so a rejected chunk leaves an empty one.
bool Script_LoadChunk(const uint8_t* payload, uint32_t size, const uint8_t* fileStart, size_t fileSize) {
    FreeTable();
    if (size < 4) {
        g_DebugConsole->Output("SCPT chunk too small (%u bytes)\n", size);
        return false;
    }
    uint32_t count = ScriptReadU32(payload);
    // Dividing the size avoids the overflow that multiplying a huge count by 4 could cause. A
    // chunk of 12 bytes has room for 2 offsets, so a count of 3 is refused.
    if (count > (size - 4) / 4) {
        g_DebugConsole->Output("SCPT chunk lists %u scripts but holds room for %u\n", count, (size - 4) / 4);
        return false;
    }
    // Every record must lie inside the file before anything is built.
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t offset = ScriptReadU32(payload + 4 + 4 * i);
        // A record needs 8 bytes: a name offset and a code index. In a file of 100 bytes offset 92
        // passes and 93 fails. Testing offset against fileSize first keeps the subtraction from
        // wrapping.
        if (offset != 0 && (offset > fileSize || fileSize - offset < 8)) {
            g_DebugConsole->Output("SCPT script %u: record offset %u lies outside the file\n", i, offset);
            return false;
        }
    }
    size_t bytes = sizeof(void*) * (count > 0 ? count : 1);
    g_Scripts.scripts = static_cast<CScript**>(MemoryManager_Alloc(bytes, __FILE__, __LINE__, true));
    g_Scripts.names = static_cast<char**>(MemoryManager_Alloc(bytes, __FILE__, __LINE__, true));
    g_Scripts.count = static_cast<int32_t>(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t offset = ScriptReadU32(payload + 4 + 4 * i);
        // An empty slot is skipped but not closed up, so the scripts after it keep their index.
        if (offset == 0) continue;
        const uint8_t* record = fileStart + offset;
        auto* script = new CScript();
        // This name points into the file data, which must outlive the script; the names table gets
        // its own copy.
        script->m_name = ScriptTextAt(fileStart, fileSize, ScriptReadU32(record));
        script->m_codeIndex = static_cast<int32_t>(ScriptReadU32(record + 4));
        g_Scripts.scripts[i] = script;
        g_Scripts.names[i] = script->m_name ? String_Duplicate(script->m_name) : nullptr;
    }
    return true;
}

// Copies the indices, so the caller's array is not needed afterwards. A negative count is taken as
// 0.
void Script_SetGlobalScripts(const int32_t* codeIndices, int32_t count) {
    MemoryManager_Free(s_global.indices);
    s_global.indices = nullptr;
    s_global.count = count > 0 ? count : 0;
    if (s_global.count == 0) return;
    size_t bytes = sizeof(int32_t) * static_cast<size_t>(s_global.count);
    s_global.indices = static_cast<int32_t*>(MemoryManager_Alloc(bytes, __FILE__, __LINE__, false));
    std::memcpy(s_global.indices, codeIndices, bytes);
}

bool Script_Prepare() {
    FunctionPrototype_Get();  // every method value and function object links to it
    for (int32_t i = 0; i < g_Scripts.count; ++i) {
        CScript* script = g_Scripts.scripts[i];
        if (!script) continue;
        // Bit 31 is a flag and is masked off: 0x80000005 means row 5. A row past the compiled
        // table leaves the script unbound.
        int32_t row = script->m_codeIndex & 0x7FFFFFFF;
        script->m_native = row < g_CompiledCode.functionCount ? &g_CompiledCode.functions[row] : nullptr;
    }
    ForgetCaches();  // bindings changed

    // Allocated only once, so a second call runs the same code objects again instead of making new
    // ones.
    if (s_global.count > 0 && !s_global.codes)
        s_global.codes = static_cast<CCode**>(
            MemoryManager_Alloc(sizeof(CCode*) * static_cast<size_t>(s_global.count), __FILE__, __LINE__, true));
    // The quit flag is tested before each script, so one that ends the game keeps the rest from
    // running.
    for (int32_t i = 0; i < s_global.count && !g_Quitting; ++i) {
        if (!s_global.codes[i]) s_global.codes[i] = new CCode(s_global.indices[i], 0);
        RValue result;
        RValue_InitUndefined(&result);
        result.flags = 0;
        // Clears the running name after each script, even when it is left by an exception.
        struct ResultGuard {
            RValue* value;
            ~ResultGuard() {
                RValue_Free(value);
                g_RunningGlobalScript = nullptr;
            }
        } guard{&result};
        const char* name = s_global.codes[i]->m_name;
        g_RunningGlobalScript = name && *name ? name : "<unnamed>";
        Code_ExecuteReport(g_GlobalObject, g_GlobalObject, s_global.codes[i], &result, 0);
    }
    return true;
}

// Null both for an index out of range and for an empty slot.
CScript* Script_Get(int32_t index) {
    return index >= 0 && index < g_Scripts.count ? g_Scripts.scripts[index] : nullptr;
}

bool Script_Exists(int32_t id) {
    if (id >= SCRIPT_ID_BASE) id -= SCRIPT_ID_BASE;
    return Script_Get(id) != nullptr;
}

int32_t Script_Count() { return g_Scripts.count; }

int Script_FindIndex(const char* name) {
    return s_byName.Find(g_Scripts.names, g_Scripts.count, name, [](int32_t i) { return g_Scripts.names[i]; });
}

int Script_FindId(const char* name) {
    if (!name) return -1;
    // Both spellings are searched and the higher index wins: the prefixed name at 4 and the plain
    // one at 9 give 9 + SCRIPT_ID_BASE. A miss is negative, so it loses to any hit.
    char formed[1024];
    std::snprintf(formed, sizeof formed, "txl_Script_%s", name);
    // The last script that has either name.
    const int32_t found = std::max(Script_FindIndex(formed), Script_FindIndex(name));
    return found >= 0 ? found + SCRIPT_ID_BASE : -1;
}

const char* Script_GetName(int32_t id) {
    if (id >= SCRIPT_ID_BASE) id -= SCRIPT_ID_BASE;
    CScript* script = Script_Get(id);
    if (!script || !g_Scripts.names[id]) return "<undefined>";
    const char* name = g_Scripts.names[id];
    // 11 is the length of the prefix: "txl_Script_jump" comes back as "jump". The pointer leads
    // into the names table and is valid until that is freed.
    return std::strncmp(name, "txl_Script_", 11) == 0 ? name + 11 : name;
}

CScript* Script_FindByFunction(void (*function)()) {
    // Only bound scripts are entered, so a map built before Script_Prepare would lack them; that
    // call drops it for this reason.
    if (!s_byFunction) {
        // Every bound script at once, the first of a function kept: one pass, not one per function.
        s_byFunction = new CHashMap<void*, CScript*>(8);
        for (int32_t i = 0; i < g_Scripts.count; ++i) {
            CScript* script = g_Scripts.scripts[i];
            if (!script || !script->m_native) continue;
            void* key = reinterpret_cast<void*>(script->m_native->function);
            if (!s_byFunction->Find(key)) s_byFunction->Insert(key, script);
        }
    }
    CScript** cached = s_byFunction->Find(reinterpret_cast<void*>(function));
    return cached ? *cached : nullptr;
}

CScript* Script_FindByCodeIndex(int32_t codeIndex) {
    if (!s_byCodeIndex) s_byCodeIndex = new CHashMap<int32_t, CScript*>(8);
    // Find returns the address of the stored pointer, so a hit may itself hold null: that is a
    // recorded miss and spares another scan.
    if (CScript** cached = s_byCodeIndex->Find(codeIndex)) return *cached;
    CScript* found = nullptr;
    for (int32_t i = 0; i < g_Scripts.count && !found; ++i) {
        CScript* script = g_Scripts.scripts[i];
        if (script && script->m_code && script->m_code->m_index == codeIndex) found = script;
    }
    s_byCodeIndex->Insert(codeIndex, found);
    return found;
}

// Appends without clearing the list first, and includes the ids of empty slots.
void Script_ListIds(std::vector<int32_t>* ids) {
    for (int32_t i = 0; i < g_Scripts.count; ++i) ids->push_back(SCRIPT_ID_BASE + i);
}

// Takes an index or an id. Returns false, with result untouched, when the script is missing or
// unbound.
bool Script_Perform(int32_t index, QBObjectBase* self, QBObjectBase* other, int argc, RValue* result, ScriptArgs* args) {
    if (index >= SCRIPT_ID_BASE) index -= SCRIPT_ID_BASE;
    CScript* script = Script_Get(index);
    if (!script || !script->m_native || !script->m_native->function) return false;
    if (argc < 0) argc = 0;
    // Up to 16 argument pointers fit on the stack; 17 or more take a heap block, which the guard
    // frees after the call.
    RValue* local[16];
    RValue** pointers = argc <= 16 ? local
                                   : static_cast<RValue**>(MemoryManager_Alloc(sizeof(RValue*) * static_cast<size_t>(argc),
                                                                               __FILE__, __LINE__, false));
    struct PointersGuard {
        RValue** pointers;
        RValue** local;
        ~PointersGuard() {
            if (pointers != local) MemoryManager_Free(pointers);
        }
    } guard{pointers, local};
    // The callee gets pointers to the caller's own values, not copies, so what it writes to an
    // argument is seen by the caller. With argc 0, args is never read.
    for (int i = 0; i < argc; ++i) pointers[i] = &args->values[i];
    reinterpret_cast<ScriptFunction>(script->m_native->function)(self, other, result, argc, pointers);
    return true;
}
