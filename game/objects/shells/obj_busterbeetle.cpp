// The brick-throwing beetle: walks a pixel a step toward the player and, at a throwable brick
// block just ahead, lifts a brick over its head for its brick to throw; removed while it carries
// one, the brick breaks.
#include "Shells_Late_Shared.h"

using namespace shells;

namespace {
constexpr int kDefeated = 296, kCarrying = 297, kWalkAfterThrow = 298;
constexpr int kShardSprite = 1256, kBreakSound = 21;
constexpr double kStrip = 3, kLiftAhead = 16, kLiftBelow = 2;
// Frame and direction of each shard, in the order they fly.
constexpr struct {
    int frame;
    double direction;
} kShards[] = {{3, 45}, {1, 60}, {0, 120}, {2, 135}};
}  // namespace

TXL_EVENT(obj_busterbeetle, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 1;
          self[v::stomp] = 0;
          self[v::edible] = 0;
    L(3); self[v::deathsprite] = kDefeated;
          self[v::stompsprite] = kDefeated;
    L(4); self[v::mybrick] = walkers::kNoone;
    L(5); self.image_speed = 0.15;
    L(6); self.alarm[10] = 2;
}

// However it goes, a carried brick breaks where it is.
TXL_EVENT(obj_busterbeetle, Destroy_0) {
    L(1); if (self[v::mybrick] == walkers::kNoone) return;
          TXL_WITH(self[v::mybrick]) {
              L(2); scr::audio_stop_play_sound({kBreakSound, 0, false});
              L(3); for (const auto& s : kShards) scr::shard_create({self.x, self.y + 8, kShardSprite, s.frame, 6, s.direction});
              L(4); bi::instance_destroy();
          }
}

TXL_EVENT(obj_busterbeetle, Alarm_10) {
    L(1); if (self.hspeed == 0) self.hspeed = walkers::PlayerRightOf(self) ? 1 : -1;
}

// Only the side it faces is looked at; the brick it makes takes the block away itself.
TXL_EVENT(obj_busterbeetle, Step_0) {
    L(1); bi::event_inherited();
    L(2); if (self[v::mybrick] == walkers::kNoone) {
              Value block;
              if (self[v::xscale] == -1)
                  block = bi::collision_rectangle({self.bbox_left - kStrip, self.bbox_top, self.bbox_left, self.bbox_bottom - 1,
                                                   obj::obj_brick_throw, 0, 0});
              else if (self[v::xscale] == 1)
                  block = bi::collision_rectangle({self.bbox_right, self.bbox_top, self.bbox_right + kStrip,
                                                   self.bbox_bottom - 1, obj::obj_brick_throw, 0, 0});
              if (block.Truthy()) {
                  L(3); self[v::mybrick] = scr::instance_create(
                            {self.x + self[v::xscale] * kLiftAhead, self.y + kLiftBelow, obj::obj_busterpickup});
                  L(4); TXL_WITH(self[v::mybrick]) {
                            self[v::parent] = other.id;
                            if (other[v::xscale] < 0) self.hspeed = 1;
                            else if (other[v::xscale] > 0) self.hspeed = -1;
                        }
                  L(5); self.hspeed = 0;
                        self.sprite_index = kCarrying;
              }
          }
    L(6); walkers::FaceBySpeed(self);
}

// Let go by its brick: on its way again the side the brick has just turned it to.
TXL_EVENT(obj_busterbeetle, Other_25) {
    L(1); self.sprite_index = kWalkAfterThrow;
    L(2); self[v::mybrick] = walkers::kNoone;
    L(3); self.hspeed = bi::sign(self[v::xscale]);
}

TXL_EVENT(obj_busterbeetle, Other_11) { walkers::StompRemoval(self); }

// Unlike the other walkers it stands at its own y, not a rounded pixel lower.
TXL_EVENT(obj_busterbeetle, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), self.y, self[v::xscale], 1, 0, kWhite, 1});
}
