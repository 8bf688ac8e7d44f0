// The byte-code interpreter: its context, the value stack with its call frames, the loop, the
// control-flow handlers, the try records of script exceptions and the check that byte code
// from outside the game data must pass before it runs.
#pragma once

#include "Code_Main.h"
#include "VMBuffer.h"

#include <cstdint>
#include <string>
#include <vector>

class CCode;
struct QBObjectBase;

constexpr uint32_t VMFRAME_MAGIC = 0xAABBCCDD;

// One per active try of a frame; positions are offsets from the end of the value stack block,
// which growth keeps.
struct TryRecord {
    TryRecord* next;
    QBObjectBase* self;
    QBObjectBase* other;
    int32_t stackPosition;
    int32_t catchPosition;
    int32_t finallyPosition;
    int32_t savedCount;
    int32_t argumentPosition;
    int32_t callDepth;
};

// The caller's state, saved on the value stack directly below the callee's arguments.
struct VMFrame {
    uint32_t magic;
    int32_t callerPc;
    int32_t callerState;
    int32_t callerArgc;
    int32_t callerFrameOffset;  // from the block's end; -1 at the top level
    int32_t callerLocalsOwned;
    int32_t callerArgsOffset;  // from the block's end
    int32_t spare;
    QBObjectBase* callerSelf;
    QBObjectBase* callerOther;
    CCode* callerCode;
    VMBuffer* callerBuffer;
    const void* callerLineTable;
    const char* callerSource;
    const char* callerName;
    TryRecord* tries;
    QBObjectBase* callerLocals;
    void* spare2;
    QBObjectBase* callerPrototype;
};
static_assert(sizeof(VMFrame) == 120, "a frame is a 120-byte block of the value stack");

struct VMExec {
    VMExec* previous;
    uint8_t* stackBase;
    int32_t stackSize;
    bool localsOwned;
    QBObjectBase* locals;
    QBObjectBase* self;
    QBObjectBase* other;
    CCode* code;
    RValue* args;
    int32_t argc;
    VMFrame* frame;
    VMBuffer* buffer;
    const uint8_t* data;
    int32_t size;
    const char* name;
    int32_t state;
    int32_t pc;
    int32_t count;  // byte-code calls open in this context
    uint8_t* stackTop;
    bool untrusted;  // byte code from outside, checked before it ran; script exceptions stop here
    bool fromBucket;
    bool aborted;  // a trapped error ended the run
};

// The innermost running context, null when no byte code runs.
extern VMExec* g_VMCurrent;
// Bad variable references (an undefined target, a target that is no object) are tolerated: a
// read gives undefined, a store drops the value. debug_event("VMBadRefsIgnore") sets it.
extern bool g_VMBadRefsTolerated;
// Where the arguments of the built-in being called lie on the value stack.
extern uint8_t* g_VMCallArgsAt;
// The running byte-code function's arguments.
extern RValue* g_VMArgs;
extern int32_t g_VMArgc;

// Runs the record's byte code; locals null makes a new locals object. The value left on the
// stack becomes result. Returns false when a trapped error ended the run.
bool VM_Exec(CCode* code, QBObjectBase* self, QBObjectBase* other, RValue* result, QBObjectBase* locals, int argc,
             RValue* args);
// Runs a buffer (no code record) the same way; untrusted buffers must have passed VM_Validate.
bool VM_ExecBuffer(VMBuffer* buffer, const char* name, QBObjectBase* self, QBObjectBase* other, RValue* result,
                   bool untrusted);
QBObjectBase* LocalsObject_New(uint32_t slotCount);
// Makes room below the stack top (at least need bytes above the block's base); the moved top.
uint8_t* VM_GrowStack(uint8_t* top, VMExec* exec);
uint8_t* VM_GrowStackFor(uint8_t* top, VMExec* exec, int64_t need);
uint8_t* VM_PopFrame(uint8_t* top, VMExec* exec);
uint8_t* VM_CallScript(CCode* code, int argc, uint8_t* top, VMExec* exec, QBObjectBase* locals);

