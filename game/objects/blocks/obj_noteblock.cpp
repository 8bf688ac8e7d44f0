// The note block: a player landing on it launches every player, the block dips and springs back,
// and what it holds comes out on top. Hit from below it bumps, and its item rises out at the reset.
#include "Note_Blocks.h"
#include "objects/items/Item_Sprites.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

namespace {
constexpr int kFeather = 8, kFeatherOrMushroom = 9, kBeanstalk = 27;

// The codes a note block never gives out: nothing, the star coin and the multi-coin.
bool Kept(const Value& sprout) { return sprout == 0 || sprout == items::kCoinStar || sprout == items::kMultiCoin; }

// An item made straight from its sprite, not to be taken back by the block. A sprite no object
// stands for makes nothing.
void ItemOf(txl::Instance self, const Value& sprite) {
    const Value item = scr::sprite_create_object({self.xstart + 8, self.ystart, sprite});
    if (item.IsUndefined()) return;
    TXL_WITH(item) self[v::permission] = 0;
}

void Feather(txl::Instance self) {
    const Value f = scr::instance_create({self.xstart + 8, self.ystart, obj::obj_feather_sprout});
    TXL_WITH(f) self.alarm[1] = 1;
}
}  // namespace

TXL_EVENT(obj_noteblock, Create_0) {
    L(1); self[v::sprout] = 0;
    L(2); bi::event_inherited();
    L(3); self.image_speed = 0.1;
}

// A player on the top strip: the dip, every player launched, two notes, the item on top.
TXL_EVENT(obj_noteblock, Step_0) {
    L(1); if (self[v::ready] != 0) return;
    L(2); if (bi::collision_rectangle({self.bbox_left, self.bbox_top - 1, self.bbox_right, self.bbox_top,
                                       obj::obj_playerparent, false, false}) == kNoone)
              return;
    L(3); self[v::ready] = 1;
          self.vspeed = 2.25;
          self.alarm[0] = kShortBump;
    L(4); LaunchPlayers();
    L(5); Note(self.bbox_left, self.bbox_top, 135);
          Note(self.bbox_right, self.bbox_top, 45);
    L(6); bi::event_user(kAfterReset);
}

// Back at rest with no user event; an item still held (a hit from below) rises out now.
TXL_EVENT(obj_noteblock, Alarm_1) {
    L(1); self.x = self.xstart;
          self.y = self.ystart;
          self.speed = 0;
          self[v::ready] = 0;
    L(2); if (!Kept(self[v::sprout])) {
              const Value item = scr::instance_create({self.x + 8, self.y, obj::obj_powerup_sprout});
              const Value sprite = scr::enum_get_sprite(self[v::sprout]);
              TXL_WITH(item) self.sprite_index = sprite.IsUndefined() ? Value(-1) : sprite;
              self[v::sprout] = 0;
          }
}

TXL_COLLISION(obj_noteblock, obj_modparent) { L(1); TakeItem(self, other); }

// The item on top, at once.
TXL_EVENT(obj_noteblock, Other_11) {
    L(1); const Value sprout = self[v::sprout];
          if (Kept(sprout)) return;
    L(2); if (sprout == kFeather) {
              Feather(self);
    L(3); } else if (sprout == kBeanstalk) {
              Play(kBeanstalkSound);
              const Value b = scr::instance_create({self.xstart + 8, self.ystart, obj::obj_beanstalk});
              TXL_WITH(b) self.vspeed = 1;
    L(4); } else if (sprout == kFeatherOrMushroom) {
              if (G[v::powerup] == 0) ItemOf(self, items::kMushroomSprite);
              else Feather(self);
    L(5); } else {
              ItemOf(self, scr::enum_get_sprite(sprout));
          }
    L(6); self[v::sprout] = 0;
}
