// The contract between compiled code and the runtime: the current self, the script call stack,
// the three function shapes, function ids, and the built-in function table.
#pragma once

#include <cstddef>

#include "Code_Main.h"

struct QBObjectBase;
struct VariableNameRecord;

// The object running script code treats as self.
extern QBObjectBase* g_CurrentSelf;

// One per running compiled function, in that function's own stack frame.
struct CallStackFrame {
    CallStackFrame* previous;
    const char* name;  // static text
    int32_t line;      // negative: no line
};
extern CallStackFrame* g_CallStackTop;

// Function ids: built-ins below the table count, scripts and extension functions above these bases.
constexpr int32_t SCRIPT_ID_BASE = 100000;
constexpr int32_t EXTENSION_ID_BASE = 500000;

using BuiltinCallback = void (*)(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
using ScriptFunction = RValue* (*)(QBObjectBase* self, QBObjectBase* other, RValue* result, int argc, RValue** args);
using EventFunction = void (*)(QBObjectBase* self, QBObjectBase* other);

// A built-in's parameters as BuiltinCallback has them, for the families that define many
// (`void F_Name(BUILTIN_PARAMS) {`): not every built-in reads each.
#define BUILTIN_PARAMS                                                                                          \
    [[maybe_unused]] RValue& result, [[maybe_unused]] QBObjectBase* self, [[maybe_unused]] QBObjectBase* other, \
        [[maybe_unused]] int argc, [[maybe_unused]] RValue* args

// Held by compiled code for each function it calls by id; the id is resolved at start-up.
struct FunctionNameRecord {
    const char* name;
    int32_t id;
};

// Held by compiled code for each variable name it uses: the variable id, resolved at start-up
// (from 100000 a user variable, whose fixed slot is id - 100000).
struct VariableNameRecord {
    const char* name;
    int32_t id;
};

struct CompiledFunctionEntry;
// Runs an event's body inside its frame, as the entry's function would, without the call through it.
using EventBodyRunner = void (*)(const CompiledFunctionEntry& entry, QBObjectBase* self, QBObjectBase* other);

// One row of the compiled function table; function has the EventFunction or ScriptFunction shape.
struct CompiledFunctionEntry {
    const char* name;
    void (*function)();
    FunctionNameRecord* idRecord;  // may be null
    // An event whose body the runner may call directly: its body and the code that opens its
    // frame; both null when only function runs it.
    void (*body)() = nullptr;
    EventBodyRunner runBody = nullptr;
};

struct CompiledCodeLinks {
    void* gameDataInProgram;  // left null by the compiled code
    int32_t codeConstant;
    int32_t globalVariableCount;
    int32_t instanceVariableCount;
    int32_t functionCount;
    VariableNameRecord** variableNames;   // null-terminated
    FunctionNameRecord** functionNames;   // null-terminated
    CompiledFunctionEntry* functions;
    CallStackFrame** callStackTop;
};

struct BuiltinFunctionEntry {
    const char* name;  // the registrant's static text, not copied
    BuiltinCallback callback;
    int32_t argc;  // -1: any number
};

struct BuiltinFunctionTable {
    static constexpr int32_t kGrowth = 500;

    BuiltinFunctionEntry* items;
    int32_t count;
    int32_t capacity;
};
extern BuiltinFunctionTable g_BuiltinFunctions;
extern BuiltinFunctionEntry* g_CurrentBuiltin;

inline QBObjectBase** CurrentSelf_Get(QBObjectBase** slot) {
    *slot = g_CurrentSelf;
    return slot;
}
inline void CurrentSelf_Set(QBObjectBase** slot) { g_CurrentSelf = *slot; }

inline CallStackFrame* CallStack_Push(CallStackFrame* frame, const char* name, int32_t line) {
    frame->name = name;
    frame->line = line;
    frame->previous = g_CallStackTop;
    g_CallStackTop = frame;
    return frame;
}
inline void CallStack_Pop(CallStackFrame* frame) { g_CallStackTop = frame->previous; }

// The entry and exit of a compiled function: saves the current self, pushes the function's frame
// and makes self current; every way out (an exception included) pops and restores both.
class CompiledFunctionScope {
public:
    CompiledFunctionScope(const char* name, QBObjectBase* self) : m_savedSelf(g_CurrentSelf) {
        CallStack_Push(&m_frame, name, 0);
        g_CurrentSelf = self;
    }
    ~CompiledFunctionScope() {
        CallStack_Pop(&m_frame);
        g_CurrentSelf = m_savedSelf;
    }
    CompiledFunctionScope(const CompiledFunctionScope&) = delete;
    CompiledFunctionScope& operator=(const CompiledFunctionScope&) = delete;

    void SetLine(int32_t line) { m_frame.line = line; }
    CallStackFrame& Frame() { return m_frame; }

private:
    QBObjectBase* m_savedSelf;
    CallStackFrame m_frame;
};

// Appends a built-in; flag is accepted and ignored. Names are not checked for duplicates.
void Function_Add(const char* name, BuiltinCallback callback, int argc, bool flag);
// Scripts, then extension functions, then built-ins; id -1 and false when the name is unknown.
bool Function_Find(const char* name, int* id);
void Function_GetInfo(int index, const char** name, BuiltinCallback* callback, int* argc);
void Function_Replace(const char* name, BuiltinCallback callback);
void Function_FreeTable();

// The body of a built-in registered without one: raises "<name>() is not implemented yet".
void Function_NotImplemented(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
// Registers, in order, each name that is not yet a known function with Function_NotImplemented
// (any argument count): compiled code naming a built-in without a body loads and fails when called.
void Function_AddNotImplemented(const char* const* names, std::size_t count);
template <std::size_t N>
void Function_AddNotImplemented(const char* const (&names)[N]) {
    Function_AddNotImplemented(names, N);
}

// Calls built-in number index with argc values (args: pointers); the values stay the caller's.
RValue& Function_CallByIndex(QBObjectBase* self, QBObjectBase* other, RValue& result, int argc, int index, RValue** args);
// Calls extension function id (EXTENSION_ID_BASE or more) with counted copies of the arguments.
RValue& Extension_CallByIndex(QBObjectBase* self, QBObjectBase* other, RValue& result, int argc, int id, RValue** args);
