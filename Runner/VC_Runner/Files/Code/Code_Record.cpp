/*
 * Ties code indices of the game data to compiled functions and runs them. Code_Add makes a CCode
 * record, which binds itself to its row of g_CompiledCode.functions and joins g_CodeList.
 * Code_Execute then calls that row's function, or hands byte code to VM_Exec when the row has
 * none. Code_BindByName can replace the function table later and binds the listed records again,
 * because they hold pointers into it. Code_FreeTable destroys the table's records, whose
 * destructors unlink them from the list.
 */
#include "Code_Record.h"

#include "Code_Error.h"
#include "Code_GC.h"
#include "Code_JS.h"
#include "Code_Object.h"
#include "MemoryManager.h"
#include "VM_Exec.h"

#include <cstring>
#include <string_view>
#include <unordered_map>

CompiledCode g_CompiledCode = {nullptr, 0, nullptr, nullptr, 0};
bool g_CompiledCodePresent = true;
bool g_RunCode = true;
bool g_CodeChunkRead = false;

CCode* g_CodeList = nullptr;
int32_t g_CodeListCount = 0;
CodeTable g_CodeTable = {nullptr, 0, 0};

int CompiledCodeLinks_Fill(CompiledCodeLinks* links) {
    links->gameDataInProgram = nullptr;
    links->codeConstant = COMPILED_CODE_CONSTANT;
    // A variableCount of 40 is passed on as 2600, since the base is added to both variable counts.
    links->globalVariableCount = g_CompiledCode.variableCount + COMPILED_VARIABLE_BASE;
    links->instanceVariableCount = g_CompiledCode.variableCount + COMPILED_VARIABLE_BASE;
    links->functionCount = g_CompiledCode.functionCount;
    links->variableNames = g_CompiledCode.variableNames;
    links->functionNames = g_CompiledCode.functionNames;
    links->functions = g_CompiledCode.functions;
    links->callStackTop = &g_CallStackTop;
    return 0;
}

namespace {
void (*s_debugInfoReader)(CCode*) = nullptr;
}

void Code_SetDebugInfoReader(void (*reader)(CCode* code)) { s_debugInfoReader = reader; }

// The top bit of index is split off into m_flags: 0x80000005 gives m_index 5. Without that bit
// m_index cannot be negative, so Bind checks only the upper bound. Bind runs before the debug
// reader, which therefore sees the entry and name already set.
CCode::CCode(int32_t index, int32_t kind) : m_kind(kind + 1) {
    m_index = index & 0x7FFFFFFF;
    m_flags = index & static_cast<int32_t>(0x80000000u);
    Bind();
    if (s_debugInfoReader) s_debugInfoReader(this);
    m_next = g_CodeList;
    if (m_next) m_next->m_prev = this;
    g_CodeList = this;
    ++g_CodeListCount;
}

namespace {
uint64_t s_bindings = 0;
}  // namespace

uint64_t Code_Bindings() { return s_bindings; }

void CCode::Bind() {
    ++s_bindings;
    // Cleared first, so a record whose index falls outside a new, shorter table keeps no pointer
    // into the old one.
    m_entry = nullptr;
    m_name = nullptr;
    m_isScript = 0;
    // A row outside the compiled table binds nothing: the record then runs nothing.
    if (!g_CompiledCodePresent || m_index >= g_CompiledCode.functionCount) return;
    m_entry = &g_CompiledCode.functions[m_index];
    m_name = m_entry->name;
    // The prefix picks the signature Code_Execute casts to: a function named otherwise is called
    // as an event, without result or arguments.
    m_isScript = m_name && (std::strncmp(m_name, "txl_Script", 10) == 0 ||
                            std::strncmp(m_name, "txl_GlobalScript", 16) == 0);
}

namespace {
std::vector<CompiledFunctionEntry> s_boundRows;

// The registry's rows by name. A program binds the same registry at every start (a test program
// at every case): the index is made again only when the registry differs from the one it holds.
struct RegistryIndex {
    std::vector<CompiledFunctionEntry> rows;  // the registry it was made from
    std::unordered_map<std::string_view, const CompiledFunctionEntry*> byName;

    bool Holds(const CompiledFunctionEntry* registry, int32_t count) const {
        if (rows.size() != size_t(count)) return false;
        for (int32_t i = 0; i < count; ++i) {
            const CompiledFunctionEntry& held = rows[size_t(i)];
            const CompiledFunctionEntry& row = registry[i];
            if (held.name != row.name || held.function != row.function || held.idRecord != row.idRecord ||
                held.body != row.body || held.runBody != row.runBody)
                return false;
        }
        return true;
    }
    void Make(const CompiledFunctionEntry* registry, int32_t count) {
        // byName will point into rows, so rows must be complete before it is indexed. On a
        // repeated name emplace keeps the first row.
        rows.assign(registry, registry + count);
        byName.clear();
        for (const CompiledFunctionEntry& row : rows)
            if (row.name) byName.emplace(row.name, &row);
    }
};

const RegistryIndex& IndexOf(const CompiledFunctionEntry* registry, int32_t count) {
    static RegistryIndex index;
    if (count < 0 || !registry) count = 0;
    if (!index.Holds(registry, count)) index.Make(registry, count);
    return index;
}
}  // namespace

