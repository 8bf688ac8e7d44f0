// A stage to play the characters' attacks by hand: placed first in a room, it sets the game's
// globals, the keys of the actions, the fire form and the finer graphics level; every step it
// opens the level controller's barrier, as the level's start will, so the attack action throws.
#include "scripts/player/Player_Constants.h"
#include "Test_Object_Names.h"

namespace {
// Up, down, left, right, jump (Z), run and attack (X), spin (C).
constexpr int kStageKeys[] = {38, 40, 37, 39, 90, 88, 67};
}  // namespace

TXL_EVENT(obj_character_stage, Create_0) {
    L(1); scr::init_globals();
    L(2); G[v::gw] = 320;
          G[v::gh] = 240;
          G[v::pitch] = 1;
          for (int a = 0; a < 10; ++a) {
              G[v::key][a] = a < 7 ? kStageKeys[a] : 0;
              G[v::button][a] = 0;
          }
    L(3); G[v::powerup] = 2;
          G[v::graphiclevel] = 2;
}

TXL_EVENT(obj_character_stage, Step_0) {
    L(1); if (bi::instance_exists(obj::obj_levelcontrol).Truthy())
              TXL_WITH(Value(obj::obj_levelcontrol)) self[v::barrier] = true;
}
