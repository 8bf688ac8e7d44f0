/*
 * Holds the device's render and sampler settings as plain values and turns them into device state
 * objects and constant buffers when a draw needs them. The setters write to g_DeviceStateDesc and
 * mark the touched group in g_DeviceStateDirty; GR_D3D_ApplyStates later handles just the marked
 * groups. Between the two, a comparison with the settings last used and a small cache of objects
 * per kind avoid creating the same object again. Constant buffers for materials, lights and
 * matrices are refreshed only for draws with the built-in shaders, and their marks wait until such
 * a draw comes.
 */
#include "StateManagerM.h"

#include <array>
#include <bit>
#include <cfloat>
#include <cstring>

#include "Graphics_DisplayM.h"
#include "Matrix.h"
#include "RenderStateManager.h"
#include "TexturesM.h"

// When set, it hears of render state, sampler state and initialisation calls before they are
// carried out, including ids and stages that are then ignored.
DeviceStateReceiver* g_DeviceStateReceiver = nullptr;
// Marks add up until GR_D3D_ApplyStates clears them. Code that changes g_DeviceStateDesc directly
// has to set the matching bit itself, or the device keeps the old state.
uint32_t g_DeviceStateDirty = 0;
DeviceStateDesc g_DeviceStateDesc{};
// A copy of g_DeviceStateDesc.lightingEnable; every place here that writes the one also writes the
// other.
bool g_DeviceLighting = false;
int32_t g_DeviceDataMajorVersion = 2;
DeviceLights g_DeviceLights{};
LightTable g_LightTable{};

