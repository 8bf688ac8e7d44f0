// The cloud a defeated cloud rider leaves: the player drops into it from above and flies it in four
// directions until jumping off. Drawn behind its rider, with a front layer drawn before it and a
// hidden one-way floor under it; 720 steps after its first boarding it vanishes in a puff.
#include "Cloud_Riders_Shared.h"

using namespace enemies;

namespace {
constexpr int kUp = 0, kDown = 1, kLeft = 2, kRight = 3, kJump = 4, kFast = 5, kJumpToo = 6;
constexpr int kClimbing = 3;
constexpr int kReboard = 30, kBlinkStart = 540, kHidden = 6, kShown = 12, kLifetime = 720;
constexpr double kTopDx = -8, kTopDy = 10, kRiderAbove = 6;
constexpr double kSteer = 0.1, kFriction = 0.05, kDip = 0.5;
constexpr double kSlow = 1, kFastLimit = 2;
// User event numbers: event_user(n) runs Other_(10 + n), so 3 is the wall turn in Other_13 and 0
// the speed update in Other_10.
constexpr int kTurnBack = 3, kSpeedUpdate = 0;

bool Found(const Value& hit) { return hit.Truthy(); }

// Friction: 0.05 off the size, and rest once inside ±0.05.
Value Slowed(const Value& speed) {
    // The max keeps friction from pushing a speed through zero and reversing it; the sign is put
    // back afterwards. 0.12 goes to 0.07, then to 0.02, which the next line turns into 0.
    Value slowed = bi::max({0, bi::abs(speed) - kFriction}) * bi::sign(speed);
    if (slowed > -kFriction && slowed < kFriction) slowed = 0;
    return slowed;
}

Value Limited(const Value& speed, const Value& limit) {
    return bi::abs(speed) > limit ? bi::sign(speed) * limit : speed;
}

// A vertical line at the rider's edge column, across the cloud's box less 5 above and 4 below.
bool SideBlocked(txl::Instance self, const Value& column) {
    // The column is the rider's but the rows are the cloud's: a box from 100 to 131 is tested from
    // 105 to 127, so terrain that only grazes the cloud's top or bottom edge does not count as a
    // wall.
    for (int32_t wall : {obj::obj_solid, obj::obj_solid_moving})
        if (Found(bi::collision_rectangle({column, self.bbox_top + 5, column, self.bbox_bottom - 4, wall, true, false})))
            return true;
    return false;
}

bool BandBlocked(txl::Instance self, const Value& top, const Value& bottom, std::initializer_list<int32_t> objects) {
    for (int32_t o : objects)
        if (Found(bi::collision_rectangle({self.bbox_left, top, self.bbox_right, bottom, o, true, false}))) return true;
    return false;
}

// Used while nobody steers. The cap here is the slow one, so a cloud left at speed 2 drops to 1
// within the same step and then loses 0.05 a step.
void Coast(txl::Instance self) {
    if (self.hspeed != 0) self.hspeed = Slowed(self.hspeed);
    if (self.vspeed != 0) self.vspeed = Slowed(self.vspeed);
    self.hspeed = Limited(self.hspeed, kSlow);
    self.vspeed = Limited(self.vspeed, kSlow);
}

bool Held(int action) { return scr::input_check(action).Truthy(); }
}  // namespace

TXL_EVENT(obj_nimbokcloud, Create_0) {
    L(1); self.image_speed = 0.1;
    L(2); self[v::xscale] = 1;
          self[v::player_on] = false;
          self[v::can_on] = true;
          self[v::set] = false;
    L(3); self[v::myfront] = scr::instance_create({self.x, self.y, obj::obj_nimbokcloud_front});
          TXL_WITH(self[v::myfront]) self[v::parent] = other.id;
    // The cloud owns both helpers. Step_2 moves the floor every step and so needs it to exist as
    // long as the cloud does; Destroy_0 removes both.
    L(4); self[v::mytop] = scr::instance_create({self.x + kTopDx, self.y + kTopDy, obj::obj_semisolid_moving});
          TXL_WITH(self[v::mytop]) self.visible = false;
}

// Lets every player go (a rising jump ends) and takes its floor and front layer with it.
TXL_EVENT(obj_nimbokcloud, Destroy_0) {
    // Reaches every player instance, riding or not. Without it a rider whose cloud runs out would
    // keep `oncloud` set.
    L(1); TXL_WITH(obj::obj_playerparent) {
              self[v::oncloud] = false;
              if (self[v::jumping] != 0) self[v::jumping] = 2;
          }
    L(2); TXL_WITH(self[v::mytop]) bi::instance_destroy();
    L(3); TXL_WITH(self[v::myfront]) bi::instance_destroy();
}

TXL_EVENT(obj_nimbokcloud, Alarm_0) { L(1); self[v::can_on] = true; }