bool Code_BindByName(const CompiledFunctionEntry* registry, int32_t registryCount, const std::vector<std::string_view>& names,
                     std::vector<std::string>* missing) {
    const auto& byName = IndexOf(registry, registryCount).byName;
    std::vector<CompiledFunctionEntry> rows;
    rows.reserve(names.size());
    bool complete = true;
    for (std::string_view name : names) {
        auto found = byName.find(name);
        if (found != byName.end()) {
            rows.push_back(*found->second);
        } else {
            // The row keeps no name of its own: the data file's text does not outlive the load.
            rows.push_back(CompiledFunctionEntry{nullptr, nullptr, nullptr});
            if (missing) missing->emplace_back(name);
            complete = false;
        }
    }
    // The swap leaves the old rows in the local vector, so they outlive the rebinding loop below.
    // For names b, x, a and a registry holding a and b, the table is now b, an empty row, a.
    s_boundRows.swap(rows);
    g_CompiledCode.functions = s_boundRows.data();
    g_CompiledCode.functionCount = int32_t(s_boundRows.size());
    for (CCode* code = g_CodeList; code; code = code->m_next) code->Bind();
    return complete;
}

CCode::~CCode() {
    delete m_code;
    delete m_lineTable;
    if (m_notListed) return;
    (m_prev ? m_prev->m_next : g_CodeList) = m_next;
    if (m_next) m_next->m_prev = m_prev;
    --g_CodeListCount;
}

int32_t Code_Add(int32_t index, int32_t kind) {
    CodeTable& table = g_CodeTable;
    if (table.count >= table.capacity) {
        // Grows by half, rounded up: 5 becomes 8. The product is taken in 64 bits so it cannot
        // overflow. A capacity of 0 stays 0 here and takes the function count next.
        int32_t capacity = static_cast<int32_t>((static_cast<int64_t>(table.capacity) * 3 + 1) / 2);
        if (capacity == 0) capacity = g_CompiledCode.functionCount;
        if (capacity <= table.count) capacity = table.count + 1;
        MemoryManager_ReallocPtr(reinterpret_cast<void**>(&table.items), sizeof(CCode*) * static_cast<size_t>(capacity),
                                 __FILE__, __LINE__);
        table.capacity = capacity;
    }
    bool hasCode = g_CompiledCodePresent || g_CodeChunkRead;
    // A null slot still uses up a position, so the entries after it keep theirs.
    table.items[table.count] = hasCode && index != -1 ? new CCode(index, kind) : nullptr;
    return table.count++;
}

CCode* Code_Get(int32_t position) {
    return position >= 0 && position < g_CodeTable.count ? g_CodeTable.items[position] : nullptr;
}

void Code_FreeTable() {
    for (int32_t i = 0; i < g_CodeTable.count; ++i) delete g_CodeTable.items[i];
    MemoryManager_Free(g_CodeTable.items);
    g_CodeTable = {nullptr, 0, 0};
}

// Returns true on every path, even when nothing ran, so the answer does not tell whether code was
// executed.
bool Code_Execute(QBObjectBase* self, QBObjectBase* other, CCode* code, RValue* result, int /*argc*/) {
    if (!g_RunCode || !code) return true;
    g_ErrorPending = false;
    if (code->m_entry && code->m_entry->function) {
        if (code->m_isScript)
            reinterpret_cast<ScriptFunction>(code->m_entry->function)(self, other, result, 0, nullptr);
        else
            reinterpret_cast<EventFunction>(code->m_entry->function)(self, other);
    } else if (code->m_code && code->m_code->m_size > 0) {
        // Byte code runs with the interpreter's current arguments.
        VM_Exec(code, self, other, result, nullptr, g_VMArgc, g_VMArgs);
    }
    return true;
}

QBObjectBase* StaticStruct_New() {
    ObjectPrototype_Get();
    RValue value;
    RValue_InitUndefined(&value);
    value.flags = 0;
    JS_NewObject(&value);
    QBObjectBase* object = value.obj;
    object->m_flags |= OBJECT_FLAG_EXTENSIBLE;
    object->m_className = "[[Method]]";
    object->SetPrototype(g_ObjectPrototype);
    object->m_getOwnProperty = JS_DefaultGetOwnProperty;
    // The record or script that asks for the struct holds it by a plain pointer, so it is
    // registered as a root to stay alive through collections.
    GCRoots_Add(object);
    return object;
}

QBObjectBase* CCode_GetStaticStruct(CCode* code) {
    if (!code->m_static) code->m_static = StaticStruct_New();
    return code->m_static;
}
