// The ridable mount: it hops in place while nobody rides it, takes a player who drops onto it,
// follows its rider (or the object standing in for the rider during a warp, a door or the
// level-clear walk), licks with its tongue and chooses its pose; a ridden mount hands its colour
// and mouth on to the next room's mount.
#include "Mount_Shared.h"

using namespace mount;

namespace {
constexpr int kPaletteSprite = 1025, kRiderMask = 898;
// Poses: airborne, in a vertical pipe, walking, idle or ducking, running away; full and empty
// mouth; and the raised tongue.
constexpr int kAirFull = 1550, kPipeFull = 1552, kWalkFull = 1553, kIdleSprite = 1555;
constexpr int kAirEmpty = 1556, kTongueRaisedSprite = 1558, kRunEmpty = 1559, kPipeEmpty = 1560, kWalkEmpty = 1561;
constexpr double kHop = -1.5, kWaterHop = -0.75;
constexpr int kBelowRoom = 32;
constexpr int kIdleShow = 60, kIdleCycle = 76, kAfterDismount = 16, kTongueDelay = 5, kRelease = 4;
constexpr int kAlarm1Wait = 5;
constexpr int kFlapFast = 8, kFlapSlow = 24;
constexpr double kWalkRate = 0.13333333333333333, kIceRate = 0.065 * 4, kClearRate = 0.065;
constexpr double kRunawayImageSpeed = 0.3, kWarpImageSpeed = 0.2;
constexpr int kWarpDepth = 11, kWarpLevelDepth = 10, kDoorDepth = -5, kIdleDepth = -2;

bool MouthFull(txl::Instance self) { return self[v::mouthholder] != kNoone; }
Value Pick(txl::Instance self, int full, int empty) { return MouthFull(self) ? full : empty; }
}  // namespace

TXL_EVENT(obj_fendro, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::state] = bi::int64(kIdle);
          self[v::stateprev] = 0;
          self[v::colour] = 0;
    L(3); if (G[v::mountcolour] != 0) {
              self[v::colour] = G[v::mountcolour];
              G[v::mountcolour] = 0;
          }
    L(4); self[v::licking] = 0;
          self[v::locked] = 0;
          self[v::mouthholder] = kNoone;
          self[v::mouthsprite] = kNoone;
          self[v::powerup] = kNoone;
          self[v::ammo] = 0;
          self[v::anim] = 0;
          self[v::anim2] = 0;
          self[v::jumping] = 0;
          self[v::flying] = 0;
          self[v::flyanim] = 1;
          self[v::flytime] = 0;
          self[v::rideme] = 1;
          self[v::xscale] = 1;
    // Still from the start: the idle pose's speed is set only at the end of a step, after the
    // frame has already moved on, so frame 0 would otherwise give way to 1 at once.
    L(5); self.alarm[5] = kIdleShow;
          self.alarm[6] = kIdleCycle;
          self.image_speed = 0;
    // The rider's sprite is picked by character, which the mount itself is never given: it takes
    // the rider's, or the game's when there is no rider with one, so the picker never meets an
    // unset one.
    L(6); self[v::f] = 0;
          const Value rider = txl::Of(obj::obj_playerparent).id;
          if (bi::instance_exists(obj::obj_playerparent).Truthy() &&
              bi::variable_instance_exists({rider, "char"}).Truthy())
              self[player::kChar] = txl::Of(rider)[player::kChar];
          else
              self[player::kChar] = G[v::player];
          self[v::m] = scr::player_ride();
          self[v::m_vis] = 1;
          self[v::m_ypos] = 0;
    L(7); if (G[v::carrieditem] != kNoone) {
              self[v::mouthholder] = G[v::carrieditem];
              G[v::carrieditem] = kNoone;
              self[v::mouthsprite] = G[v::carriedsprite];
              G[v::carriedsprite] = kNoone;
          }
    L(8); self[v::pal_sprite] = kPaletteSprite;
}

// Ridden: the tongue goes out. Otherwise: the no-remount time is over.
TXL_EVENT(obj_fendro, Alarm_0) {
    L(1); if (self[v::state] != kRidden) self[v::rideme] = 1;
    L(2); if (self[v::state] == kRidden) {
              self[v::anim] = 1;
              scr::instance_create({self.x, self.y, obj::obj_tongue});
          }
}

