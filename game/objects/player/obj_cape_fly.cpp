// The cape flight: once a cape take-off turns into a fall, this flyer owns the motion. It glides
// (gravity 0.1, falling no faster than 2) or dives (pushing forward again after a direction was let
// go: falling up to 4 and speeding up), pulls up by the dive's depth, lands on one-way platforms
// and slopes into a slide, is stopped by walls and ceilings, and carries the hidden player along.
// Letting go of run, resting on flat ground, losing the cape, mounting, meeting water at the top
// edge or losing the player ends it; the player gets its speed and visibility back.
#include "scripts/player/Player_Constants.h"

using namespace player;

namespace cape_fly {
constexpr int kPullUpSound = 28, kPoundSound = 127, kStompSprite = 1172, kPuffSprite = 1313;
constexpr int kWhite = 0xFFFFFF;
constexpr int kLandingEvent = 0, kPullUpEvent = 1, kWallEvent = 3;
constexpr double kGravity = 0.1, kDiveAcceleration = 0.2;
// The fall limit is kFallLimit + kDiveFall × smash.
constexpr double kFallLimit = 2, kDiveFall = 2;
constexpr double kGlideDepthStep = 0.1, kGlideDepth = 2, kDiveDepthStep = 0.2, kFullDive = 5, kRiseDepthLoss = 0.5;
// A pull-up needs this much depth; its upward speeds by the dive's frame.
constexpr double kPullUpDepth = 2;
// On flat ground the flight ends below this speed.
constexpr double kRestSpeed = 0.26;
// A landed flyer stands this far above the platform's top; its feet may be this far under where
// the platform's top was at the previous step and still land.
constexpr int kStandAbove = 16, kLandingTolerance = 5;
// A climbing flyer is lifted out of a slope only while it rises slower than this (the steepest
// slopes lift it whatever its speed).
constexpr double kSlowRise = 0.85;
constexpr double kFriction = 0.05, kIceFriction = 0.0125;
// Gliding at exactly this speed a slope neither speeds nor slows the slide.
constexpr double kSlopeFreeSpeed = 2.5;
constexpr int kPuffOffset = 16, kPuffBelow = 8;
constexpr int kDustSteps = 4;

Value Box(double x1, double y1, double x2, double y2, int object, bool precise) {
    return bi::collision_rectangle({x1, y1, x2, y2, object, precise, false});
}
Value Box(const Value& x1, const Value& y1, const Value& x2, const Value& y2, int object, bool precise) {
    return bi::collision_rectangle({x1, y1, x2, y2, object, precise, false});
}
bool Found(const Value& hit) { return hit.Truthy(); }

// Ground found: the fall stops, and the landing reaction runs.
void Land(txl::Instance self) {
    self.vspeed = 0;
    self.gravity = 0;
    bi::event_user(kLandingEvent);
}

// A one-way platform of the kind under the feet this step, that the feet were above at its last
// step; a moving one only with no solid between the head and its top.
bool LandOnPlatform(txl::Instance self, int object) {
    const bool moving = object == obj::obj_semisolid_moving;
    const Value platform = Box(self.bbox_left, self.bbox_bottom + (moving ? 0 : 1), self.bbox_right,
                               self.bbox_bottom + self.vspeed, object, moving);
    if (!Found(platform)) return false;
    const txl::Instance top = txl::Of(platform);
    if (!(self.bbox_bottom < top.yprevious + kLandingTolerance)) return false;
    if (moving && Found(Box(self.bbox_left, self.bbox_top + 4, self.bbox_right, top.y - 1, obj::obj_solid, true))) return false;
    self.y = top.bbox_top - kStandAbove;
    Land(self);
    return true;
}

// The column under the centre, from rows a to b below the feet (negative: above them).
Value Under(txl::Instance self, const Value& a, const Value& b, int object) {
    return Box(self.x - 2, self.bbox_bottom + a, self.x + 2, self.bbox_bottom + b, object, true);
}

// Up out of the slope, a pixel at a time, while the column the fall sweeps still meets one.
void LiftOutOfSlope(txl::Instance self) {
    while (Found(Under(self, -3, self.vspeed - 2, obj::obj_slopeparent))) self.y -= 1;
}

void FloorContact(txl::Instance self) {
    if (self.vspeed >= 0) {
        LandOnPlatform(self, obj::obj_semisolid);
        LandOnPlatform(self, obj::obj_semisolid_moving);
    }
    // A slope falling away under a slide is followed down.
    if (Found(Under(self, 4, 8, obj::obj_slopeparent)) && !Found(Under(self, -4, -4, obj::obj_slopeparent)) &&
        self.gravity == 0)
        self.y += 4;
    if (Found(Under(self, -4, self.vspeed, obj::obj_slopeparent)) && !Found(Under(self, -8, -8, obj::obj_slopeparent))) {
        self[v::steeper_l] = Under(self, -3, self.vspeed - 2, obj::obj_slope_steeper_l);
        self[v::steeper_r] = Under(self, -3, self.vspeed - 2, obj::obj_slope_steeper_r);
        const bool steepest = Found(self[v::steeper_l]) || Found(self[v::steeper_r]);
        if (self.vspeed >= 0) Land(self);
        if (steepest || self.vspeed > -kSlowRise) LiftOutOfSlope(self);
    }
}

// A rising flyer's head on a ceiling (not a sloped one) stops the rise; while the player is in the
// air the flyer is moved down out of it first.
void Ceiling(txl::Instance self) {
    const auto top = [&](int object, double below) {
        return Found(Box(self.bbox_left, self.bbox_top + below, self.bbox_right, self.bbox_top + below, object, true));
    };
    if (!(top(obj::obj_solid, 0) || top(obj::obj_solid_moving, 0)) || top(obj::obj_slopeparent_ceiling, 0)) return;
    if (self[v::state] == kInAir)
        while (top(obj::obj_solid, 1) || top(obj::obj_solid_moving, 1) || top(obj::obj_slopeparent_ceiling, 1)) self.y += 1;
    self.vspeed = 0;
}

// The flight ends by itself: at rest on flat ground, mounted, without the cape or the player, run
// let go, or the top edge in water.
bool FlightOver(txl::Instance self) {
    if (!Found(Box(self.bbox_left, self.bbox_bottom - 4, self.bbox_right, self.bbox_bottom + self.vspeed,
                   obj::obj_slopeparent, true)) &&
        self.gravity == 0 && self.hspeed < kRestSpeed && self.hspeed > -kRestSpeed)
        return true;
    if (G[v::mount] == 1) return true;
    if (G[v::powerup] < kCapeForm) return true;
    if (!bi::instance_exists(obj::obj_playerparent).Truthy()) return true;
    if (!scr::input_check(kRun).Truthy()) return true;
    return Found(Box(self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_top, obj::obj_swim, false));
}

// A wall of the kind one pixel ahead stops the flyer, which is pushed back out of it (unless its
// head's point is already inside the wall).
bool Wall(txl::Instance self, int object, double direction, double shorter) {
    const Value lead = direction > 0 ? Value(self.bbox_right) : Value(self.bbox_left);
    if (!Found(Box(direction > 0 ? lead : lead - 1, self.bbox_top + 4, direction > 0 ? lead + 1 : lead,
                   self.bbox_bottom - 4 - shorter, object, true)))
        return false;
    self.hspeed = 0;
    const auto inside = [&] {
        const Value edge = direction > 0 ? Value(self.bbox_right) : Value(self.bbox_left);
        return Found(Box(edge, self.bbox_top + 4, edge, self.bbox_bottom - 1, object, true)) &&
               !Found(bi::collision_point({self.x, self.bbox_top + 4, object, false, false}));
    };
    while (inside()) self.x -= direction;
    return true;
}
}  // namespace cape_fly

