// The older message box: its pages cut before the line that passes 40 pixels, typed one character
// a drawn step, confirm completing, paging and closing, the indicators, the talking portrait and
// the frozen game under it.
#include "DialoguesWorld.h"

#include <algorithm>
#include <cmath>

using namespace dialogues_test;

namespace {
constexpr int kMonoFont = 8450, kEndSprite = 395, kPortrait = 8450;

class MessageBox : public DialoguesWorld {
protected:
    void SetUp() override {
        DialoguesWorld::SetUp();
        G[v::fontdialog] = kMonoFont;
    }
    // Made as the talking character makes it: created, then given its message and portrait.
    CInstance* OpenMessage(const std::string& message, double mugshot = kNone) {
        const Value id = scr::instance_create({40, 160, obj::obj_dialog});
        CInstance* box = Instance_Find(id.Int());
        txl::Instance{box}[v::varmsg] = message.c_str();
        txl::Instance{box}[v::mugshot] = mugshot;
        return box;
    }
    static std::string Page(CInstance* box) { return Text(txl::Instance{box}[v::text]); }
    static double Typed(CInstance* box) { return Num(box, v::a); }
    static double Length(CInstance* box) { return bi::string_length(txl::Instance{box}[v::text]).Real(); }
    // The sprites one Draw of the box draws: sprite and image.
    std::vector<std::pair<double, double>> Drawn(CInstance* box) {
        richtext_test::Calls calls(Watched({"draw_sprite"}));
        world.RunEvent(box, kDraw, 0);
        std::vector<std::pair<double, double>> drawn;
        for (const auto& a : calls.Of("draw_sprite")) drawn.emplace_back(a[0].Real(), a[1].Real());
        return drawn;
    }
    static bool Has(const std::vector<std::pair<double, double>>& drawn, double sprite) {
        for (const auto& d : drawn)
            if (d.first == sprite) return true;
        return false;
    }
};

// The lines one 40-pixel page holds in the test font.
int LinesPerPage() {
    bi::draw_set_font(kMonoFont);
    const double line = bi::string_height("A").Real();
    return int(std::floor(40 / line));
}
}  // namespace

// Three pages of one-word lines: each page is typed a character a step, a press completes it, the
// next press turns to the next page (which begins at the "#" of the line that did not fit), the
// more-pages indicator until the last page, the end indicator there, and the last press thaws the
// game and removes the box with its snapshot.
TEST_F(MessageBox, PagesThreePagesAndThaws) {
    const int k = LinesPerPage();
    ASSERT_GE(k, 1);
    std::string message;
    for (int line = 0; line < 3 * k; ++line) message += (line ? "#w" : "w") + std::to_string(line);
    CInstance* box = OpenMessage(message);
    EXPECT_EQ(Value(txl::Instance{box}.depth).Real(), -11);
    EXPECT_FALSE(bystander->IsActive());
    EXPECT_TRUE(controller->IsActive());
    const Value back = txl::Instance{box}[v::back];
    world.Step(1);  // Alarm 0: the first page
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        // This page's lines and no others (the line break between two pages goes with one of them).
        for (int line = 0; line < 3 * k; ++line) {
            const std::string word = "w" + std::to_string(line) + (line + 1 < 3 * k ? "#" : " ");
            EXPECT_EQ(Page(box).find(word) != std::string::npos, line / k == page) << Page(box) << " " << word;
        }
        const double typedBefore = Typed(box);
        world.Step(3);
        EXPECT_EQ(Typed(box), typedBefore + 3) << "one character a drawn step";
        EXPECT_FALSE(Has(Drawn(box), kIndicatorSprite) || Has(Drawn(box), kEndSprite)) << "no indicator while typing";
        Press();
        EXPECT_EQ(Typed(box), Length(box) + 1);
        const auto drawn = Drawn(box);
        EXPECT_EQ(Has(drawn, kIndicatorSprite), page < 2);
        EXPECT_EQ(Has(drawn, kEndSprite), page == 2);
        EXPECT_FALSE(bystander->IsActive());
        Press();
    }
    EXPECT_EQ(Count(obj::obj_dialog), 0);
    EXPECT_TRUE(bystander->IsActive());
    EXPECT_FALSE(scr::background_exists(back).Truthy());
}

// A short message is one page, a one-character one is never cut, and none set shows "No message
// was set"; nothing shows before the first page is prepared. A portrait talks (0.125 a
// step) only while the text types and rests at frame 0 after; without one nothing moves. The frame
// follows the controller's HUD image.
TEST_F(MessageBox, OnePageMessagesAndThePortrait) {
    struct Case {
        const char* name;
        std::optional<std::string> message;
        double mugshot;
        std::string page;
    } const cases[] = {
        {"short", std::string("Hello there!"), kPortrait, "Hello there! "},
        {"one character", std::string("X"), kNone, "X "},
        {"none set", std::nullopt, kNone, "No message was set "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value id = scr::instance_create({40, 160, obj::obj_dialog});
        CInstance* box = Instance_Find(id.Int());
        if (c.message) txl::Instance{box}[v::varmsg] = c.message->c_str();
        txl::Instance{box}[v::mugshot] = c.mugshot;
        EXPECT_FALSE(Value(txl::Instance{box}[v::showing]).Truthy());
        world.Step(1);  // Alarm 0, then the first drawn character
        EXPECT_EQ(Page(box), c.page);
        EXPECT_EQ(Typed(box), 1);
        world.Step(2);
        EXPECT_NEAR(Num(box, v::anim), c.mugshot == kNone ? 0 : 3 * 0.125, 1e-9) << "three drawn steps of typing";
        txl::Instance{controller}[v::hud_type] = 2;
        const auto drawn = Drawn(box);
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), std::make_pair(double(kFrameSprite), 2.0)), drawn.end());
        EXPECT_EQ(Has(drawn, kPortrait), c.mugshot != kNone);
        if (Typed(box) < Length(box)) Press();  // completes the page; "X " is typed by now
        world.Step(1);
        EXPECT_EQ(Num(box, v::anim), 0);
        EXPECT_TRUE(Has(Drawn(box), kEndSprite));
        Press();
        EXPECT_EQ(Count(obj::obj_dialog), 0);
        bi::instance_activate_all();
    }
}