TXL_EVENT(obj_fendro, Alarm_1) {
    L(1); if (self[v::state] == kRidden) {
              self[v::anim] = 0;
              self.alarm[2] = kAlarm1Wait;
          }
}

TXL_EVENT(obj_fendro, Alarm_2) {
    L(1); self[v::licking] = 0;
    L(2); if (self[v::powerup] != kNoone) self.alarm[3] = kRelease;
}

// The power-up the tongue brought in comes out.
TXL_EVENT(obj_fendro, Alarm_3) {
    L(1); scr::instance_create({self.x, self.y, self[v::powerup]});
    L(2); self[v::powerup] = kNoone;
}

// The wing flap repeats while flying: fast while fluttering, slow once the flutter is spent.
TXL_EVENT(obj_fendro, Alarm_4) {
    L(1); if (self[v::flying] > 0) {
              Play(kWingSound);
              self.alarm[4] = self[v::flying] == 1 ? kFlapFast : kFlapSlow;
          }
}

TXL_EVENT(obj_fendro, Alarm_5) {
    L(1); if (self[v::state] == kIdle) self.image_index = 1;
}

TXL_EVENT(obj_fendro, Alarm_6) {
    L(1); if (self[v::state] == kIdle) {
              self.image_index = 0;
              self.alarm[5] = kIdleShow;
              self.alarm[6] = kIdleCycle;
          }
}

// Nobody riding: a hop at each landing, no sliding, facing the way it moves. Below the room it ends.
TXL_EVENT(obj_fendro, Step_0) {
    L(1); if (self[v::state] == kIdle && self.gravity == 0)
              self.vspeed = Value(self[v::swimming]).Truthy() ? kWaterHop : kHop;
    L(2); if (self[v::state] != kRidden) {
              L(3); bi::event_inherited();
              L(4); if (self[v::state] == kIdle && self.gravity == 0 && self.hspeed != 0) self.hspeed = 0;
              L(5); if (self.hspeed > 0) self[v::xscale] = 1;
                    else if (self.hspeed < 0) self[v::xscale] = -1;
          }
    L(6); if (self.bbox_bottom > txl::BuiltinGlobal(v::room_height) + kBelowRoom) bi::instance_destroy();
}