TXL_EVENT(obj_cape_fly, Create_0) {
    L(1); self[v::candive] = 0;
          self[v::dive_index] = 0;
    txl::Instance player = txl::Of(obj::obj_playerparent);
    L(2); self[v::xscale] = player[v::xscale];
    L(3); self[v::smash] = 0;
          self[v::slope] = false;
    // Made without a player (its first Step ends it), the flyer keeps still.
    L(4); if (bi::instance_exists(obj::obj_playerparent).Truthy()) self.hspeed = player.hspeed;
    L(5); player.visible = false;
    L(6); self.image_speed = 0;
          self[v::img_index] = 2;
    L(7); self[v::state] = player[v::state];
    L(8); self.alarm[0] = cape_fly::kDustSteps;
    // The flying sprite is picked by the character: the flyer carries the player's, and shows it
    // from the start (it is drawn before its first Step when made in the player's).
    L(9); if (bi::instance_exists(obj::obj_playerparent).Truthy()) {
              self[kChar] = player[kChar];
              self.sprite_index = scr::player_cape();
          }
}

// The player comes back where the flyer is, with its speed (half of it out of a dive).
TXL_EVENT(obj_cape_fly, Destroy_0) {
    L(1); if (!bi::instance_exists(obj::obj_playerparent).Truthy()) return;
          txl::Instance player = txl::Of(obj::obj_playerparent);
          player.visible = true;
    L(2); player[v::flying] = 0;
    L(3); if (self[v::smash] == 0) player.hspeed = self.hspeed;
          else player.hspeed = self.hspeed / 2;
}

