// The spike-ball blowing plant: it walks slowly toward the player with a spiked ball floating
// above its head, blows the ball high, catches it on its breath and puffs bubbles while it blows.
// Its ball can only be gone after falling out of the room: then the plant stays idle.
#include "Plants_Shared.h"

using namespace enemies;

namespace {
constexpr int kBlowSprite = 1177, kRestSprite = 1178;
constexpr double kWalk = 0.5;
// The blow cycle's reference height, below the plant's top; the ball starts 24 above that top.
constexpr double kDistBelowTop = 16, kBallAboveTop = 24;
// The ball higher than this over the plant's top is not back yet.
constexpr double kBallBack = 32;
constexpr int kBubbleEvery = 4, kFirstBubble = 2, kFirstReaim = 60;
constexpr double kBubbleAboveTop = 4;
constexpr int kGroundWalk = 6;

bool HasBall(txl::Instance self) { return bi::instance_exists(self[v::myball]).Truthy(); }
// Toward the first player, right when level with it; left with none.
Value TowardPlayer(txl::Instance self) {
    return bi::instance_exists(obj::obj_playerparent).Truthy() && txl::Of(obj::obj_playerparent).x >= self.x
               ? Value(kWalk)
               : Value(-kWalk);
}
}  // namespace

TXL_EVENT(obj_puffspit, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 0;
          self[v::stomp] = 2;
          self[v::edible] = 0;
          self[v::xscale] = 1;
          self.image_speed = 0.125;
          self.alarm[0] = 2;
          self.alarm[10] = 2;
          self[v::ready] = false;
          self[v::dist] = self.bbox_top + kDistBelowTop;
    L(3); self[v::myball] = scr::instance_create({self.x, self.bbox_top - kBallAboveTop, obj::obj_puffspit_ball});
          txl::Of(self[v::myball])[v::parent] = self.id;
}

// Killed, the ball falls as a corpse.
TXL_EVENT(obj_puffspit, Destroy_0) {
    L(1); TXL_WITH(self[v::myball]) bi::event_user(0);
}

TXL_EVENT(obj_puffspit, Alarm_0) {
    L(1); if (!HasBall(self)) return;
    L(2); if (txl::Of(self[v::myball]).y < self.bbox_top - kBallBack) {
              self.alarm[0] = 1;
              return;
          }
    L(3); self[v::ready] = true;
}

TXL_EVENT(obj_puffspit, Alarm_1) {
    L(1); self.alarm[1] = kBubbleEvery;
    L(2); if (self.sprite_index == kBlowSprite) {
              const Value bubble = scr::instance_create({self.x, self.bbox_top - kBubbleAboveTop, obj::obj_puffspit_bubble});
              txl::Of(bubble)[v::parent] = self.id;
          }
}

TXL_EVENT(obj_puffspit, Alarm_10) {
    L(1); bi::event_inherited();
    L(2); self.alarm[1] = kFirstBubble;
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
    L(1); bi::instance_activate_object(self[v::myball]);
    L(2); if (HasBall(self)) txl::Of(self[v::myball]).x = self.x;
    L(3); self[v::dist] = self.bbox_top + kDistBelowTop;
    L(4); if (HasBall(self)) {
              const Value vspeed = txl::Of(self[v::myball]).vspeed;
              if (vspeed > 0) self.sprite_index = kRestSprite;
              else if (vspeed < 0) self.sprite_index = kBlowSprite;
          }
}

TXL_EVENT(obj_puffspit, Other_10) {
    L(1); txl::Of(scr::instance_create({self.x, self.y, obj::obj_smoke})).sprite_index = kPuffSprite;
    L(2); bi::instance_destroy();
}

TXL_EVENT(obj_puffspit, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), self.y + 1, self[v::xscale], 1, 0, kWhite, 1});
}
