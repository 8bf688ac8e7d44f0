/*
 * Records what the game's events see in one shared log, which the tests read afterwards. Update
 * events are counted, and animation events are turned into text while their event_data map still
 * exists. User event 0 works the other way round: a test first writes its question into the log,
 * and the event stores the answers there.
 */
#define TXL_NAMES_DEFINE  // the one file that defines this game's names
#include "SkeletonWorldGame.h"

#include <cstdio>

#include "Code_Main.h"
#include "Code_String.h"
#include "Function_DS.h"
#include "Variable_Instance.h"

SkeletonLog& Skeletons() {
    static SkeletonLog log;
    return log;
}

namespace {

// A map's value under a key as text ("?" when absent), numbers in their shortest form.
std::string Entry(CDS_Map* map, const char* key) {
    // The key is a temporary string value, freed right after the lookup; the node found belongs to
    // the map.
    RValue k{};
    RValue_SetString(&k, key);
    const MapNode* n = map->Find(&k);
    RValue_Free(&k);
    if (!n) return "?";
    if (const char* text = RValue_GetString(&n->value)) return text;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", RValue_AsReal(&n->value));
    return buffer;
}

}  // namespace

TXL_EVENT(obj_bones, Other_58) {
    (void)self;
    ++Skeletons().updates;
}

TXL_EVENT(obj_bones, Other_59) {
    (void)self;
    const int32_t index = InstanceVariable_Services().eventDataMap();
    // Noted before the lookup, so an index without a map is logged too.
    Skeletons().maps.push_back(index);
    CDS_Map* map = DS_Map_GetByIndex(index);
    if (!map) return Skeletons().events.push_back("no map");
    Skeletons().events.push_back(Entry(map, "name") + "/" + Entry(map, "track") + "/" + Entry(map, "integer") + "/" +
                                 Entry(map, "float") + "/" + Entry(map, "string"));
}

TXL_EVENT(obj_bones, Other_10) {
    SkeletonLog& log = Skeletons();
    log.placeMeeting = bi::place_meeting({log.qx, log.qy, log.against}).Real();
    log.pointHit = bi::collision_point({log.px, log.py, log.against, true, true}).Real();
}

TXL_EVENT(obj_dot, Step_0) {}
