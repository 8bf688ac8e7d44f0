// The yellow climber: it starts at rest and is steered toward the player on both axes, up to 1.8
// pixels a step each; the edges of its climbable area throw it back at 1.5. Walls do not stop it.
#include "Climbers_Shared.h"
#include "Walkers_Shared.h"
#include "Names.h"
#include "Facade.h"

namespace {
constexpr double kPull = 0.0524, kFastest = 1.8, kThrownBack = 1.5;

// Toward the player's side on one axis (the low side when there is none), held at the fastest.
Value Steer(const Value& speed, bool towardLow) {
    if (towardLow) return bi::max({speed - kPull, -kFastest});
    return bi::min({speed + kPull, kFastest});
}
}  // namespace

// Also set when it is made: one made after its room started would otherwise read it unset.
TXL_EVENT(obj_netturtek_yellow, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::charge] = 0;
}

TXL_EVENT(obj_netturtek_yellow, Other_4) { walkers::ChargeFlag(self); }

TXL_EVENT(obj_netturtek_yellow, Step_0) {
    L(1); if (self[v::charge] == 1) {
              const bool player = bi::instance_exists(obj::obj_playerparent).Truthy();
              self.hspeed = Steer(self.hspeed, !player || txl::Of(obj::obj_playerparent).x < self.x);
              self.vspeed = Steer(self.vspeed, !player || txl::Of(obj::obj_playerparent).y < self.y);
          }
    L(2); self.image_speed = 0.3;
    L(3); climbers::CopyCorpseSprites(self);
    L(4); if (self.hspeed < 0 && climbers::OffClimb(self.bbox_left - 1, self.y + 8)) self.hspeed = kThrownBack;
          if (self.hspeed > 0 && climbers::OffClimb(self.bbox_right + 1, self.y + 8)) self.hspeed = -kThrownBack;
          if (self.vspeed < 0 && climbers::OffClimb(self.x + 8, self.bbox_top - 1)) self.vspeed = kThrownBack;
          if (self.vspeed > 0 && climbers::OffClimb(self.x + 8, self.bbox_bottom + 1)) self.vspeed = -kThrownBack;
}
