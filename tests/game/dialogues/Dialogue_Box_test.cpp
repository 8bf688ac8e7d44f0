// The dialogue box: what a creator hands it, what a confirm press does in each state of the
// typist and the page, the change of speaker over time, the closing with and without an ending
// timeline, the frozen game under it and what it draws.
#include "DialoguesWorld.h"

#include <functional>

using namespace dialogues_test;
using dialogues::Method;

namespace {
constexpr int kStoryBox = 0, kPlayBox = 1;
const char* const kBoxes[] = {"obj_dialog_scene", "obj_dialog_text"};
constexpr int kLargePortrait = 8450, kSmallPortrait = 8451, kTallNarrowPortrait = 8452;

class DialogueBox : public DialoguesWorld {
protected:
    // The typist done with the page: a skip, then the drawn frames its fade at the typing edge
    // takes to end (the typist counts in frame time, so it may end a rounding short of 1, which
    // the game's comparisons, within the runtime's epsilon, take as 1).
    void Typed(CInstance* box) {
        Method(Typist(box), dialogues::kSkip);
        for (int i = 0; i < 10 && !FullyShown(box); ++i) world.Step(1);
        ASSERT_TRUE(FullyShown(box)) << State(box);
    }
    static bool FullyShown(CInstance* box) { return (Method(Typist(box), dialogues::kGetState) >= 1); }
    static Value Element(CInstance* box) { return txl::Instance{box}[v::textbox_element]; }
    static double Page(CInstance* box) { return Method(Element(box), dialogues::kGetPage).Real(); }
    static bool Paused(CInstance* box) { return Method(Typist(box), dialogues::kGetPaused).Truthy(); }
    static double State(CInstance* box) { return Method(Typist(box), dialogues::kGetState).Real(); }
    // The box's parts in place, as the opening leaves them.
    static void InPlace(txl::Instance b) {
        b[v::w] = 0;
        b[v::h] = 0;
        b[v::_yy] = 0;
        b[v::alpha] = 1;
    }
    void Remove(CInstance* box) {
        Destroy(Id(box));
        world.Step(1);
    }
};
}  // namespace

// The box's own values come first; what the creator sets in the same step replaces them before
// the box reads it. Either box turns the music down one step in; the play box alone freezes the
// game under its snapshot.
TEST_F(DialogueBox, CreatorsAssignmentsLandAfterItsOwnDefaults) {
    for (int kind : {kStoryBox, kPlayBox}) {
        SCOPED_TRACE(kBoxes[kind]);
        CInstance* box = world.Create(44, 176, kBoxes[kind]);
        txl::Instance b{box};
        EXPECT_EQ(Text(b[v::textbox_conversation][0]), "No message was set");
        EXPECT_EQ(Text(b[v::textbox_conversation][1]), "Done!!");
        EXPECT_EQ(bi::array_length(b[v::change]).Real(), 0);
        EXPECT_EQ(Num(box, v::ending), kNone);
        EXPECT_EQ(Num(box, v::textbox_portrait), -1);
        EXPECT_EQ(Value(b.depth).Real(), -5);
        EXPECT_EQ(Num(box, v::width), 232);
        EXPECT_EQ(Num(box, v::textbox_width), 232 - 84);
        EXPECT_EQ(Num(box, v::textbox_height), 64 - 4);
        EXPECT_EQ(bystander->IsActive(), kind == kStoryBox);
        if (kind == kPlayBox) EXPECT_TRUE(scr::background_exists(b[v::back]).Truthy());
        EXPECT_TRUE(controller->IsActive());

        b[v::textbox_conversation] = bi::array_create(0);
        b[v::textbox_conversation][0] = "One.[/page]Two.[/page]Three.";
        world.Step(1);
        EXPECT_EQ(Method(Element(box), dialogues::kGetPageCount).Real(), 3);
        EXPECT_EQ(Num(controller, v::adapt), 2);
        Remove(box);
    }
}

