// The stunned round walker: lying on its back after a stomp or a knock, harmless and holdable, and
// on a timer: it shakes at 312 steps and at 432 rights itself as the walker its sprite tells (plain,
// red or bud). The player slides through it, spins it away, picks it up or kicks it; let go, it is
// crushed in a wall, tossed, set down or kicked.
#include "Walkers_Shared.h"

using namespace walkers;

namespace {
constexpr int kKilled = 0, kPlayerBounce = 1, kPlayerKick = 2, kKindSprites = 14;
constexpr int kHundred = 1;
constexpr int kUpAction = 0, kDownAction = 1;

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

Value BoxCentreX(txl::Instance self) { return bi::round(self.bbox_left + self.bbox_right) / 2; }
Value BoxCentreY(txl::Instance self) { return bi::round(self.bbox_top + self.bbox_bottom) / 2; }

void StunAgain(txl::Instance self) {
    self.alarm[0] = kShakeAt;
    self.alarm[1] = kWakeAt;
    self.image_speed = 0.15;
}

// The kick sound and a thump star under its origin.
void Thump(txl::Instance self) {
    scr::audio_stop_play_sound({kKickSound, 0, false});
    scr::instance_create({self.x, self.y + 8, obj::obj_spinthump});
}

// Kicked away from the player, faster the faster the player runs; level with it, nothing.
void KickFrom(txl::Instance self, const Value& playerX) {
    const Value run = bi::abs(txl::Of(obj::obj_playerparent).hspeed) * 0.25;
    if (playerX < self.x) {
        self.hspeed = run + 2.4;
        self.image_xscale = 1;
    } else if (playerX > self.x) {
        self.hspeed = -2.4 - run;
        self.image_xscale = -1;
    }
}

void Popup(txl::Instance self, const Value& x, const Value& y, const Value& step) {
    Value popup = scr::instance_create({x, y, obj::obj_score});
    TXL_WITH(popup) bi::event_user(step);
}

bool TopInWater(txl::Instance self) {
    return bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_top, obj::obj_swim, false,
                                    false}).Truthy();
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
              const Value combo = player[v::hitcombo];
              L(3); if (combo >= 0 && combo <= 6 && combo == bi::floor(combo)) {
                        scr::audio_stop_play_sound({kComboSounds[combo.Int()], 0, false});
                        Popup(self, CentreX(self), self.bbox_top, combo + 2);
                    } else if (combo > 6) {
                        scr::audio_stop_play_sound({kExtraLifeSound, 0, false});
                        scr::audio_stop_play_sound({kComboSounds[6], 0, false});
                        Popup(self, CentreX(self), self.bbox_top, kExtraLife);
                    }
              L(4); bi::event_user(kKilled);
              L(5); scr::instance_create({BoxCentreX(self), BoxCentreY(self), obj::obj_spinthump});
              L(6); player[v::hitcombo] += 1;
              return;
          }
    L(7); if (self.vspeed > -1 && player.vspeed > 0 && player.bbox_bottom < self.bbox_top - self.vspeed + 5 &&
              (player[v::jumpstyle] == 1 || G[v::mount] == 1)) {
              L(8); scr::instance_create({BoxCentreX(self), BoxCentreY(self), obj::obj_spinsmoke});
              L(9); if (player[v::hitcombo] <= 6) {
                        Popup(self, CentreX(self) - 8, self.bbox_top, txl::Of(obj::obj_playerparent)[v::hitcombo] + 2);
                    } else {
                        scr::audio_stop_play_sound({kExtraLifeSound, 0, false});
                        Popup(self, CentreX(self) - 8, self.bbox_top, kExtraLife);
                    }
              L(10); player[v::hitcombo] += 1;
              L(11); if (G[v::mount] == 1) {
                         TXL_WITH(player.id) bi::event_user(kPlayerBounce);
                     } else {
                         player.vspeed = 0;
                     }
              L(12); bi::instance_destroy();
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
    L(2); self[v::imdead] = scr::instance_create({BoxCentreX(self), BoxCentreY(self), obj::obj_enemy_dead});
    txl::Instance dead = txl::Of(self[v::imdead]);
    L(3); dead.sprite_index = self[v::deathsprite];
          dead.image_xscale = self.image_xscale;
          dead.vspeed = -3;
    const Value mine = CentreX(self), theirs = CentreX(other);
    L(4); if (other.hspeed == 0) {
              const bool spin = other.object_index == obj::obj_spinner;
              if (spin) dead.vspeed = -5;
              const double push = spin ? 0.5 : 1;
              if (theirs < mine) dead.hspeed = push;
              else if (theirs > mine) dead.hspeed = -push;
          } else {
              dead.hspeed = other.hspeed > 0 ? 1 : -1;
          }
    L(5); bi::instance_destroy();
}

// User event 2: let go. Crushed where it overlaps a wall; else tossed up, set down or kicked by the
// keys held, the stun starting over, its water state taken afresh.
TXL_EVENT(obj_roundlet_held, Other_12) {
    txl::Instance player = txl::Of(obj::obj_playerparent);
    L(1); if (bi::place_meeting({self.x, self.y, obj::obj_solid}).Truthy()) {
              Thump(self);
              Popup(self, CentreX(self) - 8, self.y, kHundred);
              bi::event_user(kKilled);
              return;
          }
    // Let go with no player left (its hands gone with it): it only lies stunned afresh.
    L(2); if (!bi::instance_exists(obj::obj_playerparent).Truthy()) {
          } else if (scr::input_check(kUpAction).Truthy()) {
              Thump(self);
              L(3); if (!bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom,
                                                  obj::obj_solid, true, false}).Truthy()) {
                        L(4); self.hspeed = player.hspeed / 1.5;
                              self.y -= 1;
                              self.vspeed = TopInWater(self) ? -3.5 : -7;
                    }
    L(5); } else if (scr::input_check(kDownAction).Truthy()) {
              self.hspeed = bi::sign(player[v::xscale]) * 0.5;
    L(6); } else {
              Thump(self);
              self.vspeed = -2;
              if (player.x == self.x) {
                  if (player[v::turnnow] == 1) {
                      self.hspeed = bi::abs(player[v::xscale]) + 2.4;
                      self.image_xscale = player[v::xscale];
                  }
              } else {
                  KickFrom(self, player.x);
              }
          }
    L(7); StunAgain(self);
    L(8); self[v::swimming] = TopInWater(self);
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
TXL_EVENT(obj_roundlet_held, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y) + 1, self[v::dir], 1, 0,
                               kWhite, 1});
}
