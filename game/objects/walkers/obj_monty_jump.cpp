// The mole leaping out of the ground: it rises at 6 pixels a step with its animation stopped, and
// where it stands again (not on its way up) it becomes the walking mole its hole chose, 8 pixels
// right. It neither walks nor turns.
#include "Moles_Shared.h"

using namespace walkers;

namespace {
constexpr int kVerticalMove = 4;
constexpr int kHopper = 0, kChaser = 1;
}  // namespace

TXL_EVENT(obj_monty_jump, Create_0) {
    L(1); bi::event_inherited();
    L(2); MoleFlags(self);
          self.image_speed = 0;
          self.vspeed = -6;
}

// The parent's Step is not run: only the vertical move.
TXL_EVENT(obj_monty_jump, Step_0) {
    L(1); bi::event_user(kVerticalMove);
    L(2); if (self.gravity != 0) {
              self.gravity = 0.2;
    L(3); } else if (self.vspeed >= 0) {
              if (self[v::type] == kHopper) scr::instance_create({self.x + 8, self.y, obj::obj_monty});
              else if (self[v::type] == kChaser) scr::instance_create({self.x + 8, self.y, obj::obj_monty_chase});
              bi::instance_destroy();
          }
}

TXL_EVENT(obj_monty_jump, Other_11) { StompRemoval(self); }
