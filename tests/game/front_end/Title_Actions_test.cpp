// What the title's items do when chosen: a table of the actions by page, item and save presence,
// then the actions that leave the title (new game, continue, tutorial, exit), the key reset, the
// window and graphics cycles, the release notes and the web items.
#include "TitleWorld.h"

#include <fstream>

using namespace front_end_test;

namespace {
// Marks a row that must be silent: CheckAction then expects an empty list of sounds instead of
// comparing an index.
constexpr int kNone = -1;
// Reads a value out of a buffer by handle, offset and type; the web items test uses it to see
// which window command was prepared.
txl::Builtin kPeek{"buffer_peek"};
// What a choice changes. CheckAction looks both ways: the row's own effect must show, and the
// page, the box, the alarms, showfps and the number of viewers must otherwise stay put. Nothing
// speaks of the state only, so such a row can still have a sound, as page 9 item 0 has.
enum class Effect { Page, OverwriteBox, ExitBox, AutoSave, SmartPause, Shakes, Sfx, Analog, Vibrations, ShowFps,
                    KeyReset, Tutorial, Notes, Nothing };

// One choice and its expected outcome. The save flag must match the world the row runs in, since
// CheckAction does not create or delete the slot; the gamepad flag is applied for each row.
struct Action {
    int page, item;
    bool save, gamepad;
    Effect effect;
    int toPage;  // the page after (the same page when the effect is not a move)
    double sound;
};

// Items are indices into the page as it is shown, so a save shifts them: autosave on page 1 is
// item 1 without a save and item 2 with one. A pad changes targets instead: page 2 item 0 leads to
// page 3 without it and to page 7 with it.
const Action kActions[] = {
    {0, 0, false, false, Effect::Page, 1, kSelectSound},
    {0, 1, false, false, Effect::Page, 2, kSelectSound},
    {0, 2, true, false, Effect::Page, 8, kSelectSound},
    {0, 3, false, false, Effect::ExitBox, 0, kSelectSound},
    {1, 0, true, false, Effect::OverwriteBox, 1, kSelectSound},
    {1, 1, false, false, Effect::AutoSave, 1, kSelectSound},
    {1, 2, true, false, Effect::AutoSave, 1, kSelectSound},
    {1, 2, false, false, Effect::SmartPause, 1, kSelectSound},
    {1, 3, true, false, Effect::SmartPause, 1, kSelectSound},
    {1, 3, false, false, Effect::Page, 0, kSelectSound},
    {1, 4, true, false, Effect::Page, 0, kSelectSound},
    {2, 0, false, false, Effect::Page, 3, kSelectSound},
    {2, 0, false, true, Effect::Page, 7, kSelectSound},
    {2, 1, false, false, Effect::Page, 5, kSelectSound},
    {2, 2, false, false, Effect::Page, 6, kSelectSound},
    {2, 3, false, false, Effect::Shakes, 2, kSelectSound},
    {2, 4, false, false, Effect::Page, 0, kSelectSound},
    {3, 5, false, false, Effect::KeyReset, 3, kSelectSound},
    {3, 6, false, false, Effect::Page, 4, kSelectSound},
    {3, 7, false, false, Effect::Page, 2, kSelectSound},
    {3, 7, false, true, Effect::Page, 7, kSelectSound},
    {4, 5, false, false, Effect::KeyReset, 4, kSelectSound},
    {4, 6, false, false, Effect::Page, 3, kSelectSound},
    {4, 7, false, true, Effect::Page, 7, kSelectSound},
    {5, 2, false, false, Effect::ShowFps, 5, kSelectSound},
    {5, 4, false, false, Effect::Page, 2, kSelectSound},
    {6, 0, false, false, Effect::Nothing, 6, kNone},
    {6, 2, false, false, Effect::Nothing, 6, kNone},
    {6, 3, false, false, Effect::Sfx, 6, kSelectSound},
    {6, 4, false, false, Effect::Page, 2, kSelectSound},
    {7, 0, false, true, Effect::Nothing, 7, kNone},
    {7, 1, false, true, Effect::Vibrations, 7, kSelectSound},
    {7, 2, false, true, Effect::Analog, 7, kSelectSound},
    {7, 3, false, true, Effect::Page, 3, kSelectSound},
    {7, 4, false, true, Effect::Page, 2, kSelectSound},
    {8, 0, true, false, Effect::Tutorial, 8, kConfirmSound},
    {8, 0, false, false, Effect::Notes, 8, kSelectSound},
    {8, 1, true, false, Effect::Notes, 8, kSelectSound},
    {8, 1, false, false, Effect::Page, 9, kSelectSound},
    {8, 2, true, false, Effect::Page, 9, kSelectSound},
    {8, 2, false, false, Effect::Page, 0, kSelectSound},
    {8, 3, true, false, Effect::Page, 0, kSelectSound},
    {9, 0, false, false, Effect::Nothing, 9, kSelectSound},  // a web item in a window
    {9, 3, false, false, Effect::Page, 8, kSelectSound},
};

// The global that an effect flips, or null when it flips none. ShowFps is among the nulls because
// its switch lives on the controller, where CheckAction compares it separately.
const txl::VariableName* FlagOf(Effect e) {
    switch (e) {
    case Effect::AutoSave: return &v::autosave;
    case Effect::SmartPause: return &v::smartpause;
    case Effect::Shakes: return &v::shakes;
    case Effect::Sfx: return &v::sfx;
    case Effect::Analog: return &v::analog;
    case Effect::Vibrations: return &v::vibrations;
    default: return nullptr;
    }
}

// Runs one row in a world shared with the other rows: it clears what they left, notes the switches
// as they stand, makes the choice and compares. Toggles are not put back, so they are judged
// against the noted value, never a fixed one.
void CheckAction(TitleWorld& t, const Action& a) {
    SCOPED_TRACE(std::to_string(a.page) + "/" + std::to_string(a.item) + (a.save ? " save" : "") +
                 (a.gamepad ? " pad" : ""));
    G[v::gamepad] = a.gamepad;
    // A row that opened a box leaves it open, and Jump would then answer the box instead of
    // choosing the item.
    t.Set(v::warning, false);
    // Pending actions of earlier rows are stopped before a step runs. Choose takes two steps, so a
    // Tutorial row's alarm 9, left at 2, would otherwise fire within the next row and leave the
    // title room. Alarm 0 at 20 stays clear of those two steps.
    for (int n = 0; n < 12; ++n) t.title->SetAlarm(n, n == 0 ? 20 : -1);
    const txl::VariableName* flag = FlagOf(a.effect);
    const bool before = flag && Value(G[*flag]).Truthy();
    const bool fpsBefore = Value(txl::Of(Id(t.controller))[v::showfps]).Truthy();
    const int viewers = CountOf(t.world, "obj_pageview");
    // Called for its side effect: reading the sounds empties the log, so the list read after the
    // choice holds this row's sounds alone.
    t.Sounds();
    t.Choose(a.page, a.item);
    EXPECT_EQ(t.Num(v::page), a.toPage);
    if (a.effect == Effect::Page) {
        EXPECT_EQ(t.Num(v::current), 0);
    }
    const std::vector<double> sounds = t.Sounds();
    if (a.sound == kNone) {
        EXPECT_TRUE(sounds.empty());
    } else {
        EXPECT_EQ(sounds, std::vector<double>{a.sound});
    }
    EXPECT_EQ(t.Get(v::warning).Truthy(), a.effect == Effect::OverwriteBox || a.effect == Effect::ExitBox);
    if (a.effect == Effect::OverwriteBox || a.effect == Effect::ExitBox) {
        // The type tells the two boxes apart, 1 for exit and 0 for overwrite, and both open with
        // the cursor on Yes, item 0.
        EXPECT_EQ(t.Num(v::warning_type), a.effect == Effect::ExitBox ? 1 : 0);
        EXPECT_EQ(t.Num(v::current), 0);
    }
    if (flag) {
        EXPECT_EQ(Value(G[*flag]).Truthy(), !before);
    }
    // Checked only when the switch goes from off to on; the row says nothing of these two values
    // when it goes off.
    if (a.effect == Effect::Vibrations && !before) {
        EXPECT_EQ(Value(G[v::vib_val]).Real(), 1);
        EXPECT_DOUBLE_EQ(Value(G[v::vib_dur]).Real(), 0.013333333333333334);
    }
    EXPECT_EQ(Value(txl::Of(Id(t.controller))[v::showfps]).Truthy(),
              a.effect == Effect::ShowFps ? !fpsBefore : fpsBefore);
    // The key reset and the tutorial are only scheduled by the choice. No step follows here, so
    // the alarm still holds its starting value and the action itself is left to the tests below.
    EXPECT_EQ(t.title->GetAlarm(4), a.effect == Effect::KeyReset ? 1 : -1);
    EXPECT_EQ(t.title->GetAlarm(9), a.effect == Effect::Tutorial ? 2 : -1);
    // Alarm 2 starts a game. No row does that: over a save New Game only asks, and the choices
    // that start at once have their own tests.
    EXPECT_EQ(t.title->GetAlarm(2), -1);
    EXPECT_EQ(CountOf(t.world, "obj_pageview"), viewers + (a.effect == Effect::Notes ? 1 : 0));
    EXPECT_TRUE(t.CallsOf("url_open").empty());
    if (a.effect == Effect::Notes) t.CloseViewers();
}
}  // namespace

