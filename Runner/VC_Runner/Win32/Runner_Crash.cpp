/*
 * Gives the crash handler two callbacks that read the script runtime: one writes the current call
 * stack as text into the caller's buffer, the other names the code entry in the error context. The
 * hooks are filled before the handler is installed, and can also be filled alone.
 */
#include "Runner_Crash.h"

#include <cstdio>
#include <cstring>

#include "Code_Array.h"
#include "Code_Error.h"
#include "Code_Main.h"
#include "Code_Services.h"
#include "Code_String.h"
#include "Win32_Crash.h"
#include "Win32_Support.h"

namespace {

// The frames debug_get_callstack gives, the texts among them one per line.
size_t ScriptStack(char* out, size_t size) {
    size_t used = 0;
    out[0] = 0;
    RValue stack;
    RValue_InitUndefined(&stack);
    debug_get_callstack(stack, nullptr, nullptr, 0, nullptr);
    if (RValue_Kind(&stack) == KIND_ARRAY && stack.arr) {
        for (int32_t i = 0; i < RValueArray_Length(stack.arr); ++i) {
            const char* frame = RValue_GetString(RValueArray_Item(stack.arr, i));
            if (!frame) continue;
            const int n = std::snprintf(out + used, size - used, "%s\n", frame);
            // snprintf returns the length it wanted, so a frame that does not fit ends the loop
            // uncounted and the returned length covers whole lines.
            if (n < 0 || size_t(n) >= size - used) break;
            used += size_t(n);
        }
    }
    RValue_Free(&stack);
    return used;
}

const char* FailingFunction() {
    ByteCodeErrorContext context{};
    return VM_GetErrorContext(&context) && context.codeName ? context.codeName : nullptr;
}

}  // namespace

void Runner_InstallCrashHooks() {
    CrashReportHooks& hooks = CrashHandler_Hooks();
    hooks.scriptStack = ScriptStack;
    hooks.failingFunction = FailingFunction;
}

void Runner_InstallCrashHandler() {
    Runner_InstallCrashHooks();  // the handler may run before the boot wires the rest
    CrashHandler_Install();
}