// The blink: hidden 6 steps as this runner counts them (5 seen), shown 12.
TXL_EVENT(obj_nimbokcloud, Alarm_1) {
    // Alarms 1 and 2 arm each other, so the blink runs from 540 steps after the first boarding
    // until alarm 3 destroys the cloud at 720. Only the alpha changes; boarding and carrying do
    // not test it.
    L(1); self.alarm[2] = kHidden;
          self.image_alpha = 0;
}

TXL_EVENT(obj_nimbokcloud, Alarm_2) {
    L(1); self.alarm[1] = kShown;
          self.image_alpha = 1;
}

TXL_EVENT(obj_nimbokcloud, Alarm_3) {
    L(1); const Value puff = scr::instance_create({self.x, self.y, obj::obj_smoke});
          TXL_WITH(puff) {
              self.sprite_index = kCloudPuff;
              self.image_speed = 0.1;
              self.image_index = 0;
          }
          // Ends through Destroy_0, which frees a player still riding.
          bi::instance_destroy();
}

// Boarding from above (falling, not floating, not climbing), then the ride: a climb lets go, a jump
// leaves; then the walls and the speed.
TXL_EVENT(obj_nimbokcloud, Step_0) {
    L(1); if (bi::instance_exists(obj::obj_playerparent).Truthy() &&
              Found(bi::collision_rectangle({self.bbox_left, self.bbox_top - 2, self.bbox_right, self.bbox_bottom - 2,
                                             obj::obj_playerparent, true, false})) &&
              self[v::player_on] == false && self[v::can_on] == true) {
              const txl::Instance player = txl::Of(obj::obj_playerparent);
              // The speed must be strictly downward, so a player at rest or jumping up through the
              // cloud does not board. These tests read one player, while the TXL_WITH below writes
              // to every player instance.
              if (player.vspeed > 0 && player[v::floatnow] == 0 && player[v::state] != kClimbing) {
                  TXL_WITH(obj::obj_playerparent) {
                      self[v::state] = 0;
                      self[v::oncloud] = true;
                      self.vspeed = 0;
                      self.gravity = 0;
                  }
                  self[v::player_on] = true;
                  self[v::can_on] = false;
                  // A downward nudge that friction wears off: with neither up nor down held, the
                  // speed update at the end of this same step already makes it 0.45.
                  self.vspeed = kDip;
                  // The alarms start once only, so boarding again does not lengthen the cloud's
                  // life: left 200 steps after the first boarding and boarded again at 300, it
                  // still goes at 720.
                  if (self[v::set] == false) {
                      self[v::set] = true;
                      self.alarm[0] = kReboard;
                      self.alarm[1] = kBlinkStart;
                      self.alarm[3] = kLifetime;
                  }
              }
          }
    L(2); if (bi::instance_exists(obj::obj_playerparent).Truthy()) {
              if (self[v::player_on] == true) {
                  const txl::Instance player = txl::Of(obj::obj_playerparent);
                  TXL_WITH(obj::obj_playerparent) {
                      self[v::jumpstyle] = 0;
                      self[v::oncloud] = 1;
                  }
                  // Must come before the speed update, which sets the rider's state to 0 while
                  // `player_on` is true and would wipe out the climb.
                  if (player[v::state] == kClimbing) {
                      TXL_WITH(obj::obj_playerparent) self[v::oncloud] = false;
                      self[v::player_on] = false;
                      self[v::can_on] = true;
                  }
                  if ((scr::input_check_pressed(kJump).Truthy() || scr::input_check_pressed(kJumpToo).Truthy()) &&
                      txl::Of(obj::obj_playerparent)[v::jumping] == 0) {
                      TXL_WITH(obj::obj_playerparent) {
                          self[v::oncloud] = false;
                          self[v::jumping] = 1;
                          self.y -= 1;
                          self.vspeed = self[v::jumpstrength] * -1;
                      }
                      self.vspeed = kDip;
                      // Has to go false with the jump, or Step_2 would set the player back 6 above
                      // the cloud. `can_on` can be true at once because boarding needs a falling
                      // player.
                      self[v::player_on] = false;
                      self[v::can_on] = true;
                  }
              }
              // Runs before the speed update, so a bounce is steered or slowed in the same step: 1
              // into a wall becomes -1, then -0.95 with no direction held.
              bi::event_user(kTurnBack);
          }
    L(3); bi::event_user(kSpeedUpdate);
}

// Carries the rider 6 above its origin and keeps the floor under it.
TXL_EVENT(obj_nimbokcloud, Step_2) {
    L(1); if (bi::instance_exists(obj::obj_playerparent).Truthy() && self[v::player_on] == true) {
              // Step_2 comes after speeds have moved the instances, so rider and floor take the
              // cloud's new place without lag. x and y are copied first because `self` is the
              // player inside TXL_WITH.
              const Value x = self.x, y = self.y - kRiderAbove;
              TXL_WITH(obj::obj_playerparent) self.x = x;
              TXL_WITH(obj::obj_playerparent) self.y = y;
          }
    L(2); txl::Instance top = txl::Of(self[v::mytop]);
          top.x = self.x + kTopDx;
          top.y = self.y + kTopDy;
}

