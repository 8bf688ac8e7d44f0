// What the star and the invincibility it starts share: their sounds, the sparkle they leave and
// the time a star gives.
#pragma once

#include "Items_Shared.h"
#include "Names.h"
#include "Facade.h"

namespace items {
constexpr int kStarLoopSound = 1012, kSwitchMusicSound = 3;
// The player's form masks: the big one for every form above small.
constexpr int kMaskBigSprite = 7034, kMaskSmallSprite = 7035;
inline constexpr const char* kStarWarningSound = "snd_star_warning";
inline constexpr const char* kSparkleSprite = "spr_sparkle";
constexpr double kFreshStarSteps = 960, kRenewedStarSteps = 720, kStarEndingSteps = 120;
constexpr int kThousandPointsEvent = 5;

// A star taken: a running invincibility gets its time again (and stops its ending), or one starts
// at (x, y).
inline void StartOrRenewInvincibility(const Value& x, const Value& y) {
    if (bi::instance_exists(obj::obj_invincibility).Truthy()) {
        txl::Instance self{nullptr};
        TXL_WITH(Value(obj::obj_invincibility)) {
            self.alarm[0] = kRenewedStarSteps;
            self.alarm[2] = 1;
            if (self.alarm[1] > 0) self.alarm[1] = -1;
        }
    } else {
        scr::instance_create({x, y, obj::obj_invincibility});
    }
}

// One sparkle dropped somewhere in the 16 columns about `x` and the rows from `y` + `top` to `y` + 16.
inline Value Sparkle(double x, double y, double top) {
    const Value puff = scr::instance_create({x - 8 + bi::random(16).Real(), y + bi::random_range({top, 16}).Real(),
                                             obj::obj_smoke});
    txl::Of(puff).image_speed = 0.3;
    txl::Of(puff).sprite_index = AssetNamed(kSparkleSprite);
    return puff;
}
}  // namespace items
