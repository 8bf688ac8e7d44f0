// The HUD's six further layouts (user events 0 to 5), each read back from the draw log as a list of
// elements in drawing order (sprite, frame, place, scale, colour, alpha; texts and their place),
// at two positions of the view; then the edge cases of each layout, and the time display's four
// forms once through the routine they share.
#include "HudWorld.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace hud_test;

namespace {
constexpr double kWhite = 16777215;

std::string Num(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.10g", v);
    return b;
}

class HudLayouts : public HudWorld {
protected:
    void SetUp() override {
        HudWorld::SetUp();
        if (HasFatalFailure()) return;
        bi::display_set_gui_size({320, 240});
        txl::SetBuiltinGlobal(v::lives, 5);
        txl::SetBuiltinGlobal(v::score, 1230);
        G[v::coins] = 7;
        G[v::bonus] = 3;
        G[v::player] = 1;
        G[v::powerup] = 1;
        G[v::world] = 3;
        G[v::reserveitem] = 2;
        G[v::healthmode] = false;
        coins = bi::ds_map_create();
        for (int i = 0; i < 4; ++i) bi::ds_map_add({coins, i, 1});
        txl::Instance h = At(hud);
        h[v::displaydragoncoins] = coins;
        h[v::displaytime] = 300;
        h[v::display] = 1;
        h[v::flash] = false;
        At(level).x = -10000;  // far from any goal
    }
    void TearDown() override {
        bi::ds_map_destroy(coins);
        HudWorld::TearDown();
    }
    void View(double x, double y) {
        bi::camera_set_view_pos({camera, x, y});
        vx = x;
        vy = y;
    }
    // Layout n as drawn: "S sprite frame x y [xscale yscale] alpha", "T x y 'text'",
    // "C x y 'text' colour alpha", "R x1 y1 x2 y2"; places relative to the view's corner.
    std::vector<std::string> Layout(int n) {
        // Where the view is now (a player made by a test may have moved it).
        vx = scr::__view_get({0, 0}).Real();
        vy = scr::__view_get({1, 0}).Real();
        Calls calls({{"draw_sprite_ext", {}}, {"draw_text", {}}, {"draw_text_colour", {}}, {"draw_rectangle", {}}});
        world.RunEvent(hud, kOther, kUser0 + n);
        std::vector<std::string> out;
        for (const Calls::Entry& e : calls.log) {
            const auto& a = e.args;
            auto x = [&](int i) { return Num(a[i].Real() - vx); };
            auto y = [&](int i) { return Num(a[i].Real() - vy); };
            if (e.name == "draw_sprite_ext") {
                std::string s = "S " + Num(a[0].Real()) + " " + Num(a[1].Real()) + " " + x(2) + " " + y(3);
                if (a[4].Real() != 1 || a[5].Real() != 1) s += " " + Num(a[4].Real()) + " " + Num(a[5].Real());
                if (a[7].Real() != kWhite) s += " colour " + Num(a[7].Real());
                out.push_back(s + " " + Num(a[8].Real()));
            } else if (e.name == "draw_text") {
                out.push_back("T " + x(0) + " " + y(1) + " '" + Text(a[2]) + "'");
            } else if (e.name == "draw_text_colour") {
                out.push_back("C " + x(0) + " " + y(1) + " '" + Text(a[2]) + "' " + Num(a[3].Real()) + " " +
                              Num(a[7].Real()));
            } else if (e.name == "draw_rectangle") {
                out.push_back("R " + x(0) + " " + y(1) + " " + x(2) + " " + y(3));
            }
        }
        return out;
    }
    static bool Has(const std::vector<std::string>& list, const std::string& element) {
        for (const std::string& s : list)
            if (s == element) return true;
        return false;
    }
    static size_t Count(const std::vector<std::string>& list, const std::string& prefix) {
        size_t n = 0;
        for (const std::string& s : list) n += s.rfind(prefix, 0) == 0;
        return n;
    }
    void DragonCoins(int entries) {
        bi::ds_map_clear(coins);
        for (int i = 0; i < entries; ++i) bi::ds_map_add({coins, i, 1});
    }

