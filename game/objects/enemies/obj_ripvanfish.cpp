// The sleeping fish: asleep it sinks to the floor facing the player; a player within 32 pixels on
// both axes, or the whistle, wakes it. Awake it swims after the player up to 1.5 on each axis (away
// from it under star power), no higher than 4 pixels above its water, and sleeps again 600 steps
// after a player woke it.
#include "Fish_Shared.h"

using namespace fish;

namespace {
constexpr int kAwakeSprite = 1231, kRipCorpse = 1232, kAsleepSprite = 1233, kSleepEffect = 1319, kSleepPath = 3;
constexpr int kWall = 3, kFloor = 4;
constexpr int kAwakeFor = 600;
constexpr double kNear = 32, kAccel = 0.0125, kTopSpeed = 1.5, kSinkGravity = 0.01, kSinkLimit = 1, kPlatformLift = 16;


// One axis of the steering: towards `target` (away with `flee`), 0.0125 a step up to 1.5.
Value Steer(const Value& speed, const Value& target, const Value& at, bool flee) {
    double s = speed.Real();
    const double toward = target < at ? -1 : target > at ? 1 : 0;
    if (toward == 0) return speed;
    s += (flee ? -toward : toward) * kAccel;
    if (s < -kTopSpeed) s = -kTopSpeed;
    if (s > kTopSpeed) s = kTopSpeed;
    return s;
}

void Awake(txl::Instance self) {
    self[v::chase] = 1;
    self.sprite_index = kAwakeSprite;
    self.image_speed = 0.2;
}
}  // namespace

TXL_EVENT(obj_ripvanfish, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 0;
          self[v::stomp] = 2;
          self[v::edible] = 0;
          self[v::xscale] = 1;
          self[v::chase] = 0;
          self[v::deathsprite] = kRipCorpse;
          self.image_speed = 0.03;
}

// Stops dead; the Step of this same step may wake it again at once.
TXL_EVENT(obj_ripvanfish, Alarm_0) {
    L(1); self.sprite_index = kAsleepSprite;
          self.image_speed = 0.03;
          self[v::chase] = 0;
          self.speed = 0;
}

TXL_EVENT(obj_ripvanfish, Step_0) {
    L(1); if (self[v::chase] == 0 && G[v::whistle] == 0) {
              if (bi::instance_exists(obj::obj_playerparent).Truthy()) {
                  txl::Instance p = txl::Of(obj::obj_playerparent);
                  if (p.x > self.x - kNear && p.y > self.y - kNear && p.x < self.x + kNear && p.y < self.y + kNear) {
                      Awake(self);
                      self.alarm[0] = kAwakeFor;
                  }
              }
          } else {
              L(2); self[v::water] = Meets(self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom, obj::obj_swim);
                    const Value water = self[v::water];
                    if (water.Truthy() && self.y < txl::Of(water).y - kSurfaceRise) self.y = txl::Of(water).y - kSurfaceRise;
              L(3); if (bi::instance_exists(obj::obj_playerparent).Truthy()) {
                        const bool flee = bi::instance_exists(obj::obj_invincibility).Truthy();
                        txl::Instance p = txl::Of(obj::obj_playerparent);
                        self.hspeed = Steer(self.hspeed, p.x, self.x, flee);
                        self.vspeed = Steer(self.vspeed, p.y, self.y, flee);
                    }
              L(4); Awake(self);
          }
    L(5); bi::event_user(kWall);
          bi::event_user(kFloor);
    L(6); if (self[v::chase] == 0) self[v::xscale] = walkers::PlayerRightOf(self) ? 1 : -1;
          else FaceBySpeed(self);
}

// A wall stops it without turning; then it is pushed out a pixel at a time.
TXL_EVENT(obj_ripvanfish, Other_13) {
    L(1); if ((self.hspeed < 0 && Meets(self.bbox_left - 1, self.bbox_top + 4, self.bbox_left, self.bbox_bottom - 4,
                                        obj::obj_solid, true).Truthy()) ||
              (self.hspeed > 0 && Meets(self.bbox_right, self.bbox_top + 4, self.bbox_right + 1, self.bbox_bottom - 4,
                                        obj::obj_solid, true).Truthy())) {
              L(2); self.hspeed = 0;
                    while (Meets(self.bbox_left, self.bbox_top + 4, self.bbox_left, self.bbox_bottom - 1, obj::obj_solid)
                               .Truthy())
                        self.x = self.x + 1;
                    while (Meets(self.bbox_right, self.bbox_top + 4, self.bbox_right, self.bbox_bottom - 1, obj::obj_solid)
                               .Truthy())
                        self.x = self.x - 1;
          }
}

// Floor, slow sinking and ceiling, asleep or awake.
TXL_EVENT(obj_ripvanfish, Other_14) {
    L(1); if (self.vspeed > 0) {
              const Value p = Meets(self.bbox_left, self.bbox_bottom, self.bbox_right, self.bbox_bottom + self.vspeed,
                                    obj::obj_semisolid);
              if (p.Truthy() && self.bbox_bottom < txl::Of(p).yprevious + 5) self.y = txl::Of(p).bbox_top - kPlatformLift;
          }
    L(2); const bool onPlatform =
              Meets(self.bbox_left, self.bbox_bottom - 1, self.bbox_right, self.bbox_bottom + 1, obj::obj_semisolid)
                  .Truthy() &&
              !Meets(self.bbox_left, self.bbox_bottom - 4, self.bbox_right, self.bbox_bottom - 4, obj::obj_semisolid)
                   .Truthy();
          if (onPlatform || Meets(self.bbox_left, self.bbox_bottom + 1, self.bbox_right, self.bbox_bottom + 2,
                                  obj::obj_slopeparent, true).Truthy()) {
              self.gravity = 0;
              if (self.vspeed >= 0) self.vspeed = 0;
          } else {
              self.gravity = kSinkGravity;
              if (self.vspeed > kSinkLimit) self.vspeed = kSinkLimit;
          }
    L(3); if (self.vspeed < 0 &&
              (Meets(self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_top, obj::obj_solid, true).Truthy() ||
               Meets(self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_top, obj::obj_slopeparent_ceiling, true)
                   .Truthy())) {
              while (Meets(self.bbox_left, self.bbox_top + 1, self.bbox_right, self.bbox_top + 1, obj::obj_solid, true)
                         .Truthy() ||
                     Meets(self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_top, obj::obj_slopeparent_ceiling,
                           true).Truthy())
                  self.y = self.y + 1;
              self.vspeed = 0;
          }
    L(4); if (self.vspeed != 0)
              while (Meets(self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom, obj::obj_slopeparent_ceiling,
                           true).Truthy())
                  self.y = self.y + 1;
}

// Each loop of the sleeping animation sends up a floating sleep mark.
TXL_EVENT(obj_ripvanfish, Other_7) {
    L(1); if (self.sprite_index == kAsleepSprite) {
              const Value made = scr::instance_create({self.x, self.y, obj::obj_smoke});
              TXL_WITH(made) {
                  self.sprite_index = kSleepEffect;
                  self.image_speed = 0.05;
                  bi::path_start({kSleepPath, 0.5, 2, false});
              }
          }
}

TXL_EVENT(obj_ripvanfish, Draw_0) { L(1); walkers::CommonDraw(self); }
