// A falling icicle, a lift of the dudor kind: a player on its top (not flying with the cape) or
// anywhere below it within 8 pixels of its sides sets it shaking, and 28 steps of that without a
// break drop it at 2 a step. It carries a rider down and shatters on a floor, a slope or the
// player, growing back where it was placed; below the view it shatters for good. The shake's
// jitter and the drawing are the lift's.
#include "Hazards_Shared.h"
#include "objects/terrain/Carriers_Shared.h"

using namespace hazards;

namespace {
constexpr int kIcicleSprite = carriers::kIcicleSprite;
constexpr int kCrackSound = 67, kShatterSound = 66;
constexpr int kWait = carriers::kDudorWait;
constexpr double kFall = carriers::kDudorFall;
constexpr int kSideReach = 8;           // below it, this far past either side still triggers
constexpr int kShards = 32;
constexpr int kCapeFlight = 2;      // the player's state that never triggers nor rides
constexpr int kMarkerDx = 8;        // the regrowth marker stands over the icicle's middle
constexpr int kWidth = 16, kHeight = 32;
constexpr int kRegrow = 0, kShatter = 1;  // its user events

// The first player, or noone.
Value FirstPlayer() {
    return bi::instance_exists(obj::obj_playerparent).Truthy() ? Value(txl::Of(Value(obj::obj_playerparent)).id)
                                                              : Value(kNoone);
}
// The player touches the icicle's top row and is not flying with the cape.
bool OnTop(txl::Instance self) {
    const Value p = bi::collision_rectangle(
        {self.bbox_left, self.bbox_top - 1, self.bbox_right, self.bbox_top, obj::obj_playerparent, false, false});
    return p != kNoone && txl::Of(p)[v::state] != kCapeFlight;
}
}  // namespace

TXL_EVENT(obj_icicle, Create_0) {
    L(1); bi::event_inherited();
    L(2); self.image_speed = 0;
          self.image_index = 0;
}

// The countdown ran out: it cracks and drops, with no gravity.
TXL_EVENT(obj_icicle, Alarm_0) {
    L(1); Sound(kCrackSound);
    L(2); self.vspeed = kFall;
}

TXL_EVENT(obj_icicle, Step_2) {
    if (self.vspeed == 0) {
        const Value p = FirstPlayer();
        bool triggered = false;
        L(1); if (p != kNoone) {
        L(2);     if (OnTop(self)) {
                      triggered = true;
        L(3);     } else if (txl::Of(p).y > self.bbox_top) {
        L(4);         const txl::Instance player = txl::Of(p);
                      triggered = player.x > self.bbox_left - kSideReach && player.x < self.bbox_right + kSideReach;
                  }
              }
        L(5); self[v::shake] = triggered ? 1 : 0;
        L(6); if (!triggered) self.alarm[0] = kWait;
    } else {
        L(1); self[v::shake] = 2;
        // The strip it passes through in the next step, and a pixel more.
        L(2); if (self.vspeed > 0) {
                  const Value bottom = self.bbox_bottom + 1 + self.vspeed;
                  if (bi::collision_rectangle({self.bbox_left, self.bbox_bottom, self.bbox_right, bottom,
                                               obj::obj_semisolid, false, true}) != kNoone ||
                      bi::collision_rectangle({self.bbox_left, self.bbox_bottom, self.bbox_right, bottom,
                                               obj::obj_slopeparent, true, true}) != kNoone) {
                      bi::event_user(kRegrow);
                      bi::event_user(kShatter);
                  }
              }
        L(3); carriers::DudorCarry(self);
    }
    // Fallen past the bottom of the view: gone for good.
    if (self[v::shake] == 2 && self.bbox_top > scr::__view_get({1, 0}) + scr::__view_get({3, 0})) {
        bi::event_user(kShatter);
        bi::instance_destroy();
    }
}

// Touched anywhere but its top it hurts; falling, it also shatters on the player and grows back.
TXL_COLLISION(obj_icicle, obj_playerparent) {
    if (other.bbox_bottom > self.yprevious + 5) {
        L(1); TXL_WITH(other) bi::event_user(kHurt);
        L(2); if (self[v::shake] == 2) {
                  bi::event_user(kRegrow);
                  bi::event_user(kShatter);
              }
    }
}

// A regrowth marker at the placement, wearing the icicle's picture.
TXL_EVENT(obj_icicle, Other_10) {
    L(1); const Value marker = scr::instance_create({self.xstart + kMarkerDx, self.ystart, obj::obj_dudor_ticker});
          txl::Of(marker).sprite_index = kIcicleSprite;
    L(2); bi::instance_destroy();
}

// The shatter: the sound, an ice puff at its middle and 32 shards thrown slowly every way.
TXL_EVENT(obj_icicle, Other_11) {
    L(1); Sound(kShatterSound);
    L(2); const Value puff = scr::instance_create({self.x + kWidth / 2, self.y + kHeight / 2, obj::obj_smoke});
          txl::Of(puff).sprite_index = kPuffSprite;
    L(3); for (int i = 0; i < kShards; ++i) {
              const Value shard = scr::instance_create(
                  {self.x + bi::random(kWidth), self.y + bi::random(kHeight), obj::obj_icicle_shard});
              TXL_WITH(shard) bi::motion_set({bi::random(360), bi::random(1)});
          }
    L(4); bi::instance_destroy();
}
