// The parent of the bosses: hit points, hurt only by stomps from above while the boss allows them,
// and the goal orb left behind. The children fill in the hurt (user event 1) and the defeat (user
// event 10); whatever else an enemy meets comes from the enemy parent, which the flags keep from
// killing a boss.
#include "Enemies_Shared.h"

using namespace enemies;

namespace {
constexpr int kStompSound = 114, kHurtSound = 118;
constexpr int kHurtEvent = 1, kDefeatEvent = 10;
constexpr int kPlayerHurt = 0, kPlayerBounce = 1;
constexpr int kHurting = 0, kIgnoring = 2, kBouncing = 4, kBeaten = -1;
}  // namespace

TXL_EVENT(obj_bossparent, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 100;
          self[v::stomp] = kIgnoring;
          self[v::edible] = 2;
          self[v::xscale] = -1;
          self[v::state] = 0;
          self[v::enemyturn] = true;
          self[v::hp] = 3;
}

// The orb hops out of the boss; every line-guided saw left becomes a score pop-up in a puff.
TXL_EVENT(obj_bossparent, Destroy_0) {
    L(1); const Value orb = scr::instance_create({self.x - 8, self.y - 16, obj::obj_orb});
          txl::Of(orb).vspeed = -3;
    L(2); if (bi::instance_exists(obj::obj_grinder_line).Truthy()) {
              TXL_WITH(Value(obj::obj_grinder_line)) {
                  scr::instance_create({walkers::BoxCentreX(self) - 8, self.y, obj::obj_enemy_score});
                  const Value puff = scr::instance_create({walkers::BoxCentreX(self), walkers::BoxCentreY(self),
                                                           obj::obj_smoke});
                  txl::Of(puff).sprite_index = kPuffSprite;
                  bi::instance_destroy();
              }
          }
}

// The hit protocol: a stomp from above hurts only with stomp 0 (4 only bounces the player), the
// last hit point defeats; any other touch hurts the player.
TXL_COLLISION(obj_bossparent, obj_playerparent) {
    L(1); if (bi::instance_exists(obj::obj_invincibility).Truthy()) return;
    L(2); if (self[v::stomp] == kBeaten) return;
    L(3); const bool fromAbove = other.bbox_bottom < self.bbox_top - self.vspeed + 5;
    L(4); if (fromAbove) {
              if (!(self[v::stomp] == kHurting) && !(self[v::stomp] == kBouncing)) return;
              if (self.vspeed < 0) {
                  self.y = self.yprevious - 1;
                  if (other.vspeed > 0) other.y = other.yprevious;
              }
              TXL_WITH(other.id) bi::event_user(kPlayerBounce);
              scr::instance_create({other.x, other.bbox_bottom, obj::obj_spinthump});
              scr::audio_stop_play_sound({kStompSound, 0, false});
              if (self[v::stomp] == kHurting) {
                  if (self[v::hp] > 1) {
                      bi::event_user(kHurtEvent);
                      self[v::stomp] = kIgnoring;
                      self[v::hp] -= 1;
                      bi::audio_play_sound({kHurtSound, 0, false});
                  } else {
                      self[v::stomp] = kBeaten;
                      bi::event_user(kDefeatEvent);
                      self[v::hp] = 0;
                  }
              }
              return;
          }
    L(5); TXL_WITH(other.id) bi::event_user(kPlayerHurt);
}
