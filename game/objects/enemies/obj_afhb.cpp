// The flying block: swings on a half circle below its pivot carrying its hammer rider, stands as a
// block for the player (ground from above through its one-way parent, solid sides, an underside to
// bounce off) and takes a single bump from below, which lifts the struck half and knocks the rider
// off.
#include "Enemies_Shared.h"

using namespace enemies;

namespace {
constexpr int kFrameEvery = 7, kLeftHalf = 2, kRightHalf = 3, kBumpSound = 24;
constexpr double kRadius = 64, kClockStep = 0.495, kPhaseRate = 0.0495, kQuarterTurn = 1.5707963267948966;
constexpr double kUndersideY = 19, kHalfWidth = 15, kBumpTop = -8, kSideInset = 4, kBand = 5, kStandHeight = 15;
constexpr int kCapeFlight = 2, kClimbing = 3;
enum Bump { kWaiting = 0, kRising = 1, kSettling = 2 };

bool Touches(const Value& l, const Value& t, const Value& r, const Value& b, const Value& what, bool precise) {
    return bi::collision_rectangle({l, t, r, b, what, precise, false}).Truthy();
}
bool Walled(const Value& l, const Value& t, const Value& r, const Value& b) {
    return bi::collision_rectangle({l, t, r, b, obj::obj_solid, true, true}).Truthy() ||
           bi::collision_rectangle({l, t, r, b, obj::obj_solid_moving, true, true}).Truthy();
}
// The struck half rises a pixel a step to 9 up, then both settle back to 0 for good.
void BumpStep(txl::Instance self) {
    if (self[v::ready] == kWaiting) {
        if (Touches(self.x - kHalfWidth, self.y + kUndersideY, self.x, self.y + kUndersideY, obj::obj_playerparent, false)) {
            self[v::loffset] -= 1;
            self[v::ready] = kRising;
        } else if (Touches(self.x, self.y + kUndersideY, self.x + kHalfWidth, self.y + kUndersideY,
                           obj::obj_playerparent, false)) {
            self[v::roffset] -= 1;
            self[v::ready] = kRising;
        }
    } else if (self[v::ready] == kRising) {
        for (const auto& half : {v::loffset, v::roffset}) {
            if (self[half] < 0) {
                self[half] -= 1;
                if (self[half] < kBumpTop) self[v::ready] = kSettling;
                break;
            }
        }
    } else if (self[v::ready] == kSettling) {
        if (self[v::loffset] < 0) self[v::loffset] += 1;
        if (self[v::roffset] < 0) self[v::roffset] += 1;
    }
}
}  // namespace

TXL_EVENT(obj_afhb, Create_0) {
    L(1); self.image_speed = 0;
          self.image_index = 0;
          self.alarm[0] = kFrameEvery;
    L(2); self[v::angle] = 0;
          self[v::ready] = kWaiting;
          self[v::mytimer] = 0;
          self[v::loffset] = 0;
          self[v::roffset] = 0;
          self[v::distance] = kRadius;
          self[v::swimming] = 0;
    L(3); self[v::myx] = self.xstart + self[v::distance];
          self[v::myy] = self.ystart;
    L(4); self[v::rider] = scr::instance_create({self.x, self.y, obj::obj_afhb_rider});
          TXL_WITH(self[v::rider]) self[v::parent] = other.id;
}

TXL_EVENT(obj_afhb, Alarm_0) {
    L(1); self.alarm[0] = kFrameEvery;
          self.image_index = self.image_index == 0 ? 1 : 0;
}

TXL_EVENT(obj_afhb, Step_0) {
    L(1); BumpStep(self);
    L(2); self[v::mytimer] += kClockStep;
          self[v::angle] = bi::cos(self[v::mytimer] * kPhaseRate) * kQuarterTurn;
          self.x = self[v::myx] - bi::sin(self[v::angle]) * self[v::distance];
          self.y = self[v::myy] + bi::cos(self[v::angle]) * self[v::distance];
    L(3); bi::event_user(0);
}

// The sides stop a player walking in; the underside bounces a rising one down at half its speed.
TXL_EVENT(obj_afhb, Other_10) {
    if (!bi::instance_exists(obj::obj_playerparent).Truthy()) return;
    TXL_WITH(obj::obj_playerparent) {
        const Value block = other.id;
        const Value top = self.bbox_top + kSideInset, bottom = self.bbox_bottom - kSideInset;
    L(1); if (self.hspeed > 0 && Touches(self.bbox_right, top, self.bbox_right + 1, bottom, block, false)) {
              self.hspeed = 0;
              while (Touches(self.bbox_right, self.bbox_top + kSideInset, self.bbox_right, self.bbox_bottom - kSideInset,
                             block, false) &&
                     !bi::collision_point({self.x, self.bbox_top + kSideInset, block, false, false}).Truthy())
                  self.x -= 1;
    L(2); } else if (self.hspeed < 0 && Touches(self.bbox_left - 1, top, self.bbox_left, bottom, block, false)) {
              self.hspeed = 0;
              while (Touches(self.bbox_left, self.bbox_top + kSideInset, self.bbox_left, self.bbox_bottom - kSideInset,
                             block, false) &&
                     !bi::collision_point({self.x, self.bbox_top + kSideInset, block, false, false}).Truthy())
                  self.x += 1;
          }
    L(3); if (self.vspeed < 0 && Touches(self.bbox_left, self.bbox_top - 1, self.bbox_right, self.bbox_top, block, true)) {
              if (self[v::state] == kCapeFlight || self[v::state] == kClimbing)
                  while (Touches(self.bbox_left, self.bbox_top + 1, self.bbox_right, self.bbox_top + 1, block, false))
                      self.y += 1;
              self.vspeed = -self.vspeed / 2;
              if (self[v::state] == kCapeFlight) bi::audio_play_sound({kBumpSound, 0, false});
          }
    }
}

// A player standing on the top, unless in cape flight, keeps to it and goes along, nudged a pixel
// off any wall it is carried into.
TXL_EVENT(obj_afhb, Step_2) {
    L(1); const Value found = bi::collision_rectangle(
              {self.bbox_left, self.bbox_top - kBand, self.bbox_right, self.bbox_top + kBand, obj::obj_playerparent, false, false});
    L(2); if (bi::instance_exists(found).Truthy()) {
              txl::Instance player = txl::Of(found);
              if (player[v::state] != kCapeFlight && player.bbox_bottom < self.yprevious + kBand) {
                  player.y = bi::floor(self.bbox_top - kStandHeight);
                  player.x += self.x - self.xprevious;
                  if (Walled(player.bbox_right, player.bbox_top + kSideInset, player.bbox_right + 1,
                             player.bbox_bottom - 1))
                      player.x -= 1;
                  else if (Walled(player.bbox_left - 1, player.bbox_top + kSideInset, player.bbox_left,
                                  player.bbox_bottom - 1))
                      player.x += 1;
              }
          }
}

// The halves at their offsets, then the whole block's frame over them, unshifted.
TXL_EVENT(obj_afhb, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, kLeftHalf, bi::round(self.x), bi::round(self.y) + self[v::loffset], 1, 1,
                               0, kWhite, 1});
    L(2); bi::draw_sprite_ext({self.sprite_index, kRightHalf, bi::round(self.x), bi::round(self.y) + self[v::roffset], 1,
                               1, 0, kWhite, 1});
    L(3); bi::draw_sprite_ext({self.sprite_index, self.image_index, bi::round(self.x), bi::round(self.y), 1, 1, 0, kWhite, 1});
}
