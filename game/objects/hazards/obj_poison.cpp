// The poison item: used up at the first touch. An invincible player breaks it for 1000 points;
// any other player dies of it.
#include "Hazards_Shared.h"

using namespace hazards;

namespace {
constexpr int kDefeatSound = 72;
constexpr int kPopUp1000 = 5, kPopUpPlain = 13;  // the score pop-up's user events
constexpr int kPuffs = 6, kPuffTurn = 60;
constexpr double kPuffSpeed = 1;

bool Invincible() { return bi::instance_exists(obj::obj_invincibility).Truthy(); }
}  // namespace

TXL_COLLISION(obj_poison, obj_playerparent) {
    L(1); const Value popUp = scr::instance_create({self.x - 8, self.y, obj::obj_score});
          TXL_WITH(popUp) bi::event_user(Invincible() ? kPopUp1000 : kPopUpPlain);
    // Invincible, the sound restarts with each puff and is heard once.
    L(2); int direction = 0;
          for (int i = 0; i < kPuffs; ++i) {
              const bool invincible = Invincible();
              if (invincible) Sound(kDefeatSound);
              const Value puff = scr::instance_create({self.x, self.y + 8, obj::obj_smoke});
              txl::Instance smoke = txl::Of(puff);
              smoke.sprite_index = kPuffSprite;
              if (!invincible) smoke.image_blend = Violet();
              TXL_WITH(puff) bi::motion_set({direction, kPuffSpeed});
              direction += kPuffTurn;
          }
    L(3); bi::instance_destroy();
    L(4); if (!Invincible()) KillPlayer(self, Value(other.id));
}
