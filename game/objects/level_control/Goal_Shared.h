// What the goal's objects share: the fanfare and the player replaced by the walk-off player.
#pragma once

#include "Level_Shared.h"
#include "scripts/player/Player_Constants.h"
#include "Names.h"
#include "Facade.h"

namespace level_control {
constexpr int kGoalFanfare = 60;
constexpr int kBlack = 0, kWhite = 0xFFFFFF;

// The walk-off player where this player stands, falling as `vspeed` says, then no player.
inline void ReplaceByClear(txl::Instance player, const Value& vspeed) {
    const Value clear = scr::instance_create({player.x, player.y, obj::obj_player_clear});
    txl::Of(clear).vspeed = vspeed;
    txl::Of(clear)[player::kChar] = player[player::kChar];
    bi::instance_destroy(player.id);
}
}  // namespace level_control
