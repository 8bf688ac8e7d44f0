// The view block: a see-through block whose item changes every 90 steps (mushroom, fire flower,
// 1-up, star); hit, it lets out the swap item showing the same one and in step with its cycle,
// and stays a used, solid block with an empty window.
#include "Blocks_Shared.h"
#include "objects/items/Item_Sprites.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

namespace {
constexpr int kCycle = 90;
constexpr double kStarSpeed = 0.3, kWindowStarSpeed = 0.5;
constexpr int kWhite = 0xFFFFFF;

// The item after `swap` in the window's cycle; any other sprite stays.
Value Next(const Value& swap) {
    static constexpr int kOrder[] = {items::kMushroomSprite, items::kFireFlowerSprite, items::kOneUpSprite,
                                     items::kStarSprite};
    for (int k = 0; k < 4; ++k)
        if (swap == kOrder[k]) return kOrder[(k + 1) % 4];
    return swap;
}
}  // namespace

TXL_EVENT(obj_viewblock, Create_0) {
    L(1); self[v::swap] = items::kMushroomSprite;
          self[v::anim] = 0;
          self[v::ready2] = 0;
          self.alarm[2] = kCycle;
    L(2); bi::event_inherited();
    L(3); self[v::scale] = 1;
}

// The bump's end without the reset: the block keeps `ready`, so it takes no more hits and never
// becomes an empty block.
TXL_EVENT(obj_viewblock, Alarm_1) {
    L(1); self.vspeed = 0;
          self.y = self.ystart;
}

TXL_EVENT(obj_viewblock, Alarm_2) {
    L(1); if (self[v::ready] == 0) {
              self[v::swap] = Next(self[v::swap]);
              self.alarm[2] = kCycle;
          }
}

// The swap item changes when the block would have.
TXL_EVENT(obj_viewblock, Other_10) {
    L(1); self[v::ready2] = true;
    L(2); const Value swap = scr::instance_create({self.xstart + 8, self.ystart, obj::obj_powerup_swap});
          txl::Instance item = txl::Of(swap);
          item.sprite_index = self[v::swap];
          item.alarm[0] = self.alarm[2];
          item.image_speed = self[v::swap] == items::kStarSprite ? kStarSpeed : 0;
}

// The window's item first, 8 pixels up, then the block over it.
TXL_EVENT(obj_viewblock, Draw_0) {
    L(1); const bool star = self[v::swap] == items::kStarSprite;
          self[v::anim] = star ? self[v::anim] + kWindowStarSpeed : Value(0);
    L(2); const Value x = bi::round(self.x), y = bi::round(self.y);
          if (self[v::ready2] == false) bi::draw_sprite({self[v::swap], star ? self[v::anim] : Value(0), x, y - 8});
    L(3); bi::draw_sprite_ext({self.sprite_index, self.image_index, x, y, self.image_xscale * self[v::scale],
                               self.image_yscale * self[v::scale], 0, kWhite, 1});
}
