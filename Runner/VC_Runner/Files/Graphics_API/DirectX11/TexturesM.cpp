#include "TexturesM.h"

#include "Graphics_DisplayM.h"
#include "RenderStateManager.h"
#include "StateManagerM.h"

namespace {
GRTexture* s_deviceStage[kDeviceStages] = {};
}

GRTexture* GR_Texture_CreateRGBA(const uint8_t* pixels, int32_t width, int32_t height) {
    if (!GR_D3D_Device || !pixels || width <= 0 || height <= 0) return nullptr;
    HostTexture2DDesc desc{};
    desc.width = static_cast<uint32_t>(width);
    desc.height = static_cast<uint32_t>(height);
    desc.mipLevels = 1;
    desc.arraySize = 1;
    desc.format = HostFormat::R8G8B8A8_UNorm;
    desc.sampleCount = 1;
    desc.usage = HostUsage::Default;
    desc.bindFlags = HOST_BIND_SHADER_RESOURCE;
    auto* texture = new GRTexture;
    texture->width = width;
    texture->height = height;
    HRESULT hr = GR_D3D_Device->CreateTexture2D(desc, pixels, desc.width * 4, &texture->texture);
    GR_D3D_CheckResult(hr, "GR_D3D_Device->CreateTexture2D", __FILE__, __LINE__);
    if (SUCCEEDED(hr)) {
        hr = GR_D3D_Device->CreateShaderResourceView(texture->texture, &texture->view);
        GR_D3D_CheckResult(hr, "GR_D3D_Device->CreateShaderResourceView", __FILE__, __LINE__);
    }
    if (FAILED(hr)) {
        GR_Texture_Free(texture);
        return nullptr;
    }
    return texture;
}

void GR_Texture_Free(GRTexture* texture) {
    if (!texture) return;
    g_RenderStateManager.ForgetTexture(texture);
    for (int stage = 0; stage < kDeviceStages; ++stage)
        if (s_deviceStage[stage] == texture) {
            s_deviceStage[stage] = nullptr;
            if (GR_D3D_Context) {
                HostShaderView* none = nullptr;
                GR_D3D_Context->PSSetShaderResources(static_cast<uint32_t>(stage), 1, &none);
            }
        }
    if (texture->view) texture->view->Release();
    if (texture->texture) texture->texture->Release();
    delete texture;
}

void GR_Texture_Set(int stage, GRTexture* texture) {
    g_RenderStateManager.SetTexture(stage, texture);
    if (stage < 0 || stage >= kDeviceStages || !GR_D3D_Context) return;
    if (s_deviceStage[stage] == texture) return;
    // A sampler change at an empty stage waits for its texture; binding one builds the sampler.
    if (!s_deviceStage[stage] && texture) GR_D3D_MarkDirty(DSO_DIRTY_SAMPLER0 << stage);
    s_deviceStage[stage] = texture;
    HostShaderView* view = texture ? texture->view : nullptr;
    GR_D3D_Context->PSSetShaderResources(static_cast<uint32_t>(stage), 1, &view);
}

GRTexture* GR_Texture_DeviceBound(int stage) {
    return stage >= 0 && stage < kDeviceStages ? s_deviceStage[stage] : nullptr;
}

void GR_Texture_ForgetDeviceBindings() {
    for (GRTexture*& t : s_deviceStage) t = nullptr;
}
