// The spike-ball blowing plant: it walks slowly toward the player with a spiked ball floating
// above its head, blows the ball high, catches it on its breath and puffs bubbles while it blows.
// Its ball can only be gone after falling out of the room: then the plant stays idle.
#include "Plants_Shared.h"

using namespace enemies;

namespace {
constexpr int kBlowSprite = 1177, kRestSprite = 1178;
constexpr double kWalk = 0.5;
constexpr int kFirstReaim = 60;
constexpr int kGroundWalk = 6;

// Toward the first player, right when level with it; left with none.
Value TowardPlayer(txl::Instance self) {
    return bi::instance_exists(obj::obj_playerparent).Truthy() && txl::Of(obj::obj_playerparent).x >= self.x
               ? Value(kWalk)
               : Value(-kWalk);
}
}  // namespace

// Its second timer starts walking.
TXL_EVENT(obj_puffspit, Create_0) { PuffspitCreate(self, 0.125, 10); }

TXL_EVENT(obj_puffspit, Destroy_0) { PuffspitDropBall(self); }

TXL_EVENT(obj_puffspit, Alarm_0) { PuffspitReady(self); }

TXL_EVENT(obj_puffspit, Alarm_1) { PuffspitBubbles(self, self.sprite_index == kBlowSprite); }

TXL_EVENT(obj_puffspit, Alarm_10) {
    L(1); bi::event_inherited();
    L(2); self.alarm[1] = kPuffspitFirstBubble;
          self.alarm[11] = kFirstReaim;
}

// A walking plant turns toward the first player; a standing one stays.
TXL_EVENT(obj_puffspit, Alarm_11) {
    L(1); if (self.hspeed != 0) self.hspeed = TowardPlayer(self);
    L(2); self.alarm[11] = bi::random(bi::round(60)) + 60;
}

TXL_EVENT(obj_puffspit, Step_0) {
    L(1); bi::event_inherited();
    L(2); bi::event_user(kGroundWalk);
    L(3); if (self.hspeed > 0) self[v::xscale] = 1;
          else if (self.hspeed < 0) self[v::xscale] = -1;
}

// Its own begin step, which keeps the ball with it, instead of the enemy parent's. Blowing shows
// while the ball rises, resting while it falls.
TXL_EVENT(obj_puffspit, Step_1) {
    PuffspitKeepBall(self);
    L(4); if (PuffspitHasBall(self)) {
              const Value vspeed = txl::Of(self[v::myball]).vspeed;
              if (vspeed > 0) self.sprite_index = kRestSprite;
              else if (vspeed < 0) self.sprite_index = kBlowSprite;
          }
}

TXL_EVENT(obj_puffspit, Other_10) { PuffspitKilled(self); }

TXL_EVENT(obj_puffspit, Draw_0) { PuffspitDraw(self); }
