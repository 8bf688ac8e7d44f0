/*
 * Turns a sprite frame and the current world's particles into textured triangles. Both draw entry
 * points fetch the world and the frame first and draw nothing if either is missing. They then work
 * out one set of corner offsets, shared by all particles of the call, and hand it to the batching
 * loop. That loop counts the matches, requests vertices and has them filled, carrying a particle
 * index from one batch to the next. The count and the fill use the same filter, which keeps the
 * space requested and the quads written in step.
 */
#include "Physics_ParticleDraw.h"

#include <algorithm>
#include <cmath>

#include "DirectX11/VertexBuilderM.h"
#include "Graphics_DrawState.h"
#include "Graphics_Texture.h"
#include "PhysicsParticles.h"
#include "PhysicsWorld_Class.h"
#include "Physics_Main.h"
#include "Sprite_Class.h"
#include "Sprite_Main.h"

namespace {

// Pointers here are borrowed from the sprite and its texture page. The texture rectangle is
// already divided by the page size, so it runs in 0..1 page units.
struct Frame {
    const TexturePageEntry* entry;
    GRTexture* texture;
    float originX, originY;
    float uL, vT, uR, vB;
};

// The frame (wrapped, never negative) with its texture; false when there is nothing to draw.
bool FindFrame(int32_t sprite, int32_t frame, Frame* out) {
    const CSprite* s = Sprite_Exists(sprite) ? Sprite_Get(sprite) : nullptr;
    if (!s || s->m_frameCount <= 0) return false;
    // The remainder keeps the sign of the frame number, hence the second step: with 4 frames, -1
    // gives -1 and then 3, while 5 gives 1.
    int32_t f = frame % s->m_frameCount;
    if (f < 0) f += s->m_frameCount;
    const TexturePageEntry* entry = s->GetFrameEntry(f);
    if (!entry) return false;
    const TextureRecord* page = GR_Texture_Get(entry->texture, false, false, false, true);
    if (!page || !page->gpuTexture) return false;
    // A trimmed size of 0 stands for 1, as everywhere frames are drawn.
    auto* e = const_cast<TexturePageEntry*>(entry);
    // This writes through to the shared page entry, so the 1 stays there for later users of the
    // frame.
    if (e->cropWidth == 0) e->cropWidth = 1;
    if (e->cropHeight == 0) e->cropHeight = 1;
    *out = {entry,
            page->gpuTexture,
            float(s->m_originX),
            float(s->m_originY),
            float(entry->x) * page->inverseWidth,
            float(entry->y) * page->inverseHeight,
            float(entry->x + entry->width) * page->inverseWidth,
            float(entry->y + entry->height) * page->inverseHeight};
    return true;
}

// Corners of the frame about the particle, scaled and then turned anticlockwise on screen.
ParticleQuadShape Shape(const Frame& f, float xscale, float yscale, float radians) {
    // Offsets run from the sprite origin to the trimmed area. With xOffset 4, origin 16, cropWidth
    // 24 and xscale 2, left is -24 and right is 24. A negative scale swaps the sides and so
    // mirrors the frame.
    const float left = (float(f.entry->xOffset) - f.originX) * xscale;
    const float top = (float(f.entry->yOffset) - f.originY) * yscale;
    const float right = left + float(f.entry->cropWidth) * xscale;
    const float bottom = top + float(f.entry->cropHeight) * yscale;
    ParticleQuadShape shape{{left, right, right, left}, {top, top, bottom, bottom}, f.uL, f.vT, f.uR, f.vB};
    // Turns under 0.001 radians, about 0.06 degrees, are skipped. With y pointing down, a quarter
    // turn takes (10, 0) to (0, -10), which is up on screen.
    if (std::fabs(radians) >= 0.001f) {
        const float c = std::cos(radians), s = std::sin(radians);
        for (int i = 0; i < 4; ++i) {
            const float dx = shape.x[i], dy = shape.y[i];
            shape.x[i] = c * dx + s * dy;
            shape.y[i] = -s * dx + c * dy;
        }
    }
    return shape;
}

// Batches of whole quads, each no larger than the vertex builder's largest request.
void Submit(const PhysicsParticleSystem& system, float scale, uint32_t typeMask, int32_t category, GRTexture* texture,
            const ParticleQuadShape& shape) {
    // 6000 matches go out as 2730, 2730 and 540 quads; next remembers where the particle scan
    // stopped between them.
    int32_t left = PhysicsParticle_CountMatching(system, typeMask, category);
    int32_t next = 0;
    while (left > 0) {
        const int32_t quads = std::min(left, kParticleBatchVertices / 6);
        auto* v = static_cast<TexVertex*>(VertexBuilder::AllocVerts(PRIM_TRIANGLELIST, texture, VF_TEXTURED, quads * 6));
        if (!v) return;
        const int32_t written = PhysicsParticle_FillQuads(system, scale, typeMask, category, shape, GR_Depth, v, quads, &next);
        // Never leave vertices of the request unwritten: the rest are empty triangles.
        for (int32_t i = written * 6; i < quads * 6; ++i) v[i] = TexVertex{0, 0, 0, 0, 0, GR_Depth};
        if (written < quads) return;
        left -= quads;
    }
}

}  // namespace

