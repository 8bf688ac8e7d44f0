// A booted world's frames as the device presented them: a room painted one colour over the
// window's, and each frame stepped and read back whole, its pixels as 0xBBGGRR.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "DirectX11/Graphics_DisplayM.h"
#include "Game_Options.h"
#include "Graphics_DrawView.h"
#include "Room_Class.h"
#include "Run_State.h"
#include "TestWorld.h"
#include "Win32_Mapping.h"

class PresentedFrames {
public:
    // After the boot: the current room clears to roomColour over windowColour, and the first frame,
    // which makes the application surface, is stepped. False without a room.
    bool Start(TestWorld& world, int32_t roomColour, int32_t windowColour) {
        m_world = &world;
        g_Options.windowColour = windowColour;
        CRoom* room = Run_GetCurrentRoom();
        if (!room) return false;
        room->backgroundColour = roomColour;
        room->showBackgroundColour = true;
        room->clearDisplayBuffer = true;
        width = GR_D3D_BackBufferWidth();
        height = GR_D3D_BackBufferHeight();
        world.Step(1);
        return true;
    }
    // Steps a frame that is read back (the first read makes every frame after it drawn whole).
    std::vector<uint8_t> Frame() const {
        std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
        GR_D3D_ReadPresented(rgba.data(), width, height);
        m_world->Step(1);
        EXPECT_TRUE(GR_D3D_ReadPresented(rgba.data(), width, height));
        return rgba;
    }
    // Puts back what a case and Start change of the process's drawing: the device's back end, the
    // options, the display settings, the surface's kept aspect.
    static void Restore() {
        g_GraphicsBackend = HostBackend::Auto;
        Mapping_World().keepAspect = false;
        g_Options = GameOptions{};
        Display_Settings() = DisplaySettings{};
    }
    int32_t At(const std::vector<uint8_t>& rgba, int x, int y) const {
        const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return int32_t(p[0]) | int32_t(p[1]) << 8 | int32_t(p[2]) << 16;
    }

    int32_t width = 0, height = 0;

private:
    TestWorld* m_world = nullptr;
};