namespace {

// There is one slot, so saves do not nest: a second save replaces the first.
DeviceStateDesc s_backup{};

// State objects by their settings: settings met before bind the object made then instead of a new
// one (a frame switches between a few blends and samplers many times). Bounded: when full, the
// next entry not bound anywhere makes room.
template <typename Desc, typename Object, size_t N>
class StateCache {
public:
    template <typename Create, typename Bound>
    Object* Find(const Desc& desc, Create create, Bound bound) {
        // An entry without an object never matches, so settings whose creation gave no object are
        // tried again at the next request.
        for (Entry& entry : entries_)
            if (entry.object && entry.desc == desc) return entry.object;
        for (size_t tries = 0; tries < N; ++tries) {
            Entry& entry = entries_[next_];
            next_ = (next_ + 1) % N;
            // Entries are replaced in turn, passing over bound ones: with next_ at 3 and entry 3
            // bound, entry 4 is released and reused. Releasing a bound object would leave
            // s_objects pointing at something the cache no longer holds.
            if (entry.object && bound(entry.object)) continue;
            GR_Release(entry.object);
            entry.desc = desc;
            create(desc, &entry.object);
            return entry.object;
        }
        return nullptr;  // N above the objects bound at once makes this unreachable
    }
    void Release() {
        for (Entry& entry : entries_) GR_Release(entry.object);
        next_ = 0;
    }

private:
    struct Entry {
        Desc desc{};
        Object* object = nullptr;
    };
    Entry entries_[N];
    size_t next_ = 0;
};

// The cache's object for the settings, made by `create` (named in a failure report) when new;
// `bound` is the one in use, which the cache keeps.
template <typename Desc, typename Object, size_t N>
Object* Obtain(StateCache<Desc, Object, N>& cache, const Desc& desc,
               HRESULT (IHostDevice::*create)(const Desc&, Object**), const char* call, Object* bound) {
    // The returned object still belongs to the cache, so callers must not release it. The object
    // being replaced counts as bound too, since it stays current on the device until the new one
    // is set.
    return cache.Find(
        desc,
        [&](const Desc& wanted, Object** made) {
            GR_D3D_CheckResult((GR_D3D_Device->*create)(wanted, made), call, __FILE__, __LINE__);
        },
        [bound](Object* object) { return object == bound; });
}

StateCache<HostBlendDesc, HostBlendState, 8> s_blends;
StateCache<HostDepthStencilDesc, HostDepthStencilState, 8> s_depthStencils;
// Eight entries are more than can be filled: two fill modes times three cull modes give at most
// six different descriptions.
StateCache<HostRasterizerDesc, HostRasterizerState, 8> s_rasterizers;
// While one stage gets a new sampler, the other stages hold at most kDeviceStages - 1 objects, so
// with twice that many entries there is always one to replace.
StateCache<HostSamplerDesc, HostSamplerState, 2 * kDeviceStages> s_samplers;

// The blend, rasterizer, depth-stencil and sampler pointers are borrowed from the caches above;
// the four buffers are owned here. GR_D3D_ReleaseStateObjects depends on that difference.
struct DeviceStateObjects {
    HostBlendState* blend = nullptr;
    HostRasterizerState* rasterizer = nullptr;
    HostDepthStencilState* depthStencil = nullptr;
    HostSamplerState* sampler[kDeviceStages] = {};
    HostBuffer* matrices = nullptr;
    HostBuffer* lights = nullptr;
    HostBuffer* pixelMaterial = nullptr;
    HostBuffer* vertexMaterial = nullptr;
} s_objects;

// The settings each bound state object was made from. Settings unchanged since then bind the
// same object again without its description being built and looked up: the caches keep every
// bound object, until all are released and the bound ones are forgotten.
template <size_t N>
using StateWords = std::array<uint32_t, N>;
// All words start at zero, which can equal real settings. That does no harm, because StillMadeFrom
// also asks for an existing object.
struct MadeFrom {
    StateWords<6> blend{};
    StateWords<10> depthStencil{};
    StateWords<2> rasterizer{};
    StateWords<10> sampler[kDeviceStages]{};
} s_madeFrom;

// Whether `object` is still made from `now`; it is remembered as made from it when not.
template <size_t N, typename Object>
bool StillMadeFrom(StateWords<N>& made, const StateWords<N>& now, const Object* object) {
    // A null object forces a new lookup even for equal words, as after a release. On false the new
    // words are already recorded, so the caller has to obtain the object right away.
    if (object && made == now) return true;
    made = now;
    return false;
}

// Float settings travel through the setters as the bits of a 32-bit word: 0x3F800000 is 1.0.
float FloatBits(uint32_t word) {
    float f;
    std::memcpy(&f, &word, sizeof f);
    return f;
}

template <typename T>
void Put(uint8_t* out, size_t offset, T value) {
    std::memcpy(out + offset, &value, sizeof value);
}

// Creates the buffer on first use, then writes and binds it.
void UploadBuffer(HostBuffer*& buffer, uint32_t size, const void* data, bool pixelStage, uint32_t slot) {
    // The size counts only at creation, so each buffer variable must always be used with the same
    // size. If creation yields nothing, nothing is bound and the next upload tries again.
    if (!buffer) {
        const HostBufferDesc desc{size, HostUsage::Default, HOST_BIND_CONSTANT_BUFFER, 0};
        GR_D3D_CheckResult(GR_D3D_Device->CreateBuffer(desc, nullptr, &buffer), "GR_D3D_Device->CreateBuffer",
                           __FILE__, __LINE__);
        if (!buffer) return;
    }
    GR_D3D_Context->UpdateSubresource(buffer, 0, nullptr, data, 0, 0);
    if (pixelStage)
        GR_D3D_Context->PSSetConstantBuffers(slot, 1, &buffer);
    else
        GR_D3D_Context->VSSetConstantBuffers(slot, 1, &buffer);
}

// The slots must agree with the built-in shaders' blocks: matrices 0, vertex material 1 and lights
// 2 in the vertex stage, and the pixel material at 0 in the pixel stage.
void ApplyBuffers(uint32_t dirty) {
    if (dirty & DSO_DIRTY_MATRICES) {
        // The block's own product: the setters keep it the world-view times the projection.
        const Matrix* block = Graphics_MatrixBlock();
        // Three 4x4 matrices of 64 bytes each, at byte offsets 0, 64 and 128: world, world-view,
        // then world-view-projection.
        float data[48];
        std::memcpy(data, block[MATRIX_WORLD].m, 64);
        std::memcpy(data + 16, block[MATRIX_WORLD_VIEW].m, 64);
        std::memcpy(data + 32, block[MATRIX_WORLD_VIEW_PROJECTION].m, 64);
        UploadBuffer(s_objects.matrices, kMatricesBufferSize, data, false, 0);
    }
    if (dirty & DSO_DIRTY_VERTEX_MATERIAL) {
        uint8_t data[kVertexMaterialBufferSize];
        GR_D3D_FillVertexMaterial(data);
        UploadBuffer(s_objects.vertexMaterial, kVertexMaterialBufferSize, data, false, 1);
    }
    if (dirty & DSO_DIRTY_LIGHTS) {
        uint8_t data[kLightsBufferSize];
        GR_D3D_FillLights(data);
        UploadBuffer(s_objects.lights, kLightsBufferSize, data, false, 2);
    }
    if (dirty & DSO_DIRTY_PIXEL_MATERIAL) {
        uint8_t data[kPixelMaterialBufferSize];
        GR_D3D_FillPixelMaterial(data);
        UploadBuffer(s_objects.pixelMaterial, kPixelMaterialBufferSize, data, true, 0);
    }
}

void MakeBlend() {
    const DeviceStateDesc& d = g_DeviceStateDesc;
    HostBlendDesc desc{};
    HostRenderTargetBlend& t = desc.target[0];
    t.blendEnable = d.blendEnable;
    t.srcBlend = static_cast<HostBlend>(GR_D3D_MapBlend(d.srcBlend));
    t.destBlend = static_cast<HostBlend>(GR_D3D_MapBlend(d.destBlend));
    t.blendOp = HostBlendOp::Add;
    // Direct3D takes no colour factors in the alpha half of a blend, hence the separate mapping.
    t.srcBlendAlpha = static_cast<HostBlend>(GR_D3D_MapBlendAlpha(d.srcBlendAlpha));
    t.destBlendAlpha = static_cast<HostBlend>(GR_D3D_MapBlendAlpha(d.destBlendAlpha));
    t.blendOpAlpha = HostBlendOp::Add;
    // Only the four channel bits reach the description. Masks 0x1F and 0x0F differ as words and
    // lead here, but the cache then returns the same object for both.
    t.writeMask = static_cast<uint8_t>(d.colourWriteMask & 0xF);
    s_objects.blend = Obtain(s_blends, desc, &IHostDevice::CreateBlendState, "GR_D3D_Device->CreateBlendState",
                             s_objects.blend);
}

void ApplyBlend() {
    const DeviceStateDesc& d = g_DeviceStateDesc;
    const StateWords<6> words{d.blendEnable, uint32_t(d.srcBlend), uint32_t(d.destBlend), uint32_t(d.srcBlendAlpha),
                              uint32_t(d.destBlendAlpha), d.colourWriteMask};
    // Setting a state to the value it already has still marks it dirty; this comparison is what
    // keeps such a call from building a description. The bind below happens either way.
    if (!StillMadeFrom(s_madeFrom.blend, words, s_objects.blend)) MakeBlend();
    const float factor[4] = {0, 0, 0, 0};
    GR_D3D_Context->OMSetBlendState(s_objects.blend, factor, 0xFFFFFFFFu);
}

void MakeDepthStencil() {
    const DeviceStateDesc& d = g_DeviceStateDesc;
    HostDepthStencilDesc desc{};
    desc.depthEnable = d.depthEnable;
    desc.depthWriteAll = d.depthWrite;
    desc.depthFunc = static_cast<HostCompare>(GR_D3D_MapCompare(d.depthFunc));
    desc.stencilEnable = d.stencilEnable;
    desc.stencilReadMask = static_cast<uint8_t>(d.stencilReadMask);
    desc.stencilWriteMask = static_cast<uint8_t>(d.stencilWriteMask);
    const HostStencilFace face{static_cast<HostStencilOp>(GR_D3D_MapStencilOp(d.stencilFailOp)),
                               static_cast<HostStencilOp>(GR_D3D_MapStencilOp(d.stencilDepthFailOp)),
                               static_cast<HostStencilOp>(GR_D3D_MapStencilOp(d.stencilPassOp)),
                               static_cast<HostCompare>(GR_D3D_MapCompare(d.stencilFunc))};
    // There is one set of stencil settings, so front and back faces get the same operations.
    desc.front = desc.back = face;
    s_objects.depthStencil = Obtain(s_depthStencils, desc, &IHostDevice::CreateDepthStencilState,
                                    "GR_D3D_Device->CreateDepthStencilState", s_objects.depthStencil);
}

void ApplyDepthStencil() {
    const DeviceStateDesc& d = g_DeviceStateDesc;
    const StateWords<10> words{d.depthEnable,
                               d.depthWrite,
                               uint32_t(d.depthFunc),
                               d.stencilEnable,
                               d.stencilReadMask,
                               d.stencilWriteMask,
                               uint32_t(d.stencilFailOp),
                               uint32_t(d.stencilDepthFailOp),
                               uint32_t(d.stencilPassOp),
                               uint32_t(d.stencilFunc)};
    if (!StillMadeFrom(s_madeFrom.depthStencil, words, s_objects.depthStencil)) MakeDepthStencil();
    // The stencil reference goes in with the bind and is no part of the object, so it is left out
    // of the words: a new reference alone reuses the object.
    GR_D3D_Context->OMSetDepthStencilState(s_objects.depthStencil, d.stencilRef);
}

void MakeRasterizer() {
    const DeviceStateDesc& d = g_DeviceStateDesc;
    HostRasterizerDesc desc{};
    // Codes 1 and 2 both draw as wireframe; any other, such as the initial 3, is solid.
    desc.fill = d.fillMode == 1 || d.fillMode == 2 ? HostFill::Wireframe : HostFill::Solid;
    desc.cull = d.cullMode == 1 ? HostCull::Front : d.cullMode == 2 ? HostCull::Back : HostCull::None;
    desc.frontCounterClockwise = false;
    desc.depthClip = true;
    // Scissoring is on in every rasterizer object made here, so the current scissor rectangle
    // limits all drawing with them.
    desc.scissor = true;
    s_objects.rasterizer = Obtain(s_rasterizers, desc, &IHostDevice::CreateRasterizerState,
                                  "GR_D3D_Device->CreateRasterizerState", s_objects.rasterizer);
}

void ApplyRasterizer() {
    const DeviceStateDesc& d = g_DeviceStateDesc;
    const StateWords<2> words{uint32_t(d.fillMode), uint32_t(d.cullMode)};
    if (!StillMadeFrom(s_madeFrom.rasterizer, words, s_objects.rasterizer)) MakeRasterizer();
    GR_D3D_Context->RSSetState(s_objects.rasterizer);
}

HostFilter SamplerFilter(int stage) {
    const DeviceStateDesc& d = g_DeviceStateDesc;
    // A mip filter of 2 selects anisotropic filtering whatever the other two say.
    if (d.mipFilter[stage] == 2) return HostFilter::Anisotropic;
    // Each linear filter adds its own bit: min and mag linear with mip at 0 give 0x10 | 0x04 =
    // 0x14, and all three linear give 0x15.
    uint32_t bits = 0;
    if (d.mipFilter[stage] == 1) bits |= 0x01;
    if (d.magFilter[stage] == 1) bits |= 0x04;
    if (d.minFilter[stage] == 1) bits |= 0x10;
    return static_cast<HostFilter>(bits);
}

void BuildSamplers(uint32_t dirty) {
    const DeviceStateDesc& d = g_DeviceStateDesc;
    int highest = -1;
    for (int stage = 0; stage < kDeviceStages; ++stage) {
        if (!(dirty & (DSO_DIRTY_SAMPLER0 << stage))) continue;
        highest = stage;
        // Floats are compared by their bits, so a NaN equals itself and does not cause a rebuild
        // at each call. The feature level is included because maxLod below depends on it.
        const StateWords<10> words{uint32_t(d.mipFilter[stage]),
                                   uint32_t(d.magFilter[stage]),
                                   uint32_t(d.minFilter[stage]),
                                   uint32_t(d.addressU[stage]),
                                   uint32_t(d.addressV[stage]),
                                   std::bit_cast<uint32_t>(d.lodBias[stage]),
                                   uint32_t(d.maxAnisotropy[stage]),
                                   std::bit_cast<uint32_t>(d.minLod[stage]),
                                   std::bit_cast<uint32_t>(d.maxLod[stage]),
                                   uint32_t(GR_D3D_FeatureLevel())};
        if (StillMadeFrom(s_madeFrom.sampler[stage], words, s_objects.sampler[stage])) continue;
        HostSamplerDesc desc{};
        desc.filter = SamplerFilter(stage);
        desc.addressU = d.addressU[stage] == 0 ? HostAddress::Wrap : HostAddress::Clamp;
        desc.addressV = d.addressV[stage] == 0 ? HostAddress::Wrap : HostAddress::Clamp;
        desc.addressW = HostAddress::Clamp;
        desc.mipLodBias = d.lodBias[stage];
        desc.maxAnisotropy = static_cast<uint32_t>(d.maxAnisotropy[stage]);
        desc.comparison = HostCompare::Never;
        desc.minLod = d.minLod[stage];
        // At level 9_3 and below the stage's maxLod setting has no effect.
        desc.maxLod = GR_D3D_FeatureLevel() <= HostFeatureLevel::Level_9_3 ? FLT_MAX : d.maxLod[stage];
        // Stages with equal settings share one object, so an entry may be replaced only if no
        // other stage holds it; looking at this stage alone would not be enough.
        s_objects.sampler[stage] = s_samplers.Find(
            desc,
            [](const HostSamplerDesc& wanted, HostSamplerState** made) {
                GR_D3D_CheckResult(GR_D3D_Device->CreateSamplerState(wanted, made), "", "", 0);
            },
            [stage](HostSamplerState* object) {
                // The stage's own object is replaced by this one, so it may go.
                for (int other = 0; other < kDeviceStages; ++other)
                    if (other != stage && s_objects.sampler[other] == object) return true;
                return false;
            });
    }
    // The call binds a run starting at stage 0. With stages 0 and 3 dirty it sets four samplers,
    // and stages 1 and 2 simply get the objects they already had.
    if (highest >= 0) GR_D3D_Context->PSSetSamplers(0, static_cast<uint32_t>(highest + 1), s_objects.sampler);
}

void MarkSampler(int stage) {
    // Without a texture on the stage no mark is set. The new value is already in the description
    // and is used when the stage's bit is next set.
    if (GR_Texture_DeviceBound(stage)) g_DeviceStateDirty |= DSO_DIRTY_SAMPLER0 << stage;
}

}  // namespace

