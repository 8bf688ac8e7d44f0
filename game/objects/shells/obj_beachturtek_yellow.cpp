// The yellow shell-less walker: once up it chases the player at a pixel a step, turning when the
// player is more than 48 behind and re-aiming every 60 to 120 steps on ground; it jumps a kicked
// shell ahead that moves otherwise than it does, slows before an idle shell and turns any shell it
// climbs into into a self-moving one.
#include "Shells_Late_Shared.h"

using namespace shells;

namespace {
constexpr Shellless kYellow{.slideSprite = 176, .walkSprite = 7759, .deathSprite = 7760, .stompSprite = 7761,
                            .edible = 0, .hop = kSmallHop, .waterHop = kSmallHop};
constexpr Entry kAnyColour[] = {{-1, obj::obj_shell_kamikaze}};
constexpr int kAimEvery = 60, kAimSpread = 60;
constexpr double kBehind = 48, kCareful = 0.5, kIdleHop = -2.6;

void Chase(txl::Instance self) {
    L(1); if (bi::instance_exists(obj::obj_playerparent).Truthy()) {
              const Value px = txl::Of(obj::obj_playerparent).x;
              if (self.hspeed < 0 && px > self.x + kBehind) self.hspeed = 1;
              else if (self.hspeed > 0 && px < self.x - kBehind) self.hspeed = -1;
          }
    L(2); const Value facing = bi::sign(self[v::xscale]);
          const Value kicked = ShellOver(self, self.x + 16 * facing, self.x + 24 * facing, self.bbox_bottom - 4,
                                         obj::obj_shell_kicked);
          if (kicked.Truthy() && txl::Of(kicked).hspeed != self.hspeed) {
              self.vspeed = Value(self[v::swimming]).Truthy() ? -2 : -4;
              self.y -= 1;
          }
}

// An idle shell up to 16 below the strip ahead, of any size: slow down, hop at an empty one, turn
// at an occupied one; none ahead, back to full speed.
void WatchIdleShells(txl::Instance self) {
    L(1); const Value facing = bi::sign(self[v::xscale]);
          const Value shell = ShellOver(self, self.x + 5 * facing, self.x + 10 * facing, self.bbox_bottom + 16);
    L(2); if (shell.Truthy() && txl::Of(shell)[v::held] == 0) {
              if (bi::abs(self.hspeed) > kCareful) self.hspeed = kCareful * facing;
              if (txl::Of(shell)[v::turtekinside] == 0 && self[v::jumping] == 0) {
                  self.vspeed = kIdleHop;
                  self.y -= 1;
                  self[v::jumping] = 1;
              } else if (txl::Of(shell)[v::turtekinside] != 0) {
                  self.hspeed = -self.hspeed;
              }
    L(3); } else if (bi::abs(self.hspeed) < 1) {
              self.hspeed = facing;
          }
}
}  // namespace

TXL_EVENT(obj_beachturtek_yellow, Create_0) { ShelllessCreate(self, kYellow); }

TXL_EVENT(obj_beachturtek_yellow, Alarm_10) {
    L(1); if (!(self[v::ready] > 0)) return;
    L(2); ShelllessWake(self, kYellow);
    L(3); self.alarm[11] = kAimEvery;
}

// On ground toward the player (left with none); in the air it only keeps the rhythm.
TXL_EVENT(obj_beachturtek_yellow, Alarm_11) {
    L(1); if (self.gravity == 0) self.hspeed = walkers::PlayerRightOf(self) ? 1 : -1;
    L(2); self.alarm[11] = kAimEvery + bi::round(bi::random(kAimSpread));
}

// Its slide slows in the air too; standing still it faces left.
TXL_EVENT(obj_beachturtek_yellow, Step_0) {
    L(1); bi::event_inherited();
    L(2); if (self[v::jumping] == 1) self[v::swimming] = false;
    L(3); if (self[v::ready] == 0) {
              SlideToRest(self, false);
          } else if (self[v::ready] > 0 && !GetsUp(self, kYellow.walkSprite) && self[v::ready] == 2) {
              L(4); if (self.gravity == 0) Chase(self);
              L(5); WatchIdleShells(self);
              L(6); Land(self, false);
          }
    L(7); self[v::xscale] = self.hspeed > 0 ? 1 : -1;
}

TXL_COLLISION(obj_beachturtek_yellow, obj_playerparent) { ShelllessPlayerContact(self, other); }

TXL_COLLISION(obj_beachturtek_yellow, obj_shell) { EnterShell(self, other, kAnyColour, false, obj::obj_shell_kamikaze); }

TXL_EVENT(obj_beachturtek_yellow, Other_12) { ShelllessTurn(self); }

TXL_EVENT(obj_beachturtek_yellow, Other_13) { ShelllessWall(self); }

TXL_EVENT(obj_beachturtek_yellow, Draw_0) { CommonDraw(self); }
