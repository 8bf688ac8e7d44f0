// The feather in the air: it rises 72 pixels above where it appeared, then sways down in swings
// 32 pixels wide with a 5-step pause at each end, passing through terrain. It comes in front of
// the blocks once it has left the one it rose from.
#include "Form_Change.h"
#include "Items_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace items;

namespace {
constexpr int kPause = 5, kBehindBlocks = 10, kInFront = -2;
constexpr double kRise = 72, kSwingWidth = 32, kHalfSwing = 16;

void Pause(txl::Instance self, const char* next) {
    self[v::action] = next;
    self.alarm[0] = kPause;
}
}  // namespace

TXL_EVENT(obj_feather_sprout, Create_0) {
    L(1); self.image_speed = 0;
    L(2); self.vspeed = -2.5;
          self.gravity = 0.04125;
    L(3); self[v::action] = "sprout";
    L(4); self[v::powerup] = kCapeForm;
          self[v::nopoints] = false;
}

// A swing starts sideways at half a pixel, dropping fastest.
TXL_EVENT(obj_feather_sprout, Alarm_0) {
    L(1); if (self[v::action] == "nright") {
              self.hspeed = 0.5;
              self[v::action] = "right";
          } else {
              self.hspeed = -0.5;
              self[v::action] = "left";
          }
    L(2); self.vspeed = 1.75;
}

// Swaying at once, without the rise (the reserve box's feather).
TXL_EVENT(obj_feather_sprout, Alarm_1) {
    L(1); Pause(self, "nright");
          self.depth = -1;
          self.vspeed = 0;
          self.gravity = 0;
}

TXL_EVENT(obj_feather_sprout, Step_0) {
    L(1); if (self[v::action] == "sprout") {
              if (self.y < self.ystart - kRise) {
                  Pause(self, "nright");
                  self.vspeed = 0;
                  self.gravity = 0;
              }
    L(2); } else if (self[v::action] == "right") {
              self.image_index = 0;
              if (self.x > self.xstart + kHalfSwing) {
                  self.hspeed -= 0.0625;
                  self.vspeed -= 0.06;
              } else {
                  self.hspeed += 0.06;
                  self.vspeed -= 0.08;
              }
              if (self.x > self.xstart + kSwingWidth) {
                  Pause(self, "nleft");
                  self.hspeed = 0;
              }
    L(3); } else if (self[v::action] == "left") {
              self.image_index = 1;
              if (self.x < self.xstart + kHalfSwing) {
                  self.hspeed += 0.0625;
                  self.vspeed -= 0.06;
              } else {
                  self.hspeed -= 0.06;
                  self.vspeed -= 0.08;
              }
              if (self.x < self.xstart) {
                  Pause(self, "nright");
                  self.hspeed = 0;
              }
          }
    L(4); if (self.depth == kBehindBlocks && !bi::place_meeting({self.x, self.y, obj::obj_solid}).Truthy())
              self.depth = kInFront;
}

// Not to be caught on the way up.
TXL_COLLISION(obj_feather_sprout, obj_playerparent) {
    L(1); if (self[v::action] == "sprout") return;
    L(2); TakeFeather(self, !Value(self[v::nopoints]).Truthy());
}

TXL_EVENT(obj_feather_sprout, Draw_0) { L(1); DrawItem(self); }
