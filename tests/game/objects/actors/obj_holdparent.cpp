// A stand-in for the carried-object parent, whose own family has not landed: its start state and
// who carries it while there is no player, the least the enemies and the frozen enemy rely on.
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

// User event 13: who carries the object while there is no player; no such stand-in exists yet.
TXL_EVENT(obj_holdparent, Other_23) { L(1); self[v::follow] = actors::kNoone; }
