// The palace switch: a player standing on it flattens it for good; the flag of its colour is set
// for the rest of the game, the level is cleared, its music and timer stop, and three steps on
// a message names the blocks the switch turns solid; closing it goes back to the map.
#include "Blocks_Shared.h"
#include "objects/items/Item_Sprites.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

namespace {
constexpr int kImpactSound = 1035, kMessageSound = 84;
constexpr int kNoRumble = 25;
constexpr int kRunning = 0, kWalking = 1;
constexpr int kWhite = 0xFFFFFF;

// Each colour's switch, the flag it sets and the blocks its message names.
struct Colour {
    const char* sprite;
    txl::VariableName* flag;
    const char* text;
};
const Colour kColours[] = {
    {"spr_palaceswitch_y", &v::palaceswitch_y,
     "The power of switch you pressed will turn [spr_area_y,1] into [spr_area_y,0]"},
    {"spr_palaceswitch_g", &v::palaceswitch_g,
     "The power of switch you pressed will turn [spr_area_g,1] into [spr_area_g,0]"},
    {"spr_palaceswitch_r", &v::palaceswitch_r,
     "The power of switch you pressed will turn [spr_area_r,1] into [spr_area_r,0]"},
    {"spr_palaceswitch_b", &v::palaceswitch_b,
     "The power of switch you pressed will turn [spr_area_b,1] into [spr_area_b,0]"},
};

// The colour the switch's sprite gives, or none.
const Colour* ColourOf(txl::Instance self) {
    for (const Colour& c : kColours)
        if (self.sprite_index == items::AssetNamed(c.sprite)) return &c;
    return nullptr;
}
}  // namespace

TXL_EVENT(obj_palaceswitch, Create_0) {
    L(1); self[v::ready] = 0;
    L(2); self[v::mysolid] = scr::instance_create({self.x, self.y, obj::obj_solid});
          txl::Instance solid = txl::Of(self[v::mysolid]);
          solid.image_xscale = 2;
          solid.image_yscale = 2;
}

// The ridden mount keeps its colour after the level.
TXL_EVENT(obj_palaceswitch, Alarm_0) {
    L(1); if (G[v::mount] == 1) G[v::mountcolour] = txl::Of(Value(obj::obj_fendro))[v::colour];
}

// A switch of no colour leaves the box its own text.
TXL_EVENT(obj_palaceswitch, Alarm_1) {
    L(1); const Value message = scr::instance_create({0, 0, obj::obj_message_text});
          txl::Instance box = txl::Of(message);
          box[v::switchmsg] = 1;
          if (const Colour* c = ColourOf(self)) box[v::varmsg] = c->text;
          box[v::endaction] = items::AssetNamed("tml_return_map");
}

// A player on the top strip, running or walking, presses it once.
TXL_EVENT(obj_palaceswitch, Step_0) {
    L(1); const Value p = bi::collision_rectangle(
              {self.bbox_left, self.bbox_top - 5, self.bbox_right, self.bbox_top + 4, obj::obj_playerparent, false, true});
    L(2); if (p == kNoone || self[v::ready] != 0) return;
          const Value state = txl::Of(p)[v::state];
          if (!(state == kRunning || state == kWalking)) return;
    L(3); Play(kImpactSound);
    L(4); scr::init_shake(kNoRumble);
    L(5); Play(kMessageSound);
    L(6); TXL_WITH(self[v::mysolid]) bi::instance_destroy();
    L(7); if (const Colour* c = ColourOf(self)) G[*c->flag] = 1;
    L(8); TXL_WITH(Value(obj::obj_levelcontrol)) {
              self.alarm[1] = 1;
              self.alarm[2] = -1;
              self.alarm[3] = -1;
              self.alarm[4] = -1;
          }
    L(9); self[v::ready] = 1;
    L(10); G[v::clear] = 1;
    L(11); self.alarm[0] = 1;
           self.alarm[1] = 3;
}

TXL_EVENT(obj_palaceswitch, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, self[v::ready], self.x, self.y, 1, 1, 0, kWhite, 1});
}
