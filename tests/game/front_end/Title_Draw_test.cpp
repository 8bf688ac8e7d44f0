// The title's drawing: the looks of the menu rows and the cursor, the box, the version, credit and
// logo, the opening's images, and the spotlight read back from the headless OpenGL device.
#include "TitleWorld.h"

using namespace front_end_test;

namespace {
txl::Builtin kPixel{"surface_getpixel_ext"}, kSurfaceWidth{"surface_get_width"};
constexpr int kLogoSprite = 94, kImagesSprite = 81, kFirstImageSprite = 615;

double ViewX() { return scr::__view_get({0, 0}).Real(); }
double ViewY() { return scr::__view_get({1, 0}).Real(); }

// The draws of a sprite since the log was cleared: frame, x, y, alpha.
std::vector<std::vector<double>> SpriteDraws(TitleWorld& t, int sprite) {
    std::vector<std::vector<double>> found;
    for (const auto& a : t.CallsOf("draw_sprite_ext"))
        if (a[0].Real() == sprite) found.push_back({a[1].Real(), a[2].Real(), a[3].Real(), a[8].Real()});
    return found;
}
void Draw(TitleWorld& t) {
    t.calls->log.clear();
    t.world.RunEvent(t.title, kDrawEvent, 0);
}
}  // namespace

// Each row plain, scaled (growing or just left) or highlighted, as the cursor, its show flag and
// the last move's direction make it; the cursor 10 pixels below the highlighted row.
TEST(TitleDraw, TheRowsLookAsTheCursorLeftThem) {
    enum Look { P, S, H };  // plain, scaled, highlighted and shown
    struct Case {
        int page, current;
        bool show;
        int moves;
        std::vector<Look> looks;
    } const cases[] = {
        {1, 2, true, 1, {P, P, H, P}},
        {1, 2, false, 1, {P, S, S, P}},
        {1, 2, false, 0, {P, P, S, S}},
        {1, 0, false, 1, {S, P, P, P}},  // a wrap down to the first: nothing shrinks
        {1, 3, false, 0, {P, P, P, S}},  // a wrap up to the last
        {1, 4, false, 1, {P, P, P, S}},  // outside the page: no highlight, no cursor
        {1, -1, true, 0, {P, P, P, P}},
        {3, 5, true, 0, {P, P, P, P, P, H, P, P}},
    };
    TitleWorld t({.skip = true});
    t.Watch({"string"});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + "/" + std::to_string(c.current) + (c.show ? " shown" : "") + " moves " +
                     std::to_string(c.moves));
        t.OnPage(c.page, c.current);
        t.Set(v::_current_show, c.show);
        t.Set(v::moves, c.moves);
        t.Set(v::_scl, 1.1);
        Draw(t);
        // The engine writes a number with two decimals; the row just left stands at 2.2 - 1.1.
        const std::string n = Text(bi::string(Value(1.1))), shrunk = Text(bi::string(Value(2.2) - Value(1.1)));
        ASSERT_EQ(n, shrunk);
        for (size_t i = 0; i < c.looks.size(); ++i) {
            const std::string text = t.Label(c.page, int(i));
            const std::string main = c.looks[i] == P   ? "[c_white]" + text
                                     : c.looks[i] == S ? "[c_white][scale," + n + "]" + text + "[/scale]"
                                                       : "[c_white][scale," + n + "][rainbow][wheel]" + text +
                                                             "[/wheel][/rainbow][/scale]";
            const std::string shadow =
                c.looks[i] == P   ? "[alpha,0.75]" + text + "[alpha,1]"
                : c.looks[i] == S ? "[alpha,0.75][scale," + n + "]" + text + "[alpha,1][/scale]"
                                  : "[alpha,0.75][scale," + n + "][rainbow][wheel]" + text +
                                        "[/wheel][/rainbow][alpha,1][/scale]";
            EXPECT_TRUE(t.Drew(main)) << i << ": " << main;
            EXPECT_TRUE(t.Drew(shadow)) << i << ": " << shadow;
        }
        const bool keys = c.page == 3;
        const double left = ViewX() + 160 - (keys ? 88 : 38), step = keys ? 16 : 20, offset = keys ? -24 : 8;
        const auto cursor = SpriteDraws(t, kCursorSprite);
        if (c.current >= 0 && c.current < int(c.looks.size())) {
            ASSERT_EQ(cursor.size(), 1u);
            EXPECT_EQ(cursor[0][1], left);
            EXPECT_EQ(cursor[0][2], ViewY() + 120 + 2 + offset + step * c.current);
        } else {
            EXPECT_TRUE(cursor.empty());
        }
    }
}