namespace {
// Ridden, with the player itself there: onto the rider, the tongue input, the colour powers.
void FollowRider(txl::Instance self) {
    txl::Instance rider = txl::Of(obj::obj_playerparent);
    L(1); self.x = rider.x;
          self.y = rider.y + 1;
    L(2); rider.visible = false;
          rider[v::holding] = player::kRiding;
    L(3); if (scr::input_check_pressed(player::kRun).Truthy() && self[v::licking] == 0 &&
              rider[v::gravity_enable] == true && rider[v::control_enable] == true) {
              if (MouthFull(self)) {
                  bi::event_user(kSpitEvent);
              } else {
                  Play(kTongueSound);
                  self[v::licking] = 1;
                  self.alarm[0] = kTongueDelay;
                  self[v::anim] = 0;
                  if (scr::input_check(player::kUp).Truthy() || self[v::jumping] > 0)
                      self[v::locked] = rider[v::crouch] == true ? kLevel : kRaised;
                  else
                      self[v::locked] = kLevel;
              }
          }
    L(4); self.depth = rider.depth;
    L(5); if (self[v::mouthholder] > 0) bi::event_user(kPowersEvent);
    L(6); rider.mask_index = kRiderMask;
    L(7); self[v::jumping] = rider[v::state] == player::kInAir ? 1 : 0;
}

// Ridden by one of the objects standing in for the player: onto it, hiding it.
bool FollowStandIn(txl::Instance self, int32_t object, int depth) {
    if (!bi::instance_exists(object).Truthy()) return false;
    txl::Instance standIn = txl::Of(object);
    self.x = standIn.x;
    self.y = standIn.y;
    standIn.visible = false;
    self.depth = depth;
    return true;
}

void RiddenPose(txl::Instance self) {
    if (bi::instance_exists(obj::obj_playerparent).Truthy()) {
        txl::Instance rider = txl::Of(obj::obj_playerparent);
        L(1); if (self[v::licking] == 1) {
                  if (self[v::locked] == kRaised) {
                      self.sprite_index = kTongueRaisedSprite;
                      self.image_speed = 0;
                      self.image_index = rider.vspeed == 0 ? 0 : rider.vspeed < 0 ? 1 : 2;
                  } else {
                      self.sprite_index = kTongueLevelSprite;
                      self.image_speed = 0;
                      self.image_index = self[v::anim];
                  }
        L(2); } else if (self[v::licking] == 0) {
                  if (rider[v::crouch] == true || rider[v::sliding] == true) {
                      self.sprite_index = kIdleSprite;
                      self.image_speed = 0;
                      self.image_index = MouthFull(self) ? 2 : 0;
                  } else if (rider[v::state] == player::kStanding) {
                      self.sprite_index = Pick(self, kWalkFull, kWalkEmpty);
                      self.image_speed = 0;
                      self.image_index = 0;
                  } else if (rider[v::state] == player::kWalking) {
                      self.sprite_index = Pick(self, kWalkFull, kWalkEmpty);
                      self.image_speed = rider[v::inice] * kIceRate + bi::abs(rider.hspeed) * kWalkRate;
                  } else if (rider[v::state] == player::kInAir) {
                      self.sprite_index = Pick(self, kAirFull, kAirEmpty);
                      self.image_speed = 0;
                      self.image_index = rider.vspeed < 0 ? 0 : 1;
                  }
              }
    } else if (bi::instance_exists(obj::obj_player_warp).Truthy()) {
        txl::Instance warp = txl::Of(obj::obj_player_warp);
        L(3); if (warp.vspeed == 0) {
                  self.sprite_index = Pick(self, kWalkFull, kWalkEmpty);
                  self.image_speed = kWarpImageSpeed;
                  self.depth = kWarpLevelDepth;
              } else {
                  self.sprite_index = Pick(self, kPipeFull, kPipeEmpty);
                  self.image_speed = 0;
                  self.image_index = 0;
              }
    } else if (bi::instance_exists(obj::obj_player_clear).Truthy()) {
        txl::Instance clear = txl::Of(obj::obj_player_clear);
        L(4); if (clear.vspeed == 0) {
                  self.sprite_index = Pick(self, kWalkFull, kWalkEmpty);
                  if (clear.hspeed == 0) {
                      self.image_speed = 0;
                      self.image_index = 0;
                  } else {
                      self.image_speed = bi::abs(clear.hspeed) * kWalkRate + kClearRate;
                  }
              } else {
                  self.sprite_index = Pick(self, kAirFull, kAirEmpty);
                  self.image_speed = 0;
                  self.image_index = clear.vspeed < 0 ? 0 : 1;
              }
    }
    L(5); self[v::m_ypos] = (self.sprite_index == kWalkEmpty || self.sprite_index == kWalkFull) && self.image_index > 0.99
                                ? 1
                                : 0;
}
}  // namespace

TXL_EVENT(obj_fendro, Step_2) {
    L(1); if (self[v::state] == kIdle || self[v::state] == kRunaway) {
              bi::event_inherited();
              if (self.depth != kIdleDepth) self.depth = kIdleDepth;
    L(2); } else if (self[v::state] == kRidden) {
              self[v::swimming] = false;
              if (bi::instance_exists(obj::obj_playerparent).Truthy()) {
                  FollowRider(self);
              } else if (FollowStandIn(self, obj::obj_player_warp, kWarpDepth)) {
              } else if (FollowStandIn(self, obj::obj_player_door, kDoorDepth)) {
              } else if (FollowStandIn(self, obj::obj_player_clear, kDoorDepth)) {
                  const Value walk = txl::Of(obj::obj_player_clear).hspeed;
                  if (walk == 0) self[v::anim2] = 0;
                  else self[v::anim2] += bi::abs(walk) * kWalkRate + kClearRate;
              }
          }
    // The wing flap stops once nothing keeps the flutter going.
    L(3); if (bi::audio_is_playing(kWingSound).Truthy() && self[v::flying] == 1 && !MouthFull(self))
              bi::audio_stop_sound(kWingSound);
    L(4); if (self[v::state] == kIdle) {
              self.sprite_index = kIdleSprite;
              self.image_speed = 0;
              if (MouthFull(self)) self.image_index = 2;
          } else if (self[v::state] == kRunaway) {
              self.image_speed = kRunawayImageSpeed;
              self.sprite_index = Pick(self, kWalkFull, kRunEmpty);
          } else {
              RiddenPose(self);
          }
}

