// The assistant switch: a carried switch that a player presses by landing on it, opening the
// partner selection.
#include "Holdable_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace items;

namespace {
constexpr int kReady = 148, kFlat = 147;
constexpr int kSelectionDepth = -16;
}  // namespace

TXL_EVENT(obj_aswitch, Create_0) {
    L(1); bi::event_inherited();
    L(2); SwitchLight(self);
}

TXL_EVENT(obj_aswitch, Destroy_0) {
    L(1); bi::event_inherited();
    L(2); SwitchLightOut(self);
}

TXL_EVENT(obj_aswitch, Alarm_0) { L(1); SwitchEnd(self); }

// Collision with obj_playerparent (616): pressed, it can be neither picked up nor pressed again.
TXL_COLLISION(obj_aswitch, obj_playerparent) {
    L(1); if (self.sprite_index == kFlat) return;
    L(2); bi::event_inherited();
}

// User event 1: the press. The selection learns where the switch was and the first player,
// whichever pressed it.
TXL_EVENT(obj_aswitch, Other_11) {
    L(1); if (!(self.sprite_index == kReady)) return;
    L(2); SwitchPressed(self, kFlat, false);
    L(3); const Value first = bi::instance_exists(obj::obj_playerparent).Truthy()
                                  ? Value(txl::Of(Value(obj::obj_playerparent)).id)
                                  : Value(kNoone);
    // The players stop before the selection freezes them, so that they stand when the game thaws.
    L(5); PlayersStop(self);
    L(4); const Value selection = bi::instance_create_depth({0, 0, kSelectionDepth, obj::obj_assistantselect});
          TXL_WITH(selection) {
              self[v::xs] = other.x;
              self[v::ys] = other.y;
              self[v::parent_] = first;
          }
}
