// The burst of a collected item: an additive ring that grows and fades for 30 steps, lime or
// yellow by `blend`, throwing twelve sparkles of its colour two steps after it came.
#include "Effects_Shared.h"

using namespace effects;

namespace {

// The ring's colour and its sparkles' sprite by `blend`; false for any other kind.
struct Kind {
    int red, green, blue, sparkle;
};
constexpr Kind kKinds[] = {{18, 254, 5, 1328}, {254, 230, 5, 1330}};
const Kind* KindOf(const Value& blend) {
    for (int k = 0; k < 2; ++k)
        if (blend == k) return &kKinds[k];
    return nullptr;
}
}  // namespace

TXL_EVENT(obj_ring, Create_0) {
    L(1); self[v::scale] = 0.25;
          self[v::alpha] = 1;
          self[v::blend] = 0;
          self.alarm[0] = 2;
}

// The sparkles fly off at a random speed (drawn first) in a random direction.
TXL_EVENT(obj_ring, Alarm_0) {
    L(1); const Kind* kind = KindOf(self[v::blend]);
    if (!kind) return;
    for (int i = 0; i < 12; ++i) {
        L(2); const Value made = scr::instance_create({self.x, self.y, obj::obj_sparkle});
              TXL_WITH(made) {
                  self.sprite_index = kind->sparkle;
                  self.image_speed = 0.125;
                  const Value speed = bi::random_range({0.5, 2});
                  bi::motion_set({bi::random(360), speed});
              }
    }
}

TXL_EVENT(obj_ring, Step_0) {
    L(1); self[v::scale] += 0.05;
    L(2); self[v::alpha] -= 0.0324;
    L(3); if (self[v::alpha] < 0.0324) bi::instance_destroy();
}

TXL_EVENT(obj_ring, Draw_0) {
    L(1); scr::draw_set_blend_mode(kAdditive);
    L(2); if (const Kind* kind = KindOf(self[v::blend]))
              bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y), self[v::scale], self[v::scale],
                                   0, bi::make_colour_rgb({kind->red, kind->green, kind->blue}), self[v::alpha]});
    L(3); scr::draw_set_blend_mode(kNormal);
}
