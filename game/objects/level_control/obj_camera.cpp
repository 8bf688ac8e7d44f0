// The camera: view 0 follows a target (the player, when one is there as it is made), snapping for
// its first five steps and then easing; it stays inside the room, scrolls up only once the player
// stands (while the vertical lock is on), shakes on request, and holds still while a power change
// freezes the level (obj_player_transform holds it and lets it go: held). gx and gy are the view's
// origin after every End Step.
#include "Level_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace level_control;

namespace {
constexpr double kShakeStart = 7.5;
constexpr int kOverlayShader = 23;

Value Clamp(const Value& v, const Value& lo, const Value& hi) { return bi::min({hi, bi::max({lo, v})}); }
}  // namespace

TXL_EVENT(obj_camera, Create_0) {
    L(1); self[v::CAM_SMOOTH] = 1;
          self.alarm[0] = 5;
    L(2); txl::SetBuiltinGlobal(v::view_enabled, true);
          bi::view_set_visible({0, true});
    L(3); self[v::camera] = bi::camera_create_view({self.x, self.y, G[v::gw], G[v::gh]});
          bi::view_set_camera({0, self[v::camera]});
    L(4); self[v::camX] = self.x;
          self[v::camY] = self.y;
          G[v::gx] = self.x;
          G[v::gy] = self.y;
    L(5); self[v::mouse_x_previous] = bi::device_mouse_x_to_gui(0);
          self[v::mouse_y_previous] = bi::device_mouse_y_to_gui(0);
    L(6); self[v::shakeValue] = 0;
          self[v::shakePower] = 0.05;
          self[v::cam_x] = 0;
          self[v::cam_y] = 0;
          self[v::scale_w] = 0;
          self[v::scale_h] = 0;
          self[v::scale] = 0;
          self[v::zoom] = true;
    L(7); self[v::follow] = obj::obj_followme;
          // A camera made once the player is there (the start marker's after the player it made,
          // the checkpoint's, a warp node's) follows that player, as the player made every camera
          // there was follow it: the newest camera has view 0, and one left on a target no room
          // places would hold the view at the level's start.
          if (!bi::instance_exists(obj::obj_followme).Truthy() && bi::instance_exists(obj::obj_playerparent).Truthy())
              self[v::follow] = bi::instance_find({obj::obj_playerparent, 0});
          self[v::targetX] = self.x;
          self[v::targetY] = self.y;
          self[v::fixed] = true;
          self[v::scroll_y] = 0;
    L(8); self[v::camDist] = -G[v::gh] / 2;
          self[v::camFov] = 90;
          self[v::camAsp] = bi::camera_get_view_width(self[v::camera]) / bi::camera_get_view_height(self[v::camera]);
    L(9); self[v::surf] = -1;
          self.depth = 1000000;
          self[v::poses] = bi::shader_get_uniform({kOverlayShader, "pos"});
}

TXL_EVENT(obj_camera, Alarm_0) { L(1); self[v::CAM_SMOOTH] = 0.2; }

