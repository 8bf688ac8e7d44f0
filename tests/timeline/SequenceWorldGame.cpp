#define TXL_NAMES_DEFINE  // the one file that defines this game's names
#include "SequenceWorldGame.h"

#include "Code_Main.h"
#include "Code_String.h"
#include "Facade.h"
#include "Function_DS.h"
#include "Variable_Instance.h"

std::vector<std::string>& HeardMessages() {
    static std::vector<std::string> heard;
    return heard;
}

namespace {

// A map entry as text, numbers written without decimals.
std::string Entry(CDS_Map* map, const char* key) {
    for (MapNode* n = map->First(); n; n = map->Next(n)) {
        const char* k = RValue_GetString(&n->key);
        if (!k || std::string(k) != key) continue;
        if (const char* text = RValue_GetString(&n->value)) return text;
        return std::to_string(int64_t(RValue_AsReal(&n->value)));
    }
    return "?";
}

}  // namespace

// Broadcast Message: what event_data holds.
TXL_EVENT(obj_listener, Other_76) {
    (void)self;
    const int32_t index = InstanceVariable_Services().eventDataMap();
    CDS_Map* map = DS_Map_GetByIndex(index);
    if (!map) {
        HeardMessages().push_back("no map");
        return;
    }
    HeardMessages().push_back(Entry(map, "event_type") + "/" + Entry(map, "element_id") + "/" +
                              Entry(map, "message"));
}

// Animation End.
TXL_EVENT(obj_listener, Other_7) {
    (void)self;
    HeardMessages().push_back("animation end");
}

std::vector<std::string>& DrawnActors() {
    static std::vector<std::string> drawn;
    return drawn;
}

TXL_EVENT(obj_a, Draw_0) {
    (void)self;
    DrawnActors().push_back("a");
}
TXL_EVENT(obj_b, Draw_0) {
    (void)self;
    DrawnActors().push_back("b");
}

// Scripts a sequence's data names for its events and moments.
TXL_SCRIPT(scr_seq_step) {
    (void)self;
    HeardMessages().push_back("scr_seq_step");
    return {};
}
TXL_SCRIPT(scr_seq_moment) {
    (void)self;
    HeardMessages().push_back("scr_seq_moment");
    return {};
}
