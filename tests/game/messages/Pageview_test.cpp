// The page viewer: the game frozen under it but for the services, the page opened at its top and
// scrolled by held keys as far as its text goes, the text on the paper, and the end 31 steps after
// the last close, the creator (on the title room every instance) running again and the screenshot
// freed.
#include "Drawn_Pixels.h"
#include "MessagesWorld.h"

#include "IO_Main.h"

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

using namespace messages_test;

namespace {
constexpr int kUp = 0, kDown = 1, kRun = 5;
constexpr int kTitleRoom = 2;
constexpr int kCloseSteps = 31;
constexpr int kOpened = 40;  // steps from the viewer's creation to the page in place
constexpr double kViewHeight = 240, kBar = 20;

// A text of this many numbered lines.
std::string Lines(int n) {
    std::string text;
    for (int line = 1; line <= n; ++line) text += "Line " + std::to_string(line) + " of the page\n";
    return text;
}

template <class World>
class PageviewOf : public MessagesWorldOf<World> {
protected:
    void TearDown() override { Hold({}); }
    // Exactly these actions held for the next steps.
    static void Hold(std::initializer_list<int> held) {
        for (int a : {kUp, kDown, kRun}) {
            bool down = false;
            for (int h : held) down = down || h == a;
            if (down && !IO_KeyDown(kKeys[a])) IO_PostKeyDown(kKeys[a], false);
            if (!down && IO_KeyDown(kKeys[a])) IO_PostKeyUp(kKeys[a]);
        }
    }
    void PressRun() {
        Hold({kRun});
        this->world.Step(1);
        Hold({});
    }
    // A viewer made by a creator, which sets itself as the viewer's `obj` and its text right after.
    CInstance* Open(CInstance* creator, const std::string& text = "A page.") {
        CInstance* viewer = this->world.Create(0, 0, "obj_pageview");
        txl::Instance{viewer}[v::obj] = Id(creator);
        txl::Instance{viewer}[v::text] = text.c_str();
        return viewer;
    }
    void Close(CInstance* viewer) {
        bi::sprite_delete(txl::Instance{viewer}[v::back].Get());
        bi::instance_destroy(Id(viewer));
        bi::instance_activate_all();
    }
    static double Scroll(CInstance* viewer) { return txl::Instance{viewer}[v::scroll_y].Get().Real(); }
    static double Length(CInstance* viewer) { return txl::Instance{viewer}[v::length].Get().Real(); }
};
using Pageview = PageviewOf<GameWorld>;
using PageviewPixels = PageviewOf<PixelGameWorld>;
}  // namespace

