// The red beat block: starts solid; the blue one takes turns with it.
#include "Beat_Blocks.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

TXL_EVENT(obj_beepblock_red, Create_0) {
    L(1); BeatQuiet(self);
    L(2); self[v::mysolid] = scr::instance_create({self.x, self.y, obj::obj_solid});
}

// The wait is over: the first beep, and the picture starts to run.
TXL_EVENT(obj_beepblock_red, Alarm_0) {
    L(1); PlayNearView(kBeepSound);
    L(2); self.image_speed = kBeatSpeed;
}

TXL_EVENT(obj_beepblock_red, Other_7) { L(1); BeatAnimationEnd(self, kBeatRed); }
