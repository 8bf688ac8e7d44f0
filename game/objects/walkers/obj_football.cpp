// The bouncing football: low, low, high along the ground, its frame switching each bounce; gone
// once it lies more than 16 pixels outside the view.
#include "Walkers_Shared.h"

using namespace walkers;

TXL_EVENT(obj_football, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 0;
          self[v::stomp] = 0;
          self[v::edible] = 1;
          self[v::jumping] = 0;
    L(3); self[v::deathsprite] = self.sprite_index;
          self[v::stompsprite] = self.sprite_index;
    L(4); self[v::enemyturn] = false;
          self.image_speed = 0;
          self.alarm[10] = -1;
}

// Landed: the next bounce at once, lifted a pixel so the next step finds it airborne.
TXL_EVENT(obj_football, Step_0) {
    L(1); bi::event_inherited();
    L(2); if (self.gravity == 0) {
              L(3); self.image_index = Value(self.image_index).Truthy() ? 0 : 1;
              L(4); const bool high = !(self[v::jumping] < 2);
                    if (Value(self[v::swimming]).Truthy()) self.vspeed = high ? -3 : -2;
                    else self.vspeed = high ? -6 : -4;
              L(5); self.y -= 1;
              L(6); self[v::jumping] += 1;
                    if (self[v::jumping] > 2) self[v::jumping] = 0;
          }
    L(7); if (scr::outside_view({16}).Truthy()) bi::instance_destroy();
}

TXL_EVENT(obj_football, Other_11) { StompRemoval(self); }

TXL_EVENT(obj_football, Draw_0) { CommonDraw(self); }
