// What the Ferris chain, the falling mushroom, the timed platform and the pulley rope draw,
// watched through the call log.
#include "PlatformsWorld.h"

#include <cmath>

using namespace platforms_test;
using richtext_test::Calls;

namespace {
constexpr int kLinkSprite = 458;
using Drawing = PlatformsWorld;
}  // namespace

// Links every 16 pixels out from the hub while short of `dist`; with the rim point level right of
// the hub the first one lands 15.78 px right of it, on its row.
TEST_F(Drawing, AChainDrawsALinkEvery16PixelsShortOfItsLength) {
    struct Case {
        double dist;
        size_t links;
    } const cases[] = {{48, 2}, {16, 0}, {17, 1}, {64, 3}};
    for (const Case& c : cases) {
        const Value chain = Make(100, 108, obj::obj_platform_ferris_chain);  // the hub is (108, 100)
        At(chain)[v::dist] = c.dist;
        At(chain).x = 156;
        At(chain).y = 100;
        Calls calls({{"draw_sprite_ext", nullptr}});
        Perform(chain, kDraw, 0);
        const auto links = calls.Of("draw_sprite_ext");
        ASSERT_EQ(links.size(), c.links) << c.dist;
        for (const auto& link : links) {
            EXPECT_EQ(link[0].Real(), kLinkSprite) << c.dist;
            EXPECT_EQ(link[1].Real(), 0) << c.dist;
            EXPECT_EQ(link[3].Real(), 100) << c.dist;
        }
        if (!links.empty()) EXPECT_NEAR(links[0][2].Real() - 108, 15.78, 0.005) << c.dist;
        Clear({obj::obj_platform_ferris_chain});
    }
}

// The cap at its rounded place; the stem stretched from 16 rows under y to 16 under the room.
TEST_F(Drawing, TheMushroomsStemReachesUnderTheRoom) {
    const double roomHeight = Real(txl::BuiltinGlobal(v::room_height));
    for (const double y : {100.25, roomHeight - 64.75}) {
        const Value mushroom = Make(40.75, y, obj::obj_platform_mushroom_falling);
        Calls calls({{"draw_sprite_ext", nullptr}, {"draw_sprite_stretched", nullptr}});
        Perform(mushroom, kDraw, 0);
        const double sprite = Real(At(mushroom).sprite_index);
        const auto caps = calls.Of("draw_sprite_ext");
        const auto stems = calls.Of("draw_sprite_stretched");
        ASSERT_EQ(caps.size(), 1u) << y;
        ASSERT_EQ(stems.size(), 1u) << y;
        EXPECT_EQ(caps[0][0].Real(), sprite);
        EXPECT_EQ(caps[0][1].Real(), 0);
        EXPECT_EQ(caps[0][2].Real(), std::round(40.75));
        EXPECT_EQ(caps[0][3].Real(), std::round(y));
        EXPECT_EQ(stems[0][0].Real(), sprite);
        EXPECT_EQ(stems[0][1].Real(), 1);
        EXPECT_EQ(stems[0][2].Real(), 40.75);
        EXPECT_EQ(stems[0][3].Real(), y + 16);
        EXPECT_EQ(stems[0][4].Real(), 48);
        EXPECT_EQ(stems[0][3].Real() + stems[0][5].Real(), roomHeight + 16) << y;
        Clear({obj::obj_platform_mushroom_falling});
    }
}

// The timed platform shows its count 12 px right of and 4 below its rounded place, only while
// above 0.
TEST_F(Drawing, TheTimedPlatformShowsItsCountWhileAbove0) {
    constexpr int kCountSprite = 1142;
    for (const double time : {4.0, 1.0, 0.0}) {
        const Value platform = Make(30.75, 50.25, obj::obj_platform_timed);
        At(platform)[v::time] = time;
        Calls calls({{"draw_sprite_ext", nullptr}});
        Perform(platform, kDraw, 0);
        const auto draws = calls.Of("draw_sprite_ext");
        ASSERT_EQ(draws.size(), time > 0 ? 2u : 1u) << time;
        EXPECT_EQ(draws[0][0].Real(), Real(At(platform).sprite_index)) << time;
        EXPECT_EQ(draws[0][2].Real(), 31) << time;
        EXPECT_EQ(draws[0][3].Real(), 50) << time;
        if (time > 0) {
            EXPECT_EQ(draws[1][0].Real(), kCountSprite) << time;
            EXPECT_EQ(draws[1][1].Real(), time) << time;
            EXPECT_EQ(draws[1][2].Real(), 43) << time;
            EXPECT_EQ(draws[1][3].Real(), 54) << time;
        }
        Clear({obj::obj_platform_timed});
    }
}

// A rope is its sprite stretched down by its length from its rounded place.
TEST_F(Drawing, ARopeIsStretchedDownByItsLength) {
    const Value rope = Make(100.25, 36, obj::obj_platform_pulley_rope);
    At(rope)[v::scale] = 64;
    Calls calls({{"draw_sprite_ext", nullptr}});
    Perform(rope, kDraw, 0);
    const auto draws = calls.Of("draw_sprite_ext");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0][2].Real(), 100);
    EXPECT_EQ(draws[0][3].Real(), 36);
    EXPECT_EQ(draws[0][4].Real(), 1);
    EXPECT_EQ(draws[0][5].Real(), 64);
    Clear({obj::obj_platform_pulley_rope});
}
