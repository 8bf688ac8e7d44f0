// What the paused screen draws: the tint surface made on the first frame, the tint blend until
// the menu closes, the level and compact layouts, the four looks of an entry and the backpack's
// prompts.
#include "PauseWorld.h"
#include "Drawn_Boxes.h"

#include <map>

using namespace hud_test;

namespace {
constexpr double kPanel = 583, kArrowLeft = 391, kGray = 8421504, kWhite = 16777215;

class PauseDraw : public PauseWorld {
protected:
    // Open and settled: every opening tween has ended.
    void Settled() {
        Open();
        world.Step(70);
        P()[v::alpham] = 1;
        P()[v::pause_text] = "Paused";
    }
    std::vector<Draw> Frame(std::map<std::string, Calls::Answer> more = {}) {
        for (const char* name : {"draw_sprite_ext", "draw_sprite", "draw_text_colour", "string", "draw_text",
                                 "gpu_set_blendmode_ext", "surface_create", "draw_surface"})
            more.emplace(name, Calls::Answer());
        Step({}, std::move(more));
        Calls replay({});
        replay.log = log;
        return DrawsOf(replay);
    }
    std::vector<std::vector<Value>> Of(const std::string& name) const {
        std::vector<std::vector<Value>> found;
        for (const Calls::Entry& e : log)
            if (e.name == name) found.push_back(e.args);
        return found;
    }
    // The letters draw_text drew, in order.
    std::string Letters() const {
        std::string letters;
        for (const auto& a : Of("draw_text")) letters += hud_test::Text(a[2]);
        return letters;
    }
};

// The last such draw: a shadowed text draws its shadow first.
const Draw* Find(const std::vector<Draw>& draws, const std::string& call, const std::string& text) {
    for (auto d = draws.rbegin(); d != draws.rend(); ++d)
        if (d->call == call && d->text == text) return &*d;
    return nullptr;
}
}  // namespace

TEST_F(PauseDraw, TheTintSurfaceIsMadeOnTheFirstFrame) {
    Open();
    EXPECT_EQ(Var(v::surf), -1);
    Frame();
    const Value first = P()[v::surf];
    ASSERT_TRUE(bi::surface_exists(first).Truthy());
    EXPECT_EQ(bi::surface_get_width(first).Real(), 320);
    EXPECT_EQ(bi::surface_get_height(first).Real(), 240);
    EXPECT_EQ(Of("gpu_set_blendmode_ext").size(), 1u) << "the tint shows on the very first frame";
    Frame();
    EXPECT_TRUE(Value(P()[v::surf]) == first) << "kept while it lasts";
    bi::surface_free(first);
    Frame();
    EXPECT_TRUE(bi::surface_exists(P()[v::surf]).Truthy()) << "a lost surface is made again";
}

// The tint multiplies the frozen frame until the close request, then the plain frame shows.
TEST_F(PauseDraw, TintBlendUntilQuit) {
    Settled();
    for (bool quit : {false, true}) {
        P()[v::quit] = quit;
        Frame();
        const auto blends = Of("gpu_set_blendmode_ext");
        const auto surfaces = Of("draw_surface");
        if (quit) {
            EXPECT_TRUE(blends.empty());
            EXPECT_TRUE(surfaces.empty());
            continue;
        }
        ASSERT_EQ(blends.size(), 1u);
        EXPECT_EQ(blends[0][0].Real(), 3);
        EXPECT_EQ(blends[0][1].Real(), 9);
        ASSERT_EQ(surfaces.size(), 1u);
        EXPECT_EQ(surfaces[0][1].Real(), kGx);
        EXPECT_EQ(surfaces[0][2].Real(), kGy);
    }
}

// A level shows the panel, its arrows with the panel's focus, the entries low on the screen and
// the prompt; the tutorial and the map (level -1) show the title and the entries in the middle.
TEST_F(PauseDraw, LevelOrCompactLayout) {
    struct Row {
        bool tutorial;
        double level, choice;
        bool panel, arrows;
        double entryY;  // the first entry's y below the view's top
    } const rows[] = {{false, 4, 0, true, false, 240 - 80}, {false, 4, 1, true, true, 240 - 80},
                      {true, 4, 1, false, false, 120 + 8}, {false, -1, 0, false, false, 120 + 8}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.tutorial) + " " + std::to_string(r.level));
        G[v::tutorial] = r.tutorial;
        G[v::level] = r.level;
        Settled();
        P()[v::choice] = r.choice;
        P()[v::current] = 2;
        const std::vector<Draw> draws = Frame();
        const std::vector<Draw> panel = OfAsset(draws, kPanel);
        EXPECT_EQ(panel.size(), r.panel ? 1u : 0u);
        if (r.panel) {
            EXPECT_EQ(panel[0].x, kGx + 160);
            EXPECT_EQ(panel[0].y, kGy + 80);
        }
        EXPECT_EQ(OfAsset(draws, kArrowLeft).size(), r.arrows ? 1u : 0u);
        EXPECT_EQ(Letters() == "PausedPaused", !r.panel) << Letters();
        const Draw* resume = Find(draws, "draw_text_colour", "Resume");
        ASSERT_NE(resume, nullptr);
        EXPECT_EQ(resume->x, kGx + 160);
        EXPECT_EQ(resume->y, kGy + r.entryY);
        // The highlight waves in the compact layout whatever the focus, in a level only with focus 0.
        const bool waves = !r.panel || r.choice == 0;
        EXPECT_EQ(HasText(draws, "[c_white][alpha,1][rainbow][wheel]Go to Title[/wheel][/rainbow]"), waves);
        bi::instance_destroy(Id(pause));
        bi::instance_activate_all();
    }
}

