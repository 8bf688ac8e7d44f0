// A conveyor belt of any length. It moves nobody itself: its speed is its image_speed, taken at
// room start from the belt modifier over it, which riders apply in their own code. A switch-driven
// belt (toggle) reverses with the on/off switch and is drawn in the switch's colours.
#include "Terrain_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace terrain;

namespace {
constexpr int kLeftEnd = 1728, kRightEnd = 1729, kSwitchEmblem = 1730, kPalette = 1731;
constexpr int kWhite = 16777215;

struct Modifier {
    int32_t object;
    double speed;  // reversed while a switch-driven belt starts with the switch on
};
}  // namespace

TXL_EVENT(obj_conveyorparent, Create_0) {
    L(1); self[v::toggle] = false;
    L(2); self.image_speed = 0;
}

// Every modifier found overwrites the one before, so the last of this order wins.
TXL_EVENT(obj_conveyorparent, Other_4) {
    L(1); const Value s = G[v::onoff_block];
    L(2); const Modifier modifiers[] = {{obj::obj_modifier_belt_right, 0.5},
                                        {obj::obj_modifier_belt_right_fast, 1},
                                        {obj::obj_modifier_belt_left, -0.5},
                                        {obj::obj_modifier_belt_left_fast, -1}};
          for (const Modifier& m : modifiers) {
              if (bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom, m.object,
                                           false, false})
                      .Truthy())
                  self.image_speed = self[v::toggle] == true && s == 1 ? -m.speed : m.speed;
          }
}

// An on/off switch was hit: a switch-driven belt runs the other way.
TXL_EVENT(obj_conveyorparent, Other_10) {
    L(1); if (self[v::toggle] == true && self.image_speed != 0) self.image_speed = -self.image_speed;
}

// The belt: its end pieces over the first and last 16 pixels, the middle tiled over 16 rows between.
TXL_EVENT(obj_conveyorparent, Other_11) {
    L(1); bi::draw_sprite({kLeftEnd, -1, self.xstart, self.ystart});
    L(2); if (self[v::toggle] == true) bi::draw_sprite({kSwitchEmblem, 0, self.xstart, self.ystart});
    L(3); scr::draw_sprite_tiled_area_ext({self.sprite_index, -1, self.xstart + 16, self.ystart, self.x + 16, self.y,
                                           self.x + SpriteWidth(self) - 15, self.y + 15, kWhite, 1});
    L(4); bi::draw_sprite({kRightEnd, -1, self.xstart + SpriteWidth(self) - 16, self.ystart});
    L(5); if (self[v::toggle] == true) bi::draw_sprite({kSwitchEmblem, 1, self.xstart + SpriteWidth(self) - 16, self.ystart});
}

// A switch-driven belt is drawn through the palette row of the switch's state. A toggle that is
// neither true nor false draws nothing.
TXL_EVENT(obj_conveyorparent, Draw_0) {
    L(1); const Value s = G[v::onoff_block];
    L(2); if (self[v::toggle] == false) {
              bi::event_user(1);
          } else if (L(3), self[v::toggle] == true) {
              // The palette-swap library is its own script asset: without it the belt keeps its colours.
              const bool swap = bi::variable_global_exists("pal_swap_set").Truthy();
              if (swap) bi::script_execute({G[v::pal_swap_set], kPalette, s + 1});
              bi::event_user(1);
              if (swap) bi::script_execute({G[v::pal_swap_reset]});
          }
}