// A player dropping onto it with empty hands climbs on.
TXL_COLLISION(obj_fendro, obj_playerparent) {
    L(1); if (!(self[v::state] == kIdle || self[v::state] == kRunaway)) return;
    L(2); if (!(self[v::rideme] == true)) return;
    L(3); if (!(other.vspeed > 0)) return;
    L(4); if (!(other[v::holding] == 0)) return;
    L(5); if (!(other.visible == true)) return;
    L(6); Play(kMountSound);
          self[v::state] = bi::int64(kRidden);
          G[v::mount] = 1;
          self.speed = 0;
          self.gravity = 0;
          other.x = self.x;
          other.y = self.y;
          other[v::holding] = player::kRiding;
}

// The spin attack leaves the mount alone (its parent would bounce it).
TXL_COLLISION(obj_fendro, obj_spinner) { L(1); }

// Room End: a ridden mount hands its colour and mouth on.
TXL_EVENT(obj_fendro, Other_5) {
    L(1); if (self[v::state] == kRidden) {
              G[v::mountcolour] = self[v::colour];
              G[v::carrieditem] = self[v::mouthholder];
              G[v::carriedsprite] = self[v::mouthsprite];
          }
}

namespace {
constexpr int kSpitSound = 109, kFireSound = 51, kStompSound = 113;
constexpr int kRedShell = 1273, kFlashingShell = 1272, kGreenShell = 1276, kBlueShell = 1267, kYellowShell = 1275;
constexpr int kBrickSprite = 269, kCarriedSprite = 1169;
constexpr int kRed = 1, kYellow = 2, kBlue = 3;
constexpr int kAhead = 10, kMouthHigh = 16, kMouthLow = 12;
constexpr double kBombSpeed = 3, kSetDown = 0.5, kBrickSpeed = 3, kBrickImageSpeed = 0.5;
constexpr double kKickBase = 2.7, kKickShare = 4;
constexpr int kSpitWait = 5, kBreak = 0;
constexpr int kFlapStart = 1, kLiftSteps = 30, kCapeForm = 3;
constexpr double kLift = 1, kMostLift = -2, kFlapAnim = 0.25, kGlideAnim = 0.083;

txl::Instance Rider() { return txl::Of(obj::obj_playerparent); }

// Three flames at the mouth: level, slanting down, slanting up.
void Breathe(const Value& x, const Value& y) {
    scr::instance_create({x, y, obj::obj_fendro_fire});
    txl::Of(scr::instance_create({x, y, obj::obj_fendro_fire})).vspeed = 1;
    txl::Of(scr::instance_create({x, y, obj::obj_fendro_fire})).vspeed = -1;
}

bool InWater(txl::Instance self) {
    return bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_top, obj::obj_swim, false, false})
        .Truthy();
}

