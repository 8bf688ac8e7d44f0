// Time sources: a tree of clocks under three built-in roots (global 0, game 1, delayed calls 2).
// Script-made sources count their period in seconds or update steps and call a function when
// it passes, a set number of times or forever.
#pragma once

#include <cstdint>
#include <vector>

struct RValue;

enum : int32_t { TIME_SOURCE_GLOBAL = 0, TIME_SOURCE_GAME = 1, TIME_SOURCE_CALL_LATER = 2 };
enum : int32_t { TS_STATE_INITIAL = 0, TS_STATE_ACTIVE = 1, TS_STATE_PAUSED = 2, TS_STATE_STOPPED = 3 };
enum : int32_t { TS_UNITS_SECONDS = 0, TS_UNITS_FRAMES = 1 };

// The id of the new source, or -1 (parent unknown, or a configuration the runtime refused).
// args may be null (no arguments); otherwise an array value.
int32_t TimeSource_Create(int32_t parent, double period, int32_t units, const RValue* callback, const RValue* args,
                          int64_t reps, int32_t expiry);
void TimeSource_Destroy(int32_t id);
void TimeSource_DestroyTree(int32_t id);
bool TimeSource_Exists(int32_t id);
// False when the id names no source; ids in child order otherwise.
bool TimeSource_GetChildren(int32_t id, std::vector<int32_t>* out);
int32_t TimeSource_GetParent(int32_t id);
double TimeSource_GetPeriod(int32_t id);
int64_t TimeSource_GetRepsCompleted(int32_t id);
int64_t TimeSource_GetRepsRemaining(int32_t id);
int32_t TimeSource_GetState(int32_t id);
double TimeSource_GetTimeRemaining(int32_t id);
int32_t TimeSource_GetUnits(int32_t id);
void TimeSource_Pause(int32_t id);
void TimeSource_Resume(int32_t id);
void TimeSource_Start(int32_t id);
void TimeSource_Stop(int32_t id);
void TimeSource_Reset(int32_t id);
void TimeSource_Reconfigure(int32_t id, double period, int32_t units, const RValue* callback, const RValue* args,
                            int64_t reps, int32_t expiry);

// A self-destructing source under the delayed-call root, running at once.
int32_t TimeSource_CallLater(double period, int32_t units, const RValue* callback, bool loop);
void TimeSource_CancelCall(int32_t id);
// Sources script code made (delayed calls included).
int32_t TimeSource_GetCount();

// Real time into the global and delayed-call roots.
void TimeSource_AddRealTime(int64_t microseconds);
// The time-source phase of one update, with the game source advanced by gameDelta µs.
void TimeSource_StepWith(int64_t gameDelta);
// Deletes every script-made source; the roots stay (between games and in tests).
void TimeSource_FreeAll();
