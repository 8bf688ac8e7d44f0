// The bouncing fish: three low hops off the water surface, then one high leap, for ever, drifting
// 1 pixel a step towards where the player was at the start. Terrain does not stop it.
#include "Fish_Shared.h"

using namespace fish;

namespace {
constexpr double kDrift = 1, kGravity = 0.2, kLowHop = -3, kHighLeap = -6;
constexpr int kLowHops = 3;
}  // namespace

TXL_EVENT(obj_finnip_jump, Create_0) { L(1); LeaperFlags(self); }

// It hangs still until now.
TXL_EVENT(obj_finnip_jump, Alarm_10) {
    L(1); StartSpeed(self, kDrift);
    L(2); self.gravity = kGravity;
}

TXL_EVENT(obj_finnip_jump, Step_0) {
    L(1); CapFall(self);
    L(2); if (MeetsSurface(self)) {
              self.y = SurfaceLine(self);
              Splash(self, self.y - 16, kLeapSplash);
              self.gravity = kGravity;
              if (self[v::jumping] < kLowHops) {
                  self.vspeed = kLowHop;
                  self[v::jumping] = self[v::jumping] + 1;
              } else if (self[v::jumping] == kLowHops) {
                  self.vspeed = kHighLeap;
                  self[v::jumping] = 0;
              }
          }
    L(3); FaceBySpeed(self);
    // The tilt turns only the box during the third low hop; the sprite is drawn upright.
    L(4); Tilt(self, self[v::jumping] == kLowHops);
}

TXL_EVENT(obj_finnip_jump, Other_11) { L(1); walkers::StompRemoval(self); }

TXL_EVENT(obj_finnip_jump, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, self.x, self.y + 1, self[v::xscale], 1, 0, kWhite, 1});
}
