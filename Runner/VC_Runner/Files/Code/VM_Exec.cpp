// The byte-code interpreter: entry, loop, stack growth, frames, calls and returns, branches,
// dup, the with environments, the break sub-operations and breakpoints, and the dispatch of
// script exceptions.
#include "VM_Exec.h"

#include "Bucket.h"
#include "Code_Array.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_GC.h"
#include "Code_JS.h"
#include "Code_Method.h"
#include "Code_Object.h"
#include "Code_Record.h"
#include "Code_Services.h"
#include "Code_String.h"
#include "Code_Variable.h"
#include "MemoryManager.h"
#include "Script_Main.h"
#include "VM_Stack.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// The innermost running context. Contexts of nested runs are chained through previous: Run links a
// new one in and ContextScope puts the one before it back.
VMExec* g_VMCurrent = nullptr;
// Where the arguments of the latest built-in call lie on the stack, even when the built-in was
// handed an aligned copy of them.
uint8_t* g_VMCallArgsAt = nullptr;
// Arguments of the running function, the same address as args of the current context. It has to be
// set again whenever a function is entered or left or the stack block moves.
RValue* g_VMArgs = nullptr;
int32_t g_VMArgc = 0;

// Owns the value thrown last. A handler gets a copy of it on the stack, so the value stays here
// until the next throw replaces it.
RValue g_ExceptionValue = {{0}, 0, KIND_UNDEFINED};
bool g_ExceptionPending = false;
// Set while an exception is on its way to its handler. Code that calls out tests it before
// touching the stack again, and Loop tests it after each instruction.
bool g_ExceptionUnwinding = false;
// The context whose try takes the exception. The loops of contexts inside it return false until
// that one is reached.
VMExec* g_ExceptionHandlerFrame = nullptr;

namespace {

// Bytes of a fresh stack block, the step by which it grows, and the room Loop makes sure of before
// each instruction. A handler that may push more than the last has to grow the stack itself, as
// DoDup does.
constexpr int32_t kBlockSize = 0x8000;
constexpr int32_t kGrowth = 0x4000;
constexpr int32_t kLowWater = 1024;

CBucket<kBlockSize, kBlockSize * 8, 0> g_StackBucket;
bool g_StackBucketReady = false;

// What the dispatcher left for the loop that resumes at a handler.
struct ResumePoint {
    int32_t topOffset;  // from the block's end
    int32_t argc;
    int32_t argsOffset;
};
// Filled by VM_DispatchException, read by Loop or by the catch block in Run, whichever resumes at
// the handler.
ResumePoint g_Resume{};

// When this is null, script indexes are looked up with Script_Get.
CCode* (*g_ScriptResolver)(int32_t) = nullptr;
const std::vector<std::string>* g_DebugStrings = nullptr;
int32_t (*g_BuiltinVariableCount)() = nullptr;
void (*g_BuiltinVariableRead)(int32_t, RValue*) = nullptr;
uint32_t g_BranchCount = 0;

uint8_t* BlockEnd(const VMExec* exec) { return exec->stackBase + exec->stackSize; }
// Positions are kept as distances from the block's end because growth keeps the used part at the
// end. Address base + 0x7F00 in a block of 0x8000 has offset 0x100; after growth to 0xC000 the
// same item is at base + 0xBF00, still offset 0x100.
int32_t OffsetFromEnd(const VMExec* exec, const void* at) {
    return static_cast<int32_t>(BlockEnd(exec) - static_cast<const uint8_t*>(at));
}
uint8_t* AtOffset(const VMExec* exec, int32_t offset) { return BlockEnd(exec) - offset; }

// Ends the process at once: the caller's state would have to be restored from the very frame that
// failed the check.
[[noreturn]] void FrameIntegrityTrap() {
    std::fputs("byte-code frame corrupted\n", stderr);
    __builtin_trap();
}

void CheckFrame(const VMFrame* frame) {
    if (!frame || frame->magic != VMFRAME_MAGIC) FrameIntegrityTrap();
}

void FreeTries(VMFrame* frame) {
    // The head is unlinked before it is freed, so the list ends up null and a second call finds
    // nothing.
    while (TryRecord* record = frame->tries) {
        frame->tries = record->next;
        MemoryManager_Free(record);
    }
}

void ReleaseLocals(QBObjectBase* locals, bool owned) {
    // owned means that the object came from the caller, or that there is none. Only an object made
    // by LocalsObject_New was added to the roots and has to be removed from them.
    if (locals && !owned) GCRoots_Remove(locals);
}

void UseBuffer(VMExec* exec, VMBuffer* buffer) {
    exec->buffer = buffer;
    // Loop reads the handler list and the word table, so they must exist before the first
    // instruction. When a call returns to a buffer already prepared this costs only a test.
    buffer->Prepare();
    exec->data = buffer->m_data;
    exec->size = buffer->m_size;
}

CCode* ResolveScript(int32_t index) {
    if (g_ScriptResolver) return g_ScriptResolver(index);
    CScript* script = Script_Get(index);
    return script ? CScript_GetCode(script) : nullptr;
}

// Places a 16-byte value at the top.
uint8_t* PushValue(uint8_t* top, const RValue* value) {
    // The bytes move without a new reference being taken: the stack item takes over what the value
    // holds, and the caller must not free it afterwards. The copy is bytewise because the top may
    // be aligned to 4 bytes only.
    top -= 16;
    std::memcpy(top, value, 16);
    return top;
}

// n value items at a stack address as an aligned array for code outside the interpreter: in
// place when the address allows it, else a copy (the items are released from it afterwards).
struct AlignedItems {
    RValue* values;
    std::vector<RValue> copy;
    // An odd number of 4-byte items above leaves the top 4 bytes off an 8-byte boundary, where
    // RValue pointers must not be used. Whoever uses the items goes through values, which is right
    // in both cases.
    AlignedItems(uint8_t* at, int n) {
        if ((reinterpret_cast<uintptr_t>(at) & 7) == 0) {
            values = reinterpret_cast<RValue*>(at);
            return;
        }
        copy.resize(static_cast<size_t>(n > 0 ? n : 0));
        if (n > 0) std::memcpy(copy.data(), at, 16 * static_cast<size_t>(n));
        values = copy.data();
    }
};

}  // namespace

// ---- Errors --------------------------------------------------------------------------------------------

void VMError(VMExec* exec, const char* format, ...) {
    // With errors trapped this function returns, so its callers must still hand back a usable
    // stack top; pc is moved to the end and the loop stops after the current handler. Without
    // trapping it does not return.
    g_ErrorPending = true;
    if (g_ErrorsTrapped) {
        if (exec) {
            exec->pc = exec->size;
            exec->aborted = true;  // the loop unwinds the open calls and stops
        }
        return;
    }
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Error_Display(text, true, false);
    // _Exit runs no exit handlers, so the output is flushed by hand before it.
    std::fflush(stdout);
    std::_Exit(-1);
}

QBObjectBase* LocalsObject_New(uint32_t slotCount) {
    QBObjectBase* locals = QBObjectBase_Alloc(slotCount, KIND_UNSET, OBJECT_KIND_STRUCT, false);
    locals->m_className = "Locals";
    locals->m_freePrev = nullptr;  // no enclosing scope
    // Rooted from the start, as only the context refers to it. Each call has to be matched by
    // ReleaseLocals with owned false.
    GCRoots_Add(locals);
    return locals;
}

// ---- Stack, frames, calls ----------------------------------------------------------------------------

uint8_t* VM_GrowStack(uint8_t* top, VMExec* exec) { return VM_GrowStackFor(top, exec, kLowWater); }

// Returns the new top. When the block moved, every address into the old one is dead, so callers
// must go on with the result and work out their own pointers again. With 500 bytes free and 1024
// needed, one step of 0x4000 is added.
uint8_t* VM_GrowStackFor(uint8_t* top, VMExec* exec, int64_t need) {
    if (top - exec->stackBase >= need) return top;
    int64_t grow = kGrowth;
    while (top - exec->stackBase + grow < need) grow += kGrowth;
    int32_t newSize = exec->stackSize + static_cast<int32_t>(grow);
    auto* block = static_cast<uint8_t*>(MemoryManager_Alloc(static_cast<size_t>(newSize), __FILE__, __LINE__, false));
    int32_t used = static_cast<int32_t>(BlockEnd(exec) - top);
    std::memcpy(block + newSize - used, top, static_cast<size_t>(used));
    // Measured while stackBase and stackSize still describe the old block; the same distances then
    // find the frame and the arguments in the new one.
    int32_t frameOffset = OffsetFromEnd(exec, exec->frame);
    int32_t argsOffset = OffsetFromEnd(exec, exec->args);
    bool globalsHere = g_VMArgs == exec->args;
    // A block goes back to where it came from. The grown one comes from MemoryManager, hence
    // fromBucket is cleared below.
    if (exec->fromBucket) g_StackBucket.Free(exec->stackBase);
    else MemoryManager_Free(exec->stackBase);
    exec->stackBase = block;
    exec->stackSize = newSize;
    exec->fromBucket = false;
    exec->frame = reinterpret_cast<VMFrame*>(AtOffset(exec, frameOffset));
    exec->args = reinterpret_cast<RValue*>(AtOffset(exec, argsOffset));
    // The global is moved along only if it pointed at this context's arguments.
    if (globalsHere) g_VMArgs = exec->args;
    return block + newSize - used;
}