uint32_t GR_D3D_MapBlend(int32_t code) {
    // Codes outside the accepted ones, such as 0, 12 or 13, become 1.
    return (code >= 2 && code <= 11) || code == 14 || code == 15 ? static_cast<uint32_t>(code) : 1;
}

uint32_t GR_D3D_MapBlendAlpha(int32_t code) {
    // Colour factors are folded onto their alpha counterparts: 3 becomes 5, 4 becomes 6, 9 becomes
    // 7 and 10 becomes 8.
    switch (code) {
        case 2: return 2;
        case 3: case 5: return 5;
        case 4: case 6: return 6;
        case 7: case 9: return 7;
        case 8: case 10: return 8;
        case 11: return 11;
        case 14: return 14;
        case 15: return 15;
        default: return 1;
    }
}

// Out-of-range codes fall back to 8 for comparisons and to 1 for stencil operations, so the casts
// to the host enums get values from a known range.
uint32_t GR_D3D_MapCompare(int32_t code) { return code >= 1 && code <= 7 ? static_cast<uint32_t>(code) : 8; }
uint32_t GR_D3D_MapStencilOp(int32_t code) { return code >= 2 && code <= 8 ? static_cast<uint32_t>(code) : 1; }

void GR_D3D_SetRenderState(int id, uint32_t value) {
    if (g_DeviceStateReceiver) g_DeviceStateReceiver->RenderState(id, value);
    DeviceStateDesc& d = g_DeviceStateDesc;
    const auto code = static_cast<int32_t>(value);
    uint32_t dirty = 0;
    switch (id) {
        case 1:
            d.depthEnable = value != 0;
            // With a data version of 1 or lower, switching the depth test also switches depth
            // writing, and state 4 has to come after it to differ. From version 2 the two are
            // independent.
            if (g_DeviceDataMajorVersion <= 1) d.depthWrite = value != 0;
            dirty = DSO_DIRTY_DEPTHSTENCIL;
            break;
        case 2: d.fillMode = code; dirty = DSO_DIRTY_RASTERIZER; break;
        case 4: d.depthWrite = value != 0; dirty = DSO_DIRTY_DEPTHSTENCIL; break;
        case 5: d.alphaTestEnable = value != 0; dirty = DSO_DIRTY_PIXEL_MATERIAL; break;
        // This leaves srcBlendAlpha alone; a caller that wants alpha to follow has to set state 34
        // as well. The same holds for states 7 and 35.
        case 6: d.srcBlend = code; dirty = DSO_DIRTY_BLEND; break;
        case 7: d.destBlend = code; dirty = DSO_DIRTY_BLEND; break;
        case 8: d.cullMode = code; dirty = DSO_DIRTY_RASTERIZER; break;
        case 9: d.depthFunc = code; dirty = DSO_DIRTY_DEPTHSTENCIL; break;
        case 10: d.alphaRef = code; dirty = DSO_DIRTY_PIXEL_MATERIAL; break;
        case 12: d.blendEnable = value != 0; dirty = DSO_DIRTY_BLEND; break;
        // Both material buffers carry the fog switch, so both are marked; with one alone, the
        // vertex and pixel stages could disagree about fog.
        case 13: d.fogEnable = value != 0; dirty = DSO_DIRTY_PIXEL_MATERIAL | DSO_DIRTY_VERTEX_MATERIAL; break;
        case 15: d.fogColour = value; dirty = DSO_DIRTY_PIXEL_MATERIAL; break;
        case 17: d.fogStart = FloatBits(value); dirty = DSO_DIRTY_VERTEX_MATERIAL; break;
        case 18: d.fogEnd = FloatBits(value); dirty = DSO_DIRTY_VERTEX_MATERIAL; break;
        case 21:
            d.lightingEnable = g_DeviceLighting = value != 0;
            dirty = DSO_DIRTY_VERTEX_MATERIAL;
            break;
        case 24: d.colourWriteMask = value; dirty = DSO_DIRTY_BLEND; break;
        case 25: d.stencilEnable = value != 0; dirty = DSO_DIRTY_DEPTHSTENCIL; break;
        case 26: d.stencilFailOp = code; dirty = DSO_DIRTY_DEPTHSTENCIL; break;
        case 27: d.stencilDepthFailOp = code; dirty = DSO_DIRTY_DEPTHSTENCIL; break;
        case 28: d.stencilPassOp = code; dirty = DSO_DIRTY_DEPTHSTENCIL; break;
        case 29: d.stencilFunc = code; dirty = DSO_DIRTY_DEPTHSTENCIL; break;
        case 30: d.stencilRef = value; dirty = DSO_DIRTY_DEPTHSTENCIL; break;
        case 31: d.stencilReadMask = value; dirty = DSO_DIRTY_DEPTHSTENCIL; break;
        case 32: d.stencilWriteMask = value; dirty = DSO_DIRTY_DEPTHSTENCIL; break;
        case 34: d.srcBlendAlpha = code; dirty = DSO_DIRTY_BLEND; break;
        case 35: d.destBlendAlpha = code; dirty = DSO_DIRTY_BLEND; break;
        default: break;
    }
    g_DeviceStateDirty |= dirty;
}

