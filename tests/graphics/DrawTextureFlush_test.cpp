// draw_texture_flush on the recording device: the data file's pages give back their GPU copies
// and load again on their next use; textures made at run time keep theirs.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BuiltinCalls.h"
#include "CaptureConsole.h"
#include "Debug_Main.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "Function_3D.h"
#include "Game_Load.h"
#include "Graphics_Texture.h"
#include "ImageWriter.h"

namespace {

// Each test starts with two textures on the device: a page listed from PNG bytes, and one made
// from raw pixels. The page is loaded in SetUp, so a test can watch its GPU copy disappear.
class DrawTextureFlushTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The backend is chosen before GR_D3D_Init, so that the device is created on the recording
        // one.
        g_GraphicsBackend = HostBackend::Recording;
        ASSERT_TRUE(GR_D3D_Init(nullptr, 16, 16, 0));
        Function_FreeTable();
        Function_Register3D(true);
        Debug_ClearLog();
        // The PNG is kept in a member, so its bytes outlive SetUp and are still there when a test
        // makes the page load a second time.
        png = datafile::encode_png(std::vector<uint32_t>(16, 0xFF00FF00u), 4, 4);
        page = GR_TexturePage_CreateListed(png.data(), uint32_t(png.size()), false, 4, 4);
        const std::vector<uint8_t> pixels(4 * 4 * 4, 0xFF);
        made = GR_Texture_CreateFromPixels(pixels.data(), 4, 4);
        ASSERT_GE(page, 0);
        ASSERT_GE(made, 0);
        // A page that was never loaded would have no GPU copy to lose, and the flush test would
        // prove nothing.
        ASSERT_TRUE(GR_Texture_EnsureLoaded(page, false, false, true, false));
    }
    // Textures are freed while the device still exists, and the header goes back to its defaults
    // because the log test changes two of its flags.
    void TearDown() override {
        Function_FreeTable();
        GR_Texture_FreeAll();
        GR_D3D_Shutdown();
        g_GraphicsBackend = HostBackend::Auto;
        g_GameHeader = GameHeaderInfo{};
        Debug_ClearLog();
    }
    // False both for an id that isn't valid and for a valid texture without a GPU copy.
    static bool OnGPU(int32_t id) { return GR_Texture_GetValid(id) && GR_Texture_GetValid(id)->gpuTexture; }
    // Joins each line's type and text, so a line of type 4 reads "4 Flushed all textures" and one
    // comparison covers both.
    static std::vector<std::string> Log() {
        int32_t count = 0;
        bool overflowed = false;
        const DebugLogLine* lines = Debug_LogLines(&count, &overflowed);
        std::vector<std::string> out;
        for (int32_t i = 0; i < count; ++i) out.push_back(std::to_string(lines[i].type) + " " + lines[i].text);
        return out;
    }
    std::vector<uint8_t> png;
    int32_t page = -1, made = -1;
    ConsoleCapture console;
};

TEST_F(DrawTextureFlushTest, PagesGiveBackTheirCopiesAndLoadAgainOnUse) {
    ASSERT_TRUE(OnGPU(page));
    EXPECT_EQ(Number(Call("draw_texture_flush")), 0);
    EXPECT_FALSE(OnGPU(page));
    EXPECT_TRUE(OnGPU(made)) << "a texture made at run time has nothing to load again from";
    // Loading on use is what undoes the flush: the same call as in SetUp has to bring the copy
    // back.
    EXPECT_TRUE(GR_Texture_EnsureLoaded(page, false, false, true, false));
    EXPECT_TRUE(OnGPU(page));
    // draw_flush only draws the batch.
    EXPECT_EQ(Number(Call("draw_flush")), 0);
    EXPECT_TRUE(OnGPU(page));
}

// The debugger hears of the flush from current data files that keep their debug output.
TEST_F(DrawTextureFlushTest, TheDebuggerLogSaysSoForCurrentGamesWithDebugOutput) {
    const struct {
        bool modern, noDebugOutput, logged;
    } cases[] = {{true, false, true}, {false, false, false}, {true, true, false}};
    for (const auto& c : cases) {
        // Emptied in each round, since a line left from the round before would be counted again.
        Debug_ClearLog();
        g_GameHeader.modernRuntime = c.modern;
        g_GameHeader.noDebugOutput = c.noDebugOutput;
        Call("draw_texture_flush");
        EXPECT_EQ(Log(), c.logged ? std::vector<std::string>{"4 Flushed all textures"} : std::vector<std::string>{})
            << c.modern << c.noDebugOutput;
    }
}

}  // namespace