// Leaves the running function: restores the caller from the frame; the address where the
// caller's stack top stood before it pushed the arguments.
uint8_t* VM_PopFrame(uint8_t*, VMExec* exec) {
    // The order matters: arguments, try records and locals of the function being left are released
    // while exec still describes it, and only then do the caller's fields overwrite them.
    VMFrame* frame = exec->frame;
    CheckFrame(frame);
    // The offset VM_CallScript took before it shifted or padded the arguments, so the result lands
    // where the caller expects it, however much was added.
    uint8_t* argsEnd = AtOffset(exec, frame->spare);
    for (int32_t i = 0; i < exec->argc; ++i) RValue_Free(&exec->args[i]);
    FreeTries(frame);
    ReleaseLocals(exec->locals, exec->localsOwned);
    exec->pc = frame->callerPc;
    exec->state = frame->callerState;
    exec->argc = frame->callerArgc;
    exec->args = reinterpret_cast<RValue*>(AtOffset(exec, frame->callerArgsOffset));
    exec->localsOwned = frame->callerLocalsOwned != 0;
    exec->locals = frame->callerLocals;
    exec->self = frame->callerSelf;
    exec->other = frame->callerOther;
    exec->code = frame->callerCode;
    exec->name = frame->callerName;
    UseBuffer(exec, frame->callerBuffer);
    exec->frame = reinterpret_cast<VMFrame*>(AtOffset(exec, frame->callerFrameOffset));
    // A cleared mark makes CheckFrame stop any later use of this frame.
    frame->magic = 0;
    --exec->count;
    g_VMArgs = exec->args;
    g_VMArgc = exec->argc;
    g_CurrentSelf = exec->self;
    return argsEnd;
}

// Enters a byte-code function whose argc arguments lie at the top (the first on top).
uint8_t* VM_CallScript(CCode* code, int argc, uint8_t* top, VMExec* exec, QBObjectBase* locals) {
    // A function without code still has to behave like a call: its arguments are released and
    // undefined takes their place. Only a missing function is an error as well.
    if (!code || !code->m_code || code->m_code->m_size <= 0) {
        if (!code) VMError(exec, "call to non-existent script\n");
        for (int i = 0; i < argc; ++i) Item_Free(top + 16 * i);
        RValue undefined{};
        RValue_InitUndefined(&undefined);
        return PushValue(top + 16 * argc, &undefined);
    }
    int32_t declared = code->m_arguments & 0x1FFF;
    int32_t n = argc;
    // Must be taken before top moves. With one argument at offset 0x124 the slot ends at 0x114;
    // the shift below puts the argument at 0x128, yet the return still goes to 0x114.
    const int32_t slotEndOffset = OffsetFromEnd(exec, top + 16 * argc);
    if (reinterpret_cast<uintptr_t>(top) & 7) {
        // The argument area and the frame below it hold pointers: they sit on 8-byte boundaries.
        std::memmove(top - 4, top, static_cast<size_t>(16 * argc));
        top -= 4;
    }
    // Arguments not passed become undefined, so the function can read each one it declares. With 3
    // declared and 1 passed, top goes down by 32 bytes, item 0 moves along and items 1 and 2 are
    // filled. Surplus arguments are kept and counted in n.
    if (argc < declared) {
        uint8_t* moved = top - 16 * (declared - argc);
        std::memmove(moved, top, static_cast<size_t>(16 * argc));
        for (int32_t i = argc; i < declared; ++i) RValue_InitUndefined(reinterpret_cast<RValue*>(moved) + i);
        top = moved;
        n = declared;
    }
    // The frame lies directly below the arguments, and its address is the new function's first
    // stack top.
    auto* frame = reinterpret_cast<VMFrame*>(top - sizeof(VMFrame));
    std::memset(frame, 0, sizeof *frame);
    frame->magic = VMFRAME_MAGIC;
    frame->spare = slotEndOffset;
    // Loop has already moved pc past the call and its operand, so this is the instruction to go on
    // with after the return.
    frame->callerPc = exec->pc;
    frame->callerState = exec->state;
    frame->callerArgc = exec->argc;
    frame->callerFrameOffset = OffsetFromEnd(exec, exec->frame);
    frame->callerLocalsOwned = exec->localsOwned;
    frame->callerArgsOffset = OffsetFromEnd(exec, exec->args);
    frame->callerSelf = exec->self;
    frame->callerOther = exec->other;
    frame->callerCode = exec->code;
    frame->callerBuffer = exec->buffer;
    frame->callerName = exec->name;
    frame->callerLocals = exec->locals;
    exec->pc = 0;
    exec->state = 0;
    exec->code = code;
    exec->name = code->m_name ? code->m_name : "";
    UseBuffer(exec, code->m_code);
    exec->frame = frame;
    exec->args = reinterpret_cast<RValue*>(top);
    exec->argc = n;
    g_VMArgs = exec->args;
    g_VMArgc = n;
    g_CurrentSelf = exec->self;
    // A function with this flag runs without a locals object; localsOwned is set so that
    // ReleaseLocals leaves the roots alone.
    if (code->m_flags & 4) {
        exec->locals = nullptr;
        exec->localsOwned = true;
    } else if (locals) {
        exec->locals = locals;
        exec->localsOwned = true;
    } else {
        exec->locals = LocalsObject_New(static_cast<uint32_t>(code->m_locals > 0 ? code->m_locals : 0));
        exec->localsOwned = false;
    }
    // Counts the calls open above the entry function. VM_Return, VM_Exit and Loop take 0 to mean
    // that the whole run is over.
    ++exec->count;
    return reinterpret_cast<uint8_t*>(frame);
}