void GR_D3D_SetSamplerState(int stage, int state, uint32_t value) {
    if (g_DeviceStateReceiver) g_DeviceStateReceiver->SamplerState(stage, state, value);
    // Rejecting the stage here keeps the array writes below in bounds and the mark's shift within
    // the sampler bits.
    if (stage < 0 || stage >= kDeviceStages || state < 0 || state > 8) return;
    DeviceStateDesc& d = g_DeviceStateDesc;
    const auto code = static_cast<int32_t>(value);
    switch (state) {
        case 0: d.magFilter[stage] = code; break;
        case 1: d.minFilter[stage] = code; break;
        case 2: d.addressU[stage] = code; break;
        case 3: d.addressV[stage] = code; break;
        case 4: d.mipFilter[stage] = code; break;
        case 5: d.minLod[stage] = FloatBits(value); break;
        case 6: d.maxLod[stage] = FloatBits(value); break;
        case 7: d.lodBias[stage] = FloatBits(value); break;
        // The range check leaves only state 8 for this branch.
        default: d.maxAnisotropy[stage] = code; break;
    }
    MarkSampler(stage);
}

void GR_D3D_InitStateDesc() {
    if (g_DeviceStateReceiver) g_DeviceStateReceiver->InitStateDesc();
    // Only the fields listed are reset; the rest, such as the stencil, fog and sampler settings,
    // keep their values.
    DeviceStateDesc& d = g_DeviceStateDesc;
    d.srcBlend = 2;
    d.destBlend = 1;
    d.srcBlendAlpha = 2;
    d.destBlendAlpha = 1;
    d.cullMode = 0;
    d.lightingEnable = g_DeviceLighting = true;
    d.blendEnable = false;
    d.depthEnable = true;
    d.fillMode = 3;
    // Sets bits 1 to 13 in one go, the sampler bits among them, because the fields above were
    // written without the setters that would have marked them.
    g_DeviceStateDirty |= 0x3FFE;
}

