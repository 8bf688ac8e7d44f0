// The wood block: run into its side and the player is pushed back while the block is knocked
// away for 4 steps; back at its start it lets its item rise out. Hit from below it bumps the same
// way. It holds no coins or beanstalk, never breaks, and can be hit again and again.
#include "Note_Blocks.h"
#include "objects/items/Item_Sprites.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

namespace {
constexpr double kPlayerPush = 3, kKnock = 2.25;
constexpr int kBeanstalkCode = 27;

// A player in the one-pixel strip at y + 8 from `left` to `right`: every player pushed by
// `push`, the block knocked the other way.
bool SideHit(txl::Instance self, const Value& left, const Value& right, double push) {
    if (bi::collision_rectangle({left, self.y + 8, right, self.y + 8, obj::obj_playerparent, false, false}) == kNoone)
        return false;
    TXL_WITH(Value(obj::obj_playerparent)) self.hspeed = push;
    bi::audio_play_sound({kBumpSound, 0, false});
    self.hspeed = push > 0 ? -kKnock : kKnock;
    self[v::ready] = 1;
    self.alarm[0] = kShortBump;
    return true;
}
}  // namespace

TXL_EVENT(obj_woodblock, Create_0) {
    L(1); self[v::sprout] = 0;
    L(2); bi::event_inherited();
    L(3); self[v::shardsprite] = kNoone;
}

TXL_EVENT(obj_woodblock, Alarm_0) { L(1); bi::event_inherited(); }

TXL_EVENT(obj_woodblock, Alarm_1) {
    L(1); bi::event_inherited();
    L(2); self[v::ready] = 0;
}

// Only a player not wholly above the block's top hits a side.
TXL_EVENT(obj_woodblock, Step_0) {
    L(1); if (self[v::ready] == 0 && bi::instance_exists(obj::obj_playerparent).Truthy() &&
              txl::Of(Value(obj::obj_playerparent)).bbox_bottom > self.y) {
              if (!SideHit(self, self.bbox_right, self.bbox_right + 1, kPlayerPush))
                  SideHit(self, self.bbox_left - 1, self.bbox_left, -kPlayerPush);
          }
    L(2); const Value s = self[v::sprout];
          if (s == items::kCoinStar || s == items::kMultiCoin || s == items::kMultiCoinMushroom || s == kBeanstalkCode)
              self[v::sprout] = 0;
}

TXL_COLLISION(obj_woodblock, obj_modparent) { L(1); TakeItem(self, other); }

TXL_EVENT(obj_woodblock, Other_11) {
    L(1); if (self[v::sprout] != 0) {
              const Value item = scr::instance_create({self.x + 8, self.y, obj::obj_powerup_sprout});
              const Value sprite = scr::enum_get_sprite(self[v::sprout]);
              txl::Of(item).sprite_index = sprite.IsUndefined() ? Value(-1) : sprite;
              self[v::sprout] = 0;
          }
}
