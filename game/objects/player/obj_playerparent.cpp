// The player parent: the player's state, its companions and camera, the Step (the landing on
// platforms, the movement script of its mode, the room bounds and the grounded flag), the motion
// events of its protocol, and the end of its life at the room's end.
#include "scripts/player/Player_Constants.h"
#include "scripts/player/Player_Flash.h"
#include "scripts/player/Player_Phases.h"
#include "Player_Hurt.h"
#include "Player_Draw.h"

using namespace player;

namespace {
// A landed player stands this far above the platform's top; the feet may be this far under where
// the platform's top was at the previous step and still land.
constexpr int kStandAbove = 16, kLandingTolerance = 5;
// Above this the player is held; this far below the room it is out of the level.
constexpr int kHighest = -96, kBelowRoom = 32;
// Milliseconds of a step, and how long after a bonus game the jingle must have played.
constexpr double kStepMilliseconds = 1000.0 / 60.0;
constexpr int kBonusWait = 2677, kBonusLeave = 220;
// The idle breathing: its period's divisor and its depth.
constexpr int kBreathPeriod = 375, kBreathDepth = 40;

// A companion made at the player and bound to it.
Value Companion(txl::Instance self, int object) {
    const Value made = scr::instance_create({self.x, self.y, object});
    txl::Of(made)[v::_parent] = self.id;
    return made;
}

// Lands the player on a platform of the kind when its feet sweep into one this frame from above
// it (or from on a slope, onto its top); a ghost floor over a one-way platform keeps it off.
void Land(txl::Instance self, int platforms) {
    const Value p = bi::collision_rectangle({self.bbox_left, self.bbox_bottom, self.bbox_right, self.bbox_bottom + self.vspeed,
                                             platforms, true, false});
    if (p == kNoone) return;
    const txl::Instance platform = txl::Of(p);
    bool lands = Value(self[v::slope]).Truthy() ? self.bbox_bottom <= platform.bbox_top
                                               : self.bbox_bottom < platform.yprevious + kLandingTolerance;
    if (lands && platforms == obj::obj_semisolid &&
        bi::collision_point({self.x, platform.y - 1, obj::obj_ghostfloor, true, false}).Truthy())
        lands = false;
    if (!lands) return;
    self.y = platform.bbox_top - kStandAbove;
    self.vspeed = 0;
    self.gravity = 0;
    bi::event_user(kLandingEvent);
}

// What the climbing, sliding and swimming modes leave of the run.
void DrainRun(txl::Instance self) {
    self[v::run] = false;
    if (self[v::pmeter] > 0) self[v::pmeter] -= 1;
}

// The turns of a spin jump: steps facing right, facing left.
constexpr int kTurnRight = 15, kTurnLeft = 30;
// A launched player's depth once gravity is back.
constexpr int kLaunchedDepth = -5;
// Breath bubbles every 60 steps, give or take 30; dust every 4 steps.
constexpr int kBubbleEvery = 60, kBubbleSpread = 30, kDustEvery = 4;
// Projectiles of a kind at once, and the steps of the throwing pose.
constexpr int kProjectiles = 2, kFireballPose = 9, kBoomerangPose = 15;

// Drawing: white, the additive and normal blends, the stun stars and the partner's marker and arrow.
constexpr int kWhite = 0xFFFFFF, kAdditive = 1, kNormalBlend = 0;
constexpr int kStunStars = 7085, kMarker = 7004, kArrow = 7003, kMarkerBelow = 32;
constexpr double kArrowScale = 0.75;

// From the controlled character to the other, once it is more than a view's width away.
void Arrow(const Value& fromX, const Value& fromY, const Value& toX, const Value& toY) {
    if (bi::abs(bi::point_distance({fromX, fromY, toX, toY})) <= G[v::gw]) return;
    bi::draw_sprite_ext({kArrow, 0, bi::round(fromX), bi::round(fromY), kArrowScale, kArrowScale,
                         bi::point_direction({fromX, fromY, toX, toY}), kWhite, 1});
}

// A boomerang of the kind thrown the way the player faces, unless two are out.
void Throw(txl::Instance self, int object, int pose) {
    if (bi::instance_number(object) >= kProjectiles) return;
    self[v::firing] = pose;
    txl::Instance boomerang = txl::Of(scr::instance_create({self.x, self.y, object}));
    boomerang[v::parent] = self.id;
    boomerang.hspeed = 2 * bi::sign(self[v::xscale]);
}
}  // namespace

