// The idle shell: lies where its walker left it, empty or with its owner inside; the sprite names
// the owner. An occupied shell wobbles from step 312 and lets the owner out at 432, in a player's
// hands too.
#include "Shells_Shared.h"
#include "../actors/Enemy_Rewards.h"

using namespace shells;

namespace {
constexpr int kShellCorpse = 628, kWakingSprite = 305;
constexpr int kBigFrom = 17;
constexpr int kNone = -1;
constexpr int kKickSound = 72, kLifeSound = 7, kFirstChainSound = 73, kLastChainSound = 79;
constexpr int kExtraLife = 9, kFirstStep = 2, kLastPointStep = 6;
constexpr int kUnstoppable = 99;
constexpr int kPlayerBounce = 1, kPlayerKickPose = 2;
constexpr int kUpAction = 0, kDownAction = 1, kHundred = 1;
constexpr int kCollisionEvent = 4;

// Who comes out. A shell-less form leaves its shell behind; an owner inside itself comes back as
// the walker (the beetle wakes first). The cyan shell lets its own shell-less walker out.
struct Owner {
    int sprite;
    int32_t shellless;  // kNone: nothing comes out of it with turtekinside 1
    int32_t walker;     // kNone: nothing comes back with turtekinside -1
};
constexpr int kBeetleShell = 1268;
constexpr Owner kOwners[] = {
    {kPlainShell, obj::obj_beachturtek, kNone},
    {1273, obj::obj_beachturtek_red, kNone},
    {1267, obj::obj_beachturtek_blue, kNone},
    {1275, obj::obj_beachturtek_yellow, kNone},
    {1271, obj::obj_beachturtek_cyan, kNone},
    {1266, obj::obj_bigbeachturtek, kNone},
    {1265, obj::obj_bigbeachturtek_red, kNone},
    {1270, kNone, obj::obj_classicturtek},
    {1269, kNone, obj::obj_classicturtek_red},
    {kBeetleShell, kNone, obj::obj_buzzybeetle},
    {1274, kNone, obj::obj_spiny},
};
const Owner* OwnerOf(const Value& sprite) {
    for (const Owner& o : kOwners)
        if (sprite == o.sprite) return &o;
    return nullptr;
}

bool IsOrDescends(const Value& object, int32_t ancestor) {
    return object == ancestor || bi::object_is_ancestor({object, ancestor}).Truthy();
}

// The player's chain over the box's top centre: a step's sound and 200 to 8000 points, past the
// seventh an extra life with both sounds; a step off the table pays nothing.
void SlidePay(txl::Instance self, const Value& combo) {
    if (combo > kLastPointStep) {
        actors::Play(kLifeSound);
        actors::Play(kLastChainSound);
    } else if (combo >= 0 && combo == bi::floor(combo)) {
        actors::Play(kFirstChainSound + int(combo.Real()));
    } else {
        return;
    }
    Value popup = scr::instance_create({(self.bbox_left + self.bbox_right) / 2, self.bbox_top, obj::obj_score});
    TXL_WITH(popup) bi::event_user(combo > kLastPointStep ? Value(kExtraLife) : combo + kFirstStep);
}

void SlideKill(txl::Instance self, txl::Instance player) {
    L(1); SlidePay(self, player[v::hitcombo]);
    const Value cx = bi::round(self.bbox_left + self.bbox_right) / 2;
    const Value cy = bi::round(self.bbox_top + self.bbox_bottom) / 2;
    L(2); bi::event_user(0);
    L(3); scr::instance_create({cx, cy, obj::obj_spinthump});
    L(4); player[v::hitcombo] += 1;
}

// Smashed from above: smoke, the first player's step 8 pixels left of the centre (silent until
// the eighth, which pays a life), and no corpse.
void SpinKill(txl::Instance self, txl::Instance player) {
    L(1); actors::AtCentre(self, obj::obj_spinsmoke);
    L(2); if (player[v::hitcombo] <= kLastPointStep) {
              actors::ScorePopUp(self, txl::Of(obj::obj_playerparent)[v::hitcombo] + kFirstStep);
          } else {
              actors::Play(kLifeSound);
              actors::ScorePopUp(self, kExtraLife);
          }
    L(3); player[v::hitcombo] += 1;
    L(4); if (G[v::mount] == 1) TXL_WITH(player.id) bi::event_user(kPlayerBounce);
          else player.vspeed = 0;
    L(5); bi::instance_destroy();
}

// Away from the player at 3.2 and a quarter of the first player's pace; level with the player,
// the way it faces.
void Kick(txl::Instance self, txl::Instance player) {
    L(1); actors::Play(kKickSound);
    L(2); scr::instance_create({self.x, self.y + 8, obj::obj_spinthump});
    L(3); TXL_WITH(player.id) bi::event_user(kPlayerKickPose);
    const Value speed = bi::abs(txl::Of(obj::obj_playerparent).hspeed) * 0.25 + 3.2;
    const bool right = player.x < self.x || (player.x == self.x && player[v::xscale] >= 0);
    L(4); KickOut(self, right ? speed : -speed);
    L(5); bi::instance_destroy();
}

// Water along the shell's top edge.
bool WaterOnTop(txl::Instance self) {
    return bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_top, obj::obj_swim, false,
                                    false}).Truthy();
}

