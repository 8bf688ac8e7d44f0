// Particle drawing: one textured quad per particle, from the type's sprite, a shape texture or
// an embedded image that replaces a shape; and the 14 shape images themselves.
#include <cmath>
#include <cstring>
#include <vector>

#include "DirectX11/VertexBuilderM.h"
#include "Graphics_DrawState.h"
#include "Graphics_DrawView.h"
#include "Graphics_Texture.h"
#include "Matrix.h"
#include "Particle_Internal.h"
#include "Particle_Main.h"
#include "RenderStateManager.h"
#include "Room_Layers.h"
#include "Sprite_Class.h"
#include "Sprite_Main.h"

namespace {

constexpr int32_t kShapeSlots = 16;
// Texture ids, -1 for none. Slots 0 to 13 hold the shapes and 14 a plain white image; slot 15
// stays -1.
int32_t s_shapeTexture[kShapeSlots] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
// A null entry means the shape is drawn from its own texture.
const EmbeddedImage* s_replacement[kParticleShapeCount] = {};

// The position of a name is the shape number, so the order must match the cases in ShapeAlpha.
const char* const kShapeNames[kParticleShapeCount] = {
    "pt_shape_pixel", "pt_shape_disk",  "pt_shape_square", "pt_shape_line",      "pt_shape_star",
    "pt_shape_circle", "pt_shape_ring", "pt_shape_sphere", "pt_shape_flare",     "pt_shape_spark",
    "pt_shape_explosion", "pt_shape_cloud", "pt_shape_smoke", "pt_shape_snow"};

float Clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }
// 1 inside radius r, falling to 0 over a soft edge of width w.
float Disc(float d, float r, float w) { return Clamp01((r - d) / w + 0.5f); }
// A small repeatable noise in [0, 1).
float Noise(int32_t x, int32_t y, uint32_t salt) {
    // Unsigned arithmetic wraps by definition, so negative coordinates and overflow still give the
    // same value each time.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + salt * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xFFFF) / 65536.0f;
}
// Noise smoothed over a 4-pixel cell grid.
float SmoothNoise(float x, float y, uint32_t salt) {
    const float fx = x / 8, fy = y / 8;
    // Coordinates left of or above the centre are negative, so this needs floor: -0.5 gives cell
    // -1 and fraction 0.5, where a cast would give cell 0 and fraction -0.5.
    const int32_t ix = int32_t(std::floor(fx)), iy = int32_t(std::floor(fy));
    const float tx = fx - float(ix), ty = fy - float(iy);
    const float a = Noise(ix, iy, salt), b = Noise(ix + 1, iy, salt), c = Noise(ix, iy + 1, salt),
                d = Noise(ix + 1, iy + 1, salt);
    // Blends the four corner values along x and then along y, so the result stays within their
    // range.
    return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty;
}

