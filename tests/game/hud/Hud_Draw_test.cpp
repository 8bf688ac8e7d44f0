// What the HUD draws: layout 6 through the controller's Draw (lives badge, coins, star-coin row,
// reserve box, star-coin panel, timer) and the level-clear screen of the HUD's own Draw, its
// results read from the drawn pixels.
#include "HudWorld.h"
#include "Drawn_Boxes.h"
#include "Drawn_Pixels.h"
#include "front_end/Text_Contrast.h"

#include <cmath>
#include <cstdlib>
#include <functional>

using namespace hud_test;

namespace {
constexpr double kEmptySlot = 1385, kStarCoin = 601, kTimeIcon = 587, kReserveBox = 591, kReserveItems = 590;

class HudDraw : public HudWorld {
protected:
    // The draws of one frame.
    std::vector<Draw> Frame() {
        Calls calls = DrawLog();
        world.Step(1);
        return DrawsOf(calls);
    }
};

using HudDrawDeathTest = HudDraw;
// The HUD on a device that draws: what it draws is read back.
using HudPixels = HudWorldOf<PixelGameWorld>;

std::vector<double> Xs(const std::vector<Draw>& draws) {
    std::vector<double> xs;
    for (const Draw& d : draws) xs.push_back(d.x);
    return xs;
}
std::vector<Draw> OfCall(const std::vector<Draw>& draws, const std::string& call) {
    std::vector<Draw> found;
    for (const Draw& d : draws)
        if (d.call == call) found.push_back(d);
    return found;
}
}  // namespace

TEST_F(HudDraw, StatusBlockShowsLivesCoinsAndTheLevelsStarCoins) {
    StarCoins(4, 5, {0, 3});
    G[v::coins] = 12;
    const std::vector<Draw> draws = Frame();
    EXPECT_TRUE(HasText(draws, "[spr_font_numb_large][fa_center][fa_middle][shake]07[/shake][/]"));
    // The coins in the lives' large digits beside a coin as tall (the small digits read as specks).
    EXPECT_TRUE(HasText(draws, "[spr_571][spr_font_numb_large]12[/]"));
    const std::vector<Draw> slots = OfAsset(draws, kEmptySlot), coins = OfAsset(draws, kStarCoin);
    EXPECT_EQ(Xs(slots), (std::vector<double>{kGx + 8, kGx + 25, kGx + 42, kGx + 59, kGx + 76}));
    for (const Draw& d : slots) EXPECT_EQ(d.y, kGy + 78);  // below the coins' digits
    EXPECT_EQ(Xs(coins), (std::vector<double>{kGx + 8, kGx + 59}));
    EXPECT_TRUE(OfAsset(draws, kReserveBox).empty()) << "no reserve group without an item";
    // The badge, and its health frame over it.
    const std::vector<Draw> badge = OfAsset(draws, 557);
    ASSERT_EQ(badge.size(), 2u);
    EXPECT_EQ(badge[1].frame, 2);
    EXPECT_EQ(badge[0].x, kGx + 32);
}

TEST_F(HudDraw, StarCoinRowByLevelAndTutorial) {
    struct Row {
        int level;
        bool tutorial;
        std::vector<int> tutorialCoins;
        size_t slots, coins;
    } const rows[] = {{-1, false, {}, 0, 0}, {-1, true, {0, 2}, 3, 2}, {2, true, {1}, 3, 1}};
    for (const Row& r : rows) {
        StarCoins(r.level < 0 ? 0 : r.level, 4, {0});
        G[v::level] = r.level;
        G[v::tutorial] = r.tutorial;
        for (int i = 0; i < 3; ++i) G[v::tcoin][i] = 0;
        for (int i : r.tutorialCoins) G[v::tcoin][i] = 1;
        const std::vector<Draw> draws = Frame();
        EXPECT_EQ(OfAsset(draws, kEmptySlot).size(), r.slots) << r.level << r.tutorial;
        EXPECT_EQ(OfAsset(draws, kStarCoin).size(), r.coins) << r.level << r.tutorial;
        EXPECT_EQ(OfAsset(draws, 554).size(), r.tutorial ? 1u : 0u) << "the tutorial badge";
    }
}

TEST_F(HudDraw, ReserveGroupWithAnItem) {
    G[v::reserveitem] = 3;
    const std::vector<Draw> draws = Frame();
    const std::vector<Draw> box = OfAsset(draws, kReserveBox), item = OfAsset(draws, kReserveItems);
    ASSERT_EQ(box.size(), 1u);
    ASSERT_EQ(item.size(), 1u);
    EXPECT_EQ(box[0].x, kGx + 20);
    EXPECT_EQ(box[0].y, kGy + 240 - 40);
    EXPECT_EQ(item[0].frame, 3);
    EXPECT_EQ(item[0].y, kGy + 240 - 34);
}

