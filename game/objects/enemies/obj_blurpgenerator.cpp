// Every 240 steps one small fish just beyond the right edge of the view, at a room height between
// 32 and the view height less 32 (the view's own height in the room is not added).
#include "Fish_Shared.h"

namespace {
constexpr int kReleaseEvery = 240;
constexpr double kMargin = 32;
}  // namespace

TXL_EVENT(obj_blurpgenerator, Create_0) { L(1); self.alarm[0] = kReleaseEvery; }

TXL_EVENT(obj_blurpgenerator, Alarm_0) {
    L(1); scr::instance_create({G[v::gx] + G[v::gw] + kMargin, bi::random_range({kMargin, G[v::gh] - kMargin}),
                                obj::obj_blurp});
    L(2); self.alarm[0] = kReleaseEvery;
}
