// A motor on a line with a climbable rope under it: it waits until somebody climbs the rope (or
// sets off at once on a direction marker), then carries the rope and its climber along the line.
#include "Platforms_Shared.h"

using namespace platforms;

namespace {
constexpr int kRopeLength = 4;
constexpr int kRopeDrop = 14;  // the rope hangs this far under the motor's origin
constexpr int kPieceSprite = 1238, kPiece = 16;
constexpr int kPuffEvery = 15;
}  // namespace

TXL_EVENT(obj_movingrope, Create_0) {
    L(1); self[v::ropelength] = kRopeLength;
    L(2); self.image_speed = 0.15;
    L(3); self[v::state] = "IDLE";
    L(4); self[v::spd] = 1;
    L(5); FollowerStart(self, v::myrope);
    L(6); self.alarm[1] = kChildDelay;
          self.alarm[2] = kPuffEvery;
    L(7); self[v::post] = 0;
    L(8); ReadSigns(self);
}

TXL_EVENT(obj_movingrope, Destroy_0) { L(1); DestroyChild(self[v::myrope]); }

// The follower arms it 8 steps after each pixel: then a fall may catch a line again.
TXL_EVENT(obj_movingrope, Alarm_0) { L(1); self[v::ready] = 1; }

// The rope, told whose it is and stretched over the four drawn pieces.
TXL_EVENT(obj_movingrope, Alarm_1) {
    L(1); self[v::myrope] = scr::instance_create({self.x, self.y + kRopeDrop, obj::obj_engine_rope});
          txl::Instance rope = txl::Of(self[v::myrope]);
    L(2); rope[v::parent] = self.id;
    L(3); rope.image_yscale = self[v::ropelength];
}

TXL_EVENT(obj_movingrope, Alarm_2) { L(1); MotorPuff(self, kPuffEvery); }

TXL_EVENT(obj_movingrope, Step_0) {
    L(1); LineGuideFollower(self);
    L(2); OffViewRespawn(self, terrain::SpriteWidth(self), 0, false);
}

// A climbed rope sets a waiting motor going (it moves from the next step); the rope stays under it.
TXL_EVENT(obj_movingrope, Step_2) {
    L(1); if (!HasChild(self[v::myrope])) return;
          txl::Instance rope = txl::Of(self[v::myrope]);
          if (self[v::state] == "IDLE" && rope[v::ison] == 1) self[v::state] = "IN_LINE";
    L(2); rope.x = self.x;
          rope.y = self.y + kRopeDrop;
}

// The pieces from the first frame on, the lowest its end; the motor over the rope's top.
TXL_EVENT(obj_movingrope, Draw_0) {
    L(1); Value left = self[v::ropelength], offset = kPiece;
    L(2); while (left > 0) {
              bi::draw_sprite({kPieceSprite, left == 1 ? 1 : 0, self.x + 8, self.y + offset - 2});
              left -= 1;
              offset += kPiece;
          }
    L(3); DrawMotor(self);
}
