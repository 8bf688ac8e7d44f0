// A headless GL device (Mesa's software rasteriser) with one render target and a staging copy, for
// the device's tests and its draw rules' tests.
#pragma once

#include "GLDevice.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "DeviceTestShaders.h"
#include "DirectX11/ShaderM.h"
#include "HostGraphics.h"
#include "HostShaderCode.h"

constexpr HostFeatureLevel kLevels[] = {HostFeatureLevel::Level_11_0, HostFeatureLevel::Level_10_0};
constexpr uint32_t kWidth = 16, kHeight = 8;

// A headless GL device (Mesa's software rasteriser) with one render target and a staging copy.
class GLDeviceTest : public ::testing::Test {
protected:
    IHostDevice* device = nullptr;
    IHostContext* context = nullptr;
    HostTexture2D* target = nullptr;
    HostTexture2D* staging = nullptr;
    HostRenderTargetView* view = nullptr;

    void SetUp() override {
        HostFeatureLevel obtained{};
        const HRESULT hr = HostGraphics_CreateDevice(HostBackend::OpenGLHeadless, HostDriverType::Warp, 0, kLevels, 2,
                                                     nullptr, &device, &obtained, &context);
        if (FAILED(hr)) GTEST_SKIP() << "no EGL device could be created";
        ASSERT_EQ(obtained, HostFeatureLevel::Level_11_0);
        ASSERT_EQ(device->CreateTexture2D({kWidth, kHeight, 1, 1, HostFormat::R8G8B8A8_UNorm, 1, 0, HostUsage::Default,
                                           HOST_BIND_RENDER_TARGET | HOST_BIND_SHADER_RESOURCE, 0, 0},
                                          nullptr, 0, &target),
                  S_OK);
        ASSERT_EQ(device->CreateTexture2D({kWidth, kHeight, 1, 1, HostFormat::R8G8B8A8_UNorm, 1, 0, HostUsage::Staging, 0,
                                           HOST_CPU_ACCESS_READ, 0},
                                          nullptr, 0, &staging),
                  S_OK);
        ASSERT_EQ(device->CreateRenderTargetView(target, HostFormat::Unknown, &view), S_OK);
    }
    void TearDown() override {
        for (HostObject* o : std::initializer_list<HostObject*>{rasterizer, depthState, buffer, layout, ps, vs, view,
                                                                 staging, target, context, device})
            if (o) o->Release();
    }

    // Pass-through shaders and one triangle, clockwise as seen on screen (y down), covering the
    // top rows at the left edge only; drawn into the target with depth always passing.
    void BindTriangle() {
        ASSERT_EQ(device->CreateVertexShader(kColourVertexShader, sizeof kColourVertexShader, &vs), S_OK);
        ASSERT_EQ(device->CreatePixelShader(kColourPixelShader, sizeof kColourPixelShader, &ps), S_OK);
        const HostInputElementDesc elements[] = {{"POSITION", 0, HostFormat::R32G32B32_Float, 0, 0, false, 0},
                                                 {"COLOR", 0, HostFormat::R8G8B8A8_UNorm, 0, 12, false, 0}};
        ASSERT_EQ(device->CreateInputLayout(elements, 2, kColourVertexShader, sizeof kColourVertexShader, &layout), S_OK);
        const ColourVertex vertices[] = {{-1, 1, 0.5f, kRed}, {3, 1, 0.5f, kRed}, {-1, 0, 0.5f, kRed}};
        ASSERT_EQ(device->CreateBuffer({sizeof vertices, HostUsage::Dynamic, HOST_BIND_VERTEX_BUFFER, HOST_CPU_ACCESS_WRITE},
                                       nullptr, &buffer),
                  S_OK);
        HostMapped mapped{};
        ASSERT_EQ(context->Map(buffer, 0, HostMap::WriteDiscard, 0, &mapped), S_OK);
        std::memcpy(mapped.data, vertices, sizeof vertices);
        context->Unmap(buffer, 0);
        DepthAlways();
        const uint32_t stride = sizeof(ColourVertex), offset = 0;
        context->IASetVertexBuffers(0, 1, &buffer, &stride, &offset);
        context->IASetInputLayout(layout);
        context->IASetPrimitiveTopology(HostTopology::TriangleList);
        context->VSSetShader(vs);
        context->PSSetShader(ps);
        context->OMSetRenderTargets(1, &view, nullptr);
        const HostViewport viewport{0, 0, kWidth, kHeight, 0, 1};
        context->RSSetViewports(1, &viewport);
    }

