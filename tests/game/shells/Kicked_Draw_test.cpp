// What the kicked shell and its trail draw, read back from a surface: small shells upside down
// hang their reference row 16 lower so both ways cover the same rows, big ones only mirror; the
// walker inside shows only for turtekinside 1. A trail image adds its light to what lies below
// it, at the higher graphics levels only, and leaves normal blending behind.
#include "GameWorld.h"
#include "InstanceId.h"
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {
constexpr int kX = 100, kY = 100;
class KickedDraw : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Boot()) << world.Log();
        scr::init_globals();
        G[v::graphiclevel] = 2;
    }
    void TearDown() override {
        txl::Instance self{nullptr};
        TXL_WITH(Value(obj::obj_shell_kicked)) bi::instance_destroy();
        TXL_WITH(Value(obj::obj_shell_trail)) bi::instance_destroy();
    }
    // Draws the instance on a surface cleared to the colour and keeps the surface to read.
    Value Draw(CInstance* i, int colour, double alpha) {
        const Value surface = bi::surface_create({320, 240});
        bi::surface_set_target(surface);
        bi::draw_clear_alpha({colour, alpha});
        world.RunEvent(i, 8, 0);
        bi::surface_reset_target();
        return surface;
    }
    static uint32_t Pixel(const Value& surface, int x, int y) {
        return uint32_t(bi::surface_getpixel_ext({surface, x, y}).Real());
    }
    static int Alpha(const Value& surface, int x, int y) { return int(Pixel(surface, x, y) >> 24); }
    static int Green(const Value& surface, int x, int y) { return int((Pixel(surface, x, y) >> 8) & 0xFF); }
    // The overlay is light in every channel, no shell is.
    static bool Overlay(const Value& surface, int x, int y) {
        const uint32_t p = Pixel(surface, x, y);
        return (p & 0xFF) > 0x90 && ((p >> 8) & 0xFF) > 0x90 && ((p >> 16) & 0xFF) > 0x90;
    }
    PixelGameWorld world;
};
}  // namespace

TEST_F(KickedDraw, SizeFlipAndOccupant) {
    struct Case {
        double sprite, flip, inside;
        int top, bottom;
        bool overlayHigh, overlayLow;
    } cases[] = {
        {1276, 0, 0, 101, 116, false, false},  {1276, 0, 1, 101, 116, true, false}, {1276, 1, 1, 101, 116, false, true},
        {1268, 1, -1, 101, 116, false, false}, {1266, 0, 0, 85, 116, false, false}, {1266, 0, 1, 85, 116, true, false},
        {1265, 1, 1, 85, 116, false, true},    {1265, 1, -1, 85, 116, false, false},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(&c - cases);
        CInstance* i = world.Create(kX, kY, "obj_shell_kicked");
        txl::Instance s(i);
        s.sprite_index = c.sprite;
        s[v::flip] = c.flip;
        s[v::turtekinside] = c.inside;
        const bool big = c.sprite == 1266 || c.sprite == 1265;
        const int high = big ? 92 : 104, low = big ? 110 : 113;
        const Value surface = Draw(i, 0, 0);
        int top = -1, bottom = -1;
        for (int n = 0; n < 240; ++n)
            if (Alpha(surface, kX + 2, n) > 0) {
                if (top < 0) top = n;
                bottom = n;
            }
        EXPECT_EQ(top, c.top) << what;
        EXPECT_EQ(bottom, c.bottom) << what;
        EXPECT_EQ(Overlay(surface, kX + 2, high), c.overlayHigh) << what;
        EXPECT_EQ(Overlay(surface, kX + 2, low), c.overlayLow) << what;
        bi::surface_free(surface);
        bi::instance_destroy({Id(i)});
    }
}

// Over a grey ground the shell's green adds to the grey's (0x40 + 0x7D) at full strength, half as
// much at half alpha; below level 2 the ground stays as it was.
TEST_F(KickedDraw, TrailImagesAddTheirLight) {
    struct Case {
        double level, alpha;
        int green;
    } cases[] = {{2, 1, 0xBD}, {4, 1, 0xBD}, {2, 0.5, 0x7E}, {1, 1, 0x40}, {0, 1, 0x40}};
    for (const Case& c : cases) {
        const std::string what = std::to_string(&c - cases);
        G[v::graphiclevel] = c.level;
        CInstance* i = world.Create(kX, kY, "obj_shell_trail");
        txl::Instance t(i);
        t.sprite_index = 1276;
        t.image_alpha = c.alpha;
        const Value surface = Draw(i, 0x404040, 1);
        EXPECT_NEAR(Green(surface, kX, kY + 8), c.green, 2) << what;
        EXPECT_EQ(Green(surface, kX, kY - 8), 0x40) << what;
        EXPECT_EQ(bi::gpu_get_blendmode().Real(), 0) << what;
        bi::surface_free(surface);
        bi::instance_destroy({Id(i)});
    }
}
