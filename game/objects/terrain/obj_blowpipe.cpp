// A blowing pipe: the current out of its mouth pushes a player along it up to a speed of 4, and two
// emitters sweep bubbles across the mouth. The direction comes from the sign it was placed over;
// a running Q-switch stops the current and the bubbles but not the emitters' timers.
#include <utility>

#include "Names.h"
#include "Facade.h"

namespace {
constexpr int kPipeUp = 0, kPipeDown = 1, kPipeLeft = 2, kPipeRight = 3;
constexpr double kPipeBand = 80, kPipeWidth = 31, kPipePush = 0.5, kPipeTop = 4, kPipeBubbleSpeed = 6;
constexpr int kPipeFirstWait = 5, kPipeLongestWait = 10, kPipeSweep = 8;

// A room without a level controller counts as the switch being off.
bool PipeSwitchOn() {
    return bi::instance_exists(obj::obj_levelcontrol).Truthy() &&
           Value(txl::Of(Value(obj::obj_levelcontrol))[v::switchon]).Truthy();
}

// One emitter: the offset runs 1 .. 8 .. 0 and on, a bubble at its point along the mouth; then the
// next wait of 5 to 10 steps, also while the Q-switch runs.
void PipeBubble(txl::Instance self, const txl::VariableName& offset, const txl::VariableName& down, bool second) {
    const Value d = self[v::direct];
    if (!(d == kPipeUp || d == kPipeDown || d == kPipeLeft || d == kPipeRight)) return;
    if (Value(self[down]).Truthy()) {
        self[offset] -= 1;
        if (self[offset] == 0) self[down] = false;
    } else {
        self[offset] += 1;
        if (self[offset] == kPipeSweep) self[down] = true;
    }
    const Value o = self[offset];
    Value x, y, dir;
    if (d == kPipeUp || d == kPipeDown) {
        x = second ? self.bbox_right - 4 - o : self.bbox_left + o;
        y = d == kPipeUp ? self.bbox_top - 4 : Value(self.bbox_bottom);
        dir = d == kPipeUp ? 90 : 270;
    } else {
        x = d == kPipeLeft ? self.bbox_left - 4 : Value(self.bbox_right);
        y = second ? self.bbox_bottom - 4 - o : self.bbox_top + o;
        dir = d == kPipeLeft ? 180 : 0;
    }
    const Value bubble = scr::instance_create({x, y, obj::obj_bubble_blown});
    TXL_WITH(bubble) bi::motion_set({dir, kPipeBubbleSpeed});
}

void PipeEmit(txl::Instance self, const txl::VariableName& offset, const txl::VariableName& down, int alarm, bool second) {
    if (!PipeSwitchOn()) PipeBubble(self, offset, down, second);
    self.alarm[alarm] = bi::round(bi::random_range({kPipeFirstWait, kPipeLongestWait}));
}
}  // namespace

TXL_EVENT(obj_blowpipe, Create_0) {
    L(1); self[v::direct] = kPipeUp;
          self[v::a] = 0;
          self[v::b] = 0;
          self[v::ready1] = false;
          self[v::ready2] = false;
    L(2); self.alarm[0] = kPipeFirstWait;
          self.alarm[1] = kPipeFirstWait;
    // The first sign met gives the direction and goes; any other stays.
    L(3); const std::pair<int32_t, int> signs[] = {
              {obj::obj_up, kPipeUp}, {obj::obj_down, kPipeDown}, {obj::obj_left, kPipeLeft}, {obj::obj_right, kPipeRight}};
          for (auto [sign, direct] : signs) {
              const Value found = bi::collision_rectangle(
                  {self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom, sign, false, false});
              if (found.Truthy()) {
                  self[v::direct] = direct;
                  TXL_WITH(found) bi::instance_destroy();
                  break;
              }
          }
}

TXL_EVENT(obj_blowpipe, Alarm_0) { L(1); PipeEmit(self, v::a, v::ready1, 0, false); }

TXL_EVENT(obj_blowpipe, Alarm_1) { L(1); PipeEmit(self, v::b, v::ready2, 1, true); }

// The band is 32 wide from the pipe's corner and 80 long off its mouth; upward it runs to the tide
// water's surface instead when the room has tides, however far that is.
TXL_EVENT(obj_blowpipe, Step_0) {
    L(1); if (!bi::instance_exists(obj::obj_playerparent).Truthy()) return;
    L(2); if (PipeSwitchOn()) return;
    L(3); const Value d = self[v::direct];
          Value x1, y1, x2, y2;
          if (d == kPipeUp) {
              x1 = self.x;
              x2 = self.x + kPipeWidth;
              y2 = self.bbox_top;
              y1 = bi::instance_exists(obj::obj_water_tides).Truthy()
                       ? Value(txl::Of(Value(obj::obj_water_tides)).bbox_top)
                       : self.bbox_top - kPipeBand;
          } else if (d == kPipeDown) {
              x1 = self.x, y1 = self.bbox_bottom, x2 = self.x + kPipeWidth, y2 = self.bbox_bottom + kPipeBand;
          } else if (d == kPipeLeft) {
              x1 = self.bbox_left - kPipeBand, y1 = self.y, x2 = self.bbox_left, y2 = self.y + kPipeWidth;
          } else if (d == kPipeRight) {
              x1 = self.bbox_right, y1 = self.y, x2 = self.bbox_right + kPipeBand, y2 = self.y + kPipeWidth;
          } else {
              return;
          }
    L(4); if (!bi::collision_rectangle({x1, y1, x2, y2, obj::obj_playerparent, false, false}).Truthy()) return;
          txl::Instance p = txl::Of(Value(obj::obj_playerparent));
    // The speed along the current is tested before the push: -3.8 goes on to -4.3.
    L(5); const bool vertical = d == kPipeUp || d == kPipeDown;
          const double sign = d == kPipeUp || d == kPipeLeft ? -1 : 1;
          const Value along = vertical ? Value(p.vspeed) : Value(p.hspeed);
          if (!(along * sign < kPipeTop)) return;
    L(6); const Value pushed = along + sign * kPipePush;
          TXL_WITH(Value(obj::obj_playerparent)) {
              if (vertical)
                  self.vspeed = pushed;
              else
                  self.hspeed = pushed;
          }
}
