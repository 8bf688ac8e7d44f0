// The device layer on a headless GL device: what is drawn through the batch is what the
// presented frame reads back, and the frame dump writes that frame as a PNG.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CaptureConsole.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/VertexBuilderM.h"
#include "Image_Decode.h"

namespace {

struct FanVertex {
    float x, y, z;
    uint32_t colour;
};

constexpr int32_t kFrameWidth = 32, kFrameHeight = 16;

class DeviceFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_GraphicsBackend = HostBackend::OpenGLHeadless;
        ASSERT_TRUE(GR_D3D_Init(nullptr, kFrameWidth, kFrameHeight, 0));
        if (!GR_D3D_Device) GTEST_SKIP() << "no EGL device could be created";
    }
    void TearDown() override {
        GR_D3D_Shutdown();
        g_GraphicsBackend = HostBackend::Auto;
        unsetenv("TOLVANE_FRAME_DUMP");
    }
    // A fan over the left half of the frame: (0,0) (w/2,0) (w/2,h) (0,h), in room pixels.
    void LeftHalfFan(uint32_t colour) {
        auto* v = static_cast<FanVertex*>(VertexBuilder::AllocVerts(PRIM_TRIANGLEFAN, nullptr, VF_COLOUR, 4));
        ASSERT_NE(v, nullptr);
        const float half = kFrameWidth / 2.0f;
        v[0] = {0, 0, 0, colour};
        v[1] = {half, 0, 0, colour};
        v[2] = {half, float(kFrameHeight), 0, colour};
        v[3] = {0, float(kFrameHeight), 0, colour};
    }
    static uint32_t Pixel(const std::vector<uint8_t>& rgba, int x, int y) {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * kFrameWidth + x) * 4];
        return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
    }
    ConsoleCapture console;
};

TEST_F(DeviceFrameTest, APresentedFrameReadsBackAsDrawn) {
    Start_Frame();
    Draw_Clear(0xFF0000FFu);      // red
    LeftHalfFan(0xFF00FF00u);     // green, unfolded into two triangles
    Graphics_SetViewport(24, 0, 8, 8);
    GR_D3D_Clear(0xFFFF0000u, 1.0f, 0, 1);  // blue, only inside the viewport
    Graphics_SetViewport(0, 0, kFrameWidth, kFrameHeight);
    End_Frame(true);
    std::vector<uint8_t> frame(kFrameWidth * kFrameHeight * 4);
    ASSERT_TRUE(GR_D3D_ReadPresented(frame.data(), kFrameWidth, kFrameHeight));
    struct Probe {
        int x, y;
        uint32_t rgba;
    };
    const Probe probes[] = {{1, 1, 0xFF00FF00u},   {14, 14, 0xFF00FF00u}, {1, 14, 0xFF00FF00u},
                            {17, 1, 0xFF0000FFu},  {20, 14, 0xFF0000FFu}, {25, 1, 0xFFFF0000u},
                            {31, 7, 0xFFFF0000u},  {25, 9, 0xFF0000FFu}};
    for (const Probe& p : probes) EXPECT_EQ(Pixel(frame, p.x, p.y), p.rgba) << p.x << "," << p.y;
    EXPECT_EQ(console.Text().find("Draw failed"), std::string::npos) << console.Text();
}

TEST_F(DeviceFrameTest, TheFrameDumpWritesThePresentedFrameAsPNG) {
    char folder[] = "/tmp/tolvane_frame_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/frame.png";
    setenv("TOLVANE_FRAME_DUMP", path.c_str(), 1);
    Start_Frame();
    Draw_Clear(0xFF0000FFu);
    LeftHalfFan(0xFF00FF00u);
    End_Frame(true);
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good());
    const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int width = 0, height = 0;
    unsigned char* pixels = ReadPNG(file.data(), static_cast<int>(file.size()), &width, &height, false);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, kFrameWidth);
    EXPECT_EQ(height, kFrameHeight);
    const std::vector<uint8_t> rgba(pixels, pixels + kFrameWidth * kFrameHeight * 4);
    ReadPNG_Release();
    std::filesystem::remove_all(folder);
    EXPECT_EQ(Pixel(rgba, 2, 2), 0xFF00FF00u);
    EXPECT_EQ(Pixel(rgba, 30, 12), 0xFF0000FFu);
}

// The headless device's back buffer is seen by nothing unless a frame is dumped or read back;
// once read, the device's frames stay seen until it shuts down.
TEST_F(DeviceFrameTest, TheBackBufferIsSeenOnlyWhenDumpedOrReadBack) {
    EXPECT_FALSE(GR_D3D_PresentedFrameSeen());
    setenv("TOLVANE_FRAME_DUMP", "/tmp/never-written.png", 1);
    EXPECT_TRUE(GR_D3D_PresentedFrameSeen());
    unsetenv("TOLVANE_FRAME_DUMP");
    EXPECT_FALSE(GR_D3D_PresentedFrameSeen());
    std::vector<uint8_t> frame(kFrameWidth * kFrameHeight * 4);
    ASSERT_TRUE(GR_D3D_ReadPresented(frame.data(), kFrameWidth, kFrameHeight));
    EXPECT_TRUE(GR_D3D_PresentedFrameSeen());
    GR_D3D_Shutdown();
    ASSERT_TRUE(GR_D3D_Init(nullptr, kFrameWidth, kFrameHeight, 0));
    EXPECT_FALSE(GR_D3D_PresentedFrameSeen());
    // The recording device logs every frame: its frames are always seen.
    GR_D3D_Shutdown();
    g_GraphicsBackend = HostBackend::Recording;
    ASSERT_TRUE(GR_D3D_Init(nullptr, kFrameWidth, kFrameHeight, 0));
    EXPECT_TRUE(GR_D3D_PresentedFrameSeen());
}

}  // namespace
