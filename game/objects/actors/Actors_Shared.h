// What several objects of the family share: the score pop-up's and the tick's batch constants,
// the fall limits of the defeated and stomped enemy, the enemy bubble's contents.
#pragma once

#include "Names.h"
#include "Facade.h"

namespace actors {
constexpr int kCoinSound = 34;
// The steps of obj_score paid by the pop-up's place in its batch (1 to 6; any other place: 12).
constexpr int kBatchSteps[] = {1, 3, 5, 7, 9, 11};
constexpr int kBatchBeyond = 12;
constexpr int kRespawnSteps = 600;
constexpr int kTagPuffer = 1167, kTagFinnip = 353, kTagNimbok = 655, kTagNimbokGreen = 650, kTagMagiturtek = 762;

// While the G-switch is on an enemy becomes a silver coin hopping away from the player, launched
// by `launch` (up for most, down for one that rises) a pixel further that way. A room without a
// level controller has no switch on.
inline void GreySwitchCoin(txl::Instance self, double launch) {
    L(1); if (!bi::instance_exists(obj::obj_levelcontrol).Truthy()) return;
          if (txl::Of(obj::obj_levelcontrol)[v::gswitchon] != 1) return;
    L(2); Value coin = scr::instance_create({bi::round(self.bbox_left + self.bbox_right) / 2,
                                             bi::round(self.bbox_top + self.bbox_bottom) / 2 - 8, obj::obj_coin_silver});
    L(3); TXL_WITH(coin) {
              L(4); self.vspeed = launch;
              L(5); self.y += launch > 0 ? 1 : -1;
              L(6); if (bi::instance_exists(obj::obj_playerparent).Truthy() &&
                        txl::Of(obj::obj_playerparent).x >= self.x)
                        self.hspeed = -0.5;
                    else
                        self.hspeed = 0.5;
          }
    L(7); bi::instance_destroy();
}

// Gravity and the fall cap, in water and out; only a fall is capped, so an upward kick lasts
// until gravity has used it up.
inline void FallLimits(txl::Instance self, double waterGravity) {
    if (self[v::swimming] == 1) {
        self.gravity = waterGravity;
        if (self.vspeed > 1) self.vspeed = 1;
    } else {
        self.gravity = 0.2;
        if (self.vspeed > 4) self.vspeed = 4;
    }
}

constexpr int kMushletSprite = 536, kRoundletSprite = 510, kCannonSprite = 226, kFinnipSprite = 353,
              kMushroomSprite = 969;
constexpr int kBurstSound = 95, kBurstSprite = 1166;
constexpr int kBlinkAt = 540, kBurstAt = 720;

struct Content {
    int sprite;
    int32_t object;
    bool faces;        // takes the drift as its facing and stands
    int facingAlarm;   // its spawn-facing timer (-1: cancelled)
};
inline const Content kContents[] = {
    {kRoundletSprite, obj::obj_roundlet, true, -1}, {kMushletSprite, obj::obj_mushlet, true, 2},
    {kCannonSprite, obj::obj_fusebo_cannon, true, -1}, {kFinnipSprite, obj::obj_finnip, false, 0},
    {kMushroomSprite, obj::obj_mushroom, false, 0},
};

inline Value NearestPlayer(txl::Instance self) { return bi::instance_nearest({self.x, self.y, obj::obj_playerparent}); }
}  // namespace actors
