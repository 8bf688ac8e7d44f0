// What the shell walkers share: the turn and airborne sprite rules, the stomp that leaves an empty
// shell and a sliding shell-less walker, the knock that leaves an upturned shell with the walker
// inside, and the end of the turn animation.
#pragma once

#include "../walkers/Shell_Leaving.h"
#include "../walkers/Walkers_Shared.h"

namespace shells {
using walkers::CommonDraw;
using walkers::kWhite;
// The knock, the withdrawing stomp and the ceiling walk are the walkers' (the spinies' too).
using walkers::Knock, walkers::Knocked, walkers::WithdrawStomp, walkers::CeilingWalkStep, walkers::HangingDraw;
using walkers::shell_events::kVerticalMove, walkers::shell_events::kEnemyTurn, walkers::shell_events::kWallMove;
using walkers::kKickedBeetleSpeed;

constexpr int kPlainShell = 1276, kSlideSprite = 177;
constexpr double kTurnSpeed = 0.3, kSlideSpeed = 3;
constexpr int kLedgeTurn = 6;

// What a walker of the family leaves behind and how it turns.
struct Member {
    int shellSprite;
    int32_t shellless;
    int slideSprite;
    int turnSprite, walkSprite;
    double walkSpeed;  // image_speed after a turn
};

// A change of hspeed since prev plays the turn sprite once; a turn while it plays runs on.
inline bool TurnTest(txl::Instance self, const Value& prev, int turnSprite) {
    return self.hspeed != prev && self.sprite_index != turnSprite;
}
inline void StartTurn(txl::Instance self, int turnSprite) {
    self.sprite_index = turnSprite;
    self.image_speed = kTurnSpeed;
    self.image_index = 0;
}
inline void TurnRule(txl::Instance self, const Value& prev, int turnSprite) {
    if (TurnTest(self, prev, turnSprite)) StartTurn(self, turnSprite);
}

// The walker's sprite rules after its parents' step: only a walker that declares anim shows the
// in-air sprite and gets the walking sprite back on the ground; every walker shows its turns.
inline void SpriteRules(txl::Instance self, int inAirSprite, int turnSprite, int walkSprite) {
    L(1); if (bi::variable_instance_exists({self.id, "anim"}).Truthy()) {
              L(2); if (self.gravity != 0) {
                        self.sprite_index = inAirSprite;
                    } else if (TurnTest(self, self[v::prevhspeed], turnSprite)) {
                        StartTurn(self, turnSprite);
                    } else if (bi::place_meeting({self.x, self.bbox_bottom, obj::obj_solid}).Truthy()) {
                        self.sprite_index = walkSprite;
                        self.image_speed = 1;
                    }
          } else {
              L(3); TurnRule(self, self[v::prevhspeed], turnSprite);
          }
}

// The turn animation gives way to the walk from frame 0; any other animation loops.
inline void TurnEnd(txl::Instance self, const Member& m) {
    L(1); if (self.sprite_index == m.turnSprite) {
              self.sprite_index = m.walkSprite;
              self.image_speed = m.walkSpeed;
              self.image_index = 0;
          }
}

// Stomped: an empty shell where the walker stood (coloured unless it is the plain one) and the
// shell-less walker sliding off the way the player faces, not ready to climb straight back in.
inline void Stomped(txl::Instance self, const Member& m, bool colourShell) {
    L(1); Value shell = scr::instance_create({self.x, self.y, obj::obj_shell});
          if (colourShell) txl::Of(shell).sprite_index = m.shellSprite;
    L(2); Value walker = scr::instance_create({self.x, self.y, m.shellless});
          TXL_WITH(walker) {
              self.sprite_index = m.slideSprite;
              self.hspeed = bi::sign(txl::Of(obj::obj_playerparent)[v::xscale]) * kSlideSpeed;
              self[v::ready] = 0;
          }
    L(3); bi::instance_destroy();
}

// The corpse sprite and flags each shell sprite gives, idle or kicked; kNoFlag leaves one as it
// is. The yellow shell has its own corpse only while idle.
constexpr int kNoFlag = -1;
struct ShellFlags {
    int sprite, deathsprite, vulnerable, edible;
    bool kicked;
};
constexpr ShellFlags kShellFlags[] = {
    {1273, 632, kNoFlag, kNoFlag, true}, {1267, 620, kNoFlag, kNoFlag, true}, {1275, 639, kNoFlag, kNoFlag, false},
    {1266, 195, kNoFlag, 2, true},       {1265, 196, kNoFlag, 2, true},       {1270, 360, kNoFlag, kNoFlag, true},
    {1269, 361, kNoFlag, kNoFlag, true}, {1268, 304, 1, 0, true},             {1274, 1357, kNoFlag, 0, true},
};
inline void ApplyShellFlags(txl::Instance self, bool kicked) {
    for (const ShellFlags& f : kShellFlags) {
        if (self.sprite_index != f.sprite || (kicked && !f.kicked)) continue;
        self[v::deathsprite] = f.deathsprite;
        if (f.vulnerable != kNoFlag) self[v::vulnerable] = f.vulnerable;
        if (f.edible != kNoFlag) self[v::edible] = f.edible;
        return;
    }
}

// Blue and yellow face the player (left when there is none) and walk a pixel a step that way,
// whatever speed they had.
inline void FacePlayerAndWalk(txl::Instance self) {
    L(1); self[v::xscale] = walkers::PlayerRightOf(self) ? 1 : -1;
    L(2); self.hspeed = self[v::xscale];
}

// The coloured walkers' start over the shell walker's: which corpses they leave and how fast
// they animate; alt 0 keeps the shell walker's shell-less corpse.
inline void ColourCreate(txl::Instance self, int deathSprite, int deathSpriteAlt, double imageSpeed) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 0;
          self[v::stomp] = 0;
          self[v::edible] = 1;
          self[v::deathsprite] = deathSprite;
          if (deathSpriteAlt != 0) self[v::deathsprite_alt] = deathSpriteAlt;
    L(3); self.image_speed = imageSpeed;
    L(4); self.alarm[10] = 2;
}
// A kicked shell where this one is, moving at speed, with its looks and occupant; lifted out of
// a slope it would start inside unless told not to.
inline Value KickOut(txl::Instance self, const Value& speed, bool liftOnSlope = true) {
    L(1); Value kicked = scr::instance_create({self.x, self.y, obj::obj_shell_kicked});
    L(2); TXL_WITH(kicked) {
              self.hspeed = speed;
              self.sprite_index = other.sprite_index;
              self[v::turtekinside] = other[v::turtekinside];
              self[v::flip] = other[v::flip];
    L(3);     if (liftOnSlope && bi::collision_rectangle({self.x - 2, self.bbox_top, self.x + 2, self.bbox_bottom,
                                                          obj::obj_slopeparent, true, false}).Truthy())
                  self.y -= 4;
          }
    return kicked;
}
// The sprite height of another instance (its sprite scaled).
inline double SpriteHeightOf(const Value& instance) {
    double height = 0;
    txl::Instance self{nullptr};
    TXL_WITH(instance) height = txl::BuiltinGlobal(v::sprite_height).Real();
    return height;
}

