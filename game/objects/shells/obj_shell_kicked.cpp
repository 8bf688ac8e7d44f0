// The kicked shell: slides at the speed its kicker gave it, turning only at walls and enemies,
// with a bump, a block bumper and a thump at each turn; it climbs wall triangles in hops, spares
// players for 16 steps, and at walls it is pushed down once off floors while a big one smashes
// small blocks ahead.
#include "Shells_Shared.h"

using namespace shells;

namespace {
constexpr int kShellCorpse = 628, kBumpSound = 24;
constexpr int kGrace = 16, kTrailEvery = 4;
constexpr int kWallTest = 8, kShellFlagsEvent = 14, kBreak = 15;
constexpr int kSmallUpTo = 16;

bool InView(txl::Instance self) { return !scr::outside_view({bi::sprite_get_width(self.sprite_index)}).Truthy(); }

// A big shell breaks the first small solid within reach on the side it moves to.
void Smash(txl::Instance self, const Value& left, const Value& right, bool moving) {
    const Value found = bi::collision_rectangle({left, self.bbox_top, right, self.bbox_bottom, obj::obj_solid, false,
                                                 false});
    if (!found.Truthy() || !moving || !(txl::BuiltinGlobal(v::sprite_height) > kSmallUpTo)) return;
    if (SpriteHeightOf(found) < kSmallUpTo + 1) TXL_WITH(found) bi::event_user(kBreak);
}
}  // namespace

TXL_EVENT(obj_shell_kicked, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 0;
          self[v::stomp] = 0;
          self[v::edible] = 1;
          self[v::deathsprite] = kShellCorpse;
          self[v::hitcombo] = 0;
          self[v::flip] = 0;
          self[v::turtekinside] = 0;
          self[v::harmplayer] = 0;
    L(3); self.alarm[0] = kGrace;
    L(4); self[v::held] = 0;
          self.image_speed = 0.3;
    L(5); bi::event_user(kShellFlagsEvent);
    L(6); self[v::check] = false;
    L(7); self.alarm[1] = kTrailEvery;
}

TXL_EVENT(obj_shell_kicked, Alarm_0) { L(1); self[v::harmplayer] = 1; }

// A frozen copy of the current frame behind the shell every 4 steps, at the higher graphics
// levels only; once the level is low the timer is not set again.
TXL_EVENT(obj_shell_kicked, Alarm_1) {
    L(1); if (!(G[v::graphiclevel] >= 2)) return;
    L(2); const bool flipped = self[v::flip] != 0;
          const Value y = flipped ? self.y + txl::BuiltinGlobal(v::sprite_height) : Value(self.y);
          const Value trail = bi::instance_create_depth({self.x, y, self.depth + 1, obj::obj_shell_trail});
          TXL_WITH(trail) {
              self.sprite_index = other.sprite_index;
              self.image_index = other.image_index;
              if (flipped) self.image_yscale = -1;
          }
    L(3); self.alarm[1] = kTrailEvery;
}

// The room hears it from the player farthest from it; a turn not made by a blue shell-less walker
// bumps, and is heard only in view.
TXL_EVENT(obj_shell_kicked, Step_0) {
    L(1); const Value listener = bi::instance_furthest({self.x, self.y, obj::obj_playerparent});
          const bool heard = bi::instance_exists(listener).Truthy();
          if (heard) bi::audio_listener_position({txl::Of(listener).x, txl::Of(listener).y, 0});
    L(2); self[v::prevhspeed] = self.hspeed;
    L(3); bi::event_inherited();
    L(4); bi::event_user(kWallTest);
    L(5); bi::event_user(kShellFlagsEvent);
    L(6); const Value before = self[v::prevhspeed];
          if (bi::sign(self.hspeed) != bi::sign(before) &&
              !bi::place_meeting({self.x, self.y, obj::obj_beachturtek_blue}).Truthy()) {
              L(7); if (InView(self) && heard)
                        scr::audio_stop_play_sound_at({kBumpSound, self.x, txl::Of(listener).y, 64, 24, 2, 0, false});
              L(8); scr::instance_create({self.x - 8, self.y, obj::obj_blockbumper});
              L(9); scr::instance_create({self.x + bi::sign(before) * 5, self.y + 8, obj::obj_shellthump});
          }
}

