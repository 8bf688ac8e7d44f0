// The title screen's state: what its Create makes of the skip flag and the save, the opening's
// timers and pan, Start on the opening and the title, the cursor, the labels and hints rewritten
// every step, and the volumes held with Left and Right.
#include "TitleWorld.h"

using namespace front_end_test;

namespace {
constexpr int kOpening = 1645;  // 27.42 seconds and one sixtieth, as an alarm counts it
constexpr double kBottom = kRoomHeight - kViewHeight / 2;
}  // namespace

TEST(TitleState, TheCreateFollowsTheSkipFlagAndTheSave) {
    struct Case {
        bool skip, save;
        double mode, y;
        int opening, blink, gameItems, helpItems;
        const char* gameItem1;
        const char* helpItem0;
    } const cases[] = {
        {false, false, 0, 120, kOpening, kOpening, 4, 3, "Auto Save: ON", "Release Notes"},
        {false, true, 0, 120, kOpening, kOpening, 5, 4, "Continue", "Replay Tutorial"},
        {true, false, 1, kBottom, -1, 2, 4, 3, "Auto Save: ON", "Release Notes"},
        {true, true, 1, kBottom, -1, 2, 5, 4, "Continue", "Replay Tutorial"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.skip) + std::to_string(c.save));
        TitleWorld t({c.skip, c.save});
        ASSERT_NE(t.title, nullptr) << t.world.Log();
        EXPECT_EQ(t.Num(v::mode), c.mode);
        EXPECT_TRUE(t.Get(v::title_display) == c.skip);
        EXPECT_EQ(t.Num(v::a4), c.skip ? 1 : 0);
        EXPECT_EQ(t.Num(v::scale), -25);
        EXPECT_EQ(t.title->GetAlarm(5), c.opening);
        EXPECT_EQ(t.title->GetAlarm(0), c.blink);
        EXPECT_EQ(t.title->GetAlarm(6), 90);
        EXPECT_EQ(t.title->GetAlarm(8), 720);
        EXPECT_EQ(t.title->m_y, c.y);
        EXPECT_EQ(Text(G[v::file]), kSave);
        EXPECT_EQ(t.Items(1), c.gameItems);
        EXPECT_EQ(t.Items(8), c.helpItems);
        EXPECT_EQ(t.Items(3), 8);
        EXPECT_EQ(t.Label(1, 1), c.gameItem1);
        EXPECT_EQ(t.Label(8, 0), c.helpItem0);
        EXPECT_EQ(t.Label(3, 1), "Jump: " + Text(scr::key_to_string(kJumpKey)));
        EXPECT_TRUE(kArrayGet({t.Get(v::option), 0}) == "Yes");
        ASSERT_EQ(CountOf(t.world, "obj_camera"), 1);
        const Value camera = kInstanceFind({t.world.ObjectIndex("obj_camera"), 0});
        EXPECT_EQ(Value(txl::Of(camera)[v::follow]).Real(), t.title->m_id);
        EXPECT_EQ(t.world.Log().find("ERROR"), std::string::npos) << t.world.Log();
    }
}

// Two seconds still, then a slow glide to half a view above the room's bottom; the title fades in
// at the end of the opening, with the title music from the third step.
TEST(TitleState, TheOpeningPansDownAndEndsOnTheTitle) {
    TitleWorld t;
    t.world.Step(2);
    EXPECT_EQ(t.Music(), std::vector<double>{Value(G[v::sound_title]).Real()});
    t.world.Step(118);
    EXPECT_EQ(t.title->m_y, 120);
    t.world.Step(700);
    EXPECT_GT(t.title->m_y, 120);
    EXPECT_LT(t.title->m_y, kBottom);
    EXPECT_EQ(t.Num(v::mode), 0);
    t.world.Step(kOpening - 821);
    EXPECT_EQ(t.Num(v::mode), 0);
    t.world.Step(1);
    EXPECT_NEAR(t.title->m_y, kBottom, 0.01);  // the glide's last fifth of a step is still to go
    EXPECT_EQ(t.Num(v::mode), 1);
    EXPECT_TRUE(t.Get(v::title_display) == true);
    t.world.Step(26);
    EXPECT_EQ(t.title->m_y, kBottom);
    EXPECT_EQ(t.Num(v::a4), 1);
    EXPECT_NEAR(Value(G[v::gy]).Real(), kRoomHeight - kViewHeight, 0.5);  // the camera eases in
}

TEST(TitleState, TheSkippedOpeningPlaysTheOtherMusicAndKeepsBlinking) {
    TitleWorld t({.skip = true});
    t.world.Step(2);
    EXPECT_EQ(t.Music(), std::vector<double>{Value(G[v::sound_title_alt]).Real()});
    std::vector<bool> blink;
    for (int i = 0; i < 4; ++i) {
        blink.push_back(t.Get(v::display).Truthy());
        t.world.Step(30);
    }
    EXPECT_EQ(blink, (std::vector<bool>{true, false, true, false}));
}

