/*
 * Runs shader filters over one layer or over the whole current target, and keeps the pool of
 * temporary surfaces they draw through. Filter_Init looks up the shader's handles, Filter_Step
 * advances the clock, and Filter_LayerBegin and Filter_LayerEnd bracket the drawing. For a single
 * layer, the first redirects drawing into a capture and the second lays it over the target through
 * the shader; otherwise the second filters the target into a work surface and copies it back.
 * FilterState carries the capture and the saved matrices between the two calls.
 * TempSurface_EndStep advances the pool's frame count and frees idle surfaces.
 */
#include "Effect_Filter.h"

#include <algorithm>

#include "Code_Args.h"
#include "Code_Array.h"
#include "Code_Main.h"
#include "Console.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/ShaderM.h"
#include "DirectX11/TexturesM.h"
#include "DirectX11/VertexBuilderM.h"
#include "Effect_Types.h"
#include "Graphics_DrawState.h"
#include "Graphics_Primitive.h"
#include "Graphics_Surface.h"
#include "Graphics_Texture.h"
#include "RenderStateManager.h"
#include "Shader_Assets.h"
#include "Sprite_Class.h"
#include "Sprite_Main.h"

namespace {

// One pooled surface. The size is the one it was created with and is the key for reuse; released
// is compared with s_frame to tell how long it has been idle.
struct TempSurface {
    int32_t width, height, id;
    int32_t released = -1;  // frame of the last release
    bool inUse = false;
};
std::vector<TempSurface> s_pool;
int32_t s_frame = 0;

void SetIdentity(int slot) {
    Matrix identity;
    Matrix_Identity(identity);
    Graphics_SetMatrix(slot, identity);
}

void SetMatrices(const Matrix& world, const Matrix& view, const Matrix& projection) {
    Graphics_SetMatrix(MATRIX_WORLD, world);
    Graphics_SetMatrix(MATRIX_VIEW, view);
    Graphics_SetMatrix(MATRIX_PROJECTION, projection);
}

// The whole target in clip space, the source's top row at the top.
void DrawWholeTarget(int32_t source, int32_t w, int32_t h) {
    // Starts at the corner (-1, 1) and scales pixels to clip units: at a width of 640, 640 * 2/640
    // = 2 reaches x = 1. The negative y scale runs the rows downwards.
    Surface_DrawExt(source, -1, 1, 2.0f / float(w), -2.0f / float(h), 0, 0xFFFFFF, 1);
    // Draws the quad now, while the caller's shader, states and matrices still apply.
    VertexBuilder::Flush();
}

float Inverse(int32_t size) { return size < 1 ? 0.0f : 1.0f / float(size); }

// Frame 0 of the sprite the value names, on the parameter's stage, with its size as uniforms.
void BindSampler(const EffectParameter& p, int32_t stage, int32_t dimensions, int32_t texelSize, const RValue* value) {
    const uint32_t kind = RValue_Kind(value);
    // A value of another kind, such as a string or undefined, leaves the stage as it was.
    if (kind != KIND_NUMBER && kind != KIND_INT32 && kind != KIND_INT64 && kind != KIND_BOOL && kind != KIND_REF) return;
    const CSprite* sprite = Sprite_Get(Arg_GetRefChecked(value, 0, REF_SPRITE, Sprite_Exists, true, true));
    if (!sprite || sprite->m_type != SPRITE_BITMAP) return;
    const TexturePageEntry* entry = sprite->GetFrameEntry(0);
    // A frame without a texture page entry falls back on its own texture.
    const int32_t texture = entry ? entry->texture : sprite->GetFrameTextureId(0);
    TextureRecord* record = texture >= 0 && GR_Texture_EnsureLoaded(texture, false, false, false, true)
                                ? GR_Texture_Get(texture)
                                : nullptr;
    // Vertices already queued must be drawn with the old texture before the stage changes.
    VertexBuilder::Flush();
    GR_Texture_Set(stage, record ? record->gpuTexture : nullptr);
    // The uniforms carry the sprite's size, not that of the texture page it may lie on.
    const int32_t w = sprite->m_width, h = sprite->m_height;
    Shader_SetUniformF(dimensions, 2, float(w), float(h), 0, 0);
    Shader_SetUniformF(texelSize, 2, Inverse(w), Inverse(h), 0, 0);
    g_RenderStateManager.SetSamplerState(stage, SS_AddressU, p.repeat ? 0 : 1);
    g_RenderStateManager.SetSamplerState(stage, SS_AddressV, p.repeat ? 0 : 1);
    g_RenderStateManager.SetSamplerState(stage, SS_MagFilter, p.filter ? 1 : 0);
    g_RenderStateManager.SetSamplerState(stage, SS_MinFilter, p.filter ? 1 : 0);
}

// Sends the layer's values for the effect's parameters to the shader. Parameter i of the type goes
// with entry i of the three handle lists built by Filter_Init.
void ApplyParameters(const FilterState& f, const FilterMembers& members) {
    if (!f.type || !members) return;
    for (size_t i = 0; i < f.type->parameters.size() && i < f.parameterHandles.size(); ++i) {
        const EffectParameter& p = f.type->parameters[i];
        const RValue* value = members(p.name.c_str());
        const int32_t handle = f.parameterHandles[i];
        // A parameter the layer does not set, or the shader does not have, is passed over.
        if (!value || handle < 0) continue;
        // An array goes up whole, so [1, 0.5, 2] sets three floats. For a sampler parameter an
        // array is ignored.
        if (RValue_Kind(value) == KIND_ARRAY && value->arr) {
            RValueArray* array = value->arr;
            const int32_t n = RValueArray_Length(array);
            if (n < 1) continue;
            if (p.type == EFFECT_PARAM_FLOAT) {
                std::vector<float> values(static_cast<size_t>(n));
                for (int32_t k = 0; k < n; ++k) values[size_t(k)] = float(RValue_ToReal(RValueArray_Item(array, k)));
                Shader_SetUniformFArray(handle, n, values.data());
            } else if (p.type == EFFECT_PARAM_INT || p.type == EFFECT_PARAM_BOOL) {
                std::vector<int32_t> values(static_cast<size_t>(n));
                for (int32_t k = 0; k < n; ++k) values[size_t(k)] = RValue_ToInt32(RValueArray_Item(array, k));
                Shader_SetUniformIArray(handle, n, values.data());
            }
        } else if (p.type == EFFECT_PARAM_FLOAT) {
            Shader_SetUniformF(handle, 1, float(RValue_ToReal(value)), 0, 0, 0);
        } else if (p.type == EFFECT_PARAM_INT || p.type == EFFECT_PARAM_BOOL) {
            Shader_SetUniformI(handle, 1, RValue_ToInt32(value), 0, 0, 0);
        } else if (p.type == EFFECT_PARAM_SAMPLER) {
            // For a sampler the handle is the texture stage, not a uniform.
            BindSampler(p, handle, f.dimensionHandles[i], f.texelSizeHandles[i], value);
        }
    }
}

}  // namespace

