// The marker-guided urchin: half a pixel a step along the way the marker under it gives, until a
// wall, an end marker or (going down) a one-way floor stops it on the 16-pixel grid; 60 steps
// later it reads the marker under it again. No gravity, no terrain handling of the parents.
#include "Urchins_Shared.h"

using namespace urchins;

namespace {
constexpr double kGrid = 16;
constexpr int kWait = 60;

bool Meets(txl::Instance self, int32_t object) { return bi::place_meeting({self.x, self.y, object}).Truthy(); }
}  // namespace

// The parent's Create (1), the flags (2), the first sprite switch and move (3).
TXL_EVENT(obj_urchin, Create_0) { UrchinCreate(self, 0, kWait); }

TXL_EVENT(obj_urchin, Alarm_0) { ShowSpines(self); }
TXL_EVENT(obj_urchin, Alarm_1) { HideSpines(self); }

// The first marker under it, in the order up, down, left, right, sets one speed; none, nothing.
// Never the parent's turn toward the player.
TXL_EVENT(obj_urchin, Alarm_10) {
    L(1); if (Meets(self, obj::obj_up)) self.vspeed = -kPace;
          else if (Meets(self, obj::obj_down)) self.vspeed = kPace;
          else if (Meets(self, obj::obj_left)) self.hspeed = -kPace;
          else if (Meets(self, obj::obj_right)) self.hspeed = kPace;
}

// Still inside what stopped it after the snap, it stops again every step and stays.
TXL_EVENT(obj_urchin, Step_0) {
    L(1); if ((self.vspeed > 0 && Meets(self, obj::obj_semisolid)) || Meets(self, obj::obj_solid) ||
              Meets(self, obj::obj_endmarker)) {
              self.speed = 0;
              bi::move_snap({kGrid, kGrid});
              self.alarm[10] = kWait;
          }
}

TXL_EVENT(obj_urchin, Draw_0) { UrchinDraw(self); }