TEST(TitleActions, EachItemDoesItsActionByPageItemAndSave) {
    for (bool save : {false, true}) {
        // The slot is written before the title room is entered, so each save state needs a world
        // of its own.
        TitleWorld t({.skip = true, .save = save});
        for (const Action& a : kActions)
            if (a.save == save) CheckAction(t, a);
    }
}

// Without a save New Game starts at once; over one it asks first, and No goes back to page 1.
TEST(TitleActions, NewGameDeletesTheSlotResetsAndGoesToItsRoom) {
    for (bool save : {false, true}) {
        SCOPED_TRACE(save);
        TitleWorld t({.skip = true, .save = save});
        // Opening for writing and closing at once leaves an empty file, so its absence later
        // proves that New Game deleted it.
        bi::file_text_close(bi::file_text_open_write(kInfo));
        ASSERT_TRUE(bi::file_exists(kInfo).Truthy());
        // Any count but 5 would do, so that the reset shows.
        txl::SetBuiltinGlobal(v::lives, 9);
        if (save) {
            t.Choose(1, 0);
            ASSERT_TRUE(t.Get(v::warning) == true);
            t.Tap(kDownKey);
            EXPECT_EQ(t.Num(v::current), 1);
            t.world.Step(1);
            PostKey(kJumpKey, true);
            t.world.Step(1);
            PostKey(kJumpKey, false);
            EXPECT_TRUE(t.Get(v::warning) == false);
            EXPECT_EQ(t.Num(v::page), 1);
            EXPECT_EQ(t.Num(v::current), 0);
            EXPECT_TRUE(bi::file_exists(kSave).Truthy());
            t.Choose(1, 0);
            // The reopened box has its cursor on Yes, so if either key counted as an answer the
            // save would be gone.
            for (int key : {kStartKey, kSpinKey}) t.Tap(key);  // only Jump answers the box
            EXPECT_TRUE(t.Get(v::warning) == true);
            EXPECT_TRUE(bi::file_exists(kSave).Truthy());
            t.world.Step(1);
            // Drops the sound of opening the box, leaving only the confirmation to be compared
            // below.
            t.Sounds();
            PostKey(kJumpKey, true);
            t.world.Step(1);
            PostKey(kJumpKey, false);
        } else {
            t.Sounds();
            t.Choose(1, 0);
        }
        EXPECT_FALSE(bi::file_exists(kSave).Truthy());
        EXPECT_FALSE(bi::file_exists(kInfo).Truthy());
        EXPECT_EQ(txl::BuiltinGlobal(v::lives).Real(), 5);
        EXPECT_EQ(t.Sounds(), std::vector<double>{kConfirmSound});
        // Both ways in meet here. The alarm stands at 2 after the choosing step: one step takes it
        // to 1 with the room unchanged, the second fires it and the controller's pixelate reads
        // 60, and the third is in room 45.
        EXPECT_EQ(t.title->GetAlarm(2), 2);
        t.world.Step(1);
        EXPECT_EQ(txl::BuiltinGlobal(v::room).Real(), kTitleRoom);
        t.world.Step(1);
        EXPECT_EQ(Value(txl::Of(Id(t.controller))[v::pixelate]).Real(), 60);
        t.world.Step(1);
        EXPECT_EQ(txl::BuiltinGlobal(v::room).Real(), 45);
    }
}

