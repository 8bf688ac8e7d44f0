// The score pop-up an enemy is cleared into: it rises, comes down and pays by its place in the batch.
#include "Actors_Shared.h"
#include "Actor_Constants.h"
#include "Names.h"
#include "Facade.h"

using namespace actors;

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