// Let go inside a wall: the kick's noise and 100 points, and it dies there.
void ReleasedInAWall(txl::Instance self) {
    L(1); actors::Play(kKickSound);
    L(2); scr::instance_create({self.x, self.y + 8, obj::obj_spinthump});
    L(3); Value popup = scr::instance_create({(self.bbox_left + self.bbox_right) / 2 - 8, self.y, obj::obj_score});
          TXL_WITH(popup) bi::event_user(kHundred);
    L(4); bi::event_user(0);
}

// Kicked out of the hands away from the player at 2.7 and a quarter of its pace; at the player's
// own x, the way it turns to, else the way it faces.
void ReleaseKick(txl::Instance self, txl::Instance player) {
    L(1); actors::Play(kKickSound);
    L(2); scr::instance_create({self.x, self.y + 8, obj::obj_spinthump});
    const Value speed = 2.7 + bi::abs(player.hspeed) * 0.25;
    bool right = player.x < self.x;
    if (player.x == self.x) right = player[v::turnnow] == 1 || !(player[v::xscale] < 0);
    L(3); KickOut(self, right ? speed : -speed);
    L(4); bi::instance_destroy();
}

// The killer's throw: standing, away from it (a spinner higher and slower); moving, its own way,
// a sliding player at its pace.
void ThrowCorpse(txl::Instance dead, txl::Instance self, txl::Instance killer) {
    const Value theirs = walkers::CentreX(killer), mine = walkers::CentreX(self);
    if (killer.hspeed == 0) {
        const bool spinner = IsOrDescends(killer.object_index, obj::obj_spinner);
        const double away = spinner ? 0.5 : 1;
        if (spinner) dead.vspeed = -5;
        if (theirs < mine) dead.hspeed = away;
        else if (theirs > mine) dead.hspeed = -away;
    } else if (IsOrDescends(killer.object_index, obj::obj_playerparent)) {
        if (killer[v::sliding] == 1) dead.hspeed = txl::Of(obj::obj_playerparent).hspeed;
    } else {
        dead.hspeed = killer.hspeed > 0 ? 1 : -1;
    }
}
}  // namespace

TXL_EVENT(obj_shell, Create_0) {
    L(1); bi::event_inherited();
    L(2); self.image_speed = 0;
          self.image_index = 0;
    L(3); self[v::hitcombo] = 0;
          self[v::vulnerable] = 0;
          self[v::edible] = 0;
          self[v::flip] = 0;
          self[v::turtekinside] = 0;
    L(4); self[v::deathsprite] = kShellCorpse;
          self[v::stopoffset] = false;
          self[v::offset] = 0;
    L(5); self.alarm[0] = 312;
          self.alarm[1] = 432;
    L(6); bi::event_user(14);
}

// The wobble: a pixel left and right on alternate steps while someone is inside.
TXL_EVENT(obj_shell, Alarm_0) {
    L(1); if (self[v::turtekinside] != 0 && !Value(self[v::stopoffset]).Truthy()) {
              self.alarm[0] = 1;
              self[v::offset] = self[v::offset] == 1 ? -1 : 1;
          }
}

// The owner comes out. A shell whose sprite names no owner, or whose occupant is neither kind,
// stays as it is.
TXL_EVENT(obj_shell, Alarm_1) {
    const Owner* owner = OwnerOf(self.sprite_index);
    if (owner == nullptr) return;
    L(1); if (self[v::turtekinside] == 1) {
              if (owner->shellless != kNone) scr::instance_create({self.x, self.y, owner->shellless});
              self[v::turtekinside] = 0;
    L(2); } else if (self[v::turtekinside] == -1) {
              if (owner->sprite == kBeetleShell) {
                  self.sprite_index = kWakingSprite;
                  self.image_speed = 1;
                  self[v::stopoffset] = true;
              } else if (owner->walker != kNone) {
                  scr::instance_create({self.x, self.y, owner->walker});
                  bi::instance_destroy();
              }
          }
}

TXL_EVENT(obj_shell, Step_0) {
    L(1); bi::event_inherited();
    L(2); bi::event_user(14);
}