TXL_SCRIPT(__obj_playerparent_stop_spring) {
    L(1); self[v::spring] = false;
    return Value();
}

TXL_EVENT(obj_playerparent, Create_0) {
    L(1); self[v::gravity_enable] = true;
          self[v::control_enable] = true;
          self[v::grav_s] = 0;
          self[v::hspd_s] = 0;
          self[v::vspd_s] = 0;
          self[v::state] = bi::int64(kStanding);
          self[v::delay] = 0;
          self[v::angle] = 0;
          self[v::xscale] = 1;
          self[v::direct] = 1;
          self[v::direct2] = 0;
          self[v::holding] = 0;
          self[v::jumping] = 0;
          self[v::jumpstyle] = 0;
          self[v::run] = false;
          self[v::turnnow] = false;
          self[v::sliding] = false;
          self[v::swimming] = false;
          self[v::crouch] = false;
          self[v::pmeter] = 0;
          self[v::boostme] = 0;
          self[v::kicking] = false;
          self[v::invulnerable] = false;
          self[v::inwall] = false;
          self[v::firing] = 0;
          self[v::isflashing] = 0;
          self[v::hitcombo] = 0;
          self[v::inice] = 0;
          self[v::hspeedmax] = 1.5;
          self[v::slope] = 0;
          self[v::dive] = 0;
          self[v::fly] = 0;
          self[v::flying] = 0;
          self[v::flystrength] = 5;
          self[v::flytiming] = 0;
          self[v::squat_time] = 0;
          self[v::squat_ready] = 0;
          self[v::floatnow] = 0;
          self[v::floating] = 0;
          self[v::prejump_scuttle] = -1;
          self[v::netsmack] = 0;
          self[v::oncloud] = 0;
          self[v::cleared] = 0;
          self[v::timer] = 0;
          self[v::stun] = 0;
          self[v::stun_anim] = 0;
          self[v::dir] = 1;
    // The self-repeating timers start on the first step.
    L(2); self.alarm[3] = 1;
          self.alarm[6] = 1;
          self.alarm[8] = 1;
          self.alarm[11] = 1;
    L(3); self[v::pal] = kNoone;
          self[v::numb] = 0;
    L(4); self[v::mycape] = scr::instance_create({self.x, self.y, obj::obj_cape});
    L(5); self[v::t] = Companion(self, obj::obj_boundary_top);
          self[v::b] = Companion(self, obj::obj_boundary_bottom);
          self[v::l] = Companion(self, obj::obj_boundary_left);
          self[v::r] = Companion(self, obj::obj_boundary_right);
    // Made with its feet just inside a slope: onto it before the first step.
    L(6); if (bi::collision_rectangle({self.x - 2, self.bbox_bottom - 3, self.x + 2, self.bbox_bottom + self.vspeed,
                                       obj::obj_slopeparent, true, false})
                  .Truthy())
              TXL_WITH(Value(obj::obj_slopeparent)) scr::slope_calculate();
    L(7); self[kChar] = 0;
          self[v::canshoot] = 0;
          self[v::_grounded] = 0;
          self[v::spring] = false;
          self[v::scale] = 1;
          self[v::follower] = kNoone;
          self[v::mode] = 2;
          self[v::p_hue] = 0;
    // Every camera follows the new player; a room without one gets one here.
    L(8); if (bi::instance_exists(obj::obj_camera).Truthy()) {
              TXL_WITH(Value(obj::obj_camera)) self[v::follow] = other.id;
          } else {
              const Value camera = scr::instance_create({self.x, self.y, obj::obj_camera});
              txl::Of(camera)[v::follow] = self.id;
          }
    L(9); self[v::stop_spring] = txl::Method(&txl_Script___obj_playerparent_stop_spring, self);
}

