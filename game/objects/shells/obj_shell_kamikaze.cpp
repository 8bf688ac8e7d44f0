// The self-moving shell: chases the player along the ground two steps after it appears, bounces
// off walls at full speed with a bump, cycles its colours every 4 steps and kills the enemies it
// meets. A spin jump or a ride smashes it; the mount's tongue catches it as an idle shell.
#include "Shells_Late_Shared.h"

using namespace shells;

namespace {
constexpr int kCorpse = 639, kPalette = 1009, kCaughtSprite = 1272;
constexpr int kBumpSound = 24, kSpinBounceSound = 114;
constexpr int kPaletteEvery = 4;
constexpr double kTopSpeed = 2, kPush = 0.1;
constexpr int kPlayerBounce = 1, kExtraLife = 9;

// Toward the first player, right when level with it or when the two do not compare; left with none.
bool PlayerNotLeft(txl::Instance self) {
    return bi::instance_exists(obj::obj_playerparent).Truthy() && !(txl::Of(obj::obj_playerparent).x < self.x);
}
}  // namespace

TXL_EVENT(obj_shell_kamikaze, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 0;
          self[v::stomp] = 4;
          self[v::edible] = 1;
    L(3); self[v::deathsprite] = kCorpse;
          self[v::stompsprite] = kCorpse;
    L(4); self[v::charge] = 0;
          self[v::hitcombo] = 0;
          self[v::isflashing] = 0;
    L(5); self.alarm[11] = kPaletteEvery;
    L(6); self.image_speed = 0.3;
    L(7); self.alarm[10] = 2;
}

TXL_EVENT(obj_shell_kamikaze, Alarm_10) { L(1); self[v::charge] = 1; }

// Palette 1 up to the last, then its own colours, and round again.
TXL_EVENT(obj_shell_kamikaze, Alarm_11) {
    L(1); self.alarm[11] = kPaletteEvery;
    L(2); self[v::isflashing] += 1;
    L(3); if (self[v::isflashing] > scr::pal_swap_get_pal_count(kPalette) - 1) self[v::isflashing] = 0;
}

// Any change the inherited move made to its speed is a bump; on the ground it then leans toward
// the player a tenth a step, up to 2.
TXL_EVENT(obj_shell_kamikaze, Step_0) {
    L(1); self[v::prevhspeed] = self.hspeed;
    L(2); bi::event_inherited();
    L(3); if (self.hspeed != self[v::prevhspeed]) {
              scr::audio_stop_play_sound({kBumpSound, 0, false});
              self.hspeed = bi::sign(self.hspeed) * kTopSpeed;
              scr::instance_create({self.x - 8, self.y, obj::obj_blockbumper});
              scr::instance_create({self.x + bi::sign(self[v::prevhspeed]) * 5, self.y + 8, obj::obj_shellthump});
          }
    L(4); if (self[v::charge] == 1 && self.gravity == 0) {
              if (PlayerNotLeft(self)) {
                  self.hspeed += kPush;
                  if (self.hspeed > kTopSpeed) self.hspeed = kTopSpeed;
              } else {
                  self.hspeed -= kPush;
                  if (self.hspeed < -kTopSpeed) self.hspeed = -kTopSpeed;
              }
          }
    L(5); self[v::xscale] = PlayerNotLeft(self) ? 1 : -1;
}

// Landed on: only a spin jump or a ride smashes it, in a puff with the player's chain score; the
// rider bounces (a red mount spits two fireballs), a spinning player on foot stops falling.
TXL_EVENT(obj_shell_kamikaze, Other_11) {
    L(1); if (!(G[v::mount] == 1 || other[v::jumpstyle] == 1)) return;
    L(2); bi::audio_stop_sound(kSpinBounceSound);
    L(3); TXL_WITH(Value(obj::obj_spinthump)) bi::instance_destroy();
    L(4); scr::instance_create({bi::round(self.bbox_left + self.bbox_right) / 2, bi::round(self.bbox_top + self.bbox_bottom) / 2,
                                obj::obj_spinsmoke});
    L(5); const Value combo = txl::Of(obj::obj_playerparent)[v::hitcombo];
          const Value popup = scr::instance_create({(self.bbox_left + self.bbox_right) / 2 - 8, self.bbox_top, obj::obj_score});
          const Value step = combo <= 6 ? combo + 2 : Value(kExtraLife);
          TXL_WITH(popup) bi::event_user(step);
    L(6); other[v::hitcombo] += 1;
    L(7); if (G[v::mount] > 0) {
              TXL_WITH(other.id) bi::event_user(kPlayerBounce);
              if (G[v::mount] == 2 && G[v::mountcolour] == 1) {
                  const Value right = scr::instance_create({self.x + 12, self.y + 8, obj::obj_fireball});
                  txl::Of(right).hspeed = 1.5;
                  const Value left = scr::instance_create({self.x - 12, self.y + 8, obj::obj_fireball});
                  txl::Of(left).hspeed = -1.5;
              }
    L(8); } else if (!scr::enemy_check().Truthy()) {
              other.vspeed = 0;
          } else {
              TXL_WITH(other.id) bi::event_user(kPlayerBounce);
          }
    L(9); bi::instance_destroy();
}

// Under the tongue it becomes an idle multicoloured shell facing right; any other hit kills it.
TXL_EVENT(obj_shell_kamikaze, Other_17) {
    L(1); if (bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom, obj::obj_tongue,
                                       false, false}).Truthy()) {
              self[v::imdead] = scr::instance_create({bi::round(self.bbox_left + self.bbox_right) / 2, self.y - 2,
                                                      obj::obj_shell});
              txl::Of(self[v::imdead]).sprite_index = kCaughtSprite;
              txl::Of(self[v::imdead]).image_xscale = 1;
              bi::instance_destroy();
    L(2); } else {
              bi::event_user(0);
          }
}

// Never mirrored; the default shader comes back whatever palette it drew with.
TXL_EVENT(obj_shell_kamikaze, Draw_0) {
    L(1); if (self[v::isflashing] > 0) scr::pal_swap_set({kPalette, self[v::isflashing]});
    L(2); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y) + 1, 1, 1, 0, kWhite, 1});
    L(3); scr::pal_swap_reset();
}
