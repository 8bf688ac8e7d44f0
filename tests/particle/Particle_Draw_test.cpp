// Particle drawing on the recording device: one quad per particle, the blend states of additive
// types restored, the world matrix of a global-space system restored, and the shape images.
#include "ParticleTestSupport.h"

#include <cmath>
#include <string>
#include <vector>

#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/VertexBuilderM.h"
#include "Graphics_DrawState.h"
#include "Graphics_Texture.h"
#include "Graphics_TextureGroup.h"
#include "Matrix.h"
#include "RecordingDevice.h"
#include "RenderStateManager.h"

namespace {

// Runs the particle drawing code against a device that records its calls, so results can be read
// from the call log, from the render state manager or from an image buffer instead of a screen.
// The fixture brings up the device, the texture manager and the drawing statics before the
// particle textures are made, and takes them down in the opposite direction. The drawing tests
// share one pattern: create particles, update once, note the state, draw and compare.
class ParticleDrawTest : public ParticleTest {
protected:
    void SetUp() override {
        // The backend has to be chosen before GR_D3D_Init, which creates the device. TearDown sets
        // it back to Auto because the variable is global.
        g_GraphicsBackend = HostBackend::Recording;
        ASSERT_TRUE(GR_D3D_Init(nullptr, 64, 64, 0));
        TextureLoadManager_Create();
        Draw_PrepareStatics();
        ParticleTest::SetUp();
        Particle_CreateTextures();
    }
    void TearDown() override {
        ParticleTest::TearDown();
        // The textures belong to the device, so they are released while it still exists.
        GR_Texture_FreeAll();
        GR_D3D_Shutdown();
        g_GraphicsBackend = HostBackend::Auto;
    }
    static std::vector<uint32_t> BlendStates() {
        const RenderStateManager& rs = g_RenderStateManager;
        return {rs.GetState(RS_SrcBlend), rs.GetState(RS_DestBlend), rs.GetState(RS_SrcBlendAlpha),
                rs.GetState(RS_DestBlendAlpha)};
    }
};

TEST_F(ParticleDrawTest, EveryShapeHasATextureAndEachParticleIsOneQuad) {
    // Valid slots are 0 to 14; 15 is the first one past the end and has to answer -1.
    for (int32_t s = 0; s < 15; ++s) EXPECT_GE(Particle_ShapeTexture(s), 0) << "slot " << s;
    EXPECT_EQ(Particle_ShapeTexture(15), -1);
    const int32_t ps = ParticleSystem_CreateOnLayer(-1, false);
    const int32_t type = FixedType(10);
    ParticleType_Get(type)->shape = 1;
    ParticleSystem_CreateParticles(ps, 10, 10, type, 5, false, 0);
    ParticleSystem_Update(ps);
    // Vertices still waiting from earlier work are pushed out before the log is cleared, so they
    // are not counted below. The second flush, after the draw, is needed for the opposite reason:
    // without it batched quads might not have reached the log yet.
    VertexBuilder::Flush();
    RecordingLog* log = RecordingDevice_Log(GR_D3D_Device);
    ASSERT_NE(log, nullptr);
    log->enabled = true;  // the recording device keeps its call log only when asked
    log->calls.clear();
    ParticleSystem_Draw(ps, 0xFFFFFF, 1);
    VertexBuilder::Flush();
    int vertices = 0;
    // Only entries that start with exactly "Draw(" count, and stoi reads the digits up to the
    // first other character, so "Draw(30, 0)" would add 30.
    for (const std::string& call : log->calls)
        if (call.rfind("Draw(", 0) == 0) vertices += std::stoi(call.substr(5));
    EXPECT_EQ(vertices, 5 * 6) << "one quad of two triangles per particle";
}

TEST_F(ParticleDrawTest, AdditiveTypesLeaveTheBlendStatesAsTheyWere) {
    const int32_t ps = ParticleSystem_CreateOnLayer(-1, false);
    const int32_t glow = FixedType(10), plain = FixedType(10);
    ParticleType_Get(glow)->additive = true;
    ParticleSystem_CreateParticles(ps, 0, 0, plain, 1, false, 0);
    ParticleSystem_CreateParticles(ps, 0, 0, glow, 2, false, 0);
    ParticleSystem_Update(ps);
    const std::vector<uint32_t> before = BlendStates();
    // Both orders matter. From old to new the list ends on the additive particles, so the states
    // must be restored after the loop; the other way the additive ones come first and the states
    // must change back before the plain one.
    for (bool oldToNew : {true, false}) {
        ParticleSystem_Get(ps)->oldtonew = oldToNew;
        ParticleSystem_Draw(ps, 0xFFFFFF, 1);
        EXPECT_EQ(BlendStates(), before);
    }
    // A list that ends early (at a particle whose life is 0) after an additive one restores them too.
    ParticleSystem_CreateParticles(ps, 0, 0, FixedType(0), 1, false, 0);
    // Old to new puts the particle with life 0 last. No update runs between its creation and the
    // draw, since that would remove it.
    ParticleSystem_Get(ps)->oldtonew = true;
    ParticleSystem_Draw(ps, 0xFFFFFF, 1);
    EXPECT_EQ(BlendStates(), before);
}

TEST_F(ParticleDrawTest, AGlobalSpaceSystemDrawsWithoutTheWorldMatrixAndRestoresIt) {
    const int32_t ps = ParticleSystem_CreateOnLayer(-1, false);
    ParticleSystem_Get(ps)->globalSpace = true;
    const int32_t type = FixedType(10);
    ParticleSystem_CreateParticles(ps, 0, 0, type, 1, false, 0);
    ParticleSystem_Update(ps);
    Matrix world;
    Matrix_BuildRotationZ(world, 30);
    // With both a rotation and a translation in the matrix, losing either part would show in the
    // comparison below.
    world.m[12] = 5;
    Graphics_SetMatrix(MATRIX_WORLD, world);
    ParticleSystem_Draw(ps, 0xFFFFFF, 1);
    Matrix after;
    Graphics_GetMatrix(MATRIX_WORLD, after);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(after.m[i], world.m[i]);
}

TEST_F(ParticleDrawTest, ShapeImagesAreWhiteWithTheirMaskInAlpha) {
    std::vector<uint8_t> image(64 * 64 * 4);
    // Disk: opaque inside, clear in the corners; ring: clear at its centre, visible at radius 20.
    Particle_BuildShapeImage(1, image.data());
    // A pixel's alpha is at (row * 64 + column) * 4 + 3, so this is the centre, row 32 and column
    // 32, while image[3] is the top-left corner.
    EXPECT_EQ(image[(32 * 64 + 32) * 4 + 3], 255);
    EXPECT_EQ(image[3], 0);
    EXPECT_EQ(image[(32 * 64 + 32) * 4 + 0], 255);
    // The buffer still holds the disk, whose centre is opaque, so the 0 expected next proves that
    // clear pixels are written too.
    Particle_BuildShapeImage(6, image.data());
    EXPECT_EQ(image[(32 * 64 + 32) * 4 + 3], 0);
    EXPECT_GT(image[(32 * 64 + 52) * 4 + 3], 100);
}

}  // namespace
