// The ON/OFF block: each bump, once over, flips the level's switch state and tells the platforms,
// the spike blocks and the belts; every such block shows the state in its sprite and its light.
#include "Blocks_Shared.h"
#include "Names.h"
#include "Facade.h"

#include <initializer_list>

using namespace blocks;

namespace {
constexpr int kSwitchSound = 122, kOnSprite = 998, kOffSprite = 999;
}

TXL_EVENT(obj_onoffblock, Create_0) {
    L(1); bi::event_inherited();
    L(2); self.image_speed = 0.05;
    L(3); if (G[v::onoff_block] == 1) self.sprite_index = kOnSprite;
    L(4); self[v::light] = scr::instance_create({self.x + 8, self.y + 16, obj::obj_light_static});
}

// The light takes the colour of the sprite as it was, so it follows a step after the sprite.
TXL_EVENT(obj_onoffblock, Step_2) {
    L(1); const Value sprite = self.sprite_index;
          TXL_WITH(self[v::light]) {
              if (sprite == kOffSprite) self.image_blend = bi::make_colour_rgb({254, 5, 5});
              if (sprite == kOnSprite) self.image_blend = bi::make_colour_rgb({5, 152, 239});
          }
    L(2); self.sprite_index = G[v::onoff_block] == 0 ? kOffSprite : kOnSprite;
}

// The toggle, at the end of every bump: the followers hear the new state's number; the belts
// turn on every toggle.
TXL_EVENT(obj_onoffblock, Other_11) {
    L(1); Play(kSwitchSound);
    L(2); self[v::ready] = 0;
    L(3); G[v::onoff_block] = !Value(G[v::onoff_block]).Truthy();
    L(4); const int n = Value(G[v::onoff_block]).Truthy() ? 1 : 0;
          for (int32_t o : {obj::obj_onoffplatform_red, obj::obj_onoffplatform_blue, obj::obj_spikeblock_red,
                            obj::obj_spikeblock_blue})
              TXL_WITH(Value(o)) bi::event_user(n);
    L(5); TXL_WITH(Value(obj::obj_conveyorparent)) bi::event_user(0);
}