    Value coins;
    double vx = kGx, vy = kGy;
};

// The golden lists: what each layout draws, in order, with the fixture's state (5 lives, 7 coins,
// score 1230, 3 bonus stars, character 1, reserve item 2, four dragon coins, time 300, the GUI
// 320 x 240, no player).
const std::vector<std::string> kGolden[6] = {
    {"S 578 1 16 15 1", "T 32 23 ' 5'", "S 564 0 64 15 1", "S 564 0 72 15 1", "S 564 0 80 15 1", "S 564 0 88 15 1",
     "S 603 -1 72 23 1", "T 96 15 ' 3'", "S 591 -1 160 8 1", "S 590 2 160 14 1", "S 604 -1 216 15 1",
     "C 216 23 '300' 16777215 1", "S 571 -1 264 15 1", "T 288 15 ' 7'", "T 248 23 '   1230'"},
    {"S 594 1 8 8 1", "T 32 8 ' 5'", "S 592 2 8 16 1", "S 592 0 8 16 1", "S 592 0 16 16 1", "S 592 0 24 16 1",
     "S 592 0 32 16 1", "S 603 -1 64 16 1", "T 88 8 ' 3'", "S 595 -1 160 8 1", "S 590 2 160 8 1",
     "S 604 -1 216 8 1", "C 216 16 '300' 16777215 1", "S 593 -1 272 8 1", "T 296 8 ' 7'", "T 256 16 '   1230'"},
    {"S 600 -1 16 8 1", "T 48 8 '3'", "S 592 2 16 16 1", "S 592 0 16 16 1", "S 592 0 24 16 1", "S 592 0 32 16 1",
     "S 592 0 40 16 1", "S 597 1 64 8 1", "T 88 8 ' 5'", "S 599 -1 144 8 1", "C 152 8 '300' 16777215 1",
     "S 598 0 16 224 1", "S 595 -1 160 216 1", "S 590 2 160 216 1", "S 596 -1 216 8 1", "T 224 8 '07'",
     "T 248 8 '0001230'", "S 603 -1 264 224 1", "T 288 216 ' 3'"},
    {"R 0 0 320 8", "R 0 232 320 240", "S 584 1 8 0 1", "T 24 0 ' 5'", "S 603 -1 48 0 1", "T 64 0 ' 3'",
     "S 592 2 88 0 1", "S 592 0 88 0 1", "S 592 0 96 0 1", "S 592 0 104 0 1", "S 592 0 112 0 1",
     "S 586 -1 169 0 1", "S 585 2 177 0 1", "S 587 -1 232 0 1", "C 248 0 '300' 16777215 1", "S 571 -1 280 0 1",
     "T 296 0 ' 7'", "T 256 232 '   1230'", "S 572 2 160 228 0.75 0.75 1"},
    {"R 0 0 320 8", "S 584 1 8 0 1", "T 24 0 ' 5'", "S 603 -1 48 0 1", "T 64 0 ' 3'", "S 592 2 88 0 1",
     "S 592 0 88 0 1", "S 592 0 96 0 1", "S 592 0 104 0 1", "S 592 0 112 0 1", "S 586 -1 169 0 1",
     "S 585 2 177 0 1", "S 587 -1 232 0 1", "C 248 0 '300' 16777215 1", "S 571 -1 280 0 1", "T 296 0 ' 7'"},
    {"S 574 0 160 7 0.7", "S 597 1 44 16 0.7", "T 68 16 ' 5'", "S 599 -1 104 16 0.7",
     "C 112 16 '300' 16777215 0.7", "S 598 0 16 224 0.7", "S 590 2 160 12 0.7", "S 596 -1 185 16 0.7",
     "T 193 16 '07'", "T 221 16 '0001230'", "S 603 -1 264 224 0.7", "T 288 216 ' 3'"},
};
}  // namespace

TEST_F(HudLayouts, EachLayoutsElementsInOrderAtTwoViewPositions) {
    for (const auto& [x, y] : {std::pair{kGx, kGy}, std::pair{200.0, 120.0}})
        for (int n = 0; n < 6; ++n) {
            View(x, y);
            EXPECT_EQ(Layout(n), kGolden[n]) << "layout " << n << " at " << x << "," << y;
        }
}