void GR_D3D_SaveStateDesc() { s_backup = g_DeviceStateDesc; }

void GR_D3D_RestoreStateDesc() {
    // The copy bypasses the setters, so the receiver is not told of the individual values, and the
    // marks and the lighting copy have to be brought up to date by hand.
    g_DeviceStateDesc = s_backup;
    g_DeviceStateDirty |= 0x3FFE;
    g_DeviceLighting = g_DeviceStateDesc.lightingEnable;
}

void GR_D3D_FillVertexMaterial(uint8_t (&out)[kVertexMaterialBufferSize]) {
    const DeviceStateDesc& d = g_DeviceStateDesc;
    const float range = d.fogEnd - d.fogStart;
    Put<int32_t>(out, 0, d.lightingEnable ? 1 : 0);
    Put<int32_t>(out, 4, d.fogEnable ? 1 : 0);
    Put<float>(out, 8, d.fogStart);
    // The shader gets the reciprocal of the fog range: start 100 and end 300 give 1/200 = 0.005.
    // An empty or reversed range gives 1, which avoids a division by zero.
    Put<float>(out, 12, range > 0 ? 1.0f / range : 1.0f);
}

void GR_D3D_FillPixelMaterial(uint8_t (&out)[kPixelMaterialBufferSize]) {
    const DeviceStateDesc& d = g_DeviceStateDesc;
    // The buffer comes from the stack uninitialised and is uploaded whole, so the bytes not
    // written below must be cleared.
    std::memset(out, 0, sizeof out);
    Put<int32_t>(out, 0, d.fogEnable ? 1 : 0);
    // The lowest byte comes first and the top byte is ignored: 0x00FF8000 becomes 0.0, about 0.502
    // and 1.0.
    for (int c = 0; c < 3; ++c)
        Put<float>(out, 4 + 4 * c, static_cast<float>((d.fogColour >> (8 * c)) & 0xFF) * (1.0f / 255.0f));
    Put<int32_t>(out, 16, d.alphaTestEnable ? 1 : 0);
    Put<float>(out, 20, static_cast<float>(d.alphaRef) / 255.0f);
}

