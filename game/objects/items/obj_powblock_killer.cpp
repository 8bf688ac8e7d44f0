// The POW blast: the sound, then it grows from nothing for 36 steps, sending out a ring where it
// was set off at 12, 24 and 36 steps. What touches it reacts in its own collision with it.
#include "Items_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace items;

namespace {
constexpr int kPowSound = 1035;
constexpr int kBlastSteps = 36, kRingSteps = 12;
constexpr double kGrowth = 0.03;

void Ring(txl::Instance self) { scr::instance_create({self.xstart, self.ystart, obj::obj_ring_pow}); }
}  // namespace

TXL_EVENT(obj_powblock_killer, Create_0) {
    L(1); Play(kPowSound);
    L(2); self.image_xscale = 0;
          self.image_yscale = 0;
          self.alarm[0] = kBlastSteps;
          self.alarm[1] = kRingSteps;
          self[v::hitcombo] = 0;
}

// The last ring, and the blast ends.
TXL_EVENT(obj_powblock_killer, Alarm_0) {
    L(1); Ring(self);
    L(2); bi::instance_destroy();
}

TXL_EVENT(obj_powblock_killer, Alarm_1) {
    L(1); Ring(self);
    L(2); self.alarm[2] = kRingSteps;
}

TXL_EVENT(obj_powblock_killer, Alarm_2) { L(1); Ring(self); }

TXL_EVENT(obj_powblock_killer, Step_0) {
    L(1); self.image_xscale += kGrowth;
          self.image_yscale += kGrowth;
}
