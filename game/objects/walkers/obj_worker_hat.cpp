// The worker's hat: a carried object like any other; moving, it kills the enemies and collects the
// star coins it meets (their reactions).
#include "Walkers_Shared.h"

using namespace walkers;

TXL_EVENT(obj_worker_hat, Create_0) {
    L(1); bi::event_inherited();
    L(2); self.image_speed = 0;
          self[v::dir] = 1;
          self[v::held] = false;
          self[v::inwall] = false;
          self[v::follow] = kNoone;
          self[v::ready] = false;
}

// User event 2: let go, it is thrown or dropped as its parent throws.
TXL_EVENT(obj_worker_hat, Other_12) {
    L(1); if (self[v::held] == false) bi::event_inherited();
}