TEST(TitleActions, ContinueLoadsTheSlotAndGoesToTheMap) {
    TitleWorld t({.skip = true});
    txl::SetBuiltinGlobal(v::lives, 8);
    scr::save(kSave);
    // Memory now differs from the file, so the 8 expected below can only come from loading the
    // slot.
    txl::SetBuiltinGlobal(v::lives, 1);
    t.Sounds();
    // The slot was saved after the title was created. Without a save, item 1 would be autosave, so
    // this also shows that the title notices a new file by its next step.
    t.Choose(1, 1);
    EXPECT_EQ(txl::BuiltinGlobal(v::lives).Real(), 8);
    EXPECT_EQ(t.Sounds(), std::vector<double>{kConfirmSound});
    t.world.Step(3);
    EXPECT_EQ(txl::BuiltinGlobal(v::room).Real(), 46);
}

TEST(TitleActions, ReplayTutorialGoesToTheTutorialTwoStepsLater) {
    TitleWorld t({.skip = true, .save = true});
    t.Choose(8, 0);
    t.world.Step(1);
    EXPECT_EQ(txl::BuiltinGlobal(v::room).Real(), kTitleRoom);
    t.world.Step(2);
    EXPECT_EQ(txl::BuiltinGlobal(v::room).Real(), 72);
}

