#define TXL_NAMES_DEFINE  // the one file that defines this game's names
#include "EventGame.h"

#include "Code_Error.h"
#include "Code_Function.h"
#include "Object_Class.h"
#include "Object_Event.h"
#include "Object_Main.h"
#include "Run_Command.h"

EventLog& Events() {
    static EventLog log;
    return log;
}

TXL_EVENT(obj_counter, Create_0) { L(1); self[v::steps] = 0; }
TXL_EVENT(obj_counter, Step_0) { L(1); self[v::steps] += 1; }
TXL_EVENT(obj_counter, Other_14) {
    EventLog& log = Events();
    log.probeFrame = g_CallStackTop ? g_CallStackTop->name : "";
    log.probeLine = g_CallStackTop ? g_CallStackTop->line : -1;
    log.probeBelow = g_CallStackTop ? g_CallStackTop->previous : nullptr;
    log.probeSelf = g_CurrentSelf;
    log.probeOther = other.Object();
    L(5);
    if (log.probeThrows) Error_Report("thrown from the probe");
}

TXL_EVENT(obj_base, Step_0) { L(1); self[v::trail] = self[v::trail] * 10 + 1; }
TXL_EVENT(obj_base, Other_13) { L(1); self[v::seen] = 13; }
TXL_EVENT(obj_mid, Step_0) {
    L(1); bi::event_inherited();
    L(2); self[v::trail] = self[v::trail] * 10 + 2;
}
TXL_EVENT(obj_mid, Other_7) { Events().animationEnds.push_back(int32_t(self.id.Real())); }
TXL_EVENT(obj_leaf, Create_0) { L(1); self[v::trail] = 0; }
TXL_EVENT(obj_leaf, Step_0) {
    L(1); bi::event_inherited();
    L(2); self[v::trail] = self[v::trail] * 10 + 3;
    Events().typeSeen = g_CurrentEventType;
    Events().numberSeen = g_CurrentEventNumber;
    Events().objectSeen = g_CurrentEventObject;
}

// with (all) walks every active instance of the room.
TXL_EVENT(obj_census, Other_10) {
    L(1); TXL_WITH(TARGET_ALL) { ++Events().visitedByAll; }
}

TXL_EVENT(obj_alarm, Alarm_0) { ++Events().alarmFires; }

TXL_EVENT(obj_recurse, Other_10) {
    ++Events().recursions;
    L(1); bi::event_user(0);
}
TXL_EVENT(obj_recurse, Step_0) { ++Events().stepEvents; }
TXL_EVENT(obj_recurse, Other_4) { ++Events().otherEvents; }
TXL_EVENT(obj_recurse, Other_62) { ++Events().asyncEvents; }
TXL_EVENT(obj_recurse, Other_65) { ++Events().asyncEvents; }
TXL_EVENT(obj_recurse, CleanUp_0) { ++Events().cleanUps; }

// Its first step makes a ticker, whose object comes later in the Step row.
TXL_EVENT(obj_spawner, Step_0) {
    if (Events().spawnerSteps++ == 0) Instance_Create(0, 0, kTicker);
}
TXL_EVENT(obj_ticker, Step_0) { ++Events().tickerSteps; }

TXL_EVENT(obj_thrower, Other_11) { L(1); Error_Report("thrown from an event"); }

// Its Step records the current-event globals and asks for a room change.
TXL_EVENT(obj_leaver, Step_0) {
    EventLog& log = Events();
    ++log.leaverSteps;
    log.leaverType = g_CurrentEventType;
    log.leaverNumber = g_CurrentEventNumber;
    log.leaverObject = g_CurrentEventObject;
    log.leaverDepth = Event_Depth();
    Command_SetPendingRoom(0);
}

// Its Step records what it sees on entry, then runs another of its events nested in it.
TXL_EVENT(obj_nester, Step_0) {
    Events().nesterSteps.push_back({g_CurrentEventType, g_CurrentEventObject, g_CurrentEventNumber, Event_Depth()});
    L(1); bi::event_user(0);
}
TXL_EVENT(obj_nester, Other_10) { ++Events().otherEvents; }