namespace {

// ---- Handlers of this file ---------------------------------------------------------------------------

uint8_t* DoCall(uint32_t word, uint8_t* top, const uint32_t* operand, VMExec* exec);

// The arguments stay on the stack while the built-in runs, and its result then takes their place.
// Two arguments fill 32 bytes and the result 16, so the top ends 16 bytes higher than it was.
uint8_t* CallBuiltin(int32_t id, int argc, uint8_t* top, VMExec* exec) {
    uint8_t* slotEnd = top + 16 * argc;
    if (id < 0 || id >= g_BuiltinFunctions.count) {
        VMError(exec, "call to non-existent function %d", id);
        return top;
    }
    BuiltinFunctionEntry* entry = &g_BuiltinFunctions.items[id];
    RValue result{};
    RValue_InitUndefined(&result);
    CallStackFrame callFrame;
    CallStack_Push(&callFrame, entry->name, -1);
    BuiltinFunctionEntry* savedBuiltin = g_CurrentBuiltin;
    g_CurrentBuiltin = entry;
    GC_PushOwnerStack(nullptr);
    // A destructor, so that the three settings are undone, in reverse order, even when the
    // callback leaves by a C++ exception.
    struct Restore {
        CallStackFrame* frame;
        BuiltinFunctionEntry* builtin;
        ~Restore() {
            GC_PopOwnerStackOne();
            g_CurrentBuiltin = builtin;
            CallStack_Pop(frame);
        }
    } restore{&callFrame, savedBuiltin};
    AlignedItems items(top, argc);
    RValue* args = items.values;
    g_VMCallArgsAt = top;
    entry->callback(result, exec->self, exec->other, argc, args);
    // The dispatcher may already have dropped frames of this context, and the loop that owns the
    // handler sets its top anew. So no result is pushed.
    if (g_ExceptionUnwinding) {
        RValue_Free(&result);
        return top;
    }
    for (int i = 0; i < argc; ++i) RValue_Free(&args[i]);
    return PushValue(slotEnd, &result);
}

uint8_t* DoCall(uint32_t word, uint8_t* top, const uint32_t* operand, VMExec* exec) {
    // The general call: the low 16 bits hold the argument count. With VT_INT32 the operand is a
    // function id whose range picks built-in, script, script chosen at run time or extension
    // function; with VT_VARIABLE the function is a value on the stack.
    const int argc = static_cast<int>(word & 0xFFFF);
    const uint32_t first = VMWord_FirstType(word);
    if (first == VT_INT32) {
        int32_t id = static_cast<int32_t>(*operand);
        if (id < SCRIPT_ID_BASE) return CallBuiltin(id, argc, top, exec);
        if (id < SCRIPT_ID_BASE + 399999) return VM_CallScript(ResolveScript(id - SCRIPT_ID_BASE), argc, top, exec, nullptr);
        if (id == SCRIPT_ID_BASE + 399999) {
            if (argc < 1) {
                VMError(exec, "DoCall :: Execution Engine type error");
                return top;
            }
            // The top item names the function and is included in argc. It is taken off first,
            // which leaves argc - 1 arguments starting 16 bytes higher.
            RValue fn = Item_Load(top);
            int32_t target = RValue_ToInt32(&fn);
            RValue_Free(&fn);
            // The value may be a function id or a plain script index; both lead to the same
            // script.
            if (target >= SCRIPT_ID_BASE) target -= SCRIPT_ID_BASE;
            return VM_CallScript(ResolveScript(target), argc - 1, top + 16, exec, nullptr);
        }
        // Extension functions.
        AlignedItems items(top, argc);
        RValue* args = items.values;
        std::vector<RValue*> pointers(static_cast<size_t>(argc));
        // Pointers into the aligned items, since the function called takes a list of pointers
        // instead of packed values.
        for (int i = 0; i < argc; ++i) pointers[static_cast<size_t>(i)] = &args[i];
        RValue result{};
        RValue_InitUndefined(&result);
        Extension_CallByIndex(exec->self, exec->other, result, argc, id, pointers.data());
        for (int i = 0; i < argc; ++i) RValue_Free(&args[i]);
        return PushValue(top + 16 * argc, &result);
    }
    if (first == VT_VARIABLE) {
        // From the top lie the callee, the value to use as self, then the arguments. With one
        // argument, 48 bytes are replaced by a 16-byte result.
        AlignedItems items(top, argc + 2);
        RValue* callee = items.values;
        RValue* selfValue = callee + 1;
        RValue* args = callee + 2;
        uint8_t* slotEnd = top + 32 + 16 * argc;
        RValue result{};
        RValue_InitUndefined(&result);
        if (RValue_Kind(callee) == KIND_UNSET) {
            JS_ThrowReferenceError("Invalid callv target");
        } else {
            QBObjectBase* self = exec->self;
            uint32_t kind = RValue_Kind(selfValue);
            // Any other kind, undefined for instance, leaves the caller's self in place.
            if (kind == KIND_OBJECT || kind == KIND_PTR) self = static_cast<QBObjectBase*>(selfValue->ptr);
            std::vector<RValue*> pointers(static_cast<size_t>(argc));
            for (int i = 0; i < argc; ++i) pointers[static_cast<size_t>(i)] = &args[i];
            uint32_t calleeKind = RValue_Kind(callee);
            if (calleeKind == KIND_OBJECT || calleeKind == KIND_NUMBER || calleeKind == KIND_INT32 ||
                calleeKind == KIND_INT64 || calleeKind == KIND_REF)
                Method_Call(self, exec->other, &result, argc, callee, pointers.data());
            else
                Error_Report("Invalid callv target #2");
        }
        if (g_ExceptionUnwinding) {
            RValue_Free(&result);
            return top;
        }
        RValue_Free(callee);
        RValue_Free(selfValue);
        for (int i = 0; i < argc; ++i) RValue_Free(&args[i]);
        return PushValue(slotEnd, &result);
    }
    VMError(exec, "DoCall :: Execution Engine type error");
    return top;
}

uint8_t* DoDup(uint32_t word, uint8_t* top, const uint32_t*, VMExec* exec) {
    uint32_t type = (word >> 16) & 0xFF;
    if (type > VT_STRING) return top;
    uint32_t size = VMType_ItemSize(type);
    // Swap mode: the n items at the top go below the m items under them. With low bits 0x9001, n
    // is 1 and m is 2, so A B C, read from the top, becomes B C A. Bytes only change places, so
    // nothing is copied or released.
    if (word & 0x8000) {
        uint32_t n = word & 0x7FF, m = (word >> 11) & 0xF;
        uint32_t unit = type == VT_INT32 ? 4 : type == VT_VARIABLE ? 16 : 0;
        if (!unit) {
            Error_Report("Argument type %d currently unhandled by DoDup swap mode", static_cast<int>(type));
            return top;
        }
        std::vector<uint8_t> upper(top, top + n * unit);
        std::memmove(top, top + n * unit, m * unit);
        std::memcpy(top + m * unit, upper.data(), upper.size());
        return top;
    }
    // The count is stored less one: 0 duplicates one item, 1 duplicates two.
    uint32_t n = (word & 0x7FFF) + 1;
    uint32_t bytes = n * size;
    // The number of bytes depends on the instruction and can exceed the room Loop guarantees.
    // Growth may move the block, so the place of the copy is worked out from the new top.
    top = VM_GrowStackFor(top, exec, static_cast<int64_t>(bytes) + kLowWater);
    uint8_t* copy = top - bytes;
    std::memcpy(copy, top, bytes);
    // The raw copy shares whatever the items refer to, while both sets will be released on their
    // own. Values therefore get a proper copy and strings a new record; a null string stays null.
    if (type == VT_VARIABLE) {
        for (uint32_t i = 0; i < n; ++i) {
            RValue original = Item_Load(top + 16 * i), duplicate;
            RValue_Copy(&duplicate, &original);
            Item_Store(copy + 16 * i, duplicate);
        }
    } else if (type == VT_STRING) {
        for (uint32_t i = 0; i < n; ++i) {
            auto* s = Stack_Read<RefString*>(copy + 8 * i);
            Stack_Write<RefString*>(copy + 8 * i, s ? RefString_Create(s->text) : nullptr);
        }
    }
    return copy;
}

void JumpTo(VMExec* exec, int32_t branchAt, uint32_t word) {
    // The offset counts words from the branch itself. Low bits 0x7FFFFF become -1, one word before
    // the branch; 2 leads 8 bytes ahead of it.
    int32_t offset = static_cast<int32_t>(word << 9) >> 9;  // low 23 bits, sign-extended
    exec->pc = branchAt + 4 * offset;
    ++g_BranchCount;
}

uint8_t* VM_Branch(uint32_t word, uint8_t* top, const uint32_t*, VMExec* exec) {
    // pc already stands after the branch word, which has no operand, so its own position is pc -
    // 4.
    JumpTo(exec, exec->pc - 4, word);
    return top;
}
uint8_t* VM_BranchTrue(uint32_t word, uint8_t* top, const uint32_t*, VMExec* exec) {
    // The condition is a 32-bit item and is taken off whether or not the branch is taken.
    int32_t value = Stack_Read<int32_t>(top);
    if (value) JumpTo(exec, exec->pc - 4, word);
    return top + 4;
}
uint8_t* VM_BranchFalse(uint32_t word, uint8_t* top, const uint32_t*, VMExec* exec) {
    int32_t value = Stack_Read<int32_t>(top);
    if (!value) JumpTo(exec, exec->pc - 4, word);
    return top + 4;
}

// A with environment on the stack, from the top: targets (a vector or null), next position,
// saved other, saved self.
struct WithEnv {
    std::vector<QBObjectBase*>* targets;
    // Starts at 1, because VM_PushEnv enters target 0 itself.
    int64_t next;
    QBObjectBase* savedOther;
    QBObjectBase* savedSelf;
};

bool CollectInstance(QBObjectBase* instance, void* user) {
    static_cast<std::vector<QBObjectBase*>*>(user)->push_back(instance);
    return false;
}

uint8_t* VM_PushEnv(uint32_t word, uint8_t* top, const uint32_t*, VMExec* exec) {
    // The targets are gathered once, before the body runs. The environment is pushed even when
    // there are none, as the matching popenv expects to find it.
    const int32_t branchAt = exec->pc - 4;
    auto* list = new std::vector<QBObjectBase*>();
    // With this bit the stack holds a 16-byte object value, else a 32-bit target number, where
    // negative ones stand for self, other and the like.
    if (word & (1u << 23)) {
        RValue value = Item_Load(top);
        top += 16;
        if (RValue_Kind(&value) == KIND_OBJECT && value.obj) list->push_back(value.obj);
        RValue_Free(&value);
        if (list->empty()) VMError(exec, "FOo");
    } else {
        int32_t target = Stack_Read<int32_t>(top);
        top += 4;
        bool known = true;
        // The real target is a value under the number. An object goes straight into the list, a
        // number becomes the target for the switch below, and undefined quietly gives no targets.
        if (target == -9) {
            RValue value = Item_Load(top);
            RValue* v = &value;
            uint32_t kind = RValue_Kind(v);
            top += 16;
            if (kind == KIND_OBJECT) {
                if (v->obj) list->push_back(v->obj);
                known = false;
            } else if (kind == KIND_NUMBER || kind == KIND_INT32 || kind == KIND_INT64 || kind == KIND_BOOL ||
                       kind == KIND_REF) {
                target = RValue_ToInt32(v);
            } else {
                if (kind != KIND_UNDEFINED) VMError(exec, "invalid with reference");
                known = false;
            }
            RValue_Free(v);
        }
        if (known) {
            switch (target) {
                case -1:
                case -6: list->push_back(exec->self); break;
                case -2: list->push_back(exec->other); break;
                case -4: break;
                case -5: VMError(exec, "Cannot use global in with statement"); break;
                case -7: VMError(exec, "Cannot use local in with statement"); break;
                default:
                    if (target == -3 || target >= 0) Instance_AnyActive(exec->self, exec->other, target, CollectInstance, list);
                    break;
            }
        }
    }
    // self and other may be null, and a null target must not be entered.
    list->erase(std::remove(list->begin(), list->end(), nullptr), list->end());
    // Two targets run in the order found; three or more from the last found backwards.
    if (list->size() >= 3) std::reverse(list->begin(), list->end());
    WithEnv env{list, 1, exec->other, exec->self};
    top -= sizeof env;
    std::memcpy(top, &env, sizeof env);
    // self and other stay as they are. At the popenv, next is 1 and the list size 0, so it drops
    // the environment and puts the same two values back.
    if (list->empty()) {
        JumpTo(exec, branchAt, word);  // to the matching popenv, which drops the environment
        return top;
    }
    // other has to be set first, since the next line overwrites the self it takes.
    exec->other = exec->self;
    exec->self = (*list)[0];
    g_CurrentSelf = exec->self;
    return top;
}

uint8_t* VM_PopEnv(uint32_t word, uint8_t* top, const uint32_t*, VMExec* exec) {
    WithEnv env;
    std::memcpy(&env, top, sizeof env);
    // This form leaves the with statement early, whatever targets remain. Otherwise three targets
    // mean two jumps back to the body, with next going 1, 2, 3, before the third visit drops the
    // environment.
    bool early = ((word >> 16) & 0xFF) == 0xF0;
    if (!early && env.targets && env.next < static_cast<int64_t>(env.targets->size())) {
        exec->self = (*env.targets)[static_cast<size_t>(env.next)];
        g_CurrentSelf = exec->self;
        ++env.next;
        // The environment was copied out, so the new position has to be written back to the stack
        // for the next visit.
        std::memcpy(top, &env, sizeof env);
        JumpTo(exec, exec->pc - 4, word);
        return top;
    }
    delete env.targets;
    exec->self = env.savedSelf;
    exec->other = env.savedOther;
    g_CurrentSelf = exec->self;
    return top + sizeof env;
}

// The returned item as a 16-byte value.
void ReturnedValue(uint32_t type, uint8_t* top, RValue* out, uint8_t** after) {
    RValue_InitUndefined(out);
    out->flags = 0;
    // These types have no item on the stack: the result is undefined and the top stays where it
    // is.
    if (type == VT_INT16 || type > VT_STRING) {
        *after = top;
        return;
    }
    *after = VM_PopValue(out, type, top);
}

uint8_t* VM_Return(uint32_t word, uint8_t* top, const uint32_t*, VMExec* exec) {
    RValue value;
    uint8_t* after;
    ReturnedValue(VMWord_FirstType(word), top, &value, &after);
    // The value was taken off before the frame goes, as its place on the stack is given up with
    // the frame. It is pushed where the caller's arguments began.
    if (exec->count > 0) {
        uint8_t* slotEnd = VM_PopFrame(after, exec);
        return PushValue(slotEnd, &value);
    }
    // In the entry function the end of the code stops Loop, and the value is left on the top for
    // Run to collect.
    exec->pc = exec->size;
    return PushValue(after, &value);
}

uint8_t* VM_Exit(uint32_t, uint8_t* top, const uint32_t*, VMExec* exec) {
    RValue undefined{};
    RValue_InitUndefined(&undefined);
    // Like VM_Return with undefined, except that the entry function pushes nothing, and Run then
    // has no result to store.
    if (exec->count > 0) return PushValue(VM_PopFrame(top, exec), &undefined);
    exec->pc = exec->size;
    return top;
}

uint8_t* VM_CallBuiltinByIdImpl(uint32_t word, uint8_t* top, const uint32_t* operand, VMExec* exec) {
    return CallBuiltin(static_cast<int32_t>(*operand), static_cast<int>(word & 0xFFFF), top, exec);
}

}  // namespace

