// Where the partner leaves: it goes up in a puff; the player's `follower` keeps the gone id.
#include "Names.h"
#include "Facade.h"

namespace {
constexpr int kPuffSprite = 1313;
constexpr int kLeaveSound = 129;
}  // namespace

TXL_COLLISION(obj_area_ass_end, obj_playerparent) {
    L(1); const Value partner = other[v::follower];
          if (bi::instance_exists(partner).Truthy()) {
              txl::Instance p = txl::Of(partner);
              const Value puff = scr::instance_create({p.x, p.y, obj::obj_smoke});
              txl::Of(puff).sprite_index = kPuffSprite;
              scr::audio_stop_play_sound({kLeaveSound, 0, false});
              bi::instance_destroy(partner);
          }
    L(2); bi::instance_destroy();
}
