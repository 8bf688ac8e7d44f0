// The player's light: it sits on the follow marker while one exists, else on the player that has
// reached the goal, else where it is. Radius and offsets are the parent's.
#include "Lights_Shared.h"

TXL_EVENT(obj_light, Step_2) {
    L(1); if (bi::instance_exists(obj::obj_followme).Truthy()) {
              const Value followed = obj::obj_followme;
              self.x = txl::Of(followed).x;
              self.y = txl::Of(followed).y;
          } else if (bi::instance_exists(obj::obj_player_clear).Truthy()) {
              const Value followed = obj::obj_player_clear;
              self.x = txl::Of(followed).x;
              self.y = txl::Of(followed).y;
          }
}