float ShapeAlpha(int32_t shape, int32_t px, int32_t py) {
    // The centre of a 64-pixel image lies between pixels 31 and 32, which map to -0.5 and 0.5 and
    // keep the shapes centred.
    const float x = float(px) - 31.5f, y = float(py) - 31.5f;
    const float d = std::sqrt(x * x + y * y);
    // y grows downward in the image; negating it makes angles run counterclockwise with a quarter
    // turn pointing up.
    const float a = std::atan2(-y, x);
    switch (shape) {
    case 0: return Clamp01(1.0f - (std::fabs(x) + std::fabs(y)) / 3.0f);
    // The soft edge is centred on the radius: full up to 26, half at 27, zero from 28.
    case 1: return Disc(d, 27, 2);
    case 2: return Clamp01(std::min(28.0f - std::fabs(x), 28.0f - std::fabs(y)) + 0.5f);
    // Three factors: cut-off ends, soft long sides (full up to 3 from the axis, zero at 5.5), and
    // a fade along the length that starts 6 from the centre.
    case 3: return Clamp01(28.0f - std::fabs(x)) * Clamp01((5.5f - std::fabs(y)) / 2.5f) *
                   Clamp01(1.2f - std::fabs(x) / 30.0f);
    case 4: {
        // Five points, one straight up: the radius swings between the inner and outer radius.
        const float t = std::fabs(std::fmod(a - 1.5707964f + 6.2831855f * 4, 1.2566371f) - 0.6283185f) / 0.6283185f;
        const float edge = 10 + (25 - 10) * (1 - t);
        return 0.87f * Disc(d, edge, 2);
    }
    case 5: return 0.8f * Clamp01(1 - std::fabs(d - 25) / 2.5f);
    // Rises from the inner edge at 8 to its peak at 25, then drops to zero at 28: a distance of
    // 16.5 gives half the peak, 0.43.
    case 6: return d < 8 || d > 28 ? 0 : 0.86f * (d <= 25 ? (d - 8) / 17 : (28 - d) / 3);
    case 7: return 0.93f * Clamp01(1 - d / 30);
    case 8: {
        // The doubled angle peaks four times per turn, and the high power narrows those peaks into
        // thin rays.
        const float rays = std::pow(std::fabs(std::cos(a * 2)), 24.0f) * Clamp01(1 - d / 32) * 0.3f;
        return Clamp01(d < 4 ? 1 : std::exp(-(d - 4) / 7.0f) * 0.95f + 0.04f + rays);
    }
    case 9: {
        // The angle times four gives eight rays, and the lower power leaves them wider than sin or
        // cosine peaks raised to 24 would be.
        const float rays = std::pow(std::fabs(std::cos(a * 4)), 16.0f);
        return Clamp01((d < 3 ? 1 : std::exp(-d / 6.0f)) * 0.8f + rays * Clamp01(1 - d / 27) * 0.35f);
    }
    // The noise moves the edge in or out by up to 3 pixels and varies the opacity between 0.62 and
    // 0.80.
    case 10: return Disc(d + 6 * (SmoothNoise(x, y, 10) - 0.5f), 28, 6) * (0.62f + 0.18f * SmoothNoise(x, y, 11));
    case 11: return 0.36f * SmoothNoise(x * 0.7f, y * 0.7f, 12) * SmoothNoise(x, y, 13) * 1.6f;
    case 12: return Clamp01(1 - d / 32) * (0.7f + 0.25f * SmoothNoise(x, y, 14));
    case 13: {
        // Six arms: the radius is 27 along an arm and falls to 12 halfway between two of them.
        const float arms = std::pow(std::fabs(std::cos(a * 3)), 6.0f);
        return Disc(d, 12 + 15 * arms, 3);
    }
    default: return 0;
    }
}

}  // namespace

// The buffer must hold 64 * 64 * 4 = 16384 bytes. Colour is white throughout and the shape lives
// in alpha alone, so the vertex colour decides the tint.
void Particle_BuildShapeImage(int32_t shape, uint8_t* rgba) {
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x) {
            uint8_t* p = rgba + (y * 64 + x) * 4;
            p[0] = p[1] = p[2] = 255;
            p[3] = uint8_t(std::lround(Clamp01(ShapeAlpha(shape, x, y)) * 255));
        }
}

void Particle_CreateTextures() {
    // Releases the textures of an earlier start, which would otherwise be lost when their ids are
    // overwritten.
    Particle_FreeShapeTextures();
    // The hook has to be in place before the embedded images are read, or the replacements are not
    // looked up.
    Particle_HookEmbeddedImages();
    // The shapes' pixels never change: made once per process, uploaded at each start.
    static const std::vector<std::vector<uint8_t>> shapes = [] {
        std::vector<std::vector<uint8_t>> made(kParticleShapeCount, std::vector<uint8_t>(64 * 64 * 4));
        for (int32_t s = 0; s < kParticleShapeCount; ++s) Particle_BuildShapeImage(s, made[size_t(s)].data());
        return made;
    }();
    for (int32_t s = 0; s < kParticleShapeCount; ++s)
        s_shapeTexture[s] = GR_Texture_CreateFromPixels(shapes[size_t(s)].data(), 64, 64);
    // Every byte is 255, which makes slot 14 an opaque white square.
    std::vector<uint8_t> image(64 * 64 * 4, 255);
    s_shapeTexture[14] = GR_Texture_CreateFromPixels(image.data(), 64, 64);
}