// What the shell-less walkers of every colour share: the player's touch while they are helpless,
// the turn at enemies only once they walk, and their walls.
constexpr double kWalking = 2;
// A push out of a wall never takes more passes than this, so a solid without end cannot hold a step.
constexpr int kMaxPush = 4096;
constexpr int kShelllessKickSound = 72, kTwoHundred = 2;

// A sliding player kills a helpless walker as a kill object would; any other touch kicks it away
// for 200 points. A walking one meets the player as every enemy does. The pop-up stands 8 pixels
// left of the origin, as every score over an enemy does.
inline void ShelllessPlayerContact(txl::Instance self, txl::Instance player) {
    constexpr int kCollisionEvent = 4;
    L(1); if (bi::instance_exists(obj::obj_invincibility).Truthy()) return;
    L(2); if (self[v::ready] < kWalking) {
              if (player[v::sliding] == 1) {
                  bi::event_perform_object({obj::obj_enemyparent, kCollisionEvent, obj::obj_killparent});
                  return;
              }
              const Value cx = bi::round(self.bbox_left + self.bbox_right) / 2;
              const Value cy = bi::round(self.bbox_top + self.bbox_bottom) / 2;
              L(3); scr::audio_stop_play_sound({kShelllessKickSound, 0, false});
              L(4); TXL_WITH(scr::instance_create({cx, cy, obj::obj_enemy_dead})) {
                        self.sprite_index = other[v::deathsprite];
                        self.image_xscale = other[v::xscale];
                        self.vspeed = -4;
                    }
              L(5); TXL_WITH(scr::instance_create({self.x - 8, self.y, obj::obj_score})) bi::event_user(kTwoHundred);
              L(6); scr::instance_create({cx, cy, obj::obj_spinthump});
              L(7); bi::instance_destroy();
              return;
          }
    L(8); bi::event_inherited();
}

