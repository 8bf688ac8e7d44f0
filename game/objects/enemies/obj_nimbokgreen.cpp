// The green cloud rider: the cloud rider without fishing, turning 32 pixels past the view centre
// and throwing bouncing green spinies. Its defeats and the end of its throw are the rider's.
#include "Cloud_Riders_Shared.h"

using namespace enemies;

namespace {
constexpr int kGreenRider = 650, kGreenCorpse = 648;
constexpr double kGreenRange = 32;
constexpr int kCreateEvent = 0;
}  // namespace

// Not the rider's Create: no fishing and no bait.
TXL_EVENT(obj_nimbokgreen, Create_0) {
    L(1); bi::event_perform_object({obj::obj_enemyparent, kCreateEvent, 0});
    L(2); RiderEnemyFlags(self, kGreenCorpse, kGreenRider);
          RiderAtRest(self);
}

TXL_EVENT(obj_nimbokgreen, Destroy_0) { L(1); RiderRespawner(self, kGreenRider); }

// At the spiny's own depth; with no player it goes left.
TXL_EVENT(obj_nimbokgreen, Alarm_0) {
    L(1); RiderThrowPose(self);  // and step 2
    L(3); const Value spiny = scr::instance_create({self.x, self.y, obj::obj_spiny_green});
          TXL_WITH(spiny) {
              self.vspeed = -3;
              self.hspeed = bi::instance_exists(obj::obj_playerparent).Truthy() ? TowardPlayer(self) : Value(-1.5);
          }
}

TXL_EVENT(obj_nimbokgreen, Step_0) {
    L(1); self[v::cloud_index] += 0.125;
    L(2); if (self[v::activated] == true) RiderSweep(self, kGreenRange);
    L(3); RiderClamp(self);
    L(4); if (RiderWakes(self)) {
              self[v::activated] = true;
              self[v::canthrow] = true;
          }
    L(5); RiderThrowTimer(self);
}

TXL_EVENT(obj_nimbokgreen, Draw_0) {
    L(1); RiderDrawBody(self);  // and step 2
    L(3); RiderDrawFront(self);
}
