// The coin snake: it rises out of its block and crawls a tile every 16 steps the way the player
// steers it, laying coins behind it (empty blocks while the Q-switch runs), until the way ahead is
// blocked, it meets a slope or a coin, leaves the room or has lived 1024 steps. While it lives the
// Q-switch music loops in place of the level music.
#include "Items_Shared.h"
#include "Star_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace items;

namespace {
constexpr int kSnakeSprite = 9109, kSwitchSnakeSprite = 9110;
constexpr double kLoopStart = 468000, kLoopEnd = 535500, kSampleRate = 44100;
constexpr int kTile = 16, kLife = 1024, kCrawlDepth = -2;
constexpr double kCoinSpeed = 0.15;
constexpr int kUp = 0, kDown = 1, kLeft = 2, kRight = 3;

bool SwitchRuns() {
    return bi::instance_exists(obj::obj_levelcontrol).Truthy() &&
           txl::Of(Value(obj::obj_levelcontrol))[v::switchon] == 1;
}

bool Held(int action) { return scr::input_check(action).Truthy(); }

bool Meets(const Value& x, const Value& y, int32_t object) { return bi::position_meeting({x, y, object}).Truthy(); }

void LevelControllerAlarm(txl::Instance self, int alarm) { TXL_WITH(Value(obj::obj_levelcontrol)) self.alarm[alarm] = 1; }
}  // namespace

TXL_EVENT(obj_coinsnake, Create_0) {
    L(1); Play(kSproutSound);
    L(2); scr::audio_loop_sound({kSwitchMusicSound, kLoopStart, kLoopEnd, kSampleRate, 1});
    L(3); LevelControllerAlarm(self, 1);
    L(4); bi::audio_stop_sound(kStarLoopSound);
    L(5); self.image_speed = kCoinSpeed;
          self.vspeed = -1;
          self[v::nextdir] = 90;
          self.alarm[0] = kTile;
          self.alarm[1] = kTile;
          self.alarm[2] = kLife;
}

// The level music comes back, even while the Q-switch still runs.
TXL_EVENT(obj_coinsnake, Destroy_0) {
    L(1); bi::audio_stop_sound(kSwitchMusicSound);
    L(2); LevelControllerAlarm(self, 0);
}

// The tile step: on the grid, the way chosen, the trail piece for this tile, and the end when the
// tile ahead is blocked (going down, by any platform).
TXL_EVENT(obj_coinsnake, Alarm_0) {
    L(1); bi::move_snap({kTile, kTile});
    L(2); self.direction = self[v::nextdir];
    L(3); if (self.sprite_index == kSwitchSnakeSprite) {
              scr::instance_create({self.x, self.y, obj::obj_emptyblock});
          } else if (!Meets(self.x + 8, self.y + 8, obj::obj_coin)) {
              const Value piece = scr::instance_create({self.x, self.y, obj::obj_coinchange});
              TXL_WITH(piece) {
                  self.image_speed = kCoinSpeed;
                  self.alarm[0] = kTile;
                  self.visible = true;
                  if (bi::instance_exists(obj::obj_coin).Truthy())
                      self.image_index = txl::Of(Value(obj::obj_coin)).image_index;
              }
          }
    L(4); self.alarm[0] = kTile;
    L(5); const Value d = self.direction;
          if ((d == 0 && Meets(self.x + 17, self.y + 8, obj::obj_solid)) ||
              (d == 90 && Meets(self.x + 8, self.y - 1, obj::obj_solid)) ||
              (d == 180 && Meets(self.x - 1, self.y + 8, obj::obj_solid)) ||
              (d == 270 && Meets(self.x + 8, self.y + 17, obj::obj_semisolid)))
              bi::instance_destroy();
}

TXL_EVENT(obj_coinsnake, Alarm_1) { L(1); self.depth = kCrawlDepth; }

TXL_EVENT(obj_coinsnake, Alarm_2) { L(1); bi::instance_destroy(); }

// The look by the Q-switch, and the steering: the first held way that does not turn back, the
// last choice before the next tile the one taken.
TXL_EVENT(obj_coinsnake, Step_2) {
    L(1); self.sprite_index = SwitchRuns() ? kSwitchSnakeSprite : kSnakeSprite;
    L(2); const Value d = self.direction;
          if (Held(kUp) && d != 270) self[v::nextdir] = 90;
          else if (Held(kDown) && d != 90) self[v::nextdir] = 270;
          else if (Held(kLeft) && d != 0) self[v::nextdir] = 180;
          else if (Held(kRight) && d != 180) self[v::nextdir] = 0;
}

// Collisions with obj_slopeparent (723), obj_coin (1174) and obj_slopeparent_ceiling (1487).
TXL_COLLISION(obj_coinsnake, obj_slopeparent) { L(1); bi::instance_destroy(); }

TXL_COLLISION(obj_coinsnake, obj_coin) { L(1); bi::instance_destroy(); }

TXL_COLLISION(obj_coinsnake, obj_slopeparent_ceiling) { L(1); bi::instance_destroy(); }

// Outside the room.
TXL_EVENT(obj_coinsnake, Other_0) { L(1); bi::instance_destroy(); }
