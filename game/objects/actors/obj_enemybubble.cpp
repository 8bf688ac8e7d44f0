// The enemy bubble: it waits until the view nears, then drifts towards the player, bobbing, and
// bursts to let its content out on contact, on terrain or after 720 steps. Floating out of view
// it leaves a placeholder (obj_enemybubble_respawn).
#include "Actors_Shared.h"
#include "Actor_Constants.h"
#include "Names.h"
#include "Facade.h"

using namespace actors;

TXL_EVENT(obj_enemybubble, Create_0) {
    L(1); self[v::sprout] = kMushletSprite;
          self.image_speed = 0.15;
          self[v::ready] = 0;
}

// The blink: the bubble vanishes and returns on alternate steps.
TXL_EVENT(obj_enemybubble, Alarm_0) {
    L(1); self.alarm[0] = 1;
    L(2); self.image_alpha = self.image_alpha > 0.5 ? 0 : 1;
}

// The burst: the sound by the nearest player, the content facing the drift, smoke, gone.
TXL_EVENT(obj_enemybubble, Alarm_1) {
    L(1); const Value nearest = NearestPlayer(self);
          if (nearest != kNoone)
              scr::audio_stop_play_sound_at({kBurstSound, self.x, txl::Of(nearest).y, 128, 64, 2, 0, false});
    L(2); for (const Content& c : kContents) {
              if (self[v::sprout] != c.sprite) continue;
              const Value made = scr::instance_create(
                  {self.x + 8 + bi::sprite_get_xoffset(c.sprite), self.y + 10, c.object});
              if (c.faces) {
                  const Value facing = bi::sign(self.hspeed);
                  TXL_WITH(made) {
                      self[v::xscale] = facing;
                      self.hspeed = 0;
                      self.alarm[10] = c.facingAlarm;
                  }
              }
              break;
          }
    L(3); const Value smoke = scr::instance_create({self.x + 16, self.y + 16, obj::obj_smoke});
          txl::Of(smoke).sprite_index = kBurstSprite;
    L(4); bi::instance_destroy();
}

TXL_EVENT(obj_enemybubble, Step_0) {
    L(1); const Value nearest = NearestPlayer(self);
          if (nearest != kNoone) bi::audio_listener_position({txl::Of(nearest).x, txl::Of(nearest).y, 0});
    L(2); if (self[v::ready] == 0) {
              if (!scr::outside_view({32}).Truthy()) {
                  self.image_speed = 0.15;
                  self.alarm[0] = kBlinkAt;
                  self.alarm[1] = kBurstAt;
                  self[v::ready] = 1;
                  self.vspeed = 0.5;
                  const bool left = !bi::instance_exists(obj::obj_playerparent).Truthy() ||
                                    txl::Of(obj::obj_playerparent).x < self.x;
                  self.hspeed = left ? -0.5 : 0.5;
              }
    L(3); } else {
              if (scr::outside_view({32}).Truthy()) {
                  const Value placeholder = scr::instance_create({self.xstart, self.ystart, obj::obj_enemybubble_respawn});
                  txl::Of(placeholder)[v::sprout] = self[v::sprout];
                  bi::instance_destroy();
              }
    L(4);     const bool moving_down = self.vspeed > 0;
              if (bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom, obj::obj_solid,
                                           false, false}).Truthy() ||
                  (bi::collision_rectangle({self.bbox_left, self.bbox_bottom, self.bbox_right, self.bbox_bottom,
                                            obj::obj_semisolid, false, false}).Truthy() && moving_down) ||
                  (bi::collision_rectangle({self.bbox_left, self.bbox_bottom, self.bbox_right, self.bbox_bottom,
                                            obj::obj_slopeparent, true, false}).Truthy() && moving_down))
                  self.alarm[1] = 1;
          }
    L(5); if (self.y > self.ystart) self.vspeed -= 0.025;
          else self.vspeed += 0.025;
}

TXL_COLLISION(obj_enemybubble, obj_enemybubble) { L(1); self.alarm[1] = 1; }

// Collision with obj_playerparent (616): a player not sliding stops dead; the bubble bursts.
TXL_COLLISION(obj_enemybubble, obj_playerparent) {
    L(1); TXL_WITH(other.id) {
              if (self[v::sliding] == 0) {
                  self.hspeed = 0;
                  self.vspeed = 0;
              }
          }
    L(2); self.alarm[1] = 1;
}

// Collisions with obj_holdparent (1475) and another bubble (259).
TXL_COLLISION(obj_enemybubble, obj_holdparent) { L(1); self.alarm[1] = 1; }

// The content upside down and facing the drift (unseen while waiting), the bubble over it. A
// sprout that names no sprite shows no content.
TXL_EVENT(obj_enemybubble, Draw_0) {
    L(1); const Value sprout = self[v::sprout];
          if (bi::sprite_exists(sprout).Truthy())
              bi::draw_sprite_ext({sprout, -1, bi::round(self.x) + 8 + bi::sprite_get_xoffset(sprout), self.y + 26,
                                   bi::sign(self.hspeed), -1, 0, kWhite, 1});
    L(2); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), self.y, 1, 1, 0, kWhite, self.image_alpha});
}
