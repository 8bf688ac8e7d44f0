// The lava bubble: it hides in the lava, leaps straight up when the view is near, turns over at the
// top and falls back, taking the colour of the lava it lands in. It splashes where it leaves and
// enters the lava, trails embers while rising, and moves only by its own speed and gravity.
#include "Lava_Bubbles_Shared.h"

using namespace walkers;

namespace {
constexpr int kLeapSound = 25;
constexpr int kSink = 10, kLeapEffects = 10, kRetry = 10, kEmberEvery = 4, kSpinGuard = 5;
constexpr double kLaunch = -4, kFall = 0.2, kFastest = 6;
constexpr int kStartBand = 39, kProbeBelow = 7, kSplashAbove = 12, kViewMargin = 32;
constexpr int kViewW = 2;

void Splash(txl::Instance self, txl::Instance lava) {
    Value splash = scr::instance_create({self.x, lava.y - kSplashAbove, obj::obj_smoke});
    const int sprite = ColourOfBubble(self.sprite_index).splash;
    TXL_WITH(splash) self.sprite_index = sprite;
}
}  // namespace

TXL_EVENT(obj_lavabob, Create_0) {
    L(1); BubbleFlags(self);
    L(2); self.image_speed = 0.3;
          self.gravity = kFall;
          self.alarm[3] = 1;
}

// Hidden and still for 40 to 119 steps.
TXL_EVENT(obj_lavabob, Alarm_0) {
    L(1); self.visible = false;
          self.vspeed = 0;
          self.gravity = 0;
    L(2); self.alarm[1] = 40 + bi::random(bi::round(80));
}

// Launched only within 32 pixels of view 0's width; else asked again 10 steps on. The runner counts
// alarm 2, set here by an earlier alarm, in this same step: the leap's effects come 9 steps on.
TXL_EVENT(obj_lavabob, Alarm_1) {
    L(1); const Value left = scr::__view_get({kViewX, 0});
          const Value width = scr::__view_get({kViewW, 0});
    L(2); if (self.x > left - kViewMargin && self.x < left + width + kViewMargin) {
              self.visible = true;
              self.vspeed = kLaunch;
              self.alarm[2] = kLeapEffects;
          } else {
              self.alarm[1] = kRetry;
          }
}

// The leap's sound, and a splash where it still overlaps lava.
TXL_EVENT(obj_lavabob, Alarm_2) {
    L(1); bi::audio_play_sound({kLeapSound, 0, false});
    L(2); self[v::lava] = bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom,
                                                    obj::obj_lava, false, false});
    L(3); if (Value(self[v::lava]) != kNoone) Splash(self, txl::Of(self[v::lava]));
}

// An ember every 4 steps while rising.
TXL_EVENT(obj_lavabob, Alarm_3) {
    L(1); self.alarm[3] = kEmberEvery;
    L(2); if (self.vspeed < 0) {
              Value ember = bi::instance_create_depth({self.x + bi::random_range({-4, 4}), self.y + 12, self.depth - 1,
                                                       obj::obj_smoke});
              const int sprite = ColourOfBubble(self.sprite_index).ember;
              TXL_WITH(ember) {
                  self.gravity = 0.4;
                  self.image_speed = 0.1;
                  self.sprite_index = sprite;
              }
          }
}

TXL_EVENT(obj_lavabob, Alarm_4) { L(1); self[v::stomp] = 2; }

TXL_EVENT(obj_lavabob, Step_0) {
    L(1); self[v::deathsprite] = self.sprite_index;
    L(2); if (self.y < self.ystart + kStartBand && self[v::ready] == true) {
              self[v::ready] = false;
              self.gravity = kFall;
          }
    L(3); if (self.bbox_top > txl::BuiltinGlobal(v::room_height) && self[v::ready] == false) {
              self[v::ready] = true;
              self.alarm[0] = kSink;
          }
    L(4); self[v::lava] = bi::collision_rectangle({self.bbox_left, self.bbox_bottom + kProbeBelow, self.bbox_right,
                                                    self.bbox_bottom + kProbeBelow, obj::obj_lava, false, false});
    L(5); if (Value(self[v::lava]) != kNoone && self[v::ready] == false && self.vspeed > 0) {
              txl::Instance lava = txl::Of(self[v::lava]);
              self.sprite_index = ColourOfLava(lava.sprite_index).bubble;
              self[v::ready] = true;
              self.alarm[0] = kSink;
              Splash(self, lava);
          }
    L(6); self[v::xscale] = 1;
    L(7); if (self.vspeed > kFastest) self.vspeed = kFastest;
}

// A spin jump or a mounted player landing on it bounces off, and for 5 steps it ignores players.
TXL_COLLISION(obj_lavabob, obj_playerparent) {
    L(1); bi::event_inherited();
    L(2); if (other.bbox_bottom < self.bbox_top - self.vspeed + 5 && (other[v::jumpstyle] == 1 || G[v::mount] > 0)) {
              self.alarm[4] = kSpinGuard;
              self[v::stomp] = -1;
          }
}

TXL_EVENT(obj_lavabob, Step_2) {}

// Outside the room: empty, so it is never removed for leaving it.
TXL_EVENT(obj_lavabob, Other_0) {}

TXL_EVENT(obj_lavabob, Other_10) { BubblePuff(self); }

// Upright while rising; turned over from the top of the leap on, and at rest.
TXL_EVENT(obj_lavabob, Draw_0) {
    L(1); if (self.vspeed < 0) bi::draw_sprite({self.sprite_index, -1, bi::round(self.x), bi::round(self.y)});
          else bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y) + 16, 1, -1, 0, kWhite, 1});
}
