// What the particle module's sources share among themselves.
#pragma once

#include <cstdint>

struct CRoom;

// The room being played, or null.
CRoom* Particle_CurrentRoom();
// A wiggle phase in [0, 4) as a triangle wave in [-1, 1].
inline float Particle_Triangle(float w) { return (w > 2 ? 4 - w : w) - 1; }

// Truncation toward zero that saturates at the int32 range (NaN: 0).
int32_t Particle_Trunc(double value);
// A delay or interval drawn from its range in its unit.
double Particle_RollTime(double min, double max, int32_t unit);
// Red, green and blue mixed separately, rounded to nearest (ties to even).
int32_t Particle_MergeColour(int32_t a, int32_t b, double t);
// One line on the debug console.
void Particle_ConsoleLine(const char* text);
void Particle_ResetLayerState();
// Fills a new system from an asset: its emitters, last template first.
void ParticleSystem_ApplyAsset(int32_t system, int32_t asset);
// The effects forget their types (all types were freed) or a system that was destroyed.
void Effect_ForgetTypes();
void Effect_ForgetSystem(int32_t system);
void Effect_Reset();
// Wraps the embedded-image reader so that the shape replacements are found right after it ran;
// installed once the texture table has set its reader.
void Particle_HookEmbeddedImages();