// Dust at the feet every few steps of a slide.
TXL_EVENT(obj_cape_fly, Alarm_0) {
    L(1); self.alarm[0] = cape_fly::kDustSteps;
    L(2); if (self.gravity == 0) scr::instance_create({self.x, self.bbox_bottom, obj::obj_smoke});
}

TXL_EVENT(obj_cape_fly, Step_0) {
    using namespace cape_fly;
    L(1); if (!bi::instance_exists(obj::obj_playerparent).Truthy()) {
              bi::instance_destroy();
              return;
          }
          txl::Instance player = txl::Of(obj::obj_playerparent);
    L(2); player.x = self.x;
          player.y = self.y;
    L(3); self[v::state] = player[v::state];
    L(4); player[v::xscale] = self.image_xscale;
    L(5); self[v::slope] = scr::player_inslope();
    L(6); FloorContact(self);
    L(7); if (self[v::state] == kInAir) self.gravity = kGravity;
    L(8); if (scr::input_check_released(kLeft).Truthy() || scr::input_check_released(kRight).Truthy()) self[v::candive] = 1;
    const Value xscale = self[v::xscale];
    L(9); if (self[v::candive] == 1 && self.vspeed >= 0 &&
              ((scr::input_check(kLeft).Truthy() && xscale == -1) || (scr::input_check(kRight).Truthy() && xscale == 1)))
              self[v::smash] = 1;
    L(10); if (FlightOver(self)) bi::instance_destroy();
    L(11); bi::event_user(kWallEvent);
    L(12); if (self.vspeed < 0) Ceiling(self);
    const Value full = player[v::hspeed_run_full];
    L(13); if (self[v::smash] == 1 && self[v::state] == kInAir) {
               if (scr::input_check(kLeft).Truthy() && self.hspeed > -full && xscale == -1) self.hspeed -= kDiveAcceleration;
               else if (scr::input_check(kRight).Truthy() && self.hspeed < full && xscale == 1) self.hspeed += kDiveAcceleration;
           }
    L(14); if (self.hspeed != 0 && self[v::dive_index] >= kPullUpDepth && self[v::state] == kInAir &&
               ((scr::input_check_pressed(kLeft).Truthy() && xscale == 1) ||
                (scr::input_check_pressed(kRight).Truthy() && xscale == -1)))
               bi::event_user(kPullUpEvent);
    L(15); const Value fallLimit = kFallLimit + self[v::smash] * kDiveFall;
           if (self.vspeed > fallLimit) self.vspeed = fallLimit;
    L(16); if (self.hspeed > full) self.hspeed = full;
           else if (self.hspeed < -full) self.hspeed = -full;
    L(17); self.sprite_index = scr::player_cape();
    L(18); self[v::img_index] = bi::round(self[v::dive_index]);
    L(19); if (self.vspeed < 0) {
               self[v::dive_index] -= kRiseDepthLoss;
               if (self[v::dive_index] < 0) self[v::dive_index] = 0;
           } else if (self[v::smash] == 1) {
               self[v::dive_index] += kDiveDepthStep;
               if (self[v::dive_index] > kFullDive) self[v::dive_index] = kFullDive;
           } else {
               self[v::dive_index] += kGlideDepthStep;
               if (self[v::dive_index] > kGlideDepth) self[v::dive_index] = kGlideDepth;
           }
}

