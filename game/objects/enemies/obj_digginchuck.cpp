// The digging footballer: unhurt, it stands facing the player, digs up a mud ball and throws it in
// front of it, three to a batch with a longer pause after each batch; its first stun makes it a
// charging footballer that never digs again.
#include "Footballers_Shared.h"

using namespace footballers;

namespace {
constexpr int kDigSprite = 401, kRestSprite = 402, kHeldRockSprite = 954;
constexpr int kThrownFrame = 2;
constexpr int kBatch = 3, kFirstWindUp = 60, kPoseFor = 30, kNextWindUp = 90, kAfterBatch = 180;
}  // namespace

TXL_EVENT(obj_digginchuck, Create_0) {
    L(1); bi::event_inherited();
    L(2); self.alarm[10] = -1;
          self.alarm[0] = kFirstWindUp;
    L(3); self.image_speed = 0;
          self[v::balls] = kBatch;
    L(4); self[v::ready] = 0;
}

TXL_EVENT(obj_digginchuck, Alarm_0) { ThrowerWindUp(self, kDigSprite); }

// The throw: the digging plays on from where it was held, the mud ball leaves at once, silently.
TXL_EVENT(obj_digginchuck, Alarm_1) {
    if (!Unhurt(self)) {
        bi::event_inherited();
        return;
    }
    L(1); self.image_speed = 0.2;
          self[v::ready] = 2;
    L(2); Lob(self, obj::obj_mudball, 0.5, -3);
}

// The end of the throwing pose: resting.
TXL_EVENT(obj_digginchuck, Alarm_2) {
    L(1); self.sprite_index = kRestSprite;
          self.image_speed = 0.015;
          self.image_index = 0;
}

TXL_EVENT(obj_digginchuck, Step_0) { ThrowerStep(self); }

TXL_EVENT(obj_digginchuck, Other_11) { ThrowerStomped(self); }

// The dig is over: the pose held, one ball fewer, and the next wind-up after 90 steps, or 180 once
// the batch is thrown.
TXL_EVENT(obj_digginchuck, Other_7) {
    L(1); if (!Unhurt(self)) {
              bi::event_inherited();
              return;
          }
    L(2); if (self.sprite_index == kDigSprite) {
              self.image_speed = 0;
              self.image_index = kThrownFrame;
              self[v::ready] = 0;
              self[v::balls] -= 1;
              self.alarm[2] = kPoseFor;
              if (self[v::balls] <= 0) {
                  self[v::balls] = kBatch;
                  self.alarm[0] = kAfterBatch;
              } else {
                  self.alarm[0] = kNextWindUp;
              }
          }
}

TXL_EVENT(obj_digginchuck, Draw_0) { ThrowerDraw(self, kHeldRockSprite); }