// One press in each state: unpause, else skip the rest of the page, else the next page, else the
// next entry (changing the speaker where its flag says so), else the closing. A missing flag is
// a change of speaker; a creator's empty conversation is one never set, closed by a press.
TEST_F(DialogueBox, ConfirmActsByTypistStateAndPage) {
    enum Ready { Typing, Paused_, Shown };
    struct Case {
        const char* name;
        std::vector<const char*> entries;
        std::vector<bool> change;
        Ready ready;
        double index, page;
        bool wait;
        int alarm3, alarm4;
        std::vector<double> sounds;
    } const cases[] = {
        {"typing", {"A long line that takes the typist a good while to type out."}, {}, Typing, 0, 0, false, -1, -1, {}},
        {"paused", {"Wait[pause] for it."}, {}, Paused_, 0, 0, false, -1, -1, {}},
        {"next page", {"Page one.[/page]Page two.[/page]Page three."}, {}, Shown, 0, 1, false, -1, -1, {kCursorSound}},
        {"next entry", {"First entry.", "Second entry."}, {false}, Shown, 1, 0, false, -1, -1, {kCursorSound}},
        {"missing flag", {"No flag here.", "Nor here."}, {}, Shown, 0, 0, true, 30, -1, {kCursorSound}},
        {"change of speaker", {"Speaker one.", "Speaker two."}, {true}, Shown, 0, 0, true, 30, -1, {kCursorSound}},
        {"closing", {"The only entry."}, {}, Shown, 0, 0, true, -1, 32, {kCloseSound}},
        {"an empty conversation: one entry", {}, {}, Shown, 0, 0, true, -1, 32, {kCloseSound}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CInstance* box = Open("obj_dialog_text", {}, c.change);
        txl::Instance{box}[v::textbox_conversation] = bi::array_create(0);
        for (size_t i = 0; i < c.entries.size(); ++i) txl::Instance{box}[v::textbox_conversation][int(i)] = c.entries[i];
        world.Step(2);
        if (c.ready == Paused_) {
            for (int i = 0; i < 30 && !Paused(box); ++i) world.Step(1);
            ASSERT_TRUE(Paused(box));
        } else if (c.ready == Shown) {
            Typed(box);
        } else {
            ASSERT_FALSE(FullyShown(box));
        }
        WatchSounds();
        Press();
        EXPECT_EQ(Num(box, v::textbox_conversation_index), c.index);
        EXPECT_EQ(Page(box), c.page);
        EXPECT_EQ(Value(txl::Instance{box}[v::wait]).Truthy(), c.wait);
        EXPECT_EQ(box->GetAlarm(3), c.alarm3);
        EXPECT_EQ(box->GetAlarm(4), c.alarm4);
        EXPECT_EQ(Played(), c.sounds);
        if (c.ready == Typing) {
            world.Step(1);
            EXPECT_TRUE(FullyShown(box));
        }
        if (c.ready == Paused_) EXPECT_FALSE(Paused(box));
        sounds.reset();
        Remove(box);
    }
}

// A change of speaker: the portrait and the name plate leave over 30 steps, the next entry comes
// with the layout the creator asked for, the parts return, and `wait` holds the closing off until
// the return is over. A press meanwhile on the leaving entry only plays the cursor sound.
TEST_F(DialogueBox, ChangeOfSpeakerRunsItsCourse) {
    CInstance* box = Open("obj_dialog_text", {"Me first.", "Now me."}, {true}, Value(kNone), 1);
    txl::Instance b{box};
    world.Step(31);  // the opening is over
    Typed(box);
    Press();
    ASSERT_EQ(box->GetAlarm(3), 30);
    world.Step(10);
    WatchSounds();
    Press();
    EXPECT_EQ(Played(), std::vector<double>{kCursorSound});
    EXPECT_EQ(box->GetAlarm(3), 19);
    world.Step(18);
    EXPECT_EQ(Num(box, v::textbox_conversation_index), 0);
    world.Step(1);  // the parts are out: Alarm 3
    EXPECT_NEAR(Num(box, v::w), 96, 1e-9);
    EXPECT_NEAR(Num(box, v::_yy), 16, 1e-9);
    EXPECT_EQ(Num(box, v::textbox_conversation_index), 1);
    EXPECT_EQ(Num(box, v::textbox_layout), 1);
    EXPECT_TRUE(Value(b[v::wait]).Truthy());
    // The last entry typed while the parts return: a press closes nothing before Alarm 5.
    Typed(box);
    Press();
    EXPECT_EQ(box->GetAlarm(4), -1);
    EXPECT_TRUE(Value(b[v::wait]).Truthy());
    while (box->GetAlarm(5) > 0) world.Step(1);
    EXPECT_FALSE(Value(b[v::wait]).Truthy());
    EXPECT_NEAR(Num(box, v::w), 0, 1e-9);
    EXPECT_NEAR(Num(box, v::_yy), 0, 1e-9);
    WatchSounds();
    Press();
    EXPECT_EQ(box->GetAlarm(4), 32);
    EXPECT_EQ(Played(), std::vector<double>{kCloseSound});
}

// After the closing press: Alarm 4 at 32 thaws the game (before the ending's first moment) and
// frees the snapshot; the box goes at the ending's last moment, or two steps later without one,
// bringing the music back. Presses meanwhile do nothing.
TEST_F(DialogueBox, ClosingThawsThenEndsAfterItsTimeline) {
    struct Case {
        const char* name;
        const char* ending;
        int lasts;
    } const cases[] = {{"no ending", nullptr, 2}, {"ending at moment 120", "tml_dialogue_probe", 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value ending = c.ending ? bi::asset_get_index(c.ending) : Value(kNone);
        CInstance* box = Open("obj_dialog_text", {"Goodbye."}, {}, ending);
        const Value id = Id(box);
        world.Step(2);
        Typed(box);
        Press();
        const Value back = txl::Instance{box}[v::back];
        G[v::probe_value] = -1;
        for (int i = 0; i < 31; ++i) {
            EXPECT_FALSE(bystander->IsActive());
            if (i == 10) {
                WatchSounds();
                Press();
                EXPECT_EQ(Played(), std::vector<double>{});
                sounds.reset();
            } else {
                world.Step(1);
            }
        }
        EXPECT_FALSE(bystander->IsActive());
        world.Step(1);  // Alarm 4
        EXPECT_TRUE(bystander->IsActive());
        EXPECT_FALSE(scr::background_exists(back).Truthy());
        world.Step(c.lasts - 1);
        EXPECT_TRUE(bi::instance_exists(id).Truthy());
        world.Step(1);
        EXPECT_FALSE(bi::instance_exists(id).Truthy());
        EXPECT_EQ(Num(controller, v::adapt), 3);
        if (c.ending) {
            EXPECT_EQ(G[v::probe_value].Get().Real(), 1) << "the bystander ran at the first moment";
        }
    }
}

// A room change that removes an open box takes its snapshot with it.
TEST_F(DialogueBox, ARoomChangeFreesTheSnapshot) {
    CInstance* box = Open("obj_dialog_text", {"Interrupted."});
    world.Step(1);
    const Value back = txl::Instance{box}[v::back];
    ASSERT_TRUE(scr::background_exists(back).Truthy());
    bi::room_goto(txl::BuiltinGlobal(v::room));
    world.Step(1);
    EXPECT_EQ(Count(obj::obj_dialog_text), 0);
    EXPECT_FALSE(scr::background_exists(back).Truthy());
}

// What is drawn: the frame in the controller's HUD image, its shadow, the name plate only for a
// name (as wide as the name plus 16), a large portrait at its side (mirrored at the right), a
// small one in the corner, the indicator only once typed or paused; the closing fades the frame
// and the plate but leaves the portrait opaque.
TEST_F(DialogueBox, DrawsItsPartsAsItsStateSays) {
    struct Sprite {
        double image, x, y, xscale, colour, alpha;
    };
    struct Case {
        const char* name;
        int hudType;
        const char* speaker;
        double portrait;
        int layout;
        bool typed;
        std::optional<Sprite> plate, portraitAt, indicator;
    } const cases[] = {
        {"layout 0, large, named, typed", 3, "Mira", kLargePortrait, 0, true, Sprite{0, 44 + 232 - 48, 176, 0, 0xFFFFFF, 1},
         Sprite{0, 44 + 20, 176, 1, 0xFFFFFF, 1}, Sprite{0, 44 + 224, 176 + 60 - 16, 1, 0xFFFFFF, 1}},
        {"layout 1, large mirrored, unnamed, typing", 0, "", kLargePortrait, 1, false, std::nullopt,
         Sprite{0, 44 + 232 - 20, 176, -1, 0xFFFFFF, 1}, std::nullopt},
        {"small portrait, layout 1", 1, "Tess", kSmallPortrait, 1, true, Sprite{0, 44 + 48, 176, 0, 0xFFFFFF, 1},
         Sprite{0, 44 + 232 - 8, 176 + 7, 1, 0xFFFFFF, 1}, Sprite{0, 44 - 4, 176 + 60 - 16, 1, 0xFFFFFF, 1}},
        {"33 high and 32 wide is small", 2, "", kTallNarrowPortrait, 0, true, std::nullopt,
         Sprite{0, 44 + 232 - 8, 176 + 7, 1, 0xFFFFFF, 1}, Sprite{0, 44 + 224, 176 + 60 - 16, 1, 0xFFFFFF, 1}},
        {"no portrait", 0, "", -1, 0, true, std::nullopt, std::nullopt, Sprite{0, 44 + 224, 176 + 60 - 16, 1, 0xFFFFFF, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CInstance* box = Open("obj_dialog_text", {"A line long enough to be still typing a few frames in."});
        txl::Instance b{box};
        world.Step(2);
        b[v::textbox_name_alt] = c.speaker;
        b[v::textbox_portrait] = c.portrait;
        b[v::textbox_layout] = c.layout;
        txl::Instance{controller}[v::hud_type] = c.hudType;
        if (c.typed) Typed(box);
        InPlace(b);
        richtext_test::Calls calls(Watched({"draw_sprite_ext"}));
        world.RunEvent(box, kDraw, 0);
        std::vector<std::vector<Value>> frames, plates, portraits, indicators;
        for (const auto& a : calls.Of("draw_sprite_ext")) {
            const double s = a[0].Real();
            (s == kFrameSprite ? frames : s == kPlateSprite ? plates : s == kIndicatorSprite ? indicators : portraits)
                .push_back(a);
        }
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[0][1].Real(), c.hudType);
        EXPECT_EQ(frames[0][7].Real(), 0);  // the black shadow 4 pixels down and right first
        EXPECT_EQ(frames[0][2].Real(), 44 + 4);
        EXPECT_EQ(frames[1][2].Real(), 44);
        EXPECT_EQ(frames[1][3].Real(), 176);
        auto expect = [](const std::vector<std::vector<Value>>& drawn, const std::optional<Sprite>& want,
                         const char* what) {
            SCOPED_TRACE(what);
            ASSERT_EQ(drawn.size(), want ? 1u : 0u);
            if (!want) return;
            EXPECT_EQ(drawn[0][1].Real(), want->image);
            EXPECT_NEAR(drawn[0][2].Real(), want->x, 1e-9);
            EXPECT_NEAR(drawn[0][3].Real(), want->y, 1e-9);
            if (want->xscale != 0) EXPECT_EQ(drawn[0][4].Real(), want->xscale);
            EXPECT_NEAR(drawn[0][8].Real(), want->alpha, 1e-9);
        };
        expect(plates, c.plate, "plate");
        expect(portraits, c.portraitAt, "portrait");
        expect(indicators, c.indicator, "indicator");
        if (c.plate) {
            const Value name = scr::zuduraze({c.speaker, Value()});
            Method(name, dialogues::kStartingFormat, {"fnt_uimain", 0xFFFFFF});
            EXPECT_NEAR(plates[0][4].Real(), (Method(name, dialogues::kGetWidth).Real() + 16) / 64, 1e-9);
        }
        Remove(box);
    }
}

// Where the text stands: clear of a large portrait at the left, else by the box's left edge (with
// a small portrait in the corner the text began a third of the way in, the left of the box empty).
// The text is drawn twice, its shadow a pixel right and down first; its place is the translation of
// the world matrix the element draws through.
TEST_F(DialogueBox, TheTextStartsByTheLeftEdgeUnlessALargePortraitStandsThere) {
    struct Case {
        const char* name;
        double portrait;
        int layout;
        double textX;
    } const cases[] = {
        {"large portrait at the left", kLargePortrait, 0, 44 + 81},
        {"large portrait at the right", kLargePortrait, 1, 44 + 7},
        {"small portrait, layout 0", kSmallPortrait, 0, 44 + 7},
        {"33 high and 32 wide is small", kTallNarrowPortrait, 0, 44 + 7},
        {"no portrait", -1, 0, 44 + 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CInstance* box = Open("obj_dialog_text", {"A line to place."});
        txl::Instance b{box};
        world.Step(2);
        b[v::textbox_name_alt] = "";  // no name plate, whose name draws through the matrix too
        b[v::textbox_portrait] = c.portrait;
        b[v::textbox_layout] = c.layout;
        InPlace(b);
        richtext_test::Calls calls(Watched({"matrix_set"}));
        world.RunEvent(box, kDraw, 0);
        std::vector<double> xs;
        for (const auto& a : calls.Of("matrix_set")) {
            const double x = bi::array_get({a[1], 12}).Real();
            if (x != 0) xs.push_back(x);
        }
        EXPECT_EQ(xs, (std::vector<double>{c.textX + 1, c.textX}));
        Remove(box);
    }
}

// While closing, the frame and the plate fade with `alpha` but the portrait stays opaque.
TEST_F(DialogueBox, ClosingFadesTheFrameButNotThePortrait) {
    CInstance* box = Open("obj_dialog_text", {"Bye."});
    txl::Instance b{box};
    world.Step(31);
    b[v::textbox_portrait] = kLargePortrait;
    b[v::textbox_name_alt] = "Mira";
    Typed(box);
    Press();
    world.Step(15);
    richtext_test::Calls calls(Watched({"draw_sprite_ext"}));
    world.RunEvent(box, kDraw, 0);
    const double alpha = Num(box, v::alpha);
    ASSERT_GT(alpha, 0);
    ASSERT_LT(alpha, 1);
    for (const auto& a : calls.Of("draw_sprite_ext")) {
        const double s = a[0].Real();
        EXPECT_NEAR(a[8].Real(), s == kFrameSprite || s == kPlateSprite ? alpha : 1, 1e-9) << s;
    }
}
