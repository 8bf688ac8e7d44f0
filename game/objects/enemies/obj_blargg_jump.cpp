// The lurker's leaper: it jumps out towards the player's side (left with none), falls back at up
// to 4 and goes once it is 32 pixels below view 0, through everything in its way. It hurts on
// contact; a spin-jumping or mounted player coming down on it bounces off, and it flies on.
#include "Enemies_Shared.h"
#include "../actors/Actor_Constants.h"

using namespace enemies;

namespace {
constexpr int kBounceSound = 114, kBouncePuff = 1356;
constexpr double kLeap = -3, kPull = 0.12, kSideways = 0.75, kFallTop = 4, kBelowView = 32;
constexpr double kTopBand = 5, kPuffAboveFeet = 8;
constexpr int kHurt = 0, kBounce = 1;
}  // namespace

TXL_EVENT(obj_blargg_jump, Create_0) {
    L(1); self.image_speed = 0.05;
          self[v::xscale] = 1;
          self.vspeed = kLeap;
          self.gravity = kPull;
    L(2); self.hspeed = walkers::PlayerRightOf(self) ? kSideways : -kSideways;
}

TXL_EVENT(obj_blargg_jump, Step_0) {
    L(1); self[v::xscale] = bi::sign(self.hspeed);
    L(2); if (self.vspeed > kFallTop) {
              self.vspeed = kFallTop;
              self.gravity = 0;
          }
    // Measured against view 0, whichever view is current.
    L(3); if (self.y > scr::__view_get({actors::kViewY, 0}) + scr::__view_get({actors::kViewH, 0}) + kBelowView)
              bi::instance_destroy();
}

// Coming down onto its top: a spin jump or the mount bounces, anything else hurts; from the side,
// below or rising, it hurts. A player standing on it is not coming down.
TXL_COLLISION(obj_blargg_jump, obj_playerparent) {
    L(1); if (other.bbox_bottom < self.bbox_top + kTopBand && other.vspeed > 0) {
              if (G[v::mount] > 0 || other[v::jumpstyle] == 1) {
                  scr::audio_stop_play_sound({kBounceSound, 0, false});
                  TXL_WITH(other.id) bi::event_user(kBounce);
                  const Value puff = scr::instance_create({other.x, other.bbox_bottom - kPuffAboveFeet, obj::obj_smoke});
                  txl::Of(puff).sprite_index = kBouncePuff;
              } else {
                  TXL_WITH(other.id) bi::event_user(kHurt);
              }
          } else {
    L(2);     TXL_WITH(other.id) bi::event_user(kHurt);
          }
}

// Only x is rounded.
TXL_EVENT(obj_blargg_jump, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), self.y, self[v::xscale], 1, 0, kWhite, 1});
}
