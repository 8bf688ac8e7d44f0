// What the idle shell draws, read back from a surface: small shells upright one pixel low and
// upside down with their reference row 16 lower, so both cover the same rows; big ones about their
// middle either way; the wobble shifts shell and owner; the owner shows only while inside, upside
// down with the shell.
#include "GameWorld.h"
#include "InstanceId.h"
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {
constexpr int kShellX = 100, kShellY = 100;
class ShellDraw : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Boot()) << world.Log();
        scr::init_globals();
    }
    void TearDown() override {
        txl::Instance self{nullptr};
        TXL_WITH(Value(obj::obj_shell)) bi::instance_destroy();
    }
    struct Picture {
        int left = -1, top = -1;
        bool ownerHigh = false, ownerLow = false;  // the owner's colour in the upper or lower half
    };
    // Where the pixels start along the lines through the shell's middle, and where the owner shows.
    Picture Draw(CInstance* shell, int high, int low) {
        const Value surface = bi::surface_create({320, 240});
        bi::surface_set_target(surface);
        bi::draw_clear_alpha({0, 0});
        world.RunEvent(shell, 8, 0);
        bi::surface_reset_target();
        Picture p;
        for (int n = 0; n < 320 && p.left < 0; ++n)
            if (Alpha(surface, n, (high + low) / 2) > 0) p.left = n;
        for (int n = 0; n < 240 && p.top < 0; ++n)
            if (Alpha(surface, kShellX + 2, n) > 0) p.top = n;
        p.ownerHigh = Owner(surface, kShellX + 2, high);
        p.ownerLow = Owner(surface, kShellX + 2, low);
        bi::surface_free(surface);
        return p;
    }
    static uint32_t Pixel(const Value& surface, int x, int y) {
        return uint32_t(bi::surface_getpixel_ext({surface, x, y}).Real());
    }
    static int Alpha(const Value& surface, int x, int y) { return int(Pixel(surface, x, y) >> 24); }
    // The owner is drawn light in every channel, no shell is.
    static bool Owner(const Value& surface, int x, int y) {
        const uint32_t p = Pixel(surface, x, y);
        return (p & 0xFF) > 0x90 && ((p >> 8) & 0xFF) > 0x90 && ((p >> 16) & 0xFF) > 0x90;
    }
    PixelGameWorld world;
};
}  // namespace

TEST_F(ShellDraw, SizeFlipOffsetAndOwner) {
    struct Case {
        double sprite, flip, inside, offset;
        int left, top;
        bool ownerHigh, ownerLow;
    } cases[] = {
        // small, rows 101..116; the owner covers its upper half upright, its lower half upside down
        {1276, 0, 0, 0, 92, 101, false, false},
        {1276, 0, 1, 0, 92, 101, true, false},
        {1276, 1, 1, 0, 92, 101, false, true},
        {1273, 1, -1, 0, 92, 101, false, false},
        {1276, 2, 0, 0, 92, 101, false, false},
        {1276, 0, 1, 1, 93, 101, true, false},
        {1276, 1, 1, -1, 91, 101, false, true},
        // big, rows 85..116
        {1266, 0, 0, 0, 84, 85, false, false},
        {1266, 0, 1, 0, 84, 85, true, false},
        {1265, 1, 1, 0, 84, 85, false, true},
        {1265, 1, 1, -1, 83, 85, false, true},
    };
    for (const Case& c : cases) {
        CInstance* i = world.Create(kShellX, kShellY, "obj_shell");
        txl::Instance s(i);
        s.sprite_index = c.sprite;
        s[v::flip] = c.flip;
        s[v::turtekinside] = c.inside;
        s[v::offset] = c.offset;
        const bool big = c.sprite == 1266 || c.sprite == 1265;
        const Picture p = Draw(i, big ? 92 : 104, big ? 110 : 113);
        const std::string what = std::to_string(&c - cases);
        EXPECT_EQ(p.left, c.left) << what;
        EXPECT_EQ(p.top, c.top) << what;
        EXPECT_EQ(p.ownerHigh, c.ownerHigh) << what;
        EXPECT_EQ(p.ownerLow, c.ownerLow) << what;
        bi::instance_destroy({Id(i)});
    }
}
