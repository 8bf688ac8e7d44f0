// The egg out of a block: it falls as an actor; 16 steps after it first stands it cracks, 16 on it
// bursts into shell pieces and a puff, and 16 on it hatches the mount in its colour, or gives a
// 1-up when a mount or a hatching is already there.
#include "Items_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace items;

namespace {
inline constexpr const char* kShellSprite = "spr_egg_shell";
inline constexpr const char* kCrackSound = "snd_egg_crack";
constexpr int kPuffSprite = 1313;
constexpr int kStage = 16;
// The egg's look by mount colour, 0 to 3.
constexpr int kEggLooks[] = {kEggSprite, kEggRSprite, kEggYSprite, kEggBSprite};
}  // namespace

TXL_EVENT(obj_egg, Create_0) {
    L(1); self.image_speed = 0;
    L(2); self.image_index = 0;
    L(3); self[v::ready] = 0;
    L(4); bi::event_inherited();
}

TXL_EVENT(obj_egg, Alarm_0) {
    L(1); Play(AssetNamed(kCrackSound));
    L(2); self.image_index = 1;
    L(3); self.depth = -2;
    L(4); self.alarm[1] = kStage;
}

TXL_EVENT(obj_egg, Alarm_1) {
    static constexpr struct {
        int frame, direction;
    } pieces[] = {{3, 45}, {1, 60}, {0, 120}, {2, 135}};
    L(1); for (const auto& p : pieces) scr::shard_create({self.x, self.y + 8, AssetNamed(kShellSprite), p.frame, 6, p.direction});
    L(2); self.visible = false;
    L(3); self.alarm[2] = kStage;
    L(4); const Value puff = scr::instance_create({self.x, self.y + 8, obj::obj_smoke});
          txl::Of(puff).sprite_index = kPuffSprite;
}

TXL_EVENT(obj_egg, Alarm_2) {
    L(1); if (bi::instance_exists(obj::obj_fendro).Truthy() || bi::instance_exists(obj::obj_egg_hatch).Truthy()) {
              const Value life = scr::sprite_create_object({self.x, self.y - 2, kOneUpSprite});
              txl::Of(life).hspeed = 1;
    L(2); } else {
              const Value hatch = scr::instance_create({self.x, self.y, obj::obj_egg_hatch});
              for (int colour = 0; colour < 4; ++colour)
                  if (self.sprite_index == kEggLooks[colour]) txl::Of(hatch)[v::colour] = colour;
          }
    L(3); bi::instance_destroy();
}

// Its landing is noticed once: knocked up again, it keeps its timers.
TXL_EVENT(obj_egg, Step_0) {
    L(1); bi::event_inherited();
    L(2); if (self.gravity == 0 && self[v::ready] == 0) {
              self[v::ready] = 1;
              self.alarm[0] = kStage;
          }
}