// ---- Pre-decoded forms ------------------------------------------------------------------------------------

uint8_t* VM_CallBuiltinById(uint32_t word, uint8_t* top, const uint32_t* operand, VMExec* exec) {
    return VM_CallBuiltinByIdImpl(word, top, operand, exec);
}
uint8_t* VM_CallScriptById(uint32_t word, uint8_t* top, const uint32_t* operand, VMExec* exec) {
    // HandlerFor picks this form only for ids from 100000 to 499998, so no range is tested here.
    return VM_CallScript(ResolveScript(static_cast<int32_t>(*operand) - SCRIPT_ID_BASE), static_cast<int>(word & 0xFFFF),
                         top, exec, nullptr);
}
uint8_t* VM_ConvInt32ToVariable(uint32_t, uint8_t* top, const uint32_t*, VMExec*) {
    int32_t value = Stack_Read<int32_t>(top);
    RValue v{};
    v.flags = 0;
    RValue_InitReal(&v, value);
    // The 4-byte item grows to 16 bytes in the same place, so the top goes down by 12. The number
    // had to be read first, since the store covers it.
    Item_Store(top - 12, v);
    return top - 12;
}

// ---- Breakpoints and the break sub-operations -------------------------------------------------------------

namespace {

struct BreakpointSlot {
    // The word that stood at address before the break word replaced it.
    uint32_t savedWord;
    uint8_t* address;  // all ones when free
    int32_t conditionLength;
    // Only the pointer is kept, so the bytes must live as long as the breakpoint does.
    const uint8_t* condition;
};
constexpr int kBreakpointSlots = 256;
BreakpointSlot g_Breakpoints[kBreakpointSlots];
void (*g_BreakpointHook)(VMExec*, const uint8_t*) = nullptr;
// Set by StepCheck when a step ends on a breakpoint, so that its condition cannot prevent the
// stop. The next breakpoint reached uses it up.
bool g_BreakStopForced = false;
// Keeps g_ArrayWriteHolder between break sub-operations -8 and -9, one pair at a time.
GCArrayThing* g_SavedArrayHolder = nullptr;
uint8_t* const kFreeAddress = reinterpret_cast<uint8_t*>(~uintptr_t{0});
// Reads as opcode 31 with immediate 0, which VM_Break passes to RunBreakpoint. Its first type, 15,
// has no operand, so the loop moves on by 4 bytes only, and the top byte 0xFF keeps Loop from
// using the prepared handler.
constexpr uint32_t kBreakWord = 0xFFFF0000u;

BreakpointSlot* FindBreakpoint(const uint8_t* address) {
    for (auto& slot : g_Breakpoints)
        if (slot.address == address) return &slot;
    return nullptr;
}

void WriteWord(uint8_t* at, uint32_t word) { std::memcpy(at, &word, 4); }

uint8_t* RunBreakpoint(uint32_t word, uint8_t* top, const uint32_t* operand, VMExec* exec) {
    uint8_t* address = const_cast<uint8_t*>(exec->data) + exec->pc - 4;
    BreakpointSlot* slot = FindBreakpoint(address);
    if (!slot) return top;  // a break word with no breakpoint behind it does nothing
    bool stop = true;
    // The condition runs as a watch in a context of its own. It stops the program for a number
    // above 0.5; a string does not stop it, and a condition that cannot be evaluated also answers
    // with a string.
    if (slot->condition && slot->conditionLength > 0) {
        WatchRequest request;
        request.code.assign(slot->condition, slot->condition + slot->conditionLength);
        RValue answer{};
        RValue_InitUndefined(&answer);
        Debug_EvaluateWatch(request, exec->self, exec->other, &answer);
        stop = RValue_Kind(&answer) != KIND_STRING && RValue_ToReal(&answer) > 0.5;
        RValue_Free(&answer);
    }
    // Put every saved word back, run the replaced instruction, then set the breakpoints again.
    for (auto& s : g_Breakpoints)
        if (s.address != kFreeAddress) WriteWord(s.address, s.savedWord);
    // A step that ends on this instruction stops here whatever the condition says.
    stop = stop || g_BreakStopForced;
    g_BreakStopForced = false;
    // The hook runs while the code holds its real words.
    if (stop && g_BreakpointHook) g_BreakpointHook(exec, address);
    uint32_t replaced = slot->savedWord;
    uint32_t size = VMWord_HasOperand(replaced) ? VMType_OperandSize(VMWord_FirstType(replaced)) : 0;
    (void)operand;
    (void)word;
    // This has to be done before the handler runs: a call, for instance, saves pc as the place to
    // return to. A replaced word with a 4-byte operand moves it by 4 more.
    exec->pc += static_cast<int32_t>(size);  // the loop moved only over the break word
    top = g_ByteCodeHandlers[VMWord_Opcode(replaced)](replaced, top, reinterpret_cast<const uint32_t*>(address + 4), exec);
    for (auto& s : g_Breakpoints)
        if (s.address != kFreeAddress) WriteWord(s.address, kBreakWord);
    return top;
}

}  // namespace

