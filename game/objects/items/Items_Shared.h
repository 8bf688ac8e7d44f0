// What the items share: their sounds and the sound call.
#pragma once

#include "Item_Sprites.h"
#include "Names.h"
#include "Facade.h"

namespace items {
constexpr int kCoinSound = 34, kSproutSound = 112, kBeanstalkSound = 130, kPowerupSound = 97;
inline constexpr const char* kSameFormSound = "snd_powerup_same";

inline void Play(const Value& sound) { scr::audio_stop_play_sound({sound, 0, false}); }
}  // namespace items
