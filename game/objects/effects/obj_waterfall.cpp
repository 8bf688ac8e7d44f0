// A waterfall over the instance's own rectangle: a 16-pixel lip along the top and the falling body
// below, both tiled and animated, and splashes where its bottom edge meets water.
#include "Effects_Shared.h"

using namespace effects;

namespace {
constexpr int kLipSprite = 1531, kBodySprite = 1530;
constexpr int kLipHeight = 16;
constexpr int kFirstSplash = 4, kSplashEvery = 2, kSplashDepth = -8;
constexpr double kFlowSpeed = 0.2;
constexpr int kNoone = -4;
}  // namespace

TXL_EVENT(obj_waterfall, Create_0) {
    L(1); self.image_speed = kFlowSpeed;
    L(2); self.alarm[0] = kFirstSplash;
}

// At most one splash a firing, only while the band at and just below the bottom edge meets water.
TXL_EVENT(obj_waterfall, Alarm_0) {
    L(1); self.alarm[0] = kSplashEvery;
    L(2); if (bi::collision_rectangle({self.bbox_left, self.bbox_bottom, self.bbox_right, self.bbox_bottom + 1,
                                       obj::obj_swim, false, false}) != kNoone) {
              const Value splash = scr::instance_create({self.x + bi::random(txl::BuiltinGlobal(v::sprite_width)),
                                                         self.bbox_bottom + bi::random_range({-2, 4}),
                                                         obj::obj_smoke_water});
              TXL_WITH(splash) self.depth = kSplashDepth;
          }
}

// The lip always fills 16 rows; the body's tiles start afresh below it.
TXL_EVENT(obj_waterfall, Draw_0) {
    L(1); scr::draw_sprite_tiled_area_ext({kLipSprite, self.image_index, self.x, self.y, self.x, self.y,
                                           self.x + txl::BuiltinGlobal(v::sprite_width) - 1, self.y + (kLipHeight - 1), kWhite,
                                           self.image_alpha});
    L(2); if (txl::BuiltinGlobal(v::sprite_height) > kLipHeight)
              scr::draw_sprite_tiled_area_ext({kBodySprite, self.image_index, self.x, self.y + kLipHeight, self.x,
                                               self.y + kLipHeight, self.x + txl::BuiltinGlobal(v::sprite_width) - 1,
                                               self.y + txl::BuiltinGlobal(v::sprite_height) - 1, kWhite, self.image_alpha});
}