uint8_t* VM_Break(uint32_t word, uint8_t* top, const uint32_t* operand, VMExec* exec) {
    // The low 16 bits, read as signed, choose the sub-operation. Nested array access goes level by
    // level: -4 turns the outer element into a pointer, then -2 reads or -3 writes the element of
    // the last level.
    switch (VMWord_Immediate(word)) {
        case 0: return RunBreakpoint(word, top, operand, exec);
        // Only checks the index, which stays on the stack for the operation that follows; 0 to
        // 31999 pass.
        case -1: {
            int32_t index = Stack_Read<int32_t>(top);
            if (index < 0) VMError(exec, "Array index must be positive");
            else if (index > 31999) VMError(exec, "Array index must be < %d", 32000);
            return top;
        }
        case -2: {  // pushaf: the element at the index of the array below it
            // The 4-byte index lies on the 16-byte array item, and the element replaces that item,
            // so the top rises by 4. An array held by value is released after the element is read;
            // one behind a pointer belongs to someone else and is left alone.
            int32_t index = Stack_Read<int32_t>(top);
            RValue holderValue = Item_Load(top + 4);
            RValue* holder = &holderValue;
            RValue* array = RValue_Kind(holder) == KIND_PTR ? static_cast<RValue*>(holder->ptr) : holder;
            RValue element;
            RValue_SetUnset(&element);
            element.flags = 0;
            g_IndexError = {};
            bool ok = array && RValue_GetIndexed(&element, array, exec->self, index, false, false);
            if (RValue_Kind(holder) != KIND_PTR) RValue_Free(holder);
            Item_Store(top + 4, element);
            if (!ok) VMError(exec, "Variable Index [%d] out of range [%d]", index, g_IndexError.length);
            return top + 4;
        }
        case -3: {  // popaf: the value below the index and the pointer is stored at the index
            // Index, pointer and value take 4 + 16 + 16 = 36 bytes, which are dropped on each way
            // out.
            int32_t index = Stack_Read<int32_t>(top);
            RValue pointerValue = Item_Load(top + 4), storedValue = Item_Load(top + 20);
            RValue* pointer = &pointerValue;
            RValue* value = &storedValue;
            if (RValue_Kind(pointer) != KIND_PTR || !pointer->ptr) {
                VMError(exec, "Array setup incorrect");
                return top + 36;
            }
            RValue* element = index >= 0 ? Array_GetForWrite(static_cast<RValue*>(pointer->ptr), index) : nullptr;
            if (!element) {
                VMError(exec, "Variable Index [%d] out of range [%d]", index, 0);
                return top + 36;
            }
            // The element gets its own copy, so the item on the stack is released separately.
            RValue_CopyInto(element, value);
            RValue_Free(value);
            g_ArrayWriteHolder = nullptr;
            return top + 36;
        }
        case -4: {  // pushac: the element at the index, made an array, as a pointer for the next level
            int32_t index = Stack_Read<int32_t>(top);
            RValue holderValue = Item_Load(top + 4);
            RValue* holder = &holderValue;
            ItemWriteBack writeBack{top + 4, holder};
            RValue* array = RValue_Kind(holder) == KIND_PTR ? static_cast<RValue*>(holder->ptr) : holder;
            if (!array || (RValue_Kind(array) != KIND_ARRAY && RValue_Kind(holder) != KIND_PTR)) {
                VMError(exec, "variable is not an array");
                return top + 4;
            }
            RValue* element = index >= 0 ? Array_GetForWrite(array, index) : nullptr;
            if (!element) {
                VMError(exec, "Variable Index [%d] out of range [%d]", index,
                        RValue_Kind(array) == KIND_ARRAY ? array->arr->length : 0);
                return top + 4;
            }
            // An element that is no array yet is replaced by an empty one, so that writing to
            // a[2][0] works when a[2] held a number.
            if (RValue_Kind(element) != KIND_ARRAY) {
                RValue_Free(element);
                element->arr = Array_New();
                element->kind = KIND_ARRAY;
                element->flags = 0;
            }
            // The next level writes through a pointer to the element, so the holder of the outer
            // array is passed on here.
            if (RValue_Kind(array) == KIND_ARRAY) g_ArrayWriteHolder = array->arr->holder;
            holder->flags = 0;
            holder->kind = KIND_PTR;
            holder->ptr = element;
            return top + 4;
        }
        case -8:
            g_SavedArrayHolder = g_ArrayWriteHolder;
            g_ArrayWriteHolder = nullptr;
            return top;
        case -9: g_ArrayWriteHolder = g_SavedArrayHolder; return top;
        case -5: {
            int32_t owner = Stack_Read<int32_t>(top);
            g_CurrentSelf = reinterpret_cast<QBObjectBase*>(static_cast<intptr_t>(owner));
            return top + 4;
        }
        // Works with -7: that one stores the member "__initialised" in the static struct of the
        // function, this one pushes 1 when it is there and 0 when not. With no function it gives
        // 0.
        case -6: {
            bool ok = false;
            if (exec->code) ok = CCode_GetStaticStruct(exec->code)->HasMember("__initialised");
            Stack_Write<int32_t>(top - 4, ok ? 1 : 0);
            return top - 4;
        }
        case -7:
            if (exec->code) CCode_GetStaticStruct(exec->code)->AddReal("__initialised", 1);
            return top;
        // The value stays on the stack and a 32-bit answer is pushed on it: 1 for undefined and
        // for a pointer or object that is null.
        case -10: {
            RValue value = Item_Load(top);
            RValue* v = &value;
            uint32_t kind = RValue_Kind(v);
            bool nullish = kind == KIND_UNDEFINED || ((kind == KIND_PTR || kind == KIND_OBJECT) && !v->ptr);
            Stack_Write<int32_t>(top - 4, nullish ? 1 : 0);
            return top - 4;
        }
        case -11: {
            // The top byte is added to the reference type and the low 24 bits are the index:
            // operand 0x02000005 gives type REF_OBJECT + 2, index 5.
            uint32_t value = *operand;
            RValue v{};
            v.flags = 0;
            v.kind = KIND_REF;
            v.i64 = Ref_Make(REF_OBJECT + (value >> 24), static_cast<int32_t>(value & 0xFFFFFF));
            Item_Store(top - 16, v);
            return top - 16;
        }
        default: VMError(exec, "Unhandled break instruction %08x", static_cast<uint32_t>(word & 0xFFFF)); return top;
    }
}

void Debug_ResetBreakpoints() {
    // Static storage leaves the addresses at zero, which does not count as free. So the table has
    // to be reset once before a breakpoint can be added; VM_InitHandlers does this.
    for (auto& slot : g_Breakpoints) slot = {0, kFreeAddress, 0, nullptr};
    g_VMDebugPollCount = 0;
}
void Debug_ClearBreakpointTable() {
    // Forgets the slots without writing the saved words back, unlike Debug_ClearBreakpoint.
    for (auto& slot : g_Breakpoints) slot = {0, kFreeAddress, 0, nullptr};
}
bool Debug_FindOrAddBreakpoint(uint8_t* address, int32_t conditionLength, const uint8_t* condition) {
    if (!address || address == kFreeAddress) return false;
    // A known address returns true and keeps its first condition. Taking a second slot for it
    // would save the break word as if it were the instruction. Both searches leave out the last
    // slot, so 255 breakpoints fit.
    for (int i = 0; i < kBreakpointSlots - 1; ++i)
        if (g_Breakpoints[i].address == address) return true;
    for (int i = 0; i < kBreakpointSlots - 1; ++i) {
        BreakpointSlot& slot = g_Breakpoints[i];
        if (slot.address != kFreeAddress) continue;
        slot.address = address;
        slot.conditionLength = conditionLength;
        slot.condition = condition;
        std::memcpy(&slot.savedWord, address, 4);
        WriteWord(address, kBreakWord);
        return true;
    }
    return false;
}
void Debug_ClearBreakpoint(uint8_t* address) {
    for (auto& slot : g_Breakpoints) {
        if (slot.address != address) continue;
        WriteWord(address, slot.savedWord);
        slot = {0, kFreeAddress, 0, nullptr};
    }
}
void VM_SetBreakpointHook(void (*hook)(VMExec*, const uint8_t*)) { g_BreakpointHook = hook; }

