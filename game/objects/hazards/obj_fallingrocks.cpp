// A rock thrown out by a volcano: it flies under light gravity, spinning, trails smoke at the
// higher graphics levels, splashes where it crosses lava and leaves through the room's bottom. A
// player it touches is hurt, and it bursts into four harmless pieces.
#include "Hazards_Shared.h"

using namespace hazards;

namespace {
constexpr int kRockWidth = 16;
constexpr int kFrontSteps = 10, kFrontDepth = -5;
constexpr int kTrailSteps = 2, kTrailSprite = 1317, kTrailLevel = 2;
constexpr int kBubbleSprite = 1152, kBubbleSprite2 = 1154;  // lava bubble looks, only compared with
constexpr int kBubbleSplash = 1362, kBubbleSplash2 = 1367, kRockSplash = 1364;
constexpr int kLookAhead = 7;
struct Burst {
    double hspeed, vspeed;
};
constexpr Burst kPieces[] = {{-2, -2}, {2, 2}, {-2, 2}, {2, -2}};
}  // namespace

TXL_EVENT(obj_fallingrocks, Create_0) {
    L(1); RockCreate(self, kRockWidth);
    L(6); self.alarm[0] = kFrontSteps;
          self.alarm[1] = kTrailSteps;
          self[v::lava] = -1;
}

TXL_EVENT(obj_fallingrocks, Alarm_0) { L(1); self.depth = kFrontDepth; }

// Below graphics level 2 the trail stops for good.
TXL_EVENT(obj_fallingrocks, Alarm_1) {
    if (G[v::graphiclevel] >= kTrailLevel) {
        L(1); const Value smoke = bi::instance_create_depth({self.x, self.y + 4, -1, obj::obj_smoke});
              txl::Of(smoke).sprite_index = kTrailSprite;
        L(2); self.alarm[1] = kTrailSteps;
    }
}

// It sinks on through lava, splashing in every step its look-ahead line meets the lava's box; the
// lava test runs even in the step it left the room.
TXL_EVENT(obj_fallingrocks, Step_0) {
    L(1); RockSpin(self);
    L(3); self[v::lava] = bi::collision_rectangle({self.bbox_left, self.bbox_bottom + kLookAhead, self.bbox_right,
                                                   self.bbox_bottom + kLookAhead, obj::obj_lava, false, false});
    L(4); if (self[v::lava] != kNoone) {
              const Value splash = scr::instance_create({self.x, txl::Of(self[v::lava]).y - 12, obj::obj_smoke});
              txl::Of(splash).sprite_index = self.sprite_index == kBubbleSprite    ? kBubbleSplash
                                             : self.sprite_index == kBubbleSprite2 ? kBubbleSplash2
                                                                                   : kRockSplash;
          }
}

TXL_COLLISION(obj_fallingrocks, obj_playerparent) {
    L(1); bi::instance_destroy();
    L(2); for (const Burst& b : kPieces) {
              txl::Instance piece =
                  txl::Of(bi::instance_create_depth({self.x, self.y, self.depth, obj::obj_fallingrocks_part}));
              piece.hspeed = b.hspeed;
              piece.vspeed = b.vspeed;
          }
    L(3); TXL_WITH(other) bi::event_user(kHurt);
}

TXL_EVENT(obj_fallingrocks, Draw_0) { L(1); RockDraw(self); }