// A wall triangle lifts a shell moving into it once it is past the triangle's middle.
TXL_COLLISION(obj_shell_kicked, obj_walltriangle_l) {
    L(1); if (self.hspeed < 0 && self.x <= other.x + 8) {
              self.vspeed = -3;
              self.y -= 4;
          }
}

TXL_COLLISION(obj_shell_kicked, obj_walltriangle_r) {
    L(1); if (self.hspeed > 0 && self.x >= other.x + 8) {
              self.vspeed = -3;
              self.y -= 4;
          }
}

// After the grace period, the enemy's contact: stomped, or it hurts.
TXL_COLLISION(obj_shell_kicked, obj_playerparent) {
    L(1); if (self[v::harmplayer] != 0) bi::event_inherited();
}

// Killed: the corpse of this shell's colour, even before its first step.
TXL_EVENT(obj_shell_kicked, Other_10) {
    L(1); bi::event_user(kShellFlagsEvent);
    L(2); bi::event_inherited();
}

// Stomped: an idle shell in its place, with its looks and occupant.
TXL_EVENT(obj_shell_kicked, Other_11) {
    L(1); Value shell = scr::instance_create({self.x, self.y, obj::obj_shell});
          TXL_WITH(shell) {
              self.sprite_index = other.sprite_index;
              self[v::turtekinside] = other[v::turtekinside];
              self[v::flip] = other[v::flip];
          }
    L(2); bi::instance_destroy();
}

// It turns at enemies only where it is seen.
TXL_EVENT(obj_shell_kicked, Other_12) {
    L(1); if (InView(self)) bi::event_inherited();
}

// Hit: an upturned idle shell pops up, with the occupant, whatever the water.
TXL_EVENT(obj_shell_kicked, Other_17) {
    L(1); Knocked(self, other, self.sprite_index, true, {.inside = self[v::turtekinside], .waterHop = false});
}

// At a wall: pushed down 4 once while nothing under it holds it up; a big shell smashes what
// small solid it is about to hit (the left reach is short by this step's travel).
TXL_EVENT(obj_shell_kicked, Other_18) {
    L(1); const bool againstLeft = bi::collision_rectangle({self.bbox_left - 4, self.bbox_top + 4, self.bbox_left,
                                                            self.bbox_bottom + 4, obj::obj_solid, false, false})
                                       .Truthy() && self.hspeed < 0;
          const bool againstRight = bi::collision_rectangle({self.bbox_right, self.bbox_top + 4, self.bbox_right + 4,
                                                             self.bbox_bottom + 4, obj::obj_solid, false, false})
                                        .Truthy() && self.hspeed > 0;
    L(2); if (againstLeft || againstRight) {
              const bool held = bi::collision_rectangle({self.x, self.bbox_bottom, self.x, self.bbox_bottom + 4,
                                                         obj::obj_semisolid, false, false}).Truthy() ||
                                bi::collision_rectangle({self.x, self.bbox_bottom, self.x, self.bbox_bottom + 4,
                                                         obj::obj_slopeparent, true, false}).Truthy();
              if (held) {
                  self[v::check] = false;
              } else if (!Value(self[v::check]).Truthy()) {
                  self.y += 4;
                  self[v::check] = true;
              }
    L(3); } else {
              self[v::check] = false;
          }
    L(4); Smash(self, self.bbox_left - 9 - self.hspeed, self.bbox_left, self.hspeed < 0);
    L(5); Smash(self, self.bbox_right, self.bbox_right + 9 + self.hspeed, self.hspeed > 0);
}

TXL_EVENT(obj_shell_kicked, Other_24) { L(1); ApplyShellFlags(self, true); }

TXL_EVENT(obj_shell_kicked, Draw_0) { ShellDraw(self, 0); }