// The panel alone while the block is hidden, from starcoin_x; alarm 4 closes it.
TEST_F(HudDraw, StarCoinPanelSlidesFromItsOffsetAndClosesAtAlarm4) {
    StarCoins(4, 5, {});
    At(hud)[v::show] = false;
    At(hud)[v::starcoin_show] = true;
    At(hud)[v::starcoin_x] = -(16 * 5 + 8);
    At(hud).alarm[4] = 3;
    std::vector<Draw> draws = Frame();
    std::vector<Draw> slots = OfAsset(draws, kEmptySlot);
    ASSERT_EQ(slots.size(), 5u);
    EXPECT_EQ(slots[0].x, kGx - 80);
    EXPECT_EQ(slots[0].y, kGy + 8);
    EXPECT_TRUE(OfAsset(draws, 557).empty()) << "no status block";
    world.Step(2);
    EXPECT_FALSE(Value(At(hud)[v::starcoin_show]).Truthy());
    EXPECT_TRUE(OfAsset(Frame(), kEmptySlot).empty());
}

TEST_F(HudDraw, TimerFormsByTimeAndClear) {
    struct Row {
        double time, globalClear, hudClear;
        size_t icons;
        double iconColour;
        size_t texts;
    } const rows[] = {{0, 0, 0, 0, 0, 0},   {100, 0, 0, 1, 255, 2}, {101, 0, 0, 1, 16777215, 1},
                      {50, 1, 0, 1, 16777215, 1}, {50, 0, 1, 0, 0, 0}};
    for (const Row& r : rows) {
        G[v::time] = r.time;
        G[v::clear] = r.globalClear;
        At(hud)[v::clear] = r.hudClear;
        At(hud)[v::show_clear] = false;
        world.Step(1);  // the shown copy of the time
        const std::vector<Draw> draws = Frame();
        const std::vector<Draw> icons = OfAsset(draws, kTimeIcon), texts = OfCall(draws, "draw_text_colour");
        const std::string label = std::to_string(r.time) + " " + std::to_string(r.globalClear);
        ASSERT_EQ(icons.size(), r.icons) << label;
        ASSERT_EQ(texts.size(), r.texts) << label;
        if (!r.icons) continue;
        EXPECT_EQ(icons[0].colour, r.iconColour) << label;
        EXPECT_EQ(icons[0].x, kGx + 320 - 88) << label;
        EXPECT_EQ(texts[0].x, kGx + 320 - 68) << label;
        EXPECT_EQ(texts[0].text, r.time == 50 ? "050" : std::to_string(int(r.time))) << label;
        EXPECT_EQ(texts[0].colour, 16777215) << label;
        if (r.texts == 2) {
            EXPECT_EQ(texts[1].colour, 255) << label;
            EXPECT_EQ(texts[1].alpha, Num(hud, v::fade)) << label;
        }
    }
}

// The clear screen: the rank counts hits, retries and the coins missing from three.
TEST_F(HudDraw, ClearScreenRanksTheRun) {
    struct Row {
        double hits, retries;
        std::vector<int> collected;
        double rank;
        const char* word;
    } const rows[] = {
        {0, 0, {0, 1, 2}, 1, "PERFECT!! "}, {1, 0, {0, 1, 2}, 2, "GOOD! "},   {0, 0, {}, 4, "GOOD! "},
        {2, 0, {}, 6, "AVERAGE! "},         {3, 1, {0}, 7, "AVERAGE! "},    {5, 0, {}, 9, "AWFUL! "},
        {0, 0, {3, 4}, 4, "GOOD! "},  // coins past the third are drawn but not counted
    };
    for (const Row& r : rows) {
        StarCoins(4, 5, r.collected);
        G[v::hits] = r.hits;
        G[v::retries] = r.retries;
        At(hud)[v::clear] = 1;
        At(hud)[v::show_clear] = true;
        const std::vector<Draw> draws = Frame();
        EXPECT_EQ(Value(G[v::rank]).Real(), r.rank) << r.hits << " " << r.retries;
        EXPECT_TRUE(HasText(draws, std::string("[fnt_tavro][fa_center][fa_middle]") + r.word + "[/]")) << r.rank;
        EXPECT_TRUE(HasText(draws, "Hits: " + std::to_string(int(r.hits)) + "[/]"));
        EXPECT_TRUE(HasText(draws, "Level Clear!"));
        const std::vector<Draw> slots = OfAsset(draws, kEmptySlot);
        std::vector<double> clearSlots;
        for (const Draw& d : slots)
            if (d.y == kGy + 120 - 40) clearSlots.push_back(d.x - (kGx + 160));
        EXPECT_EQ(clearSlots, (std::vector<double>{-34, -17, 0, 17, 34}));
    }
}

