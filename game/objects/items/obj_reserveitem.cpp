// The item called out of the reserve box: it sinks a pixel a step down the view, blinking, until
// the player catches it or it leaves the room. A feather does not sink: it turns into the floating
// feather. Its look is set by its maker just after it is made, so it is read a step later.
#include "Form_Change.h"
#include "Star_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace items;

namespace {
inline constexpr const char* kReserveSound = "snd_reserve";
constexpr int kHidden = 4, kShown = 12;
constexpr int kMostHealth = 4;
}  // namespace

TXL_EVENT(obj_reserveitem, Create_0) {
    L(1); Play(AssetNamed(kReserveSound));
    L(2); self.image_speed = 0;
          self.vspeed = 1;
          self.alarm[0] = 1;
          self.alarm[2] = 1;
}

TXL_EVENT(obj_reserveitem, Alarm_0) {
    L(1); self.visible = false;
    L(2); self.alarm[1] = kHidden;
}

TXL_EVENT(obj_reserveitem, Alarm_1) {
    L(1); self.visible = true;
    L(2); self.alarm[0] = kShown;
}

TXL_EVENT(obj_reserveitem, Alarm_2) {
    L(1); if (self.sprite_index == kMushroomSprite) {
              self.image_index = 1;
    L(2); } else if (self.sprite_index == kFireFlowerSprite) {
              self.image_speed = 0.15;
    L(3); } else if (self.sprite_index == kFeatherSprite) {
              const Value feather = scr::instance_create({self.x, self.y, obj::obj_feather_sprout});
              txl::Of(feather)[v::nopoints] = true;
              txl::Of(feather).alarm[1] = 1;
              bi::instance_destroy();
          }
}

TXL_EVENT(obj_reserveitem, Step_0) {
    L(1); if (self.bbox_top > txl::BuiltinGlobal(v::room_height)) bi::instance_destroy();
}

// Caught: a mushroom grows a small player (or heals in the health mode), a star gives or renews
// the invincibility with its 1000 points, a flower gives fire and sends a fire or cape form back
// to the box. Only the star scores.
TXL_COLLISION(obj_reserveitem, obj_playerparent) {
    L(1); if (self.sprite_index == kMushroomSprite) {
              if (G[v::powerup] == 0) {
                  StartFormChange(self, kPowerupSound, 1);
              } else if (Value(G[v::healthmode]).Truthy() && txl::BuiltinGlobal(v::health) < kMostHealth) {
                  txl::SetBuiltinGlobal(v::health, txl::BuiltinGlobal(v::health) + 1);
                  Play(kPowerupSound);
                  const Value ring = scr::instance_create({self.x, self.y + 8, obj::obj_ring});
                  txl::Of(ring)[v::blend] = 1;
              } else {
                  Play(AssetNamed(kSameFormSound));
              }
    L(2); } else if (self.sprite_index == kStarSprite) {
              Play(kPowerupSound);
              StartOrRenewInvincibility(self.x, self.y);
              ThousandPoints(self);
    L(3); } else {
              if (G[v::powerup] > 1) G[v::reserveitem] = G[v::powerup];
              if (G[v::powerup] != kFireForm) {
                  ChangeForm(self, kPowerupSound, kFireForm);
              } else {
                  SameForm();
              }
          }
    L(4); bi::instance_destroy();
}