// A child whose own Create replaced the parent's made no cape: nothing to destroy then either.
TXL_EVENT(obj_playerparent, Destroy_0) {
    L(1); const Value cape = self[v::mycape];
    L(2); if (!cape.IsUndefined() && cape != kNoone) bi::instance_destroy(cape);
}

// Alarm 0: the invulnerability after a hurt is over.
TXL_EVENT(obj_playerparent, Alarm_0) { L(1); self[v::invulnerable] = false; }

// Alarm 1: the player blinks every step while invulnerable, and shows again after.
TXL_EVENT(obj_playerparent, Alarm_1) {
    L(1); if (self[v::invulnerable] == true) {
              self.image_alpha = self.image_alpha > 0.5 ? 0 : 1;
              self.alarm[1] = 1;
          } else {
              self.image_alpha = 1;
          }
}

// Alarm 2: a carrying player's turn is over.
TXL_EVENT(obj_playerparent, Alarm_2) {
    L(1); self[v::angle] = 0;
          self[v::turnnow] = 0;
}

// Alarm 3: a spin jump on foot turns the player, 15 steps facing right and 30 left; the hero in
// the fire form throws a fireball the way it faced before each turn.
TXL_EVENT(obj_playerparent, Alarm_3) {
    L(1); if (self[v::jumpstyle] != 1 || G[v::mount] != 0) {
              self.alarm[3] = 1;
              return;
          }
    L(2); if (G[v::powerup] == 2 && self[kChar] == 0) {
              txl::Instance ball = txl::Of(scr::instance_create({self.x, self.y, obj::obj_fireball}));
              ball[kChar] = self[kChar];
              ball.hspeed = 3 * bi::sign(self[v::dir]);
          }
    L(3); self[v::xscale] = -self[v::xscale];
          self[v::dir] = -self[v::dir];
    L(4); self.alarm[3] = self[v::dir] == 1 ? kTurnRight : kTurnLeft;
}

// Alarm 4: after a bonus game, back to the world map.
TXL_EVENT(obj_playerparent, Alarm_4) { L(1); scr::wmap_return(); }

// Alarm 6: the star's flash step, every step while the star has long to run, every 4 in its end.
TXL_EVENT(obj_playerparent, Alarm_6) { L(1); self.alarm[6] = StarFlash(self); }

// Alarm 7: after a launch, gravity again, in front of the scenery.
TXL_EVENT(obj_playerparent, Alarm_7) {
    L(1); self[v::gravity_enable] = true;
    L(2); if (self.depth != kLaunchedDepth) self.depth = kLaunchedDepth;
}

// Alarm 8: a breath bubble now and then while swimming.
TXL_EVENT(obj_playerparent, Alarm_8) {
    L(1); self.alarm[8] = kBubbleEvery + bi::random_range({-kBubbleSpread, kBubbleSpread});
    L(2); if (self[v::swimming] == true) scr::instance_create({self.x, self.bbox_top, obj::obj_bubble});
}

// Alarm 9: the kick pose is over.
TXL_EVENT(obj_playerparent, Alarm_9) { L(1); self[v::kicking] = false; }