// The engine's byte-code error: ends only the run while errors are trapped, else raises it.
void VMError(VMExec* exec, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Byte code from outside (a watch request or a breakpoint condition): answers whether every
// instruction starts where the previous one ends, every opcode and sub-operation is one the
// check knows, operands, indices and branch targets are in range, and the typed stack items
// every instruction pops are there with the types it names, on every path. why gets the reason.
bool VM_Validate(const uint8_t* code, int32_t size, int32_t stringCount, std::string* why);

// A watch expression: its code, and the strings its VT_DEBUG_STRING pushes index.
struct WatchRequest {
    std::vector<uint8_t> code;
    std::vector<std::string> strings;
};
// Validates and runs the request with errors trapped; out gets the value left on the stack,
// or the string "Unable to evaluate".
void Debug_EvaluateWatch(const WatchRequest& request, QBObjectBase* self, QBObjectBase* other, RValue* out);

// The string table that VT_STRING pushes index (the game data's strings).
void VM_SetStringTable(const char* const* texts, int32_t count);
// How a call by script id finds the byte code of the script (null: it has none).
void VM_SetScriptResolver(CCode* (*resolver)(int32_t scriptIndex));

// Breakpoints: a breakpoint replaces the word at its address with 0xFFFF0000.
void Debug_ResetBreakpoints();
void Debug_ClearBreakpointTable();
// condition: validated byte code, or null. False when the table is full or the address is no
// instruction word of writable code.
bool Debug_FindOrAddBreakpoint(uint8_t* address, int32_t conditionLength, const uint8_t* condition);
void Debug_ClearBreakpoint(uint8_t* address);
// Called when a breakpoint stops the run (a connected debugger's paused loop).
void VM_SetBreakpointHook(void (*hook)(VMExec* exec, const uint8_t* address));

// A long run still hears its debugger: every VM_DEBUG_POLL_INSTRUCTIONS instructions of trusted
// code the loop calls the poll hook (set while a debugger link runs) with the address of the
// instruction about to run; the hook decides whether it is time to poll and may stop there.
// Debug_ResetBreakpoints starts the count again.
constexpr int32_t VM_DEBUG_POLL_INSTRUCTIONS = 20000;
extern int32_t g_VMDebugPollCount;
void VM_SetDebugPollHook(void (*hook)(VMExec* exec, const uint8_t* address));

// Stepping by source line. Stopped in byte code, a debugger goes on to the next line that runs
// (into), the next one at the stop's call depth or shallower (over), or the next one shallower,
// or in other code at the same depth once the stopped code returned (out). The loop looks at
// lines only while a step is under way: one predictable branch per instruction otherwise.
enum VMStepMode : int32_t { VM_STEP_NONE = -1, VM_STEP_INTO = 0, VM_STEP_OVER = 1, VM_STEP_OUT = 2 };
// A place the game stopped at: the code (its record, or its buffer when it has none), the
// source line (-1 when the code has no line table) and the call depth, the sum over the running
// contexts of their open calls plus one (0 outside byte code).
struct VMStopPoint {
    const void* code = nullptr;
    int32_t line = -1;
    int32_t depth = 0;
};
extern int32_t g_VMStepMode;
// The line of the code offset: the last entry of the record's line table ({code offset, line}
// pairs of int32) at or before it; -1 without a table or before its first entry.
int32_t VM_LineAt(const CCode* code, int32_t offset);
VMStopPoint VM_StopPointAt(const VMExec* exec, int32_t offset);
// The stop point of the innermost running context at its current instruction (the empty point
// when no byte code runs).
VMStopPoint VM_CurrentStopPoint();
// Starts a step from a stop (mode VM_STEP_NONE ends one). From a stop outside byte code every
// mode stops at the first line that runs.
void VM_StepFrom(int32_t mode, const VMStopPoint& from);
// Called before the instruction at address when a step ends there (a connected debugger's
// paused loop). An instruction under a breakpoint stops through the breakpoint instead, once.
void VM_SetLineStopHook(void (*hook)(VMExec* exec, const uint8_t* address, const VMStopPoint& at));

// Script exceptions.
extern RValue g_ExceptionValue;
extern bool g_ExceptionPending;
extern bool g_ExceptionUnwinding;
extern VMExec* g_ExceptionHandlerFrame;
void VM_DispatchException();
void RValue_Throw(const RValue* value);
void JS_ThrowReferenceError(const char* message);
bool VM_HasActiveHandler();

// Registers the "@@" built-ins of the language constructs, the exception built-ins and the
// test harness's built-ins. Once, before any code runs.
void Function_RegisterInternals();

// The native stack guard: an overflow in the interpreter ends the process with a report.
void VM_InstallStackGuard();

// The general handler table, filled at start.
void VM_InitHandlers();
// Bytes of a stack item of a type as an operand (0 for the types above 6, which have none).
inline uint32_t VMType_ItemSize(uint32_t type) {
    static const uint8_t kSizes[16] = {8, 4, 4, 8, 4, 16, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    return kSizes[type & 15];
}
