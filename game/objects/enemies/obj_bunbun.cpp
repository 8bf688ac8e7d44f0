// The arrow-dropping flyer: it cruises at one height at 1.5, turns at walls, at the steepest
// slopes and at other enemies, and every 90 steps hovers to drop an arrow straight down. It keeps
// the speed to come back to in `_hspeed`, updated at every turn.
#include "Enemies_Shared.h"
#include "../actors/Enemy_Corpse.h"

using namespace enemies;
using walkers::BoxCentreX;
using walkers::BoxCentreY;

namespace {
constexpr int kBodySprite = 292, kThrowSprite = 293, kFlySprite = 294;
constexpr int kFlying = 0, kAttacking = 1;
constexpr int kRate = 90, kResumeAfter = 2;
constexpr double kCruise = 1.5;
constexpr int kWalls = 3, kTurnAtEnemies = 2;
}  // namespace

TXL_EVENT(obj_bunbun, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::rate] = kRate;
          self[v::state] = kFlying;
          self[v::_hspeed] = 0;
    L(3); self.alarm[10] = 2;
          self.alarm[1] = self[v::rate];
}

// A hover that never got its arrow out keeps its speed.
TXL_EVENT(obj_bunbun, Alarm_10) {
    L(1); if (!(self[v::state] == kFlying)) {
              self.hspeed = self[v::_hspeed];
              return;
          }
    L(2); const bool left =
              !bi::instance_exists(obj::obj_playerparent).Truthy() || txl::Of(obj::obj_playerparent).x < self.x;
          self.hspeed = left ? -kCruise : kCruise;
          self[v::_hspeed] = self.hspeed;
}

// The attack: it stops to throw; re-armed whatever the state.
TXL_EVENT(obj_bunbun, Alarm_1) {
    L(1); if (self[v::state] == kFlying) {
              self[v::state] = kAttacking;
              self[v::_hspeed] = self.hspeed;
              self.hspeed = 0;
          }
    L(2); self.alarm[1] = self[v::rate];
}

TXL_EVENT(obj_bunbun, Alarm_2) { L(1); self.hspeed = self[v::_hspeed]; }

// Not the parent's Step: no gravity and no vertical move, so it keeps the height it was put at.
TXL_EVENT(obj_bunbun, Step_0) {
    L(1); if (self.hspeed != 0) self[v::xscale] = bi::sign(self.hspeed);
    L(2); bi::event_user(kWalls);
          bi::event_user(kTurnAtEnemies);
    L(3); self.image_speed = self[v::state] == kFlying ? 0.15 : 0.075;
}

TXL_EVENT(obj_bunbun, Step_2) {
    L(1); if (self[v::state] == kFlying) self.sprite_index = kFlySprite;
          else if (self[v::state] == kAttacking) self.sprite_index = kThrowSprite;
}

// The throw's end lets the arrow go; the old speed comes back two steps later.
TXL_EVENT(obj_bunbun, Other_7) {
    L(1); if (!(self[v::state] == kAttacking)) return;
    L(2); self[v::state] = kFlying;
          self.alarm[2] = kResumeAfter;
    L(3); bi::instance_create_depth({self.x, self.y, self.depth - 1, obj::obj_bunbun_arrow});
}

TXL_EVENT(obj_bunbun, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, self.image_index, self.x, self.y + 1, self[v::xscale], 1, 0, kWhite, 1});
}

// Its corpse is its own body sprite whatever it showed.
TXL_EVENT(obj_bunbun, Other_10) {
    L(1); actors::TumblingCorpse(self, other, false, kBodySprite);
    L(4); bi::instance_destroy();
}

// Stomped in flight it lets its arrow fall; flattened on its body sprite.
TXL_EVENT(obj_bunbun, Other_11) {
    L(1); if (self[v::state] == kFlying)
              bi::instance_create_depth({self.x, self.y, self.depth - 1, obj::obj_bunbun_arrow});
    L(2); TXL_WITH(scr::instance_create({BoxCentreX(self), BoxCentreY(self), obj::obj_enemy_stomped})) {
              self.sprite_index = kBodySprite;
              self.image_xscale = other[v::xscale];
          }
    L(3); bi::instance_destroy();
}

// The enemy parent's turn, with the speed to come back to kept in step.
TXL_EVENT(obj_bunbun, Other_12) {
    L(1); if (actors::TurnAwayFrom(self, obj::obj_enemyparent)) self[v::_hspeed] = self.hspeed;
    L(2); if (actors::TurnAwayFrom(self, obj::obj_holdparent_enemy)) self[v::_hspeed] = self.hspeed;
}

// The physics parent's wall test with `_hspeed` kept in step (never on a slope: it does not land).
TXL_EVENT(obj_bunbun, Other_13) {
    L(1); const Value low = self.bbox_bottom - 4 - 4 * Value(self[v::slope]);
    if (self.hspeed > 0) {
        const Value r = self.bbox_right;
        if (bi::collision_rectangle({r, self.bbox_top + 5, r + 1, low, obj::obj_solid, true, false}).Truthy() ||
            bi::collision_rectangle({r, self.bbox_top + 5, r + 1, low, obj::obj_slope_steeper_r, true, false}).Truthy()) {
    L(2);       self.hspeed = -Value(self.hspeed);
                self[v::_hspeed] = self.hspeed;
                while (bi::collision_rectangle({self.bbox_right, self.bbox_top + 5, self.bbox_right, self.bbox_bottom - 1,
                                                obj::obj_solid, true, false}).Truthy() &&
                       !bi::collision_point({self.x, self.bbox_top + 4, obj::obj_solid, false, false}).Truthy())
                    self.x -= 1;
        }
    } else if (self.hspeed < 0) {
    L(3);   const Value l = self.bbox_left;
        if (bi::collision_rectangle({l - 1, self.bbox_top + 5, l, low, obj::obj_solid, true, false}).Truthy() ||
            bi::collision_rectangle({l - 1, self.bbox_top + 5, l, low, obj::obj_slope_steeper_l, true, false}).Truthy()) {
    L(4);       self.hspeed = -Value(self.hspeed);
                self[v::_hspeed] = self.hspeed;
                while (bi::collision_rectangle({self.bbox_left, self.bbox_top + 5, self.bbox_left, self.bbox_bottom - 1,
                                                obj::obj_solid, true, false}).Truthy() &&
                       !bi::collision_point({self.x, self.bbox_top + 4, obj::obj_solid, false, false}).Truthy())
                    self.x += 1;
        }
    }
}

TXL_EVENT(obj_bunbun, Other_25) {
    L(1); actors::TumblingCorpse(self, other, true, kBodySprite);
    L(4); bi::instance_destroy();
}