// Resetting the ids makes a second call harmless. The replacements are forgotten as well, so
// shapes fall back to their own textures until the next lookup.
void Particle_FreeShapeTextures() {
    for (int32_t& id : s_shapeTexture) {
        if (id >= 0) GR_Texture_FreeGPU(id);
        id = -1;
    }
    std::memset(s_replacement, 0, sizeof s_replacement);
}

int32_t Particle_ShapeTexture(int32_t slot) { return slot >= 0 && slot < kShapeSlots ? s_shapeTexture[slot] : -1; }

void Particle_FindShapeImages() {
    for (int32_t s = 0; s < kParticleShapeCount; ++s) s_replacement[s] = GR_EmbeddedImage_Find(kShapeNames[s], true);
}

// Emitters are drawn in slot order either way; oldtonew only turns the order of the particles
// inside each one.
void ParticleSystem_Draw(int32_t system, int32_t colour, float alpha) {
    CParticleSystem* ps = ParticleSystem_Get(system);
    if (!ps) return;
    Matrix saved{};
    // Particles in global space hold room positions, so the current world matrix must not move
    // them; it is put back after the last emitter.
    if (ps->globalSpace) {
        Graphics_GetMatrix(MATRIX_WORLD, saved);
        Matrix identity;
        Matrix_Identity(identity);
        Graphics_SetMatrix(MATRIX_WORLD, identity);
    }
    for (size_t i = 0; i < ps->emitters.size(); ++i) {
        const CParticleEmitter* em = ps->emitters[i].get();
        if (!em->enabled) continue;
        if (ps->oldtonew)
            ParticleEmitter_Draw(system, int32_t(i), 0, em->count, 1, colour, alpha);
        else
            ParticleEmitter_Draw(system, int32_t(i), em->count - 1, -1, -1, colour, alpha);
    }
    if (ps->globalSpace) Graphics_SetMatrix(MATRIX_WORLD, saved);
}

