// The flight both of character 4's boomerangs share: out the way it was thrown while rising,
// level, sinking, turned back and home at a fixed speed; caught by any player's touch once armed,
// taken back silently into its thrower's box on the way home, gone once well outside the view.
// It has no Create and no user event 0: the throws' inherited Create and the enemies' calls on
// the ice boomerang reach nothing here.
#include "Player_Projectiles.h"

using namespace player;

namespace {
constexpr int kCatchPuff = 7073;
constexpr double kTurn = 0.075, kEase = 0.05, kSink = 0.75;
constexpr int kLevelSteps = 15, kSinkSteps = 8;
// The vertical phases: levelling, sinking.
constexpr int kLevelling = 1, kSinking = 2;
}  // namespace

TXL_EVENT(obj_pavik_boomerangparent, Alarm_0) {
    L(1); self[v::ready2] = kLevelling;
    L(2); self.alarm[1] = kLevelSteps;
}

TXL_EVENT(obj_pavik_boomerangparent, Alarm_1) {
    L(1); self[v::ready2] = kSinking;
    L(2); self.alarm[2] = kSinkSteps;
}

// The turn, away from the way it flies; thrown straight up or down, it never turns.
TXL_EVENT(obj_pavik_boomerangparent, Alarm_2) {
    L(1); if (self.hspeed > 0) self[v::ready] = 1;
          else if (self.hspeed < 0) self[v::ready] = -1;
}

TXL_EVENT(obj_pavik_boomerangparent, Alarm_3) { L(1); self[v::wait] = true; }

TXL_EVENT(obj_pavik_boomerangparent, Step_0) {
    L(1); const Value limit = self[v::hspeedmax];
          // Once past the return speed it flies home level, ready to be taken back.
          const auto home = [&](const Value& speed) {
              self.hspeed = speed;
              self.vspeed = 0;
              self[v::ready] = 0;
              self[v::ready2] = kLevelling;
              self[v::ready3] = 1;
          };
          if (self[v::ready] == 1) {
              if (self.hspeed > -limit) self.hspeed -= kTurn;
              else home(-limit);
          } else if (self[v::ready] == -1) {
              if (self.hspeed < limit) self.hspeed += kTurn;
              else home(limit);
          }
    L(2); if (self[v::ready2] == kLevelling) {
              if (self.vspeed > 0) self.vspeed -= kEase;
              else if (self.vspeed < 0) self.vspeed += kEase;
              else self.vspeed = 0;
          } else if (self[v::ready2] == kSinking) {
              if (self.vspeed < kSink) self.vspeed += kEase;
              else self.vspeed = kSink;
          }
    L(3); if (scr::outside_view(kViewMargin).Truthy()) {
              bi::instance_destroy();
          } else if (Value(self[v::ready3]).Truthy() &&
                     bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom, self[v::parent],
                                              false, true}) != kNoone) {
              bi::instance_destroy();
          }
}

// Caught by a touch, with a puff, once armed; the throw starts inside its thrower.
TXL_COLLISION(obj_pavik_boomerangparent, obj_playerparent) {
    L(1); if (self[v::wait] == true) {
              Effect(self.x, self.y, kCatchPuff);
              bi::instance_destroy();
          }
}

TXL_EVENT(obj_pavik_boomerangparent, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y), self.image_xscale, 1, 0, 0xFFFFFF, 1});
}
