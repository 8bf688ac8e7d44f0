// What the mount and its tongue share: the mount's states, the mouth's empty value, the sprites
// the tongue reads off the mount, and the sounds both play.
#pragma once

#include "scripts/player/Player_Constants.h"
#include "Names.h"
#include "Facade.h"

namespace mount {
constexpr int kNoone = -4;
// The mount's state: nobody rides it, ridden, running off after its rider was knocked off.
constexpr int kIdle = 0, kRidden = 1, kRunaway = 2;
// The tongue action's aim: raised or level.
constexpr int kRaised = 1, kLevel = 2;
// The mount's user events: the spit, the dismount, the colour powers.
constexpr int kSpitEvent = 0, kDismountEvent = 1, kPowersEvent = 2;
// The level tongue pose, whose mouth stands further forward.
constexpr int kTongueLevelSprite = 1557;
constexpr int kTongueSound = 80, kWingSound = 53, kMountSound = 137, kSwallowSound = 43;
constexpr int kWhite = 16777215;

// audio_stop_play_sound at priority 0, never looped: how the mount and tongue play every sound.
inline void Play(int sound) { scr::audio_stop_play_sound({sound, 0, false}); }
}  // namespace mount