// ---- The pool ----------------------------------------------------------------------------------

int32_t TempSurface_Acquire(int32_t width, int32_t height) {
    // Only an exact size match is reused, and its old pixels are still there: the caller must
    // clear it or draw over all of it. The existence check passes over surfaces freed behind the
    // pool's back.
    for (TempSurface& t : s_pool)
        if (!t.inUse && t.width == width && t.height == height && Surface_Exists(t.id)) {
            t.inUse = true;
            return t.id;
        }
    const int32_t id = Surface_Create(width, height, -1, kSurfaceFormatRGBA8);
    // A failed creation stays out of the pool, and the caller gets the negative id.
    if (id >= 0) s_pool.push_back({width, height, id, -1, true});
    return id;
}

void TempSurface_Release(int32_t id) {
    // Marks the surface idle but keeps it for reuse. An id the pool does not hold is ignored.
    for (TempSurface& t : s_pool)
        if (t.id == id) {
            if (!t.inUse) {
                g_DebugConsole->Output("Warning: temporary surface %d released while not in use\n", id);
                return;
            }
            t.inUse = false;
            t.released = s_frame;
            return;
        }
}

void TempSurface_EndStep() {
    for (size_t i = 0; i < s_pool.size();) {
        const TempSurface& t = s_pool[i];
        // A surface released in frame 10 survives the calls in frames 10 and 11 and is freed in
        // frame 12. One that no longer exists loses its entry even while in use.
        if ((t.inUse || s_frame - t.released <= 1) && Surface_Exists(t.id)) {
            ++i;
            continue;
        }
        if (Surface_Exists(t.id)) Surface_Free(t.id, false);
        // The last entry fills the gap, so i stays put to examine it next.
        s_pool[i] = s_pool.back();
        s_pool.pop_back();
    }
    ++s_frame;
}

