#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Buffer_Value.h"
#include "Code_Error.h"
#include "Code_GC.h"
#include "Code_Object.h"
#include "Code_Services.h"
#include "Console.h"
#include "IBuffer.h"
#include "Script_Main.h"
#include "Variable_Access.h"

// The arrays and structs a value read makes belong to the collector: the harness collects
// after every input, as the game's frames do, so a long run does not run out of memory.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_DebugConsole = g_NullConsole;
    g_ErrorConsole = g_NullConsole;
    // No shell: a reported error is text nobody reads, and nothing ends the run.
    RuntimeHooks& hooks = Runtime_Hooks();
    hooks.isHeadless = [] { return false; };  // headless runs never collect
    hooks.showErrorMessages = [] { return false; };
    hooks.endGameOnEveryError = [] { return false; };
    hooks.isGameRunning = [] { return false; };
    hooks.requestEndAfterError = [] {};
    hooks.setExitCode = [](int32_t) {};
    hooks.postQuit = [] {};
    hooks.messageBox = [](const char*) {};
    hooks.clearInput = [] {};
    hooks.beforeModalDialog = [] {};
    hooks.showErrorForm = [](const char*, bool) { return 0; };
    hooks.debuggerConnected = [] { return false; };
    hooks.debuggerSetPendingError = [](const char*) {};
    hooks.debuggerSetStepMode = [](int32_t) {};
    hooks.debuggerPausedLoop = [] {};
    hooks.objectName = [](int32_t) { return "<undefined>"; };
    hooks.roomName = [] { return "<undefined>"; };
    hooks.timelineName = [](int32_t) { return "<undefined>"; };
    hooks.instanceId = [](QBObjectBase*) { return int32_t(-1); };
    hooks.instanceFindFirst = [](QBObjectBase*, QBObjectBase*, int32_t) { return static_cast<QBObjectBase*>(nullptr); };
    hooks.instanceAnyActive = [](QBObjectBase*, QBObjectBase*, int32_t, bool (*)(QBObjectBase*, void*), void*) {
        return false;
    };
    // A value read names struct members: their slots come from the variable area, as in the program.
    Variable_InstallServices();
    GC_SetThreadedSweepWanted(false);
    GC_SetEnabled(true);
    GC_InitGenerations();
    g_GlobalObject = QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false);
    GC_SetupRoots(g_GlobalObject);
    GC_SetNewObjectGeneration(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    const uint8_t* rest = data + 1;
    size_t n = size - 1;
    if (data[0] & 1) {
        // The chunk is the whole input; offsets index the same bytes.
        Script_LoadChunk(rest, static_cast<uint32_t>(n), rest, n);
        for (int32_t i = 0; i < Script_Count(); ++i) Script_GetName(i);
        Script_Init();
        return 0;
    }
    IBuffer buffer(static_cast<int32_t>(n), BUFFER_FIXED, 1);
    if (n) std::memcpy(buffer.m_data, rest, n);
    RValue value;
    RValue_InitUndefined(&value);
    value.flags = 0;
    try {
        RValue_ReadFromBuffer(&value, &buffer);
    } catch (const QBTXLException&) {
    }
    RValue_Free(&value);
    GC_CollectNow();
    return 0;
}
