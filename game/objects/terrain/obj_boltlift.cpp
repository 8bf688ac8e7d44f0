// A lift that turns along a bolt of tiles: standing or landing on it drives it right, a head bump
// from below drives it left; it stops 30 steps after the last push, at once against a wall, and
// drops away once neither end is over the bolt. The player stands on its top piece.
#include "Carriers_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace carriers;

namespace boltlift {
constexpr int kBoltDepth = 15;
constexpr int kWidth = 32;
constexpr double kTurn = 0.25, kTurnFrames = 0.5;
constexpr int kStopAfter = 30, kStopAfterDip = 60, kDipDepth = 16, kGrace = 5;
constexpr int kHeadBumpSound = 24;

void PushRight(txl::Instance self) {
    self.image_speed = kTurnFrames;
    self.hspeed = kTurn;
    self.alarm[0] = kStopAfter;
}
void StartDip(txl::Instance self) {
    if (self[v::isspin] == false && self[v::stuck] == false) self[v::isspin] = true;
}
txl::Instance Top(txl::Instance self) { return txl::Of(self[v::mytop]); }
bool OnBolt(const Value& x, const Value& y) { return scr::tile_layer_find({kBoltDepth, x, y}) != -1; }
}  // namespace boltlift

using namespace boltlift;

TXL_EVENT(obj_boltlift, Create_0) {
    L(1); self.image_speed = 0;
    L(2); self[v::mytop] = scr::instance_create({self.x, self.y, obj::obj_boltlift_top});
          Top(self)[v::lastx] = self.x;  // where the piece stood at its last End Step
          Top(self)[v::lasty] = self.y;
    L(3); self[v::stuck] = false;
          self[v::isspin] = false;
          self[v::headshot] = 0;
          self[v::spinoffset] = 0;
          self[v::playerfallspeed] = 0.25;
}

TXL_EVENT(obj_boltlift, Destroy_0) {
    L(1); TXL_WITH(self[v::mytop]) bi::instance_destroy();
}

// The stop timer.
TXL_EVENT(obj_boltlift, Alarm_0) {
    L(1); self.image_speed = 0;
    L(2); self.hspeed = 0;
}

// Off the bolt at both ends, it falls away as it was moving and turning.
TXL_EVENT(obj_boltlift, Step_0) {
    L(1); if (OnBolt(self.x, self.y)) return;
    L(2); if (OnBolt(self.x + (kWidth - 1), self.y)) return;
    L(3); const Value fall = scr::instance_create({self.x, self.y, obj::obj_boltlift_fall});
          txl::Instance piece = txl::Of(fall);
          piece.hspeed = self.hspeed;
          piece.image_speed = self.image_speed;
          piece.image_index = self.image_index;
    L(4); bi::instance_destroy();
}

// The dip and the stop timer a dip ends with; the top piece goes where the lift and its dip are.
TXL_EVENT(obj_boltlift, Step_2) {
    L(1); if (self[v::isspin] == true) {
              self[v::spinoffset] += 1;
              if (self[v::spinoffset] > kDipDepth) {
                  self[v::spinoffset] = 0;
                  self[v::isspin] = false;
                  self.alarm[0] = kStopAfterDip;
              }
          }
    L(2); Top(self).x = self.x;
          Top(self).y = self.y + self[v::spinoffset];
}

// Landing on it from above drives it right with a dip; touched otherwise, it goes right only when
// its top is against a wall on the left.
TXL_COLLISION(obj_boltlift, obj_playerparent) {
    L(1); txl::Instance player = txl::Of(Value(obj::obj_playerparent));
          if (!(player.vspeed < self[v::playerfallspeed]) && !bi::place_meeting({self.x, self.y, obj::obj_solid}).Truthy()) {
              L(2); if (player.y - bi::sprite_get_height(player.sprite_index) < self.y &&
                        !bi::place_meeting({self.x, self.y, obj::obj_boundary_top}).Truthy()) {
                        StartDip(self);
                        PushRight(self);
                    }
              return;
          }
    L(3); if (Top(self)[v::touchleft] == true) PushRight(self);
}

// A wall stops it, unless a push next to a wall left it a few steps of grace to leave.
TXL_COLLISION(obj_boltlift, obj_solid) {
    L(1); const Value grace = self[v::headshot];
    L(2); if (grace == 0) {
              self.x = bi::round(self.x);
              self.image_speed = 0;
              self.image_index = 0;
              self.hspeed = 0;
              self[v::spinoffset] = 0;
              self[v::stuck] = true;
          }
    L(3); if (grace > 0) {
              self[v::stuck] = false;
              self[v::headshot] -= 1;
          }
}

// A head bump on its underside while the player rises: the player falls back and the lift goes
// left; a wall on the right gives it grace to leave.
TXL_COLLISION(obj_boltlift, obj_boundary_top) {
    L(1); if (!bi::collision_rectangle({self.bbox_left, self.bbox_bottom - 1, self.bbox_right, self.bbox_bottom + 1,
                                        obj::obj_boundary_top, false, false})
                   .Truthy())
              return;
    L(2); txl::Instance player = txl::Of(Value(obj::obj_playerparent));
          if (!(player.vspeed < 0)) return;
    L(3); scr::audio_stop_play_sound({kHeadBumpSound, 0, false});
    L(4); if (Top(self)[v::touchright] == true) self[v::headshot] = kGrace;
    L(5); TXL_WITH(Value(obj::obj_playerparent)) {
              self.vspeed = 1;
              self[v::jumping] = 2;
          }
    L(6); self.image_speed = -kTurnFrames;
    L(7); if (self[v::stuck] == true) self[v::stuck] = false;
    L(8); self.hspeed = -kTurn;
          self.alarm[0] = kStopAfter;
}

// Standing on its top edge drives it right, with a dip; a wall on the left gives it grace to leave.
TXL_COLLISION(obj_boltlift, obj_boundary_bottom) {
    L(1); if (!bi::instance_exists(obj::obj_playerparent).Truthy()) return;
    L(2); if (bi::place_meeting({self.x, self.y, obj::obj_playerparent}).Truthy()) return;
    L(3); if (!bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_top,
                                        obj::obj_boundary_bottom, true, false})
                   .Truthy())
              return;
    L(4); if (txl::Of(Value(obj::obj_playerparent)).gravity != 0) return;
    L(5); if (Top(self)[v::touchleft] == true) self[v::headshot] = kGrace;
    L(6); StartDip(self);
    L(7); PushRight(self);
}
