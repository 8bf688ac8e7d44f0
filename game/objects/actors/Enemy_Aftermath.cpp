// What outlives an enemy: the score pop-up an enemy is cleared into, the multi-segment death that
// launches its segments one by one, and the timer that brings some kinds back 600 steps later.
#include "Actor_Constants.h"
#include "Names.h"
#include "Facade.h"

using namespace actors;

namespace {
constexpr int kCoinSound = 34;
// The steps of obj_score paid by the pop-up's place in its batch (1 to 6; any other place: 12).
constexpr int kBatchSteps[] = {1, 3, 5, 7, 9, 11};
constexpr int kBatchBeyond = 12;
constexpr int kRespawnSteps = 600;
constexpr int kTagPuffer = 1167, kTagFinnip = 353, kTagNimbok = 655, kTagNimbokGreen = 650, kTagMagiturtek = 762;
}  // namespace

TXL_EVENT(obj_enemy_score, Create_0) {
    L(1); self[v::handicap] = bi::instance_number(obj::obj_enemy_score);
    L(2); self.hspeed = 0.324;
          self.vspeed = -3;
          self.gravity = 0.1;
          self.image_speed = 0.3;
}

// Coming down near where it started, it pays by its place in the batch and goes.
TXL_EVENT(obj_enemy_score, Step_0) {
    L(1); if (!(self.vspeed > 0 && self.y > self.ystart - 16)) return;
    L(2); scr::audio_stop_play_sound({kCoinSound, 0, false});
    L(3); scr::instance_create({self.x, self.y + 8, obj::obj_sparkle});
    L(4); Value pay = scr::instance_create({self.x - 8, self.ystart, obj::obj_score});
    L(5); int step = kBatchBeyond;
          for (int place = 1; place <= 6; ++place)
              if (self[v::handicap] == place) step = kBatchSteps[place - 1];
          TXL_WITH(pay) bi::event_user(step);
    L(6); bi::instance_destroy();
}

TXL_EVENT(obj_enemy_multidead, Create_0) {
    L(1); self.image_speed = 0;
          self.image_index = 0;
    L(2); self.alarm[0] = 8;
    L(3); self[v::count] = 0;
          self[v::spd] = -6;
          self[v::xscale] = -1;
}

// One segment every 8 steps, swinging about the launch point; at least one.
TXL_EVENT(obj_enemy_multidead, Alarm_0) {
    L(1); self[v::imdead] = scr::instance_create({self.x, self.y, obj::obj_enemy_dead});
    L(2); txl::Instance segment = txl::Of(self[v::imdead]);
          segment.sprite_index = self.sprite_index;
          segment.image_xscale = self[v::xscale];
          segment.vspeed = self[v::spd];
          segment.hspeed = 0.5;
          segment.alarm[0] = 4;
    L(3); self[v::count] -= 1;
    L(4); if (self[v::count] > 0) self.alarm[0] = 8;
          else bi::instance_destroy();
}

TXL_EVENT(obj_enemy_multidead, Step_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y) + 1, self[v::xscale], 1, 0,
                               kWhite, 1});
}

TXL_EVENT(obj_enemy_tick, Create_0) {
    L(1); self[v::xmin] = 0;
          self[v::xmax] = txl::BuiltinGlobal(v::room_width);
    L(2); self.alarm[0] = kRespawnSteps;
}

// The kind, tagged in the sprite, comes back past the right edge of the current view.
TXL_EVENT(obj_enemy_tick, Alarm_0) {
    L(1); const Value view = txl::BuiltinGlobal(v::view_current);
          const Value edge = scr::__view_get({kViewX, view}) + scr::__view_get({kViewW, view});
          const Value tag = self.sprite_index;
    L(2); if (tag == kTagPuffer) {
              Value made = scr::instance_create({edge + 32, self.y, obj::obj_porchupuffer});
              TXL_WITH(made) self[v::charge] = 1;
          } else if (tag == kTagFinnip) {
              scr::instance_create({edge + 32, self.y, obj::obj_finnip_klv3});
          } else if (tag == kTagNimbok || tag == kTagNimbokGreen) {
              Value made = scr::instance_create(
                  {edge + 64, self.y, tag == kTagNimbok ? obj::obj_nimbok : obj::obj_nimbokgreen});
              TXL_WITH(made) {
                  self[v::activated] = 1;
                  self[v::canthrow] = 1;
              }
          } else if (tag == kTagMagiturtek) {
              Value made = scr::instance_create({-1000, -1000, obj::obj_magiturtek});
              const Value xmin = self[v::xmin], xmax = self[v::xmax];
              TXL_WITH(made) {
                  self[v::xmin] = xmin;
                  self[v::xmax] = xmax;
              }
          }
    L(3); bi::instance_destroy();
}
