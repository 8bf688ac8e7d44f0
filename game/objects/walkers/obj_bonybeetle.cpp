// The skeleton beetle: walks toward the player, then stands and raises its spikes on a 338-step
// cycle; while they are up it cannot be stomped. Stomped, it scatters into a bone pile that
// raises it again.
#include "Walkers_Shared.h"

using namespace walkers;

namespace {
constexpr int kWalkSprite = 239, kSpikedSprite = 238, kPileSprite = 237;
constexpr int kStompable = 4, kSpiked = 2;
constexpr int kWalkFor = 180, kStandFor = 40, kRising = 8, kUpFor = 100, kSinking = 8, kRestFor = 2;
}  // namespace

TXL_EVENT(obj_bonybeetle, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 1;
          self[v::stomp] = kStompable;
          self[v::edible] = 2;
    L(3); self[v::deathsprite] = kWalkSprite;
    L(4); self[v::enemyturn] = false;
    L(5); self.image_speed = 0.125;
    L(6); self.alarm[10] = kRestFor;
}

TXL_EVENT(obj_bonybeetle, Alarm_10) {
    L(1); bi::event_inherited();
    L(2); self.alarm[0] = kWalkFor;
}

TXL_EVENT(obj_bonybeetle, Alarm_0) {
    L(1); self.hspeed = 0;
          self.image_speed = 0;
          self.image_index = 0;
    L(2); self.alarm[1] = kStandFor;
}

TXL_EVENT(obj_bonybeetle, Alarm_1) {
    L(1); self.sprite_index = kSpikedSprite;
          self[v::stomp] = kSpiked;
    L(2); self.alarm[2] = kRising;
}

TXL_EVENT(obj_bonybeetle, Alarm_2) {
    L(1); self.image_index = 1;
    L(2); self.alarm[3] = kUpFor;
}

TXL_EVENT(obj_bonybeetle, Alarm_3) {
    L(1); self.image_index = 0;
    L(2); self.alarm[4] = kSinking;
}

TXL_EVENT(obj_bonybeetle, Alarm_4) {
    L(1); self.sprite_index = kWalkSprite;
          self[v::stomp] = kStompable;
          self.image_speed = 0.125;
    L(2); self.alarm[10] = kRestFor;
}

// The corpse shows what it shows now, spikes and all.
TXL_EVENT(obj_bonybeetle, Step_0) {
    L(1); bi::event_inherited();
    L(2); self[v::deathsprite] = self.sprite_index;
    L(3); FaceBySpeed(self);
    L(4); AimAtFarPlayer(self);
}

TXL_EVENT(obj_bonybeetle, Other_11) { CollapseIntoPile(self, {kPileSprite, kWalkSprite, -1}); }

TXL_EVENT(obj_bonybeetle, Draw_0) { CommonDraw(self); }