// ---- Polling the debugger from long runs -------------------------------------------------------------------

int32_t g_VMDebugPollCount = 0;

namespace {
void (*g_DebugPollHook)(VMExec*, const uint8_t*) = nullptr;
}  // namespace

void VM_SetDebugPollHook(void (*hook)(VMExec* exec, const uint8_t* address)) { g_DebugPollHook = hook; }

// ---- Stepping by source line ---------------------------------------------------------------------------------

int32_t g_VMStepMode = VM_STEP_NONE;

namespace {

// Where the step under way began. A depth of 0 means that no code was running then, and any new
// line ends the step.
VMStopPoint g_StepFrom;
// The loop's one check per instruction compares its poll count with this floor: 0 sends it out of
// line once per poll interval, the largest count on every instruction while a step is under way.
int32_t g_VMCheckFloor = 0;
// Mode and floor have to change together, so stepping is switched on and off through here: a floor
// without the mode would cost time on each instruction, a mode without the floor would not be
// noticed.
void SetStepMode(int32_t mode) {
    g_VMStepMode = mode;
    g_VMCheckFloor = mode >= 0 ? INT32_MAX : 0;
}
void (*g_LineStopHook)(VMExec*, const uint8_t*, const VMStopPoint&) = nullptr;

int32_t CallDepth(const VMExec* exec) {
    int32_t depth = 0;
    // Each context counts its entry function and its open calls: an outer one with 2 open calls
    // and an inner one with none give 3 + 1 = 4.
    for (; exec; exec = exec->previous) depth += exec->count + 1;
    return depth;
}

// Out of line: the loop only pays for the branch that leads here.
__attribute__((noinline)) void StepCheck(VMExec* exec, int32_t at) {
    if (exec->untrusted) return;  // a watch or a breakpoint condition run while stopped
    const VMStopPoint here = VM_StopPointAt(exec, at);
    const VMStopPoint& from = g_StepFrom;
    // Still the same line of the same call, so the step goes on.
    if (here.code == from.code && here.line == from.line && here.depth == from.depth) return;
    bool stop = from.depth == 0;
    switch (g_VMStepMode) {
        case VM_STEP_INTO: stop = true; break;
        // Deeper lines belong to functions called from the line being stepped over.
        case VM_STEP_OVER: stop = stop || here.depth <= from.depth; break;
        // Other code at the same depth means that the function stepped out of has ended and
        // another one was called in its place.
        default: stop = stop || here.depth < from.depth || (here.depth == from.depth && here.code != from.code); break;
    }
    if (!stop) return;
    // Ended before the hook runs, so that a step the hook starts is not switched off again.
    SetStepMode(VM_STEP_NONE);
    uint8_t* address = const_cast<uint8_t*>(exec->data) + at;
    if (FindBreakpoint(address)) {
        g_BreakStopForced = true;  // the breakpoint's own stop, so that the instruction stops once
        return;
    }
    if (g_LineStopHook) g_LineStopHook(exec, address, here);
}

// Out of line: the loop only pays for the branch that leads here. left: the instructions still
// to run before the debugger's poll; the count to go on with is returned.
__attribute__((noinline)) int32_t InstructionCheck(VMExec* exec, int32_t at, int32_t left) {
    // While stepping, this is reached on each instruction, so a count not yet used up is handed
    // back unchanged. Only a negative one leads to the poll and a fresh interval.
    if (g_VMStepMode >= 0) StepCheck(exec, at);
    if (left >= 0) return left;
    g_VMDebugPollCount = 0;
    if (g_DebugPollHook && !exec->untrusted) g_DebugPollHook(exec, exec->data + at);
    return VM_DEBUG_POLL_INSTRUCTIONS;
}

}  // namespace

