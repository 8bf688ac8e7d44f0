// The spike-ball thrower's ball: held over its thrower's head, then thrown to roll on at the speed
// it was given, pushed by slopes, a spiked enemy to a touching player; at a wall it bumps a block,
// thumps, bounces back and up and falls away through everything. It puffs away when its thrower
// vanishes before the throw or a star-powered player touches it, and frees the thrower when gone.
#include "Enemies_Shared.h"
#include "../actors/Actor_Constants.h"

using namespace enemies;

namespace {
constexpr int kBallSprite = 1335;
constexpr int kWallSound = 24;
constexpr int kHeld = 0, kInPlay = 1, kKnocked = 2;
constexpr double kKnockedGravity = 0.2, kKnockedFall = 4;
constexpr double kRollSpin = 6, kKnockedSpin = 12;
constexpr double kViewMargin = 16, kHeardMargin = 8;

void Puff(txl::Instance self) {
    const Value puff = scr::instance_create({self.x, self.y + 8, obj::obj_smoke});
    txl::Of(puff).sprite_index = kPuffSprite;
    bi::instance_destroy();
}
}  // namespace

TXL_EVENT(obj_spike_ball, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 3;
          self[v::stomp] = 2;
          self[v::edible] = 2;
          self[v::deathsprite] = kBallSprite;
          self[v::parent] = kNoone;
          self[v::ready] = kHeld;
          self[v::angle] = 0;
}

TXL_EVENT(obj_spike_ball, Destroy_0) {
    L(1); if (bi::instance_exists(self[v::parent]).Truthy()) txl::Of(self[v::parent])[v::myball] = kNoone;
}

TXL_EVENT(obj_spike_ball, Step_0) {
    L(1); if (self[v::ready] == kHeld && !bi::instance_exists(self[v::parent]).Truthy()) {
              Puff(self);
              return;
          }
    L(2); if (self[v::ready] > 0) {
              if (self[v::ready] != kInPlay) {
                  // knocked away: no terrain, a held fall
    L(3);         self.gravity = kKnockedGravity;
                  if (self.vspeed > kKnockedFall) self.vspeed = kKnockedFall;
              } else {
    L(4);         bi::event_inherited();
                  // a slope under its centre pushes it downhill by a third of its add
    L(5);         self[v::slope_below] = bi::collision_rectangle({self.x - 2, self.bbox_bottom + 1, self.x + 2,
                                                                  self.bbox_bottom + 2, obj::obj_slopeparent, true, false});
                  if (self[v::slope_below] != kNoone) self.hspeed += txl::Of(self[v::slope_below])[v::add] / 3;
              }
    L(6);     if (self[v::ready] == kInPlay) self[v::angle] -= self.hspeed * kRollSpin;
              else self[v::angle] -= self.hspeed * kKnockedSpin;
          }
    // Beside or below the view it goes; above it, it stays.
    L(7); if (scr::outside_view({kViewMargin}).Truthy() &&
              self.y > scr::__view_get({actors::kViewY, txl::BuiltinGlobal(v::view_current)}))
              bi::instance_destroy();
}

// A thrower the level has put to sleep wakes while its ball is about.
TXL_EVENT(obj_spike_ball, Step_1) {
    L(1); if (!bi::instance_exists(self[v::parent]).Truthy()) bi::instance_activate_object(self[v::parent]);
}

// Only a ball in play meets the player: a star-powered one puffs it away, else the enemy parent's
// rules hold.
TXL_COLLISION(obj_spike_ball, obj_playerparent) {
    L(1); if (self[v::ready] != kInPlay) return;
    L(2); if (bi::instance_exists(obj::obj_invincibility).Truthy()) {
              Puff(self);
              return;
          }
    L(3); bi::event_inherited();
}

// The wall test replaces the physics parent's: the probe skips the ball's top 5 and bottom 4 rows
// (8 on a slope, so the slope is no wall). At a wall: the sound near the view, a bump for the
// block there, the thump on the wall's side, and back a quarter as fast and up, knocked away.
TXL_EVENT(obj_spike_ball, Other_13) {
    L(1); const Value s = self[v::slope];
          const Value bottom = self.bbox_bottom - 4 - 4 * s;
          bool wall = self.hspeed > 0 && bi::collision_rectangle({self.bbox_right, self.bbox_top + 5, self.bbox_right + 1,
                                                                  bottom, obj::obj_solid, true, false}).Truthy();
    L(2); if (!wall)
              wall = self.hspeed < 0 && bi::collision_rectangle({self.bbox_left - 2, self.bbox_top + 5, self.bbox_left,
                                                                 bottom, obj::obj_solid, true, false}).Truthy();
    L(3); if (!wall) return;
          if (!scr::outside_view({kHeardMargin}).Truthy()) scr::audio_stop_play_sound({kWallSound, 0, false});
          scr::instance_create({self.x - 8, self.y, obj::obj_blockbumper});
          scr::instance_create({self.x + bi::sign(self.hspeed) * 5, self.y + 8, obj::obj_shellthump});
          self.vspeed = -3;
          self.hspeed = -self.hspeed / 4;
          self[v::ready] = kKnocked;
}

// Nine below its place, turned by its roll.
TXL_EVENT(obj_spike_ball, Draw_0) {
    L(1); bi::draw_sprite_ext({kBallSprite, 0, bi::round(self.x), bi::round(self.y) + 9, 1, 1, self[v::angle], kWhite,
                               1});
}
