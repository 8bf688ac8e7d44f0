// A stand-in for the throwable brick, whose own family has not landed: its timers, wall break and
// throw, the least the enemies and the frozen enemy (its child) rely on.
#include "objects/actors/Actor_Constants.h"
#include "Names.h"
#include "Facade.h"

namespace {
constexpr int kBreak = 0;
}  // namespace

TXL_EVENT(obj_brick_throw_th, Create_0) {
    L(1); bi::event_inherited();
    L(2); self.image_speed = 1;
          self[v::held] = 0;
          self[v::ready] = 0;
          self[v::hitcombo] = 0;
          self[v::angle] = 0;
          self[v::harmplayer] = 0;
          self.alarm[0] = 480;
          self.alarm[1] = 600;
}

TXL_EVENT(obj_brick_throw_th, Alarm_0) { L(1); self.image_speed = 0.25; }

// Timed out: a puff, and gone.
TXL_EVENT(obj_brick_throw_th, Alarm_1) {
    L(1); const Value puff = scr::instance_create({self.x, self.y, obj::obj_smoke});
          txl::Of(puff).sprite_index = actors::kPuffSprite;
    L(2); bi::instance_destroy();
}

// Free, it moves as an actor; once set going it spins, and a wall that changes its course breaks it.
TXL_EVENT(obj_brick_throw_th, Step_0) {
    L(1); if (self[v::held] != 0) return;
    L(2); const Value before = self.hspeed;
    L(3); bi::event_inherited();
    L(4); if (self[v::ready] == 1) {
              self[v::angle] += bi::sign(self.hspeed) * 10;
              if (self.hspeed != before) bi::event_user(kBreak);
          }
}

// User event 0: the brick breaks.
TXL_EVENT(obj_brick_throw_th, Other_10) { L(1); bi::instance_destroy(); }

// User event 2: thrown; a thrown brick no longer times out.
TXL_EVENT(obj_brick_throw_th, Other_12) {
    L(1); self[v::ready] = 1;
          self.alarm[0] = -1;
          self.alarm[1] = -1;
}