TXL_EVENT(obj_nimbokcloud, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y), self[v::xscale], 1, 0,
                               kWhite, self.image_alpha});
}

// The speed update: steered while the rider has the controls (a wall at its side or head, or a
// floor at its feet, stops that axis), else coasting to rest; the run action raises the limit.
TXL_EVENT(obj_nimbokcloud, Other_10) {
    L(1); if (self[v::player_on] == true && bi::instance_exists(obj::obj_playerparent).Truthy()) {
              const txl::Instance player = txl::Of(obj::obj_playerparent);
              TXL_WITH(obj::obj_playerparent) self[v::state] = 0;
              // Without control the player stays aboard and is still carried, but the cloud falls
              // through to Coast below.
              if (player[v::control_enable] == true) {
                  // At 0.1 a step from rest, the cloud reaches 1 in ten steps and 2 in twenty.
                  // Letting go of run above 1 cuts the speed to 1 at once through Limited.
                  self[v::spd_max] = Held(kFast) ? kFastLimit : kSlow;
                  // Steering replaces friction on its axis; left and right held together cancel
                  // out and take the friction branch. The facing turns even when a wall stops the
                  // move.
                  if (Held(kLeft) && !Held(kRight)) {
                      self[v::xscale] = -1;
                      self.hspeed = SideBlocked(self, player.bbox_left) ? Value(0) : self.hspeed - kSteer;
                  } else if (Held(kRight) && !Held(kLeft)) {
                      self[v::xscale] = 1;
                      self.hspeed = SideBlocked(self, player.bbox_right) ? Value(0) : self.hspeed + kSteer;
                  } else {
                      self.hspeed = Slowed(self.hspeed);
                  }
                  if (Held(kUp) && !Held(kDown)) {
                      const bool blocked =
                          BandBlocked(self, player.bbox_top - 1, player.bbox_top,
                                      {obj::obj_solid, obj::obj_solid_moving, obj::obj_slopeparent_ceiling});
                      self.vspeed = blocked ? Value(0) : self.vspeed - kSteer;
                  } else if (Held(kDown) && !Held(kUp)) {
                      const bool blocked = BandBlocked(self, player.bbox_bottom - 1, player.bbox_bottom + 1,
                                                       {obj::obj_semisolid, obj::obj_slopeparent});
                      self.vspeed = blocked ? Value(0) : self.vspeed + kSteer;
                  } else {
                      self.vspeed = Slowed(self.vspeed);
                  }
                  self.hspeed = Limited(self.hspeed, self[v::spd_max]);
                  self.vspeed = Limited(self.vspeed, self[v::spd_max]);
                  // Going on to Coast would apply friction a second time and cap a fast ride at 1.
                  return;
              }
          }
    L(2); Coast(self);
}

// Turning back at walls: one pixel past the leading edge, and out of the wall unless buried.
TXL_EVENT(obj_nimbokcloud, Other_13) {
    // A cloud at rest sideways is left alone. The else-if keeps a speed just reversed from being
    // tested against the other side in the same call.
    L(1); if (self.hspeed > 0) {
              if (Found(bi::collision_rectangle({self.bbox_right, self.bbox_top + 5, self.bbox_right + 1,
                                                 self.bbox_bottom - 4, obj::obj_solid, true, false})) ||
                  Found(bi::collision_rectangle({self.bbox_right, self.bbox_top + 5, self.bbox_right + 1,
                                                 self.bbox_bottom - 4, obj::obj_slope_steeper_r, true, false}))) {
                  self.hspeed = self.hspeed * -1;
                  // Backs out a pixel at a time, testing only the edge column: a right edge at 131
                  // in a wall starting at 129 moves 3 pixels left. The point test ends the loop
                  // once the origin's own column is in solid, where backing out could run far.
                  while (Found(bi::collision_rectangle({self.bbox_right, self.bbox_top + 5, self.bbox_right,
                                                        self.bbox_bottom - 1, obj::obj_solid, true, false})) &&
                         !Found(bi::collision_point({self.x, self.bbox_top + 4, obj::obj_solid, false, false})))
                      self.x -= 1;
              }
    L(2); } else if (self.hspeed < 0) {
              if (Found(bi::collision_rectangle({self.bbox_left - 1, self.bbox_top + 5, self.bbox_left,
                                                 self.bbox_bottom - 4, obj::obj_solid, true, false})) ||
                  Found(bi::collision_rectangle({self.bbox_left - 1, self.bbox_top + 5, self.bbox_left,
                                                 self.bbox_bottom - 4, obj::obj_slope_steeper_l, true, false}))) {
                  self.hspeed = self.hspeed * -1;
                  while (Found(bi::collision_rectangle({self.bbox_left, self.bbox_top + 5, self.bbox_left,
                                                        self.bbox_bottom - 1, obj::obj_solid, true, false})) &&
                         !Found(bi::collision_point({self.x, self.bbox_top + 4, obj::obj_solid, false, false})))
                      self.x += 1;
              }
          }
}
