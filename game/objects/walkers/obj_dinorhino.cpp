// The rhino dinosaur: walks at 0.5 toward the player, aiming again every second; it hops at walls
// and walks off ledges rather than turning. Stomped, it becomes the torch dinosaur, which breathes
// fire half a second later.
#include "Walkers_Shared.h"

using namespace walkers;

namespace {
constexpr double kPace = 0.5;
constexpr int kBreathAfter = 30;
}  // namespace

TXL_EVENT(obj_dinorhino, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 0;
          self[v::stomp] = 0;
          self[v::edible] = 0;
    L(3); self[v::deathsprite] = self.sprite_index;
    L(4); self.image_speed = 0.15;
    L(5); self.alarm[10] = 2;
}

TXL_EVENT(obj_dinorhino, Alarm_10) {
    L(1); if (self.hspeed == 0) DinoAim(self, kPace);
    L(2); self.alarm[11] = kDinoAimEvery;
}

// Only a walking rhino is aimed again; a standing one keeps standing.
TXL_EVENT(obj_dinorhino, Alarm_11) {
    L(1); if (self.hspeed != 0) DinoAim(self, kPace);
    L(2); self.alarm[11] = kDinoAimEvery;
}

TXL_EVENT(obj_dinorhino, Step_0) { DinoWallStep(self, self.hspeed != 0); }

TXL_EVENT(obj_dinorhino, Step_2) { DinoAnimate(self, self.hspeed != 0); }

// User event 1: stomped, a torch dinosaur stands in its place, facing its way, still on frame 1,
// its first walk cancelled and its breath due.
TXL_EVENT(obj_dinorhino, Other_11) {
    L(1); Value torch = scr::instance_create({self.x, self.y, obj::obj_dinotorch});
    L(2); TXL_WITH(torch) {
              self[v::xscale] = other[v::xscale];
              self.image_speed = 0;
              self.image_index = 1;
              self.alarm[2] = kBreathAfter;
              self.alarm[10] = 0;
          }
    L(3); bi::instance_destroy();
}

// User event 3: no turning at walls.
TXL_EVENT(obj_dinorhino, Other_13) { L(1); }

TXL_EVENT(obj_dinorhino, Draw_0) { CommonDraw(self); }
