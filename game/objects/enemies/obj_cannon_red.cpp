// The red cannon: the plain cannon firing red balls at 3 a step, twice the plain ball's speed.
#include "Cannons_Shared.h"

using namespace cannons;

namespace {
constexpr double kRedSpeed = 3;
}  // namespace

TXL_EVENT(obj_cannon_red, Create_0) { BlockCannonCreate(self); }

// The ball's picture and both corpses red, then its flight.
TXL_EVENT(obj_cannon_red, Alarm_0) {
    Shot(self, [&] {
        const Value ball = scr::instance_create({MuzzleX(self), MuzzleY(self), obj::obj_cannon_ball});
        TXL_WITH(ball) {
            self.sprite_index = kRedBall;
            self[v::deathsprite] = kRedBall;
            self[v::stompsprite] = kRedBall;
            bi::motion_set({other[v::direct], kRedSpeed});
        }
    });
}

TXL_EVENT(obj_cannon_red, Other_10) { AttachmentTest(self); }

TXL_EVENT(obj_cannon_red, Draw_0) { BlockCannonDraw(self); }