    // The triangle bound and drawn unculled, with another target of the frame's size beside the
    // target; false (a failure noted) when it could not be had. The caller lets the other go.
    bool BindTriangleBesideAnother(HostTexture2D** other, HostRenderTargetView** otherView) {
        BindTriangle();
        SetRasterizer(HostCull::None);
        MakeTarget(other, otherView);
        return !HasFatalFailure();
    }
    // The triangle drawn into the other target.
    void DrawInto(HostRenderTargetView* otherView) {
        context->OMSetRenderTargets(1, &otherView, nullptr);
        context->Draw(3, 0);
    }

    // Another target of the frame's size in `format`, with its view (the caller lets both go).
    void MakeTarget(HostTexture2D** texture, HostRenderTargetView** targetView,
                    HostFormat format = HostFormat::R8G8B8A8_UNorm, uint32_t width = kWidth, uint32_t height = kHeight) {
        ASSERT_EQ(device->CreateTexture2D({width, height, 1, 1, format, 1, 0, HostUsage::Default,
                                           HOST_BIND_RENDER_TARGET | HOST_BIND_SHADER_RESOURCE, 0, 0},
                                          nullptr, 0, texture),
                  S_OK);
        ASSERT_EQ(device->CreateRenderTargetView(*texture, HostFormat::Unknown, targetView), S_OK);
    }

    // Depth testing that always passes (the fixture releases the state).
    void DepthAlways() {
        HostDepthStencilDesc always{};
        always.depthFunc = HostCompare::Always;
        ASSERT_EQ(device->CreateDepthStencilState(always, &depthState), S_OK);
        context->OMSetDepthStencilState(depthState, 0);
    }

    // A strip of vertices `stride` bytes apart fed to `vertexStage` through `layout`.
    void BindStrip(HostBuffer* vertices, uint32_t stride, HostInputLayout* layout, HostVertexShader* vertexStage) {
        const uint32_t offset = 0;
        context->IASetVertexBuffers(0, 1, &vertices, &stride, &offset);
        context->IASetInputLayout(layout);
        context->IASetPrimitiveTopology(HostTopology::TriangleStrip);
        context->VSSetShader(vertexStage);
    }

    void SetRasterizer(HostCull cull) {
        if (rasterizer) rasterizer->Release();
        rasterizer = nullptr;
        ASSERT_EQ(device->CreateRasterizerState({HostFill::Solid, cull, false, 0, 0, 0, true, false, false, false}, &rasterizer),
                  S_OK);
        context->RSSetState(rasterizer);
    }

    static constexpr uint32_t kRed = 0xFF0000FF, kOpaqueBlack = 0xFF000000;
    static constexpr float kBlack[4] = {0, 0, 0, 1};
    HostVertexShader* vs = nullptr;
    HostPixelShader* ps = nullptr;
    HostInputLayout* layout = nullptr;
    HostBuffer* buffer = nullptr;
    HostDepthStencilState* depthState = nullptr;
    HostRasterizerState* rasterizer = nullptr;

    // A headless swap chain of 64 x 32 on the device; the caller releases it.
    IHostSwapChain* HeadlessChain() {
        IHostAdapter* adapter = nullptr;
        EXPECT_EQ(device->GetAdapter(&adapter), S_OK);
        IHostSwapChain* chain = nullptr;
        const HostSwapChainDesc desc{64, 32, 0, 1, HostFormat::B8G8R8A8_UNorm, 1, 0, 1, nullptr, true, true, true};
        if (adapter) EXPECT_EQ(adapter->CreateSwapChain(device, desc, &chain), S_OK);
        if (adapter) adapter->Release();
        return chain;
    }

    // The pixels of the target (or of another texture of its size), rows top first, as read back
    // through the staging texture.
    std::vector<uint32_t> ReadBack(HostTexture2D* from = nullptr) {
        context->CopySubresourceRegion(staging, 0, 0, 0, 0, from ? from : target, 0, nullptr);
        HostMapped mapped{};
        EXPECT_EQ(context->Map(staging, 0, HostMap::Read, 0, &mapped), S_OK);
        std::vector<uint32_t> pixels(kWidth * kHeight);
        for (uint32_t y = 0; y < kHeight; ++y)
            std::memcpy(&pixels[y * kWidth], static_cast<uint8_t*>(mapped.data) + y * mapped.rowPitch, kWidth * 4);
        context->Unmap(staging, 0);
        return pixels;
    }
};
