// The left scale of a pulley: a pair hanging from ropes 128 pixels apart. A rider weighs his
// scale down and lifts the other by as much; without him the pair slows and stops. Lifted past
// its rope's top a scale breaks the pair: both drop, and they come back once both starts are out
// of view. The right scale takes every event but its Create from here.
#include "Platforms_Shared.h"

using namespace platforms;

namespace {
constexpr double kWeight = 0.1, kBrake = 0.025;
constexpr double kHangingCap = 1, kFallingCap = 2.5, kBrokenGravity = 0.05;
constexpr int kReturnDelay = 180;

// Whatever is done to the partner: nothing while there is none.
template <class F>
void OnPartner(txl::Instance self, F&& f) {
    const Value partner = self[v::parent];
    if (!bi::instance_exists(partner).Truthy()) return;
    f(txl::Of(partner));
}
// A start is out of view past either side of the current view by half a sprite.
bool StartOutOfViewSideways(txl::Instance self, const Value& xstart) {
    const Value view = txl::BuiltinGlobal(v::view_current);
    const Value left = scr::__view_get({0, view}), w = scr::__view_get({2, view});
    const Value half = terrain::SpriteWidth(self) / 2;
    return xstart < left - half || xstart > left + w + half;
}
}  // namespace

TXL_EVENT(obj_platform_pulley, Create_0) {
    L(1); self.image_speed = 0;
          self.image_index = 0;
          self[v::vspeedmax] = kHangingCap;
          self[v::parent] = kNoone;
          self[v::ready] = 0;
          self[v::rope] = kNoone;
    L(2); self.alarm[0] = 2;
          self.alarm[1] = 3;
    L(3); self[v::limit] = self.ystart - 64;
          self[v::distance] = 128;
}

// The partner, at this one's height with its rope's top and its look.
TXL_EVENT(obj_platform_pulley, Alarm_0) {
    L(1); self[v::parent] = scr::instance_create({self.x + self[v::distance], self.y, obj::obj_platform_pulley_right});
    L(2); TXL_WITH(self[v::parent]) {
              self[v::parent] = other.id;
              self[v::limit] = other[v::limit];
              self.sprite_index = other.sprite_index;
          }
}

TXL_EVENT(obj_platform_pulley, Alarm_1) {
    L(1); self[v::rope] = scr::instance_create({self.x, self[v::limit], obj::obj_platform_pulley_rope});
}

// Back at the start height once both starts are out of view, the rope following again.
TXL_EVENT(obj_platform_pulley, Alarm_2) {
    L(1); bool partnerOut = false;
          OnPartner(self, [&](txl::Instance p) { partnerOut = StartOutOfViewSideways(self, p.xstart); });
    L(2); if (StartOutOfViewSideways(self, self.xstart) && partnerOut) {
              self.vspeed = 0;
              self.y = self.ystart;
              self[v::ready] = 0;
              TXL_WITH(self[v::rope]) self[v::ready] = 0;
          } else {
    L(3);     self.alarm[2] = 1;
          }
}

TXL_EVENT(obj_platform_pulley, Step_2) {
    L(1); const Value found = bi::collision_rectangle({self.bbox_left, self.bbox_top - 5, self.bbox_right,
                                                       self.bbox_top + 4, obj::obj_playerparent, false, false});
          // The player is read only once the band has found one.
          auto onTop = [&] {
              if (!found.Truthy()) return false;
              const txl::Instance player = txl::Of(Value(obj::obj_playerparent));
              return player.bbox_bottom < self.yprevious + 5 && player[v::state] != kCapeFlight;
          };
          if (onTop()) {
              const txl::Instance player = txl::Of(Value(obj::obj_playerparent));
              if (self[v::ready] == 0) {
                  self.vspeed += kWeight;
                  OnPartner(self, [](txl::Instance p) { p.vspeed -= kWeight; });
              }
              // A rider also on one-way ground at his feet: nothing more this step.
              if (bi::collision_rectangle({player.bbox_left, player.bbox_bottom - 1, player.bbox_right,
                                           player.bbox_bottom + 1, obj::obj_semisolid, false, true})
                      .Truthy())
                  return;
              TXL_WITH(Value(obj::obj_playerparent)) self.y = bi::ceil(other.bbox_top - 16);
          }
    L(2); bi::event_user(0);
    L(3); bi::event_user(1);
    L(4); if (self[v::ready] == 1) {
              self.gravity = kBrokenGravity;
              const Value bottom = scr::__view_get({1, 0}) + 232;
              bool partnerBelow = false;
              OnPartner(self, [&](txl::Instance p) { partnerBelow = p.y > bottom; });
              if (self.y > bottom && partnerBelow) {
                  self[v::ready] = 2;
                  self.alarm[2] = kReturnDelay;
              }
          } else {
              self.gravity = 0;
          }
}

// The descending scale brakes the pair; it stops both once it is down to the last step.
TXL_EVENT(obj_platform_pulley, Other_10) {
    L(1); if (self.vspeed > kBrake) {
              self.vspeed -= kBrake;
              OnPartner(self, [](txl::Instance p) { p.vspeed += kBrake; });
    L(2); } else if (self.vspeed == kBrake) {
              self.vspeed = 0;
              OnPartner(self, [](txl::Instance p) { p.vspeed = 0; });
          }
}

// The cap, and the break of a hanging pair whose scale rose past its rope's top: 1000 points.
TXL_EVENT(obj_platform_pulley, Other_11) {
    L(1); if (self[v::ready] == 0) {
              self[v::vspeedmax] = kHangingCap;
              if (self.y < self[v::limit]) {
                  self.speed = 0;
                  self[v::ready] = 1;
                  OnPartner(self, [](txl::Instance p) {
                      p.speed = 0;
                      p[v::ready] = 1;
                  });
                  if (bi::instance_exists(obj::obj_playerparent).Truthy()) {
                      const txl::Instance player = txl::Of(Value(obj::obj_playerparent));
                      TXL_WITH(scr::instance_create({player.x - 8, player.y, obj::obj_score})) bi::event_user(5);
                  }
              }
    L(2); } else {
              self[v::vspeedmax] = kFallingCap;
          }
    L(3); if (self.vspeed > self[v::vspeedmax]) self.vspeed = self[v::vspeedmax];
    L(4); if (self.vspeed < -self[v::vspeedmax]) self.vspeed = -self[v::vspeedmax];
}