void TempSurface_FreeAll() {
    // Frees surfaces still in use as well; the frame count runs on.
    for (const TempSurface& t : s_pool)
        if (Surface_Exists(t.id)) Surface_Free(t.id, false);
    s_pool.clear();
}

int32_t TempSurface_PoolSize() { return int32_t(s_pool.size()); }
int32_t TempSurface_Frame() { return s_frame; }

// ---- Filters -----------------------------------------------------------------------------------

void Filter_Init(FilterState& f, ShaderAsset* shader, const EffectType* type) {
    // Starts from a fresh state, so a capture held in f must be given back before this call.
    f = FilterState{};
    f.shader = shader;
    f.type = type;
    f.vTime = Shader_GetUniformIndex(shader, "tx_vTime");
    f.pTime = Shader_GetUniformIndex(shader, "tx_pTime");
    f.surfaceDimensions = Shader_GetUniformIndex(shader, "tx_pSurfaceDimensions");
    f.surfaceTexelSize = Shader_GetUniformIndex(shader, "tx_pSurfaceTexelSize");
    f.camOffset = Shader_GetUniformIndex(shader, "tx_pCamOffset");
    f.preMultiplyAlpha = Shader_GetUniformIndex(shader, "tx_pPreMultiplyAlpha");
    if (!type) return;
    for (const EffectParameter& p : type->parameters) {
        const bool sampler = p.type == EFFECT_PARAM_SAMPLER;
        // Each parameter adds one entry to all three lists, with -1 where it has no such handle,
        // to keep the indices aligned. A sampler "Noise" also looks up "NoiseDimensions" and
        // "NoiseTexelSize".
        f.parameterHandles.push_back(sampler ? Shader_GetSamplerIndex(shader, p.name.c_str())
                                             : Shader_GetUniformIndex(shader, p.name.c_str()));
        f.dimensionHandles.push_back(sampler ? Shader_GetUniformIndex(shader, (p.name + "Dimensions").c_str()) : -1);
        f.texelSizeHandles.push_back(sampler ? Shader_GetUniformIndex(shader, (p.name + "TexelSize").c_str()) : -1);
    }
}

void Filter_Step(FilterState& f, int64_t now) {
    // The first call only sets the origin. Calls at 5000000 and 5500000 µs leave elapsed at
    // 500000, which the shader receives as 0.5 seconds.
    if (f.start < 0)
        f.start = now;
    else
        f.elapsed = now - f.start;
}

void Filter_LayerBegin(FilterState& f, bool singleLayer) {
    if (!singleLayer) return;
    // A negative target means drawing goes to the back buffer, so its size is used.
    const int32_t target = Surface_GetTarget();
    const int32_t w = target >= 0 ? Surface_GetWidth(target) : GR_D3D_BackBufferWidth();
    const int32_t h = target >= 0 ? Surface_GetHeight(target) : GR_D3D_BackBufferHeight();
    f.capture = TempSurface_Acquire(w, h);
    // Without a capture nothing is redirected, and Filter_LayerEnd takes its whole-target path.
    if (f.capture < 0) return;
    // The matrices must be read before the target change replaces them.
    Graphics_GetMatrix(MATRIX_WORLD, f.savedWorld);
    Graphics_GetMatrix(MATRIX_VIEW, f.savedView);
    // The capture is a surface like the target, so the layer keeps the projection it would have
    // been drawn with; flipping it here would land the layer upside down.
    Graphics_GetMatrix(MATRIX_PROJECTION, f.captureProjection);
    Surface_SetTargetEx(0, f.capture);
    Draw_ClearAlpha(0, 0);
    // The target change set its own matrices: the layer draws as it would have into the target.
    SetMatrices(f.savedWorld, f.savedView, f.captureProjection);
    // Filter_LayerEnd pops this state, so the blend change below lasts only while the layer draws.
    g_RenderStateManager.PushState();
    if (g_RenderStateManager.GetState(RS_SepAlphaEnable) == 0 && g_RenderStateManager.GetState(RS_SrcBlend) == 5 &&
        g_RenderStateManager.GetState(RS_DestBlend) == 6) {
        g_RenderStateManager.SetState(RS_SepAlphaEnable, 1);
        g_RenderStateManager.SetState(RS_SrcBlendAlpha, 8);
        g_RenderStateManager.SetState(RS_DestBlendAlpha, 2);
    }
}

