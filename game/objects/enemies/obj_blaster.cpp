// The bullet blaster: a cannon head on a pedestal as tall as its vertical scale, solid through a
// block of its own. It fires a bullet towards the player 90 steps after it is made and, after
// each shot, once a 60-step wind-up has charged its head again. Its head is drawn through a
// distortion as strong as `push`, which the recoil and the wind-up drive.
#include "Launchers_Shared.h"

using namespace launchers;

namespace {
constexpr int kShotSound = 23, kPuffSprite = 1313, kDistortionSprite = 275, kDistortionShader = 25;
constexpr int kExponentFalloff = 5;
constexpr int kHead = 0, kUpperPedestal = 1, kPedestalBase = 2;
constexpr double kCell = 16;
constexpr double kMaxBullets = 6, kPush = 8, kRecoilSteps = 15, kWindUpSteps = 60;
constexpr int kBothMotors = 0, kLeftMotor = 1, kRightMotor = 2;

// Towards the player's side; the wind-up that leads to the next check charges the head the way
// of this shot.
void Shot(txl::Instance self, Aim aim, const Value& target) {
    const bool left = aim == Aim::Left;
    const double way = Way(aim);
    L(2); scr::TweenFire({self, G[v::EaseOutCirc], 0, 0, 0, kRecoilSteps, "push", way * kPush, 0});
    L(3); scr::audio_stop_play_sound_at(
              {kShotSound, self.x, left ? Value(txl::Of(target).y) : Value(self.y), 64, 32, 2, 0, false});
    L(4); const Value bullet = scr::instance_create({self.x + 8, self.y, obj::obj_bulletshot});
          TXL_WITH(bullet) {
              self[v::xscale] = way;
              self.hspeed = way * 2;
              const Value puff = scr::instance_create({self.x, self.y + 8, obj::obj_smoke});
              txl::Of(puff).sprite_index = kPuffSprite;
          }
    L(5); const Value px = txl::Of(target).x;
          scr::init_shake({px < self.x - kTooNear ? kRightMotor : px > self.x + kTooNear ? kLeftMotor : kBothMotors});
    L(6); self.alarm[left ? 2 : 1] = 90 + bi::round(bi::random(120));
}

// The charge before the next check, the head's distortion growing to full strength.
void WindUp(txl::Instance self, double way) {
    L(1); scr::TweenFire({self, G[v::EaseOutSine], 0, 0, 0, kWindUpSteps, "push", 0, way * kPush});
    L(2); self.alarm[0] = 61;
}
}  // namespace

TXL_EVENT(obj_blaster, Create_0) {
    L(1); self.alarm[0] = 90;
    L(2); self[v::push] = 0;
    L(3); self[v::distortion_stage] = bi::shader_get_sampler_index({kDistortionShader, "distortion_texture_page"});
    L(4); self[v::surf] = -1;
          self[v::surface_distort] = -1;
    L(5); bi::audio_falloff_set_model(kExponentFalloff);
    L(6); const Value block = scr::instance_create({self.x, self.y, obj::obj_solid});
          txl::Of(block).image_yscale = self.image_yscale;
}

// The head's surfaces go with the blaster.
TXL_EVENT(obj_blaster, Destroy_0) { L(1); FreeHeadSurfaces(self); }

// The checks, the muzzle strip beside the head (1), then the shot (2-6). A refused check looks
// again next step with the head at rest.
TXL_EVENT(obj_blaster, Alarm_0) {
    const Value target = bi::instance_furthest({self.x, self.y, obj::obj_playerparent});
    const Aim aim = ClearShot(self, target, bi::instance_number(obj::obj_bulletshot) >= kMaxBullets,
                              [&](const Value& column) {
                                  L(1); return bi::collision_rectangle(
                                                   {column, self.y, column, self.y + 15, obj::obj_solid, false, false})
                                      .Truthy();
                              });
    if (aim == Aim::Retry) self[v::push] = 0;
    else if (Shoots(aim)) Shot(self, aim, target);
}