// A spat object thrown standing: by its sprite a kicked shell, a thrown brick, or a throw that
// depends on water and slopes; inside a wall it is told so and given no speed.
void Throw(txl::Instance self, txl::Instance mount) {
    const Value facing = Rider()[v::xscale];
    L(1); if (mount[v::mouthsprite] != kNoone) self.sprite_index = mount[v::mouthsprite];
          self[v::dir] = facing;
    L(2); if (self.sprite_index == kBrickSprite) {
              self.hspeed = facing * kBrickSpeed;
              self.image_speed = kBrickImageSpeed;
              self[v::ready] = 1;
              if (bi::place_meeting({self.x, self.y, obj::obj_solid}).Truthy()) bi::event_user(kBreak);
    L(3); } else if (self.sprite_index == kGreenShell || self.sprite_index == kBlueShell || self.sprite_index == kYellowShell) {
              self[v::prevhspeed] = (bi::abs(Rider().hspeed / kKickShare) + kKickBase) * facing;
              self.hspeed = self[v::prevhspeed];
              self[v::ready] = 1;
    L(4); } else {
              if (self.sprite_index == kCarriedSprite && !scr::input_check(player::kDown).Truthy()) self[v::ready] = 1;
              if (bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom, obj::obj_solid,
                                           false, false}).Truthy()) {
                  self[v::inwall] = true;
              } else {
                  const bool water = bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom,
                                                              obj::obj_swim, false, false}).Truthy();
                  const bool slope = bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom,
                                                              obj::obj_slopeparent, true, false}).Truthy();
                  if (slope) self.hspeed = facing * (water ? 1 : 2);
                  else self.hspeed = Rider().hspeed + facing * (water ? 0.75 : 1.5);
              }
          }
    L(5); if (InWater(self)) self[v::swimming] = 1;
}
}  // namespace

// User event 0: the spit. Shells fly off kicked or are set down, fire comes out as three flames, a
// melon gives one shot, anything else comes out again thrown; the mouth pose shows for 5 steps.
// What comes out shows the sprite it was caught with; one handed on without a sprite keeps its own
// rather than showing none.
TXL_EVENT(obj_fendro, Other_10) {
    L(1); if (self[v::mouthholder] == kNoone) return;
    L(2); Play(kSpitSound);
          txl::Instance rider = Rider();
          const bool low = rider[v::crouch] == 1 || rider[v::sliding] == 1;
          const Value mouthX = self.x + rider[v::xscale] * kAhead;
          const Value mouthY = self.y - (low ? kMouthLow : kMouthHigh);
    L(3); if (self[v::mouthholder] == obj::obj_shell &&
              (self[v::colour] == kRed || self[v::mouthsprite] == kRedShell || self[v::mouthsprite] == kFlashingShell))
              self[v::mouthholder] = obj::obj_fendro_fire;
          else if (!low && self[v::mouthholder] == obj::obj_shell)
              self[v::mouthholder] = obj::obj_shell_kicked;
    L(4); self[v::locked] = low ? kLevel : kRaised;
    L(5); if (self[v::mouthholder] == obj::obj_fendro_fire) {
              Play(kFireSound);
              Breathe(mouthX, mouthY);
          } else if (self[v::mouthholder] == obj::obj_watermelon_fire) {
              Play(kFireSound);
              if (self[v::ammo] > 0) {
                  self[v::ammo] -= 1;
                  Breathe(mouthX, mouthY);
              }
          } else if (self[v::mouthholder] == obj::obj_watermelon_bomb) {
              if (self[v::ammo] > 0) {
                  self[v::ammo] -= 1;
                  txl::Of(scr::instance_create({mouthX, mouthY, obj::obj_fendro_bomb})).hspeed = Rider()[v::xscale] * kBombSpeed;
              }
          } else if (low) {
              if (self[v::mouthholder] == obj::obj_shell_kicked) self[v::mouthholder] = obj::obj_shell;
              TXL_WITH(scr::instance_create({mouthX, mouthY, self[v::mouthholder]})) {
                  if (other[v::mouthsprite] != kNoone) self.sprite_index = other[v::mouthsprite];
                  self.hspeed = Rider()[v::xscale] * kSetDown;
                  if (InWater(self)) self[v::swimming] = 1;
              }
          } else {
              TXL_WITH(scr::instance_create({mouthX, mouthY, self[v::mouthholder]})) Throw(self, other);
          }
    L(6); if (self[v::ammo] == 0) {
              self[v::mouthholder] = kNoone;
              self[v::mouthsprite] = kNoone;
          }
    L(7); self[v::licking] = 1;
          self.alarm[2] = kSpitWait;
          self[v::anim] = 0;
}