bool PhysicsParticle_Matches(const PhysicsParticleSystem& system, int32_t index, uint32_t typeMask, int32_t category) {
    const uint32_t flags = system.Flags()[size_t(index)];
    // A particle with flags 6 passes mask 2 but not mask 1; with mask 0 only particles without
    // flags pass.
    return (flags == 0 || (flags & typeMask) != 0) &&
           (category == 0 || system.Categories()[size_t(index)] == category);
}

int32_t PhysicsParticle_CountMatching(const PhysicsParticleSystem& system, uint32_t typeMask, int32_t category) {
    int32_t n = 0;
    for (int32_t i = 0; i < system.Count(); ++i) n += PhysicsParticle_Matches(system, i, typeMask, category);
    return n;
}

int32_t PhysicsParticle_FillQuads(const PhysicsParticleSystem& system, float scale, uint32_t typeMask,
                                  int32_t category, const ParticleQuadShape& shape, float depth, TexVertex* out,
                                  int32_t room, int32_t* next) {
    const std::vector<b2Vec2>& positions = system.Positions();
    const std::vector<uint32_t>& colours = system.Colours();
    int32_t written = 0;
    int32_t i = *next;
    // Stopping on a full batch leaves i at the first particle not yet looked at, so the next call
    // neither repeats nor skips one.
    for (; i < system.Count() && written < room; ++i) {
        if (!PhysicsParticle_Matches(system, i, typeMask, category)) continue;
        // Positions are in world units and the corner offsets in pixels, so only the position is
        // divided: 3.2 at scale 0.1 becomes 32 pixels.
        const float px = positions[size_t(i)].x / scale, py = positions[size_t(i)].y / scale;
        const uint32_t c = shape.ownColour ? colours[size_t(i)] : shape.colour;
        TexVertex* v = out + size_t(written) * 6;
        v[0] = {shape.uL, shape.vT, c, px + shape.x[0], py + shape.y[0], depth};
        v[1] = {shape.uR, shape.vT, c, px + shape.x[1], py + shape.y[1], depth};
        v[2] = {shape.uR, shape.vB, c, px + shape.x[2], py + shape.y[2], depth};
        // Two triangles share the diagonal: TL, TR, BR and then BR, BL, TL.
        v[3] = v[2];
        v[4] = {shape.uL, shape.vB, c, px + shape.x[3], py + shape.y[3], depth};
        v[5] = v[0];
        ++written;
    }
    *next = i;
    return written;
}

void PhysicsParticle_Draw(uint32_t typeMask, int32_t category, int32_t sprite, int32_t frame) {
    CPhysicsWorld* world = PhysicsWorld_Current();
    Frame f;
    if (!world || !FindFrame(sprite, frame, &f)) return;
    // The shape keeps its default ownColour, so each particle shows in its own colour.
    Submit(world->Particles(), world->Scale(), typeMask, category, f.texture, Shape(f, 1, 1, 0));
}

void PhysicsParticle_DrawExt(uint32_t typeMask, int32_t category, int32_t sprite, int32_t frame, float xscale,
                             float yscale, float angle, uint32_t colour, float alpha) {
    CPhysicsWorld* world = PhysicsWorld_Current();
    Frame f;
    if (!world || !FindFrame(sprite, frame, &f)) return;
    ParticleQuadShape shape = Shape(f, xscale, yscale, Physics_ToRadians(angle));
    const float a = std::clamp(alpha * 255.0f, 0.0f, 255.0f);  // NaN gives 0 below
    shape.ownColour = false;
    // The top byte of the given colour is dropped and replaced by the alpha, cut down to a whole
    // number: 0.5 gives 127.5 and then 0x7F.
    shape.colour = (colour & 0xFFFFFFu) | uint32_t(a > 0 ? a : 0) << 24;
    Submit(world->Particles(), world->Scale(), typeMask, category, f.texture, shape);
}
