/*
 * Creates, writes, binds and frees the device's textures, and keeps the stack of surfaces that are
 * drawn into. Pixels go to the device as RGBA levels, each further one averaged from the one
 * before, either at once or through a fill the device takes. Drawing goes to the top entry of the
 * target stack, or to the screen target when that entry has no usable surface. A multisampled
 * target is drawn into one texture and read from another, so it is resolved when it is bound to a
 * stage. Stage bindings and target entries are borrowed pointers, which is why freeing a texture
 * first takes it out of both. A change of target flushes the vertex batch before the entry
 * changes.
 */
#include "TexturesM.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <iterator>
#include <vector>

#include "VertexBuilderM.h"

#include "Console.h"

#include "Graphics_DisplayM.h"
#include "RenderStateManager.h"
#include "StateManagerM.h"

namespace {

// Counts the stage changes that reach the device, not the requests: setting the texture a stage
// already holds leaves it alone.
int32_t s_swapCount = 0;
// What each device stage holds. Null means the stage shows the fallback, so a null here still has
// a view bound once the fallback exists.
GRTexture* s_deviceStage[kDeviceStages] = {};
// Opaque white, shown by every stage that holds no texture: a shader sampling one reads white.
GRTexture* s_fallback = nullptr;
constexpr int32_t kFallbackSide = 16;
int32_t s_antialias = 0;

// One level of the target stack. The pointers are borrowed; GR_Texture_Free clears them from every
// entry.
struct TargetEntry {
    GRTexture* colour[4] = {};
    // Stored together with colour slot 0, and compared in GR_Texture_Set so that the surface is
    // not read while it is a target.
    GRTexture* depth = nullptr;
};
TargetEntry s_targets[kRenderTargetEntries];
// The current entry. Entry 0 is the base, which is never popped; entries above the current one may
// still hold pointers from earlier pushes.
int s_targetIndex = 0;
}

// The longer side is halved, rounding down, until it is 1, and each size counts as a level: 256 x
// 64 gives 9, and 5 x 3 gives 3 (5, 2, 1).
int32_t GR_Texture_MipCount(int32_t width, int32_t height, int32_t mipLimit) {
    int32_t side = std::max(width, height), levels = 1;
    while (side > 1) {
        side /= 2;
        ++levels;
    }
    // The limit counts the levels below the full-size one, hence the extra 1: a limit of 3 turns 9
    // levels into 4. A limit of 0 or less keeps the whole chain.
    if (mipLimit >= 1 && levels > mipLimit + 1) levels = mipLimit + 1;
    return levels;
}

// Each output channel is the truncated mean of a 2 x 2 block, so 1, 1, 1, 0 gives 0. At least one
// side of the input must be above 1. With an odd side the last column or row takes no part: a
// width of 5 gives 2 texels, read from columns 0 to 3.
void GR_Texture_BuildMipLevel(const uint8_t* in, int32_t width, int32_t height, uint8_t* out) {
    const int32_t w = std::max(1, width / 2), h = std::max(1, height / 2);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                auto at = [&](int32_t sx, int32_t sy) {
                    return static_cast<uint32_t>(in[(static_cast<size_t>(sy) * static_cast<size_t>(width) + sx) * 4 + c]);
                };
                // Wide enough for the sum before the division: four channels of 255 make 1020.
                uint32_t v;
                // Once one side is down to 1 there is no second row or column to read, so only the
                // two texels along the other side are averaged.
                if (width > 1 && height > 1)
                    v = (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1)) / 4;
                else if (width > 1)
                    v = (at(2 * x, 0) + at(2 * x + 1, 0)) / 2;
                else
                    v = (at(0, 2 * y) + at(0, 2 * y + 1)) / 2;
                out[(static_cast<size_t>(y) * static_cast<size_t>(w) + x) * 4 + c] = static_cast<uint8_t>(v);
            }
}

