// The key prompt: opened by the title's key items, it freezes the world, waits two steps, writes
// the next key (or pad button) into its row's slot and thaws the world; the title listens again
// three steps later.
#include "TitleWorld.h"

using namespace front_end_test;

namespace {
constexpr int kKeyPressEvent = 9, kAnyKey = 1;
constexpr int kPadB = 32770;  // the b button, the second pad's

CInstance* Prompt(TitleWorld& t) {
    const Value id = kInstanceFind({t.world.ObjectIndex("obj_title_menu_key"), 0});
    return id.Int() >= 0 ? Instance_Find(id.Int()) : nullptr;
}
// A prompt for the row, opened from the title as its key items do, armed two steps later.
CInstance* OpenPrompt(TitleWorld& t, int row, const char* text = "PRESS NEW KEY") {
    AsCaller(t.title, [&] { return scr::set_keys({row, text, 0}); });
    t.world.Step(2);
    return Prompt(t);
}
}  // namespace

TEST(KeyPrompt, TheKeyItemsOpenThePromptOfTheirRow) {
    struct Case {
        int page, item;
        double row;
        const char* text;
    } const cases[] = {{3, 0, 0, "PRESS NEW 'RUN/SHOOT' KEY..."},
                       {3, 1, 1, "PRESS NEW 'JUMP' KEY..."},
                       {3, 4, 4, "PRESS NEW 'PAUSE' KEY..."},
                       {4, 0, 5, "PRESS NEW 'UP' KEY.."},
                       {4, 4, 9, "PRESS NEW 'SWITCH' KEY..."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TitleWorld t({.skip = true});
        t.Choose(c.page, c.item);
        CInstance* prompt = Prompt(t);
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(t.world.Get(prompt, v::key).Real(), c.row);
        EXPECT_EQ(Text(t.world.Get(prompt, v::keyText)), c.text);
        EXPECT_EQ(t.world.Get(prompt, v::ready).Real(), 0);
        EXPECT_EQ(t.Num(v::mode), 3);
        EXPECT_EQ(t.title->GetAlarm(3), 3);
        EXPECT_FALSE(t.title->IsActive());
        EXPECT_TRUE(t.controller->IsActive());
        EXPECT_TRUE(scr::background_exists(t.world.Get(prompt, v::back)).Truthy());
    }
}

// The press that opened the prompt, or one right after, is not the new key.
TEST(KeyPrompt, InputIsIgnoredForTheFirstTwoSteps) {
    TitleWorld t({.skip = true});
    const double padBefore = Value(G[v::button][4]).Real();
    AsCaller(t.title, [] { return scr::set_keys({1, "PRESS NEW 'JUMP' KEY...", 0}); });
    PostKey(65, true);
    PlugPad(0, 1);
    t.world.Step(1);
    PostKey(65, false);
    PlugPad(0, 0);
    t.world.Step(1);
    ASSERT_NE(Prompt(t), nullptr);
    EXPECT_EQ(t.world.Get(Prompt(t), v::ready).Real(), 1);
    EXPECT_EQ(Value(G[v::key][4]).Real(), kJumpKey);
    EXPECT_EQ(Value(G[v::button][4]).Real(), padBefore);
    UnplugPad(0);
}

// Control and Shift fold only on the rows whose defaults they are; Escape restores the row's
// default with the reset sound; a row outside the table writes nothing. The window's messages name
// the generic Shift and Control, so the side codes are given to the event as the key it answers.
TEST(KeyPrompt, AKeyIsWrittenIntoTheRowsSlot) {
    struct Case {
        int row, key, slot;
        double stored, sound;
    } const cases[] = {
        {0, 163, 5, 17, kConfirmSound}, {0, 162, 5, 17, kConfirmSound}, {0, 65, 5, 65, kConfirmSound},
        {1, 160, 4, 16, kConfirmSound}, {1, 161, 4, 16, kConfirmSound}, {2, 160, 6, 160, kConfirmSound},
        {5, 87, 0, 87, kConfirmSound},  {9, 81, 7, 81, kConfirmSound},  {4, kEscape, 9, 13, kKeyResetSound},
        {0, kEscape, 5, 88, kKeyResetSound}, {7, kEscape, 2, 37, kKeyResetSound}, {12, 65, -1, 0, kConfirmSound},
    };
    TitleWorld t({.skip = true});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "/" + std::to_string(c.key));
        for (int a = 0; a < 10; ++a) G[v::key][a] = 200 + a;
        CInstance* prompt = OpenPrompt(t, c.row);
        ASSERT_NE(prompt, nullptr);
        const Value back = t.world.Get(prompt, v::back);
        t.Sounds();
        txl::SetBuiltinGlobal(v::keyboard_key, c.key);
        t.world.RunEvent(prompt, kKeyPressEvent, kAnyKey);
        for (int a = 0; a < 10; ++a) EXPECT_EQ(Value(G[v::key][a]).Real(), a == c.slot ? c.stored : 200 + a) << a;
        EXPECT_EQ(t.Sounds(), std::vector<double>{c.sound});
        EXPECT_EQ(Prompt(t), nullptr);
        EXPECT_FALSE(scr::background_exists(back).Truthy());
        EXPECT_TRUE(t.title->IsActive());
        t.world.Step(1);
    }
}