namespace {

// Multiplies channel by channel with 255 as one, rounding down: 128 by 128 gives 64. The top byte
// is dropped, so opacity has to travel separately.
int32_t MultiplyColour(int32_t a, int32_t b) {
    int32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        out |= (((a >> shift) & 0xFF) * ((b >> shift) & 0xFF) / 255) << shift;
    return out;
}

// Steps through 0 to 3.75 in quarters and repeats after 16.
float DrawWiggle(int64_t v) { return float(v % 16) * 0.25f; }

// The blend states in force before a list is drawn, written back when an additive particle
// switched them, on every way out of the list.
struct BlendGuard {
    uint32_t saved[4];
    bool additive = false;
    BlendGuard() {
        const RenderStateManager& rs = g_RenderStateManager;
        saved[0] = rs.GetState(RS_SrcBlend), saved[1] = rs.GetState(RS_DestBlend);
        saved[2] = rs.GetState(RS_SrcBlendAlpha), saved[3] = rs.GetState(RS_DestBlendAlpha);
    }
    // Touches the render state only when the wanted mode differs from the current one, so a run of
    // like particles switches it once at most.
    void Set(bool wantAdditive) {
        if (wantAdditive && !additive) {
            Graphics_SetBlendMode(1);
            additive = true;
        } else if (!wantAdditive && additive) {
            Restore();
        }
    }
    void Restore() {
        RenderStateManager& rs = g_RenderStateManager;
        rs.SetState(RS_SrcBlend, saved[0]), rs.SetState(RS_DestBlend, saved[1]);
        rs.SetState(RS_SrcBlendAlpha, saved[2]), rs.SetState(RS_DestBlendAlpha, saved[3]);
        additive = false;
    }
    ~BlendGuard() {
        if (additive) Restore();
    }
};

// hx and hy are half extents and the angle is in degrees. The quad turns around its centre.
void DrawShapeQuad(GRTexture* texture, float cx, float cy, float hx, float hy, float angle, uint32_t colour,
                   float alpha) {
    float dx[4] = {-hx, hx, hx, -hx}, dy[4] = {-hy, -hy, hy, hy};
    if (std::fabs(angle) >= 0.0001f) {
        const float r = angle * 0.017453292f, c = std::cos(r), s = std::sin(r);
        for (int k = 0; k < 4; ++k) {
            const float x = dx[k], y = dy[k];
            // With y pointing down, a positive angle turns counterclockwise on screen: at 90
            // degrees a point to the right moves to the top.
            dx[k] = c * x + s * y;
            dy[k] = -s * x + c * y;
        }
    }
    auto* v = static_cast<TexVertex*>(VertexBuilder::AllocVerts(PRIM_TRIANGLELIST, texture, VF_TEXTURED, 6));
    if (!v) return;
    const uint32_t* cols = Draw_QuadColours(uint32_t(colour), alpha);
    const float z = GR_Depth;
    const TexVertex tl{0, 0, cols[0], cx + dx[0], cy + dy[0], z}, tr{1, 0, cols[1], cx + dx[1], cy + dy[1], z},
        br{1, 1, cols[2], cx + dx[2], cy + dy[2], z}, bl{0, 1, cols[3], cx + dx[3], cy + dy[3], z};
    // Two triangles sharing the diagonal from top left to bottom right.
    v[0] = tl, v[1] = tr, v[2] = br, v[3] = br, v[4] = bl, v[5] = tl;
}

}  // namespace

