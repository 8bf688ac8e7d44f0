// The big question block: a question block twice the size, whose coin and items come out of its
// middle, its items big, a big used block once spent; a big 1-up block gives three 1-ups on
// every visit.
#include "Item_Sprites.h"
#include "Names.h"
#include "Facade.h"

using namespace items;

namespace {
constexpr int kBigUsedSprite = 1181;
constexpr int kMiddle = 16;
constexpr int kMultiCoinSteps = 240, kCoinsForMushroom = 10;
constexpr int kRunning = 1, kRunOut = 2;
constexpr int kOnlyMultiCoinCharacter = 0;
constexpr int kSecondOneUp = 72, kThirdOneUp = 144;
constexpr int kBecomeUsed = 2;

bool MultiCoin(const Value& sprout) { return sprout == kMultiCoin || sprout == kMultiCoinMushroom; }

// A rising item out of the middle, given the sprite of the code once its Create has run (a code
// with none leaves it with none: it rises and goes).
void Sprout(txl::Instance self, const Value& code, bool big) {
    const Value item = scr::instance_create({self.x + kMiddle, self.y, obj::obj_powerup_sprout});
    const Value sprite = scr::enum_get_sprite(code);
    TXL_WITH(item) {
        self.sprite_index = sprite.IsUndefined() ? Value(-1) : sprite;
        if (big) self[v::big] = 1;
    }
}
}  // namespace

TXL_EVENT(obj_qblock_big, Create_0) {
    L(1); self[v::sprout] = bi::int64(0);
          self[v::timer] = 0;
          self[v::coins] = 0;
    L(2); bi::event_inherited();
    L(3); self[v::shardsprite] = AssetNamed("spr_qblock");
}

// The multi-coin time limit has run out.
TXL_EVENT(obj_qblock_big, Alarm_2) { L(1); self[v::timer] = kRunOut; }

// User event 0: the hit. A coin out of the middle while coins are due; no coin snake here.
TXL_EVENT(obj_qblock_big, Other_10) {
    L(1); const Value sprout = self[v::sprout];
          if (MultiCoin(sprout)) {
              if (self[v::timer] == 0) {
                  self[v::timer] = kRunning;
                  self.alarm[2] = kMultiCoinSteps;
              }
              self[v::coins] += 1;
          }
    L(2); if (sprout == 0 || MultiCoin(sprout) ||
              (sprout == kCoinStar && bi::instance_number(obj::obj_invincibility) == 1))
              scr::instance_create({self.x + kMiddle, self.ystart - 16, obj::obj_blockcoin});
}

// User event 1: the bump is over. Multi-coin blocks pay on for the one character while the time
// allows; the others give their item, big (the star not), and the block is used.
TXL_EVENT(obj_qblock_big, Other_11) {
    L(1); const Value sprout = self[v::sprout];
          if (MultiCoin(sprout)) {
              if (G[v::player] == kOnlyMultiCoinCharacter && self[v::timer] < kRunOut) {
                  self[v::ready] = 0;
                  return;
              }
              if (self[v::coins] >= kCoinsForMushroom && sprout == kMultiCoinMushroom) Sprout(self, kMushroomCode, true);
              bi::event_user(kBecomeUsed);
              return;
          }
    L(2); if (sprout == kCoinStar) {
              if (bi::instance_exists(obj::obj_invincibility).Truthy()) Sprout(self, kStarCode, false);
    L(3); } else if (sprout != 0) {
              Sprout(self, sprout, true);
          }
    L(4); bi::event_user(kBecomeUsed);
}

// User event 2: the big used block; after a 1-up it gives two more, 72 and 144 steps on.
TXL_EVENT(obj_qblock_big, Other_12) {
    L(1); const Value used = scr::instance_create({self.xstart, self.ystart, obj::obj_emptyblock});
          TXL_WITH(used) {
              self.sprite_index = kBigUsedSprite;
              if (other[v::sprout] == kOneUpCode) {
                  self.alarm[0] = kSecondOneUp;
                  self.alarm[1] = kThirdOneUp;
              }
          }
    L(2); bi::instance_destroy();
}
