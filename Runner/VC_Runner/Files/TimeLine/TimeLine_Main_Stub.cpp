// Until sequences and timelines land: none plays, and no time source runs.
#include "TimeLine_Main.h"

#include "Console.h"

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
// No time source can be made yet: creation fails and no index names a source.
int32_t TimeSource_CreateSelfDestructing(double, int32_t, const RValue*, bool) {
    if (g_DebugConsole) g_DebugConsole->Output("Error: Failed to create the time source\n");
    return -1;
}
void TimeSource_Destroy(int32_t index) {
    if (g_DebugConsole) g_DebugConsole->Output("Error: Index %d does not correspond to an existing time source\n", index);
}
