// The stacked cactus: one instance a segment. A segment rides the one 8 pixels under its box, 16
// pixels above it with its facing, swaying against its neighbours; only the lowest walks. The head
// is the weak point: when it goes, every segment below it drops as a corpse. In a snow section the
// head can be stomped and leaves a snowball.
#include "Stack_Shared.h"

using namespace walkers;

namespace {
constexpr int kCorpseSprite = 1158, kSnowCorpseSprite = 1159, kSnowSprite = 1160, kSnowballSprite = 1163;
constexpr int kHeadFrame = 0, kBodyFrame = 1;
constexpr int kSoftStomp = 1, kStompable = 4;
constexpr int kSwayEvery = 10, kHeightEvery = 2, kAimEvery = 60;
constexpr double kAim = 0.2, kDrift = 0.25;
constexpr int kHeadProbe = 8;
constexpr int kStompedEvent = 1, kFirstPayStep = 2, kMostPaidCombo = 6, kExtraLifeStep = 9;

// A missing level controller counts as the default section, which is not snow.
bool SnowSection() {
    return bi::instance_exists(obj::obj_levelcontrol).Truthy() &&
           txl::Of(obj::obj_levelcontrol)[v::inisection] == "Snow";
}

// Toward the player, left when there is none.
void Aim(txl::Instance self) { self.hspeed = PlayerRightOf(self) ? kAim : -kAim; }

// The segment becomes a falling body corpse of its own sprite, its stomped reaction drops the
// column below it, and it goes.
void Drop(txl::Instance self) {
    L(1); Value dead = scr::instance_create({self.x, self.y, obj::obj_pokey_dead});
          TXL_WITH(dead) self.sprite_index = other.sprite_index;
    L(2); bi::event_user(kStompedEvent);
    L(3); bi::instance_destroy();
}
}  // namespace

TXL_EVENT(obj_pokey, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 3;
          self[v::stomp] = kSoftStomp;
          self[v::edible] = 0;
          self[v::deathsprite] = kCorpseSprite;
          self.image_speed = 0.15;
          self.alarm[10] = 2;
    L(3); if (StackSupportBelow(self, obj::obj_pokey)) {
              self[v::mebelow] = StackSupportAt(self, obj::obj_pokey);
              self.alarm[0] = kSwayEvery;
          } else {
              self[v::mebelow] = kNoone;
          }
    L(4); self[v::a] = 1;
          self.alarm[9] = kHeightEvery;
          self[v::offset] = 0;
          self[v::offsetnext] = 0;
          self[v::offsetxscale] = 1;
    L(5); if (SnowSection()) {
              self.sprite_index = kSnowSprite;
              self[v::vulnerable] = 2;
              self[v::stomp] = kStompable;
              self[v::edible] = 0;
              self[v::deathsprite] = kSnowCorpseSprite;
          }
}

// A head that goes takes the column below it down.
TXL_EVENT(obj_pokey, Destroy_0) {
    L(1); if (self.image_index == kHeadFrame) TXL_WITH(self[v::mebelow]) Drop(self);
}

// The sway: each segment leans opposite to the one below, one phase every 10 steps.
TXL_EVENT(obj_pokey, Alarm_0) {
    L(1); if (bi::instance_exists(self[v::mebelow]).Truthy())
              self[v::offsetxscale] = -Value(txl::Of(self[v::mebelow])[v::offsetxscale]);
    L(2); const Value s = self[v::offsetxscale];
          const Value phase = self[v::offsetnext];
          if (phase == 0) self[v::offset] = s;
          else if (phase == 1) self[v::offset] = 0;
          else if (phase == 2) self[v::offset] = -s;
          else if (phase == 3) self[v::offset] = 0;
    L(3); self[v::offsetnext] += 1;
          if (self[v::offsetnext] == 4) self[v::offsetnext] = 0;
    L(4); self.alarm[0] = kSwayEvery;
}