namespace {

// Level 0 from the pixels, every further level from the one before, two buffers in turn.
void WriteLevels(const uint8_t* pixels, int32_t width, int32_t height, uint32_t levels, const HostLevelWrite& write) {
    write(0, pixels);
    std::vector<uint8_t> a, b;
    const uint8_t* level = pixels;
    int32_t w = width, h = height;
    for (uint32_t l = 1; l < levels; ++l) {
        const int32_t nw = std::max(1, w / 2), nh = std::max(1, h / 2);
        // Odd levels go to one buffer and even levels to the other, so the level being read is
        // never the one being resized or overwritten. The data given to `write` is reused two
        // levels later, so it must be consumed during the call.
        std::vector<uint8_t>& out = (l & 1) ? a : b;
        out.resize(static_cast<size_t>(nw) * static_cast<size_t>(nh) * 4);
        GR_Texture_BuildMipLevel(level, w, h, out.data());
        write(l, out.data());
        level = out.data();
        w = nw;
        h = nh;
    }
}

// The texture and its view, its levels written by `write` once the texture exists; null when the
// device refuses or a side is above the largest (reported in a message box).
template <class Write>
GRTexture* CreateRGBA(int32_t width, int32_t height, bool mips, int32_t mipLimit, Write&& write) {
    if (width > kMaxTextureDimension || height > kMaxTextureDimension) {
        char text[256];
        std::snprintf(text, sizeof text,
                      "Attempting to create a texture of size %d x %d in SetupD3DTexture, this is bigger than the "
                      "maximum allowable dimension (%d)\n",
                      width, height, kMaxTextureDimension);
        GR_D3D_ShowMessage(text);
        return nullptr;
    }
    HostTexture2DDesc desc{};
    desc.width = static_cast<uint32_t>(width);
    desc.height = static_cast<uint32_t>(height);
    desc.mipLevels = static_cast<uint32_t>(mips ? GR_Texture_MipCount(width, height, mipLimit) : 1);
    desc.arraySize = 1;
    desc.format = HostFormat::R8G8B8A8_UNorm;
    desc.sampleCount = 1;
    desc.usage = HostUsage::Default;
    desc.bindFlags = HOST_BIND_SHADER_RESOURCE;
    auto* texture = new GRTexture;
    texture->width = width;
    texture->height = height;
    texture->mipLevels = static_cast<int32_t>(desc.mipLevels);
    HRESULT hr = GR_D3D_Device->CreateTexture2D(desc, nullptr, 0, &texture->texture);
    GR_D3D_CheckResult(hr, "GR_D3D_Device->CreateTexture2D", __FILE__, __LINE__);
    if (SUCCEEDED(hr)) {
        // The levels are written before the view is made, and `write` runs inside this call, so
        // callers may capture their locals by reference in it.
        write(texture->texture, desc.mipLevels);
        hr = GR_D3D_Device->CreateShaderResourceView(texture->texture, &texture->view);
        GR_D3D_CheckResult(hr, "GR_D3D_Device->CreateShaderResourceView", __FILE__, __LINE__);
    }
    if (FAILED(hr)) {
        // Releases whatever was made before the failure, along with the GRTexture itself.
        GR_Texture_Free(texture);
        return nullptr;
    }
    return texture;
}

}  // namespace

GRTexture* GR_Texture_CreateRGBA(const uint8_t* pixels, int32_t width, int32_t height, bool mips, int32_t mipLimit) {
    if (!GR_D3D_Device || !pixels || width <= 0 || height <= 0) return nullptr;
    return CreateRGBA(width, height, mips, mipLimit, [&](HostTexture2D* texture, uint32_t levels) {
        WriteLevels(pixels, width, height, levels, [&](uint32_t level, const void* data) {
            // Shifting matches the repeated halving in WriteLevels, and the floor of 1 covers the
            // short side: a 4 x 16 texture at level 4 would otherwise get a width of 0. The row
            // pitch is four bytes a texel, so a width of 10 at level 2 has rows of 8 bytes.
            const uint32_t levelWidth = std::max(1u, static_cast<uint32_t>(width) >> level);
            GR_D3D_Context->UpdateSubresource(texture, level, nullptr, data, levelWidth * 4, 0);
        });
    });
}

// One level, with its contents left to GR_Texture_WriteRows; until rows are written, nothing here
// gives the texels a value.
GRTexture* GR_Texture_CreateRGBAUnwritten(int32_t width, int32_t height) {
    if (!GR_D3D_Device || width <= 0 || height <= 0) return nullptr;
    return CreateRGBA(width, height, false, 0, [](HostTexture2D*, uint32_t) {});
}

