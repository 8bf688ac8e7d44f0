// The per-frame entry points of sequences, timelines and time sources.
#include "TimeLine_Main.h"

#include "AnimCurve.h"
#include "Object_Event.h"
#include "Sequence.h"
#include "TimeLine_Table.h"
#include "TimeSource.h"

void Sequence_Free() { Sequence_FreeAll(); }
void SequenceManager_DispatchEvent(CRoom*, int32_t, int32_t) {}
void Sequence_Update() {}
void Sequence_Broadcasts() {}

void Timeline_Step() {
    TimeLine_FreeRetired();
    Run_ProcessTimelines();
}

namespace {
int64_t s_frameDelta = 0;
}

// The frame loop hands over the frame's real time; the game source advances by the same
// amount in the update, as delta_time reports it.
void TimeSource_AddTime(int64_t microseconds) {
    s_frameDelta = microseconds;
    TimeSource_AddRealTime(microseconds);
}
void TimeSource_Step() { TimeSource_StepWith(s_frameDelta); }

void TimeLine_InstallServices() {
    TimeLine_InstallChunkReader();
    AnimCurve_InstallChunkReader();
    Sequence_InstallChunkReader();
}

void TimeLine_FreeAll() {
    TimeLine_Free();
    TimeSource_FreeAll();
}
