// The shell-less walker: knocked out of its shell it slides to a stop, rests, hops to its feet and
// walks; ahead of it an empty small shell makes it jump in and become a shell walker again, an
// occupied one turns it back. Helpless until it walks, the player's touch kicks it away.
#include "Shells_Shared.h"

using namespace shells;

namespace {
constexpr int kWalkSprite = 172, kRestSprite = 177, kCorpse = 166, kStomped = 171;
constexpr double kFriction = 0.05, kHop = -2.5, kSwimHop = -0.625;
constexpr int kRest = 90;
constexpr int kSmallUpTo = 16;

// The shell walker that climbs into a shell of this sprite; none for the other colours.
int32_t WalkerFor(const Value& shellSprite) {
    if (shellSprite == kPlainShell) return obj::obj_turtek;
    if (shellSprite == 1273) return obj::obj_turtek_red;
    return -1;
}

// Walking: a small shell nobody holds 5 to 8 pixels ahead; jump at an empty one, turn back from
// an occupied one.
void LookAhead(txl::Instance self) {
    const Value ahead = bi::sign(self[v::xscale]);
    L(1); const Value shell = bi::collision_rectangle({self.x + 5 * ahead, self.bbox_top, self.x + 8 * ahead,
                                                       self.bbox_bottom - 4, obj::obj_shell, false, false});
    L(2); if (bi::instance_exists(shell).Truthy() && txl::Of(shell)[v::held] == 0 && SpriteHeightOf(shell) <= kSmallUpTo) {
              if (txl::Of(shell)[v::turtekinside] == 0 && self[v::jumping] == 0) {
                  self[v::jumping] = 1;
                  self.y -= 1;
                  self.vspeed = kHop;
              } else if (txl::Of(shell)[v::turtekinside] != 0) {
                  self.hspeed = -Value(self.hspeed);
              }
          }
    L(3); if (self[v::jumping] == 1 && self.gravity == 0) self[v::jumping] = 0;
}
}  // namespace

TXL_EVENT(obj_beachturtek, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 0;
          self[v::stomp] = 0;
          self[v::edible] = 0;
    L(3); self[v::ready] = 1;
          self[v::jumping] = 0;
    L(4); self[v::deathsprite] = kCorpse;
          self[v::stompsprite] = kStomped;
    L(5); self.image_speed = 0.15;
    L(6); self.alarm[10] = 2;
}

// Off toward the player; a walker resting from a slide hops to its feet.
TXL_EVENT(obj_beachturtek, Alarm_10) {
    L(1); if (!(self[v::ready] > 0)) return;
    L(2); bi::event_inherited();
    L(3); if (self.sprite_index == kRestSprite) {
              self.sprite_index = kWalkSprite;
              self.y -= 1;
              self.vspeed = Value(self[v::swimming]).Truthy() ? kSwimHop : kHop;
          }
}

TXL_EVENT(obj_beachturtek, Step_0) {
    L(1); bi::event_inherited();
    L(2); if (self[v::jumping] == 1) self[v::swimming] = false;
    L(3); if (self[v::ready] == 0) {
              if (self.gravity == 0) self.hspeed = bi::sign(self.hspeed) * bi::max({0, bi::abs(self.hspeed) - kFriction});
              if (self.hspeed < kFriction && self.hspeed > -kFriction) {
                  self.hspeed = 0;
                  self[v::ready] = 1;
                  self.alarm[10] = kRest;
              }
    L(4); } else if (self[v::ready] > 0) {
              if (self.sprite_index == kWalkSprite && self[v::ready] == 1 &&
                  !bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom - 4,
                                            obj::obj_shell, false, false}).Truthy()) {
                  self[v::ready] = kWalking;
              } else if (self[v::ready] == kWalking) {
                  LookAhead(self);
              }
          }
    L(5); if (self.hspeed > 0) self[v::xscale] = 1;
          else if (self.hspeed < 0) self[v::xscale] = -1;
}

TXL_COLLISION(obj_beachturtek, obj_playerparent) { ShelllessPlayerContact(self, other); }

// Jumping into a plain or red shell nobody holds: the shell walker of its colour where the shell
// lay, and neither is left.
TXL_COLLISION(obj_beachturtek, obj_shell) {
    L(1); if (other[v::held] == 1) {
              bi::event_inherited();
              return;
          }
    L(2); if (!(self[v::jumping] == 1 && self[v::ready] == kWalking)) return;
    const int32_t walker = WalkerFor(other.sprite_index);
    L(3); if (walker < 0) return;
    L(4); TXL_WITH(other.id) {
              scr::instance_create({self.x, self.y, walker});
              bi::instance_destroy();
          }
    L(5); bi::instance_destroy();
}

TXL_EVENT(obj_beachturtek, Other_12) { ShelllessTurn(self); }

TXL_EVENT(obj_beachturtek, Other_13) { ShelllessWall(self); }

TXL_EVENT(obj_beachturtek, Draw_0) { CommonDraw(self); }