// An entry is white, waving when highlighted, or grey when disabled, waving when highlighted (in
// the level layout: the compact one leaves a disabled entry out, below).
TEST_F(PauseDraw, FourEntryLooks) {
    struct Row {
        bool enabled, highlighted, compact;
        const char* call;
        const char* text;
        double colour;
    } const rows[] = {
        {true, true, false, "text", "[c_white][alpha,1][rainbow][wheel]Exit[/wheel][/rainbow]", -1},
        {true, false, false, "draw_text_colour", "Exit", kWhite},
        {true, true, true, "text", "[c_white][alpha,1][rainbow][wheel]Exit[/wheel][/rainbow]", -1},
        {false, true, false, "text", "[rainbow][wheel][alpha,1]Exit[/wheel][/rainbow]", -1},
        {false, false, false, "draw_text_colour", "Exit", kGray},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        G[v::level] = r.compact ? -1 : 4;
        Settled();
        txl::AsInstance(bi::array_get({P()[v::menu], 3}))[v::enabled] = r.enabled;
        P()[v::current] = r.highlighted ? 3 : 0;
        const std::vector<Draw> draws = Frame();
        const Draw* d = Find(draws, r.call, r.text);
        ASSERT_NE(d, nullptr);
        if (r.colour >= 0) {
            EXPECT_EQ(d->colour, r.colour);
            EXPECT_EQ(d->alpha, 1);
        }
        bi::instance_destroy(Id(pause));
        bi::instance_activate_all();
    }
}

// The backpack's highlighted item: refused items say why, the others the confirm prompt.
TEST_F(PauseDraw, BackpackPrompts) {
    struct Row {
        double option, health, reserve;
        const char* text;
    } const rows[] = {{0, 4, 0, "[spr_mushroom,0]x2 [c_red] Health Full[c_white]"},
                      {0, 3, 0, " Use"},
                      {1, 2, 2, "[spr_fireflower,0,0.15]x2 [c_red] Unavailable[c_white]"},
                      {2, 2, 4, "[spr_star,0,0.15]x2 [c_red] Unavailable[c_white]"},
                      {2, 2, 0, " Use"},
                      {3, 4, 2, " Open"}};
    Settled();
    P()[v::choice] = 1;
    P()[v::page] = 2;
    for (const Row& r : rows) {
        txl::SetBuiltinGlobal(v::health, r.health);
        G[v::reserveitem] = r.reserve;
        P()[v::option] = r.option;
        const std::vector<Draw> draws = Frame();
        EXPECT_TRUE(HasText(draws, r.text)) << r.option << " " << r.health;
        EXPECT_EQ(HasText(draws, "Health Full"), r.option == 0 && r.health == 4);
    }
}

// The overview and the character page over a character with no walk: the rest of the text stays.
TEST_F(PauseDraw, PagesWithoutAWalkingCharacter) {
    world.Create(100, 50, "obj_tavro");
    Settled();
    P()[v::choice] = 1;
    for (double player : {0.0, 99.0}) {
        G[v::player] = player;
        P()[v::page] = 0;
        std::vector<Draw> draws = Frame();
        EXPECT_TRUE(HasText(draws, "x5\n[spr_coin,0,0.15]x12\n[spr_starcoin_map,0,1]x3\nLevel Completion:\n"));
        EXPECT_EQ(HasText(draws, "[fnt_uimain]x5"), player == 99) << "no walk, no sprite tag";
        P()[v::page] = 1;
        P()[v::option] = 0;
        draws = Frame();
        EXPECT_TRUE(HasText(draws, "   [spr_hud_pcredits]x3"));
        EXPECT_TRUE(HasText(draws, "[spr_player_idle,0]\n"));
    }
}

// The tutorial's menu shows only the entries it offers ("Go to Map" is not, not even under the
// cursor), each clear of the others and of the title, inside the view.
TEST_F(PauseDraw, TheTutorialsEntriesStandApart) {
    using namespace drawn_boxes;
    G[v::tutorial] = true;
    bi::instance_destroy(Id(hud));  // the pause's draws alone
    for (double current : {0.0, 1.0, 2.0, 3.0}) {
        SCOPED_TRACE(current);
        Watch watch;  // before the first frame: the highlighted entry's rich text freezes its buffers
        Settled();
        P()[v::current] = current;
        watch.Take();
        world.Step(1);
        // Each entry's box with its shadow's; the title's letters as one; the rich text is the highlighted entry.
        std::map<std::string, Rect> boxes;
        for (const Drawn& d : watch.Take()) {
            if (d.what.rfind("text", 0) != 0) continue;  // the frozen frame
            std::string what = d.what;
            if (what.rfind("text quads", 0) == 0) what = "the highlighted entry";
            else if (what.size() == std::string("text \"P\"").size()) what = "the title";
            boxes[what] = Joined(boxes.count(what) ? boxes[what] : kNothing, d.box);
        }
        EXPECT_EQ(boxes.count("text \"Go to Map\""), 0u) << "an entry not on offer is not drawn";
        EXPECT_EQ(boxes.size(), 4u) << "the title and three entries";
        const Rect screen = Screen();
        for (auto a = boxes.begin(); a != boxes.end(); ++a) {
            EXPECT_TRUE(Inside(a->second, screen)) << a->first;
            for (auto b = std::next(a); b != boxes.end(); ++b) {
                EXPECT_TRUE(Apart(a->second, b->second)) << a->first << " (" << a->second.top << " to " << a->second.bottom << ") and " << b->first
                                   << " (" << b->second.top << " to " << b->second.bottom << ")";
            }
        }
        bi::instance_destroy(Id(pause));
        bi::instance_activate_all();
    }
}
