// The fire-spitting plant: the pipe plant's cycle with 120 steps out, spitting a straight fireball
// at the nearest player 30 and 90 steps after reaching the top; it faces the first player, shows
// when it spits, and points its aim at the nearest one.
#include "Plants_Shared.h"

using namespace enemies;

namespace {
constexpr int kAimSprite = 476;
constexpr int kOut = 120, kFirstSpit = 30, kSecondSpit = 60;
// The aim quadrants, in degrees.
constexpr int kUpRight = 45, kUpLeft = 135, kDownLeft = 225, kDownRight = 315;
// The falloff of the spit sound: reference distance, maximum distance, factor.
constexpr double kHeardFrom = 36, kHeardTo = 18, kFalloff = 2;

// At the nearest player as it stands now; with none, only the sound, at the plant.
void Spit(txl::Instance self) {
    L(1); const Value target = bi::instance_nearest({self.x, self.y, obj::obj_playerparent});
    L(2); const Value heardY = target != kNoone ? Value(txl::Of(target).y) : Value(self.y);
          scr::audio_stop_play_sound_at({kFireSound, self.x, heardY, kHeardFrom, kHeardTo, kFalloff, 0, false});
    L(3); if (target != kNoone) {
              self[v::fire] = scr::instance_create({self.x, self.y, obj::obj_plantfire});
              const txl::Instance player = txl::Of(target);
              txl::Of(self[v::fire]).direction = bi::point_direction({self.x, self.y, player.x, player.y});
          }
}
}  // namespace

TXL_EVENT(obj_fireplant, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::fire] = kNoone;
          self[v::direct] = kDownLeft;
          self[v::anim] = 0;
          self[v::appear] = false;
}

TXL_EVENT(obj_fireplant, Alarm_0) { PlantEmergence(self, true); }

TXL_EVENT(obj_fireplant, Alarm_1) {
    L(1); bi::event_inherited();
    L(2); self.alarm[2] = kOut;
          self.alarm[4] = kFirstSpit;
}

TXL_EVENT(obj_fireplant, Alarm_3) {
    L(1); bi::event_inherited();
    L(2); self[v::anim] = 0;
          if (self[v::appear] == true) self[v::appear] = false;
}

TXL_EVENT(obj_fireplant, Alarm_4) {
    Spit(self);
    L(4); self.alarm[5] = kSecondSpit;
}

TXL_EVENT(obj_fireplant, Alarm_5) { Spit(self); }

TXL_EVENT(obj_fireplant, Step_0) {
    L(1); const Value nearest = bi::instance_nearest({self.x, self.y, obj::obj_playerparent});
          if (nearest != kNoone) bi::audio_listener_position({txl::Of(nearest).x, txl::Of(nearest).y, 0});
    // Facing the first player; level with it or straight above or below, it keeps its aim.
    L(2); if (bi::instance_exists(obj::obj_playerparent).Truthy()) {
              const txl::Instance first = txl::Of(obj::obj_playerparent);
              const Value px = first.x, py = first.y;
              if (py < self.y && px > self.x) {
                  self[v::direct] = kUpRight;
                  self[v::xscale] = 1;
              } else if (py < self.y && px < self.x) {
                  self[v::direct] = kUpLeft;
                  self[v::xscale] = -1;
              } else if (py > self.y && px > self.x) {
                  self[v::direct] = kDownRight;
                  self[v::xscale] = 1;
              } else if (py > self.y && px < self.x) {
                  self[v::direct] = kDownLeft;
                  self[v::xscale] = -1;
              }
          }
    L(3); if (self[v::direct] == kUpRight || self[v::direct] == kUpLeft) self.image_index = 0;
          else if (self[v::direct] == kDownLeft || self[v::direct] == kDownRight) self.image_index = 2;
    // Overlapping its newest fireball: the spitting frame of that aim.
    L(4); if (bi::place_meeting({self.x, self.y, self[v::fire]}).Truthy()) {
              self.image_index += 1;
              self[v::anim] = 1;
          }
}

// The aim is drawn whenever there is a player, in the pipe too.
TXL_EVENT(obj_fireplant, Draw_0) {
    PlantDraw(self);
    L(2); const Value target = bi::instance_nearest({self.x, self.y, obj::obj_playerparent});
          if (target != kNoone) {
              const txl::Instance player = txl::Of(target);
              bi::draw_sprite_ext({kAimSprite, self[v::anim], bi::round(self.x), self.y, 1, 1,
                                   bi::point_direction({self.x, self.y, player.x, player.y}), kWhite, 1});
          }
}
