// Keeps decoder messages out of the fuzzer's output.
#pragma once

#include "Console.h"
#include "Image_Decode.h"

inline void FuzzDiscardReport(const char*) {}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_DebugConsole = g_NullConsole;
    g_ErrorConsole = g_NullConsole;
    Image_SetErrorReport(FuzzDiscardReport);
    return 0;
}
