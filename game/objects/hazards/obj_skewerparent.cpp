// What every skewer trunk does besides its own cycle: while it rams it smashes the blocks within
// 2 pixels of it (stone bricks counted, the fourth stopping it), its speed is capped at 5, and a
// new room clears its count.
#include "Hazards_Shared.h"

using namespace hazards;

namespace {
constexpr double kTopSpeed = 5;
constexpr int kBrickLimit = 3, kHit = 0, kBreak = 15;
}  // namespace

TXL_EVENT(obj_skewerparent, Step_0) {
    L(1); if (self.speed > kTopSpeed) self.speed = kTopSpeed;
}

TXL_EVENT(obj_skewerparent, Step_1) {
    L(1); const Value left = self.bbox_left - 2, top = self.bbox_top - 2;
          const Value right = self.bbox_right + 2, bottom = self.bbox_bottom + 2;
    L(2); const Value brick = bi::collision_rectangle({left, top, right, bottom, obj::obj_brick_stone, false, false});
    L(3); if (brick != kNoone && self.gravity != 0) {
              const Value kind = txl::Of(brick).object_index;
              if (kind == obj::obj_iceblock || kind == obj::obj_emptyblock) {
                  TXL_WITH(brick) bi::event_user(kHit);
              } else if (self[v::count] < kBrickLimit) {
                  self[v::count] += 1;
                  TXL_WITH(brick) bi::event_user(kHit);
              } else if (self[v::count] == kBrickLimit) {
                  // The fourth stone brick stops the trunk where it is.
                  Sound(kSkewerStopSound);
                  TXL_WITH(brick) bi::event_user(kHit);
                  bi::move_snap({16, 16});
                  self.gravity = 0;
                  self.speed = 0;
                  self[v::ready] = 1;
                  self.alarm[3] = kTrunkHold;
              }
          }
    L(4); const Value block = bi::collision_rectangle({left, top, right, bottom, obj::obj_blockparent, false, false});
    L(5); if (block != kNoone && self.gravity != 0) TXL_WITH(block) bi::event_user(kBreak);
}

TXL_EVENT(obj_skewerparent, Other_4) { L(1); self[v::count] = 0; }
