// One turn of the game: the wait for the frame's time budget (spent on jobs and deferred frees
// first), the audio update, the step, the present and the room change, under the frame lock.
// Also the game-speed clock and its built-ins, and the scheduler built-ins.
#pragma once

#include <atomic>
#include <cstdint>

struct RValue;
struct QBObjectBase;

// The modern runtime's clock: a rate in frames per second (0 or below: free-running).
struct GameSpeedClock {
    std::atomic<int64_t> accumulated{0};  // µs of the ticks while not paused
    std::atomic<int64_t> lastTick{0};     // engine-clock time, or the fixed schedule position
    std::atomic<int32_t> paused{0};
    std::atomic<double> fps{0};
    std::atomic<int64_t> lastDelta{0};
};
extern GameSpeedClock g_GameSpeed;

void GameSpeed_Tick(GameSpeedClock& clock);
double GameSpeed_GetFPS(const GameSpeedClock& clock);  // 30 before the first free-running tick
void GameSpeed_SetFPS(GameSpeedClock& clock, double fps);

enum TimingMethod : int32_t { kTimingSleep = 0, kTimingVBlank = 1, kTimingNoWait = 2 };

struct RunFrameTiming {
    int64_t lastFrameStart = 0;      // µs: when the previous frame's work began
    int64_t previousFrameTime = 0;   // µs
    int64_t frameDelta = 0;          // µs, added to the global time sources
    int32_t targetRate = 60;
    int64_t wallSeconds = 0;
    int32_t measuredFps = 0;         // frames of the last completed second
    int32_t framesThisSecond = 0;
    int64_t secondStart = 0;         // µs
    int32_t frameCounter = 0;
    bool profiling = false;          // the profiler records this frame
    int64_t previousProfilerOwnTime = 0;
    bool timingWait = true;          // cleared in wallpaper mode and by the debugger
    int32_t timingMethod = kTimingVBlank;
    bool debuggerWait = false;       // the step is skipped while set
    int32_t wallpaperFrames = 0;
    bool wallpaperHidden = false;
    int64_t lastWait = 0;            // µs the last frame waited (sleep, jobs and frees)
    int64_t lastClearTime = 0;       // µs the last frame's draw spent clearing targets
};
extern RunFrameTiming g_RunTiming;

// One frame; returns the frame's target rate.
int32_t Run_Frame();
// The target rate of the next frame: the clock's for a modern-runtime game, else the room's.
int32_t Run_TargetRate();
// The frame timing starts afresh (Run_Start).
void Run_ResetFrameTiming();
// The profiler's frame start; sets or clears the frame's profiling flag.
void Profiler_BeginFrame();
// Deletes deferred objects while the budget lasts, checking the time every 8; returns the µs left.
int64_t Run_FreeDeferredObjects(int64_t budgetMicroseconds);

// Built-ins.
void F_GameGetSpeed(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void F_GameSetSpeed(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void F_SchedulerResolutionGet(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void F_SchedulerResolutionSet(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void F_Sleep(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
// Registers the built-ins above.
void Run_RegisterFrameFunctions();

// Removes and handles every pending window and thread message; does nothing off the main thread.
void Win32_ProcessMessages();
