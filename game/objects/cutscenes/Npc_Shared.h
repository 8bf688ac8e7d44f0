// What the two talking villagers share: who stands next to them, whether up was pressed to
// talk, which way they face and how they are drawn with the talk indicator above them.
#pragma once

#include "Names.h"
#include "Facade.h"

namespace cutscenes {

constexpr int kTalkSound = 84, kIndicatorSprite = 1407;
constexpr double kReach = 32;
constexpr int kNoone = -4;
constexpr int kUp = 0;
constexpr int kCapeFlight = 2, kClimbing = 3;
constexpr int kWhite = 0xFFFFFF;
constexpr const char* kNoMessage = "No message was set";

// The first player whose box meets the villager's own, widened by the reach on either side.
inline Value PlayerNextTo(txl::Instance self) {
    return bi::collision_rectangle({self.bbox_left - kReach, self.bbox_top, self.bbox_right + kReach,
                                    self.bbox_bottom, obj::obj_playerparent, false, false});
}

inline bool Found(const Value& player) { return !(player == kNoone); }

// Up pressed by a player next to it who is neither flying with the cape nor climbing.
inline bool AskedToTalk(txl::Instance self) {
    const Value player = self[v::player];
    if (!Found(player)) return false;
    const Value state = txl::Of(player)[v::state];
    return !(state == kCapeFlight) && !(state == kClimbing) && scr::input_check_pressed(kUp).Truthy();
}

// Facing the first player; with none in the room, left.
inline void FacePlayer(txl::Instance self) {
    self[v::xscale] = bi::instance_exists(obj::obj_playerparent).Truthy() &&
                              txl::Of(obj::obj_playerparent).x >= self.x
                          ? 1
                          : -1;
}

// Its own look, facing the player, one pixel low as every actor; the indicator when `talks`.
inline void DrawNpc(txl::Instance self, bool talks) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y) + 1, self[v::xscale], 1, 0,
                               kWhite, 1});
    L(2); if (talks)
              bi::draw_sprite_ext({kIndicatorSprite, -1, bi::round(self.x) - 8, bi::round(self.bbox_top - 16), 1, 1, 0,
                                   kWhite, 1});
}

}  // namespace cutscenes
