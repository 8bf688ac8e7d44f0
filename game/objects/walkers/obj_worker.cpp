// The worker: walks like any enemy, cannot be shot, and kills a player who touches it from the side
// or below, whatever his state. A slide or a spin jump kills it; a plain stomp turns it into its hat.
#include "Corpse_Launch.h"

using namespace walkers;

namespace {
constexpr int kCorpseSprite = 1545;
constexpr int kCollisionEvent = 4, kShotHit = 0;

// The touching player is gone: his dead body where he stood, and the death music.
void PlayerDies(txl::Instance self, txl::Instance player) {
    L(1); scr::instance_create({player.x, player.y, obj::obj_player_dead});
    L(2); TXL_WITH(player.id) bi::instance_destroy();
    L(3); scr::music_stop();
          scr::music_play({G[v::sound_dead], 0});
}

// What a shot can do to it: its own hit reaction, nothing more.
void ShotBounces(txl::Instance self, txl::Instance shot) { L(1); TXL_WITH(shot.id) bi::event_user(kShotHit); }
}  // namespace

TXL_EVENT(obj_worker, Create_0) {
    L(1); bi::event_inherited();
    L(2); self.alarm[10] = 2;
}

// Collision with obj_fireball (281).
TXL_COLLISION(obj_worker, obj_fireball) { ShotBounces(self, other); }

// Collision with obj_playerparent (616): the enemy parent's decision for a slide, a landing from
// above and the fire touch, which are the same here; any other touch kills the player.
TXL_COLLISION(obj_worker, obj_playerparent) {
    txl::Instance player = other;
    L(1); if (bi::instance_exists(obj::obj_invincibility).Truthy()) return;
    L(2); const bool sliding = player[v::sliding] == 1;
    L(3); const bool fromAbove = player.bbox_bottom < self.bbox_top - self.vspeed + 5;
    L(4); const bool fireTouch = G[v::player] == 2 && G[v::powerup] == 2;
          if (sliding || fromAbove || fireTouch) {
              bi::event_perform_object({obj::obj_enemyparent, kCollisionEvent, obj::obj_playerparent});
              return;
          }
    L(5); PlayerDies(self, player);
}

// Collision with obj_spinner (744): the spin attack kills every player; the worker walks on.
TXL_COLLISION(obj_worker, obj_spinner) {
    if (!bi::instance_exists(obj::obj_playerparent).Truthy()) return;  // nobody left to kill
    L(1); const txl::Instance first = txl::Of(obj::obj_playerparent);
          scr::instance_create({first.x, first.y, obj::obj_player_dead});
    L(2); TXL_WITH(Value(obj::obj_playerparent)) bi::instance_destroy();
    L(3); scr::music_stop();
          scr::music_play({G[v::sound_dead], 0});
}

// Collision with obj_projectileparent (1484).
TXL_COLLISION(obj_worker, obj_projectileparent) { ShotBounces(self, other); }

// Collision with obj_pavik_boomerang_ice (6209).
TXL_COLLISION(obj_worker, obj_pavik_boomerang_ice) { ShotBounces(self, other); }

// User event 0: CorpseLaunch.
TXL_EVENT(obj_worker, Other_10) { CorpseLaunch(self, other, kCorpseSprite); }

// User event 1: stomped, it turns into its hat where it stood.
TXL_EVENT(obj_worker, Other_11) {
    L(1); scr::instance_create({self.x, self.y, obj::obj_worker_transform});
    L(2); bi::instance_destroy();
}

// The current frame a pixel low, unrounded, mirrored by its facing.
TXL_EVENT(obj_worker, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, self.x, self.y + 1, self[v::xscale], 1, 0, kWhite, 1});
}
