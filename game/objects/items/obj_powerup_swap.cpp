// The changing item out of the view block: it rises straight out of the block, then hops along,
// its picture going round mushroom, flower, 1-up and star every 90 steps; touched, it becomes the
// item it shows, which the player takes at once.
#include "Items_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace items;

namespace {
constexpr int kPictureSteps = 90;
constexpr double kRise = -2, kHop = -4, kWaterHop = -2, kWalk = 0.5;
}  // namespace

TXL_EVENT(obj_powerup_swap, Create_0) {
    L(1); self.image_speed = 0;
    L(2); self.image_index = 0;
    L(3); self.alarm[0] = kPictureSteps;
    L(4); self[v::ready] = 0;
    L(5); self.vspeed = kRise;
    L(6); bi::event_inherited();
}

TXL_EVENT(obj_powerup_swap, Alarm_0) {
    static constexpr struct {
        int from, to;
        double speed;
    } pictures[] = {{kMushroomSprite, kFireFlowerSprite, 0},
                    {kFireFlowerSprite, kOneUpSprite, 0},
                    {kOneUpSprite, kStarSprite, 0.5},
                    {kStarSprite, kMushroomSprite, 0}};
    L(1); for (const auto& p : pictures) {
              if (self.sprite_index == p.from) {
                  self.sprite_index = p.to;
                  self.image_speed = p.speed;
                  self.image_index = 0;
                  break;
              }
          }
    L(2); self.alarm[0] = kPictureSteps;
}

// Inside the block it rises without gravity until clear of every solid; out, it moves as an actor
// and hops whenever it stands.
TXL_EVENT(obj_powerup_swap, Step_0) {
    L(1); if (self[v::ready] == 0) {
              self.gravity = 0;
              if (!bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom, obj::obj_solid,
                                            false, false}).Truthy()) {
                  self[v::ready] = true;
                  self.depth = -2;
                  self.hspeed = kWalk;
                  if (bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_top, obj::obj_swim,
                                               false, false}).Truthy()) {
                      self.vspeed = kWaterHop;
                      self[v::swimming] = true;
                  } else {
                      self.vspeed = kHop;
                  }
              }
    L(2); } else {
              bi::event_inherited();
              if (self.gravity == 0) self.vspeed = Value(self[v::swimming]).Truthy() ? kWaterHop : kHop;
          }
}

// Out of the block, it gives way to the item it shows.
TXL_COLLISION(obj_powerup_swap, obj_playerparent) {
    static constexpr struct {
        int sprite;
        int32_t object;
    } items[] = {{kMushroomSprite, obj::obj_mushroom},
                 {kFireFlowerSprite, obj::obj_fireflower},
                 {kOneUpSprite, obj::obj_1up},
                 {kStarSprite, obj::obj_star}};
    L(1); if (self[v::ready] != true) return;
    L(2); for (const auto& i : items)
              if (self.sprite_index == i.sprite) scr::instance_create({self.x, self.y, i.object});
    L(3); bi::instance_destroy();
}
