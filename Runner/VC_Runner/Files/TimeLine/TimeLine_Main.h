// Sequences, animation curves, timelines and time sources: their tables and per-step work.
#pragma once

#include <cstdint>

struct CRoom;
struct RValue;

void AnimCurve_FreeAll();
void Sequence_Free();
void SequenceManager_DispatchEvent(CRoom* room, int32_t type, int32_t number);
void Sequence_Update();
void Sequence_Broadcasts();
void Timeline_Step();
// The time line's name for error reports ("<undefined>" for an index that names none).
const char* TimeLine_GetName(int32_t index);
void TimeSource_Step();
void TimeSource_AddTime(int64_t microseconds);  // both global time sources
// A time source that calls back after period (unit 0 seconds, 1 frames) and destroys itself
// unless it loops; its index, or -1 after "Error: Failed to create the time source".
int32_t TimeSource_CreateSelfDestructing(double period, int32_t unit, const RValue* callback, bool loop);
// Refuses built-in sources and unknown indices with a console message.
void TimeSource_Destroy(int32_t index);