// Only the viewer and the services run while it is open; the end reactivates its creator (on the
// title room every instance), frees the screenshot and removes the viewer, 31 steps after the
// last press, a press in the first three steps and a press while closing included.
TEST_F(Pageview, FreezesTheGameAndEndsAfterTheLastClose) {
    struct Case {
        const char* name;
        int room;
        int firstPressAt, secondPressAfter;  // 0: none
        // expected
        double scroll;
        bool bystanderBack;
    };
    const Case cases[] = {
        {"a level, one press", 0, 40, 0, 0, false},
        {"a level, a press while closing", 0, 40, 12, 0, false},
        {"a level, a press before the opening", 0, 1, 0, 0, false},
        {"the title room", kTitleRoom, 40, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (Room() != c.room) Go(c.room);
        CInstance* creatorMade = world.Create(0, 0, "obj_solid");
        const Value creator = Id(creatorMade), bystander = Id(world.Create(64, 0, "obj_solid"));
        CInstance* viewer = Open(creatorMade);
        const double back = txl::Instance{viewer}[v::back].Get().Real();
        EXPECT_TRUE(bi::sprite_exists(back).Truthy());
        EXPECT_EQ(Scroll(viewer), c.scroll);
        EXPECT_FALSE(Active(creator));
        EXPECT_FALSE(Active(bystander));
        EXPECT_TRUE(Active(Id(controller)));
        world.Step(c.firstPressAt - 1);
        PressRun();
        if (c.secondPressAfter > 0) {
            world.Step(c.secondPressAfter - 1);
            PressRun();
        }
        world.Step(kCloseSteps - 1);
        ASSERT_EQ(Count(obj::obj_pageview), 1);
        EXPECT_FALSE(Active(creator));
        world.Step(1);
        EXPECT_EQ(Count(obj::obj_pageview), 0);
        EXPECT_TRUE(Active(creator));
        EXPECT_EQ(Active(bystander), c.bystanderBack);
        EXPECT_FALSE(bi::sprite_exists(back).Truthy());
        bi::instance_activate_all();
        bi::instance_destroy(creator);
        bi::instance_destroy(bystander);
    }
}

// Two pixels a held step, Up towards the beginning; both held do nothing; the page opens at its
// top and goes down no further than its end just above the control bar, on the title room too (the
// release notes), and a page that fits does not move.
TEST_F(Pageview, ScrollsByHeldKeysFromThePagesTopToItsEnd) {
    struct Case {
        const char* name;
        int room;
        int lines;
        std::initializer_list<int> held;
        int steps;
        // expected: the scroll, or (atTheEnd) the page's end on the bar
        double scroll;
        bool atTheEnd;
    };
    const Case cases[] = {
        {"down a little", 0, 40, {kDown}, 10, -20, false},
        {"down to the end", 0, 40, {kDown}, 2000, 0, true},
        {"up at the top", 0, 40, {kUp}, 10, 0, false},
        {"both", 0, 40, {kUp, kDown}, 10, 0, false},
        {"a page that fits", 0, 2, {kDown}, 200, 0, false},
        {"the title room, up at the top", kTitleRoom, 40, {kUp}, 200, 0, false},
        {"the title room, down to the end", kTitleRoom, 40, {kDown}, 2000, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (Room() != c.room) Go(c.room);
        CInstance* viewer = Open(controller, Lines(c.lines));
        EXPECT_EQ(Scroll(viewer), 0);
        world.Step(1);  // keys posted before a world's first step are not seen
        Hold(c.held);
        world.Step(c.steps);
        Hold({});
        world.Step(1);
        if (c.atTheEnd) {
            // The paper's bottom, 8 + 28 below the view's top, the text and 28 more, on the bar.
            ASSERT_GT(Length(viewer), kViewHeight);
            EXPECT_EQ(8 + 28 + Length(viewer) + 28 + Scroll(viewer), kViewHeight - kBar);
        } else {
            EXPECT_EQ(Scroll(viewer), c.scroll);
        }
        Close(viewer);
    }
}

namespace {
// The text's colour (#756134) and the paper's, as read back (0xAABBGGRR).
bool IsText(uint32_t p) {
    const int r = int(p & 0xFF), g = int(p >> 8 & 0xFF), b = int(p >> 16 & 0xFF);
    return (p >> 24) == 0xFF && std::abs(r - 0x75) < 16 && std::abs(g - 0x61) < 16 && std::abs(b - 0x34) < 16;
}
bool IsPaper(uint32_t p) {
    const int r = int(p & 0xFF), g = int(p >> 8 & 0xFF), b = int(p >> 16 & 0xFF);
    return (p >> 24) == 0xFF && r > 0xD8 && g > 0xD0 && b > 0xB0;
}
}  // namespace

// Every row of the text, opened and read to the end, lies on the paper: the paper shows at both
// sides of it. The page opens with its first line near the view's top, and its end shows above the
// control bar.
TEST_F(PageviewPixels, TheTextLiesOnThePaperFromItsTopToItsEnd) {
    struct Case {
        const char* name;
        int room;
        int downSteps;
        // expected: the first (or last) row of text within this many rows of the view's top (bar)
        bool firstNearTop;
    };
    const Case cases[] = {
        {"a letter, opened", 0, 0, true},
        {"a letter, read to its end", 0, 2000, false},
        {"the release notes, opened", kTitleRoom, 0, true},
        {"the release notes, read to their end", kTitleRoom, 2000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (Room() != c.room) Go(c.room);
        CInstance* viewer = Open(controller, Lines(30));
        world.Step(1);
        Hold({kDown});
        world.Step(c.downSteps);
        Hold({});
        world.Step(kOpened);
        const int top = 0, height = int(kViewHeight - kBar);
        const Value surface = drawn::Surface([&] { world.RunEvent(viewer, kDraw, 0); });
        int first = -1, last = -1;
        for (int y = top; y < height; ++y) {
            const std::vector<uint32_t> row = drawn::Pixels(surface, 0, y, 320, 1);
            bool text = false;
            for (uint32_t p : row) text = text || IsText(p);
            if (!text) continue;
            if (first < 0) first = y;
            last = y;
            EXPECT_TRUE(IsPaper(row[8]) && IsPaper(row[311])) << "row " << y;
        }
        bi::surface_free(surface);
        ASSERT_GE(first, 0) << "no text in view";
        if (c.firstNearTop) EXPECT_LT(first, 48);
        else EXPECT_GT(last, height - 48);
        Close(viewer);
    }
}