// The time display, through the routine every layout shares: the HUD's own time after its clear,
// an empty timer, the low-time pulse (white, then red at the pulse's alpha, both shaken), else
// plain. Layout 0 shows spaces, layout 2 zeros, layout 5 its alpha of 0.7.
TEST_F(HudLayouts, TimeForms) {
    struct Row {
        double hudClear, hudTime, time, clear;
        Value timeValue;
        std::vector<std::string> zeros;  // layout 2, digits at (152, 8), shake (1, -1)
    };
    const Row rows[] = {
        {1, 42, 50, 0, Value(), {"C 152 8 '042' 16777215 1"}},
        {0, 0, -1, 0, Value(), {"C 152 8 '000' 16777215 1"}},
        {0, 0, 0, 0, Value("soon"), {"C 152 8 '000' 16777215 1"}},
        {0, 0, 100, 0, Value(), {"C 153 7 '090' 16777215 1", "C 153 7 '090' 255 0.5"}},
        {0, 0, 0, 0, Value(), {"C 153 7 '090' 16777215 1", "C 153 7 '090' 255 0.5"}},
        {0, 0, 101, 0, Value(), {"C 152 8 '090' 16777215 1"}},
        {0, 0, 50, 1, Value(), {"C 152 8 '090' 16777215 1"}},
    };
    txl::Instance h = At(hud);
    h[v::displaytime] = 90;
    h[v::shakex] = 1;
    h[v::shakey] = -1;
    h[v::fade] = 0.5;
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.time) + " clear " + std::to_string(r.clear) + " hud " + std::to_string(r.hudClear));
        h[v::clear] = r.hudClear;
        h[v::time] = r.hudTime;
        G[v::time] = r.timeValue.IsNumber() || bi::is_string(r.timeValue).Truthy() ? r.timeValue : Value(r.time);
        G[v::clear] = r.clear;
        std::vector<std::string> digits;
        for (const std::string& s : Layout(2))
            if (s[0] == 'C') digits.push_back(s);
        EXPECT_EQ(digits, r.zeros);
        // The label follows the shake in every form.
        EXPECT_TRUE(Has(Layout(2), "S 599 -1 145 7 1"));
        // Spaces in layout 0; the pulse's red at 0.7 of the pulse in layout 5.
        const std::vector<std::string> plain = Layout(0), faint = Layout(5);
        for (const std::string& s : plain)
            if (s[0] == 'C') EXPECT_EQ(s.find("'0"), std::string::npos) << s;
        if (r.zeros.size() == 2) EXPECT_TRUE(Has(faint, "C 113 15 '090' 255 0.35"));
    }
    h[v::shakex] = 0;
    h[v::shakey] = 0;
    h[v::clear] = 0;
    G[v::time] = -1;
    EXPECT_TRUE(Has(Layout(0), "C 216 23 '  0' 16777215 1"));
    EXPECT_TRUE(Has(Layout(5), "C 112 16 '000' 16777215 0.7"));
}

TEST_F(HudLayouts, Layout0) {
    struct Row {
        Value healthmode;
        double health, lives, score;
        int coins;
        std::vector<std::string> present, absent;
    };
    const Row rows[] = {
        {true, 3, 5, 1230, 4, {"S 573 3 160 8 0.5 0.75 1"}, {"S 591 -1 160 8 1"}},
        {Value(2), 3, 5, 1230, 4, {}, {"S 591 -1 160 8 1", "S 573 3 160 8 0.5 0.75 1"}},
        {false, 3, 100, 12345678, 5, {"S 564 1 64 15 1", "T 32 23 '100'", "T 248 23 '12345678'"}, {"S 564 0 64 15 1"}},
        {false, 3, 5, 1230, 0, {}, {"S 564 0 64 15 1", "S 564 1 64 15 1"}},
    };
    for (const Row& r : rows) {
        G[v::healthmode] = r.healthmode;
        txl::SetBuiltinGlobal(v::health, r.health);
        txl::SetBuiltinGlobal(v::lives, r.lives);
        txl::SetBuiltinGlobal(v::score, r.score);
        DragonCoins(r.coins);
        const std::vector<std::string> drawn = Layout(0);
        for (const std::string& s : r.present) EXPECT_TRUE(Has(drawn, s)) << s;
        for (const std::string& s : r.absent) EXPECT_FALSE(Has(drawn, s)) << s;
        EXPECT_EQ(bi::draw_get_font().Real(), Value(G[v::fontnumb]).Real());
        EXPECT_EQ(bi::draw_get_colour().Real(), kWhite);
    }
}

