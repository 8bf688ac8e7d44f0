// The magic show's three volunteers, one instance leading a line of three: they wait beside the
// magician, walk to the big box and step in one after another; then the box closes and the
// magician goes on with the show.
#include "Front_End_Shared.h"

using namespace front_end;

namespace {
constexpr int kWalkSprite = 1070, kMagicianSprite = 757;
constexpr int kWait = 45;
constexpr double kSpacing = 32;

// Each volunteer's walk cycle, standing sheet (frame 1 standing, 3 stepping in) and waiting pose.
struct Volunteer {
    int walk, stand, wait;
};
constexpr Volunteer kVolunteers[3] = {{1070, 1067, 1071}, {1208, 1205, 1209}, {1448, 1444, 1449}};
constexpr int kInLine = 0, kSteppingIn = 1, kInside = 2;

Value CState(txl::Instance self, int j) { return self[v::c_states][j]; }
}  // namespace

TXL_EVENT(obj_selected_s2, Create_0) {
    L(1); self[v::state] = 0;
          self.hspeed = -1;
          self[v::offset] = 0;
          self.image_speed = 0.2;
    L(2); self[v::c_states] = bi::array_create({3, kInLine});
          self[v::go] = false;
}

TXL_EVENT(obj_selected_s2, Alarm_0) {
    L(1); self[v::go] = true;
          self.hspeed = -1;
}

// The volunteer at the box is inside; after the last one the box closes 45 steps on.
TXL_EVENT(obj_selected_s2, Alarm_1) {
    L(1); for (int j = 0; j < 3; ++j)
              if (CState(self, j) == kSteppingIn) {
                  self[v::c_states][j] = kInside;
                  if (j == 2) self.alarm[2] = kWait;
              }
    L(2); self.hspeed = -1;
}

TXL_EVENT(obj_selected_s2, Alarm_2) {
    L(1); TXL_WITH(obj::obj_bigbox) self.image_index = 1;
    L(2); TXL_WITH(obj::obj_magician_s2) {
              self.sprite_index = kMagicianSprite;
              self.image_xscale = 1;
              self.x = self.x - 16;
              self.alarm[1] = kWait;
          }
}

// The stops are exact places: the line moves one whole pixel a step.
TXL_EVENT(obj_selected_s2, Step_0) {
    L(1); self.image_xscale = bi::sign(self.hspeed);
    L(2); if (self.hspeed != 0) self.sprite_index = kWalkSprite;
    L(3); if (self[v::state] == 0) {
              if (self.x == txl::Of(obj::obj_magician_s2).x + kSpacing) {
                  self.hspeed = 0;
                  self[v::go] = false;
                  TXL_WITH(obj::obj_magician_s2) self.image_xscale = -1;
                  self[v::state] = 1;
                  self.alarm[0] = kWait;
              }
          } else if (self[v::state] == 1) {
    L(4);     for (int j = 0; j < 3; ++j)
                  if (CState(self, j) == kInLine && self.x == txl::Of(obj::obj_bigbox).x - kSpacing * j) {
                      self.hspeed = 0;
                      self[v::c_states][j] = kSteppingIn;
                      self.alarm[1] = kWait;
                  }
          }
}

// Walking, the followers trail behind in step with the leader; standing at the box, the one at it
// steps in and the others wait facing it; those inside are not drawn.
TXL_EVENT(obj_selected_s2, Draw_0) {
    L(1); if (self.hspeed != 0) {
              self[v::offset] = bi::sign(self.hspeed);
              const Value offset = self[v::offset];
              if (CState(self, 0) != kInside) bi::draw_self();
              for (int j = 1; j < 3; ++j)
                  if (CState(self, j) != kInside)
                      bi::draw_sprite_ext({kVolunteers[j].walk, self.image_index, self.x - offset * kSpacing * j, self.y,
                                           self.image_xscale, self.image_yscale, self.image_angle, self.image_blend,
                                           self.image_alpha});
              return;
          }
    L(2); self[v::offset] = 1;
          const Value offset = self[v::offset];
          const bool standing = self[v::state] == 0 || (self[v::state] == 1 && !(self[v::go] == true));
    L(3); for (int j = 0; j < 3; ++j) {
              const Value at = self.x + offset * kSpacing * j;
              if (standing) bi::draw_sprite({kVolunteers[j].stand, 1, at, self.y});
              else if (self[v::state] == 1 && CState(self, j) == kSteppingIn)
                  bi::draw_sprite({kVolunteers[j].stand, 3, at, self.y});
              else if (self[v::state] == 1 && CState(self, j) == kInLine)
                  bi::draw_sprite_ext({kVolunteers[j].wait, 0, at, self.y, -1, self.image_yscale, self.image_angle,
                                       self.image_blend, self.image_alpha});
          }
}
