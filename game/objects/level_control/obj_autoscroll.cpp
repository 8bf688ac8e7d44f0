// A level that scrolls by itself: the camera follows this controller, which drives right (or along
// `mypath`) at a speed ramping to `maxspd`. While the level's barrier is up it keeps the player
// inside the moving view, pushed at 8 pixels from either side, and kills one squeezed there
// against a wall or fallen well below the view (unless `candie` says it only pushes).
#include "Names.h"
#include "Facade.h"

namespace {
constexpr int kNoPath = -4;
constexpr double kRamp = 0.01;
constexpr double kEdge = 8, kFallBelow = 248;
constexpr int kViewX = 0, kViewY = 1, kViewW = 2;

// A wall in the two-pixel strip at one side of the player's box, its top four rows and bottom
// row left out; moving walls count too.
bool Wall(const Value& left, const Value& top, const Value& right, const Value& bottom) {
    for (int32_t wall : {obj::obj_solid, obj::obj_solid_moving})
        if (bi::collision_rectangle({left, top, right, bottom, wall, true, false}) != -4) return true;
    return false;
}

// The path speed is a built-in of the instance that the façade has no field for.
Value PathSpeed(txl::Instance self) { return bi::variable_instance_get({self.id, "path_speed"}); }
void SetPathSpeed(txl::Instance self, const Value& speed) { bi::variable_instance_set({self.id, "path_speed", speed}); }

void Crush(const txl::Instance& player) {
    scr::instance_create({player.x, player.y, obj::obj_player_dead});
    txl::Instance self{nullptr};
    TXL_WITH(Value(obj::obj_playerparent)) bi::instance_destroy();
}
}  // namespace

TXL_EVENT(obj_autoscroll, Create_0) {
    L(1); self[v::mypath] = kNoPath;
          self[v::maxspd] = 0.5;
          self.alarm[0] = 90;
          self.alarm[2] = 1;
          self[v::mode] = 0;
          self[v::candie] = 1;
    L(2); TXL_WITH(Value(obj::obj_camera)) self[v::follow] = other.id;
}

// A placed controller set to only push kills from here on.
TXL_EVENT(obj_autoscroll, Alarm_0) { L(1); self[v::candie] = true; }

TXL_EVENT(obj_autoscroll, Alarm_2) {
    L(1); if (self[v::mypath] != kNoPath) {
              bi::path_start({self[v::mypath], kRamp, 0, false});
    L(2); } else if (self[v::mode] == 0) {
              self.hspeed = kRamp;
          }
}

// The barrier reads the view the camera left last frame; a crush ends the step.
TXL_EVENT(obj_autoscroll, Step_0) {
    L(1); if (self[v::mypath] != kNoPath) {
              const Value faster = PathSpeed(self) + kRamp;
              SetPathSpeed(self, faster > self[v::maxspd] ? faster - kRamp : faster);
          } else if (self[v::mode] == 0) {
              self.hspeed = self.hspeed + kRamp;
              if (self.hspeed > self[v::maxspd]) self.hspeed = self[v::maxspd];
          }
    L(2); if (!bi::instance_exists(obj::obj_playerparent).Truthy()) return;
    // Without a level controller there is no barrier to keep.
          if (!bi::instance_exists(obj::obj_levelcontrol).Truthy() ||
              txl::Of(Value(obj::obj_levelcontrol))[v::barrier] != 1)
              return;
    L(3); const Value vx = scr::__view_get({kViewX, 0}), vy = scr::__view_get({kViewY, 0}), vw = scr::__view_get({kViewW, 0});
          txl::Instance p = txl::Of(Value(obj::obj_playerparent));
          const bool leftWall = Wall(p.bbox_left - 1, p.bbox_top + 4, p.bbox_left, p.bbox_bottom - 1);
          const bool rightWall = Wall(p.bbox_right, p.bbox_top + 4, p.bbox_right + 1, p.bbox_bottom - 1);
    L(4); if (p.x <= vx + kEdge) {
              if (rightWall && self[v::candie] == 1) return Crush(p);
              const bool leftward = p.hspeed < 0;
              TXL_WITH(Value(obj::obj_playerparent)) {
                  self.x = vx + kEdge;
                  if (leftward) self.hspeed = 0;
              }
          }
    L(5); if (p.x >= vx + vw - kEdge) {
              if (leftWall && self[v::candie] == 1) return Crush(p);
              const bool rightward = p.hspeed > 0;
              TXL_WITH(Value(obj::obj_playerparent)) {
                  self.x = vx + vw - kEdge;
                  if (rightward) self.hspeed = 0;
              }
          }
    L(6); if (p.y > vy + kFallBelow && self[v::candie] == 1) Crush(p);
}
