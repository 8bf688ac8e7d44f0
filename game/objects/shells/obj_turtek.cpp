// The shell walker: walks in its shell, turning back at walls and enemies with a short turning
// animation; stomped it leaves an empty shell and its shell-less self, knocked over an upturned
// shell with itself inside, killed two corpses.
#include "Shells_Shared.h"

using namespace shells;

namespace {
constexpr int kInAirSprite = 629, kShellCorpse = 628, kBodyCorpse = 166;
constexpr Member kTurtek{.shellSprite = kPlainShell, .shellless = obj::obj_beachturtek, .slideSprite = kSlideSprite,
                         .turnSprite = 637, .walkSprite = 642, .walkSpeed = 1};

// A speed toward the side away from the killer; none when the centres meet.
void AwayByCentres(txl::Instance corpse, txl::Instance self, txl::Instance killer, double speed) {
    const Value mine = walkers::CentreX(self), theirs = walkers::CentreX(killer);
    if (theirs < mine) corpse.hspeed = speed;
    else if (theirs > mine) corpse.hspeed = -speed;
}

bool IsOrDescends(const Value& object, int32_t ancestor) {
    return object == ancestor || bi::object_is_ancestor({object, ancestor}).Truthy();
}

// How hard a kill throws a corpse: the spin and a block throw it high, a standing killer pushes it
// away from itself, a moving one on its own way, a sliding player at its own speed.
void Throw(txl::Instance corpse, txl::Instance self, txl::Instance killer, double near, bool water) {
    const Value killerObject = killer.object_index;
    if (IsOrDescends(killerObject, obj::obj_spinner) || IsOrDescends(killerObject, obj::obj_blockparent)) {
        corpse.vspeed = water ? -3 : -5;
        AwayByCentres(corpse, self, killer, 0.5 * near);
        return;
    }
    if (killer.hspeed == 0) {
        AwayByCentres(corpse, self, killer, near);
    } else if (IsOrDescends(killerObject, obj::obj_playerparent)) {
        if (Value(killer[v::sliding]).Truthy()) corpse.hspeed = txl::Of(obj::obj_playerparent).hspeed;
    } else {
        corpse.hspeed = killer.hspeed > 0 ? near : -near;
    }
    corpse.vspeed = water ? -1.5 : -3;
}

Value Corpse(txl::Instance self, txl::Instance killer, const Value& sprite, double near, bool water) {
    const Value corpse = scr::instance_create({bi::round(self.bbox_left + self.bbox_right) / 2, self.y,
                                               obj::obj_enemy_dead});
    txl::Instance body = txl::Of(corpse);
    body.sprite_index = sprite;
    body.image_index = self.image_index;
    body.image_xscale = self[v::xscale];
    Throw(body, self, killer, near, water);
    return corpse;
}
}  // namespace

TXL_EVENT(obj_turtek, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 0;
          self[v::stomp] = 0;
          self[v::edible] = 1;
          self[v::deathsprite] = kShellCorpse;
          self[v::deathsprite_alt] = kBodyCorpse;
          self.image_speed = 1;
          self.alarm[10] = 2;
}

TXL_EVENT(obj_turtek, Step_0) {
    L(1); self[v::prevhspeed] = self.hspeed;
    L(2); bi::event_inherited();
    L(3); SpriteRules(self, kInAirSprite, kTurtek.turnSprite, kTurtek.walkSprite);
}

TXL_EVENT(obj_turtek, Other_7) { TurnEnd(self, kTurtek); }

// Killed: the shell and the body fall out of the level apart, each thrown by what killed them.
TXL_EVENT(obj_turtek, Other_10) {
    const bool water = walkers::InWater(self);
    L(1); self[v::imdead] = Corpse(self, other, self[v::deathsprite], 1, water);
    L(2); self[v::imdead2] = Corpse(self, other, self[v::deathsprite_alt], 2, water);
    L(3); bi::instance_destroy();
}

TXL_EVENT(obj_turtek, Other_11) { Stomped(self, kTurtek, false); }

TXL_EVENT(obj_turtek, Other_17) { Knocked(self, other, kPlainShell); }

TXL_EVENT(obj_turtek, Draw_0) { CommonDraw(self); }
