// The mount's bomb: a holdable that smokes every 4 steps, turns its way of travel and blows up the
// first time, not carried, its fall ends or its sideways motion is changed.
#include "Mount_Shared.h"

using namespace mount;

namespace {
constexpr int kBombSprite = 442, kSmokeSprite = 1313;
constexpr int kFirstSmoke = 2, kSmokeEvery = 4, kBelow = 8;
constexpr double kImageSpeed = 0.2, kTurn = 10;
constexpr int kBlowUp = 0;
}  // namespace

TXL_EVENT(obj_fendro_bomb, Create_0) {
    L(1); bi::event_inherited();
    L(2); self.image_speed = kImageSpeed;
          self[v::angle] = 0;
          self[v::ready] = 1;
          self.alarm[0] = kFirstSmoke;
}

TXL_EVENT(obj_fendro_bomb, Alarm_0) {
    L(1); self.alarm[0] = kSmokeEvery;
    L(2); txl::Of(scr::instance_create({self.x, self.y + kBelow, obj::obj_smoke})).sprite_index = kSmokeSprite;
}

TXL_EVENT(obj_fendro_bomb, Step_0) {
    L(1); if (!Value(self[v::held]).Truthy()) {
              L(2); self[v::prevhspeed] = self.hspeed;
              L(3); bi::event_inherited();
              L(4); if (self[v::ready] == 1 && (self.hspeed != self[v::prevhspeed] || self.gravity == 0)) bi::event_user(kBlowUp);
          }
    L(5); self[v::angle] += bi::sign(self.hspeed) * kTurn;
}

TXL_EVENT(obj_fendro_bomb, Other_10) {
    L(1); scr::instance_create({self.x, self.y, obj::obj_explosion});
    L(2); bi::instance_destroy();
}

TXL_EVENT(obj_fendro_bomb, Draw_0) {
    L(1); bi::draw_sprite_ext({kBombSprite, self.image_index, bi::round(self.x), bi::round(self.y) + kBelow, 1, 1,
                               self[v::angle], kWhite, 1});
}
