// The header's runtime generation decides, as the game loads, which drawing built-ins exist.
#include <gtest/gtest.h>

#include "Code_Function.h"
#include "DirectX11/StateManagerM.h"
#include "TestWorld.h"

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
