// The caped shell enemy: it stands two steps, runs at the player at 1.75, hops 30 steps later and
// levels off 16 pixels above where it took off, then glides straight on without gravity or walls.
// One carrying a feather flashes between two palette rows and drops the feather when stomped.
#include "Enemies_Shared.h"

using namespace enemies;

namespace {
constexpr int kBodySprite = 1399, kFlySprite = 1400, kPaletteSprite = 1008;
constexpr int kOnGround = 0, kHopping = 1, kGliding = 2;
constexpr double kRun = 1.75, kGlideAbove = 16;
constexpr int kTakeOffAfter = 30, kFlashEvery = 2;
}  // namespace

// The feather flag comes first, so a value given after creation still counts.
TXL_EVENT(obj_superturtek, Create_0) {
    L(1); self[v::feather] = 0;
    L(2); bi::event_inherited();
    L(3); self[v::vulnerable] = 0;
          self[v::stomp] = 0;
          self[v::edible] = 1;
          self[v::deathsprite] = kBodySprite;
          self[v::stompsprite] = kBodySprite;
          self.image_speed = 0.3;
    L(4); self[v::jumpy] = self.y;
          self[v::jumping] = kOnGround;
          self[v::isflashing] = 0;
    L(5); self.alarm[2] = kFlashEvery;
          self.alarm[10] = 2;
}

// Not the parent's start: the run towards the player (left with none, right when level).
TXL_EVENT(obj_superturtek, Alarm_10) {
    L(1); self.alarm[1] = kTakeOffAfter;
    L(2); if (bi::instance_exists(obj::obj_playerparent).Truthy() && !(txl::Of(obj::obj_playerparent).x < self.x))
              self.hspeed = kRun;
          else
              self.hspeed = -kRun;
}

// The take-off: the glide height is read before the lift off the ground.
TXL_EVENT(obj_superturtek, Alarm_1) {
    L(1); self.sprite_index = kFlySprite;
    L(2); self[v::jumping] = kHopping;
    L(3); self[v::jumpy] = self.y;
    L(4); self.y -= 1;
    L(5); self.vspeed = self[v::swimming] == false ? -4 : -1;
}

// A carrier that has lost its feather by the first flash never flashes again.
TXL_EVENT(obj_superturtek, Alarm_2) {
    L(1); if (self[v::feather] == 1) {
              self[v::isflashing] = !Value(self[v::isflashing]).Truthy();
              self.alarm[2] = kFlashEvery;
          }
}

// Under the parent's physics until it glides; on the way down from the hop it is put exactly at
// the glide height, and from then on only its speed moves it.
TXL_EVENT(obj_superturtek, Step_0) {
    L(1); if (self[v::jumping] < kGliding) {
              bi::event_inherited();
              if (self[v::jumping] == kHopping && self.vspeed > 0 && self.y > self[v::jumpy] - kGlideAbove) {
                  self[v::jumping] = kGliding;
                  self.y = self[v::jumpy] - kGlideAbove;
                  self.vspeed = 0;
                  self.gravity = 0;
              }
          }
    L(2); if (self.hspeed > 0) self[v::xscale] = 1;
          else if (self.hspeed < 0) self[v::xscale] = -1;
}

// Stomped: a feather and a blue walker on foot the way it faced, or a flat body that goes on.
TXL_EVENT(obj_superturtek, Other_11) {
    L(1); if (self[v::feather] == 1) {
              scr::instance_create({self.x, self.y, obj::obj_feather_sprout});
              TXL_WITH(scr::instance_create({self.x, self.y + 2, obj::obj_beachturtek_blue})) {
                  self.hspeed = bi::sign(other[v::xscale]);
                  self.alarm[10] = -1;
              }
              bi::instance_destroy();
          } else {
    L(2);     TXL_WITH(scr::instance_create({self.x, self.y, obj::obj_enemy_stomped})) {
                  self.sprite_index = other[v::stompsprite];
                  self.image_xscale = other[v::xscale];
                  self.image_speed = 0.3;
                  self.hspeed = other.hspeed;
              }
              bi::instance_destroy();
          }
}

// One pixel below its whole-pixel place; a carrier through the palette row it flashes to.
TXL_EVENT(obj_superturtek, Draw_0) {
    L(1); if (self[v::feather] == 1) scr::pal_swap_set({kPaletteSprite, self[v::isflashing]});
    L(2); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y) + 1, self[v::xscale], 1, 0,
                               kWhite, 1});
    L(3); scr::pal_swap_reset();
}
