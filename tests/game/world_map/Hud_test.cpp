// The map HUD: its hint line for each menu state, the status panel's and the hint's turns, and the
// pause menu's entries, cursor and the screens it opens.
#include "MapWorld.h"
#include "richtext/Richtext_Calls.h"

#include <cstdio>
#include <initializer_list>
#include <map>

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
        double sound;
    };
    constexpr double kOpen = 49, kConfirm = 36;
    const Case cases[] = {
        {"backpack", false, 0, obj::obj_backpack, 3, false, kOpen},
        {"stats", true, 1, obj::obj_stats, 3, false, kOpen},
        {"quick settings", false, 2, obj::obj_qsetts, 3, false, kOpen},
        {"exit", true, 4, obj::obj_exitmenu, 1, true, kConfirm},
        {"exit, saving by hand", false, 5, obj::obj_exitmenu, 1, true, kConfirm},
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
        {
            richtext_test::Calls calls(std::map<std::string, richtext_test::Calls::Answer>{{"audio_play_sound", {}}});
            world.Step(1);
            ASSERT_FALSE(calls.Of("audio_play_sound").empty());
            EXPECT_EQ(calls.Of("audio_play_sound")[0][0].Real(), c.sound);
        }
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

namespace {
constexpr int kCape = 9452, kCoinIcon = 9453, kStarIcon = 9454, kEmptySlot = 1385, kCollected = 601;
constexpr double kMovedX = 100, kMovedY = 50;  // view 0 of rm_lc_viewed

struct Drawn {
    double sprite, frame, x, y, xscale;
};
// The sprites the HUD drew in one step, of those given.
std::vector<Drawn> SpritesDrawn(GameWorld& world, std::initializer_list<int> sprites) {
    richtext_test::Calls calls(std::map<std::string, richtext_test::Calls::Answer>{{"draw_sprite_ext", {}}});
    world.Step(1);
    std::vector<Drawn> drawn;
    for (const std::vector<Value>& a : calls.Of("draw_sprite_ext"))
        for (int s : sprites)
            if (a[0].Real() == s) drawn.push_back({a[0].Real(), a[1].Real(), a[2].Real(), a[3].Real(), a[4].Real()});
    return drawn;
}
}  // namespace

// One status panel at a time, in the view's corner; the cape behind the walker only in form 3.
TEST_F(MapHud, StatusPanelShowsOneOfThree) {
    struct Case {
        double showcase, powerup;
        std::vector<int> sprites;
    };
    const Case cases[] = {
        {0, 0, {}}, {0, 2, {}}, {0, 3, {kCape}}, {1, 3, {kCoinIcon}}, {2, 3, {kStarIcon}}, {2, 0, {kStarIcon}},
    };
    Go("rm_lc_viewed");
    txl::Instance h = Hud();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "panel " << c.showcase << " form " << c.powerup);
        h[v::showcase] = c.showcase;
        G[v::powerup] = c.powerup;
        const std::vector<Drawn> drawn = SpritesDrawn(world, {kCape, kCoinIcon, kStarIcon});
        ASSERT_EQ(drawn.size(), c.sprites.size());
        for (size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_EQ(drawn[i].sprite, c.sprites[i]);
            EXPECT_EQ(drawn[i].x, kMovedX + (c.showcase == 1 ? 64 : 56));
            EXPECT_EQ(drawn[i].y, kMovedY + (c.showcase == 1 ? 39 : 51));
            EXPECT_EQ(drawn[i].xscale, -1);
            EXPECT_NEAR(drawn[i].frame, Value(h[v::anim]).Real(), 1e-9);
        }
    }
    G[v::powerup] = 0;
}

// The level's slots beside its name, a coin over each one collected, the ones secured as 2
// turning at one and a half times the animation; no level or no slots, nothing.
TEST_F(MapHud, LevelNameShowsItsStarCoinSlots) {
    struct Case {
        const char* name;
        const char* levelname;
        double levelid, slots;
        std::vector<double> got;  // per slot, -1: no entry
        std::vector<double> collectedFrames;  // per slot, -1: none drawn
    };
    const Case cases[] = {
        {"three slots", "1-1", 5, 3, {2, 1, -1}, {-2, 0, -1}},
        {"none got", "1-1", 5, 2, {0, -1}, {-1, -1}},
        {"no slots", "1-1", 5, 0, {}, {}},
        {"no level number", "Palace", -1, 3, {}, {}},
        {"no name", "", 5, 3, {2, 2, 2}, {}},
    };
    Go("rm_lc_viewed");
    txl::Instance h = Hud();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h[v::levelname] = c.levelname;
        h[v::levelid] = c.levelid;
        G[v::maxscoin][5] = c.slots;
        for (int i = 0; i < 3; ++i) bi::ds_map_delete({G[v::sc][i], 5});
        for (size_t i = 0; i < c.got.size(); ++i)
            if (c.got[i] >= 0) bi::ds_map_replace({G[v::sc][int(i)], 5, c.got[i]});
        const std::vector<Drawn> drawn = SpritesDrawn(world, {kEmptySlot, kCollected});
        std::vector<double> slots, frames(c.collectedFrames.size(), -1);
        for (const Drawn& d : drawn) {
            EXPECT_EQ(d.y, kMovedY + 51);
            const int slot = int((d.x - kMovedX - 93) / 17);
            EXPECT_EQ(d.x, kMovedX + 93 + 17 * slot);
            if (d.sprite == kEmptySlot) slots.push_back(slot);
            else if (slot < int(frames.size())) frames[slot] = d.frame;
        }
        const bool hasSlots = c.levelname[0] != '\0' && c.levelid != -1;
        EXPECT_EQ(slots.size(), size_t(hasSlots ? c.slots : 0));
        std::vector<double> expected = c.collectedFrames;
        for (double& f : expected)
            if (f == -2) f = Value(h[v::anim]).Real() * 1.5;
        for (size_t i = 0; i < frames.size(); ++i) EXPECT_NEAR(frames[i], expected[i], 1e-9) << "slot " << i;
    }
    for (int i = 0; i < 3; ++i) bi::ds_map_delete({G[v::sc][i], 5});
}

