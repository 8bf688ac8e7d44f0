// The bonus game's centre block: once the player has frozen every ring block it parks them on
// their slots, judges the grid's eight lines, shows the matched ones flashing, pays a 1-up per
// matched line, one a second, and ends the level once they are collected.
#include "Blocks_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

namespace {
constexpr int kSuccessSound = 36, kFailureSound = 133, kSproutSound = 112, kFanfare = 15;
constexpr int kLines = 8, kLineWidth = 6, kWhite = 0xFFFFFF;
constexpr int kWaiting = 0, kParking = 1, kGridDone = 2, kJudged = 3;

struct Offset {
    int dx, dy;
};
// The lines through the middle: the ends of their two probes from the block's middle.
constexpr Offset kThrough[4][2] = {{{8, -40}, {8, 40}}, {{-40, 8}, {40, 8}}, {{40, -40}, {-40, 40}}, {{-40, -40}, {40, 40}}};
// The lines on the ring: the points of their three cells.
constexpr Offset kAround[4][3] = {{{-40, -40}, {48, -40}, {8, -40}},
                                  {{-40, 48}, {48, 48}, {8, 48}},
                                  {{-40, -40}, {-40, 48}, {-40, 8}},
                                  {{48, -40}, {48, 48}, {48, 8}}};
// Each line as it is drawn.
constexpr Offset kSegments[kLines][2] = {{{7, -33}, {7, 47}},    {{-33, 7}, {47, 7}},   {{-33, 47}, {47, -33}},
                                         {{47, 47}, {-33, -33}}, {{-33, -33}, {47, -33}}, {{-33, 47}, {47, 47}},
                                         {{-33, -33}, {-33, 47}}, {{47, -33}, {47, 47}}};

// Whether every ring block passes; none passes too.
template <typename Test>
bool EveryRingBlock(Test test) {
    bool all = true;
    txl::Instance self{nullptr};
    TXL_WITH(Value(obj::obj_bonusblock)) {
        if (!test(self)) {
            all = false;
            break;
        }
    }
    return all;
}

// One side of a line through the middle: the ring block the line meets shows the centre's item.
// A side whose rectangle meets a block the line misses stays unmatched.
bool SideMatches(txl::Instance self, const Offset& end, bool byRectangle) {
    const Value mx = self.x + 8, my = self.y + 8, ex = self.x + end.dx, ey = self.y + end.dy;
    if (byRectangle &&
        bi::collision_rectangle({mx, my, ex, ey, obj::obj_bonusblock, true, false}) == kNoone)
        return false;
    const Value block = bi::collision_line({mx, my, ex, ey, obj::obj_bonusblock, true, false});
    if (block == kNoone) return false;
    return bi::round(txl::Of(block).image_index) == bi::round(self.image_index);
}

Value CellItem(txl::Instance self, const Offset& cell) {
    const Value block = bi::collision_point({self.x + cell.dx, self.y + cell.dy, obj::obj_bonusblock, true, false});
    return block == kNoone ? Value(0) : bi::round(txl::Of(block).image_index);
}
}  // namespace

TXL_EVENT(obj_bonusblock_center, Create_0) {
    L(1); self.image_speed = 0;
    L(2); self.image_index = bi::choose({2, 6, 10});
    L(3); self[v::check] = kWaiting;
    L(4); for (int k = 0; k < kLines; ++k) self[v::match][k] = 0;
    L(5); self[v::flash] = 0;
    L(6); self[v::total] = 0;
    L(7); self[v::rewards] = 0;
}

// The line check 60 steps after the grid stands complete; the lines stay white for 10 steps.
TXL_EVENT(obj_bonusblock_center, Alarm_0) {
    L(1); bi::event_user(kHitReaction);
    L(2); self[v::check] = kJudged;
    L(3); self.alarm[1] = 60;
    L(4); self.alarm[2] = 10;
}

// One 1-up a second, walking off by itself; after the last, the end test a second later.
TXL_EVENT(obj_bonusblock_center, Alarm_1) {
    L(1); if (self[v::rewards] >= 1) {
    L(2);     self[v::rewards] -= 1;
    L(3);     Play(kSproutSound);
    L(4);     txl::Instance oneUp = txl::Of(scr::instance_create({32, 48, obj::obj_1up}));
              oneUp.depth = 10;
              oneUp[v::permission] = 0;
    L(5);     self.alarm[1] = 60;
          } else {
    L(6);     self.alarm[3] = 60;
          }
}

TXL_EVENT(obj_bonusblock_center, Alarm_2) {
    L(1); self[v::flash] = !self[v::flash].Get().Truthy();
    L(2); self.alarm[2] = 20;
}

// The level ends once every 1-up is collected: the fanfare, the music stopped, the players cleared.
TXL_EVENT(obj_bonusblock_center, Alarm_3) {
    L(1); if (bi::instance_exists(obj::obj_1up).Truthy()) {
              self.alarm[3] = 120;
              return;
          }
    L(2); Play(kFanfare);
    L(3); TXL_WITH(Value(obj::obj_levelcontrol)) self.alarm[1] = 1;
    L(4); TXL_WITH(Value(obj::obj_playerparent)) self[v::cleared] = 1;
}

// Frozen everywhere: park the ring; all standing: the check a second later. Both can come in one step.
TXL_EVENT(obj_bonusblock_center, Step_0) {
    L(1); if (EveryRingBlock([](txl::Instance b) { return b.image_speed == 0; }) && self[v::check] == kWaiting) {
              self[v::check] = kParking;
              TXL_WITH(Value(obj::obj_bonusblock)) self[v::used] = 2;
          }
    L(2); if (EveryRingBlock([](txl::Instance b) { return b.speed == 0; }) && self[v::check] == kParking) {
              self[v::check] = kGridDone;
              self.alarm[0] = 60;
          }
}

// The line check: the lines through the middle need both their ring blocks on the centre's item,
// the lines on the ring their three ring blocks equal.
TXL_EVENT(obj_bonusblock_center, Other_10) {
    L(1); for (int k = 0; k < 4; ++k) {
              const bool a = SideMatches(self, kThrough[k][0], false);
              const bool b = SideMatches(self, kThrough[k][1], true);
              if (a && b) self[v::match][k] = 1;
          }
    L(2); for (int k = 0; k < 4; ++k) {
              const Value first = CellItem(self, kAround[k][0]), second = CellItem(self, kAround[k][1]),
                          third = CellItem(self, kAround[k][2]);
              if (first == second && second == third) self[v::match][4 + k] = 1;
          }
    L(3); for (int k = 0; k < kLines; ++k) self[v::total] += self[v::match][k];
          self[v::rewards] = self[v::total];
    L(4); Play(self[v::total] > 0 ? kSuccessSound : kFailureSound);
}

TXL_EVENT(obj_bonusblock_center, Draw_0) {
    L(1); if (self[v::check] == kJudged) {
              bi::draw_set_colour(self[v::flash].Get().Truthy() ? bi::make_colour_rgb({248, 184, 0}) : Value(kWhite));
              for (int k = 0; k < kLines; ++k) {
                  if (self[v::match][k] != 1) continue;
                  const Offset& a = kSegments[k][0];
                  const Offset& b = kSegments[k][1];
                  bi::draw_line_width({self.x + a.dx, self.y + a.dy, self.x + b.dx, self.y + b.dy, kLineWidth});
              }
          }
    L(2); bi::draw_set_colour(kWhite);
          bi::draw_sprite_ext({self.sprite_index, self.image_index, self.x, self.y, 1, 1, 0, kWhite, 1});
}