// User event 1: the rider gets off; the mount keeps half its speed and its facing, shows frame 1
// and cannot be mounted again for a while.
TXL_EVENT(obj_fendro, Other_11) {
    L(1); if (self[v::state] != kRidden) return;
    L(2); self[v::state] = bi::int64(kIdle);
          self[v::licking] = 0;
          self[v::anim] = 0;
    L(3); if (bi::instance_exists(obj::obj_playerparent).Truthy()) {
              txl::Instance rider = txl::Of(obj::obj_playerparent);
              self.hspeed = rider.hspeed / 2;
              self[v::xscale] = rider[v::xscale];
              TXL_WITH(Value(obj::obj_playerparent)) {
                  self.visible = true;
                  self[v::holding] = 0;
              }
          }
    L(4); self.image_index = 1;
          self.alarm[6] = kAfterDismount;
          self[v::rideme] = 0;
          self.alarm[0] = kAfterDismount;
          G[v::mount] = 0;
}

// User event 2, every step with something in the mouth: with a plain shell in it and the tongue
// in, the stomp on each landing and the flutter while jump is held; then the rider's state is
// noted and a just-caught shell counts as plain from now on.
TXL_EVENT(obj_fendro, Other_12) {
    txl::Instance rider = Rider();
    L(1); if (self[v::mouthholder] == obj::obj_shell && !bi::instance_exists(obj::obj_tongue).Truthy()) {
              const Value shell = self[v::mouthsprite];
              L(2); if ((self[v::colour] == kYellow || shell == kYellowShell || shell == kFlashingShell) &&
                        self[v::stateprev] == player::kInAir && rider[v::state] != player::kInAir) {
                        Play(kStompSound);
                        scr::instance_create({self.x, self.bbox_bottom, obj::obj_stomp});
                    }
              L(3); if (self[v::colour] == kBlue || shell == kBlueShell || shell == kFlashingShell) {
                        if (scr::input_check(player::kJump).Truthy() && rider[v::swimming] == false) {
                            L(4); if (self[v::flying] == 0 && rider.vspeed > 0 && rider[v::flying] == 0) {
                                      self[v::flying] = 1;
                                      self.alarm[4] = kFlapStart;
                                  }
                            L(5); if (self[v::flying] == 1) {
                                      TXL_WITH(rider.id) {
                                          const bool ceiling =
                                              bi::collision_rectangle({self.bbox_left, self.bbox_top - 3, self.bbox_right,
                                                                       self.bbox_top, obj::obj_solid, false, false}).Truthy() ||
                                              bi::collision_rectangle({self.bbox_left, self.bbox_top - 3, self.bbox_right,
                                                                       self.bbox_top, obj::obj_slopeparent_ceiling, true, false})
                                                  .Truthy();
                                          if (!ceiling && (G[v::powerup] == kCapeForm || other[v::flytime] < kLiftSteps)) {
                                              self.vspeed -= kLift;
                                              if (self.vspeed < kMostLift) self.vspeed = kMostLift;
                                          }
                                      }
                                      self[v::flyanim] += kFlapAnim;
                                      self[v::flytime] += 1;
                                      if (self[v::flytime] > kLiftSteps && G[v::powerup] < kCapeForm) self[v::flying] = 2;
                                  } else {
                                      self[v::flyanim] += kGlideAnim;
                                      if (self[v::flytime] > 0) self[v::flytime] = 0;
                                  }
                        } else {
                            L(6); bi::audio_stop_sound(kWingSound);
                                  self[v::flying] = 0;
                                  self[v::flyanim] = 0;
                        }
                        L(7); if (self[v::flytime] > 0 && scr::input_check_released(player::kJump).Truthy()) self[v::flytime] = 0;
                    }
          }
    L(8); self[v::stateprev] = rider[v::state];
    L(9); if (self[v::mouthholder] == obj::obj_shell_kicked) self[v::mouthholder] = obj::obj_shell;
}

