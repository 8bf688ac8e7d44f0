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

// One timed entry: a (category, id) pair and what its sections added up to.
struct ProfilerEntry {
    int32_t category;
    int32_t id;
    int64_t time;   // microseconds, nested sections taken off
    int64_t calls;
};
// The entries so far (entry 0 is the root) and the frames counted with their total time.
const ProfilerEntry* Profiler_Entries(int32_t* count);
int64_t Profiler_FrameCount();
int64_t Profiler_TotalFrameTime();
// The clock the sections are measured with (microseconds); the frame loop installs its own so
// that frame times and section times agree.
void Profiler_SetClock(int64_t (*now)());
