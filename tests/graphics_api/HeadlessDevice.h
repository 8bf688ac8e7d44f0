// The engine's device on the headless OpenGL back end, for a fixture's SetUp and TearDown.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "DirectX11/Graphics_DisplayM.h"

// width × height; a fatal failure when it cannot start, the test skipped where no EGL device
// could be made.
inline void StartHeadlessDevice(int32_t width, int32_t height) {
    g_GraphicsBackend = HostBackend::OpenGLHeadless;
    ASSERT_TRUE(GR_D3D_Init(nullptr, width, height, 0));
    if (!GR_D3D_Device) GTEST_SKIP() << "no EGL device could be created";
}

// A device as new as the first, for a case that compares frames each drawn from the start.
inline void RestartHeadlessDevice(int32_t width, int32_t height) {
    GR_D3D_Shutdown();
    EXPECT_TRUE(GR_D3D_Init(nullptr, width, height, 0));
}

inline void StopHeadlessDevice() {
    GR_D3D_Shutdown();
    g_GraphicsBackend = HostBackend::Auto;
}
