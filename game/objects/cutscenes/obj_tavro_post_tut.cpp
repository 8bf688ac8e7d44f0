// The hero's double in the room after the tutorial: he walks right to the device lying there,
// stops, picks it up in two poses and wonders what it is; the map timeline follows the talk.
#include "Tavro_Doubles.h"

using namespace tavro_doubles;

namespace {
constexpr double kWalkSpeed = 0.5, kWalkAnimation = 0.15;
constexpr int kWalking = 0, kStopped = 1;
constexpr int kLiftSprite = 871, kHoldSprite = 849;
constexpr int kMapTimeline = 4;  // tml_map
}  // namespace

TXL_EVENT(obj_tavro_post_tut, Create_0) {
    L(1); self.hspeed = kWalkSpeed;
    L(2); self.image_speed = kWalkAnimation;
    L(3); self[v::state] = kWalking;
    L(4); self[player::kChar] = kHero;
    L(5); const Value camera = scr::instance_create({self.x, self.y, obj::obj_camera});
          txl::Of(camera)[v::follow] = self.id;
    L(6); scr::music_play({G[v::sound_m1], -1});
}

// The first run finds him standing and lifts the device; the second, finding the lift, holds it
// and starts the talk. The device is gone from the first.
TXL_EVENT(obj_tavro_post_tut, Alarm_0) {
    L(1); TXL_WITH(Value(obj::obj_327)) bi::instance_destroy();
    L(2); if (self.sprite_index == kStandSprite) {
              self.sprite_index = kLiftSprite;
              self.image_index = 0;
              self.alarm[0] = 15;
          } else {
              self.sprite_index = kHoldSprite;
              self.image_index = 0;
              self.alarm[1] = 35;
          }
}

TXL_EVENT(obj_tavro_post_tut, Alarm_1) {
    L(1); Converse(self, obj::obj_dialog_scene,
                   {"[portrait,spr_mugshot_tavro,6][layout,0]What is this thing?[layout,0]",
                    "[portrait,spr_mugshot_tavro,6][layout,0]It even shows my location?[layout,0]",
                    "[portrait,spr_mugshot_tavro,10][layout,0]And can it teleport me to anywhere?[layout,0]",
                    "[portrait,spr_mugshot_tavro,10][layout,0]Will it help me to save my brother?[layout,0]"},
                   false, kMapTimeline);
}

TXL_EVENT(obj_tavro_post_tut, Step_0) {
    L(1); if (self[v::state] == kWalking && self.x >= txl::Of(obj::obj_327).x) {
              self.hspeed = 0;
              self.sprite_index = kStandSprite;
              self.image_speed = 0;
              self.alarm[0] = 60;
              self[v::state] = kStopped;
          }
}

TXL_EVENT(obj_tavro_post_tut, Draw_0) { DrawAsHero(self); }