void GR_D3D_FillLights(uint8_t (&out)[kLightsBufferSize]) {
    // An unused slot holds a valid direction, a range of 1 and black, so it adds no light and
    // leaves the shader neither a zero vector nor a zero range.
    static constexpr float kFiller[8] = {0, 1, 0, 1, 0, 0, 0, 0};
    std::memcpy(out, g_DeviceLights.ambient, 16);
    // After the 16 ambient bytes come eight directional slots of 32 bytes, then eight point slots
    // from byte 272. A light keeps its index in either table: light 2 goes to byte 80 if
    // directional or to 336 if a point light, and its other slot stays filler.
    for (int i = 0; i < 8; ++i) {
        const DeviceLight& light = g_DeviceLights.light[i];
        uint8_t* directional = out + 16 + 32 * i;
        uint8_t* point = out + 16 + 256 + 32 * i;
        std::memcpy(directional, kFiller, 32);
        std::memcpy(point, kFiller, 32);
        if (!light.enabled) continue;
        const float entry[8] = {light.x,         light.y,         light.z,         light.range,
                                light.colour[0], light.colour[1], light.colour[2], light.colour[3]};
        std::memcpy(light.point ? point : directional, entry, 32);
    }
}

void GR_D3D_ApplyStates(bool defaultShaders) {
    const uint32_t dirty = g_DeviceStateDirty;
    // Without a device or context the marks are kept, so the settings reach the device at a later
    // call.
    if (dirty == 0 || !GR_D3D_Device || !GR_D3D_Context) return;
    if (defaultShaders) ApplyBuffers(dirty);
    if (dirty & DSO_DIRTY_BLEND) ApplyBlend();
    if (dirty & DSO_DIRTY_DEPTHSTENCIL) ApplyDepthStencil();
    if (dirty & DSO_DIRTY_RASTERIZER) ApplyRasterizer();
    // The mask covers the sampler bits, 4 to 11.
    if (dirty & 0x0FF0) BuildSamplers(dirty);
    // Under other shaders the buffer marks survive, since ApplyBuffers was skipped. Clearing them
    // would leave the next built-in draw with old matrices, lights or materials.
    g_DeviceStateDirty = defaultShaders ? 0 : dirty & DSO_DIRTY_BUFFERS;
}

