// The fire-spitting plant: the pipe plant's cycle with 120 steps out, spitting a straight fireball
// at the nearest player 30 and 90 steps after reaching the top; it faces the first player, shows
// when it spits, and points its aim at the nearest one.
#include "Plants_Shared.h"

using namespace enemies;

namespace {
constexpr int kAimSprite = 476;
}  // namespace

TXL_EVENT(obj_fireplant, Create_0) { FirePlantCreate(self); }

TXL_EVENT(obj_fireplant, Alarm_0) { PlantEmergence(self, true); }

TXL_EVENT(obj_fireplant, Alarm_1) { FirePlantOutOfPipe(self); }

TXL_EVENT(obj_fireplant, Alarm_3) { FirePlantBackInPipe(self); }

// Each spit at the nearest player as it stands now, heard at its height; with none, only the
// sound, at the plant.
TXL_EVENT(obj_fireplant, Alarm_4) {
    FirePlantSpit(self, 0, SpitHeard::kAtTargetHeight);
    L(4); self.alarm[5] = kFirePlantSecondSpit;
}

TXL_EVENT(obj_fireplant, Alarm_5) { FirePlantSpit(self, 0, SpitHeard::kAtTargetHeight); }

TXL_EVENT(obj_fireplant, Step_0) { FirePlantFace(self, 0, false); }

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
