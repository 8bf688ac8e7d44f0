// The blue climber: on any climbable area at a pixel a step, it turns back on the spot at the
// area's edge, keeping its face.
#include "Climbers_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace climbers;

TXL_EVENT(obj_netturtek_blue, Other_4) { Start(self, kRed.speed); }

// One point a pixel past its box, ahead of each way it moves; the first one off the area turns it.
TXL_EVENT(obj_netturtek_blue, Step_0) {
    L(1); if ((self.hspeed < 0 && OffClimb(self.bbox_left - 1, self.y)) ||
              (self.hspeed > 0 && OffClimb(self.bbox_right + 1, self.y)) ||
              (self.vspeed < 0 && OffClimb(self.x, self.bbox_top - 1)) ||
              (self.vspeed > 0 && OffClimb(self.x, self.bbox_bottom + 1))) {
              self.hspeed = -self.hspeed;
              self.vspeed = -self.vspeed;
          }
    L(2); bi::event_user(kHorizontalMove);
    L(3); CopyCorpseSprites(self);
    L(4); Bounces(self);
}