// Start or Jump counts once the spotlight has opened past 0 (the ninth step); from the 42nd, with
// the cursor sound.
TEST(TitleState, StartIsTakenOnceTheSpotlightHasOpened) {
    struct Case {
        int step, key;
        bool taken, sound;
    } const cases[] = {{1, kStartKey, false, false}, {8, kJumpKey, false, false}, {9, kStartKey, true, false},
                       {41, kJumpKey, true, false},  {42, kStartKey, true, true},  {60, kSpinKey, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        TitleWorld t({.skip = true});
        t.world.Step(c.step - 1);
        t.Sounds();
        PostKey(c.key, true);
        t.world.Step(1);
        PostKey(c.key, false);
        EXPECT_EQ(t.title->GetAlarm(3), c.taken ? 2 : -1);
        EXPECT_EQ(t.Num(v::scale), c.taken ? 300 : -25 + 3 * c.step);
        const std::vector<double> sounds = t.Sounds();
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), kCursorSound), c.sound ? 1 : 0);
        t.world.Step(2);
        EXPECT_EQ(t.Num(v::mode), c.taken ? 2 : 1);
        EXPECT_TRUE(t.Get(v::confirmed_selection) == c.taken);
    }
}

// Start during the opening comes back to the title room with the skip set: a new title, straight
// on the title, at the bottom; the first one's spotlight went with the room.
TEST(TitleState, StartOnTheOpeningRestartsTheRoomOnTheTitle) {
    TitleWorld t;
    const Value spotlight = t.Get(v::spotlight);
    EXPECT_TRUE(bi::surface_exists(spotlight).Truthy());
    t.world.Step(20);
    t.Tap(kStartKey);
    t.world.Step(1);
    t.Settle();
    t.Find();
    ASSERT_NE(t.title, nullptr);
    EXPECT_TRUE(Value(G[v::titleskip]) == true);
    EXPECT_EQ(t.Num(v::mode), 1);
    EXPECT_EQ(t.title->m_y, kBottom);
    EXPECT_EQ(t.Num(v::scale), -25);
    EXPECT_EQ(CountOf(t.world, "obj_title"), 1);
    EXPECT_EQ(CountOf(t.world, "obj_camera"), 1);
    const Value second = t.Get(v::spotlight);
    EXPECT_TRUE(bi::surface_exists(second).Truthy());
    bi::room_goto(0);
    t.world.Step(1);
    EXPECT_FALSE(bi::surface_exists(second).Truthy());
}

TEST(TitleState, TheCursorWrapsAndReserveMovesDown) {
    struct Case {
        int page, from, key, to, moves;
    } const cases[] = {{1, 0, kUpKey, 3, 0},   {1, 3, kDownKey, 0, 1},    {1, 1, kReserveKey, 2, 1},
                       {3, 0, kUpKey, 7, 0},   {0, 2, kUpKey, 1, 0},      {8, 2, kDownKey, 0, 1}};
    TitleWorld t({.skip = true});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + "/" + std::to_string(c.from));
        t.OnPage(c.page, c.from);
        t.Sounds();
        t.Tap(c.key);
        EXPECT_EQ(t.Num(v::current), c.to);
        EXPECT_EQ(t.Num(v::moves), c.moves);
        EXPECT_EQ(t.Num(v::page), c.page);
        EXPECT_EQ(t.Sounds(), std::vector<double>{kCursorSound});
        EXPECT_TRUE(t.Get(v::_current_show) == false);
        EXPECT_TRUE(t.Get(v::display) == true);
    }
    t.world.Step(28);
    EXPECT_TRUE(t.Get(v::_current_show) == true);
    t.world.Step(2);
    EXPECT_EQ(t.Num(v::_scl), 1.2);
}

// Without the menu (the title waiting, or a box open) the arrows do not move the cursor.
TEST(TitleState, TheCursorStaysOutsideTheMenu) {
    TitleWorld t({.skip = true});
    t.world.Step(50);
    t.Tap(kDownKey);
    EXPECT_EQ(t.Num(v::current), 0);
    t.OnPage(0, 2);
    t.Set(v::warning, true);
    t.Tap(kDownKey);
    EXPECT_EQ(t.Num(v::current), 0);  // the box's other choice, from 2
    EXPECT_EQ(t.Num(v::page), 0);
}