void Filter_LayerEnd(FilterState& f, const FilterMembers& members, float cameraX, float cameraY) {
    const int32_t source = Surface_GetTarget();
    // The whole-target path needs a surface it can read as a texture; with none set, nothing is
    // filtered.
    if (source < 0) return;
    const int32_t w = Surface_GetWidth(source), h = Surface_GetHeight(source);
    const bool single = f.capture >= 0;
    int32_t work = -1;
    if (single) {
        // Undoes Filter_LayerBegin in reverse: first the state, then the target, then the matrices
        // that the reset replaced.
        g_RenderStateManager.PopState(true);
        Surface_ResetTarget();
        SetMatrices(f.savedWorld, f.savedView, f.captureProjection);
    } else {
        // The target cannot be read while it is drawn to, so the filtered picture goes to a second
        // surface first.
        work = TempSurface_Acquire(w, h);
        if (work < 0) return;
    }
    // The shader, states, depth and matrices in force here are put back at the end, so later
    // drawing does not notice the filter.
    ShaderAsset* remembered = g_PendingShader;
    g_RenderStateManager.PushState();
    Matrix world, view, projection;
    Graphics_GetMatrix(MATRIX_WORLD, world);
    Graphics_GetMatrix(MATRIX_VIEW, view);
    Graphics_GetMatrix(MATRIX_PROJECTION, projection);
    const float depth = GR_Depth;
    if (!single) Surface_SetTargetEx(0, work);
    Shader_SetPending(f.shader);
    // The shader is made current before the uniforms are set, since the handles were looked up in
    // it.
    Shader_CommitPending();
    g_RenderStateManager.SetState(RS_ZTestEnable, 0);
    g_RenderStateManager.SetState(RS_ZWriteEnable, 0);
    g_RenderStateManager.SetState(RS_BlendEnable, 0);
    g_RenderStateManager.SetState(RS_ColorWriteEnable, 0xFFFFFFFFu);
    g_RenderStateManager.SetState(RS_CullMode, 0);
    // Identity matrices let DrawWholeTarget give its positions directly in clip space.
    for (int slot : {MATRIX_WORLD, MATRIX_VIEW, MATRIX_PROJECTION}) SetIdentity(slot);
    const float seconds = float(double(f.elapsed) / 1000000.0);
    Shader_SetUniformF(f.vTime, 1, seconds, 0, 0, 0);
    Shader_SetUniformF(f.pTime, 1, seconds, 0, 0, 0);
    Shader_SetUniformF(f.surfaceDimensions, 2, float(w), float(h), 0, 0);
    // For a 640 by 360 surface this is 0.0015625 and about 0.00278.
    Shader_SetUniformF(f.surfaceTexelSize, 2, Inverse(w), Inverse(h), 0, 0);
    Shader_SetUniformF(f.camOffset, 2, cameraX, cameraY, 0, 0);
    Shader_SetUniformF(f.preMultiplyAlpha, 1, single ? 1.0f : 0.0f, 0, 0, 0);
    ApplyParameters(f, members);
    if (single) {
        // The capture holds premultiplied colour: lay it over the target.
        g_RenderStateManager.SetState(RS_BlendEnable, 1);
        g_RenderStateManager.SetState(RS_SepAlphaEnable, 0);
        g_RenderStateManager.SetState(RS_SrcBlend, 2);
        g_RenderStateManager.SetState(RS_DestBlend, 6);
    }
    GR_Depth = 0;
    DrawWholeTarget(single ? f.capture : source, w, h);
    if (!single) {
        Surface_ResetTarget();
        // The target reset set its own matrices, so identity is needed again for the copy back.
        for (int slot : {MATRIX_WORLD, MATRIX_VIEW, MATRIX_PROJECTION}) SetIdentity(slot);
        // The copy runs without the filter's shader, which would otherwise be applied twice.
        Shader_SetPending(nullptr);
        Shader_CommitPending();
        DrawWholeTarget(work, w, h);
        TempSurface_Release(work);
    } else {
        TempSurface_Release(f.capture);
        // Marks the capture as given back, so Filter_RoomEnd does not free a surface the pool may
        // have lent out again.
        f.capture = -1;
    }
    g_RenderStateManager.PopState(true);
    Shader_SetPending(remembered);
    Shader_CommitPending();
    GR_Depth = depth;
    SetMatrices(world, view, projection);
}

void Filter_RoomEnd(FilterState& f) {
    // Frees a capture still held when the room ends. Its pool entry goes at the next
    // TempSurface_EndStep, which drops surfaces that no longer exist.
    if (f.capture >= 0 && Surface_Exists(f.capture)) Surface_Free(f.capture, false);
    f.capture = -1;
}