// Alarm 10: the fire action of the form or the ability, two projectiles of a kind at most; with
// the spin ability a second press stops the spinner's spin.
TXL_EVENT(obj_playerparent, Alarm_10) {
    L(1); if (self[v::control_enable] != true || self[v::flying] != 0 || self[v::holding] != 0 || self[v::kicking] != 0 ||
              self[v::sliding] != 0 || self[v::jumpstyle] != 0 || self[v::crouch] != false)
              return;
    L(2); const Value facing = self[v::xscale];
          if (G[v::powerup] == 2 && (self[kChar] == 0 || self[kChar] == 1)) {
              if (bi::instance_number(obj::obj_fireball) < kProjectiles) {
                  self[v::firing] = kFireballPose;
                  txl::Instance ball = txl::Of(scr::instance_create({self.x, self.y, obj::obj_fireball}));
                  ball.vspeed = 3;
                  ball.hspeed = (G[v::player] == 2 ? 4 : 3) * facing;
              }
          } else if (self[v::canshoot] == 1) {
              Throw(self, obj::obj_pavik_boomerang, kBoomerangPose);
          } else if (self[v::canshoot] == 2) {
              Throw(self, obj::obj_pavik_boomerang_ice, kFireballPose);
          } else if (self[v::canshoot] == 3) {
              if (bi::instance_exists(obj::obj_spinner).Truthy()) {
                  TXL_WITH(Value(obj::obj_spinner)) {
                      scr::audio_stop_play_sound({kSpinSound, 0, false});
                      self[v::spin] = 0;
                  }
              } else {
                  scr::instance_create({self.x, self.y, obj::obj_spinner});
              }
          }
}

// Alarm 11: dust at the feet every 4 steps of a walking crouch-slide, slide, skid or full run.
TXL_EVENT(obj_playerparent, Alarm_11) {
    L(1); const bool dusty = self[v::crouch] == true || self[v::sliding] == true || self.sprite_index == scr::player_skid() ||
                             bi::abs(self.hspeed) >= self[v::hspeed_run_full];
    L(2); if (dusty && self[v::state] == kWalking) {
              scr::instance_create({self.x, self.bbox_bottom, obj::obj_smoke});
              self.alarm[11] = kDustEvery;
          } else {
              self.alarm[11] = 1;
          }
}

