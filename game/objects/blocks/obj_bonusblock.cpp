// A ring block of the bonus game: it travels clockwise round the centre block cycling three item
// pictures until a player jumps into it from below, which freezes it on the item it shows; the
// centre block then parks it on the next slot of the grid.
#include "Blocks_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

namespace {
constexpr int kPressSound = 122;
constexpr double kCycleSpeed = 0.3, kRingBump = -2.25;
constexpr int kLeft = 80, kMiddle = 120, kRight = 160, kTop = 48, kCentreRow = 88, kBottom = 128;
constexpr int kCycling = 0, kFrozen = 1, kParking = 2, kParked = 3;

bool OnSlot(txl::Instance self) {
    const Value x = self.x, y = self.y;
    if (y == kTop || y == kBottom) return x == kLeft || x == kMiddle || x == kRight;
    if (y == kCentreRow) return x == kLeft || x == kRight;
    return false;
}

// A direction marker under the block's middle sets it off that way and goes; of several, the
// last found wins.
Value Probe(txl::Instance self, int32_t marker, int direction) {
    const Value found = bi::collision_point({self.x + 8, self.y + 8, marker, true, false});
    if (found != kNoone) {
        bi::motion_set({direction, self[v::sp]});
        TXL_WITH(found) bi::instance_destroy();
    }
    return found;
}

// Clockwise at the ring's corners: right along the top, down the right, left along the bottom, up
// the left.
void TurnAtCorners(txl::Instance self) {
    if (self.x >= kRight && self.hspeed > 0) {
        self.hspeed = 0;
        self.vspeed = self[v::sp];
        self.x = kRight;
    }
    if (self.x <= kLeft && self.hspeed < 0) {
        self.hspeed = 0;
        self.vspeed = -self[v::sp];
        self.x = kLeft;
    }
    if (self.y >= kBottom && self.vspeed > 0) {
        self.vspeed = 0;
        self.hspeed = -self[v::sp];
        self.y = kBottom;
    }
    if (self.y <= kTop && self.vspeed < 0) {
        self.vspeed = 0;
        self.hspeed = self[v::sp];
        self.y = kTop;
    }
}

// A player moving up with its head below the block's middle, in the band along its bottom edge:
// the players are set just under the block.
void HitFromBelow(txl::Instance self) {
    if (self[v::used] != kCycling || !bi::instance_exists(obj::obj_playerparent).Truthy()) return;
    const Value band = bi::collision_rectangle(
        {self.bbox_left, self.bbox_bottom + 1, self.bbox_right, self.bbox_bottom - 4, obj::obj_playerparent, true, false});
    const txl::Instance first = txl::Of(Value(obj::obj_playerparent));
    if (band == kNoone || !(first.vspeed < 0) || !(first.bbox_top > self.y + 8)) return;
    const Value d = first.y - first.bbox_top;
    Play(kBumpSound);
    Play(kPressSound);
    TXL_WITH(Value(obj::obj_playerparent)) {
        self.vspeed = 0;
        self.y = other.y + 16 + d;
    }
    self[v::used] = kFrozen;
    bi::event_user(kHitReaction);
    self[v::yoffset] = 0;
    self[v::yspeed] = kRingBump;
    self.alarm[0] = 4;
}
}  // namespace

TXL_EVENT(obj_bonusblock, Create_0) {
    L(1); self.image_speed = kCycleSpeed;
          self.image_index = 0;
          self[v::sp] = 1;
          self[v::used] = kCycling;
          self[v::yspeed] = 0;
          self[v::yoffset] = 0;
    L(2); self[v::_up] = Probe(self, obj::obj_up, 90);
          self[v::_down] = Probe(self, obj::obj_down, 270);
          self[v::_left] = Probe(self, obj::obj_left, 180);
          self[v::_right] = Probe(self, obj::obj_right, 0);
}

TXL_EVENT(obj_bonusblock, Alarm_0) { L(1); self[v::yspeed] = -kRingBump; }

TXL_EVENT(obj_bonusblock, Step_0) {
    L(1); HitFromBelow(self);
    L(2); if (self[v::used] == kCycling || self[v::used] == kFrozen) TurnAtCorners(self);
    // The drawn bump: up to -9 in four steps, back to 0 in four more, the block itself unmoved.
    L(3); self[v::yoffset] += self[v::yspeed];
          if (self[v::yspeed] > 0 && self[v::yoffset] >= 0) {
              self[v::yspeed] = 0;
              self[v::yoffset] = 0;
          }
          if (self[v::yspeed] == 0 && self[v::yoffset] != 0) self[v::yoffset] = 0;
    L(4); if (self[v::used] == kParked) {
              self.speed = 0;
              bi::move_snap({8, 8});
          }
    // Straight on, no turning, to the next slot: every corner is one.
    L(5); if (self[v::used] == kParking && OnSlot(self)) {
              self.speed = 0;
              self[v::used] = kParked;
              bi::move_snap({8, 8});
          }
}

// Frozen on the middle picture of the item it shows: 0-3.99 the first, 4-7.99 the second, else
// the third.
TXL_EVENT(obj_bonusblock, Other_10) {
    L(1); self.image_speed = 0;
    L(2); const Value i = self.image_index;
          self.image_index = i >= 0 && i <= 3.99 ? 2 : i >= 4 && i <= 7.99 ? 6 : 10;
}

TXL_EVENT(obj_bonusblock, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y) + self[v::yoffset], 1, 1, 0,
                               0xFFFFFF, 1});
}
