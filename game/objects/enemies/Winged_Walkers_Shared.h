// What the two winged walkers share: the aim that sets them walking and arms the hop
// timer, the cycle's first hop, the hop cycle and wing beat of their Step, and the stomp that
// tears the wings off and leaves the plain walker at the same speed.
#pragma once

#include "Winged_Hoppers_Shared.h"

namespace enemies {
// `jumping`: 0 resting, 1 the cycle's first hop, 2 to 4 the small hops, 5 the big one.
constexpr int kFirstHop = 1, kBigHopFrom = 4, kBigHop = 5;
constexpr int kHopTimer = 10;
constexpr double kWalkerPace = 0.5;

// Hop speed, halved in water.
inline double HopSpeed(txl::Instance self, double land) { return Value(self[v::swimming]).Truthy() ? land / 2 : land; }

// Alarm 10: the hop timer, then off toward the player (right when level), whatever its speed was.
inline void WingedWalkerAim(txl::Instance self) {
    L(1); self.alarm[1] = kHopTimer;
    L(2); self.hspeed = walkers::PlayerRightOf(self) ? kWalkerPace : -kWalkerPace;
}

// Alarm 1: the cycle's first hop from the ground; in the air it tries again 10 steps later.
inline void WingedWalkerFirstHop(txl::Instance self) {
    L(1); if (self.gravity == 0) {
              self[v::jumping] = kFirstHop;
              self.vspeed = HopSpeed(self, -2.5);
          } else {
              self.alarm[1] = kHopTimer;
          }
}

// The Step: the parent's motion (no turn at ledges), then at each landing the next hop of the
// cycle, or the rest that ends it; the wings beat while it hops, twice as fast in the big hop.
inline void WingedWalkerStep(txl::Instance self) {
    L(1); bi::event_inherited();
    L(2); if (self.gravity == 0) {
              const Value jumping = self[v::jumping];
              if (jumping > 0 && jumping < kBigHopFrom) {
                  self[v::jumping] += 1;
                  self.vspeed = HopSpeed(self, -2);
              } else if (jumping == kBigHopFrom) {
                  self[v::jumping] = kBigHop;
                  self.vspeed = HopSpeed(self, -4);
              } else if (jumping == kBigHop) {
                  self[v::jumping] = 0;
                  self.alarm[1] = kHopTimer;
              }
          }
    L(3); if (self[v::jumping] == 0) self[v::wing_anim] = 0;
          else if (self[v::jumping] == kBigHop) self[v::wing_anim] += 0.3;
          else self[v::wing_anim] += 0.15;
}
}  // namespace enemies
