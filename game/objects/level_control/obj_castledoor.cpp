// The big door of a building's entrance scene. The fortress walker opens it (alarm 0), walks in
// and closes it (`open` 3); once the panel is back down the door takes the room the walker gave.
// Kind 0 is a panel sliding in a frame, 1 an animated door, 2 a still picture; all count the
// panel's 49 pixels, so every kind takes as long.
#include "Names.h"
#include "Facade.h"

namespace {
constexpr int kSliding = 0, kAnimated = 1;
constexpr int kOpening = 1, kOpen = 2, kClosing = 3;
constexpr int kDoorSound = 42, kThud = 127;
constexpr int kFrameSprite = 322, kPanelSprite = 323, kAnimatedSprite = 518, kStillSprite = 995;
constexpr double kFrameStep = 0.125;
}  // namespace

TXL_EVENT(obj_castledoor, Create_0) {
    L(1); self[v::doortype] = kSliding;
    L(2); self[v::open] = false;
    L(3); self[v::nextroom] = 0;
    L(4); self[v::d_y] = 0;
    L(5); self[v::f] = 0;
    L(6); self[v::thud] = false;
    L(7); scr::instance_create({self.x, self.y, obj::obj_castledoor_black});
}

TXL_EVENT(obj_castledoor, Alarm_0) {
    L(1); if (self[v::doortype] < 2) bi::audio_play_sound({kDoorSound, 0, false});
    L(2); self[v::open] = kOpening;
}

// The depth follows the kind every step: the walker sets the kind a step after making the door.
// A door closed before it opened is back at once and leaves in the same step.
TXL_EVENT(obj_castledoor, Step_0) {
    L(1); if (self[v::doortype] == kSliding)
              self.depth = 16;
          else if (self[v::doortype] == kAnimated)
              self.depth = 6;
    L(2); if (self[v::open] == kOpening) {
              self[v::d_y] -= 1;
              const Value last = bi::sprite_get_number(kAnimatedSprite) - 1;
              if (self[v::f] < last)
                  self[v::f] += kFrameStep;
              else
                  self[v::f] = last;
          }
    L(3); if (self[v::d_y] < -48 && self[v::open] == kOpening) self[v::open] = kOpen;
    L(4); if (self[v::open] == kClosing) {
              self[v::d_y] += 1;
              if (self[v::doortype] == kAnimated) {
                  if (self[v::f] > 0) {
                      self[v::f] -= kFrameStep;
                  } else {
                      if (self[v::thud] == false) {
                          bi::audio_play_sound({kThud, 0, false});
                          self[v::thud] = true;
                      }
                      self[v::f] = 0;
                  }
              }
          }
    L(5); if (self[v::d_y] >= 0 && self[v::open] == kClosing) {
              if (self[v::doortype] == kSliding && self[v::thud] == false) bi::audio_play_sound({kThud, 0, false});
              bi::room_goto(self[v::nextroom]);
          }
}

TXL_EVENT(obj_castledoor, Draw_0) {
    L(1); if (self[v::doortype] == kSliding) {
              bi::draw_sprite({kPanelSprite, 0, self.x + 8, self.y + self[v::d_y]});
              bi::draw_sprite({kFrameSprite, 0, self.x, self.y});
          }
    L(2); if (self[v::doortype] == kAnimated) bi::draw_sprite({kAnimatedSprite, self[v::f], self.x - 3, self.y});
    L(3); if (self[v::doortype] == 2) bi::draw_sprite({kStillSprite, 0, self.x, self.y});
}