// The column's height, for the wall test.
TXL_EVENT(obj_pokey, Alarm_9) {
    L(1); self.alarm[9] = kHeightEvery;
    L(2); StackCountHeight(self, obj::obj_pokey);
}

// Alarm 11, set here by an earlier alarm, is counted by the runner in this same step.
TXL_EVENT(obj_pokey, Alarm_10) {
    L(1); if (self.hspeed == 0) Aim(self);
          self.alarm[11] = kAimEvery;
}

TXL_EVENT(obj_pokey, Alarm_11) {
    L(1); if (self.hspeed != 0) Aim(self);
          self.alarm[11] = kAimEvery;
}

// Keeps the column below active.
TXL_EVENT(obj_pokey, Step_1) { L(1); StackKeepActive(self); }

TXL_EVENT(obj_pokey, Step_0) {
    L(1); if (StackRiding(self)) {
              StackRide(self, kDrift);
    L(2); } else if (StackSupportBelow(self, obj::obj_pokey)) {
              StackJoin(self, obj::obj_pokey);
              self.alarm[0] = kSwayEvery;
    L(3); } else {
              bi::event_inherited();
              self[v::offset] = 0;
              self[v::offsetnext] = 0;
              self.alarm[0] = -1;
          }
    L(4); const bool snow = self.sprite_index == kSnowSprite;
          if (bi::position_meeting({self.x, self.y - kHeadProbe, obj::obj_pokey}).Truthy()) {
              self.image_index = kBodyFrame;
              if (snow) self[v::stomp] = kSoftStomp;
          } else {
              self.image_index = kHeadFrame;
              self[v::stomp] = snow ? kStompable : kSoftStomp;
          }
}

// User event 0: killed, the parent's corpse shows the segment's frame.
TXL_EVENT(obj_pokey, Other_10) {
    L(1); bi::event_inherited();
    L(2); txl::Of(self[v::imdead]).image_index = self.image_index;
}

// User event 1: a snow head stomped leaves a snowball that never expires and pays the combo; a
// body drops the column below it and stays; an ordinary head is left alone.
TXL_EVENT(obj_pokey, Other_11) {
    L(1); if (self.image_index == kHeadFrame && self.sprite_index == kSnowSprite) {
              L(2); Value snowball = scr::instance_create({self.x, self.y + 4, obj::obj_brick_throw_th});
                    TXL_WITH(snowball) {
                        self.sprite_index = kSnowballSprite;
                        self.alarm[0] = -1;
                        self.alarm[1] = -1;
                    }
              L(3); bi::instance_destroy();
              L(4); const Value combo = txl::Of(obj::obj_playerparent)[v::hitcombo];
                    Value popup = scr::instance_create({(self.bbox_left + self.bbox_right) / 2 - 8, self.y, obj::obj_score});
                    TXL_WITH(popup) bi::event_user(combo <= kMostPaidCombo ? combo + kFirstPayStep : Value(kExtraLifeStep));
              L(5); txl::Of(obj::obj_playerparent)[v::hitcombo] += 1;
              L(6); return;
          }
    L(7); if (self.image_index == kBodyFrame) TXL_WITH(self[v::mebelow]) Drop(self);
}

// User event 2: turn at enemies, walking and carried.
TXL_EVENT(obj_pokey, Other_12) {
    L(1); StackTurnFrom(self, obj::obj_enemyparent);
    L(3); StackTurnFrom(self, obj::obj_holdparent_enemy);
}

// User event 3: the wall ahead, as tall as the column.
TXL_EVENT(obj_pokey, Other_13) { StackWallTurn(self); }

// Mirrored by the facing and shifted by the sway, a pixel low; the mask does neither.
TXL_EVENT(obj_pokey, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x) + self[v::offset], bi::round(self.y) + 1,
                               self[v::xscale], 1, self.image_angle, kWhite, 1});
}
