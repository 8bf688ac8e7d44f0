// The collector's table is in the program only when something in it uses the collector: the
// reference here is weak, so that linking the stand-ins does not pull the collector in.
#include "CollectorStandIns.h"

#include "Clock.h"
#include "Code_GC.h"

[[gnu::weak]] GCHooks& GC_Hooks();

void StandIn_FillCollector() {
    if (!&GC_Hooks) return;
    GCHooks& h = GC_Hooks();
    if (!h.clock) h.clock = Clock_MonotonicMicroseconds;
    if (!h.gameSpeedFps) h.gameSpeedFps = [] { return 60.0; };
    if (!h.sleep) h.sleep = Clock_SleepMicroseconds;
}