// The cursor stands beside its row: left of the row's text, from about the row's top to above the
// next row's (drawn 10 pixels below the row's top with its corner there, it lay over the text and
// half over the next row, "New Game" and "Auto Save" both under it).
TEST(TitleDraw, TheCursorStandsBesideItsRowClearOfTheNext) {
    struct Case {
        int page, left, offset, step;
    } const cases[] = {{0, 122, 8, 20}, {1, 122, 8, 20}, {2, 102, 8, 16}, {4, 72, -24, 16}, {9, 82, 8, 20}};
    TitleWorld t({.skip = true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        t.OnPage(c.page, 1);
        t.Set(v::_kern, 0);
        Draw(t);
        const auto cursor = SpriteDraws(t, kCursorSprite);
        ASSERT_EQ(cursor.size(), 1u);
        const double left = cursor[0][1] - bi::sprite_get_xoffset(kCursorSprite).Real();
        const double top = cursor[0][2] - bi::sprite_get_yoffset(kCursorSprite).Real();
        const double rowTop = ViewY() + 120 - 8 + c.offset + c.step;
        EXPECT_LE(left + bi::sprite_get_width(kCursorSprite).Real(), ViewX() + c.left) << "over the row's text";
        EXPECT_GE(top, rowTop - 2) << "above its row";
        EXPECT_LE(top + bi::sprite_get_height(kCursorSprite).Real(), rowTop + c.step) << "over the next row";
    }
}

// The rows' left edge and spacing by page: more than four rows close up to 16 pixels.
TEST(TitleDraw, TheRowsStandByPage) {
    struct Case {
        int page, left, offset, step;
    } const cases[] = {{0, 122, 8, 20}, {2, 102, 8, 16}, {4, 72, -24, 16}, {5, 82, 8, 16}, {7, 52, 8, 16}, {9, 82, 8, 20}};
    TitleWorld t({.skip = true});
    for (const Case& c : cases) {
        t.OnPage(c.page, 1);
        t.Set(v::_kern, 0);
        Draw(t);
        const auto cursor = SpriteDraws(t, kCursorSprite);
        ASSERT_EQ(cursor.size(), 1u) << c.page;
        EXPECT_EQ(cursor[0][1], ViewX() + c.left) << c.page;
        EXPECT_EQ(cursor[0][2], ViewY() + 120 + 2 + c.offset + c.step) << c.page;
    }
}

// The box covers the view and hides the logo; its question by type, type 2 the choices alone.
TEST(TitleDraw, TheBoxAsksByTypeOverABlackView) {
    struct Case {
        int type;
        const char* question;
    } const cases[] = {
        {0, "[fnt_uimain][fa_center]Seems that you are gonna start fresh...\nIs it true?[fa_center]"},
        {1, "[fnt_uimain][fa_center]Are you sure you're gonna exit?[fa_center]"},
        {2, nullptr},
    };
    TitleWorld t({.skip = true});
    t.Watch({"string", "draw_rectangle_color"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        t.OnPage(0, 1);
        t.Set(v::warning, true);
        t.Set(v::warning_type, c.type);
        Draw(t);
        bool covered = false;
        for (const auto& r : t.CallsOf("draw_rectangle_color"))
            covered = covered || (r[0].Real() == ViewX() && r[1].Real() == ViewY() && r[3].Real() == ViewY() + 240);
        EXPECT_TRUE(covered);
        if (c.question) {
            EXPECT_TRUE(t.Drew(c.question));
        }
        bool asked = false;
        for (const std::string& text : t.Texts())
            asked = asked || text.find("start fresh") != std::string::npos || text.find("gonna exit") != std::string::npos;
        EXPECT_EQ(asked, c.question != nullptr);
        EXPECT_TRUE(t.Drew("[fnt_uimain][fa_center]Yes[fa_center]"));
        EXPECT_TRUE(t.Drew("[fnt_uimain][fa_center][wheel][rainbow]No[/rainbow][/wheel][fa_center]"));
        EXPECT_TRUE(SpriteDraws(t, kLogoSprite).empty());
    }
}

// The version always, the credit outside the menu's own stage, the blinking prompt while the title
// waits, the logo bobbing and fading in.
TEST(TitleDraw, TheVersionCreditPromptAndLogoFollowTheStage) {
    TitleWorld t({.skip = true});
    t.Watch({"string", "draw_text_colour"});
    auto drewPlain = [&](const std::string& part) {
        for (const auto& a : t.CallsOf("draw_text_colour"))
            if (Text(a[2]).find(part) != std::string::npos) return true;
        return false;
    };
    const std::string prompt = "[fnt_uimain]PRESS " + Text(scr::controls_to_string({9, 0})) + "/" +
                               Text(scr::controls_to_string({4, 0}));
    struct Case {
        double mode, scale;
        bool display, credit, prompt;
    } const cases[] = {{1, 150, true, true, true}, {1, 150, false, true, false}, {1, 90, true, true, false},
                       {2, 300, true, false, false}, {3, 300, true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.scale));
        t.Set(v::mode, c.mode);
        t.Set(v::scale, c.scale);
        t.Set(v::display, c.display);
        t.Set(v::y4, 1.5);
        t.Set(v::a4, 0.4);
        Draw(t);
        EXPECT_TRUE(drewPlain("v2025.05.12(May 2025, Issue 12)"));
        EXPECT_EQ(drewPlain("2025 the Tolvane fan team"), c.credit);
        EXPECT_EQ(t.Drew(prompt), c.prompt);
        const auto logo = SpriteDraws(t, kLogoSprite);
        ASSERT_EQ(logo.size(), 1u);
        EXPECT_EQ(logo[0][1], Value(G[v::gx]).Real() + 160);
        EXPECT_EQ(logo[0][2], Value(G[v::gy]).Real() + 24 + 1.5);
        EXPECT_FLOAT_EQ(logo[0][3], 0.4);
    }
}

// The opening draws its three images at the view's corner and nothing of the title.
TEST(TitleDraw, TheOpeningDrawsItsImagesOnly) {
    TitleWorld t;
    t.Set(v::a, 0.25);
    t.Set(v::alpha2, 0.5);
    t.Set(v::a3, 0.75);
    Draw(t);
    const auto first = SpriteDraws(t, kFirstImageSprite), images = SpriteDraws(t, kImagesSprite);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0][3], 0.25);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0][0], 1);
    EXPECT_EQ(images[0][3], 0.5);
    EXPECT_EQ(images[1][0], 2);
    EXPECT_EQ(images[1][3], 0.75);
    EXPECT_EQ(images[1][1], Value(G[v::gx]).Real());
    EXPECT_TRUE(SpriteDraws(t, kLogoSprite).empty());
    EXPECT_TRUE(SpriteDraws(t, kCursorSprite).empty());
}

