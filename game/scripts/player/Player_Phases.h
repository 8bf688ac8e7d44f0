// The phases of the player's Step that keep it out of terrain and let the ground carry it, the
// crouch, the water and the partner: each runs with the player as self, in the Step's order.
#pragma once

#include "Facade.h"

namespace player {
// Starts the sound again from its beginning.
inline void PlayOnce(int sound) { scr::audio_stop_play_sound({sound, 0, false}); }
// Whether the player has footing (landed on a one-way platform, or on a slope or the seesaw);
// ground friction of d a step, stopping below d.
bool HasFooting(txl::Instance self);
void Friction(txl::Instance self, const Value& d);
// Onto the slopes under the feet while not rising.
void SlopeSnap(txl::Instance self);
// A conveyor belt in or under the box carries the player unless a wall is in the way.
void Conveyors(txl::Instance self);
// A running escalator 4 to 8 pixels below the feet carries a grounded player that is not sliding.
void Escalators(txl::Instance self);
// Side walls, ceilings (and the blocks bumped from below), the cape flyer and sloped ceilings.
void Walls(txl::Instance self);
void Ceilings(txl::Instance self);
// A big player that stood up into a wall creeps out; one facing a wall steps back from it.
void StandUpInWall(txl::Instance self);
void PushOutOfFacedWall(txl::Instance self);
// True when the sensors report the player squeezed and its Step must end here.
bool Squeezed(txl::Instance self);
// The underwater sound blend, dry (before the movement script) and swimming (after it).
void SoundBlendDry(txl::Instance self);
void SoundBlendSwimming(txl::Instance self);
// Crouch and the fire request; into the water and out at its surface; out of it from below;
// the partner switch, the light, the camera while swimming.
void CrouchAndFire(txl::Instance self);
void WaterSurface(txl::Instance self);
void LeaveWater(txl::Instance self);
void PartnerSwitch(txl::Instance self);
void Light(txl::Instance self);
void SwimmingCamera(txl::Instance self);
}  // namespace player
