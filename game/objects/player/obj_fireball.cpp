// The fire form's fireball: it flies at its maker's speed, bounces on landing (by the character
// played), bursts at a wall or when something takes it, sizzles in any liquid and leaves without a
// trace past the view's sides or bottom; it carries a small light and, at the finer graphics
// levels, a trail.
#include "Player_Projectiles.h"

using namespace player;

namespace {
constexpr int kShotSound = 1027;
constexpr int kFireball = 7700, kTrail = 7701;
constexpr int kFireTrailEvery = 2, kMoveX = 3, kMoveY = 4;
constexpr double kFallCap = 3, kGravity = 0.4, kTurnStep = 15, kTrailSpeed = 0.8;
}  // namespace

TXL_EVENT(obj_fireball, Create_0) {
    L(1); bi::event_inherited();
    L(2); PlayOnce(kShotSound);
    L(3); self.image_speed = 0;
    L(4); self[v::mylight] = FollowingLight(self, bi::make_colour_rgb({248, 144, 32}));
    L(5); if (G[v::graphiclevel] >= kTrailLevel) self.alarm[0] = 1;
}

TXL_EVENT(obj_fireball, Destroy_0) { L(1); DropLight(self); }

// The trail: a lowered graphics level stops it for good.
TXL_EVENT(obj_fireball, Alarm_0) {
    L(1); if (G[v::graphiclevel] >= kTrailLevel) {
              txl::Instance piece = txl::Of(bi::instance_create_depth({self.x, self.y + 4, -1, obj::obj_smoke}));
              piece.sprite_index = kTrail;
              piece.image_speed = kTrailSpeed;
              self.alarm[0] = kFireTrailEvery;
          }
}

// The parent's walls and floors, run here rather than its Step; a speed the wall turned is the hit.
TXL_EVENT(obj_fireball, Step_0) {
    L(1); self[v::swimming] = false;
    L(2); self[v::prevhspeed] = self.hspeed;
    L(3); bi::event_user(kMoveX);
    L(4); bi::event_user(kMoveY);
    L(5); SizzleInLiquid(self);
    L(6); if (self.hspeed != self[v::prevhspeed]) bi::event_user(kBurstEvent);
    L(7); if (self.gravity == 0) {
              self.y -= 1;
              const Value who = G[v::player];
              if (who == 0 || who == 3) self.vspeed = -4.5;
              else if (who == 1) self.vspeed = -5.5;
              else if (who == 2) self.vspeed = -3.5;
          } else if (self.vspeed > kFallCap) {
              self.vspeed = kFallCap;
          }
    L(8); self.gravity = kGravity;
    L(9); if (PastView(self, kViewMargin)) bi::instance_destroy();
    L(10); self.image_angle += kTurnStep;
}

// A spin attack does not hop a fireball as it does the other actors.
TXL_COLLISION(obj_fireball, obj_spinner) {}

// The burst: whatever takes the fireball runs this on it.
TXL_EVENT(obj_fireball, Other_10) { Burst(self); }

TXL_EVENT(obj_fireball, Draw_0) {
    L(1); bi::draw_sprite_ext({kFireball, -1, bi::round(self.x), bi::round(self.y) + 1, bi::sign(self.hspeed), 1,
                               self.image_angle, 0xFFFFFF, 1});
}