namespace {
constexpr int kWingsSprite = 638, kStunStars = 1255;
constexpr int kCapeStill = 314, kCapeFalling = 316, kCapeWalking = 320, kCapeRising = 321;
constexpr int kRiderRaised = 8, kRiderAtDoor = 7, kRiderAhead = 4;

void Sprite(const Value& sprite, const Value& frame, const Value& x, const Value& y, const Value& xscale,
            const Value& alpha = 1) {
    bi::draw_sprite_ext({sprite, frame, x, y, xscale, 1, 0, kWhite, alpha});
}
Value X(txl::Instance self) { return bi::round(self.x); }
Value Y(txl::Instance self) { return bi::round(self.y); }
// Where the rider sits for a facing: 4 pixels behind the mount's origin, raised, bobbing.
Value RiderX(txl::Instance self, const Value& facing) { return X(self) - bi::sign(facing) * kRiderAhead; }
Value RiderY(txl::Instance self, int raised = kRiderRaised) { return Y(self) - raised + self[v::m_ypos]; }
bool CapeForm() { return G[v::powerup] >= kCapeForm; }
// A plain shell in the mouth gives wings to a blue mount, and to any mount when it is blue itself.
bool Wings(txl::Instance self) {
    return self[v::mouthholder] == obj::obj_shell && (self[v::colour] == kBlue || self[v::mouthsprite] == kBlueShell);
}
// The mount itself, in its own colours.
void Body(txl::Instance self, const Value& frame, int down, const Value& xscale) {
    scr::pal_swap_set({self[v::pal_sprite], self[v::colour]});
    Sprite(self.sprite_index, frame, X(self), Y(self) + down, xscale);
    scr::pal_swap_reset();
}
}  // namespace

// User event 10: the player on the mount, sitting up or ducking with the mount's pose; a rider
// who has cleared the level shows its last frame, with the stun stars while stunned.
TXL_EVENT(obj_fendro, Other_20) {
    txl::Instance rider = Rider();
    L(1); self[v::m] = scr::player_ride();
    L(2); if (self[v::licking] == 1) self[v::f] = self.sprite_index == kTongueRaisedSprite ? 0 : 1;
          else self[v::f] = rider[v::crouch] == 1 || rider[v::sliding] == 1 ? 1 : 0;
    L(3); scr::player_set_palette(obj::obj_playerparent);
    L(4); if (self[v::m_vis] == 1) {
              const Value facing = rider[v::xscale];
              if (rider[v::cleared] < 2) {
                  Sprite(self[v::m], self[v::f], RiderX(self, facing), RiderY(self), facing, rider.image_alpha);
              } else {
                  Sprite(self[v::m], 3, RiderX(self, facing), RiderY(self), facing, rider.image_alpha);
                  if (rider[v::stun] > 0) Sprite(kStunStars, rider[v::stun_anim], X(self), Y(self), 1);
              }
          }
    L(5); scr::pal_swap_reset();
}

// User event 11: in a pipe, centred while it moves up or down, seated while it moves sideways.
TXL_EVENT(obj_fendro, Other_21) {
    txl::Instance warp = txl::Of(obj::obj_player_warp);
    L(1); self[v::m] = scr::player_ride();
          const bool vertical = warp.vspeed != 0;
          self[v::f] = vertical ? 2 : 1;
    L(2); scr::player_set_palette(obj::obj_player_warp);
    L(3); if (self[v::m_vis] == 1) {
              const Value facing = warp.image_xscale;
              if (CapeForm()) {
                  if (vertical) Sprite(kCapeStill, 1, X(self), Y(self) - kRiderRaised, 1);
                  else Sprite(kCapeWalking, -1, RiderX(self, facing), RiderY(self), facing);
              }
              if (vertical) Sprite(self[v::m], self[v::f], X(self), Y(self) - kRiderRaised, self.image_xscale);
              else Sprite(self[v::m], self[v::f], RiderX(self, facing), RiderY(self), facing);
          }
    L(4); scr::pal_swap_reset();
}

// User event 12: at a door, a pixel lower than elsewhere.
TXL_EVENT(obj_fendro, Other_22) {
    txl::Instance door = txl::Of(obj::obj_player_door);
    L(1); self[v::m] = scr::player_ride();
          self[v::f] = 0;
    L(2); scr::player_set_palette(obj::obj_player_door);
    L(3); if (self[v::m_vis] == 1) {
              const Value facing = door.image_xscale;
              if (CapeForm()) Sprite(kCapeRising, 0, RiderX(self, facing), RiderY(self, kRiderAtDoor), facing);
              Sprite(self[v::m], 0, RiderX(self, facing), RiderY(self, kRiderAtDoor), facing);
          }
    L(4); scr::pal_swap_reset();
}