// Two pads pressing in the same step answer the prompt once, with the button the pad scan
// reports (the last connected pad's); the keyboard table and the sounds are left alone.
TEST(KeyPrompt, OnePadPressAnswersTheRowsButtonSlot) {
    TitleWorld t({.skip = true});
    PlugPad(0, 0);
    PlugPad(1, 0);
    t.world.Step(1);
    CInstance* prompt = OpenPrompt(t, 0);
    ASSERT_NE(prompt, nullptr);
    const double before = Value(G[v::button][4]).Real();
    t.Sounds();
    PlugPad(0, 1);  // a
    PlugPad(1, 2);  // b
    t.world.Step(1);
    EXPECT_EQ(Prompt(t), nullptr);
    EXPECT_EQ(Value(G[v::button][5]).Real(), kPadB);
    EXPECT_EQ(Value(G[v::button][4]).Real(), before);
    EXPECT_EQ(Value(G[v::key][5]).Real(), 88);
    EXPECT_TRUE(t.Sounds().empty());
    EXPECT_EQ(CountOf(t.world, "obj_title_menu_key"), 0);
    UnplugPad(0);
    UnplugPad(1);
}

// The key that closes the prompt is no menu choice: the menu listens from the third step after.
TEST(KeyPrompt, TheTitleListensThreeStepsAfterThePromptCloses) {
    TitleWorld t({.skip = true});
    t.Choose(3, 1);
    t.world.Step(2);
    PostKey(kJumpKey, true);
    t.world.Step(1);
    PostKey(kJumpKey, false);
    ASSERT_EQ(Prompt(t), nullptr);
    EXPECT_EQ(Value(G[v::key][4]).Real(), kJumpKey);
    EXPECT_EQ(t.Num(v::page), 3);
    EXPECT_EQ(t.Num(v::mode), 3);
    t.world.Step(2);
    EXPECT_EQ(t.Num(v::mode), 3);
    t.world.Step(1);
    EXPECT_EQ(t.Num(v::mode), 2);
    EXPECT_EQ(CountOf(t.world, "obj_title_menu_key"), 0);
}

// The snapshot, a half-black band 24 pixels high across the middle of the view, the text centred
// on it (a hash sign starts a line, the engine's line break) and the pad button in the corner.
TEST(KeyPrompt, DrawsTheTextOverABandAcrossTheView) {
    TitleWorld t({.skip = true});
    t.world.Step(1);
    CInstance* prompt = OpenPrompt(t, 3, "PRESS#AGAIN");
    ASSERT_NE(prompt, nullptr);
    const double gx = Value(G[v::gx]).Real(), gy = Value(G[v::gy]).Real();
    t.calls->log.clear();
    t.world.RunEvent(prompt, kDrawEvent, 0);
    const auto bands = t.CallsOf("draw_rectangle");
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(bands[0][0].Real(), gx);
    EXPECT_EQ(bands[0][1].Real(), gy + 120 - 12);
    EXPECT_EQ(bands[0][2].Real(), gx + 320);
    EXPECT_EQ(bands[0][3].Real(), gy + 120 + 12);
    const auto texts = t.CallsOf("draw_text");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0][0].Real(), gx + 160);
    EXPECT_EQ(texts[0][1].Real(), gy + 120);
    EXPECT_EQ(Text(texts[0][2]), "PRESS\r\nAGAIN");
    EXPECT_EQ(texts[1][0].Real(), gx + 4);
    EXPECT_EQ(texts[1][2].Real(), -1);
    EXPECT_EQ(Value(bi::draw_get_halign()).Real(), 0);
    EXPECT_EQ(Value(bi::draw_get_alpha()).Real(), 1);
}
