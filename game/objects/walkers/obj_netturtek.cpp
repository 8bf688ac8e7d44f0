// The fence climber: it crawls along a net and, off its edge, turns over to the other face and
// comes back. In front of the net it is a walking enemy; behind it only a climbing player's punch
// through the net knocks it out.
#include "Climbers_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace climbers;

namespace {
constexpr int kPunchSound = 72, kPunchPuff = 1356, kFourHundred = 3;
constexpr int kClimbing = 3;
constexpr double kCorpseRise = -5, kCorpseDrift = 0.5;
}  // namespace

// The direction by where the level put it: on the 32 grid down, 16 below a grid point right, 16
// right of one up, anywhere else left.
TXL_EVENT(obj_netturtek, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = kNearVulnerable;
          self[v::stomp] = kNearStomp;
          self[v::edible] = 0;
          self[v::xscale] = 1;
          self[v::turnaround] = 0;
          self.image_speed = 0.15;
    L(3); if (bi::place_snapped({32, 32}).Truthy()) self[v::ready] = kDown;
          else if (bi::place_snapped({32, 16}).Truthy()) self[v::ready] = kRight;
          else if (bi::place_snapped({16, 32}).Truthy()) self[v::ready] = kUp;
          else self[v::ready] = kLeft;
}

TXL_EVENT(obj_netturtek, Other_4) { Start(self, kPlain.speed); }

TXL_EVENT(obj_netturtek, Step_0) { NetStep(self, kPlain); }

TXL_EVENT(obj_netturtek, Alarm_0) { TurnOver(self, kPlain); }

TXL_EVENT(obj_netturtek, Alarm_1) { L(1); self[v::turnaround] = 0; }

// A climbing player punching the net knocks a climber behind it out; then the touch of any enemy.
TXL_COLLISION(obj_netturtek, obj_playerparent) {
    txl::Instance player = other;
    L(1); if (player[v::state] == kClimbing && player[v::netsmack] > -1 && self.depth == kFarDepth) {
              L(2); bi::audio_play_sound({kPunchSound, 0, false});
              L(3); Value popup = scr::instance_create({self.x + 8, self.y, obj::obj_score});
                    TXL_WITH(popup) bi::event_user(kFourHundred);
              L(4); Value puff = scr::instance_create({self.x + 8, self.y, obj::obj_smoke});
                    TXL_WITH(puff) self.sprite_index = kPunchPuff;
              L(5); self[v::imdead] = scr::instance_create({self.x, self.y, obj::obj_enemy_dead});
                    txl::Instance dead = txl::Of(self[v::imdead]);
                    dead.sprite_index = self[v::deathsprite];
                    dead.image_xscale = 1;
                    dead.vspeed = kCorpseRise;
                    dead.depth = self.depth;
              L(6); bi::instance_destroy();
              L(7); dead.hspeed = (player.bbox_left + player.bbox_right) / 2 < (self.bbox_left + self.bbox_right) / 2
                                      ? kCorpseDrift
                                      : -kCorpseDrift;
          }
    L(8); bi::event_inherited();
}

// User event 0: killed, the corpse falls on the face it died on.
TXL_EVENT(obj_netturtek, Other_10) {
    L(1); bi::event_inherited();
    L(2); txl::Of(self[v::imdead]).depth = self.depth;
}

// User event 1: stomped, flattened on its face, unmirrored.
TXL_EVENT(obj_netturtek, Other_11) {
    L(1); Value remains = scr::instance_create({self.x, self.y, obj::obj_enemy_stomped});
          TXL_WITH(remains) {
              self.sprite_index = other[v::stompsprite];
              self.image_xscale = other[v::xscale];
              self.depth = other.depth;
          }
    L(2); bi::instance_destroy();
}

// User event 3: the sideways move; crawling sideways, its direction follows its motion.
TXL_EVENT(obj_netturtek, Other_13) {
    L(1); bi::event_inherited();
    L(2); if (self.hspeed > 0) self[v::ready] = kRight;
          else if (self.hspeed < 0) self[v::ready] = kLeft;
}

TXL_EVENT(obj_netturtek, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y), 1, 1, 0, 16777215, 1});
}
