// Until sequences and timelines land: none plays, and no time source runs.
#include "TimeLine_Main.h"

void AnimCurve_FreeAll() {}
void Sequence_Free() {}
void SequenceManager_DispatchEvent(CRoom*, int32_t, int32_t) {}
void Sequence_Update() {}
void Sequence_Broadcasts() {}
void Timeline_Step() {}
// No time lines are loaded yet, so no index names one.
const char* TimeLine_GetName(int32_t) { return "<undefined>"; }
void TimeSource_Step() {}
void TimeSource_AddTime(int64_t) {}