TEST(TitleActions, ExitAsksThenEndsTheGameOnYes) {
    TitleWorld t({.skip = true});
    t.Choose(0, 3);
    // The cursor opens on Yes at 0, so Up has to wrap round to reach No.
    t.Tap(kUpKey);
    t.world.Step(1);
    PostKey(kJumpKey, true);
    t.world.Step(1);
    PostKey(kJumpKey, false);
    EXPECT_EQ(t.Num(v::page), 0);  // No: back to the main page
    EXPECT_TRUE(t.Get(v::warning) == false);
    // Ending the game is a request for a special room. It is read right after the step that makes
    // it, and no step follows the Yes below to carry it out.
    EXPECT_NE(Command_GetPendingRoom(), kRoomEndGame);
    t.Choose(0, 3);
    t.world.Step(1);
    PostKey(kJumpKey, true);
    t.world.Step(1);
    PostKey(kJumpKey, false);
    EXPECT_EQ(Command_GetPendingRoom(), kRoomEndGame);
}

// Nine keyboard keys back to their defaults a step later; Switch and every pad button stay.
TEST(TitleActions, ResetKeysLeavesSwitchAndThePadButtons) {
    TitleWorld t({.skip = true});
    // The choice comes before the bindings are changed: key 4 is Jump, and once it reads 69 the
    // posted space bar would no longer choose anything. The reset waits in alarm 4 and runs in the
    // next step, over the values written here.
    t.Choose(4, 5);
    for (int a = 0; a < 10; ++a) {
        G[v::key][a] = 65 + a;
        G[v::button][a] = 32769 + a;
    }
    t.world.Step(1);
    // Index 7 is Switch, which expects the 72 the loop wrote and not a default.
    const double defaults[10] = {38, 40, 37, 39, 32, 88, 16, 65 + 7, 8, 13};
    for (int a = 0; a < 10; ++a) {
        EXPECT_EQ(Value(G[v::key][a]).Real(), defaults[a]) << a;
        EXPECT_EQ(Value(G[v::button][a]).Real(), 32769 + a) << a;
    }
    t.world.Step(1);
    // The expected text comes from the same script for binding 0, so this checks that the label
    // follows the reset, not how a key is spelled.
    EXPECT_EQ(t.Label(4, 0), "Up        ... [/]" + Text(scr::controls_to_string({0, 0})));
}

// The smaller window, the larger, full screen, the smaller again: the controller applies each.
TEST(TitleActions, TheWindowItemCyclesThroughTheSizes) {
    // Expected state after each choice, starting from filter 0 in a window. Filter 0 gives 320 and
    // filter 1 gives 640; full screen keeps filter 1, and leaving it returns to filter 0.
    struct Step {
        double filter;
        bool fullscreen;
        double width;  // of the window the controller sets
    } const steps[] = {{1, false, 640}, {1, true, 160}, {0, false, 320}, {1, false, 640}};
    TitleWorld t({.skip = true});
    txl::Instance controller(t.controller);
    controller[v::filter] = 0;
    controller[v::fullscreen] = false;
    // Set only once, so the first choice must switch it off and the later ones must leave it off.
    G[v::performance] = true;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.width);
        t.world.Step(2);  // the controller's own re-centring of the step before is done
        t.calls->log.clear();
        // Choose would run a step of its own after the log is cleared, and its calls would be
        // counted with those of the choice.
        t.OnPage(5, 0);
        PostKey(kJumpKey, true);
        t.world.Step(1);
        PostKey(kJumpKey, false);
        EXPECT_EQ(Value(controller[v::filter]).Real(), s.filter);
        EXPECT_EQ(Value(controller[v::fullscreen]).Truthy(), s.fullscreen);
        EXPECT_EQ(t.CallsOf("window_center").size(), 1u);  // its user event 1, once
        ASSERT_FALSE(t.CallsOf("window_set_size").empty());
        // The size may be set more than once in a choice; the last call is the one that stays.
        EXPECT_EQ(t.CallsOf("window_set_size").back()[0].Real(), s.width);
        EXPECT_TRUE(Value(G[v::performance]) == false);
    }
}

