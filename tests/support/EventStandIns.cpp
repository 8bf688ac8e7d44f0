// The dispatch table is in the program only when something in it runs events: the reference here
// is weak, so that linking the stand-ins does not pull the dispatch in.
#include "EventStandIns.h"

#include "Object_Event.h"

[[gnu::weak]] EventServices& Event_Services();

void StandIn_FillEvents() {
    if (!&Event_Services) return;
    EventServices& s = Event_Services();
    if (!s.roomChangePending) s.roomChangePending = [] { return false; };
    if (!s.hasRoom) s.hasRoom = [] { return true; };
    if (!s.roomPersistent) s.roomPersistent = [] { return false; };
    if (!s.roomActiveAt) s.roomActiveAt = [](size_t) { return static_cast<CInstance*>(nullptr); };
    if (!s.timelineMoments) s.timelineMoments = [](int32_t, const TimelineMoment**) { return int32_t(0); };
}
