// The frame phases that call into other areas report themselves here before they run, so a test
// can see their order. No hook is installed outside tests: each report then costs one test.
#pragma once

#include <cstdint>

using RunTraceHook = void (*)(const char* phase, int64_t a, int64_t b);

void Run_SetTraceHook(RunTraceHook hook);
void Run_Trace(const char* phase, int64_t a = 0, int64_t b = 0);
// A hook is installed: reports are seen.
bool Run_TraceHooked();
