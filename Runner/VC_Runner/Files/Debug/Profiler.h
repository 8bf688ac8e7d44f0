// The profiler: what the frame start reads and writes, and the sections it records.
#pragma once

#include <cstdint>

struct ProfilerState {
    bool enabled = false;
    bool suspended = false;
    bool frameOpen = false;
    int64_t ownTime = 0;
    int32_t stackCount = 0;
    int32_t currentEntry = 0;
    int64_t frameStartTime = 0;
    int64_t accumulatedFrameTime = 0;
};
ProfilerState& Profiler_Get();
void Profiler_Start(const char* dumpFile, int32_t frames);
void Profiler_EndFrame();
void Profiler_Push(int32_t a, int32_t b);
void Profiler_Pop();
void Profiler_Finish();
void Profiler_Free();
