// A snowflake: drifts down along its path, spinning slowly, settles on the first platform, slope or
// water it touches and fades out there.
#include "Weather_Shared.h"

using namespace effects;

namespace {
constexpr int kDriftPath = 7;
constexpr int kContinue = 2;  // each lap of the path starts where the last ended
constexpr double kFade = 0.05, kSpin = 0.5;

bool Settles(txl::Instance self, int object) {
    return bi::place_meeting({self.x, self.bbox_bottom - 1, object}).Truthy();
}
}  // namespace

TXL_EVENT(obj_snow, Create_0) {
    L(1); self.image_speed = 0;
    L(2); self.image_index = bi::choose({0, 1, 2});
    L(3); self.image_alpha = bi::random_range({0.5, 1});
    L(4); self[v::spd] = bi::random_range({0.5, 3});
    L(5); self[v::ready] = 0;
    L(6); bi::path_start({kDriftPath, self[v::spd], kContinue, false});
}

TXL_EVENT(obj_snow, Step_0) {
    L(1); if (self[v::ready] == 0) {
              if (Settles(self, obj::obj_semisolid) || Settles(self, obj::obj_slopeparent) ||
                  Settles(self, obj::obj_swim)) {
                  bi::path_end();
                  self[v::ready] = 1;
              }
          } else {
    L(2);     self.image_alpha -= kFade;
              if (self.image_alpha < kFade) bi::instance_destroy();
          }
    L(3); if (FallenOutOfPlay(self)) bi::instance_destroy();
    L(4); self.image_angle += kSpin;
}