int32_t VM_LineAt(const CCode* code, int32_t offset) {
    const VMBuffer* table = code ? code->m_lineTable : nullptr;
    if (!table || !table->m_data || table->m_size < 8) return -1;
    // Any table is read within its bounds; an unsorted one only gives odd lines.
    int32_t low = 0, high = table->m_size / 8 - 1, line = -1;
    while (low <= high) {
        const int32_t mid = low + (high - low) / 2;
        int32_t entry[2];
        std::memcpy(entry, table->m_data + 8 * static_cast<size_t>(mid), 8);
        if (entry[0] <= offset) {
            line = entry[1];
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    return line;
}

VMStopPoint VM_StopPointAt(const VMExec* exec, int32_t offset) {
    VMStopPoint point;
    if (!exec) return point;
    // A buffer run without a function, such as a watch, is told apart by its own address.
    point.code = exec->code ? static_cast<const void*>(exec->code) : static_cast<const void*>(exec->buffer);
    point.line = VM_LineAt(exec->code, offset);
    point.depth = CallDepth(exec);
    return point;
}

VMStopPoint VM_CurrentStopPoint() { return VM_StopPointAt(g_VMCurrent, g_VMCurrent ? g_VMCurrent->pc : 0); }

void VM_StepFrom(int32_t mode, const VMStopPoint& from) {
    g_StepFrom = from;
    // A mode outside the three kinds of step ends stepping.
    SetStepMode(mode >= VM_STEP_INTO && mode <= VM_STEP_OUT ? mode : VM_STEP_NONE);
    g_BreakStopForced = false;
}

void VM_SetLineStopHook(void (*hook)(VMExec*, const uint8_t*, const VMStopPoint&)) { g_LineStopHook = hook; }

// ---- Exceptions ------------------------------------------------------------------------------------------------

void VM_DispatchException() {
    // Goes through the contexts from the innermost outwards, dropping calls that have no try. It
    // does not run the handler: it prepares pc, self, other and g_Resume of the context found and
    // returns. The code that threw then returns as well, and each loop on the way sees
    // g_ExceptionUnwinding.
    VMExec* current = g_VMCurrent;
    for (VMExec* exec = current; exec; exec = exec->previous) {
        while (exec->count > 0 && (!exec->frame || !exec->frame->tries)) VM_PopFrame(exec->stackTop, exec);
        g_ExceptionUnwinding = true;
        TryRecord* record = exec->frame ? exec->frame->tries : nullptr;
        // Outside code (a watch) is a barrier: its exceptions never unwind the program around it.
        if (!record && exec->untrusted) break;
        if (!record) continue;
        // A try without a catch is entered at its finally part.
        int32_t target = record->catchPosition >= 0 ? record->catchPosition : record->finallyPosition;
        // The record is used up: a throw inside the handler goes to an enclosing try.
        exec->frame->tries = record->next;
        if (target < 0 || target >= exec->size) {
            MemoryManager_Free(record);
            if (exec->untrusted) break;
            continue;
        }
        exec->pc = target;
        // The throw may come from inside a with statement, which had changed both.
        exec->self = record->self;
        exec->other = record->other;
        g_ExceptionHandlerFrame = exec;
        g_Resume = {record->stackPosition, record->savedCount, record->argumentPosition};
        MemoryManager_Free(record);
        return;
    }
    // No handler was found. An object of class QBTXLException goes on as a C++ exception, for the
    // code that started the run; anything else ends in an error report.
    g_ExceptionUnwinding = false;
    g_ExceptionHandlerFrame = nullptr;
    QBObjectBase* object = RValue_Kind(&g_ExceptionValue) == KIND_OBJECT ? g_ExceptionValue.obj : nullptr;
    if (object && object->m_className && std::strcmp(object->m_className, "QBTXLException") == 0)
        throw QBTXLException(g_ExceptionValue);
    JSValue text;
    if (JS_ToString(&text.v, &g_ExceptionValue) != JS_DONE || !RValue_GetString(&text.v)) {
        // Error objects made here have no prototype to give them a text: their name and message
        // still tell what went wrong, where saying nothing would lose the error altogether.
        RValue* name = object ? QBObjectBase_FindMemberByName(object, "name") : nullptr;
        RValue* message = object ? QBObjectBase_FindMemberByName(object, "message") : nullptr;
        if (!message || !RValue_GetString(message)) return;
        // Gives texts like "ReferenceError: Invalid callv target".
        std::string composed = std::string(name && RValue_GetString(name) ? RValue_GetString(name) : "Error") + ": " +
                               RValue_GetString(message);
        RValue_SetString(&text.v, composed.c_str());
    }
    RValue* callstack = object ? QBObjectBase_FindMemberByName(object, "callstack") : nullptr;
    if (callstack && RValue_Kind(callstack) != KIND_UNSET) {
        JSValue stackText;
        JS_ToString(&stackText.v, callstack);
        Error_Report("Unable to find a handler for exception %s\n%s\n", RValue_GetString(&text.v),
                     RValue_GetString(&stackText.v) ? RValue_GetString(&stackText.v) : "");
    } else {
        Error_Report("Unable to find a handler for exception %s\n", RValue_GetString(&text.v));
    }
}

void RValue_Throw(const RValue* value) {
    RValue copy;
    // Copied before the old value is freed, since a rethrow may pass g_ExceptionValue itself. When
    // a handler exists this function returns normally, and the caller has to test
    // g_ExceptionUnwinding before it goes on.
    RValue_Copy(&copy, value);
    RValue_Free(&g_ExceptionValue);
    g_ExceptionValue = copy;
    g_ExceptionPending = true;
    VM_DispatchException();
}

void JS_ThrowReferenceError(const char* message) {
    RValue text{}, error{};
    RValue_InitUndefined(&error);
    error.flags = 0;
    RValue_SetUnset(&text);
    RValue_SetString(&text, message);
    ErrorObject_Create("ReferenceError", nullptr, &error, 1, &text);
    RValue_Free(&text);
    // RValue_Throw may leave by a C++ exception, and the error object has to be released then too.
    struct Drop {
        RValue* v;
        ~Drop() { RValue_Free(v); }
    } drop{&error};
    RValue_Throw(&error);
}

bool VM_HasActiveHandler() {
    for (VMExec* exec = g_VMCurrent; exec; exec = exec->previous) {
        VMFrame* frame = exec->frame;
        // Follows the frames by their saved offsets. The entry frame has -1 there, and the count
        // of open calls bounds the walk as well.
        for (int32_t depth = 0; frame && depth <= exec->count; ++depth) {
            CheckFrame(frame);
            for (TryRecord* record = frame->tries; record; record = record->next)
                if (record->catchPosition != -1 || record->finallyPosition != -1) return true;
            if (frame->callerFrameOffset < 0) break;
            frame = reinterpret_cast<VMFrame*>(AtOffset(exec, frame->callerFrameOffset));
        }
        // The same barrier as in VM_DispatchException; otherwise a handler would be promised that
        // the dispatcher does not use.
        if (exec->untrusted) break;
    }
    return false;
}

// ---- The loop ---------------------------------------------------------------------------------------------------

namespace {

// An untrusted run stops at the first error report (errors are trapped while it runs).
bool Loop(VMExec* exec, uint8_t*& top) {
    // The instructions left before the next poll, counted in a register; the shared count takes
    // them back when the run leaves, so that runs one after another poll on time.
    struct PollCount {
        int32_t left = VM_DEBUG_POLL_INSTRUCTIONS - g_VMDebugPollCount;
        ~PollCount() { g_VMDebugPollCount = VM_DEBUG_POLL_INSTRUCTIONS - left; }
    } count;
    for (;;) {
        while (exec->pc < exec->size) {
            // Done before each instruction, so a handler may push a few items without testing the
            // room itself.
            if (top - exec->stackBase < kLowWater) top = VM_GrowStack(top, exec);
            const int32_t at = exec->pc;
            if (__builtin_expect(--count.left < g_VMCheckFloor, 0)) count.left = InstructionCheck(exec, at, count.left);
            uint32_t word;
            std::memcpy(&word, exec->data + at, 4);
            // pc moves past the operand before the handler runs: branches work back from it, and
            // calls save it as their return point.
            exec->pc = at + 4 + static_cast<int32_t>(VMWord_HasOperand(word) ? VMType_OperandSize(VMWord_FirstType(word)) : 0);
            const auto* operand = reinterpret_cast<const uint32_t*>(exec->data + at + 4);
            ByteCodeHandler handler;
            int32_t instruction = exec->buffer->m_wordTable[at / 4];
            // The prepared handler is passed over in three cases: outside code, a position the
            // preparation did not see as the start of an instruction, and a break word, written
            // after the list was built, whose entry still belongs to the replaced instruction.
            if (exec->untrusted || instruction < 0 || (word >> 24) == 0xFF) handler = g_ByteCodeHandlers[VMWord_Opcode(word)];
            else handler = exec->buffer->m_handlers[instruction];
            top = handler(word, top, operand, exec);
            // Kept for code outside this loop, which cannot see the local top.
            exec->stackTop = top;
            if (g_ExceptionUnwinding) {
                if (g_ExceptionHandlerFrame != exec) return false;  // an outer context takes it
                g_ExceptionUnwinding = false;
                // Drops whatever was on the stack since the try was entered. Offsets are used
                // because the block may have moved in the meantime.
                top = AtOffset(exec, g_Resume.topOffset);
                exec->argc = g_Resume.argc;
                exec->args = reinterpret_cast<RValue*>(AtOffset(exec, g_Resume.argsOffset));
                g_VMArgs = exec->args;
                g_VMArgc = exec->argc;
                g_CurrentSelf = exec->self;
                RValue thrown;
                RValue_Copy(&thrown, &g_ExceptionValue);
                // The handler expects the thrown value on the top; a copy, as g_ExceptionValue
                // keeps its own.
                top = PushValue(top, &thrown);
                exec->stackTop = top;
            }
            // A trapped error ended the run; a run of outside code also ends at its first report.
            if (exec->untrusted && g_ErrorPending) exec->aborted = true;
            if (exec->aborted) break;
        }
        if (exec->aborted) {
            while (exec->count > 0) VM_PopFrame(top, exec);
            return false;
        }
        // The code ran to its end with no call open, so the run is complete.
        if (exec->count == 0) return true;
        // A called function ran off its end: its result is the number 0.
        RValue zero{};
        RValue_InitReal(&zero, 0);
        zero.flags = 0;
        top = PushValue(VM_PopFrame(top, exec), &zero);
    }
}

struct ContextScope {
    VMExec* exec;
    RValue* savedArgs;
    int32_t savedArgc;
    QBObjectBase* savedSelf;
    // Runs on each way out of Run, C++ exceptions included. Calls still open are dropped here; the
    // entry function has no caller to restore, so its try records and locals are released
    // directly.
    ~ContextScope() {
        g_VMCurrent = exec->previous;
        g_VMArgs = savedArgs;
        g_VMArgc = savedArgc;
        g_CurrentSelf = savedSelf;
        while (exec->count > 0 && exec->frame && exec->frame->magic == VMFRAME_MAGIC) VM_PopFrame(exec->stackTop, exec);
        if (exec->frame && exec->frame->magic == VMFRAME_MAGIC) FreeTries(exec->frame);
        ReleaseLocals(exec->locals, exec->localsOwned);
        if (exec->fromBucket) g_StackBucket.Free(exec->stackBase);
        else MemoryManager_Free(exec->stackBase);
    }
};

// Fills the handler table and resets the breakpoints while static objects are initialised, with no
// call from outside.
struct HandlerTableInit {
    HandlerTableInit() { VM_InitHandlers(); }
} g_HandlerTableInit;

bool Run(CCode* code, VMBuffer* buffer, const char* name, QBObjectBase* self, QBObjectBase* other, RValue* result,
         QBObjectBase* locals, int argc, RValue* args, bool untrusted) {
    // Builds a context on a new stack block, runs it and hands back result and arguments. From the
    // block's end down lie 16 spare bytes, the n arguments, the entry frame and then the working
    // stack. With n = 2 the arguments start 48 bytes before the end.
    if (!g_StackBucketReady) {
        g_StackBucket.Init();
        g_StackBucketReady = true;
    }
    VM_InstallStackGuard();
    VMExec exec{};
    exec.stackBase = static_cast<uint8_t*>(g_StackBucket.Alloc(false));
    exec.stackSize = kBlockSize;
    exec.fromBucket = true;
    exec.untrusted = untrusted;
    int32_t declared = code ? (code->m_arguments & 0x1FFF) : 0;
    int32_t n = argc > declared ? argc : declared;
    // So many arguments that a normal block would leave too little working room: the block goes
    // back to the bucket and a larger one is allocated.
    if (16 * n + static_cast<int32_t>(sizeof(VMFrame)) + 16 + 2 * kLowWater > kBlockSize) {
        g_StackBucket.Free(exec.stackBase);
        exec.stackSize = 16 * n + static_cast<int32_t>(sizeof(VMFrame)) + 16 + 2 * kLowWater + kGrowth;
        exec.stackBase = static_cast<uint8_t*>(MemoryManager_Alloc(static_cast<size_t>(exec.stackSize), __FILE__, __LINE__, false));
        exec.fromBucket = false;
    }
    auto* area = reinterpret_cast<RValue*>(BlockEnd(&exec) - 16 - 16 * n);
    for (int32_t i = 0; i < n; ++i) {
        // Moved in bytewise without new references, which is why a finished run copies them back
        // to the caller below.
        if (i < argc) std::memcpy(&area[i], &args[i], 16);
        else RValue_InitUndefined(&area[i]);
    }
    auto* frame = reinterpret_cast<VMFrame*>(reinterpret_cast<uint8_t*>(area) - sizeof(VMFrame));
    std::memset(frame, 0, sizeof *frame);
    frame->magic = VMFRAME_MAGIC;
    // Marks the entry frame, at which walks along the callers stop.
    frame->callerFrameOffset = -1;
    frame->callerArgc = n;
    frame->callerArgsOffset = OffsetFromEnd(&exec, area);
    exec.frame = frame;
    exec.args = area;
    exec.argc = n;
    exec.self = self;
    exec.other = other;
    exec.code = code;
    exec.name = name ? name : "";
    UseBuffer(&exec, buffer);
    exec.previous = g_VMCurrent;
    g_VMCurrent = &exec;
    // The same three cases as in VM_CallScript, but the number of slots comes from the buffer,
    // since code may be null here.
    if (locals) {
        exec.locals = locals;
        exec.localsOwned = true;
    } else if (!code || !(code->m_flags & 4)) {
        exec.locals = LocalsObject_New(static_cast<uint32_t>(buffer->m_locals > 0 ? buffer->m_locals : 0));
    } else {
        exec.localsOwned = true;
    }
    // Takes the old globals before the lines below replace them.
    ContextScope scope{&exec, g_VMArgs, g_VMArgc, g_CurrentSelf};
    g_VMArgs = area;
    g_VMArgc = n;
    g_CurrentSelf = self;
    uint8_t* top = reinterpret_cast<uint8_t*>(frame);
    exec.stackTop = top;
    bool finished = false;
    for (;;) {
        try {
            finished = Loop(&exec, top);
            break;
        } catch (const QBTXLException& error) {
            // A C++ exception from a built-in becomes a script exception when some try can take
            // it. Otherwise it goes on to the caller of Run, and ContextScope tidies up.
            if (!VM_HasActiveHandler()) throw;
            RValue_Throw(&error.GetValue());
            // The handler belongs to an outer context. g_ExceptionUnwinding stays set, so that the
            // outer loop takes over once this run has returned.
            if (g_ExceptionHandlerFrame != &exec) {
                finished = false;
                break;
            }
            // Resume at the handler of this context.
            g_ExceptionUnwinding = false;
            top = AtOffset(&exec, g_Resume.topOffset);
            exec.argc = g_Resume.argc;
            exec.args = reinterpret_cast<RValue*>(AtOffset(&exec, g_Resume.argsOffset));
            g_VMArgs = exec.args;
            g_VMArgc = exec.argc;
            RValue thrown;
            RValue_Copy(&thrown, &g_ExceptionValue);
            top = PushValue(top, &thrown);
            exec.stackTop = top;
        }
    }
    bool trappedError = exec.aborted;
    if (finished && !g_ExceptionUnwinding && argc > 0 && args) {
        // The caller takes its arguments back, with what the code changed in them.
        std::memcpy(args, exec.args, 16 * static_cast<size_t>(argc));
        for (int32_t i = argc; i < exec.argc; ++i) RValue_Free(&exec.args[i]);
        // The values belong to the caller again.
        exec.argc = 0;
    } else {
        for (int32_t i = 0; i < exec.argc; ++i) RValue_Free(&exec.args[i]);
    }
    uint8_t* floor = reinterpret_cast<uint8_t*>(exec.frame);
    // The top must lie at least one 16-byte item below the entry frame. Code that ended through
    // VM_Exit leaves nothing there, and result keeps its old value.
    if (finished && result && top <= floor - 16) {
        RValue_Free(result);
        std::memcpy(result, top, 16);
        top += 16;
    }
    // What is left on the stack goes with it.
    (void)floor;
    return finished && !trappedError;
}

}  // namespace

bool VM_Exec(CCode* code, QBObjectBase* self, QBObjectBase* other, RValue* result, QBObjectBase* locals, int argc,
             RValue* args) {
    if (!code || !code->m_code) return false;
    return Run(code, code->m_code, code->m_name, self, other, result, locals, argc, args, false);
}

bool VM_ExecBuffer(VMBuffer* buffer, const char* name, QBObjectBase* self, QBObjectBase* other, RValue* result,
                   bool untrusted) {
    // Runs a buffer with no function behind it: no arguments, and a locals object of its own.
    if (!buffer) return false;
    return Run(nullptr, buffer, name, self, other, result, nullptr, 0, nullptr, untrusted);
}

void VM_SetScriptResolver(CCode* (*resolver)(int32_t)) { g_ScriptResolver = resolver; }
const std::vector<std::string>* VM_DebugStrings() { return g_DebugStrings; }
// Gives 0 unless both functions are set, so nobody counts variables that cannot be read.
int32_t VM_BuiltinVariableCount() { return g_BuiltinVariableRead && g_BuiltinVariableCount ? g_BuiltinVariableCount() : 0; }
void VM_ReadBuiltinVariable(int32_t index, RValue* out) {
    if (g_BuiltinVariableRead) g_BuiltinVariableRead(index, out);
}
void VM_SetBuiltinVariableReader(int32_t (*count)(), void (*read)(int32_t, RValue*)) {
    g_BuiltinVariableCount = count;
    g_BuiltinVariableRead = read;
}

// ---- Watch expressions ----------------------------------------------------------------------------------------

void Debug_EvaluateWatch(const WatchRequest& request, QBObjectBase* self, QBObjectBase* other, RValue* out) {
    // Code that fails validation is not run; it ends in the same text as a run that fails.
    std::string why;
    const int32_t size = static_cast<int32_t>(request.code.size());
    bool ok = VM_Validate(request.code.data(), size, static_cast<int32_t>(request.strings.size()), &why);
    if (ok) {
        // While a program is running, its innermost self and other replace the ones passed in.
        if (g_VMCurrent) {
            self = g_VMCurrent->self;
            other = g_VMCurrent->other;
        }
        // The buffer's lists are keyed by the code's address: a private copy keeps them apart
        // from any other request that once lived there.
        auto* copy = static_cast<uint8_t*>(MemoryManager_Alloc(static_cast<size_t>(size), __FILE__, __LINE__, false));
        std::memcpy(copy, request.code.data(), static_cast<size_t>(size));
        // The buffer owns the copy and frees it, with its lists, at the end of this block.
        VMBuffer buffer(copy, size, 0, 0, true);
        const std::vector<std::string>* savedStrings = g_DebugStrings;
        // The watch gets its own string table and error state, and the program's are put back
        // afterwards. Errors are trapped meanwhile, since VMError would otherwise end the whole
        // process.
        bool savedTrapped = g_ErrorsTrapped, savedPending = g_ErrorPending;
        g_DebugStrings = &request.strings;
        g_ErrorsTrapped = true;
        g_ErrorPending = false;
        RValue result{};
        RValue_InitUndefined(&result);
        result.flags = 0;
        try {
            ok = VM_ExecBuffer(&buffer, "watch", self, other, &result, true);
        } catch (const QBTXLException&) {
            ok = false;
        }
        ok = ok && !g_ErrorPending && !g_ExceptionUnwinding;
        // Cleared in any case; left set, the loop of the program being watched would take it for
        // an exception of its own.
        g_ExceptionUnwinding = false;
        g_DebugStrings = savedStrings;
        g_ErrorsTrapped = savedTrapped;
        g_ErrorPending = savedPending;
        if (ok) {
            // The result is moved into out, so it is not freed here; a failed run frees it below
            // instead.
            RValue_Free(out);
            *out = result;
            return;
        }
        RValue_Free(&result);
    }
    RValue_SetString(out, "Unable to evaluate");
}

// ---- The handler table ----------------------------------------------------------------------------------------

void VM_InitHandlers() {
    VM_InitPushPopHandlers(g_ByteCodeHandlers);
    VM_InitOperatorHandlers(g_ByteCodeHandlers);
    // Set after the two calls above, so these entries stand whatever those calls stored for the
    // same opcodes.
    g_ByteCodeHandlers[6] = DoDup;
    g_ByteCodeHandlers[22] = VM_Branch;
    g_ByteCodeHandlers[23] = VM_BranchTrue;
    g_ByteCodeHandlers[24] = VM_BranchFalse;
    g_ByteCodeHandlers[25] = DoCall;
    g_ByteCodeHandlers[26] = VM_PushEnv;
    g_ByteCodeHandlers[27] = VM_PopEnv;
    g_ByteCodeHandlers[28] = VM_Return;
    g_ByteCodeHandlers[29] = VM_Exit;
    Debug_ResetBreakpoints();
}