// Only a walking walker turns at other enemies.
inline void ShelllessTurn(txl::Instance self) {
    L(1); if (self[v::ready] < kWalking) return;
    L(2); bi::event_inherited();
}

// The walls: a strip at the leading edge leaving out the top 5 rows and the bottom 4 (8 on a
// slope), where a solid or the steepest piece rising ahead is a wall. A slide stops dead at one;
// otherwise the walker turns and is pushed out while its edge is in a solid and its centre line
// four rows down is not (so a walker inside terrain only turns).
inline void ShelllessWall(txl::Instance self) {
    const Value low = self.bbox_bottom - 4 - 4 * (Value(self[v::slope]).Truthy() ? 1 : 0);
    const bool right = self.hspeed > 0;
    L(1); if (!right && !(self.hspeed < 0)) return;
    const Value edge = right ? Value(self.bbox_right) : Value(self.bbox_left);
    const Value from = right ? edge : edge - 1, to = right ? edge + 1 : edge;
    const int32_t steepest = right ? obj::obj_slope_steeper_r : obj::obj_slope_steeper_l;
    L(2); if (!bi::collision_rectangle({from, self.bbox_top + 5, to, low, obj::obj_solid, true, false}).Truthy() &&
              !bi::collision_rectangle({from, self.bbox_top + 5, to, low, steepest, true, false}).Truthy())
              return;
    L(3); if (self[v::ready] == 0) {
              self.hspeed = 0;
              return;
          }
    L(4); self.hspeed = -Value(self.hspeed);
    for (int pass = 0; pass < kMaxPush; ++pass) {
        const Value side = right ? Value(self.bbox_right) : Value(self.bbox_left);
        if (!bi::collision_rectangle({side, self.bbox_top + 5, side, self.bbox_bottom - 1, obj::obj_solid, true, false})
                 .Truthy() ||
            bi::collision_point({self.x, self.bbox_top + 4, obj::obj_solid, false, false}).Truthy())
            break;
        self.x += right ? -1 : 1;
    }
}
// A shell's look, upright or upside down, small or big, shifted by `shift`: an upturned small
// shell hangs its reference row 16 pixels lower, a big one only mirrors; the walker inside peeks
// out over it.
inline void ShellDraw(txl::Instance self, const Value& shift) {
    constexpr int kSmallOwner = 631, kBigOwner = 630;
    constexpr double kBigFrom = 17;
    L(1); const bool big = txl::BuiltinGlobal(v::sprite_height) >= kBigFrom;
          const bool flipped = self[v::flip] != 0;
          const Value x = bi::round(self.x) + shift;
          const Value y = bi::round(self.y) + (flipped && !big ? 17 : 1);
          const double yscale = flipped ? -1 : 1;
    L(2); bi::draw_sprite_ext({self.sprite_index, -1, x, y, self.image_xscale, yscale, 0, kWhite, 1});
    L(3); if (self[v::turtekinside] == 1)
              bi::draw_sprite_ext({big ? kBigOwner : kSmallOwner, -1, x, y, self.image_xscale, yscale, 0, kWhite, 1});
}
}  // namespace shells
