// The map HUD: its hint line for each menu state, the status panel's and the hint's turns, and the
// pause menu's entries, cursor and the screens it opens.
#include "MapWorld.h"

#include <string>
#include <vector>

using namespace world_map_test;

namespace {
class MapHud : public MapWorld {
protected:
    txl::Instance Hud() {
        hud = world.Create(0, 0, "obj_hud_map");
        return At(hud);
    }
    std::string Hint() { return Text(At(hud)[v::hint]); }
    CInstance* hud = nullptr;
};

std::string Key(int action) { return Text(scr::controls_to_string({action, 0})); }
}  // namespace

// One line per state: the menu's own hint while open, else movement and options taking turns,
// the "Switch" hint gone while the level binds the character.
TEST_F(MapHud, HintLineFollowsTheMenuAndTheLock) {
    struct Case {
        const char* name;
        bool pause, alternate, lock;
        std::string line;
    };
    const std::string head = "[fa_right][fnt_uimain]";
    const Case cases[] = {
        {"move", false, true, false, head + Key(2) + "," + Key(3) + "," + Key(0) + "," + Key(1) + " Move[/]"},
        {"move, locked", false, true, true, head + Key(2) + "," + Key(3) + "," + Key(0) + "," + Key(1) + " Move[/]"},
        {"options", false, false, false,
         head + Key(9) + " Options " + Key(8) + " Switch " + Key(4) + "/" + Key(6) + " Enter[/]"},
        {"options, locked", false, false, true, head + Key(9) + " Options " + Key(4) + "/" + Key(6) + " Enter[/]"},
        {"menu", true, true, false, head + Key(2) + "/" + Key(3) + " Move " + Key(4) + " Select " + Key(9) + " Close[/]"},
        {"menu, options turn", true, false, true, head + Key(2) + "/" + Key(3) + " Move " + Key(4) + " Select " + Key(9) + " Close[/]"},
    };
    txl::Instance h = Hud();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h[v::pause] = c.pause;
        h[v::_switch] = c.alternate;
        h[v::lock] = c.lock;
        world.Step(1);  // no map player: the pause stays as set
        EXPECT_EQ(Hint(), c.line);
    }
}

// The status panel runs 0, 1, 2, 0 on its 160-step timer, the hint turns on its 120-step one.
TEST_F(MapHud, PanelAndHintTakeTurns) {
    txl::Instance h = Hud();
    EXPECT_EQ(Value(h.alarm[4]).Real(), 160);
    EXPECT_EQ(Value(h.alarm[5]).Real(), 120);
    EXPECT_EQ(Value(h[v::showcase]).Real(), 0);
    EXPECT_TRUE(Value(h[v::_switch]).Truthy());
    const double panels[] = {1, 2, 0, 1};
    const bool hints[] = {false, true, false, true};
    for (int turn = 0; turn < 4; ++turn) {
        SCOPED_TRACE(turn);
        h.alarm[4] = 1;
        h.alarm[5] = 1;
        world.Step(1);
        EXPECT_EQ(Value(h[v::showcase]).Real(), panels[turn]);
        EXPECT_EQ(Value(h[v::_switch]).Truthy(), hints[turn]);
        EXPECT_EQ(Value(h.alarm[4]).Real(), 160);
        EXPECT_EQ(Value(h.alarm[5]).Real(), 120);
    }
}

// The animation stands still only while the screen fades to black.
TEST_F(MapHud, AnimationStopsOnlyWhileFadingToBlack) {
    struct Case {
        const char* name;
        double fade, fmode;
        bool moves;
    };
    const Case cases[] = {
        {"faded in", 1, 1, true}, {"fading in", 0.5, 0, true}, {"fading out", 0.5, 1, false}, {"black, fading in", 0, 0, true}};
    txl::Instance h = Hud();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        At(controller)[v::fade] = c.fade;
        At(controller)[v::fmode] = c.fmode;
        const double before = Value(h[v::anim]).Real();
        world.Step(1);
        EXPECT_NEAR(Value(h[v::anim]).Real() - before, c.moves ? 0.15 : 0, 1e-9);
    }
    At(controller)[v::fade] = 1;
    At(controller)[v::fmode] = 0;
}

// Five entries with autosave, six without; left and right wrap, left beats right and action0.
TEST_F(MapHud, MenuEntriesAndCursor) {
    struct Case {
        bool autosave;
        double from;
        std::vector<Action> keys;
        double to;
    };
    const Case cases[] = {
        {true, 0, {kLeft}, 4},  {true, 4, {kRight}, 0}, {false, 0, {kLeft}, 5}, {false, 5, {kRight}, 0},
        {false, 2, {kLeft, kRight}, 1}, {false, 3, {kLeft, kAction0}, 2}, {true, 1, {kRight}, 2},
    };
    const std::vector<std::string> manual = {"Your Backpack", "Stats", "Quick Settings", "Save", "Main Menu", "Exit"};
    const std::vector<std::string> automatic = {"Your Backpack", "Stats", "Quick Settings", "Main Menu", "Exit"};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.autosave << " from " << c.from);
        G[v::autosave] = c.autosave;
        txl::Instance h = Hud();
        std::vector<std::string> entries;
        for (int i = 0; Value(i) < bi::array_length_1d(h[v::menu]); ++i) entries.push_back(Text(h[v::menu][i]));
        EXPECT_EQ(entries, c.autosave ? automatic : manual);
        h[v::pause] = true;
        h[v::choice] = c.from;
        Hold({});
        world.Step(1);
        if (c.keys.size() == 1)
            Press({c.keys[0]});
        else
            Press({c.keys[0], c.keys[1]});
        EXPECT_EQ(Value(h[v::choice]).Real(), c.to);
        EXPECT_EQ(Count(obj::obj_exitmenu), 0);
        bi::instance_destroy(Id(hud));
    }
}

// The screens open in front of the HUD and close the menu until they are gone; the exit question
// leaves it open.
TEST_F(MapHud, EntriesOpenTheirScreens) {
    struct Case {
        const char* name;
        bool autosave;
        double choice;
        int32_t screen;
        double above;
        bool pauseAfter;
    };
    const Case cases[] = {
        {"backpack", false, 0, obj::obj_backpack, 3, false},
        {"stats", true, 1, obj::obj_stats, 3, false},
        {"quick settings", false, 2, obj::obj_qsetts, 3, false},
        {"exit", true, 4, obj::obj_exitmenu, 1, true},
        {"exit, saving by hand", false, 5, obj::obj_exitmenu, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        G[v::autosave] = c.autosave;
        txl::Instance h = Hud();
        h.depth = 10;
        h[v::pause] = true;
        h[v::choice] = c.choice;
        Hold({});
        world.Step(1);
        Hold({kAction0});
        world.Step(1);
        ASSERT_EQ(Count(c.screen), 1);
        EXPECT_EQ(Value(First(c.screen).depth).Real(), 10 - c.above);
        EXPECT_EQ(Value(h[v::pause]).Truthy(), c.pauseAfter);
        EXPECT_EQ(Value(h[v::choice]).Real(), c.choice);
        Hold({});
        bi::instance_activate_all();
        bi::instance_destroy(c.screen);
        bi::instance_destroy(Id(hud));
        world.Step(1);
    }
}
