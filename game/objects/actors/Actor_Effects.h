// The one-shot effects the actors leave: the water splash.
#pragma once

#include "Actor_Constants.h"
#include "Names.h"
#include "Facade.h"

namespace actors {
inline void Splash(const Value& x, const Value& y) {
    Value splash = scr::instance_create({x, y, obj::obj_smoke});
    txl::Of(splash).sprite_index = kSplashSprite;
    txl::Of(splash).image_speed = 0.3;
}
}  // namespace actors
