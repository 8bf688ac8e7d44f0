// The backpack: the frozen world, the two pages and their keys (all on release), the stock moves
// into an empty reserve, the reserve fire flower, the notebook that suspends it, the closing 32
// active steps after the last "Close", and what its drawing offers in the hint bar.
#include "DialoguesWorld.h"

#include <algorithm>

using namespace dialogues_test;

namespace backpack_test {
constexpr int kUpKey = 38, kDownKey = 40, kLeftKey = 37, kRightKey = 39;
constexpr int kSelectSound = 49, kReserveSound = 98, kPowerupSound = 97;
constexpr int kReserveBox = 591, kReserveIcons = 590;

struct Stock {
    int flowers = 0, stars = 0, papers = 0, reserve = 0, powerup = 0;
};

class Backpack : public DialoguesWorld {
protected:
    void TearDown() override {
        for (int key : {kUpKey, kDownKey, kLeftKey, kRightKey})
            if (IO_KeyDown(key)) IO_PostKeyUp(key);
        DialoguesWorld::TearDown();
    }
    // Opened as the map's menu opens it, on the stocks given.
    CInstance* OpenBackpack(const Stock& s) {
        G[v::mushrooms] = 7;
        G[v::flowers] = s.flowers;
        G[v::stars] = s.stars;
        G[v::papers] = s.papers;
        G[v::pcredits] = 1;
        G[v::reserveitem] = s.reserve;
        G[v::powerup] = s.powerup;
        const Value id = bi::instance_create_depth({0, 0, -20, obj::obj_backpack});
        return Instance_Find(id.Int());
    }
    // The keys held for one step, then let go: the step after handles the release.
    void Release(std::vector<int> keys) {
        for (int key : keys) IO_PostKeyDown(key, false);
        world.Step(1);
        for (int key : keys) IO_PostKeyUp(key);
        world.Step(1);
    }
    // The backpack (by id: it may be gone already) and its notebook removed.
    void Close(const Value& id) {
        if (bi::instance_exists(id).Truthy()) Destroy(id);
        if (Count(obj::obj_notepad) > 0) Destroy(NotebookId());
        world.Step(1);
    }
    static double NotebookId() { return bi::instance_find({obj::obj_notepad, 0}).Real(); }
    static std::string Row(CInstance* b, int i) { return Text(txl::Instance{b}[v::menu][i]); }
};

// One backpack per row: page and row set, then one release of the confirm.
TEST_F(Backpack, ConfirmByPageRowStockAndReserve) {
    struct Case {
        const char* name;
        int page, row;
        Stock before;
        Stock after;
        std::vector<double> sounds;
        bool notebook, closing;
    } const cases[] = {
        {"flower into the empty reserve", 0, 1, {3, 1, 0, 0, 0}, {2, 1, 0, 2, 0}, {kReserveSound}, false, false},
        {"no flowers", 0, 1, {0, 1, 0, 0, 0}, {0, 1, 0, 0, 0}, {}, false, false},
        {"flower over a star in reserve", 0, 1, {3, 1, 0, 4, 0}, {3, 1, 0, 4, 0}, {}, false, false},
        {"star into the empty reserve", 0, 2, {1, 2, 0, 0, 1}, {1, 1, 0, 4, 1}, {kReserveSound}, false, false},
        {"star over a flower in reserve", 0, 2, {1, 2, 0, 2, 0}, {1, 2, 0, 2, 0}, {}, false, false},
        {"no papers", 0, 3, {1, 1, 0, 0, 0}, {1, 1, 0, 0, 0}, {}, false, false},
        {"papers open the notebook", 0, 3, {1, 1, 2, 0, 0}, {1, 1, 2, 0, 0}, {kSelectSound}, true, false},
        {"mushrooms: nothing", 0, 0, {5, 5, 5, 0, 0}, {5, 5, 5, 0, 0}, {}, false, false},
        {"credits: nothing", 0, 4, {5, 5, 5, 0, 0}, {5, 5, 5, 0, 0}, {}, false, false},
        {"close", 0, 5, {1, 1, 1, 0, 0}, {1, 1, 1, 0, 0}, {kSelectSound}, false, true},
        {"reserve flower used", 1, 5, {1, 1, 0, 2, 0}, {1, 1, 0, 0, 2}, {kPowerupSound}, false, false},
        {"reserve flower used on page -1, already fire", -1, 0, {0, 0, 0, 2, 2}, {0, 0, 0, 0, 2}, {kPowerupSound},
         false, false},
        {"reserve star: nothing", 1, 1, {3, 3, 0, 4, 1}, {3, 3, 0, 4, 1}, {}, false, false},
        {"empty reserve: nothing", -1, 2, {3, 3, 0, 0, 0}, {3, 3, 0, 0, 0}, {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CInstance* b = OpenBackpack(c.before);
        const Value id = Id(b);
        world.Step(1);
        txl::Instance{b}[v::page] = c.page;
        txl::Instance{b}[v::current] = c.row;
        WatchSounds();
        Release({kConfirmKey});
        EXPECT_EQ(Played(), c.sounds);
        sounds.reset();
        EXPECT_EQ(Value(G[v::flowers]).Real(), c.after.flowers);
        EXPECT_EQ(Value(G[v::stars]).Real(), c.after.stars);
        EXPECT_EQ(Value(G[v::papers]).Real(), c.after.papers);
        EXPECT_EQ(Value(G[v::reserveitem]).Real(), c.after.reserve);
        EXPECT_EQ(Value(G[v::powerup]).Real(), c.after.powerup);
        // The rows show the stocks from the same step on.
        EXPECT_EQ(Row(b, 1), "[spr_fireflower,0,0.15]x" + std::to_string(c.after.flowers));
        EXPECT_EQ(Row(b, 2), "[spr_star,0,0.15]x" + std::to_string(c.after.stars));
        EXPECT_EQ(Count(obj::obj_notepad), c.notebook ? 1 : 0);
        if (c.notebook) {
            EXPECT_EQ(Value(First(obj::obj_notepad)[v::parent]).Real(), double(b->m_id));
            EXPECT_FALSE(b->IsActive()) << "suspended while the notebook is open";
        }
        EXPECT_EQ(b->GetAlarm(0), c.closing ? 32 : -1);
        Close(id);
    }
}

// From row 0 of page 0: each step's keys let go together; the highlight, the page and the cursor
// sounds after them.
TEST_F(Backpack, MovesOnReleaseWithWrapAndSignedPages) {
    struct Case {
        const char* name;
        std::vector<std::vector<int>> steps;
        int current, page, cursorSounds;
        bool closing;
    } const cases[] = {
        {"up from row 0 to Close", {{kUpKey}}, 5, 0, 1, false},
        {"down wraps after Close", {{kDownKey}, {kDownKey}, {kDownKey}, {kDownKey}, {kDownKey}, {kDownKey}}, 0, 0, 6,
         false},
        {"right from 0 is -1", {{kRightKey}}, 0, -1, 1, false},
        {"right twice is back", {{kRightKey}, {kRightKey}}, 0, 0, 2, false},
        {"left is 1, left again 0", {{kLeftKey}, {kLeftKey}}, 0, 0, 2, false},
        {"left from -1 is 0", {{kRightKey}, {kLeftKey}}, 0, 0, 2, false},
        {"up and down silent on the reserve page", {{kDownKey}, {kRightKey}, {kUpKey}, {kDownKey}, {kDownKey}}, 1, -1,
         2, false},
        {"up with confirm: only up", {{kUpKey, kConfirmKey}}, 5, 0, 1, false},
        {"confirm with left: only left", {{kUpKey}, {kLeftKey, kConfirmKey}}, 5, 1, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CInstance* b = OpenBackpack({});
        const Value id = Id(b);
        world.Step(1);
        WatchSounds();
        for (const auto& keys : c.steps) Release(keys);
        const std::vector<double> played = Played();
        sounds.reset();
        EXPECT_EQ(std::count(played.begin(), played.end(), double(kCursorSound)), c.cursorSounds);
        EXPECT_EQ(played.size(), size_t(c.cursorSounds));
        EXPECT_EQ(Num(b, v::current), c.current);
        EXPECT_EQ(Num(b, v::page), c.page);
        EXPECT_EQ(b->GetAlarm(0) > 0, c.closing);
        Close(id);
    }
}

// The world frozen but the services, the slide in over 31 steps, and the end 32 active steps after
// the last "Close": a second "Close" restarts the count, a notebook opened meanwhile holds it.
TEST_F(Backpack, FreezesSlidesInAndEndsAfterTheLastClose) {
    struct Case {
        const char* name;
        int secondCloseAfter;   // steps after the first close; -1 none
        int notebookSteps;      // the notebook open this long, right after the first close; 0 none
        int activeBeforeEnd;    // the backpack's steps from the last close to its end
    } const cases[] = {
        {"one close", -1, 0, 32},
        {"a second close restarts the count", 10, 0, 32},
        {"the notebook holds the count", -1, 40, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CInstance* b = OpenBackpack({0, 0, 1, 0, 0});
        const Value id = Id(b);
        EXPECT_FALSE(bystander->IsActive());
        EXPECT_TRUE(controller->IsActive());
        EXPECT_EQ(Count(obj::obj_SharedTweener), 1);
        EXPECT_EQ(Num(b, v::alph), 0);
        world.Step(31);
        EXPECT_EQ(Num(b, v::alph), 1);
        EXPECT_EQ(Num(b, v::_y), 0);
        txl::Instance{b}[v::current] = 5;
        Release({kConfirmKey});
        int active = 0;
        if (c.secondCloseAfter > 0) {
            world.Step(c.secondCloseAfter - 1);
            Release({kConfirmKey});
        }
        if (c.notebookSteps > 0) {
            // Two steps of the count go by while the row is changed and the papers confirmed.
            txl::Instance{b}[v::current] = 3;
            Release({kConfirmKey});
            active = 2;
            ASSERT_EQ(Count(obj::obj_notepad), 1);
            world.Step(c.notebookSteps);
            EXPECT_NE(Instance_Find(id.Int()), nullptr) << "held, not ended";
            world.RunEvent(Instance_Find(int32_t(NotebookId())), kAlarm, 0);  // the notebook's end
            EXPECT_TRUE(b->IsActive());
            EXPECT_EQ(Num(b, v::current), 3);
        }
        const Value back = txl::Instance{b}[v::back];
        EXPECT_TRUE(scr::background_exists(back).Truthy());
        while (bi::instance_exists(id).Truthy() && active < 100) {
            world.Step(1);
            ++active;
        }
        EXPECT_EQ(active, c.activeBeforeEnd);
        EXPECT_FALSE(scr::background_exists(back).Truthy());
        EXPECT_TRUE(bystander->IsActive());
        Close(id);
    }
}

// The hint bar by page, row and reserve, and the reserve box and item at full alpha whatever the
// panel's.
TEST_F(Backpack, DrawsTheHintAndTheReserve) {
    const auto key = [](int action) { return Text(scr::controls_to_string({action, 0})); };
    const std::string move =
        "[fa_right][fnt_uimain]" + key(2) + "," + key(3) + "," + key(0) + "," + key(1) + " Move";
    const std::string select = move + " " + key(4) + " Select[/]", use = move + " " + key(4) + " Use[/]";
    struct Case {
        const char* name;
        int page, current, reserve;
        std::string hint;
    } const cases[] = {
        {"flowers, empty reserve", 0, 1, 0, select},
        {"stars, empty reserve", 0, 2, 0, select},
        {"close, empty reserve", 0, 5, 0, select},
        {"close, full reserve", 0, 5, 4, move},
        {"papers", 0, 3, 0, move},
        {"mushrooms", 0, 0, 0, move},
        {"reserve page, a star", 1, 0, 4, use},
        {"reserve page -1, empty", -1, 2, 0, use},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CInstance* b = OpenBackpack({1, 1, 1, c.reserve, 0});
        const Value id = Id(b);
        world.Step(1);
        txl::Instance s{b};
        s[v::page] = c.page;
        s[v::current] = c.current;
        s[v::alph] = 0.5;
        s[v::_y] = 0;
        std::vector<std::string> texts;
        std::vector<std::vector<Value>> sprites;
        {
            richtext_test::Calls calls(Watched({"string", "draw_sprite_ext"}));
            world.RunEvent(b, kDraw, 0);
            for (const auto& a : calls.Of("string"))
                if (a.size() == 1 && bi::is_string(a[0]).Truthy()) texts.push_back(Text(a[0]));
            sprites = calls.Of("draw_sprite_ext");
        }
        ASSERT_FALSE(texts.empty());
        EXPECT_NE(std::find(texts.begin(), texts.end(), c.hint), texts.end()) << texts.back();
        const double vx = Value(G[v::gx]).Real(), vy = Value(G[v::gy]).Real();
        int boxes = 0, items = 0;
        for (const auto& a : sprites) {
            if (a[0].Real() == kReserveBox) {
                ++boxes;
                EXPECT_EQ(a[3].Real(), vy + 120 - 14);
                EXPECT_EQ(a[8].Real(), 1);
            }
            if (a[0].Real() == kReserveIcons) {
                ++items;
                EXPECT_EQ(a[1].Real(), c.reserve);
                EXPECT_EQ(a[2].Real(), vx + 160);
                EXPECT_EQ(a[8].Real(), 1);
            }
        }
        EXPECT_EQ(boxes, c.page == 0 ? 0 : 1);
        EXPECT_EQ(items, c.page == 0 ? 0 : 1);
        if (c.page == 0) {
            // The highlighted row waves (drawn for its shadow and itself), no other does.
            const std::string chosen = "[fnt_uimain][fa_left][wheel]" + Row(b, c.current) + "[/wheel][/]";
            EXPECT_GE(std::count(texts.begin(), texts.end(), chosen), 1);
            for (const std::string& t : texts)
                if (t.find("[wheel]") != std::string::npos) EXPECT_EQ(t, chosen);
        }
        Close(id);
    }
}
}  // namespace backpack_test
