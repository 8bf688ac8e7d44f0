// The game of the event tests: counters stepped by the frame loop, a three-level chain of
// inherited Step events (the middle one with an Animation End), alarms, an event that performs itself, and a spawner.
#pragma once

#include "Facade.h"

#include <array>
#include <string>
#include <vector>

TXL_DEFINE_VARIABLE(steps)
TXL_DEFINE_VARIABLE(trail)
TXL_DEFINE_VARIABLE(seen)
TXL_DEFINE_BUILTIN(event_inherited)
TXL_DEFINE_BUILTIN(event_user)
TXL_DEFINE_BUILTIN(event_perform)

// In the order the tests list them: the object indices.
enum EventGameObject : int32_t { kCounter, kBase, kMid, kLeaf, kAlarm, kRecurse, kSpawner, kTicker, kThrower, kCensus, kLeaver, kNester };

// What the events record for the tests.
struct EventLog {
    int32_t alarmFires = 0;
    int32_t recursions = 0;
    int32_t spawnerSteps = 0;
    int32_t tickerSteps = 0;
    int32_t cleanUps = 0;
    int32_t otherEvents = 0;
    int32_t stepEvents = 0;
    int32_t asyncEvents = 0;
    int32_t visitedByAll = 0;  // instances a with (all) block saw
    std::vector<int32_t> animationEnds;  // the ids whose Animation End ran (obj_mid's), in order
    int32_t typeSeen = -1, numberSeen = -1, objectSeen = -1;  // current-event globals in the leaf
    int32_t leaverSteps = 0;
    int32_t leaverType = -1, leaverNumber = -1, leaverObject = -1, leaverDepth = -1;  // in the leaver's Step
    // Per Step of a nester, on entry: the current-event type, object and number, and the depth.
    std::vector<std::array<int32_t, 4>> nesterSteps;
    // What the counter's Other_14 sees of its frame: the frame's name and line, the frame under
    // it, self and other; it raises an error when asked to.
    std::string probeFrame;
    int32_t probeLine = -1;
    const void* probeBelow = nullptr;
    const void* probeSelf = nullptr;
    const void* probeOther = nullptr;
    bool probeThrows = false;
};
EventLog& Events();
