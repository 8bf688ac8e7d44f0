// The troll walker: walks and turns like a plain walker and off ledges; the player's touch and the
// attacks that ask vulnerable leave it and him alone; only a full-strength shot ends it.
#include "Walkers_Shared.h"

using namespace walkers;

namespace {
constexpr int kTurnAtEnemies = 2, kWalls = 3, kVertical = 4;
}  // namespace

TXL_EVENT(obj_trolloomba, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 100;
          self[v::stomp] = -1;
          self[v::edible] = 2;
          self[v::deathsprite] = kNoone;
          self.image_speed = 0.15;
          self.alarm[10] = 2;
}

TXL_EVENT(obj_trolloomba, Step_0) {
    L(1); bi::event_user(kTurnAtEnemies);
          bi::event_user(kWalls);
          bi::event_user(kVertical);
    L(2); FaceBySpeed(self);
}

TXL_EVENT(obj_trolloomba, Draw_0) { CommonDraw(self); }