// Black over the whole view below 0, a hole of radius `scale` at its centre, nothing from 300.
TEST(TitleDraw, TheSpotlightOpensAHoleAtTheViewsCentre) {
    struct Case {
        double scale;
        int x, y;
        bool hole;
    } const cases[] = {{-25, 160, 120, false}, {0, 160, 120, false},  {150, 160, 120, true}, {150, 20, 120, true},
                       {150, 5, 120, false},   {150, 160, 5, true},   {150, 2, 2, false},    {40, 160, 70, false}};
    TitleWorld t({.pixels = true});
    t.Watch({"draw_circle"});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.scale) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        t.Set(v::scale, c.scale);
        Draw(t);
        const Value spotlight = t.Get(v::spotlight);
        ASSERT_TRUE(bi::surface_exists(spotlight).Truthy());
        const double pixel = kPixel({spotlight, c.x, c.y}).Real();
        const double alpha = std::floor(pixel / 16777216.0);
        EXPECT_EQ(alpha, c.hole ? 0 : 255) << pixel;
        EXPECT_EQ(std::fmod(pixel, 16777216.0), 0);  // black wherever it covers
    }
    // From 300 the surface is left alone: a hole drawn before stays as it was.
    t.Set(v::scale, 300);
    t.calls->log.clear();
    Draw(t);
    EXPECT_EQ(std::floor(kPixel({t.Get(v::spotlight), 160, 120}).Real() / 16777216.0), 0);  // the last case's hole
    EXPECT_TRUE(t.CallsOf("draw_circle").empty());
}

// A lost surface costs one frame and comes back at the view's size.
TEST(TitleDraw, ALostSpotlightIsMadeAgainAtTheViewsSize) {
    TitleWorld t;
    t.Watch({"draw_surface"});
    const Value first = t.Get(v::spotlight);
    bi::surface_free(first);
    Draw(t);
    EXPECT_TRUE(t.CallsOf("draw_surface").empty());
    const Value again = t.Get(v::spotlight);
    ASSERT_TRUE(bi::surface_exists(again).Truthy());
    EXPECT_EQ(kSurfaceWidth(again).Real(), scr::__view_get({2, 0}).Real());
    Draw(t);
    EXPECT_EQ(t.CallsOf("draw_surface").size(), 1u);
}
