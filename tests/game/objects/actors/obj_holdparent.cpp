// A stand-in for the carried-object parent, whose own family has not landed: its start state, who
// carries it while there is no player, and the player's hands freed when it goes, the least the
// enemies, the frozen enemy and the timed springboard rely on.
#include "objects/actors/Actor_Constants.h"
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_holdparent, Create_0) {
    L(1); bi::event_inherited();
    L(2); self.image_speed = 0;
          self[v::dir] = 1;
          self[v::held] = 0;
          self[v::inwall] = 0;
          self[v::follow] = actors::kNoone;
          self[v::ready] = 0;
}

// Whatever goes, no player holds anything any more.
TXL_EVENT(obj_holdparent, Destroy_0) {
    L(1); if (bi::instance_exists(obj::obj_playerparent).Truthy()) TXL_WITH(Value(obj::obj_playerparent)) self[v::holding] = false;
}

// User event 13: who carries the object while there is no player; no such stand-in exists yet.
TXL_EVENT(obj_holdparent, Other_23) { L(1); self[v::follow] = actors::kNoone; }