TXL_EVENT(obj_playerparent, Step_0) {
    L(1); self[v::slope] = scr::player_inslope();
    L(2); self[v::netsmack] -= 1;
          SlopeSnap(self);
    // After a bonus game: no control, and the way back to the map once the jingle has played long
    // enough; a stun holds control off while it lasts.
    L(3); if (self[v::cleared] == 1) {
              self[v::control_enable] = false;
              self[v::crouch] = 0;
              self[v::timer] += kStepMilliseconds;
              if (self[v::timer] >= kBonusWait && bi::audio_is_playing(kBonusJingle).Truthy()) {
                  self[v::cleared] = 2;
                  self.alarm[4] = kBonusLeave;
              }
          } else if (self[v::stun] > 0) {
              self[v::stun] -= 1;
              self[v::control_enable] = false;
          } else {
              self[v::control_enable] = true;
          }
    // A boost lasts only while full running speed does.
    L(4); if (self[v::boostme] > 0) {
              self[v::boostme] -= 1;
              if (bi::abs(self.hspeed) < self[v::hspeed_run_full]) self[v::boostme] = 0;
          }
    L(5); if (self[v::flying] > 0 && self[v::state] != kInAir) {
              self[v::flying] = 0;
              self[v::flytiming] = 0;
              if (self[v::fly] < 0) self[v::fly] = 0;
          }
    // Landing on one-way platforms, then on moving ones, then the movement of the mode; a player
    // without gravity does neither and moves only by the speeds it has.
    L(6); if (self[v::gravity_enable] == true) {
              if (self.vspeed >= 0) {
                  Land(self, obj::obj_semisolid);
                  Land(self, obj::obj_semisolid_moving);
              }
              if (self[v::swimming] == 0) SoundBlendDry(self);
              L(7); if (self[v::swimming] == 0 && self[v::sliding] == 0 && self[v::state] != kClimbing) {
                        scr::player_behaviour();
                        scr::player_meter();
                    } else if (self[v::swimming] == 0 && self[v::sliding] == 0) {
                        scr::player_behaviour_climb();
                        DrainRun(self);
                    } else if (self[v::swimming] == 0) {
                        scr::player_behaviour_slide();
                        DrainRun(self);
                    } else {
                        scr::player_behaviour_swim();
                        SoundBlendSwimming(self);
                    }
          }
    // Carried by the ground, then kept out of walls and ceilings.
          Conveyors(self);
          Escalators(self);
          Walls(self);
          Ceilings(self);
    L(8); self[v::_grounded] = false;
          CrouchAndFire(self);
          WaterSurface(self);
          StandUpInWall(self);
          PushOutOfFacedWall(self);
          LeaveWater(self);
    // Held at the top of the room; out of the bottom, a partner takes over or the player dies.
    L(9); if (self.y < kHighest) {
              self.y = kHighest;
          } else {
              L(10); if (self.bbox_bottom > txl::BuiltinGlobal(v::room_height) + kBelowRoom) {
                         if (bi::instance_number(obj::obj_playerparent) > 1) {
                             L(11); bi::instance_destroy();
                             L(12); if (bi::instance_exists(obj::obj_camera).Truthy())
                                        TXL_WITH(Value(obj::obj_camera))
                                            self[v::follow] = bi::instance_nearest({self.x, self.y, obj::obj_playerparent});
                             L(13); G[v::player] = txl::Of(Value(obj::obj_playerparent))[kChar];
                             L(14); TXL_WITH(Value(obj::obj_playerparent)) {
                                        self[v::gravity_enable] = true;
                                        self[v::control_enable] = true;
                                        self[v::mode] = 2;
                                    }
                         } else {
                             L(15); scr::instance_create({self.x, self.y, obj::obj_player_dead});
                             L(16); bi::instance_destroy();
                             return;
                         }
                     } else if (Squeezed(self)) {
                         return;
                     }
              // The camera holds its height while the player is in the air.
              L(17); const bool climbing = self[v::state] == kClimbing;
                     TXL_WITH(Value(obj::obj_camera)) self[v::fixed] = !climbing;
              L(18); if (Value(txl::Of(self[v::b])[v::check]) == 1 || Value(self[v::slope]).Truthy()) {
                         self[v::_grounded] = true;
                         if (bi::instance_exists(obj::obj_camera).Truthy() && !Value(self[v::swimming]).Truthy())
                             TXL_WITH(Value(obj::obj_camera)) self[v::fixed] = false;
                     } else {
                         self[v::_grounded] = false;
                     }
          }
    // Standing still the player breathes.
    L(19); if (self[v::state] == kStanding)
               self[v::scale] = 1 + bi::sin(txl::BuiltinGlobal(v::current_time) / kBreathPeriod) / kBreathDepth;
           else
               self[v::scale] = 1;
           PartnerSwitch(self);
           Light(self);
           SwimmingCamera(self);
}

// Room end: a player lives for one room.
TXL_EVENT(obj_playerparent, Other_5) { L(1); bi::instance_destroy(); }

// User event 0, hurt.
TXL_EVENT(obj_playerparent, Other_10) { Hurt(self); }

// User event 1, bounce: off whatever was stomped, higher while a jump button is held.
TXL_EVENT(obj_playerparent, Other_11) {
    L(1); if (self[v::state] == kClimbing) return;
    L(2); self.vspeed = -self[v::jumpstrength_bounce];
    L(3); self.y -= 1;
    L(4); self[v::jumping] = scr::input_check(kJump).Truthy() || scr::input_check(kSpin).Truthy() ? 1 : 2;
}

// User event 2, kick: the pose shows for 10 steps after the last kick.
TXL_EVENT(obj_playerparent, Other_12) {
    L(1); self[v::kicking] = true;
    L(2); self.alarm[9] = 10;
}

// User event 13, freeze: one saved set of motion, so a second freeze saves the zeros.
TXL_EVENT(obj_playerparent, Other_23) {
    L(1); self[v::grav_s] = self.gravity;
          self.gravity = 0;
    L(2); self[v::hspd_s] = self.hspeed;
          self.hspeed = 0;
    L(3); self[v::vspd_s] = self.vspeed;
          self.vspeed = 0;
}