void GR_D3D_ReleaseStateObjects() {
    GR_Release(s_objects.matrices);
    s_blends.Release();
    s_depthStencils.Release();
    s_rasterizers.Release();
    s_samplers.Release();
    // The caches have released these objects, so the borrowed pointers are only forgotten, not
    // released again. Being null, they make StillMadeFrom fail and the objects are created anew.
    // No dirty bit is set here, so that happens only once their groups are marked.
    s_objects.blend = nullptr;
    s_objects.depthStencil = nullptr;
    s_objects.rasterizer = nullptr;
    for (HostSamplerState*& sampler : s_objects.sampler) sampler = nullptr;
    GR_Release(s_objects.pixelMaterial);
    GR_Release(s_objects.vertexMaterial);
    GR_Release(s_objects.lights);
}

void RenderStateManager_InitDefaults() { g_RenderStateManager.InitDefaults(); }
void RenderStateManager_ResetDeviceStates() { g_RenderStateManager.ResetDeviceStates(); }
void RenderStateManager_PushState() { g_RenderStateManager.PushState(); }
// The textures of the block are not bound again: the game binds its own as it draws.
void RenderStateManager_PopState() { g_RenderStateManager.PopState(false); }
// A freshly constructed manager takes the old one's place; InitDefaults is not called here.
void RenderStateManager_ForgetRun() { g_RenderStateManager = RenderStateManager{}; }