TEST(TitleActions, TheGraphicsItemCyclesAndAnUnknownLevelShowsNone) {
    TitleWorld t({.skip = true});
    bi::ini_open("config.dat");
    // A level outside the cycle of 0 to 3, put in the settings file so that it arrives the way a
    // stored setting does, through the controller's game start event run again below.
    bi::ini_write_real({"Display", "graphics", 4});
    bi::ini_close();
    t.world.RunEvent(t.controller, kEventOther, kGameStart);
    // As when the world is made, the controller must not change the room by itself after its start
    // event.
    for (int a = 0; a < 12; ++a) t.controller->SetAlarm(a, -1);
    t.world.Step(1);
    EXPECT_EQ(Value(G[v::graphiclevel]).Real(), 4);
    EXPECT_EQ(t.Label(5, 3), "Graphics: None");
    // The unknown 4 goes to 0 as 3 does, so the first choice already brings the level back into
    // the cycle.
    const double cycle[] = {0, 1, 2, 3, 0};
    const char* labels[] = {"Graphics: Boring", "Graphics: Decent", "Graphics: Attractive", "Graphics: Mind-Blowing",
                            "Graphics: Boring"};
    for (int i = 0; i < 5; ++i) {
        t.Choose(5, 3);
        EXPECT_EQ(Value(G[v::graphiclevel]).Real(), cycle[i]);
        EXPECT_EQ(t.Label(5, 3), labels[i]);
        t.world.Step(1);
    }
}

// The notes line by line, each with its line break; a missing file shows an empty page.
TEST(TitleActions, ReleaseNotesShowTheFileOrAnEmptyPage) {
    TitleWorld t({.skip = true});
    t.Choose(8, 0);
    ASSERT_EQ(CountOf(t.world, "obj_pageview"), 1);
    Value viewer = kInstanceFind({t.world.ObjectIndex("obj_pageview"), 0});
    EXPECT_EQ(Text(txl::Of(viewer)[v::text]), "");
    EXPECT_EQ(Value(txl::Of(viewer)[v::obj]).Real(), t.title->m_id);
    // The missing file must not leave a failed open in the log either.
    EXPECT_EQ(t.world.Log().find("not opened"), std::string::npos) << t.world.Log();
    t.CloseViewers();
    // The stream is a temporary, so the file is written out and closed by the end of this
    // statement, before the title reads it.
    std::ofstream(Text(txl::BuiltinGlobal(v::working_directory)) + "release_notes.txt") << "v2 notes\nfixed jumps\n";
    t.world.Step(1);
    t.Choose(8, 0);
    viewer = kInstanceFind({t.world.ObjectIndex("obj_pageview"), 0});
    EXPECT_EQ(Text(txl::Of(viewer)[v::text]), "v2 notes\nfixed jumps\n");
    // A lower depth is drawn later, so the viewer lies just in front of the title.
    EXPECT_EQ(Value(txl::Of(viewer).depth).Real(), t.title->m_depth - 1);
}

// In a window a web item only makes its sound; in full screen the desktop size comes back, the page
// opens and the window is minimised.
TEST(TitleActions, WebItemsOpenAndMinimiseOnlyInFullScreen) {
    TitleWorld t({.skip = true});
    txl::Instance controller(t.controller);
    for (int item : {0, 1, 2}) {
        SCOPED_TRACE(item);
        // The pass before ended in full screen with the focus off; both are set again so that each
        // item starts from a window.
        controller[v::fullscreen] = false;
        controller[v::focus] = true;
        t.calls->log.clear();
        t.Choose(9, item);
        EXPECT_TRUE(t.CallsOf("url_open").empty());
        EXPECT_TRUE(Value(controller[v::focus]) == true);
        t.world.Step(1);
        controller[v::fullscreen] = true;
        // Emptied for each item, so a buffer found afterwards was made by this choice and not by
        // the one before.
        G[v::__window_command_hook_buffer] = Value();
        t.Choose(9, item);
        ASSERT_EQ(t.CallsOf("url_open").size(), 1u);
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(Text(t.CallsOf("url_open")[0][0]).rfind("https://", 0), 0u);
        EXPECT_TRUE(Value(controller[v::focus]) == false);
        const Value buffer = G[v::__window_command_hook_buffer];
        ASSERT_FALSE(buffer.IsUndefined());
        // The command is read back from the buffer at offset 8; it is the same value that the test
        // without libraries passes to window_command_run.
        EXPECT_EQ(kPeek({buffer, 8, 6}).Real(), 61472);
        t.world.Step(1);
    }
}
