// The glow block: a carried block with a light that grows while a player carries it and dims
// while it lies, or while the carry goes through a pipe or a door.
#include "Blocks_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

namespace {
constexpr double kDimRadius = 16, kBrightRadius = 80, kGrow = 2, kShrink = 1;
constexpr double kLightBelow = 8;
}  // namespace

TXL_EVENT(obj_glowblock, Create_0) {
    L(1); bi::event_inherited();
    L(2); self.image_speed = 0.1;
    L(3); if (bi::instance_exists(obj::obj_lightcontrol).Truthy()) {
              self[v::mylight] = scr::instance_create({0, 0, obj::obj_light_npc});
              txl::Instance light = txl::Of(self[v::mylight]);
              light[v::target] = self.id;
              light[v::radius] = kDimRadius;
              light[v::yoffset] = kLightBelow;
    L(4); } else {
              self[v::mylight] = kNoone;
          }
}

// The light goes with the block: left behind, it would stay lit where the block last was.
TXL_EVENT(obj_glowblock, Destroy_0) {
    L(1); bi::event_inherited();
    L(2); if (bi::instance_exists(self[v::mylight]).Truthy()) TXL_WITH(self[v::mylight]) bi::instance_destroy();
}

TXL_EVENT(obj_glowblock, Step_0) {
    L(1); bi::event_inherited();
    L(2); if (!bi::instance_exists(self[v::mylight]).Truthy()) return;
    L(3); txl::Instance light = txl::Of(self[v::mylight]);
          const bool passage = bi::instance_exists(obj::obj_player_warp).Truthy() ||
                               bi::instance_exists(obj::obj_player_door).Truthy();
          if (self[v::held] == true && !passage) {
              light[v::radius] += kGrow;
              if (light[v::radius] > kBrightRadius) light[v::radius] = kBrightRadius;
          } else {
              light[v::radius] -= kShrink;
              if (light[v::radius] < kDimRadius) light[v::radius] = kDimRadius;
          }
    L(4); light.x = self.x;
          light.y = self.y + kLightBelow;
}
