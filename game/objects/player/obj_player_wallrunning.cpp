// The player running straight up a wall from a wall triangle: the hidden player follows the runner,
// which climbs by its own speed until the player jumps off, the wall ends, the run is too slow or
// meets a solid, or the player goes away; each end hands the motion over to the player.
#include "Scripted_Players.h"

namespace sp = scripted;

namespace {
constexpr double kLean = 45, kLeanBack = 315;
constexpr double kStartBoost = 0.4, kFallOff = 0.3;
constexpr double kSpeedUp = 0.1, kSlowDown = 0.05;
constexpr double kJumpAway = 3, kOverTheTop = 4.5;
constexpr int kAngleReset = 2, kAngleResetDelay = 4;
constexpr double kTolerance = 0.00001;

Value Players() { return Value(obj::obj_playerparent); }
txl::Instance FirstPlayer() { return txl::Of(Players()); }

// Every player takes its part of the motion (set), then turns upright again 4 steps later; the
// runner is done.
template <typename Set>
void HandOver(txl::Instance self, Set set) {
    TXL_WITH(Players()) {
        set(self, other);
        self.alarm[kAngleReset] = kAngleResetDelay;
    }
    bi::instance_destroy();
}
}  // namespace

// The character is the player's it stands in for (the pickers compare it), else the game's.
TXL_EVENT(obj_player_wallrunning, Create_0) {
    L(1); self[sp::kChar] = bi::instance_exists(Players()).Truthy() ? Value(FirstPlayer()[sp::kChar]) : Value(G[v::player]);
    L(2); TXL_WITH(Value(obj::obj_spinner)) bi::instance_destroy();
    L(3); TXL_WITH(Players()) {
              self.visible = false;
              self[v::control_enable] = false;
          }
    L(4); self.sprite_index = scr::player_run();
    L(5); self[v::angle] = 0;
    L(6); self.speed = FirstPlayer()[v::hspeed_walk] + kStartBoost;
    L(7); self.direction = 90;
    L(8); self[v::ready] = false;
    L(9); self.alarm[0] = 4;
    L(10); self.alarm[1] = 16;
    L(11); self[v::xscale] = 1;
}

// The player sees and steers again, however the run ended.
TXL_EVENT(obj_player_wallrunning, Destroy_0) {
    L(1); TXL_WITH(Players()) {
              self.visible = 1;
              self[v::control_enable] = true;
          }
}

TXL_EVENT(obj_player_wallrunning, Alarm_0) { L(1); self[v::angle] = self.direction; }

TXL_EVENT(obj_player_wallrunning, Alarm_1) { L(1); self[v::ready] = true; }

// A hand-over destroys the runner but the rest of the step still runs on it, so a second
// hand-over in the same step replaces the first one's speeds and angle.
TXL_EVENT(obj_player_wallrunning, Step_0) {
    L(1); if (!bi::instance_exists(Players()).Truthy() || bi::instance_exists(obj::obj_player_transform).Truthy()) {
              bi::instance_destroy();
              return;
          }
    L(2); self.sprite_index = scr::player_run();
    L(3); self.image_speed = 0.4;
    L(4); TXL_WITH(Players()) {
              self.hspeed = 0;
              self.vspeed = 0;
              self.x = other.x;
              self.y = other.y;
          }
    L(5); if (scr::input_check_pressed(player::kJump).Truthy()) {
              scr::audio_stop_play_sound({player::kJumpSound, 0, false});
              HandOver(self, [](txl::Instance p, txl::Instance runner) {
                  p.vspeed = runner.vspeed;
                  p.hspeed = -kJumpAway * runner[v::xscale];
                  p[v::xscale] = -p[v::xscale];
                  p[v::angle] = kLean;
              });
          } else if (self[v::xscale] > 0) {
    L(6);     if (self[v::ready] == true &&
                  bi::collision_rectangle({self.bbox_right + 4, self.bbox_top, self.bbox_right + 8, self.bbox_bottom,
                                           obj::obj_solid, false, false}) == sp::kNoone)
                  HandOver(self, [](txl::Instance p, txl::Instance runner) {
                      p.hspeed = runner.speed;
                      p[v::pmeter] = player::kMeterFull;
                      p[v::angle] = kLean;
                      p.x = p.x + kOverTheTop;
                  });
    L(7);     if (scr::input_check(player::kRun).Truthy() && scr::input_check(player::kRight).Truthy())
                  self.speed = self.speed + kSpeedUp;
              else
                  self.speed = self.speed - kSlowDown;
          } else if (self[v::xscale] < 0) {
    L(8);     if (self[v::ready] == true &&
                  bi::collision_rectangle({self.bbox_left - 8, self.bbox_top, self.bbox_left - 4, self.bbox_bottom,
                                           obj::obj_solid, false, false}) == sp::kNoone)
                  HandOver(self, [](txl::Instance p, txl::Instance runner) {
                      p.hspeed = -runner.speed;
                      p[v::pmeter] = player::kMeterFull;
                      p[v::angle] = kLeanBack;
                      p.x = p.x - kOverTheTop;
                  });
    L(9);     if (scr::input_check(player::kRun).Truthy() && scr::input_check(player::kLeft).Truthy())
                  self.speed = self.speed + kSpeedUp;
              else
                  self.speed = self.speed - kSlowDown;
          }
    // Too slow (equal is not slower), or standing inside a solid once the checks are on.
    L(10); const Value walk = FirstPlayer()[v::hspeed_walk];
    L(11); if (self.speed - (walk + kFallOff) < -kTolerance ||
               (self[v::ready] == true && bi::position_meeting({self.x, self.y, obj::obj_solid}).Truthy()))
               HandOver(self, [](txl::Instance p, txl::Instance runner) {
                   p.hspeed = runner.hspeed;
                   p.vspeed = runner.vspeed;
                   p[v::angle] = kLeanBack;
               });
    L(12); if (self.speed > FirstPlayer()[v::hspeed_run]) self.speed = FirstPlayer()[v::hspeed_run];
}

// Flipped across its length by the wall's side, then turned: feet toward the wall either way.
TXL_EVENT(obj_player_wallrunning, Draw_0) {
    L(1); scr::player_set_palette(Players());
    L(2); if (G[v::powerup] == sp::kCapeForm)
              bi::draw_sprite_ext({sp::kCapeWalk, -1, bi::round(self.x), bi::round(self.y) + 1, 1, self[v::xscale],
                                   self[v::angle], sp::kWhite, 1});
    L(3); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y), 1, self[v::xscale], self[v::angle],
                               sp::kWhite, FirstPlayer().image_alpha});
    L(4); scr::pal_swap_reset();
}
