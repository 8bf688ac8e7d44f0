// The castle on the map: a level panel that is blown up into a ruin once its level is beaten. The
// castle is the game's last level: the step the map player is freed after the blow-up, the
// credits roll.
#include "Fortress_Panels.h"
#include "Names.h"
#include "Facade.h"

using namespace world_map;

namespace {
constexpr int kCreditsRoom = 79;
// Set in the alarm phase of the blow-up, alarm 5 already counts down in that phase: one more step
// than the map player's 60 brings it to the step its alarm frees the player, after that alarm.
constexpr int kCreditsAfter = 61;
}  // namespace

TXL_EVENT(obj_levelpanel_castle, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::paneltype] = 1;
    FortressCreate(self);
}

TXL_EVENT(obj_levelpanel_castle, Alarm_2) {
    FortressBlowUp(self, kCastleRuinSprite, self.x + 8, self.y + 8);
    L(5); self.alarm[5] = kCreditsAfter;
}

TXL_EVENT(obj_levelpanel_castle, Alarm_3) { L(1); self.sprite_index = kCastleRuinSprite; }

// The credits end at a fresh title, which continues a game from its slot only: the slot is written
// first, the ruin in it, whether or not autosave is on, so the game beaten is never lost.
TXL_EVENT(obj_levelpanel_castle, Alarm_5) {
    L(1); scr::save(G[v::file]);
    L(2); bi::room_goto(kCreditsRoom);
}
