// The detonator: a carried object that a landing arms once. Armed, every player bounces off; it
// blinks from 120 steps and explodes where it is 180 steps after arming.
#include "Blocks_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

namespace {
constexpr int kPressSound = 122;
constexpr int kBounceEvent = 1;
constexpr int kArmedFrame = 1, kBlinkFrom = 2;
constexpr int kBlinkAfter = 120, kExplodeAfter = 180;
}  // namespace

TXL_EVENT(obj_detonator, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::active] = 0;
}

TXL_EVENT(obj_detonator, Alarm_0) { L(1); self.image_speed = 0.3; }

TXL_EVENT(obj_detonator, Alarm_1) {
    L(1); scr::instance_create({self.x, self.y, obj::obj_explosion});
    L(2); bi::instance_destroy();
}

// The blinking loops over the frames after the armed one.
TXL_EVENT(obj_detonator, Other_7) { L(1); self.image_index = kBlinkFrom; }

// User event 1: a landing on it. Only the first arms it.
TXL_EVENT(obj_detonator, Other_11) {
    L(1); if (self[v::active] != 0) return;
    L(2); Play(kPressSound);
    L(3); self.image_index = kArmedFrame;
    L(4); self[v::active] = 1;
    L(5); self.alarm[0] = kBlinkAfter;
    L(6); self.alarm[1] = kExplodeAfter;
    L(7); TXL_WITH(Value(obj::obj_playerparent)) bi::event_user(kBounceEvent);
}
