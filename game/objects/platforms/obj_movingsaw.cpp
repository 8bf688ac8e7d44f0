// A motor on a line with a spinning blade on top: it never waits, and the blade is what hurts.
#include "Platforms_Shared.h"

using namespace platforms;

namespace {
constexpr int kBladeMade = -30, kBladeKept = -28;  // the blade's height over the motor's origin
constexpr int kFirstPuff = 7, kPuffEvery = 4;
}  // namespace

TXL_EVENT(obj_movingsaw, Create_0) {
    L(1); self[v::down] = false;
    L(2); self.image_speed = 0.3;
    L(3); self[v::state] = "IN_LINE";
    L(4); self[v::spd] = 1.5;
    L(5); FollowerStart(self, v::myblade);
    L(6); self.alarm[1] = kChildDelay;
          self.alarm[2] = kFirstPuff;
    L(7); self[v::post] = 0;
    L(8); ReadSigns(self);
}

TXL_EVENT(obj_movingsaw, Destroy_0) { L(1); DestroyChild(self[v::myblade]); }

// The follower arms it 8 steps after each pixel: then a fall may catch a line again.
TXL_EVENT(obj_movingsaw, Alarm_0) { L(1); self[v::ready] = 1; }

// Made 2 pixels higher than it is kept: the End Step of the same step sets it right.
TXL_EVENT(obj_movingsaw, Alarm_1) {
    L(1); self[v::myblade] = scr::instance_create({self.x, self.y + kBladeMade, obj::obj_engine_blade});
}

TXL_EVENT(obj_movingsaw, Alarm_2) { L(1); MotorPuff(self, kPuffEvery); }

TXL_EVENT(obj_movingsaw, Step_0) {
    L(1); LineGuideFollower(self);
    L(2); OffViewRespawn(self, terrain::SpriteWidth(self), 0, true);
}

TXL_EVENT(obj_movingsaw, Step_2) {
    L(1); if (!HasChild(self[v::myblade])) return;
          txl::Instance blade = txl::Of(self[v::myblade]);
          blade.x = self.x;
          blade.y = self.y + kBladeKept;
}

TXL_EVENT(obj_movingsaw, Draw_0) { L(1); DrawMotor(self); }