// `pixels` points at the first row to write, not at row 0 of the texture, and its rows are packed
// at the full width. Only level 0 is written; a request reaching past the last row is ignored
// whole.
void GR_Texture_WriteRows(GRTexture* texture, int32_t top, int32_t rows, const uint8_t* pixels) {
    // Subtracting from the height avoids an overflow in top + rows. With a height of 64 and a top
    // of 60, 4 rows pass and 5 do not.
    if (!texture || !texture->texture || !pixels || top < 0 || rows <= 0 || rows > texture->height - top) return;
    // Right and bottom are exclusive: rows 60 to 63 are given as top 60, bottom 64.
    const HostBox box{0, uint32_t(top), 0, uint32_t(texture->width), uint32_t(top + rows), 1};
    GR_D3D_Context->UpdateSubresource(texture->texture, 0, &box, pixels, uint32_t(texture->width) * 4, 0);
}

// Returns null when the device takes no fills, so a caller must be ready to create the texture
// another way. The source hands its pixels to a callback that writes every level before it
// returns, so they need to live only that long.
GRTexture* GR_Texture_CreateRGBALater(int32_t width, int32_t height, bool mips, int32_t mipLimit, GRPixelSource source) {
    if (!GR_D3D_Device || !source || width <= 0 || height <= 0 || !GR_D3D_Device->TakesTextureFills()) return nullptr;
    return CreateRGBA(width, height, mips, mipLimit, [&](HostTexture2D* texture, uint32_t levels) {
        // The fill may run after this function has returned, so it owns the source and holds
        // copies of the sizes; references to the parameters would dangle.
        GR_D3D_Device->TakeTextureFill(texture, [source = std::move(source), width, height, levels](const HostLevelWrite& write) {
            source([&](const uint8_t* pixels) { WriteLevels(pixels, width, height, levels, write); });
        });
    });
}

// Codes outside this list become Unknown, which makes GR_Texture_CreateTarget return null.
HostFormat GR_Texture_FormatToHost(int32_t format) {
    switch (format) {
        case 6: return HostFormat::R8G8B8A8_UNorm;
        case 9: return HostFormat::R16_Float;
        case 10: return HostFormat::R32_Float;
        case 11: return HostFormat::B4G4R4A4_UNorm;
        case 12: return HostFormat::R8_UNorm;
        case 13: return HostFormat::R8G8_UNorm;
        case 14: return HostFormat::R16G16B16A16_Float;
        case 15: return HostFormat::R32G32B32A32_Float;
        default: return HostFormat::Unknown;
    }
}

// A code without a host format gives 1 rather than an error, so a result of 1 does not show that
// the code is known.
int32_t GR_Texture_FormatPixelSize(int32_t format) {
    const HostFormat host = GR_Texture_FormatToHost(format);
    return host == HostFormat::Unknown ? 1 : static_cast<int32_t>(HostFormat_Size(host));
}

// A level is kept only when it is a power of two above 1 and its own bit is in the device's mask:
// 4 needs bit value 4, and 6 always becomes 0. Targets that already exist keep their samples; the
// level is read when a target is created.
void GR_D3D_SetAntialias(int32_t level) {
    const uint32_t mask = GR_D3D_MultisampleMask();
    s_antialias = level > 1 && std::has_single_bit(uint32_t(level)) && (uint32_t(level) & mask) ? level : 0;
}

int32_t GR_D3D_Antialias() { return s_antialias; }

namespace {

// The samples a target of the format is drawn with: the antialiasing level where the device
// offers it for the format, else one.
uint32_t TargetSamples(HostFormat format) {
    if (s_antialias <= 1) return 1;
    // Stays 0 if the query leaves it unset, and the target then falls back to one sample.
    uint32_t levels = 0;
    GR_D3D_CheckResult(GR_D3D_Device->CheckMultisampleQualityLevels(format, uint32_t(s_antialias), &levels),
                       "GR_D3D_Device->CheckMultisampleQualityLevels", __FILE__, __LINE__);
    return levels > 0 ? uint32_t(s_antialias) : 1;
}

}  // namespace