// The landing reaction: a full dive pounds the ground and ends the flight, a shorter one becomes a
// slide; on a slope the slide takes the slope's pull, elsewhere friction, until it stops.
TXL_EVENT(obj_cape_fly, Other_10) {
    using namespace cape_fly;
    L(1); if (self[v::smash] == 1) {
              if (self[v::dive_index] == kFullDive) {
                  scr::audio_stop_play_sound({kPoundSound, 0, false});
                  scr::init_shake(kPoundSound);
                  const Value stomp = scr::instance_create(
                      {scr::__view_get({0, 0}) + scr::__view_get({2, 0}) / 2, scr::__view_get({1, 0}), obj::obj_stomp});
                  txl::Of(stomp).sprite_index = kStompSprite;
                  for (const int side : {-1, 1}) {
                      const Value puff = scr::instance_create({self.x + side * kPuffOffset, self.y + kPuffBelow, obj::obj_smoke});
                      txl::Of(puff).sprite_index = kPuffSprite;
                  }
                  bi::instance_destroy();
              } else {
                  self[v::smash] = 0;
                  self[v::dive_index] = 2;
              }
          }
    L(2); self[v::slope_below] = Under(self, 1, 2, obj::obj_slopeparent);
    L(3); if (Found(self[v::slope_below])) {
              if (bi::abs(self.hspeed) != kSlopeFreeSpeed) self.hspeed += txl::Of(self[v::slope_below])[v::add];
    L(4); } else if (self.gravity == 0) {
              const double f =
                  Found(Box(self.bbox_left, self.bbox_bottom - 8, self.bbox_right, self.bbox_bottom + 1, obj::obj_iceparent, true))
                      ? kIceFriction
                      : kFriction;
              self.hspeed = bi::max({0, bi::abs(self.hspeed) - f}) * bi::sign(self.hspeed);
              if (self.hspeed < f && self.hspeed > -f) {
                  self.hspeed = 0;
                  bi::instance_destroy();
              }
          }
}

// The pull-up: upward by the dive's depth (a glide always 3), and the dive ends.
TXL_EVENT(obj_cape_fly, Other_11) {
    L(1); scr::audio_stop_play_sound({cape_fly::kPullUpSound, 0, false});
    L(2); if (self[v::smash] == 0) {
              self.vspeed = -3;
    L(3); } else if (self[v::smash] == 1) {
              const Value frame = self[v::img_index];
              if (frame == 3) self.vspeed = -3;
              else if (frame == 4) self.vspeed = -3.5;
              else if (frame == 5) self.vspeed = -4.5;
          }
    L(4); self[v::smash] = 0;
}

// The walls: only the way the flyer moves; in a slope the solid wall probe ends higher.
TXL_EVENT(obj_cape_fly, Other_13) {
    using namespace cape_fly;
    L(1); const double shorter = Value(self[v::slope]).Truthy() ? 4 : 0;
          if (self.hspeed > 0) {
              if (!Wall(self, obj::obj_solid, 1, shorter)) Wall(self, obj::obj_solid_moving, 1, 0);
    L(2); } else if (self.hspeed < 0) {
              if (!Wall(self, obj::obj_solid, -1, shorter)) Wall(self, obj::obj_solid_moving, -1, 0);
          }
}

TXL_EVENT(obj_cape_fly, Draw_0) {
    L(1); scr::player_set_palette(obj::obj_playerparent);
    L(2); if (G[v::mount] == 0)
              bi::draw_sprite_ext({self.sprite_index, self[v::img_index], bi::round(self.x), bi::round(self.y) + 1,
                                   self.image_xscale, 1, 0, cape_fly::kWhite, 1});
    L(3); bi::shader_reset();
}
