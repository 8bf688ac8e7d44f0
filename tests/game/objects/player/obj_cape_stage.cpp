// A stage to play the cape by hand: placed before the player, it gives the cape form and makes the
// game's character the floating one, whose run-and-jump is the take-off into a cape flight (that
// character has no object of its own yet: the hero stands in for it).
#include "scripts/player/Player_Constants.h"
#include "Test_Object_Names.h"

TXL_EVENT(obj_cape_stage, Create_0) {
    L(1); G[v::powerup] = player::kCapeForm;
          G[v::player] = player::kFloater;
}
