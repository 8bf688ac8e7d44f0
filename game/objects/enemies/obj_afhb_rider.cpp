// The flying block's rider: sits 16 above the block, throws a hammer every 24 steps while in view,
// turning first so its throws alternate, and is knocked off (800 points) the step the block is
// bumped. Its Create skips the enemy parent's and its step replaces it: the block places it.
#include "Enemies_Shared.h"

using namespace enemies;

namespace {
constexpr int kThrowSound = 61, kKnockedSound = 72, kSmokeSprite = 1356, kScoreStep800 = 4;
constexpr double kThrowEvery = 24, kViewMargin = 16, kHammerSide = 8, kAboveBlock = 16, kSmokeUp = 8, kScoreLeft = 8;
}  // namespace

TXL_EVENT(obj_afhb_rider, Create_0) {
    L(1); self[v::time] = kThrowEvery;
          self[v::parent] = -1;
    L(2); self[v::vulnerable] = 0;
          self[v::stomp] = 0;
          self[v::edible] = 2;
          self[v::xscale] = 1;
    L(3); self[v::deathsprite] = self.sprite_index;
          self[v::stompsprite] = self.sprite_index;
    L(4); self.alarm[0] = self[v::time];
          self[v::swimming] = 0;
}

// Out of view it neither turns nor throws; the hammer keeps its own unmirrored look.
TXL_EVENT(obj_afhb_rider, Alarm_0) {
    L(1); if (!scr::outside_view({kViewMargin}).Truthy()) {
              bi::audio_play_sound({kThrowSound, 0, false});
              self[v::xscale] = -self[v::xscale];
              const Value hammer = scr::instance_create(
                  {self.x + bi::sign(self[v::xscale]) * kHammerSide, self.y, obj::obj_hammerkin_hammer});
              TXL_WITH(hammer) self.hspeed = 1 * other[v::xscale];
          }
    L(2); self.alarm[0] = self[v::time];
}

TXL_EVENT(obj_afhb_rider, Step_0) {
    if (!bi::instance_exists(self[v::parent]).Truthy()) return;
    txl::Instance block = txl::Of(self[v::parent]);
    L(1); self.x = block.x;
          self.y = block.y - kAboveBlock;
    // Bumped from below: killed, with its puff and its points on this step's box.
    L(2); if (block[v::loffset] < 0 || block[v::roffset] < 0) {
              bi::audio_play_sound({kKnockedSound, 0, false});
              bi::event_user(0);
              const Value puff = scr::instance_create({bi::round(self.bbox_left + self.bbox_right) / 2,
                                                       bi::round(self.bbox_top + self.bbox_bottom) / 2 - kSmokeUp,
                                                       obj::obj_smoke});
              txl::Of(puff).sprite_index = kSmokeSprite;
              const Value score =
                  scr::instance_create({bi::round(self.bbox_left + self.bbox_right) / 2 - kScoreLeft, self.y, obj::obj_score});
              TXL_WITH(score) bi::event_user(kScoreStep800);
          }
}

TXL_EVENT(obj_afhb_rider, Other_11) {
    L(1); const Value body = scr::instance_create({bi::round(self.bbox_left + self.bbox_right) / 2, self.y,
                                                   obj::obj_enemy_stomped});
          TXL_WITH(body) {
              self.sprite_index = other[v::stompsprite];
              self.image_xscale = other[v::xscale];
          }
    L(2); bi::instance_destroy();
}

TXL_EVENT(obj_afhb_rider, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y) + 1, self[v::xscale], 1, 0,
                               kWhite, 1});
}
