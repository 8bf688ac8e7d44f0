/*
 * Each gesture event handler calls Log, which reads the event's data map through Value and appends
 * one record to the list that GestureLog hands out.
 */
#define TXL_NAMES_DEFINE  // the one file that defines this game's names
#include "GestureGame.h"

#include "Code_String.h"
#include "Function_DS.h"
#include "IO_Gestures.h"
#include "Object_Class.h"

std::vector<GestureSeen>& GestureLog() {
    static std::vector<GestureSeen> log;
    return log;
}

namespace {

// Gives the number under the first of the two keys that the map has, holding the lock throughout.
// -999 means there is no map or neither key is in it.
double Value(const char* key, const char* other = nullptr) {
    DsLockScope lock;
    CDS_Map* map = DS_Map_GetByIndex(Gesture_EventDataMap());
    for (const char* k : {key, other}) {
        if (!k || !map) continue;
        RValue name;
        RValue_InitReal(&name, 0);
        RValue_SetString(&name, k);
        MapNode* node = map->Find(&name);
        RValue_Free(&name);
        if (node) return node->value.real;
    }
    return -999;
}

void Log(std::string what) {
    GestureLog().push_back({std::move(what), Value("tapcount"), Value("isflick"), Value("rawposX", "rawposX1"),
                            Value("rawposY", "rawposY1"), Value("relativescale"), Value("relativeangle")});
}

}  // namespace

// Labels count from zero: 64 is logged as "G0" and 76 as "G12".
#define GLOBAL(n) \
    TXL_EVENT(obj_touch, Gesture_##n) { Log("G" + std::to_string(n - 64)); }
GLOBAL(64)
GLOBAL(65)
GLOBAL(66)
GLOBAL(67)
GLOBAL(68)
GLOBAL(69)
GLOBAL(70)
GLOBAL(71)
GLOBAL(72)
GLOBAL(73)
GLOBAL(74)
GLOBAL(75)
GLOBAL(76)

#define INSTANCE(n) \
    TXL_EVENT(obj_button, Gesture_##n) { Log("I" #n "@" + std::to_string(self.AsInstance()->m_id)); }
INSTANCE(0)
INSTANCE(1)
INSTANCE(2)
