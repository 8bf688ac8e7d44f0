// The hidden mole: a player within 96 pixels to either side (at any height) brings its mound up,
// and 80 steps later it bursts out, leaving the hole (or nothing, on a one-way platform). Placed on
// the 32 by 16 grid it lets out a chaser, elsewhere a hopping walker.
#include "Walkers_Shared.h"

using namespace walkers;

namespace {
constexpr int kMoundSprite = 948, kPlatformMoundSprite = 949, kHoleSprite = 950, kDebrisSprite = 1264;
constexpr int kBreakSound = 21;
constexpr double kNear = 96;
constexpr int kWarning = 80;
struct Piece {
    int frame, direction;
};
constexpr Piece kPieces[] = {{3, 45}, {1, 60}, {0, 120}, {2, 135}};

// Solid ground is itself a one-way platform to the terrain's parentage, so a platform is only one
// where no solid lies under the mole: else every mole in the ground would leave no hole.
bool OnPlatform(txl::Instance self) {
    return bi::place_meeting({self.x, self.y + 1, obj::obj_semisolid}).Truthy() &&
           !bi::place_meeting({self.x, self.y + 1, obj::obj_solid}).Truthy();
}
}  // namespace

TXL_EVENT(obj_monty_dig, Create_0) {
    L(1); self.image_speed = 0.125;
    L(2); self[v::type] = bi::place_snapped({32, 16}).Truthy() ? 1 : 0;
    L(3); if (OnPlatform(self)) self.sprite_index = kPlatformMoundSprite;
}

TXL_EVENT(obj_monty_dig, Alarm_0) {
    L(1); scr::audio_stop_play_sound({kBreakSound, 0, false});
    L(2); Value leaper = scr::instance_create({self.x, self.y, obj::obj_monty_jump});
          TXL_WITH(leaper) self[v::type] = other[v::type];
    L(3); for (const Piece& p : kPieces) scr::shard_create({self.x + 8, self.y + 8, kDebrisSprite, p.frame, 6, p.direction});
    L(4); if (self.sprite_index == kMoundSprite) {
              self.sprite_index = kHoleSprite;
              self.image_speed = 0;
              self.image_index = 1;
          } else {
              bi::instance_destroy();
          }
}

TXL_EVENT(obj_monty_dig, Step_0) {
    L(1); if (bi::instance_exists(obj::obj_playerparent).Truthy() && !Value(self.visible).Truthy()) {
              const Value px = txl::Of(obj::obj_playerparent).x;
              if (px > self.x - kNear && px < self.x + kNear) {
                  self.visible = true;
                  self.alarm[0] = kWarning;
              }
          }
}
