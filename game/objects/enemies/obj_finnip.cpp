// The basic fish: in water it patrols 32 pixels either side of its home at half a pixel a step and
// keeps its height; on land it flops, and a player touching it there kills it.
#include "Fish_Shared.h"

using namespace fish;

namespace {
constexpr int kCollisionEvent = 4;
constexpr int kKickSound = 72, kTwoHundred = 2;

// A one-pixel strip beside the box, clear of its top and bottom 4 pixels, meets a wall.
bool Wall(txl::Instance self, const Value& x1, const Value& x2) {
    return Meets(x1, self.bbox_top + 4, x2, self.bbox_bottom - 4, obj::obj_solid).Truthy();
}
}  // namespace

TXL_EVENT(obj_finnip, Create_0) {
    L(1); bi::event_inherited();
    L(2); SwimmerFlags(self);
          self[v::xx] = self.x;
    L(3); if (walkers::TopInWater(self)) self.alarm[10] = 2;
}

TXL_EVENT(obj_finnip, Alarm_10) {
    L(1); bi::event_inherited();
    L(2); if (self[v::prevswim] == 0) {
              self[v::prevswim] = 1;
              self[v::xx] = self.x;
          }
}

TXL_EVENT(obj_finnip, Step_0) {
    L(1); bi::event_inherited();
    L(2); if (self[v::swimming] == 1) {
              L(3); if (self[v::prevswim] == 0) {
                        self.hspeed = bi::sign(self[v::xscale]) * kSwimSpeed;
                        self[v::prevswim] = 1;
                        self[v::xx] = self.x;
                    }
              L(4); self.sprite_index = kSwimSprite;
                    self.image_speed = kSwimAnimation;
                    self.vspeed = 0;
                    self.gravity = 0;
              // Strict bounds: a leg ends on the first step beyond 32 pixels from home.
              L(5); if (self.hspeed > 0) {
                        self[v::xscale] = 1;
                        if (self.x > self[v::xx] + kPatrol) self.hspeed = -self.hspeed;
                    } else if (self.hspeed < 0) {
                        self[v::xscale] = -1;
                        if (self.x < self[v::xx] - kPatrol) self.hspeed = -self.hspeed;
                    }
          } else if (self[v::swimming] == 0) {
              L(6); FlopOnLand(self);
          }
}

// Star power: nothing. In water the enemy parent's rules (it cannot be stomped); on land the fish
// is the one that dies: a sliding player kills it as a killing object would, any other outright.
TXL_COLLISION(obj_finnip, obj_playerparent) {
    L(1); if (bi::instance_exists(obj::obj_invincibility).Truthy()) return;
    L(2); if (self[v::swimming] != 0) {
              bi::event_inherited();
              return;
          }
    L(3); if (other[v::sliding] == 1) {
              bi::event_perform_object({obj::obj_enemyparent, kCollisionEvent, obj::obj_killparent});
              return;
          }
    L(4); scr::audio_stop_play_sound({kKickSound, 0, false});
    L(5); const Value corpse =
              scr::instance_create({walkers::BoxCentreX(self), walkers::BoxCentreY(self), obj::obj_enemy_dead});
          txl::Instance dead = txl::Of(corpse);
          dead.sprite_index = self[v::deathsprite];
          dead.image_xscale = self[v::xscale];
          dead.vspeed = -3;
    L(6); walkers::Popup(self, self.x, self.y - 8, kTwoHundred);
    L(7); scr::instance_create({walkers::BoxCentreX(self), walkers::BoxCentreY(self), obj::obj_spinthump});
    L(8); bi::instance_destroy();
}

// In place of the physics parent's wall stop: the strip on the left lies inside the box, so a fish
// moving left turns once its edge is in the wall; then it is pushed out a pixel at a time.
TXL_EVENT(obj_finnip, Other_13) {
    L(1); const bool left = self.hspeed < 0 && Wall(self, self.bbox_left - self.hspeed, self.bbox_left);
    L(2); const bool right = !left && self.hspeed > 0 && Wall(self, self.bbox_right, self.bbox_right + self.hspeed);
    L(3); if (left || right) {
              self.hspeed = self.hspeed * -1;
              self[v::xscale] = self[v::xscale] * -1;
              while (Wall(self, self.bbox_left, self.bbox_left)) self.x = self.x + 1;
              while (Wall(self, self.bbox_right, self.bbox_right)) self.x = self.x - 1;
          }
}

TXL_EVENT(obj_finnip, Draw_0) { L(1); walkers::CommonDraw(self); }