// The menu bar, with the view moved, from (41, gh - 36) to (277, gh - 19) of the view, only while
// the menu is open; the hint strip always.
TEST_F(MapHud, MenuBarOnlyWhileOpen) {
    Go("rm_lc_viewed");
    txl::Instance h = Hud();
    for (bool open : {false, true}) {
        SCOPED_TRACE(open);
        h[v::pause] = open;
        richtext_test::Calls calls(std::map<std::string, richtext_test::Calls::Answer>{{"draw_rectangle_colour", {}}});
        world.Step(1);
        std::vector<std::vector<double>> boxes;
        for (const std::vector<Value>& a : calls.Of("draw_rectangle_colour"))
            boxes.push_back({a[0].Real(), a[1].Real(), a[2].Real(), a[3].Real()});
        std::vector<std::vector<double>> expected;
        if (open) expected.push_back({kMovedX + 41, kMovedY + 240 - 36, kMovedX + 277, kMovedY + 240 - 19});
        expected.push_back({kMovedX, kMovedY + 240 - 18, kMovedX + 320, kMovedY + 240});
        EXPECT_EQ(boxes, expected);
    }
}

namespace {
class MapHudMenu : public MapHud {
protected:
    void TearDown() override {
        std::remove(kSlot);
        bi::audio_stop_all();
        MapHud::TearDown();
    }
    static constexpr const char* kSlot = "wm_hud_test.sav";
};
}  // namespace

// "Save" writes the slot and stands the map player idle, the menu open; "Main Menu" leaves for
// the title room.
TEST_F(MapHudMenu, SaveAndMainMenu) {
    G[v::autosave] = false;
    G[v::file] = kSlot;
    EnterMap(32, 64);
    world.Step(2);
    ASSERT_EQ(Count(obj::obj_hud_map), 0);  // no controller of the map: the test makes the HUD
    txl::Instance h = Hud();
    Player()[v::freeze] = true;
    Player()[v::status] = "WAIT";
    h[v::choice] = 3;
    world.Step(1);
    ASSERT_TRUE(Value(h[v::pause]).Truthy());
    Press({kAction0});
    EXPECT_TRUE(bi::file_exists(kSlot).Truthy());
    EXPECT_EQ(Status(), "IDLE");
    EXPECT_TRUE(Value(h[v::pause]).Truthy());
    EXPECT_EQ(Value(h[v::choice]).Real(), 3);

    Press({kRight});
    EXPECT_EQ(Text(h[v::menu][h[v::choice]]), "Main Menu");
    Press({kAction0});
    world.Step(1);
    EXPECT_EQ(bi::room_get_name(txl::BuiltinGlobal(v::room)), Value("rm_title"));
}

// A screen opened from the menu closes it; once the screen is gone the still frozen player opens
// it again on the same entry. Unfrozen, the menu closes and keeps the entry for next time.
TEST_F(MapHudMenu, MenuReopensOnTheEntryChosenLast) {
    G[v::autosave] = true;
    EnterMap(32, 64);
    txl::Instance h = Hud();
    Player()[v::freeze] = true;
    world.Step(1);
    Press({kRight});
    ASSERT_EQ(Value(h[v::choice]).Real(), 1);
    Press({kAction0});
    ASSERT_EQ(Count(obj::obj_stats), 1);
    EXPECT_FALSE(Value(h[v::pause]).Truthy());
    bi::instance_activate_all();
    bi::instance_destroy(obj::obj_stats);
    world.Step(1);
    EXPECT_TRUE(Value(h[v::pause]).Truthy());
    EXPECT_EQ(Value(h[v::choice]).Real(), 1);
    Player()[v::freeze] = false;
    world.Step(1);
    EXPECT_FALSE(Value(h[v::pause]).Truthy());
    Press({kRight});  // closed: the press is not kept for later
    Player()[v::freeze] = true;
    world.Step(1);
    EXPECT_TRUE(Value(h[v::pause]).Truthy());
    EXPECT_EQ(Value(h[v::choice]).Real(), 1);
}