GRTexture* GR_Texture_CreateTarget(int32_t width, int32_t height, int32_t format) {
    if (!GR_D3D_Device || width <= 0 || height <= 0 || width > kMaxTextureDimension || height > kMaxTextureDimension)
        return nullptr;
    const HostFormat host = GR_Texture_FormatToHost(format);
    if (host == HostFormat::Unknown) return nullptr;
    const uint32_t samples = TargetSamples(host);
    HostTexture2DDesc desc{};
    desc.width = static_cast<uint32_t>(width);
    desc.height = static_cast<uint32_t>(height);
    desc.mipLevels = 1;
    desc.arraySize = 1;
    desc.format = host;
    desc.sampleCount = 1;
    desc.usage = HostUsage::Default;
    // With multisampling this texture is only read from, and the second one below is drawn into;
    // with one sample a single texture serves both.
    desc.bindFlags = HOST_BIND_SHADER_RESOURCE | (samples > 1 ? 0u : uint32_t(HOST_BIND_RENDER_TARGET));
    auto* texture = new GRTexture;
    texture->width = width;
    texture->height = height;
    texture->format = format;
    HRESULT hr = GR_D3D_Device->CreateTexture2D(desc, nullptr, 0, &texture->texture);
    GR_D3D_CheckResult(hr, "GR_D3D_Device->CreateTexture2D", __FILE__, __LINE__);
    if (SUCCEEDED(hr)) {
        hr = GR_D3D_Device->CreateShaderResourceView(texture->texture, &texture->view);
        GR_D3D_CheckResult(hr, "GR_D3D_Device->CreateShaderResourceView", __FILE__, __LINE__);
    }
    if (SUCCEEDED(hr) && samples > 1) {
        HostTexture2DDesc drawn = desc;
        drawn.sampleCount = samples;
        drawn.bindFlags = HOST_BIND_RENDER_TARGET;
        hr = GR_D3D_Device->CreateTexture2D(drawn, nullptr, 0, &texture->multisample);
        GR_D3D_CheckResult(hr, "GR_D3D_Device->CreateTexture2D", __FILE__, __LINE__);
    }
    if (SUCCEEDED(hr)) {
        // The target view belongs to whichever texture is drawn into, while the shader view always
        // belongs to the single-sample one.
        HostTexture2D* drawnInto = texture->multisample ? texture->multisample : texture->texture;
        hr = GR_D3D_Device->CreateRenderTargetView(drawnInto, HostFormat::Unknown, &texture->target);
        GR_D3D_CheckResult(hr, "GR_D3D_Device->CreateRenderTargetView", __FILE__, __LINE__);
    }
    // A new target holds zeros, never what the memory held before.
    if (SUCCEEDED(hr)) {
        const float zero[4] = {0, 0, 0, 0};
        GR_D3D_Context->ClearRenderTargetView(texture->target, zero);
    }
    if (FAILED(hr)) {
        GR_Texture_Free(texture);
        return nullptr;
    }
    return texture;
}

namespace {

// Whether the texture is a colour target of an entry from the base one to the current one.
bool IsColourTargetUpToCurrent(const GRTexture* texture) {
    // Entries below the current one count as in use, since a pop makes them the drawing target
    // again.
    for (int entry = 0; entry <= s_targetIndex; ++entry)
        for (const GRTexture* slot : s_targets[entry].colour)
            if (slot == texture) return true;
    return false;
}

// The stage shows the fallback: it holds no texture.
void ShowFallback(int stage) {
    // Cleared even when there is no fallback yet; GR_Texture_CreateFallback then finds the null
    // and binds the white texture.
    s_deviceStage[stage] = nullptr;
    HostShaderView* view = s_fallback ? s_fallback->view : nullptr;
    GR_D3D_Context->PSSetShaderResources(static_cast<uint32_t>(stage), 1, &view);
}

}  // namespace

void GR_Texture_CreateFallback() {
    // A second call does nothing while a fallback exists.
    if (!GR_D3D_Device || !GR_D3D_Context || s_fallback) return;
    const std::vector<uint8_t> white(size_t(kFallbackSide) * kFallbackSide * 4, 0xFF);
    s_fallback = GR_Texture_CreateRGBA(white.data(), kFallbackSide, kFallbackSide);
    for (int stage = 0; stage < kDeviceStages; ++stage)
        if (!s_deviceStage[stage]) ShowFallback(stage);
}

