// What the caster and its magic bolt share: the sparkle both leave around themselves.
#pragma once

#include "Names.h"
#include "Facade.h"

namespace caster {
constexpr int kSparkleSprite = 1327;
constexpr int kSparkleEvery = 4;

// A slow sparkle within 12 pixels right of x - 6 and below y - rise (the x drawn first).
inline void Sparkle(txl::Instance self, double rise) {
    const Value x = self.x - 6 + bi::random(12);
    const Value y = self.y - rise + bi::random(12);
    Value sparkle = scr::instance_create({x, y, obj::obj_smoke});
    TXL_WITH(sparkle) {
        self.image_speed = 0.1;
        self.sprite_index = kSparkleSprite;
    }
}
}  // namespace caster