TEST_F(HudDraw, SpriteBannerOnlyInLayout4) {
    StarCoins(4, 3, {0});
    At(controller)[v::hud_type] = 4;  // the controller's Draw still performs layout 6
    G[v::rank] = -5;
    At(hud)[v::clear] = 1;
    At(hud)[v::show_clear] = true;
    G[v::player] = 2;
    const std::vector<Draw> draws = Frame();
    const std::vector<Draw> banner = OfAsset(draws, 565);
    ASSERT_EQ(banner.size(), 1u);
    EXPECT_EQ(banner[0].frame, 2);
    EXPECT_EQ(banner[0].x, kGx + 160 - 64);
    EXPECT_EQ(banner[0].y, kGy + 64);
    for (const Draw& d : OfAsset(draws, kEmptySlot)) EXPECT_EQ(d.y, kGy + 78) << "only layout 6's row";
    EXPECT_EQ(Value(G[v::rank]).Real(), -5) << "no rank is computed";
}

// Bad input: a level past the star-coin table is the runtime's index error; a missing key of a
// coin map counts as not collected.
TEST_F(HudDrawDeathTest, BadStarCoinRecords) {
    StarCoins(4, 3, {});
    bi::ds_map_delete({G[v::sc][1], 4});
    At(hud)[v::clear] = 1;
    At(hud)[v::show_clear] = true;
    const std::vector<Draw> draws = Frame();
    EXPECT_EQ(OfAsset(draws, kStarCoin).size(), 0u);
    EXPECT_EQ(Value(G[v::rank]).Real(), 4);
    G[v::level] = 100000;
    // The report ends the program; the child that dies here keeps its memory to itself.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* saved = std::getenv("ASAN_OPTIONS");
    const std::string options = saved ? saved : "";
    setenv("ASAN_OPTIONS", (options + (options.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
    EXPECT_EXIT(
        {
            Frame();
        },
        ::testing::ExitedWithCode(1), "");  // the unhandled error's report and its code
    if (saved) setenv("ASAN_OPTIONS", options.c_str(), 1);
    else unsetenv("ASAN_OPTIONS");
}

// The clear screen's results read on the bright grounds of the levels (white, the first level's sky,
// the desert's sand): "Hits", "Retries" and the rank word each stand out from what most of their
// drawn box shows at 4.5 to 1 or more, read from the drawn pixels.
TEST_F(HudPixels, ClearScreenResultsReadOnABrightGround) {
    using namespace drawn_boxes;
    bi::camera_set_view_pos({camera, 0, 0});  // room pixels are the drawn surface's
    G[v::gx] = 0;
    G[v::gy] = 0;
    StarCoins(4, 3, {0});
    G[v::hits] = 1;
    G[v::retries] = 12;
    At(hud)[v::clear] = 1;
    At(hud)[v::show_clear] = true;
    // Where the three lines are drawn: the glyph quads of each (its shadow's with it), by their middles.
    const double lines[] = {120 - 16, 120 + 8, 240 - 32};
    Rect boxes[3] = {kNothing, kNothing, kNothing};
    {
        Watch watch;
        world.Step(1);
        watch.Take();
        world.Step(1);
        for (const Drawn& d : watch.Take()) {
            if (d.what.rfind("text quads", 0) != 0) continue;
            const double middle = (d.box.top + d.box.bottom) / 2;
            for (int i = 0; i < 3; ++i)
                if (std::abs(middle - lines[i]) < 4) boxes[i] = Joined(boxes[i], d.box);
        }
    }
    for (const Rect& b : boxes) ASSERT_LT(b.left, b.right) << "each line drawn";
    for (uint32_t ground : {0xFFFFFFu, 0xE9DAB3u, 0xAFD2E9u}) {
        const Value surface = drawn::Surface([&] {
            bi::draw_clear(double(ground));
            world.RunEvent(hud, 8, 0);
        });
        for (int i = 0; i < 3; ++i) {
            const Rect& b = boxes[i];

            const int x0 = int(std::floor(b.left)), y0 = int(std::floor(b.top));
            const std::vector<uint32_t> pixels =
                drawn::Pixels(surface, x0, y0, int(std::ceil(b.right)) - x0, int(std::ceil(b.bottom)) - y0);
            EXPECT_GE(text_contrast::StandOut(pixels), 4.5) << "line " << i << " on " << std::hex << ground;
        }
        bi::surface_free(surface);
    }
}

// The tutorial's star-coin row on the clear screen is the levels' row of three round slots.
TEST_F(HudPixels, TheTutorialsCoinRowIsThreeSlots) {
    constexpr double kTutorialRow = 602;
    const auto pixels = [](const std::function<void()>& draw) { return drawn::PixelsOf(draw, 0, 0, 64, 24); };
    const std::vector<uint32_t> row = pixels([&] { bi::draw_sprite({kTutorialRow, 0, 4, 4}); });
    const std::vector<uint32_t> slots = pixels([&] {
        for (int i = 0; i < 3; ++i) bi::draw_sprite({kEmptySlot, 0, 4 + 17 * i, 4});
    });
    EXPECT_GT(drawn::Shown(slots), 0);
    EXPECT_TRUE(row == slots) << "the row shows " << drawn::Shown(row) << " pixels, three slots " << drawn::Shown(slots);
}
