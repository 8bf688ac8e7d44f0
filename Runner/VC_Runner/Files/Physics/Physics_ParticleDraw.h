// Physics particles drawn as sprite quads: one textured quad (six vertices) per particle that
// passes the filter, written straight into the vertex batch.
#pragma once

#include <cstdint>

class PhysicsParticleSystem;
struct TexVertex;

struct ParticleQuadShape {
    float x[4], y[4];             // corner offsets from the particle, in pixels: TL, TR, BR, BL
    float uL, vT, uR, vB;         // the frame's rectangle on its page
    bool ownColour = true;        // each particle's colour, else colour for all
    uint32_t colour = 0;          // 0xAABBGGRR
};

// Drawn: flags 0 or sharing a bit with the type mask, and category 0 or equal.
bool PhysicsParticle_Matches(const PhysicsParticleSystem& system, int32_t index, uint32_t typeMask, int32_t category);
int32_t PhysicsParticle_CountMatching(const PhysicsParticleSystem& system, uint32_t typeMask, int32_t category);
// Quads of up to `room` matching particles from index *next on; *next moves past the last one
// written. Returns the quads written.
int32_t PhysicsParticle_FillQuads(const PhysicsParticleSystem& system, float scale, uint32_t typeMask,
                                  int32_t category, const ParticleQuadShape& shape, float depth, TexVertex* out,
                                  int32_t room, int32_t* next);

// The vertex batch holds at most this many vertices per request: 2730 particles.
constexpr int32_t kParticleBatchVertices = 16384 / 6 * 6;

// The draw built-ins' work: the current world's particles with a sprite frame. Extended: scaled,
// turned (degrees) and in one colour (0xBBGGRR, alpha 0..1).
void PhysicsParticle_Draw(uint32_t typeMask, int32_t category, int32_t sprite, int32_t frame);
void PhysicsParticle_DrawExt(uint32_t typeMask, int32_t category, int32_t sprite, int32_t frame, float xscale,
                             float yscale, float angle, uint32_t colour, float alpha);
