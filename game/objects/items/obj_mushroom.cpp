// The mushroom: it walks off its block, hops on a bumped block or at the spin attack, and makes a
// small player big (or, in the health mode, heals). The 1-up walks on this code too.
#include "Items_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace items;

namespace {
double SpriteWidth(txl::Instance self) {
    return (bi::sprite_get_width(self.sprite_index) * self.image_xscale).Real();
}

constexpr double kWalk = 1, kBonusWalk = 0.5, kHop = -5;
constexpr int kThousandPoints = 5, kMostHealth = 4, kHudShowSteps = 240;

// Towards the first player (left with none); the 1-up goes half as fast beside a bonus game.
double TowardsPlayer(txl::Instance self) {
    const bool slow = self.sprite_index == kOneUpSprite && bi::instance_exists(obj::obj_bonusblock_center).Truthy();
    const double speed = slow ? kBonusWalk : kWalk;
    const bool left = !bi::instance_exists(obj::obj_playerparent).Truthy() ||
                      txl::Of(Value(obj::obj_playerparent)).x < self.x;
    return left ? -speed : speed;
}
}  // namespace

// A mushroom that rose out of its block sets off to the right.
TXL_EVENT(obj_mushroom, Alarm_10) { L(1); self.hspeed = kWalk; }

TXL_EVENT(obj_mushroom, Step_0) {
    L(1); bi::event_inherited();
    L(2); if (self[v::permission] == 0 && self.gravity == 0) {
              self[v::permission] = 1;
              self.hspeed = TowardsPlayer(self);
          }
    L(3); self.image_index = self.hspeed < 0 ? 1 : 0;
}

// The spin attack knocks it up and away.
TXL_COLLISION(obj_mushroom, obj_spinner) {
    L(1); if (self.vspeed >= 0) {
              self.vspeed = kHop;
              const double half = SpriteWidth(self) / 2;
              self.hspeed = self.x + half > other.x + half ? kWalk : -kWalk;
          }
}

// A block bumped under it: away from the block's middle, and up unless a ceiling is just above.
TXL_COLLISION(obj_mushroom, obj_blockparent) {
    L(1); if (!(other.vspeed < 0 && self.vspeed >= 0 && self.y < other.bbox_top - 11)) return;
    L(2); if (self[v::permission] == 0) {
              self[v::permission] = 1;
              self.hspeed = kWalk;
          } else {
              self.hspeed = self.x >= other.x + SpriteWidth(self) / 2 ? kWalk : -kWalk;
          }
    L(3); if (!bi::position_meeting({self.x, self.y - 8, obj::obj_solid}).Truthy()) self.vspeed = kHop;
}

// Collected: 1000 points, then a small player grows (the form-change object writes the form);
// in the health mode it heals, or goes to the backpack at full health.
TXL_COLLISION(obj_mushroom, obj_playerparent) {
    L(1); const Value pop = scr::instance_create({self.x, self.y - 8, obj::obj_score});
          TXL_WITH(pop) bi::event_user(kThousandPoints);
    L(2); if (!Value(G[v::healthmode]).Truthy()) {
              if (G[v::powerup] == 0) {
                  Play(kPowerupSound);
                  self[v::_transform] = scr::instance_create({0, 0, obj::obj_player_transform});
                  txl::Of(self[v::_transform])[v::oldpowerup] = G[v::powerup];
                  txl::Of(self[v::_transform])[v::newpowerup] = self[v::powerup];
              } else {
                  Play(AssetNamed(kSameFormSound));
              }
    L(3); } else if (txl::BuiltinGlobal(v::health) < kMostHealth) {
              txl::SetBuiltinGlobal(v::health, txl::BuiltinGlobal(v::health) + 1);
              Play(kPowerupSound);
              if (bi::instance_exists(obj::obj_hud).Truthy()) {
                  TXL_WITH(Value(obj::obj_hud)) {
                      self[v::show] = true;
                      self.alarm[2] = kHudShowSteps;
                  }
              }
              const Value ring = scr::instance_create({self.x, self.y + 8, obj::obj_ring});
              txl::Of(ring)[v::blend] = 1;
          } else {
              Play(AssetNamed(kSameFormSound));
              G[v::mushrooms] += 1;
              scr::instance_create({G[v::gw] / 2, G[v::gh] + 16, obj::obj_smallnotification});
          }
    L(4); bi::instance_destroy();
}

// Drawn a pixel low, onto the ground.
TXL_EVENT(obj_mushroom, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, self.image_index, bi::round(self.x), bi::round(self.y) + 1, 1, 1, 0,
                               0xFFFFFF, 1});
}
