// The ant trooper: crawls like the spike top, lets the player bounce on it from above however he
// lands, and is hurt by none of it. A slide or the fire touch kills it like any enemy; attacks
// that would kill it act on the player on it instead, as a touch would.
#include "Crawlers_Shared.h"
#include "../actors/Enemy_Rewards.h"

using namespace walkers;

namespace {
constexpr int kCrawlSprite = 137, kTurnSprite = 136;
constexpr int kStompedSound = 115;
constexpr int kPlayerHurt = 0, kPlayerBounce = 1, kStomped = 1;
constexpr int kOtherEvent = 7, kParentKilled = 10;

// Its own user event 0 would ask the same player again and reach this kill once more, without end:
// so it dies by the enemy parent's killed event, leaving its corpse.
void Kill() { bi::event_perform_object({obj::obj_enemyparent, kOtherEvent, kParentKilled}); }

// The enemy parent's decision for stomp 4 and vulnerable 0: one thump for a stomp and no sound for
// the touch kill.
void PlayerContact(txl::Instance self, txl::Instance player) {
    L(1); if (bi::instance_exists(obj::obj_invincibility).Truthy()) return;
    L(2); if (player[v::sliding] == 1) {
              L(3); if (player[v::hitcombo] == 0) actors::Play(actors::kHitSound);
                    actors::PayChain(self, player[v::hitcombo], {});
              L(4); G[v::enemykills] += 1;
              L(5); Kill();
              L(6); actors::AtCentre(self, obj::obj_spinthump);
              L(7); player[v::hitcombo] += 1;
              return;
          }
    L(8); if (player.bbox_bottom < self.bbox_top - self.vspeed + 5) {
              L(9); if (self.vspeed < 0) {
                        self.y = self.yprevious - 1;
                        if (player.vspeed > 0) player.y = player.yprevious;
                    }
              L(10); TXL_WITH(player.id) bi::event_user(kPlayerBounce);
              L(11); G[v::enemykills] += 1;
              L(12); scr::instance_create({player.x, player.bbox_bottom, obj::obj_spinthump});
              L(13); bi::event_user(kStomped);
              return;
          }
    L(14); if (G[v::player] == 2 && G[v::powerup] == 2) Kill();
           else TXL_WITH(player.id) bi::event_user(kPlayerHurt);
}
}  // namespace

TXL_EVENT(obj_anttrooper, Create_0) {
    L(1); CrawlerCreate(self, {.vulnerable = 0, .stomp = 4, .corpseSprite = kCrawlSprite});
}

// Collision with obj_playerparent (616), in place of the enemy parent's.
TXL_COLLISION(obj_anttrooper, obj_playerparent) { PlayerContact(self, other); }

// User event 0: not killed; the player on it, if any, is met as a touch. With none only the fire
// touch still kills.
TXL_EVENT(obj_anttrooper, Other_10) {
    L(1); const Value player = bi::instance_place({self.x, self.y, obj::obj_playerparent});
    L(2); if (player != kNoone) PlayerContact(self, txl::Of(player));
          else if (!bi::instance_exists(obj::obj_invincibility).Truthy() && G[v::player] == 2 && G[v::powerup] == 2)
              Kill();
}

// User event 1: stomped, it only sounds.
TXL_EVENT(obj_anttrooper, Other_11) { L(1); actors::Play(kStompedSound); }

TXL_EVENT(obj_anttrooper, Draw_0) { CrawlDraw(self, kCrawlSprite, kTurnSprite); }