TEST_F(HudLayouts, Layout1) {
    G[v::healthmode] = true;  // not read here: the reserve box stays
    for (int entries : {0, 3, 5}) {
        DragonCoins(entries);
        const std::vector<std::string> drawn = Layout(1);
        EXPECT_EQ(drawn[2], "S 592 2 8 16 1") << "the slot strip first";
        EXPECT_EQ(Count(drawn, "S 592 0 "), entries < 5 ? size_t(entries) : 0u);
        EXPECT_EQ(Has(drawn, "S 592 1 8 16 1"), entries >= 5);
        EXPECT_TRUE(Has(drawn, "S 595 -1 160 8 1"));
    }
    // No map at all: the strip, no coins.
    At(hud)[v::displaydragoncoins] = "none";
    const std::vector<std::string> drawn = Layout(1);
    EXPECT_EQ(Count(drawn, "S 592 "), 1u);
}

// The run meter (no player: frame 0) and the bonus counter near the goal or right after the clear.
TEST_F(HudLayouts, Layout2) {
    CInstance* player = world.Create(0, 0, "obj_playerparent");
    struct Row {
        double pmeter;
        bool flash;
        double frame;
    } const meters[] = {{17, false, 0}, {18, false, 1}, {111, false, 6}, {112, false, 6}, {112, true, 7}};
    for (const Row& r : meters) {
        At(player)[v::pmeter] = r.pmeter;
        At(hud)[v::flash] = r.flash;
        EXPECT_TRUE(Has(Layout(2), "S 598 " + Num(r.frame) + " 16 224 1")) << r.pmeter << " " << r.flash;
    }
    struct Bonus {
        double display, clear;
        bool shown;
    } const bonuses[] = {{1, 0, true}, {0, 1, true}, {0, 2, false}, {-1, 0, false}};
    for (const Bonus& b : bonuses) {
        At(hud)[v::display] = b.display;
        G[v::clear] = b.clear;
        EXPECT_EQ(Has(Layout(2), "S 603 -1 264 224 1"), b.shown) << b.display << " " << b.clear;
        EXPECT_EQ(bi::draw_get_font().Real(), Value(G[v::fontnumblarge]).Real());
    }
    G[v::clear] = 0;
    G[v::reserveitem] = 0;
    const std::vector<std::string> empty = Layout(2);
    EXPECT_EQ(Count(empty, "S 595 ") + Count(empty, "S 590 "), 0u) << "no reserve box or item without an item";
    bi::instance_destroy(Id(player));
}

// Character 2's puffs in form 2, counted only where its instance is.
TEST_F(HudLayouts, Layout3) {
    struct Row {
        double player, powerup;
        bool instance, shown;
    } const rows[] = {{2, 2, true, true}, {2, 1, true, false}, {0, 2, true, false}, {2, 2, false, false}};
    for (const Row& r : rows) {
        G[v::player] = r.player;
        G[v::powerup] = r.powerup;
        CInstance* puffer = r.instance ? world.Create(0, 0, "zer_adir") : nullptr;
        if (puffer) At(puffer)[v::puff] = 10;
        const std::vector<std::string> drawn = Layout(3);
        EXPECT_EQ(Has(drawn, "T 16 232 '     10'"), r.shown) << r.player << " " << r.powerup << " " << r.instance;
        EXPECT_EQ(drawn[0], "R 0 0 320 8");
        if (puffer) bi::instance_destroy(Id(puffer));
    }
}

TEST_F(HudLayouts, Layout4) {
    G[v::reserveitem] = 0;
    G[v::coins] = 123;
    DragonCoins(5);
    const std::vector<std::string> drawn = Layout(4);
    EXPECT_TRUE(Has(drawn, "S 585 0 177 0 1")) << "an empty box still shows the item sprite";
    EXPECT_TRUE(Has(drawn, "T 296 0 '123'"));
    EXPECT_TRUE(Has(drawn, "S 592 1 88 0 1"));
    EXPECT_EQ(Count(drawn, "S 592 0 "), 0u);
    EXPECT_EQ(Count(drawn, "T "), 3u) << "no score";
}

TEST_F(HudLayouts, Layout5) {
    bi::draw_set_alpha(0.3);
    G[v::reserveitem] = 0;
    const std::vector<std::string> drawn = Layout(5);
    EXPECT_TRUE(Has(drawn, "S 574 0 160 7 0.7"));
    EXPECT_EQ(Count(drawn, "S 590 "), 0u);
    EXPECT_EQ(bi::draw_get_alpha().Real(), 1) << "alpha 1 after the layout";
    txl::SetBuiltinGlobal(v::score, 10000000);
    EXPECT_TRUE(Has(Layout(5), "T 221 16 '10000000'"));
}