void GR_Texture_Free(GRTexture* texture) {
    if (!texture) return;
    // A sprite, font or page freed between draws may still be the open batch's texture.
    VertexBuilder::ForgetTexture(texture);
    g_RenderStateManager.ForgetTexture(texture);
    // A surface drawn into stays until its target is reset: freed, the target would draw into
    // nothing. The screen target goes with the device whatever is bound.
    if (texture != GR_D3D_ScreenTarget() && IsColourTargetUpToCurrent(texture)) {
        GR_WindowModeHost().runtimeError(
            "Cannot free this surface - call surface_reset_target before calling surface_free\n");
        return;
    }
    // The stages are moved to the fallback before the view is released, so none is left recorded
    // with a deleted texture.
    for (int stage = 0; stage < kDeviceStages; ++stage)
        if (s_deviceStage[stage] == texture && GR_D3D_Context) ShowFallback(stage);
    // Every entry, the ones above the current one too: none may keep a freed texture.
    for (TargetEntry& entry : s_targets) {
        for (GRTexture*& slot : entry.colour)
            if (slot == texture) slot = nullptr;
        if (entry.depth == texture) entry.depth = nullptr;
    }
    GR_Release(texture->target);
    GR_Release(texture->view);
    GR_Release(texture->multisample);
    GR_Release(texture->texture);
    delete texture;
}

void GR_Texture_Resolve(GRTexture* texture) {
    if (!texture || !texture->multisample || !texture->texture || !GR_D3D_Context) return;
    // Unchanged since the last resolve: nothing to do. A device that keeps no stamps resolves each time.
    const uint64_t stamp = GR_D3D_Context->ContentStamp(texture->multisample);
    // A stamp of 0 means the device keeps none, so it never counts as unchanged.
    if (stamp != 0 && stamp == texture->resolvedStamp) return;
    GR_D3D_Context->ResolveSubresource(texture->texture, 0, texture->multisample, 0,
                                       GR_Texture_FormatToHost(texture->format));
    texture->resolvedStamp = stamp;
}

// The reverse of a resolve: copies the single-sample contents into the drawn texture, for when the
// former was written directly.
void GR_Texture_SpreadToSamples(GRTexture* texture) {
    if (!texture || !texture->multisample || !texture->texture || !GR_D3D_Context) return;
    GR_D3D_Context->ResolveSubresource(texture->multisample, 0, texture->texture, 0,
                                       GR_Texture_FormatToHost(texture->format));
    // Both textures now hold the same image, so the new stamp is recorded and the next resolve is
    // skipped until something is drawn.
    texture->resolvedStamp = GR_D3D_Context->ContentStamp(texture->multisample);
}

// The render-state manager gets every request, even one the device side then refuses, so its
// record and s_deviceStage can differ.
void GR_Texture_Set(int stage, GRTexture* texture) {
    g_RenderStateManager.SetTexture(stage, texture);
    if (stage < 0 || stage >= kDeviceStages) return;
    if (s_deviceStage[stage] == texture) {
        GR_Texture_Resolve(texture);  // a target read again after more was drawn into it
        return;
    }
    // A texture cannot be read where it is drawn into: above the base entry a target is not bound
    // and the stage keeps what it held.
    if (texture && s_targetIndex > 0) {
        const TargetEntry& entry = s_targets[s_targetIndex];
        if (entry.depth == texture) {
            g_DebugConsole->Output("Trying to set texture that is also bound as depth buffer - bailing...\n");
            return;
        }
        if (std::find(std::begin(entry.colour), std::end(entry.colour), texture) != std::end(entry.colour)) {
            g_DebugConsole->Output("Trying to set texture that is also bound as surface - bailing...\n");
            return;
        }
    }
    if (!GR_D3D_Context) return;
    ++s_swapCount;
    // A texture without a view of its own shows what an empty stage does.
    if (!texture || !texture->view) {
        ShowFallback(stage);
        return;
    }
    GR_Texture_Resolve(texture);
    // A sampler change at an empty stage waits for its texture; binding one builds the sampler.
    if (!s_deviceStage[stage]) GR_D3D_MarkDirty(DSO_DIRTY_SAMPLER0 << stage);
    s_deviceStage[stage] = texture;
    GR_D3D_Context->PSSetShaderResources(static_cast<uint32_t>(stage), 1, &texture->view);
}

