// The snow placed in a room: one flake above the view every step, from graphics level 2 on (below
// it the maker goes after its first two steps).
#include "Weather_Shared.h"

using namespace effects;

namespace {
constexpr int kLevelCheck = 2, kSnowLevel = 2;
constexpr int kNearestFlake = -6, kFarthestFlake = 9;
}  // namespace

TXL_EVENT(obj_snowmaker, Create_0) { L(1); self.alarm[0] = kLevelCheck; }

TXL_EVENT(obj_snowmaker, Alarm_0) { L(1); if (G[v::graphiclevel] < kSnowLevel) bi::instance_destroy(); }

TXL_EVENT(obj_snowmaker, Step_0) { L(1); SpawnAboveView(self, obj::obj_snow, kNearestFlake, kFarthestFlake); }
