// The stunned round walker: lying on its back after a stomp or a knock, harmless and holdable, and
// on a timer: it shakes at 312 steps and at 432 rights itself as the walker its sprite tells (plain,
// red or bud). The player slides through it, spins it away, picks it up or kicks it; let go, it is
// crushed in a wall, tossed, set down or kicked.
#include "Walkers_Shared.h"

using namespace walkers;

namespace {
constexpr int kKindSprites = 14;

struct Kind {
    int stunned, flipped;
    int32_t wakesInto;
};
const Kind kKinds[] = {{kStunnedPlain, kRoundletFlipped, obj::obj_roundlet},
                       {kStunnedRed, kRedFlipped, obj::obj_roundlet_red},
                       {kStunnedBud, kBudFlipped, obj::obj_mushbud}};

const Kind* KindOf(txl::Instance self) {
    for (const Kind& k : kKinds)
        if (self.sprite_index == k.stunned) return &k;
    return nullptr;
}

void StunAgain(txl::Instance self) {
    self.alarm[0] = kShakeAt;
    self.alarm[1] = kWakeAt;
    self.image_speed = 0.15;
}
}  // namespace

TXL_EVENT(obj_roundlet_held, Create_0) {
    L(1); bi::event_inherited();
    L(2); self.image_speed = 0.15;
          self[v::hitcombo] = 0;
          self[v::vulnerable] = 0;
          self[v::edible] = 1;
          self[v::deathsprite] = kRoundletFlipped;
    L(3); self.alarm[0] = kShakeAt;
          self.alarm[1] = kWakeAt;
    L(4); bi::event_user(kKindSprites);
}

TXL_EVENT(obj_roundlet_held, Alarm_0) { L(1); self.image_speed = 0.3; }

// It wakes on the ground only: in the air it asks again the next step. A carried walker wakes in the
// player's hands, which its going empties.
TXL_EVENT(obj_roundlet_held, Alarm_1) {
    L(1); if (self.gravity > 0) {
              self.alarm[1] = 1;
              return;
          }
    L(2); if (const Kind* kind = KindOf(self)) {
              Value walker = scr::instance_create({self.x, self.y, kind->wakesInto});
              TXL_WITH(walker) {
                  self.vspeed = -3;
                  if (kind->stunned == kStunnedRed) {
                      self.sprite_index = kRedCharging;
                      self[v::charge] = 1;
                      self.image_speed = 0.2;
                  }
              }
          }
    L(3); bi::instance_destroy();
}

// Once at rest its chain of knock-outs starts over.
TXL_EVENT(obj_roundlet_held, Step_0) {
    L(1); bi::event_inherited();
    L(2); if (self.speed == 0 && self[v::hitcombo] != 0) self[v::hitcombo] = 0;
}

// The player's touch, by priority: star power, the slide, a spin or mounted stomp, a touch from the
// side (pick-up, else kick); it never hurts the player.
TXL_COLLISION(obj_roundlet_held, obj_playerparent) {
    txl::Instance player = other;
    L(1); if (bi::instance_exists(obj::obj_invincibility).Truthy()) return;
    L(2); if (self[v::vulnerable] < kUnstoppable && Value(player[v::sliding]).Truthy()) {
              SlideKnockOut(self, player);
              return;
          }
    L(7); if (self.vspeed > -1 && SpinStompsIt(self, player)) {
              SpinStomp(self, player);
              return;
          }
    L(13); if (!(player.bbox_bottom > self.yprevious + 5)) return;
    L(14); if (scr::can_hold().Truthy() && txl::BuiltinGlobal(v::sprite_height) < 17) {
               player[v::holding] = 1;
               self[v::held] = 1;
               self.speed = 0;
               self.gravity = 0;
               return;
           }
    L(15); if (self[v::held] != 0) return;
           Thump(self);
           self.vspeed = -2;
           StunAgain(self);
    L(16); TXL_WITH(player.id) bi::event_user(kPlayerKick);
    L(17); KickFrom(self, player.x);
}

// User event 0: killed, a corpse of its kind thrown up and away from the killer.
TXL_EVENT(obj_roundlet_held, Other_10) {
    L(1); bi::event_user(kKindSprites);
    L(2); ThrowCorpse(self, other, false);
    L(5); bi::instance_destroy();
}

// User event 2: let go. Crushed where it overlaps a wall; else tossed up, set down or kicked by the
// keys held, the stun starting over, its water state taken afresh.
TXL_EVENT(obj_roundlet_held, Other_12) {
    L(1); if (!LetGo(self)) return;
    L(7); StunAgain(self);
}

// User event 7: knocked again, a fresh stunned walker of its kind, thrown up and away, facing by
// xscale, which a stunned walker never changes (so left).
TXL_EVENT(obj_roundlet_held, Other_17) {
    L(1); self[v::imdead] = scr::instance_create({bi::round(self.bbox_left + self.bbox_right) / 2, self.y - 2,
                                                  obj::obj_roundlet_held});
    txl::Instance fresh = txl::Of(self[v::imdead]);
    L(2); fresh.sprite_index = self.sprite_index;
          fresh[v::dir] = self[v::xscale];
    L(3); KnockAway(self, other, fresh);
    L(5); bi::instance_destroy();
}

// User event 14: the corpse's sprite by the kind; another sprite keeps what it has.
TXL_EVENT(obj_roundlet_held, Other_24) {
    L(1); if (const Kind* kind = KindOf(self)) self[v::deathsprite] = kind->flipped;
}

// The common draw, facing by dir: image_xscale mirrors only the mask.
TXL_EVENT(obj_roundlet_held, Draw_0) { DrawFacingDir(self); }