// Rebinds the fallback on every stage, whatever was recorded, and counts each as a swap.
void GR_Texture_ResetStages() {
    if (!GR_D3D_Device || !GR_D3D_Context) return;
    for (int stage = 0; stage < kDeviceStages; ++stage) {
        ShowFallback(stage);
        ++s_swapCount;
    }
}

int32_t GR_Texture_SwapCount() { return s_swapCount; }
void GR_Texture_ResetSwapCount() { s_swapCount = 0; }

// Null both for a stage out of range and for one that shows the fallback.
GRTexture* GR_Texture_DeviceBound(int stage) {
    return stage >= 0 && stage < kDeviceStages ? s_deviceStage[stage] : nullptr;
}

void GR_Texture_ForgetDeviceBindings() {
    for (GRTexture*& t : s_deviceStage) t = nullptr;
    GRTexture* fallback = s_fallback;
    // Cleared before the free, so that nothing can bind the fallback again while it is being
    // released.
    s_fallback = nullptr;
    GR_Texture_Free(fallback);
}

// The new entry starts as a copy of the current one, so drawing goes on into the same surfaces and
// the device needs no call. Returns false when the stack is full, and the index then stays put.
bool GR_Surface_PushTarget() {
    if (s_targetIndex >= kRenderTargetEntries - 1) return false;
    s_targets[s_targetIndex + 1] = s_targets[s_targetIndex];
    ++s_targetIndex;
    return true;
}

bool GR_Surface_PopTarget() {
    // Vertices still waiting were meant for the entry being left, so they are drawn before the
    // index moves.
    VertexBuilder::Flush();
    // At the base entry the index stays 0 and its targets are simply bound again.
    if (s_targetIndex > 0) --s_targetIndex;
    GR_Surface_ApplyTargets();
    return true;
}

// Changes the current entry only, so the entries below keep their surfaces for the pop. A null
// texture empties the slot; a slot outside 0 to 3 is refused.
bool GR_Surface_SetTarget(int slot, GRTexture* texture) {
    VertexBuilder::Flush();
    if (slot < 0 || slot > 3) return false;
    s_targets[s_targetIndex].colour[slot] = texture;
    if (slot == 0) s_targets[s_targetIndex].depth = texture;
    GR_Surface_ApplyTargets();
    return true;
}

namespace {

// A texture cannot be read while it is drawn into.
void UnbindFromStages(const GRTexture* texture) {
    for (int stage = 0; stage < kDeviceStages; ++stage)
        if (s_deviceStage[stage] == texture) ShowFallback(stage);
}

}  // namespace

void GR_Surface_ApplyTargets() {
    if (!GR_D3D_Context) return;
    HostRenderTargetView* views[4] = {};
    bool any = false;
    for (int slot = 0; slot < 4; ++slot) {
        GRTexture* t = s_targets[s_targetIndex].colour[slot];
        // A slot without a target view is passed to the device as null; the other slots keep their
        // positions.
        if (!t || !t->target) continue;
        views[slot] = t->target;
        any = true;
        UnbindFromStages(t);
    }
    // No surface set: the frame's own target, the screen target.
    if (!any) {
        views[0] = GR_D3D_ScreenTargetView();
        if (GRTexture* screen = GR_D3D_ScreenTarget()) UnbindFromStages(screen);
    }
    // All four slots are set together, so a surface left over from the previous entry does not
    // stay bound.
    GR_D3D_Context->OMSetRenderTargets(4, views, nullptr);
}

int GR_Surface_TargetDepth() { return s_targetIndex; }

// Null also means that no surface is set in the slot, as when drawing goes to the screen target.
GRTexture* GR_Surface_GetTarget(int slot) {
    return slot >= 0 && slot < 4 ? s_targets[s_targetIndex].colour[slot] : nullptr;
}
