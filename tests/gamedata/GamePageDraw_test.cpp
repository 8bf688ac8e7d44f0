// A row of layout ledges, written by the game's data file writer, drawn by the room on the headless
// OpenGL device with the view at half-pixel places: every sample then lies on a texel's edge, and
// the rasteriser's rounding takes some a hair outside their frame. The ledges' plank still runs
// unbroken across the row, with no background showing between two cells.
#define TXL_NAMES_DEFINE
#include "Facade.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "DirectX11/Graphics_DisplayM.h"
#include "TestWorld.h"
#include "WrittenTables.h"

namespace {

txl::Builtin kViewCamera{"view_get_camera"}, kSetViewPos{"camera_set_view_pos"}, kSurfacePixel{"surface_getpixel"};
txl::VariableName kAppSurface{"application_surface"};

constexpr int32_t kCells = 8, kCell = 16, kRowX = 64, kRowY = 96;  // the ledge row's cells and its corner

// The game's ledge look (the writer draws it from the name) after a taller sprite, so it lies
// away from the page's corner as the game's do; a plain room with the row of ledges.
const std::map<std::string, std::string> kTexts = {
    {"sprites", "0 spr_tall size=8x40 colour=#405060\n1 spr_look_ledge size=16x16\n"},
    {"objects", "0 obj_a\n"},
    {"rooms", "0 rm_one size=320x240 view=0,0,320,240\n"},
    {"layouts", "room rm_one first=10\nkey = - look=spr_look_ledge\ngrid\n........\n........\n........\n........\n"
                "........\n........\n....========\nend\n"},
};

class LedgeRow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::vector<uint8_t> bytes = gamedata_test::WrittenFile(kTexts);
        ASSERT_FALSE(bytes.empty());
        path = std::filesystem::temp_directory_path() / ("ledge_row_" + std::to_string(getpid()) + ".win");
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
        g_GraphicsBackend = HostBackend::OpenGLHeadless;
        world.Boot({}, [](TestWorld& w) { w.UseGameFile(path.string()); });
        ASSERT_TRUE(world.Booted()) << world->Log();
    }
    static void TearDownTestSuite() {
        world.Shutdown();
        g_GraphicsBackend = HostBackend::Auto;
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    // The frame drawn with the view's corner at (x, y).
    static void DrawAt(double x, double y) {
        kSetViewPos({kViewCamera({0}), x, y});
        world->Step(1);
    }
    // The game image's pixel at the screen's (sx, sy).
    static uint32_t Pixel(double sx, double sy) {
        return uint32_t(kSurfacePixel({txl::BuiltinGlobal(kAppSurface), sx, sy}).Real()) & 0xFFFFFF;
    }

    static inline SuiteWorld world;
    static inline std::filesystem::path path;
};

// The plank's rows (below its top edge) across the row's inner cells never show what lies above
// the row, at each half-pixel place of the view across two cells and down a few rows.
TEST_F(LedgeRow, ThePlankRunsUnbrokenAtHalfPixelViews) {
    ASSERT_TRUE(world.Booted());
    int32_t drawn = 0;
    for (int32_t step = 0; step < 2 * kCell; ++step)
        for (double fy : {0.0, 0.5}) {
            const double vx = step + 0.5, vy = fy - 2 * (step % 3);
            DrawAt(vx, vy);
            std::vector<int32_t> seams;
            // The inner cells' span on the screen, whole pixels well inside the row's ends.
            const int32_t from = kRowX + kCell - step + 1, to = kRowX + (kCells - 1) * kCell - step - 1;
            for (int32_t plank = 1; plank < 5; ++plank) {
                const double sy = kRowY + plank - vy;
                for (int32_t sx = from; sx < to; ++sx) {
                    ++drawn;
                    if (Pixel(sx, sy) == Pixel(sx, sy - 12)) seams.push_back(sx);
                }
            }
            EXPECT_TRUE(seams.empty()) << "view at " << vx << "," << vy << ": the room shows at screen x "
                                       << testing::PrintToString(seams);
        }
    EXPECT_GT(drawn, 0);
}

}  // namespace
