// The castle on the map: a level panel that is blown up into a ruin once its level is beaten.
#include "Fortress_Panels.h"
#include "Names.h"
#include "Facade.h"

using namespace world_map;

TXL_EVENT(obj_levelpanel_castle, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::paneltype] = 1;
    FortressCreate(self);
}

TXL_EVENT(obj_levelpanel_castle, Alarm_2) { FortressBlowUp(self, kCastleRuinSprite, self.x + 8, self.y + 8); }

TXL_EVENT(obj_levelpanel_castle, Alarm_3) { L(1); self.sprite_index = kCastleRuinSprite; }