// User event 14, restore: the saved motion back, and the saved set cleared.
TXL_EVENT(obj_playerparent, Other_24) {
    L(1); self.gravity = self[v::grav_s];
          self[v::grav_s] = 0;
    L(2); self.hspeed = self[v::hspd_s];
          self[v::hspd_s] = 0;
    L(3); self.vspeed = self[v::vspd_s];
          self[v::vspd_s] = 0;
}

// User event 15, landing reset: the jump is over; a slide keeps its stomp chain.
TXL_EVENT(obj_playerparent, Other_25) {
    L(1); self[v::jumping] = 0;
          self[v::flying] = 0;
          self[v::jumpstyle] = 0;
    L(2); if (self[v::squat_ready] == 2) {
              self[v::squat_ready] = 0;
              if (self[v::squat_time] > 0) self[v::squat_time] = 0;
          }
    L(3); self[v::floatnow] = 0;
          if (self[v::floating] > 0) self[v::floating] = 0;
    L(4); if (self[v::sliding] == false && self[v::hitcombo] > 0) self[v::hitcombo] = 0;
}

// The player on whole pixels one below its y (the squat's count is a multiple of 4 within the
// language's tolerance): brightened on the charged squat's flash steps, in
// the star's colours, or in its palette with the stun stars over it; then the partner's marker,
// and an arrow to the partner once it is further than a view's width away.
namespace player {
void DrawCharacter(txl::Instance self, bool balloon, bool squatFlash) {
    L(1); self[v::stun_anim] += 0.5;
    L(2); const bool star = bi::instance_exists(obj::obj_invincibility).Truthy();
          if (squatFlash && self[v::squat_ready] == 1 && Value(self[v::squat_time]) % 4 == 0 && !star) {
              const auto plain = [&] {
                  bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y) + 1, self[v::xscale], 1, 0,
                                       kWhite, self.image_alpha});
              };
              plain();
              scr::draw_set_blend_mode(kAdditive);
              plain();
              scr::draw_set_blend_mode(kNormalBlend);
          } else if (star) {
              L(3); self[v::p_hue] += 1;
              L(4); scr::draw_invincibilty(self[v::p_hue]);
          } else if (!balloon || G[v::powerup] != kBalloonForm) {
              L(5); scr::player_set_palette(self.id);
              L(6); const Value scale = self[v::scale];
                    bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), (bi::round(self.y) + 1) * (1 - (scale - 1) * 0.1),
                                         self[v::xscale], scale, self[v::angle], kWhite, self.image_alpha});
              L(7); if (self[v::stun] > 0)
                        bi::draw_sprite_ext({kStunStars, self[v::stun_anim], self.x, self.y, 1, 1, 0, kWhite, 1});
              L(8); scr::pal_swap_reset();
          }
          if (balloon) {
              if (self[v::stun] > 0) bi::draw_sprite_ext({kStunStars, self[v::stun_anim], self.x, self.y, 1, 1, 0, kWhite, 1});
              if (G[v::powerup] == kBalloonForm) {
                  const Value size = 0.75 + self[v::puff] / 10;
                  bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y) + 1, size, size,
                                       self.image_angle, kWhite, self.image_alpha});
              }
          }
    L(9); const Value follower = self[v::follower];
          const bool partner = bi::instance_exists(follower).Truthy();
          if (self[v::mode] == 0) {
              bi::draw_sprite({kMarker, 0, bi::round(self.x), bi::round(self.y) + kMarkerBelow});
              if (partner) Arrow(self.x, self.y, txl::Of(follower).x, txl::Of(follower).y);
          } else if (self[v::mode] == 1 && partner) {
              const txl::Instance other_ = txl::Of(follower);
              bi::draw_sprite({kMarker, 0, bi::round(other_.x), bi::round(other_.y) + kMarkerBelow});
              Arrow(other_.x, other_.y, self.x, self.y);
          }
}
}  // namespace player

TXL_EVENT(obj_playerparent, Draw_0) { DrawCharacter(self, false); }
