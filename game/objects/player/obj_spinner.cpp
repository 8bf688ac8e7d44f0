// The spin attack: the hit box the hit objects meet in their own collision events, kept on its
// player's rounded position, drawing that player spinning in its place; three passes of its
// animation, a player that picks something up or is gone, end it.
#include "Player_Projectiles.h"

using namespace player;

namespace {
constexpr double kSpinSpeed = 0.5;
// The third pass of the animation ends the spin.
constexpr int kPasses = 2;
constexpr int kSelvaSpin = 1066, kWhite = 0xFFFFFF;
}  // namespace

TXL_EVENT(obj_spinner, Create_0) {
    L(1); PlayOnce(kSpinSound);
    L(2); self.image_speed = kSpinSpeed;
    L(3); self[v::hitcombo] = 0;
          self[v::spin] = 0;
          self[v::parent] = kNoone;
          self[kChar] = 0;
}

// Its player shown again, fully opaque.
TXL_EVENT(obj_spinner, Destroy_0) {
    L(1); const Value parent = self[v::parent];
          if (bi::instance_exists(parent).Truthy()) {
              txl::Instance player = txl::Of(parent);
              player.visible = true;
              if (player.image_alpha != 1) player.image_alpha = 1;
          }
}

// At the player's rounded position, unless it carries something or is gone.
TXL_EVENT(obj_spinner, Step_2) {
    L(1); const Value parent = self[v::parent];
          if (bi::instance_exists(parent).Truthy()) {
              const txl::Instance player = txl::Of(parent);
              if (player[v::holding] == 0) {
                  self.x = bi::round(player.x);
                  self.y = bi::round(player.y);
              } else {
                  bi::instance_destroy();
              }
          } else {
              L(2); bi::instance_destroy();
          }
}

TXL_EVENT(obj_spinner, Other_7) {
    L(1); self[v::spin] += 1;
    L(2); if (self[v::spin] > kPasses) bi::instance_destroy();
}

// The spinning player one pixel below, facing as the player and as transparent: character 3 has a
// spin of her own (in the star's colours under star power); the others spin over the effect.
TXL_EVENT(obj_spinner, Draw_0) {
    L(1); const Value parent = self[v::parent];
          if (!bi::instance_exists(parent).Truthy()) return;
          const txl::Instance player = txl::Of(parent);
    L(2); scr::player_set_palette(parent);
    L(3); const auto spin = [&](const Value& sprite) {
              bi::draw_sprite_ext({sprite, -1, bi::round(self.x), bi::round(self.y) + 1, player[v::xscale], 1, 0, kWhite,
                                   player.image_alpha});
          };
          if (self[kChar] == kFloater) {
              if (bi::instance_exists(obj::obj_invincibility).Truthy())
                  scr::draw_invincibilty_ext({player[v::p_hue], kSelvaSpin, player[v::xscale]});
              else
                  spin(kSelvaSpin);
          } else {
              spin(self.sprite_index);
              spin(scr::player_spin());
          }
    L(4); scr::pal_swap_reset();
}