// Walks the particles from from up to, but not including, to. A step of 0 is refused because the
// loop would not advance.
void ParticleEmitter_Draw(int32_t system, int32_t emitter, int32_t from, int32_t to, int32_t step, int32_t colour,
                          float alpha) {
    CParticleSystem* ps = ParticleSystem_Get(system);
    CParticleEmitter* em = ParticleEmitter_Slot(system, emitter);
    if (!ps || !em || step == 0) return;
    // In global space the particle positions are complete already, so the system's own position is
    // left out.
    const float ox = ps->globalSpace ? 0 : ps->x, oy = ps->globalSpace ? 0 : ps->y;
    const int32_t systemColour = ps->colour;
    const float systemAlpha = ps->alpha;
    BlendGuard blend;
    // The texture of the last shape drawn: looked up again only when the shape changes.
    int32_t lastShape = -1;
    GRTexture* shapeTexture = nullptr;
    for (int32_t i = from; i != to; i += step) {
        if (i < 0 || i >= em->count) break;
        CParticle& p = em->particles[size_t(i)];
        // Ends the whole list, whereas a missing type below skips one particle. It also keeps life
        // above zero for the division that stretches the animation.
        if (p.life <= 0) return;
        const CParticleType* t = ParticleType_Get(p.type);
        if (!t) continue;
        const CSprite* sprite = Sprite_Exists(t->sprite) ? Sprite_Get(t->sprite) : nullptr;
        const EmbeddedImage* replacement = nullptr;
        if (sprite) {
            if (sprite->m_frameCount <= 0) return;
            // The animation advances here, while drawing. Stretched, the frame follows age: start
            // 0, 8 frames, life 40 and age 10 give frame 2. Otherwise each draw moves it on by
            // one, so drawing twice advances it twice.
            if (t->animate) {
                if (t->stretch)
                    p.image = float(p.imageStart) + float(p.age) * float(sprite->m_frameCount) / float(p.life);
                else
                    p.image += 1;
            }
        } else {
            if (t->shape < 0 || t->shape >= kParticleShapeCount) return;
            replacement = s_replacement[t->shape];
            // A replacement bypasses the cached texture, so the cache still matches lastShape
            // after one was drawn.
            if (!replacement && t->shape != lastShape) {
                const TextureRecord* r =
                    s_shapeTexture[t->shape] >= 0 ? GR_Texture_Get(s_shapeTexture[t->shape]) : nullptr;
                shapeTexture = r ? r->gpuTexture : nullptr;
                lastShape = t->shape;
            }
            if (!replacement && !shapeTexture) return;
        }
        // The seed enters twice here and once below, so angle and size wobble out of step, and
        // particles with different seeds differ from each other. The 64-bit sums cannot overflow.
        const float w1 = Particle_Triangle(DrawWiggle(int64_t(p.age) + 2 * int64_t(p.seed)));
        const float w2 = Particle_Triangle(DrawWiggle(int64_t(p.age) + int64_t(p.seed)));
        float angle = p.angle + (t->ang_relative ? p.direction : 0) + w1 * t->ang_wiggle;
        const float sx = p.xsize + w2 * t->size_xwiggle, sy = p.ysize + w2 * t->size_ywiggle;
        // Must precede the draw calls below, which use the blend state in force.
        blend.Set(t->additive);
        // Colours of system, particle and caller multiply, and so do the three alphas; white and 1
        // leave the others unchanged.
        const int32_t k = MultiplyColour(systemColour, MultiplyColour(p.colour, colour));
        const float a = systemAlpha * p.alpha * alpha;
        if (sprite) {
            sprite->Draw(p.image, ox + p.x, oy + p.y, sx * t->xscale, sy * t->yscale, angle, uint32_t(k), a);
        } else if (replacement) {
            // A replacement without an entry draws nothing. This call gets the angle in radians,
            // while the sprite and quad calls take degrees.
            if (replacement->entry)
                GR_TPE_Draw(replacement->entry, 32, 32, ox + p.x, oy + p.y, sx * t->xscale, sy * t->yscale,
                            angle * 0.017453292f, uint32_t(k), a);
        } else {
            // The centre is cut to whole pixels. 32 is half the image's width, so a size of 0.5
            // with a scale of 2 gives a quad 64 pixels wide.
            DrawShapeQuad(shapeTexture, std::trunc(ox + p.x), std::trunc(oy + p.y), 32 * sx * t->xscale,
                          32 * sy * t->yscale, angle, uint32_t(k), a);
        }
    }
}

namespace {

// The layer element's transform: its scale, then its angle and the system's, then its position.
// The world matrix of the layers drawn after it is left as it was.
void DrawElement(const CLayer*, const CLayerParticleElement* element) {
    CParticleSystem* ps = ParticleSystem_Get(element->systemIndex);
    // Systems with automatic drawing switched off are left out of layer drawing.
    if (!ps || !ps->automaticDraw) return;
    Matrix scale, rotate, scaled, world;
    Matrix_Identity(scale);
    scale.m[0] = element->xscale, scale.m[5] = element->yscale;
    Matrix_BuildRotationZ(rotate, element->angle + ps->angle);
    // Scaling comes before rotation, so xscale stretches along the element's own axis and not
    // along the room's.
    Matrix_Multiply(scaled, scale, rotate);
    world = scaled;
    // Neither factor carries a translation, so adding here simply sets the position.
    world.m[12] += element->x, world.m[13] += element->y;
    Matrix saved;
    Graphics_GetMatrix(MATRIX_WORLD, saved);
    // Replaces the previous world matrix instead of combining with it.
    Graphics_SetMatrix(MATRIX_WORLD, world);
    ParticleSystem_SetMatrix(element->systemIndex, world.m);
    // The low 24 bits of blend are the colour; opacity comes from the element's alpha. A system in
    // global space overrides the matrix just set while it draws.
    ParticleSystem_Draw(element->systemIndex, int32_t(element->blend & 0xFFFFFF), element->alpha);
    Graphics_SetMatrix(MATRIX_WORLD, saved);
}

}  // namespace

void Particle_DrawLayerElement(const CLayer* layer, const CLayerParticleElement* element) { DrawElement(layer, element); }