// A player's touch: nothing under a star; the slide kills; a rising shell ignores the rest; a
// spin or the mount from above smashes it; from the side the player picks it up or kicks it.
TXL_COLLISION(obj_shell, obj_playerparent) {
    txl::Instance player = other;
    L(1); if (bi::instance_exists(obj::obj_invincibility).Truthy()) return;
    L(2); if (self[v::vulnerable] < kUnstoppable && player[v::sliding] == 1) {
              SlideKill(self, player);
              return;
          }
    L(3); if (!(self.vspeed > -1)) return;
    L(4); if (player.vspeed > 0 && player.bbox_bottom < self.bbox_top - self.vspeed + 5 &&
              (player[v::jumpstyle] == 1 || G[v::mount] == 1)) {
              SpinKill(self, player);
              return;
          }
    L(5); if (!(player.bbox_bottom > self.yprevious + 5)) return;
    L(6); if (scr::can_hold().Truthy() && txl::BuiltinGlobal(v::sprite_height) < kBigFrom) {
              player[v::holding] = 1;
              self[v::held] = 1;
              self.speed = 0;
              self.gravity = 0;
              return;
          }
    L(7); if (self[v::held] == 0) Kick(self, player);
}

// A carried or thrown enemy: the enemy's reaction, then a hit for the gate puzzle of the area.
// The area is looked up first: a shell the hit kills is gone and meets nothing.
TXL_COLLISION(obj_shell, obj_holdparent_enemy) {
    const bool inGateArea = bi::place_meeting({self.x, self.y, obj::obj_area_g}).Truthy();
    L(1); bi::event_perform_object({obj::obj_enemyparent, kCollisionEvent, obj::obj_holdparent_enemy});
    L(2); if (inGateArea) {
              const Value gate = bi::instance_nearest({self.x, self.y, obj::obj_gate_check});
              if (bi::instance_exists(gate).Truthy()) txl::Of(gate)[v::count] += 1;
          }
}

TXL_EVENT(obj_shell, Other_7) {
    L(1); if (self.sprite_index == kWakingSprite) {
              scr::instance_create({self.x, self.y, obj::obj_buzzybeetle});
              bi::instance_destroy();
          }
}

// Killed: a corpse of this shell's colour from the box's centre, thrown by the killer.
TXL_EVENT(obj_shell, Other_10) {
    L(1); bi::event_user(14);
    L(2); self[v::imdead] = scr::instance_create({bi::round(self.bbox_left + self.bbox_right) / 2,
                                                  bi::round(self.bbox_top + self.bbox_bottom) / 2, obj::obj_enemy_dead});
    txl::Instance dead = txl::Of(self[v::imdead]);
    L(3); dead.sprite_index = self[v::deathsprite];
          dead.image_xscale = self.image_xscale;
          dead.vspeed = -3;
    L(4); ThrowCorpse(dead, self, other);
    L(5); bi::instance_destroy();
}

// Knocked over: upturned, with whoever was inside still there, its timers started again.
TXL_EVENT(obj_shell, Other_17) { Knocked(self, other, self.sprite_index, true, {.inside = self[v::turtekinside]}); }

// Let go by the player: killed inside a wall; thrown up (up wins over down); set down to slide
// off slowly the way the player faces; else kicked away. What stays starts its timers again.
TXL_EVENT(obj_shell, Other_12) {
    // The first player; with none, one standing still, facing right, level with nothing.
    txl::Instance player = txl::Of(obj::obj_playerparent);
    const bool anyone = bi::instance_exists(obj::obj_playerparent).Truthy();
    L(1); if (bi::place_meeting({self.x, self.y, obj::obj_solid}).Truthy()) {
              ReleasedInAWall(self);
              return;
          }
    L(2); if (scr::input_check(kUpAction).Truthy()) {
              actors::Play(kKickSound);
              scr::instance_create({self.x, self.y + 8, obj::obj_spinthump});
              self.hspeed = anyone ? player.hspeed / 1.5 : Value(0);
              self.y -= 1;
              self.vspeed = WaterOnTop(self) ? -3.5 : -7;
    L(3); } else if (scr::input_check(kDownAction).Truthy()) {
              self.hspeed = anyone ? bi::sign(player[v::xscale]) * 0.5 : Value(0.5);
    L(4); } else if (anyone) {
              ReleaseKick(self, player);
              return;
          }
    L(5); self[v::offset] = 0;
    L(6); self.alarm[0] = 312;
          self.alarm[1] = 432;
    L(7); self[v::swimming] = WaterOnTop(self);
}

// The flags of the shell's sprite, every step, so a flag another event changed comes back.
TXL_EVENT(obj_shell, Other_24) { L(1); ApplyShellFlags(self, false); }

// Shifted by the wobble.
TXL_EVENT(obj_shell, Draw_0) { ShellDraw(self, self[v::offset]); }