// User event 13: the level-clear walk, with the cape by the walk's motion.
TXL_EVENT(obj_fendro, Other_23) {
    txl::Instance clear = txl::Of(obj::obj_player_clear);
    L(1); self[v::m] = scr::player_ride();
          const bool walking = clear.hspeed != 0;
          self[v::f] = walking ? 0 : 3;
    L(2); scr::player_set_palette(obj::obj_player_clear);
    L(3); if (self[v::m_vis] == 1) {
              const Value facing = clear.image_xscale;
              if (CapeForm()) {
                  if (clear.vspeed != 0) {
                      if (clear.vspeed < 0) Sprite(kCapeRising, 0, RiderX(self, facing), RiderY(self), facing);
                      else Sprite(kCapeFalling, self[v::anim2], RiderX(self, facing), RiderY(self), facing);
                  } else if (walking) {
                      Sprite(kCapeWalking, self[v::anim2], RiderX(self, facing), RiderY(self), facing);
                  } else {
                      Sprite(kCapeStill, 1, X(self) - 8, Y(self) - kRiderRaised, 1);
                  }
              }
              Sprite(self[v::m], self[v::f], RiderX(self, facing), RiderY(self), facing);
          }
    L(4); scr::pal_swap_reset();
}

// The mount in its colours with its rider on it, and the wings when a shell lets it fly; the
// tongue hides the wings except at a pipe or a door. Ridden with nobody there, nothing shows.
TXL_EVENT(obj_fendro, Draw_0) {
    const bool tongue = bi::instance_exists(obj::obj_tongue).Truthy();
    L(1); if (self[v::state] != kRidden) {
              Body(self, self.image_index, 0, self[v::xscale]);
              if (Wings(self) && !tongue)
                  Sprite(kWingsSprite, 0, X(self), Y(self) + (self[v::state] == kIdle ? 4 : 1), self[v::xscale]);
    L(2); } else if (bi::instance_exists(obj::obj_playerparent).Truthy()) {
              txl::Instance rider = Rider();
              Body(self, self.image_index, 0, rider[v::xscale]);
              bi::event_user(10);
              if (Wings(self) && !tongue) {
                  const int lower = Value(rider[v::crouch]).Truthy() ? 3 : 0;
                  Sprite(kWingsSprite, self[v::flyanim], X(self), Y(self) + 1 + lower, rider[v::xscale]);
              }
    L(3); } else if (bi::instance_exists(obj::obj_player_warp).Truthy()) {
              txl::Instance warp = txl::Of(obj::obj_player_warp);
              if (warp.vspeed == 0) {
                  scr::pal_swap_set({self[v::pal_sprite], self[v::colour]});
                  if (Wings(self)) {
                      Sprite(kWingsSprite, 0, X(self) + 12, Y(self), 1);
                      Sprite(kWingsSprite, 0, X(self) - 12, Y(self), -1);
                  }
                  Sprite(self.sprite_index, self.image_index, X(self), Y(self), warp.image_xscale);
                  scr::pal_swap_reset();
              }
              bi::event_user(11);
              if (warp.vspeed != 0) Body(self, self.image_index, 0, warp.image_xscale);
    L(4); } else if (bi::instance_exists(obj::obj_player_door).Truthy()) {
              txl::Instance door = txl::Of(obj::obj_player_door);
              Body(self, 0, 1, door.image_xscale);
              bi::event_user(12);
              if (Wings(self)) Sprite(kWingsSprite, 0, X(self), Y(self) + 1, door.image_xscale);
    L(5); } else if (bi::instance_exists(obj::obj_player_clear).Truthy()) {
              txl::Instance clear = txl::Of(obj::obj_player_clear);
              Body(self, self.image_index, 1, clear.image_xscale);
              bi::event_user(13);
              if (Wings(self) && !tongue) Sprite(kWingsSprite, 0, X(self), Y(self) + 1, clear.image_xscale);
          }
}
