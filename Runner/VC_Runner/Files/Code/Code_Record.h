// Code records: what runs a code index of the game data (an object event, creation code, a
// script body, a timeline moment), the code table, and the record that ties the compiled
// code to the runtime at start-up.
#pragma once

#include "Code_Function.h"
#include "Code_Main.h"
#include "VMBuffer.h"

#include <string>
#include <string_view>
#include <vector>

struct QBObjectBase;
struct VariableNameRecord;

// The statics of the compiled code: its function table (one row per code index) and the name
// records it resolves at start-up. The compiled code sets them before the game data loads.
struct CompiledCode {
    CompiledFunctionEntry* functions;
    int32_t functionCount;
    FunctionNameRecord** functionNames;  // null-terminated, or null
    VariableNameRecord** variableNames;  // null-terminated, or null
    int32_t variableCount;               // the compiled code's own variable count
};
extern CompiledCode g_CompiledCode;

constexpr int32_t COMPILED_CODE_CONSTANT = 50570258;
constexpr int32_t COMPILED_VARIABLE_BASE = 2560;

extern bool g_CompiledCodePresent;  // on: the scripts were compiled ahead of time
extern bool g_RunCode;              // off under "-oldexec": code records run nothing
extern bool g_CodeChunkRead;        // the game data had a code chunk

class CCode {
public:
    CCode(int32_t index, int32_t kind);
    virtual ~CCode();
    CCode(const CCode&) = delete;
    CCode& operator=(const CCode&) = delete;

    CCode* m_next = nullptr;
    CCode* m_prev = nullptr;  // the list is walked newest first but freed oldest first: unlinking is O(1)
    int32_t m_kind = 0;
    const char* m_source = "";
    VMBuffer* m_code = nullptr;       // owned; byte code only, null with compiled code
    VMBuffer* m_lineTable = nullptr;  // byte code only
    const char* m_name = nullptr;
    int32_t m_index = 0;
    CompiledFunctionEntry* m_entry = nullptr;
    bool m_notListed = false;
    int32_t m_isScript = 0;  // the compiled function takes script arguments
    int32_t m_locals = 0;
    int32_t m_arguments = 0;
    int32_t m_flags = 0;
    QBObjectBase* m_static = nullptr;

    // Takes the compiled function of its code index from the function table (none outside it).
    void Bind();
};
// Moves with every Bind: what was read of the records' compiled rows holds until it moves.
uint64_t Code_Bindings();

// Gives each new record its code's source text and line table from the debug information, when
// loaded (the loader installs it; null: none).
void Code_SetDebugInfoReader(void (*reader)(CCode* code));

// All live records, newest first.
extern CCode* g_CodeList;
extern int32_t g_CodeListCount;

struct CodeTable {
    CCode** items;
    int32_t count;
    int32_t capacity;
};
extern CodeTable g_CodeTable;

// Fills the record from the compiled code's statics; returns 0.
int CompiledCodeLinks_Fill(CompiledCodeLinks* links);
// Makes the function table one row per code entry of the game data: row i is the registry's
// function named names[i] (the registry is the compiled code's own table, in any order). A name
// with no function leaves its row empty and is added to missing; the records made so far are
// bound again. False when any name is missing.
bool Code_BindByName(const CompiledFunctionEntry* registry, int32_t registryCount, const std::vector<std::string_view>& names,
                     std::vector<std::string>* missing);
// Appends a record for index (a null slot for -1 or a game without code); its position.
int32_t Code_Add(int32_t index, int32_t kind);
// The slot at position, or null outside the table.
CCode* Code_Get(int32_t position);
// Destroys every record of the table and empties it.
void Code_FreeTable();

// Runs the record with self and other (a script function with no arguments into result).
bool Code_Execute(QBObjectBase* self, QBObjectBase* other, CCode* code, RValue* result, int argc);
inline bool Code_ExecuteReport(QBObjectBase* self, QBObjectBase* other, CCode* code, RValue* result, int argc) {
    return Code_Execute(self, other, code, result, argc);
}
inline bool Code_ExecuteOrError(QBObjectBase* self, QBObjectBase* other, CCode* code, RValue* result, int argc) {
    return Code_Execute(self, other, code, result, argc);
}

// The code's static struct, made on first use.
QBObjectBase* CCode_GetStaticStruct(CCode* code);
QBObjectBase* StaticStruct_New();