TXL_EVENT(obj_camera, Step_2) {
    L(1); G[v::gx] = bi::camera_get_view_x(self[v::camera]);
          G[v::gy] = bi::camera_get_view_y(self[v::camera]);
    L(2); const Value W = bi::camera_get_view_width(self[v::camera]);
          const Value H = bi::camera_get_view_height(self[v::camera]);
          bi::camera_set_view_size({self[v::camera], G[v::gw], G[v::gh]});
    L(3); if (bi::instance_exists(self[v::follow]).Truthy()) {
              bi::event_user(0);
              txl::Instance target = txl::Of(self[v::follow]);
              self[v::targetX] = target.x - W / 2;
              if (bi::instance_exists(obj::obj_playerparent).Truthy() && self[v::fixed] == true) {
                  if (self[v::scroll_y] == false) {
                      const Value middle = G[v::gy] + G[v::gh] / 2;
                      if ((target.y < middle && txl::Of(Value(obj::obj_playerparent))[v::_grounded] == true) ||
                          target.y > middle)
                          self[v::targetY] = target.y - H / 2;
                  } else {
                      self[v::targetY] = target.y - H / 2;
                      self[v::scroll_y] = !Value(self[v::scroll_y]).Truthy();
                  }
              } else {
                  self[v::targetY] = target.y - H / 2;
              }
              self[v::targetX] = Clamp(self[v::targetX], 0, txl::BuiltinGlobal(v::room_width) - W);
              self[v::targetY] = Clamp(self[v::targetY], 0, txl::BuiltinGlobal(v::room_height) - H);
              G[v::gx] = bi::lerp({G[v::gx], self[v::targetX], self[v::CAM_SMOOTH]});
              G[v::gy] = bi::lerp({G[v::gy], self[v::targetY], self[v::CAM_SMOOTH]});
          }
    // Both draws are made every step, a zero range included, so the random sequence moves by two.
    L(4); const Value range = bi::power({self[v::shakeValue], 2}) * self[v::shakePower];
          G[v::gx] += bi::random_range({-range, range});
          G[v::gy] += bi::random_range({-range, range});
    L(5); if (self[v::held] == true) {
              // Held: the view stays, and so does the easing, which goes on from there once let go.
              G[v::gx] = bi::camera_get_view_x(self[v::camera]);
              G[v::gy] = bi::camera_get_view_y(self[v::camera]);
          } else {
              bi::camera_set_view_pos({self[v::camera], G[v::gx], G[v::gy]});
          }
          bi::camera_set_view_size({self[v::camera], G[v::gw], G[v::gh]});
    L(6); self[v::mouse_x_previous] = bi::device_mouse_x_to_gui(0);
          self[v::mouse_y_previous] = bi::device_mouse_y_to_gui(0);
    // A plain number test: 7.5 less 75 tenths is about 1e-14, still above 0, so a shake takes
    // 76 steps and ends at about -0.1 (within the comparison tolerance it would stop a step early).
    L(7); if (Value(self[v::shakeValue]).Real() > 0) self[v::shakeValue] -= 0.1;
    L(8); self[v::scale_w] = W;
          self[v::scale_h] = H;
          self[v::cam_x] = G[v::gx];
          self[v::cam_y] = G[v::gy];
}

TXL_EVENT(obj_camera, Other_10) { L(1); self[v::scale] = 0.5; }

// The screen shake, when the settings want one.
TXL_EVENT(obj_camera, Other_11) {
    L(1); if (G[v::shakes] == true) self[v::shakeValue] = kShakeStart;
}

TXL_EVENT(obj_camera, Other_25) { L(1); Retarget(self); }

// The speed lines: the view copied and drawn back through the overlay shader, its "pos" growing
// from 0.5 with the nearest player's share of its full running speed; none near the room's left
// edge, and damped by the camera's smoothing. Only at graphics level 3 with the lines switched on.
TXL_EVENT(obj_camera, Draw_0) {
    L(1); if (!bi::surface_exists(self[v::surf]).Truthy()) self[v::surf] = bi::surface_create({G[v::gw], G[v::gh]});
    L(2); if (!bi::instance_exists(obj::obj_playerparent).Truthy() || G[v::graphiclevel] != 3 || G[v::speedlines] != true)
              return;
    L(3); bi::surface_set_target(self[v::surf]);
          bi::draw_surface_stretched({txl::BuiltinGlobal(v::application_surface), 0, 0, G[v::gw], G[v::gh]});
          bi::surface_reset_target();
    L(4); const Value p = bi::instance_nearest({G[v::gx] + G[v::gw] / 2, G[v::gy] + G[v::gh] / 2, obj::obj_playerparent});
    L(5); Value amount = 0;
          if (bi::instance_exists(p).Truthy() && G[v::gx] > G[v::gw] / 2 &&
              G[v::gx] < txl::BuiltinGlobal(v::room_width) - G[v::gw] / 2) {
              const txl::Instance player = txl::Of(p);
              // A stand-in without a running speed of its own (a scripted player) shows none.
              const Value full = player[v::hspeed_run_full];
              if (bi::is_real(full).Truthy() && full > 0)
                  amount = bi::power({bi::abs(player.hspeed / full) * 0.225, 3});
          }
    L(6); amount = bi::lerp({amount, 0, self[v::CAM_SMOOTH]});
    L(7); bi::shader_set(kOverlayShader);
          bi::shader_set_uniform_f({self[v::poses], amount + 0.5, 0.5});
          bi::draw_surface_stretched({self[v::surf], G[v::gx], G[v::gy], G[v::gw], G[v::gh]});
          bi::shader_reset();
}

// The copy surface and the engine camera go with the camera object, which ends with its room: a
// camera made by script code lives until it is destroyed, so each level would keep one.
TXL_EVENT(obj_camera, CleanUp_0) {
    L(1); if (bi::surface_exists(self[v::surf]).Truthy()) bi::surface_free(self[v::surf]);
    L(2); if (bi::is_numeric(self[v::camera]).Truthy()) bi::camera_destroy(self[v::camera]);
}
