// The hero's double walking away from the villain he met again: made where the player stood once
// their talk is over, he walks right, the camera on him, and the room's edge takes him to the title.
#include "Tavro_Doubles.h"

using namespace tavro_doubles;

namespace {
constexpr double kWalkSpeed = 0.5, kWalkAnimation = 0.15;
}  // namespace

// Only a camera already there follows him.
TXL_EVENT(obj_tavro_tut4_walk, Create_0) {
    L(1); self.hspeed = kWalkSpeed;
    L(2); self.image_speed = kWalkAnimation;
    L(3); self[player::kChar] = kHero;
    L(4); TXL_WITH(Value(obj::obj_camera)) self[v::follow] = other.id;
}

TXL_EVENT(obj_tavro_tut4_walk, Other_1) {
    L(1); scr::music_stop();
    L(2); bi::room_goto(kTitleRoom);
}

TXL_EVENT(obj_tavro_tut4_walk, Draw_0) { DrawAsHero(self); }