// Every setting's label follows its value in the next step, whatever the stage.
TEST(TitleState, TheLabelsFollowTheSettingsEveryStep) {
    struct Case {
        const txl::VariableName& global;
        double value;
        int page, item;
        const char* label;
    } const cases[] = {
        {v::sfx, 0, 6, 3, "SFX: OFF"},
        {v::sfx, 1, 6, 3, "SFX: ON"},
        {v::shakes, 0, 2, 3, "Shakes: OFF"},
        {v::vibrations, 1, 7, 1, "Vibrations: ON"},
        {v::analog, 0, 7, 2, "Analog Support(in-game): OFF"},
        {v::graphiclevel, 0, 5, 3, "Graphics: Boring"},
        {v::graphiclevel, 2, 5, 3, "Graphics: Attractive"},
        {v::graphiclevel, 3, 5, 3, "Graphics: Mind-Blowing"},
        {v::graphiclevel, 4, 5, 3, "Graphics: None"},
        {v::autosave, 0, 1, 1, "Auto Save: OFF"},
        {v::smartpause, 1, 1, 2, "Smart Pause: ON"},
        {v::sound_volume, 0.5, 6, 0, "Sound:  50"},
        {v::ambient_volume, 1, 6, 1, "Ambience: 100"},
        {v::music_volume, 0.07, 6, 2, "Music:   7"},
    };
    TitleWorld t;
    for (const Case& c : cases) {
        G[c.global] = c.value;
        t.world.Step(1);
        EXPECT_EQ(t.Label(c.page, c.item), c.label) << c.label;
    }
    EXPECT_EQ(t.Label(5, 0), "Set Window Size");
    EXPECT_EQ(t.Label(7, 0), "Name: " + Text(bi::string(bi::gamepad_get_description(0))));
    EXPECT_EQ(t.Label(3, 0), "Run/Shoot ... [/]" + Text(scr::controls_to_string({5, 0})));
    EXPECT_EQ(t.Label(4, 4), "Switch     ... [/]" + Text(scr::controls_to_string({7, 0})));
    // A save made while the screen runs relabels page 1 at once, though its length stays.
    scr::save(kSave);
    t.world.Step(1);
    EXPECT_EQ(t.Label(1, 1), "Continue");
    EXPECT_EQ(t.Label(1, 2), "Auto Save: OFF");
    EXPECT_EQ(t.Label(1, 3), "Smart Pause: ON");
    EXPECT_EQ(t.Items(1), 4);
}

TEST(TitleState, TheHintFollowsThePageAndItem) {
    struct Case {
        int page, item;
        const char* kind;
    } const cases[] = {{6, 0, "volume"}, {6, 1, "volume"}, {6, 2, "general"}, {7, 0, "move"},
                       {7, 1, "general"}, {0, 0, "general"}};
    TitleWorld t({.skip = true});
    auto cts = [](int a) { return Text(scr::controls_to_string({a, 0})); };
    const std::string moves = cts(0) + "/" + cts(1) + "/" + cts(8) + " Move ";
    const std::string volume =
        cts(2) + " Decrease " + cts(3) + " Increase " + cts(0) + "," + cts(1) + "/" + cts(8) + " Move ";
    const std::string general = moves + cts(9) + "/" + cts(4) + "/" + cts(6) + " Select";
    EXPECT_EQ(Text(t.Get(v::info)), cts(0) + "/" + cts(1) + " Move " + cts(9) + "/" + cts(4) + "/" + cts(6) + " Select");
    for (const Case& c : cases) {
        t.OnPage(c.page, c.item);
        t.world.Step(1);
        const std::string kind = c.kind;
        EXPECT_EQ(Text(t.Get(v::info)), kind == "volume" ? volume : kind == "move" ? moves : general)
            << c.page << "/" << c.item;
    }
}

// 0.01 a held step, tested before the change: the label never shows a minus sign.
TEST(TitleState, HeldLeftAndRightMoveTheVolumes) {
    struct Case {
        int item, key, steps;
        const txl::VariableName& volume;
        double from, to;
        int labelItem;
        const char* label;
    } const cases[] = {
        {0, kLeftKey, 5, v::sound_volume, 0.05, 0, 0, "Sound:   0"},
        {0, kLeftKey, 9, v::sound_volume, 0.05, 0, 0, "Sound:   0"},
        {0, kLeftKey, 3, v::sound_volume, 0, 0, 0, "Sound:   0"},
        {1, kRightKey, 3, v::ambient_volume, 0.5, 0.53, 1, "Ambience:  53"},
        {2, kRightKey, 4, v::music_volume, 0.5, 0.54, 2, "Music:  54"},
        {2, kRightKey, 4, v::music_volume, 1, 1, 2, "Music: 100"},
        {3, kLeftKey, 4, v::sound_volume, 0.5, 0.5, 0, "Sound:  50"},
    };
    TitleWorld t({.skip = true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        G[c.volume] = c.from;
        t.OnPage(6, c.item);
        PostKey(c.key, true);
        t.world.Step(c.steps);
        PostKey(c.key, false);
        t.world.Step(1);
        EXPECT_NEAR(Value(G[c.volume]).Real(), c.to, 1e-9);
        EXPECT_EQ(t.Label(6, c.labelItem), c.label);
    }
}
