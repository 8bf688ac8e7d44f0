// The player's hurt: with a partner in the room the one hit vanishes; alone, the display shows,
// and unless invulnerable the first of the mount, the cape flight, the power-up form, a point of
// health or the life pays for the hit.
#include "Player_Hurt.h"
#include "scripts/player/Player_Constants.h"
#include "scripts/player/Player_Phases.h"

namespace player {
namespace {
constexpr int kPoofSound = 1001, kCapeLostSound = 1002, kMountLostSound = 1007, kPowerDownSound = 1009;
constexpr int kHurtPuffSprite = 7073;
constexpr int kDisplaySteps = 240, kInvulnerableSteps = 90;
// The mount runs off the way the rider faced, at twice its facing, and waits 16 steps.
constexpr int kMountLeaves = 2, kMountWait = 16, kMountSpeed = 2;
constexpr double kRiderBounce = -4;
constexpr int kBig = 1;

// The power change a hit starts: the player stays (or becomes) big.
void PowerDown(txl::Instance self) {
    const Value made = scr::instance_create({0, 0, obj::obj_player_transform});
    self[v::_transform] = made;
    txl::Instance transform = txl::Of(made);
    transform[v::hurt] = true;
    transform[kChar] = self[kChar];
    transform[v::oldpowerup] = G[v::powerup];
    transform[v::newpowerup] = kBig;
    G[v::hits] += 1;
}

// The partner takes over from the one hit, which vanishes in a puff.
void Vanish(txl::Instance self) {
    L(2); PlayOnce(kPoofSound);
    L(3); txl::Of(scr::instance_create({self.x, self.y, obj::obj_smoke})).sprite_index = kHurtPuffSprite;
    L(4); TXL_WITH(Value(obj::obj_playerparent)) {
              self[v::gravity_enable] = true;
              self[v::control_enable] = true;
              self[v::mode] = 2;
          }
    L(5); bi::instance_destroy();
    L(6); G[v::player] = txl::Of(Value(obj::obj_playerparent))[kChar];
    L(7); if (bi::instance_exists(obj::obj_camera).Truthy())
              TXL_WITH(Value(obj::obj_camera)) self[v::follow] = bi::instance_nearest({self.x, self.y, obj::obj_playerparent});
}
}  // namespace

void Hurt(txl::Instance self) {
    L(1); if (self[v::control_enable] != true) return;
          if (bi::instance_number(obj::obj_playerparent) != 1) return Vanish(self);
    L(8); if (txl::BuiltinGlobal(v::health) > 0 && bi::instance_exists(obj::obj_hud).Truthy())
              TXL_WITH(Value(obj::obj_hud)) {
                  self[v::show] = true;
                  self.alarm[2] = kDisplaySteps;
              }
    L(9); if (self[v::invulnerable] == true) return;
    L(10); if (G[v::mount] == 1) {
               PlayOnce(kMountLostSound);
               TXL_WITH(Value(obj::obj_fendro)) {
                   self[v::state] = bi::int64(kMountLeaves);
                   self[v::xscale] = other[v::xscale];
                   self.hspeed = self[v::xscale] * kMountSpeed;
                   self[v::licking] = 0;
                   self[v::anim] = 0;
                   self[v::rideme] = 0;
                   self.alarm[0] = kMountWait;
               }
               self.vspeed = kRiderBounce;
               self.visible = true;
               self[v::holding] = 0;
               G[v::mount] = 0;
    L(11); } else if (bi::instance_exists(obj::obj_cape_fly).Truthy()) {
               PlayOnce(kCapeLostSound);
               TXL_WITH(Value(obj::obj_cape_fly)) bi::instance_destroy();
               self[v::jumpstyle] = 1;
    L(12); } else if (G[v::powerup] > 1) {
               PlayOnce(kPowerDownSound);
               PowerDown(self);
    L(13); } else if (G[v::powerup] == kBig) {
               PlayOnce(kPowerDownSound);
               if (G[v::healthmode] == 1) {
                   if (txl::BuiltinGlobal(v::health) > 1) {
                       PowerDown(self);
                       txl::SetBuiltinGlobal(v::health, txl::BuiltinGlobal(v::health) - 1);
                   } else {
    L(14);             const Value dead = bi::instance_create_depth({self.x, self.y, self.depth - 1, obj::obj_player_dead});
                       txl::Of(dead)[kChar] = self[kChar];
                       if (bi::instance_exists(obj::obj_player_transform).Truthy())
                           bi::instance_destroy(obj::obj_player_transform);
                       bi::instance_destroy();
                       return;
                   }
               }
    L(15); } else if (G[v::powerup] == 0) {
               scr::instance_create({self.x, self.y, obj::obj_player_dead});
               bi::instance_destroy();
               return;
           }
    L(16); self[v::invulnerable] = true;
           self.alarm[0] = kInvulnerableSteps;
           self.alarm[1] = 1;
}
}  // namespace player
