// The stompable pipe plant: the pipe plant's cycle, defeated by a plain stomp, which leaves its
// flattened remains; fire kills it as the enemy parent kills any enemy.
#include "Enemies_Shared.h"

using namespace enemies;

namespace {
constexpr int kRemainsSprite = 530;
}  // namespace

TXL_EVENT(obj_mushletplant, Create_0) {
    PlantCreate(self, 0, true);
    L(3); self[v::deathsprite] = kRemainsSprite;
          self[v::stompsprite] = kRemainsSprite;
}

TXL_EVENT(obj_mushletplant, Alarm_0) { PlantEmergence(self); }

TXL_EVENT(obj_mushletplant, Alarm_1) {
    PlantRiseEnd(self);
    L(2); self.alarm[2] = kPlantOut;
}

TXL_EVENT(obj_mushletplant, Alarm_2) { PlantSinkStart(self); }

TXL_EVENT(obj_mushletplant, Alarm_3) { PlantSinkEnd(self); }

// Its own step, empty: the enemy parent's would walk, land and push it out of its pipe.
TXL_EVENT(obj_mushletplant, Step_0) { L(1); }

TXL_COLLISION(obj_mushletplant, obj_playerparent) { PlantContact(self); }

TXL_EVENT(obj_mushletplant, Other_10) { PlantPuff(self, false); }

// Stomped: the remains at the middle of its box (the sums rounded before halving), facing as it
// faced; the extra cloud at the higher graphics levels; gone.
TXL_EVENT(obj_mushletplant, Other_11) {
    L(1); const Value remains = scr::instance_create({bi::round(self.bbox_left + self.bbox_right) / 2,
                                                      bi::round(self.bbox_top + self.bbox_bottom) / 2,
                                                      obj::obj_enemy_stomped});
          txl::Of(remains).sprite_index = self[v::stompsprite];
          txl::Of(remains).image_xscale = self[v::xscale];
    L(2); PlantExtraCloud(self, false);
    L(3); bi::instance_destroy();
}

TXL_EVENT(obj_mushletplant, Draw_0) { PlantDraw(self); }
