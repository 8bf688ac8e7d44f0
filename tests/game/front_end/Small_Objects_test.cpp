// The title figure on whole pixels, the touch keys' parent drawn only through user event 0, and
// the probe that logs the music fade once.
#include "TitleWorld.h"

using namespace front_end_test;

// Rounded to the even neighbour and one lower; mirrored by its own x scale, nothing else of its own.
TEST(SmallObjects, TheTitleFigureStandsOnWholePixels) {
    struct Case {
        double x, y, xscale, yscale;
        double drawnX, drawnY;
    } const cases[] = {{10.5, 20.5, 1, 1, 10, 21}, {11.5, 2.5, -1, 2, 12, 3}, {7.2, 7.8, 1, 1, 7, 9}};
    TitleWorld t({.skip = true});
    for (const Case& c : cases) {
        CInstance* figure = t.world.Create(float(c.x), float(c.y), "obj_title_player");
        EXPECT_FLOAT_EQ(t.world.Get(figure, v::image_speed).Real(), 0.2);
        txl::Instance it(figure);
        it.sprite_index = kCursorSprite;
        it.x = c.x;
        it.y = c.y;
        it.image_xscale = c.xscale;
        it.image_yscale = c.yscale;
        it.image_angle = 30;
        it.image_alpha = 0.5;
        t.calls->log.clear();
        t.world.RunEvent(figure, kDrawEvent, 0);
        const auto draws = t.CallsOf("draw_sprite_ext");
        ASSERT_EQ(draws.size(), 1u);
        const std::vector<double> expected = {kCursorSprite, -1, c.drawnX, c.drawnY, c.xscale, 1, 0, 16777215, 1};
        std::vector<double> got;
        for (const Value& a : draws[0]) got.push_back(a.Real());
        EXPECT_EQ(got, expected) << c.x << "," << c.y;
    }
}

// Its frame is its type, drawn only in user event 0; the room's draw pass draws nothing and a held
// click only writes "Check" above it.
TEST(SmallObjects, TheTouchParentDrawsItsFrameInUserEventZeroOnly) {
    TitleWorld t({.skip = true});
    CInstance* key = t.world.Create(40, 200, "obj_touchparent");
    EXPECT_EQ(t.world.Get(key, v::key).Real(), 10);
    EXPECT_EQ(t.world.Get(key, v::type).Real(), 0);
    txl::Instance it(key);
    it.sprite_index = kCursorSprite;
    it[v::type] = 3;
    t.calls->log.clear();
    t.world.RunEvent(key, kDrawEvent, 0);
    EXPECT_TRUE(t.calls->log.empty());
    t.world.RunEvent(key, kEventOther, 10);
    const auto sprites = t.CallsOf("draw_sprite");
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0][0].Real(), kCursorSprite);
    EXPECT_EQ(sprites[0][1].Real(), 3);
    EXPECT_EQ(sprites[0][2].Real(), 40);
    EXPECT_EQ(sprites[0][3].Real(), 200);
    t.calls->log.clear();
    t.world.RunEvent(key, kMouseEvent, 0);
    const auto texts = t.CallsOf("draw_text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0][1].Real(), 200 - 120 - 32);
    EXPECT_EQ(Text(texts[0][2]), "Check");
    EXPECT_TRUE(t.CallsOf("draw_sprite").empty());
}

TEST(SmallObjects, TheProbeLogsTheMusicFadeOnceAfterASecond) {
    TitleWorld t({.skip = true});
    txl::Instance controller(t.controller);
    controller[v::music_fade] = 0.25;
    t.world.Create(0, 0, "obj_tut_mplay");
    t.world.Step(59);
    EXPECT_TRUE(t.CallsOf("show_debug_message").empty());
    t.world.Step(1);
    ASSERT_EQ(t.CallsOf("show_debug_message").size(), 1u);
    EXPECT_EQ(t.CallsOf("show_debug_message")[0][0].Real(), 0.25);
    t.world.Step(200);
    EXPECT_EQ(t.CallsOf("show_debug_message").size(), 1u);
}
