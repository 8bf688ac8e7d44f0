// The question block: a coin when it holds nothing, or the content a marker or the room gave it
// (coins for a while, a coin snake, a star for an invincible player, an item rising out of it);
// then a used block. A 1-up it gave is remembered under the block's id, across visits and saves.
#include "Blocks_Shared.h"
#include "objects/items/Item_Sprites.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

namespace {
constexpr int kNoContent = 0, kMultiCoinSteps = 240, kCoinsForMushroom = 10, kOneUpCheck = 3;
constexpr int kRunning = 1, kRunOut = 2;
constexpr int kOskel = 1;

bool MultiCoin(const Value& sprout) { return sprout == items::kMultiCoin || sprout == items::kMultiCoinMushroom; }

// The rising item, given the sprite of the code once its Create has run. A code with no item
// sprite leaves it with none (a sprite cannot be undefined): it rises and goes, giving nothing.
void Sprout(txl::Instance self, const Value& code) {
    const Value item = scr::instance_create({self.x + 8, self.y, obj::obj_powerup_sprout});
    const Value sprite = scr::enum_get_sprite(code);
    TXL_WITH(item) self.sprite_index = sprite.IsUndefined() ? Value(-1) : sprite;
}

// The look's picture centred on the block, so the bump's scale grows it about the middle; any
// other sprite is drawn where the block stands.
struct Look {
    const char* sprite;
    int centredNumber;  // -1: the centred picture is named
    const char* centred;
};
const Look kLooks[] = {
    {items::kBrickLook, kBrickPicture, nullptr},
    {items::kFlipBlockLook, -1, "spr_flipblock_centre"},
    {"spr_qblock", -1, "spr_qblock_centre"},
};
}  // namespace

TXL_EVENT(obj_qblock, Create_0) {
    L(1); self[v::sprout] = bi::int64(kNoContent);
          self[v::timer] = 0;
          self[v::coins] = 0;
    L(2); bi::event_inherited();
    L(3); self[v::shardsprite] = items::AssetNamed("spr_qblock_shard");
          self[v::depthlock] = true;
          self[v::retry] = true;
          self.alarm[3] = kOneUpCheck;
          self[v::scale] = 1;
}

// The multi-coin time limit has run out.
TXL_EVENT(obj_qblock, Alarm_2) { L(1); self[v::timer] = kRunOut; }

// A 1-up taken on an earlier visit leaves a used block.
TXL_EVENT(obj_qblock, Alarm_3) {
    L(1); if (self[v::sprout] != items::kOneUpCode) return;
    L(2); if (bi::ds_map_exists({G[v::worldmap], self.id}).Truthy())
              self[v::retry] = bi::ds_map_find_value({G[v::worldmap], self.id});
    L(3); if (self[v::retry] == false) {
              scr::instance_create({self.xstart, self.ystart, obj::obj_emptyblock});
              bi::instance_destroy();
          }
}

TXL_EVENT(obj_qblock, Step_1) {
    L(1); BreakIfCrushed(self);
    L(4); if (self[v::depthlock] == true) BumpDepth(self);
}

// A content marker is read while the block holds nothing; one character turns a multi-coin block
// into the scatter block.
TXL_COLLISION(obj_qblock, obj_modparent) {
    L(1); if (self[v::sprout] != kNoContent) return;
          self[v::sprout] = other[v::item_id];
    L(2); if (G[v::player] == kOskel && self[v::sprout] == items::kMultiCoin) {
              scr::instance_create({self.x, self.y, obj::obj_qblock_scatter});
              bi::instance_destroy();
          }
    L(3); TXL_WITH(other) bi::instance_destroy();
}

// The POW blast bumps the block rather than breaking it.
TXL_COLLISION(obj_qblock, obj_powblock_killer) { L(1); Hit(self, true, kShortBump); }

// The hit: coins while the time allows, a coin snake, a coin before an invincible player's star.
TXL_EVENT(obj_qblock, Other_10) {
    L(1); const Value sprout = self[v::sprout];
          if (MultiCoin(sprout)) {
              if (self[v::timer] == 0) {
                  self[v::timer] = kRunning;
                  self.alarm[2] = kMultiCoinSteps;
              }
              self[v::coins] += 1;
    L(2); } else if (sprout == items::kCoinSnake) {
              scr::instance_create({self.x, self.ystart, obj::obj_coinsnake});
          }
    L(3); if (sprout == kNoContent || MultiCoin(sprout) ||
              (sprout == items::kCoinStar && bi::instance_number(obj::obj_invincibility) == 1))
              scr::instance_create({self.x + 8, self.ystart - 16, obj::obj_blockcoin});
}

// The bump is over: a multi-coin block waits for the next hit until its time runs out; otherwise
// the item comes out and the block is used.
TXL_EVENT(obj_qblock, Other_11) {
    L(1); const Value sprout = self[v::sprout];
          if (MultiCoin(sprout)) {
              if (self[v::timer] < kRunOut) {
                  self[v::ready] = 0;
                  return;
              }
              if (self[v::coins] >= kCoinsForMushroom && sprout == items::kMultiCoinMushroom)
                  Sprout(self, items::kMushroomCode);
              bi::event_inherited();
              return;
          }
    L(2); if (sprout == items::kCoinStar) {
              if (bi::instance_exists(obj::obj_invincibility).Truthy()) Sprout(self, items::kStarCode);
    L(3); } else if (sprout != kNoContent && sprout != items::kCoinSnake) {
              Sprout(self, sprout);
              if (sprout == items::kOneUpCode) {
                  if (self[v::retry] == true) self[v::retry] = false;
                  if (bi::ds_map_exists({G[v::worldmap], self.id}).Truthy())
                      bi::ds_map_replace({G[v::worldmap], self.id, self[v::retry]});
                  else
                      bi::ds_map_add({G[v::worldmap], self.id, self[v::retry]});
              }
          }
    L(4); bi::event_inherited();
}

TXL_EVENT(obj_qblock, Draw_0) {
    L(1); for (const Look& look : kLooks) {
              if (self.sprite_index == items::AssetNamed(look.sprite)) {
                  const Value centred = look.centred ? items::AssetNamed(look.centred) : Value(look.centredNumber);
                  DrawBlock(self, centred, self.x + 8, self.y + 8);
                  return;
              }
          }
    L(2); DrawBlock(self, self.sprite_index, self.x, self.y);
}
