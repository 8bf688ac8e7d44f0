// The script runtime and instance services still without a home of their own.
#include "Object_Boundary.h"
#include "Object_Class.h"
#include "Object_Event.h"
#include "Room_Class.h"
#include "Run_Command.h"
#include "Run_CoreServices.h"
#include "Run_Room.h"
#include "Run_Trace.h"

// --- Script runtime core ---------------------------------------------------------------
namespace {
// Null until Runtime_SetErrorReportHook stores a function here, and null again if that is passed
// null.
void (*s_errorReportHook)(const char*) = nullptr;
}
void Runtime_SetErrorReportHook(void (*hook)(const char* text)) { s_errorReportHook = hook; }
void ErrorForm_Create() {}
void ErrorForm_ClearShown() {}
void MemoryStats_Start() {}
void Debug_ResetBreakpoints() {}
void MemoryManager_TraceEvent(const char*) {}
void MemoryManager_ReportFrameStats() {}

// --- Instances and events --------------------------------------------------------------
void Run_ResetRunState() {}

namespace {
// Dispatch asks the frame loop about the room and the pending room change.
bool EventRoomChangePending() { return Command_GetPendingRoom() != kRoomNoChange; }
bool EventHasRoom() { return Run_GetCurrentRoom() != nullptr; }
// With no current room the answer is false, so the flag is read only from a room that exists.
bool EventRoomPersistent() {
    const CRoom* room = Run_GetCurrentRoom();
    return room && room->persistent;
}
// The room and its list size are looked up afresh for each index, so a list that has shrunk
// between two calls gives null instead of a read past its end. With 3 entries, index 2 returns the
// last one and index 3 returns null.
CInstance* EventRoomActiveAt(size_t i) {
    const CRoom* room = Run_GetCurrentRoom();
    return room && i < room->active.size() ? room->active[i] : nullptr;
}
}  // namespace

// Fills in the table that Event_Services returns by reference. Default arguments do not carry over
// to a call through events.trace, so callers there pass both numbers.
void Runner_InstallEventServices() {
    EventServices& events = Event_Services();
    events.roomChangePending = EventRoomChangePending;
    events.hasRoom = EventHasRoom;
    events.roomPersistent = EventRoomPersistent;
    events.roomActiveAt = EventRoomActiveAt;
    events.trace = Run_Trace;
}

void Event_DispatchOutsideRoom() {
    // Reported before the boundary check, so a trace hook sees this phase ahead of whatever the
    // check sets off.
    Run_Trace("Event_DispatchOutsideRoom");
    Run_CheckBoundaries();
}
void CInstance_ApplyFrictionGravity(CInstance* instance) { instance->StepMotion(); }
void CInstance_RunCreationCode(CInstance* instance, bool preCreate) {
    Run_Trace(preCreate ? "PreCreationCode" : "CreationCode", instance->m_id);
}
void Instance_RefreshQueries() {}

