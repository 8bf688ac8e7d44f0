// What the header decides as the game starts: by its runtime generation which drawing built-ins
// exist, by its options whether the game starts in full screen.
#include <gtest/gtest.h>

#include "Code_Function.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/StateManagerM.h"
#include "HostSystem.h"
#include "TestWorld.h"
#include "Win32_WindowM.h"

TEST(RuntimeGeneration, TheHeaderDecidesTheDeviceDataVersionAndTheStateBuiltins) {
    for (uint32_t generation : {1u, 2u}) {
        TestWorld world({});
        world.UseRuntimeGeneration(generation);
        world.Boot();
        const bool modern = generation > 1;
        EXPECT_EQ(g_DeviceDataMajorVersion, modern ? 2 : 1) << generation;
        int id = -1;
        EXPECT_EQ(Function_Find("matrix_stack_push", &id), modern) << generation;
        EXPECT_EQ(Function_Find("gpu_set_state", &id), modern) << generation;
        EXPECT_TRUE(Function_Find("matrix_build", &id)) << generation;  // in every generation
    }
}

TEST(HeaderOptions, AGameWhoseHeaderAsksForFullScreenStartsInItAndLeavesAtItsOwnSize) {
    TestWorld world({});
    world.UseOptionFlags(0x60 | 1);
    ASSERT_TRUE(world.Boot()) << world.Log();
    EXPECT_TRUE(Window_IsFullscreen());
    EXPECT_TRUE(Host()->WindowState().fullscreen);
    EXPECT_EQ(GR_D3D_BackBufferWidth(), 1920);  // the headless display
    EXPECT_EQ(GR_D3D_BackBufferHeight(), 1080);

    Window_SetFullscreen(false);
    world.Step(11);  // the display reset countdown
    EXPECT_FALSE(GR_WindowMode().fullscreenActive);
    EXPECT_EQ(GR_D3D_BackBufferWidth(), 1024);  // the header's window size
    EXPECT_EQ(GR_D3D_BackBufferHeight(), 576);
}

TEST(HeaderOptions, WithoutTheOptionTheGameStartsInAWindowOfItsOwnSize) {
    TestWorld world({});
    ASSERT_TRUE(world.Boot()) << world.Log();
    EXPECT_FALSE(Window_IsFullscreen());
    EXPECT_FALSE(GR_WindowMode().fullscreenActive);
    EXPECT_EQ(GR_D3D_BackBufferWidth(), 1024);
}
