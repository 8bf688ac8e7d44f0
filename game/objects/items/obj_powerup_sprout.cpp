// The rising item: it slides out of its block a quarter pixel a step (up, or out underneath or to
// a side when the space above is taken) and, once clear of every solid, becomes the item its
// sprite stands for. Throwable items leave fast; the feather and the beanstalk do not wait.
#include "Items_Shared.h"
#include "Names.h"
#include "Facade.h"

#include <initializer_list>

using namespace items;

namespace {
constexpr double kCrawl = 0.25, kThrow = -2.5, kBigRise = -3;

bool SolidAt(const Value& x, const Value& y) { return bi::position_meeting({x, y, obj::obj_solid}).Truthy(); }

// The items a block throws up out of itself rather than pushing them out slowly.
bool Thrown(const Value& sprite) {
    for (int s : {kQSwitchSprite, kGSwitchSprite, kTrampolineSprite, kPowSprite, kDetonatorSprite, kKeySprite,
                  kEggSprite, kEggRSprite, kEggYSprite, kEggBSprite, kFireMelonSprite, kBombMelonSprite})
        if (sprite == s) return true;
    return false;
}
}  // namespace

TXL_EVENT(obj_powerup_sprout, Create_0) {
    L(1); self[v::bouncy] = 0;
          self[v::big] = 0;
          self.image_speed = 0;
    L(2); self.alarm[0] = 2;
          self[v::ready] = 0;
          self.alarm[1] = 62;
          self.alarm[2] = 1;
    // The way out: up when free; else underneath between two walls, away from one wall, or
    // towards the player (left with none).
    L(3); if (!SolidAt(self.x, self.y - 8)) {
              self.vspeed = -kCrawl;
          } else {
              const bool left = SolidAt(self.x - 16, self.y + 8);
              const bool right = SolidAt(self.x + 16, self.y + 8);
              if (left && right) {
                  self.vspeed = kCrawl;
              } else if (left) {
                  self.hspeed = kCrawl;
              } else if (right) {
                  self.hspeed = -kCrawl;
              } else if (bi::instance_exists(obj::obj_playerparent).Truthy()) {
                  self.hspeed = txl::Of(Value(obj::obj_playerparent)).x > self.x ? kCrawl : -kCrawl;
              } else {
                  self.hspeed = -kCrawl;
              }
          }
}

// The feather and the beanstalk take over at once; the throwable items fly out if they rise.
TXL_EVENT(obj_powerup_sprout, Alarm_0) {
    L(1); if (self.sprite_index == kFeatherSprite) {
              Play(kSproutSound);
              scr::instance_create({self.x, self.ystart, obj::obj_feather_sprout});
              bi::instance_destroy();
    L(2); } else if (self.sprite_index == AssetNamed(kBeanstalkSprite)) {
              Play(kBeanstalkSound);
              // Under a ceiling the vine grows downwards.
              if (bi::place_meeting({self.x, self.ystart - 16, obj::obj_solid}).Truthy()) {
                  const Value vine = scr::instance_create({self.x + 1, self.ystart, obj::obj_beanstalk});
                  txl::Of(vine).vspeed = 1;
              } else {
                  scr::instance_create({self.x, self.ystart, obj::obj_beanstalk});
              }
              bi::instance_destroy();
    L(3); } else {
              Play(kSproutSound);
              if (self.vspeed < 0 && Thrown(self.sprite_index)) {
                  self.vspeed = kThrow;
                  self.gravity = 0;
                  self[v::ready] = 1;
                  self.alarm[1] = -1;
                  self[v::bouncy] = 1;
              }
          }
}

TXL_EVENT(obj_powerup_sprout, Alarm_1) { L(1); self[v::ready] = 1; }

// The flower and the star animate while they rise; the others show their first frame.
TXL_EVENT(obj_powerup_sprout, Alarm_2) {
    L(1); if (self.sprite_index == kFireFlowerSprite) self.image_speed = 0.15;
          else if (self.sprite_index == kStarSprite) self.image_speed = 0.5;
}

// The hand-over, once clear of the solids: a risen item sets off a step later (faster when big or
// thrown); one that left sideways or underneath waits to land. A sprite no item belongs to makes
// nothing, and the sprout only goes.
TXL_EVENT(obj_powerup_sprout, Step_0) {
    L(1); if (self[v::ready] != 1) return;
          if (bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom, obj::obj_solid,
                                       false, false}).Truthy())
              return;
    L(2); const Value item = scr::sprite_create_object({self.x, self.y, self.sprite_index});
    L(3); if (!item.IsUndefined()) {
              TXL_WITH(item) {
                  if (other.vspeed < 0) {
                      self.alarm[10] = 1;
                      if (other[v::big] == 1) self.vspeed = kBigRise;
                      else if (other[v::bouncy] == 1) self.vspeed = kThrow;
                  } else {
                      self[v::permission] = 0;
                      self.y = self.y - 1;
                  }
                  if (bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_top, obj::obj_swim,
                                               false, false}).Truthy())
                      self[v::swimming] = true;
              }
          }
    L(4); bi::instance_destroy();
}
