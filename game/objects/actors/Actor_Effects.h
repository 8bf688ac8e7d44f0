// The one-shot effects the actors leave (the water splash) and the centre they are measured from.
#pragma once

#include "Actor_Constants.h"
#include "Names.h"
#include "Facade.h"

namespace actors {
// The horizontal centre of an instance's box.
inline Value CentreX(txl::Instance i) { return (i.bbox_left + i.bbox_right) / 2; }

inline void Splash(const Value& x, const Value& y) {
    Value splash = scr::instance_create({x, y, obj::obj_smoke});
    txl::Of(splash).sprite_index = kSplashSprite;
    txl::Of(splash).image_speed = 0.3;
}
}  // namespace actors
