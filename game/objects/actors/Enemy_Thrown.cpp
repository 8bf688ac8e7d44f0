// The enemy parent's collisions with what is kicked or thrown at it, or carried into it: kicked and
// kamikaze shells, throwable bricks and carried enemies. A hit in flight kills and advances the
// hitting object's own chain; one carried by the player kills, pays 1000 and breaks the carried
// thing too; two kicked shells clash.
#include "Actor_Constants.h"
#include "Enemy_Rewards.h"
#include "Names.h"
#include "Facade.h"

using namespace actors;

namespace {
constexpr int kThousand = 5;
constexpr int kLastChainSound = 79;

bool Immune(txl::Instance self) { return !(self[v::vulnerable] < kUnstoppable); }
bool OutOfView(txl::Instance self) { return scr::outside_view({bi::sprite_get_width(self.sprite_index)}).Truthy(); }

// The hitting object kills the enemy (already done by the caller) and counts it in its chain.
void ComboKill(txl::Instance self, txl::Instance hitter, bool impact, int beyondSound) {
    if (impact) Play(kHitSound);
    PayChain(self, hitter[v::hitcombo], {.rounded = true, .livesRounded = true, .beyondSound = beyondSound});
    AtCentre(self, obj::obj_spinthump);
    hitter[v::hitcombo] += 1;
}

// Only the run whose enemy has the greater id makes the clash's noise and pays.
void ShellClash(txl::Instance self, txl::Instance shell) {
    if (!(self.id > shell.id)) return;
    Play(kHitSound);
    AtCentre(self, obj::obj_spinthump);
    Value popup = scr::instance_create({self.x - 8, self.y, obj::obj_score});
    TXL_WITH(popup) bi::event_user(kThousand);
}

// The player pushes the carried thing into the enemy: both go, for 1000 points.
void HeldHit(txl::Instance self, txl::Instance carried, bool countKill) {
    Play(kHitSound);
    if (countKill) G[v::enemykills] += 1;
    bi::event_user(kKilled);
    Value popup = scr::instance_create({self.x - 8, self.bbox_top, obj::obj_score});
    TXL_WITH(popup) bi::event_user(kThousand);
    AtCentre(self, obj::obj_spinthump);
    TXL_WITH(carried.id) bi::event_user(kKilled);
}

void ShellHit(txl::Instance self, txl::Instance shell, bool kamikaze) {
    L(1); if (Immune(self)) return;
    L(2); if (OutOfView(self)) return;
    L(3); bi::event_user(kKilled);
    L(4); if (self.object_index == obj::obj_shell_kicked) {
              ShellClash(self, shell);
              return;
          }
    L(5); ComboKill(self, shell, kamikaze, kamikaze ? 0 : kLastChainSound);
}
}  // namespace

// Collision with obj_shell_kicked (687).
TXL_COLLISION(obj_enemyparent, obj_shell_kicked) { ShellHit(self, other, false); }

// Collision with obj_shell_kamikaze (1236).
TXL_COLLISION(obj_enemyparent, obj_shell_kamikaze) { ShellHit(self, other, true); }

// Collision with obj_brick_throw_th (117): a ready brick hits even standing still.
TXL_COLLISION(obj_enemyparent, obj_brick_throw_th) {
    L(1); if (Immune(self)) return;
    L(2); if (OutOfView(self)) return;
    L(3); if (other[v::held] == 1) {
              HeldHit(self, other, true);
              return;
          }
    L(4); if ((other[v::held] == 0 && other[v::ready] == 1) || other.speed != 0) {
              bi::event_user(kKilled);
              ComboKill(self, other, true, 0);
          }
}

// Collision with obj_holdparent_enemy (338): no view test, and every run inside a gate area
// counts for the nearest gate, kill or not.
TXL_COLLISION(obj_enemyparent, obj_holdparent_enemy) {
    L(1); if (Immune(self)) return;
    L(2); if (other[v::held] == 1) {
              HeldHit(self, other, false);
    L(3); } else if (other.speed != 0) {
              bi::event_user(kKilled);
              ComboKill(self, other, true, 0);
          }
    L(4); if (bi::place_meeting({self.x, self.y, obj::obj_area_g}).Truthy()) {
              const Value gate = bi::instance_nearest({self.x, self.y, obj::obj_gate_check});
              if (gate != kNoone) txl::Of(gate)[v::count] += 1;
          }
}
