// The cape the player wears: the character's End Step gives it a pose, a height and a depth; the
// cape follows the player, turns the pose into one of three animation chains (settling into rest,
// lifting into streaming, lifting into fluttering) or a fixed sprite, and draws itself only where
// nothing else shows the player's cape.
#include "scripts/player/Player_Constants.h"

#include <optional>

using namespace player;

namespace cape {
// The cape's sprites.
constexpr int kClimb = 314, kSettle = 315, kFlutter = 316, kSpinFall = 317, kSpinRise = 318, kLift = 319,
              kStream = 320, kRest = 321;
constexpr int kWhite = 0xFFFFFF;
constexpr double kChainSpeed = 0.2, kSpinSpeed = 0.5, kFlyingStream = 0.15;
// Streaming follows the player's speed: |hspeed| × 2/15 + 0.065.
constexpr double kStreamPerSpeed = 0.13333333333333333, kStreamBase = 0.065;
// On the mount the cape hangs this far behind and this far up (the mount's own frame 1: less).
constexpr double kRidingBack = 6, kRidingRaise = 8, kRidingRaiseLow = 6;

bool Is(txl::Instance self, int sprite) { return self.sprite_index == sprite; }

// Enters a chain at its first sprite unless the cape is in it already.
void Chain(txl::Instance self, int first, int last) {
    if (!Is(self, first) && !Is(self, last)) {
        self.sprite_index = first;
        self.image_speed = kChainSpeed;
        self.image_index = 0;
    }
}

// How far up the riding cape is drawn, or nothing without a mount or a power-up change to ride.
std::optional<double> RidingRaise() {
    for (const int object : {obj::obj_fendro, obj::obj_player_transform}) {
        if (!bi::instance_exists(object).Truthy()) continue;
        const txl::VariableName& frame = object == obj::obj_fendro ? v::f : v::riderframe;
        return txl::Of(object)[frame] == 1 ? kRidingRaiseLow : kRidingRaise;
    }
    return std::nullopt;
}
}  // namespace cape

TXL_EVENT(obj_cape, Create_0) {
    L(1); self.image_speed = 0;
          self.image_index = 0;
          self[v::state] = bi::int64(0);
          self[v::yy] = 0;
}

TXL_EVENT(obj_cape, Step_2) {
    L(1); if (!bi::instance_exists(obj::obj_playerparent).Truthy()) return;
          txl::Instance player = txl::Of(obj::obj_playerparent);
          self.x = player.x;
          self.y = player.y;
          self.image_xscale = player[v::xscale];
    L(2); const Value state = self[v::state];
          if (state == 0 || state == 2) {
              cape::Chain(self, cape::kSettle, cape::kRest);
          } else if (state == 1) {
              cape::Chain(self, cape::kLift, cape::kStream);
              if (cape::Is(self, cape::kStream))
                  self.image_speed = player[v::flying] > 0 ? Value(cape::kFlyingStream)
                                                             : bi::abs(player.hspeed) * cape::kStreamPerSpeed + cape::kStreamBase;
          } else if (state == 3) {
              cape::Chain(self, cape::kLift, cape::kFlutter);
          } else if (state == 4) {
              self.sprite_index = cape::kSpinRise;
              self.image_speed = cape::kSpinSpeed;
          } else if (state == 5) {
              self.sprite_index = cape::kSpinFall;
              self.image_speed = cape::kSpinSpeed;
          } else if (state == 6) {
              self.sprite_index = cape::kClimb;
              self.image_speed = 0;
              self.image_index = 0;
          }
    L(3); if (cape::Is(self, cape::kRest)) self.image_index = G[v::mount];
}

// A chain's first sprite hands over to its loop; which loop after lifting is the pose's of now.
TXL_EVENT(obj_cape, Other_7) {
    L(1); if (cape::Is(self, cape::kLift)) {
              if (self[v::state] == 1) {
                  self.sprite_index = cape::kStream;
                  self.image_speed = cape::kChainSpeed;
              } else if (self[v::state] == 3) {
                  self.sprite_index = cape::kFlutter;
                  self.image_speed = cape::kChainSpeed;
              }
    L(2); } else if (cape::Is(self, cape::kSettle)) {
              self.sprite_index = cape::kRest;
              self.image_speed = 0;
              self.image_index = 0;
          }
}

// The spin attack, the cape flight and the wall run show the cape themselves. The palette is the
// character's: the cape carries the player's, as its own would be unset.
TXL_EVENT(obj_cape, Draw_0) {
    L(1); if (!bi::instance_exists(obj::obj_playerparent).Truthy()) return;
          self[kChar] = txl::Of(obj::obj_playerparent)[kChar];
          scr::player_set_palette(obj::obj_playerparent);
    L(2); if (G[v::powerup] > 2 && !bi::instance_exists(obj::obj_spinner).Truthy() &&
              !bi::instance_exists(obj::obj_cape_fly).Truthy() && !bi::instance_exists(obj::obj_player_wallrunning).Truthy()) {
              if (G[v::mount] == 0) {
                  bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y) + 1 + self[v::yy],
                                       self.image_xscale, 1, 0, cape::kWhite, self.image_alpha});
              } else if (const std::optional<double> raise = cape::RidingRaise()) {
                  const Value back = bi::sign(txl::Of(obj::obj_playerparent)[v::xscale]) * cape::kRidingBack;
                  bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x - back), bi::round(self.y) - *raise + self[v::yy],
                                       self.image_xscale, 1, 0, cape::kWhite, self.image_alpha});
              }
          }
    L(3); bi::shader_reset();
}
