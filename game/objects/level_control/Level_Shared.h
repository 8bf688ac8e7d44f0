// What several level-control objects share: the follow target when no player stands in, the
// removal of the scripted transition players, and the contact sensors' one End Step.
#pragma once

#include "Names.h"
#include "Facade.h"

namespace level_control {
constexpr int kNoone = -4;

// The level-clear walk-off or a placed camera target stands in for a missing player.
inline void Retarget(txl::Instance self) {
    if (bi::instance_exists(obj::obj_followme).Truthy())
        self[v::follow] = obj::obj_followme;
    else if (bi::instance_exists(obj::obj_player_clear).Truthy())
        self[v::follow] = obj::obj_player_clear;
    else
        self[v::follow] = kNoone;
}

// The player of the chosen character, through the game's script (a method in its global).
inline Value CreatePlayer(const Value& x, const Value& y) {
    return bi::script_execute({G[v::player_create], x, y});
}

inline void RemoveTransitionPlayers(txl::Instance self) {
    TXL_WITH(Value(obj::obj_player_warp)) bi::instance_destroy();
    TXL_WITH(Value(obj::obj_player_door)) bi::instance_destroy();
}

// One contact sensor: where it sits on the first player's box, the strip it tests and the moving
// variant's push. Strips are given by the sensor's own box after the move; `inward` is the
// moving part's speed across the edge, positive when towards the player.
struct Sensor {
    void (*place)(txl::Instance self, txl::Instance player);
    Value (*plain)(txl::Instance self);
    Value (*moving)(txl::Instance self);
    double (*inward)(txl::Instance part);
};

inline void SensorEndStep(txl::Instance self, const Sensor& sensor) {
    L(1); if (!bi::instance_exists(obj::obj_playerparent).Truthy()) {
              bi::instance_destroy();
              return;
          }
    L(2); sensor.place(self, txl::Of(Value(obj::obj_playerparent)));
    L(3); if (sensor.plain(self).Truthy()) {
              self[v::check] = true;
              return;
          }
    L(4); const Value part = sensor.moving(self);
          self[v::check] = part == kNoone ? false : sensor.inward(txl::Of(part)) > 0;
}
}  // namespace level_control
