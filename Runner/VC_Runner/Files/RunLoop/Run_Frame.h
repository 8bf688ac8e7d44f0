// One turn of the game: the wait for the frame's time budget (spent on jobs and deferred frees
// first), the audio update, the step, the present and the room change, under the frame lock.
// Also the game-speed clock and its built-ins, and the scheduler built-ins.
#pragma once

#include <cstdint>

#include "Run_State.h"

struct RValue;
struct QBObjectBase;

void GameSpeed_Tick(GameSpeedClock& clock);


// One frame; returns the frame's target rate.
int32_t Run_Frame();
// Over the frame the step drew: every visible on-screen key as a white rectangle where a touch
// finds it.
void VirtualKeys_Draw();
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