// After a shot to the right, and (Alarm 2) to the left. This runner lowers an alarm that an
// earlier-numbered alarm set in the same step, so the wind-up starts one step sooner than the
// number Alarm 0 stored; Alarm 0's 61, set from a later alarm, counts in full.
TXL_EVENT(obj_blaster, Alarm_1) { WindUp(self, 1); }
TXL_EVENT(obj_blaster, Alarm_2) { WindUp(self, -1); }

// The audio listener follows the player while a blaster is there.
TXL_EVENT(obj_blaster, Step_0) {
    L(1); const Value target = bi::instance_furthest({self.x, self.y, obj::obj_playerparent});
    L(2); if (target != enemies::kNoone) {
              const txl::Instance player = txl::Of(target);
              bi::audio_listener_position({player.x, player.y, 0});
          }
}

// The engine runs no Clean Up when a room ends.
TXL_EVENT(obj_blaster, Other_5) { L(1); FreeHeadSurfaces(self); }

// The head as the last distortion left it (or plain), then the pedestal, always plain.
TXL_EVENT(obj_blaster, Draw_0) {
    L(1); if (bi::surface_exists(self[v::surf]).Truthy())
              bi::draw_surface({self[v::surf], bi::round(self.x), bi::round(self.y)});
          else bi::draw_sprite_ext({self.sprite_index, kHead, bi::round(self.x), bi::round(self.y), 1, 1, 0, kWhite, 1});
    L(2); if (self.image_yscale > 1)
              bi::draw_sprite_ext(
                  {self.sprite_index, kUpperPedestal, bi::round(self.x), bi::round(self.y) + kCell, 1, 1, 0, kWhite, 1});
    L(3); if (self.image_yscale >= 2)
              bi::draw_sprite_ext({self.sprite_index, kPedestalBase, bi::round(self.x), bi::round(self.y) + 2 * kCell, 1,
                                   self.image_yscale - 2, 0, kWhite, 1});
}

// Post-Draw: the head drawn through the distortion shader onto a surface of its own, the map a
// tiling of the pattern, one tile at the blaster's place, as opaque as `push` is strong. The
// surface is never cleared: each frame draws the head over it again. The head's surface and its
// map are the head's size and kept from frame to frame: as large as the room and the map made
// anew each frame, they held 24 MB a blaster in a long level and most of a frame's time went on
// them.
TXL_EVENT(obj_blaster, Draw_77) {
    if (!(G[v::graphiclevel] >= 2)) return;
    const Value w = txl::BuiltinGlobal(v::sprite_width), h = txl::BuiltinGlobal(v::sprite_height);
    L(1); if (!bi::surface_exists(self[v::surf]).Truthy()) self[v::surf] = bi::surface_create({w, h});
    L(2); if (!bi::surface_exists(self[v::surface_distort]).Truthy())
              self[v::surface_distort] = bi::surface_create({w, h});
          const Value distort = self[v::surface_distort];
          bi::surface_set_target(distort);
          bi::draw_clear_alpha({bi::make_colour_rgb({127, 127, 255}), 0});
    L(3); bi::draw_sprite_tiled_ext({kDistortionSprite, 0, 0, 0, 1, 1, kWhite, bi::abs(self[v::push]) * 0.0625});
          bi::surface_reset_target();
    L(4); const Value head = bi::surface_create({w, h});
          bi::surface_set_target(head);
          bi::draw_sprite({self.sprite_index, kHead, 0, 0});
          bi::surface_reset_target();
    L(5); bi::surface_set_target(self[v::surf]);
          bi::shader_set(kDistortionShader);
          bi::texture_set_stage({self[v::distortion_stage], bi::surface_get_texture(distort)});
          bi::draw_surface({head, 0, 0});
          bi::shader_reset();
    L(6); bi::surface_free(head);
          bi::surface_reset_target();
}
