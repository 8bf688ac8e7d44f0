// The two message boxes: the freeze they hold the game in and its end, the ini box's growth, its
// text from the message file and its switch-palace pictures, the rich-text box's pages and its
// end (a timeline run on it, or none), and the switch messages that take no keys.
#include "MessageBoxWorld.h"
#include "scripts/richtext/Richtext_Support.h"

#include <initializer_list>

using namespace messages_test;

namespace {
constexpr int kBox = 9250;
constexpr int kAreaY = 9200, kAreaG = 7001, kAreaR = 7002, kAreaB = 7000;
constexpr const char* kIniFile = "QRVMessage.ini";

class MessageBoxes : public MessageBoxWorld {
protected:
    void SetUp() override {
        MessageBoxWorld::SetUp();
        G[v::msg_probe_moments] = 0;
    }
    void TearDown() override {
        if (bi::file_exists(kIniFile).Truthy()) bi::file_delete(kIniFile);
        G[v::msg_probe_moments] = 0;
        MessageBoxWorld::TearDown();
    }
    static void WriteMessages(std::initializer_list<std::pair<const char*, const char*>> sections) {
        bi::ini_open(kIniFile);
        for (const auto& [section, text] : sections) bi::ini_write_string({section, "text", text});
        bi::ini_close();
    }
    CInstance* IniBox(const char* section, bool switchmsg = false) {
        CInstance* box = world.Create(0, 0, "obj_message");
        At(box)[v::inisection] = section;
        if (switchmsg) At(box)[v::switchmsg] = true;
        return box;
    }
    CInstance* TextBox(const char* text, const Value& endaction = kNoone, bool switchmsg = false) {
        CInstance* box = world.Create(0, 0, "obj_message_text");
        At(box)[v::varmsg] = text;
        At(box)[v::endaction] = endaction;
        if (switchmsg) At(box)[v::switchmsg] = true;
        return box;
    }
    // The element the box's text is laid out in: the library keeps one per text.
    static double PageOf(const char* text) {
        const Value element = scr::zuduraze({text, Value()});
        return rt::Call(bi::variable_struct_get({element, "get_page"}), rt::Obj(element)).Real();
    }
};

std::vector<std::vector<Value>> Calls(const std::vector<richtext_test::Calls::Entry>& log, const std::string& name) {
    std::vector<std::vector<Value>> found;
    for (const auto& e : log)
        if (e.name == name) found.push_back(e.args);
    return found;
}
// The font the box sets right after drawing itself.
Value FontAfterBox(const std::vector<richtext_test::Calls::Entry>& log) {
    bool drawn = false;
    for (const auto& e : log) {
        if (e.name == "draw_sprite_ext" && e.args[0].Real() == kBox) drawn = true;
        if (drawn && e.name == "draw_set_font") return e.args[0];
    }
    return Value();
}
}  // namespace

// While a box is open only it, the controller, the HUD, the touch keys and the looping sound run;
// closed, it frees its screenshot and every instance runs again, those held before it included.
TEST_F(MessageBoxes, FreezeTheGameUntilTheyClose) {
    WriteMessages({{"MSG_A", "Hello"}});
    struct Case {
        const char* name;
        bool rich;
    };
    for (const Case& c : {Case{"the ini box", false}, Case{"the rich-text box", true}}) {
        SCOPED_TRACE(c.name);
        const Value bystander = Id(world.Create(0, 0, "obj_solid")), heldBefore = Id(world.Create(32, 0, "obj_solid"));
        const Value hud = Id(world.Create(0, 0, "obj_hud")), key = Id(world.Create(0, 0, "obj_button_key_up"));
        CInstance* looping = world.Create(0, 0, "obj_audio_loop_sound");
        At(looping)[v::_audio] = bi::audio_play_sound({83, 0, true});
        At(looping)[v::_loop_end] = 100;
        const Value loop = Id(looping);
        bi::instance_deactivate_object(heldBefore);
        CInstance* box = c.rich ? TextBox("One page.") : IniBox("MSG_A");
        const Value boxId = Id(box);
        const double back = Num(box, v::back);
        EXPECT_TRUE(bi::sprite_exists(back).Truthy());
        world.Step(40);
        ASSERT_EQ(Num(box, v::ready), 1);
        EXPECT_TRUE(Active(Id(controller)));
        EXPECT_TRUE(Active(hud));
        EXPECT_TRUE(Active(key));
        EXPECT_TRUE(Active(loop));
        EXPECT_FALSE(Active(bystander));
        EXPECT_FALSE(Active(heldBefore));
        Press(kJumpAction);
        EXPECT_LE(StepsUntil([&] { return !Exists(boxId); }), 31);
        EXPECT_FALSE(bi::sprite_exists(back).Truthy());
        for (const Value& id : {bystander, heldBefore, hud, key, loop}) {
            EXPECT_TRUE(Active(id)) << id.Real();
            bi::instance_destroy(id);
        }
    }
}

// The ini box grows by 0.05 a step and reads its text on the 21st step ("0" where the file, the
// section or the key is missing); Jump or Spin closes it only while it is open, in 21 steps.
TEST_F(MessageBoxes, IniBoxOpensReadsItsTextAndClosesOnJumpOrSpin) {
    struct Case {
        const char* name;
        bool file;
        const char* section;
        int closeWith;
        // expected
        const char* text;
        bool closes;
    };
    const Case cases[] = {
        {"a section of the file, Jump", true, "MSG_A", kJumpAction, "Hello#there", true},
        {"a section of the file, Spin", true, "MSG_A", kSpinAction, "Hello#there", true},
        {"a section of the file, Run", true, "MSG_A", kRunAction, "Hello#there", false},
        {"no such section", true, "MSG_NONE", kJumpAction, "0", true},
        {"no file", false, "MSG_A", kJumpAction, "0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.file) WriteMessages({{"MSG_A", "Hello#there"}});
        CInstance* box = IniBox(c.section);
        const Value boxId = Id(box);
        world.Step(9);
        Press(c.closeWith);  // the 10th step: still opening
        for (int step = 11; step <= 20; ++step) {
            world.Step(1);
            EXPECT_NEAR(Num(box, v::scale), 0.05 * step, 1e-9) << step;
            EXPECT_EQ(Text(At(box)[v::message]), "") << step;
        }
        EXPECT_EQ(Num(box, v::ready), 0);
        world.Step(1);
        EXPECT_EQ(Num(box, v::ready), 1);
        EXPECT_EQ(Num(box, v::scale), 1);
        EXPECT_EQ(Text(At(box)[v::message]), c.text);
        world.Step(3);
        Press(c.closeWith);  // the 25th step
        EXPECT_EQ(Num(box, v::ready), c.closes ? 2 : 1);
        world.Step(20);
        ASSERT_TRUE(Exists(boxId));
        if (c.closes) EXPECT_NEAR(Num(box, v::scale), 0, 1e-9);
        world.Step(1);
        EXPECT_EQ(Exists(boxId), !c.closes);
        if (Exists(boxId)) {
            Press(kJumpAction);
            world.Step(21);
            EXPECT_FALSE(Exists(boxId));
        }
        if (bi::file_exists(kIniFile).Truthy()) bi::file_delete(kIniFile);
    }
}

// The frame is the HUD style, the font the other message font for style 2; the text and a switch
// palace's two block pictures (before at the middle - 41, after at + 24) show at full size only.
TEST_F(MessageBoxes, IniBoxDrawsItsFrameFontAndSwitchBlocks) {
    WriteMessages({{"MSG_SWG", "Green"}, {"MSG_SWY", "Yellow"}, {"MSG_SWR", "Red"}, {"MSG_SWB", "Blue"}, {"MSG_A", "A"}});
    struct Case {
        const char* name;
        const char* section;
        int hud;
        // expected
        bool altFont;
        int block;  // -1 none
    };
    const Case cases[] = {
        {"green, standard HUD", "MSG_SWG", 6, false, kAreaG}, {"yellow, HUD 2", "MSG_SWY", 2, true, kAreaY},
        {"red, HUD 3", "MSG_SWR", 3, false, kAreaR},          {"blue", "MSG_SWB", 6, false, kAreaB},
        {"no switch palace", "MSG_A", 2, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        At(controller)[v::hud_type] = c.hud;
        CInstance* box = IniBox(c.section);
        const Value boxId = Id(box);
        for (bool open : {false, true}) {
            if (open) world.Step(20);
            const auto log = Frame({"draw_sprite_ext", "draw_sprite", "draw_set_font", "draw_text_colour"});
            const auto boxes = Calls(log, "draw_sprite_ext");
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0][0].Real(), kBox);
            EXPECT_EQ(boxes[0][1].Real(), c.hud);
            EXPECT_EQ(boxes[0][2].Real(), kMiddle);
            EXPECT_EQ(boxes[0][3].Real(), kViewY + 78);
            EXPECT_TRUE(FontAfterBox(log) == (c.altFont ? Value(G[v::fontmsg_alt]) : Value(G[v::fontmsg])));
            EXPECT_EQ(Calls(log, "draw_text_colour").size(), open ? 2u : 0u);
            std::vector<std::vector<double>> blocks;
            for (const auto& d : Calls(log, "draw_sprite"))
                if (d[0].Real() == kAreaY || d[0].Real() == kAreaG || d[0].Real() == kAreaR || d[0].Real() == kAreaB)
                    blocks.push_back({d[0].Real(), d[1].Real(), d[2].Real(), d[3].Real()});
            if (open && c.block >= 0) {
                const std::vector<std::vector<double>> expected = {{double(c.block), 1, kMiddle - 41, kViewY + 78},
                                                                   {double(c.block), 0, kMiddle + 24, kViewY + 78}};
                EXPECT_EQ(blocks, expected);
            } else {
                EXPECT_TRUE(blocks.empty());
            }
        }
        bi::instance_destroy(boxId);
        bi::instance_activate_all();
    }
}

// A switch message takes no keys: it waits for the palace jingle to end, then 120 steps, then
// goes back to the map without closing, the game still held.
TEST_F(MessageBoxes, IniSwitchMessageWaitsOutTheJingleThenLeaves) {
    WriteMessages({{"MSG_SWY", "Yellow"}});
    txl::SetBuiltinGlobal(v::lives, 3);
    G[v::tutorial] = false;
    G[v::maproom] = kMapRoom;
    struct Case {
        const char* name;
        int jingleStopsAt;  // 0: not playing when the box opens
        // expected
        int waitingFrom;
    };
    for (const Case& c : {Case{"the jingle ends at 40", 40, 41}, Case{"no jingle", 0, 22}}) {
        SCOPED_TRACE(c.name);
        if (Room() != 0) Go(0);
        const Value bystander = Id(world.Create(0, 0, "obj_solid"));
        if (c.jingleStopsAt) bi::audio_play_sound({kJingle, 0, false});
        CInstance* box = IniBox("MSG_SWY", true);
        const Value boxId = Id(box);
        int step = 0;
        while (Num(box, v::ready) != 3 && step < 200) {
            if (step + 1 == 30) {
                Press(kJumpAction);
            } else {
                world.Step(1);
            }
            ++step;
            if (step == c.jingleStopsAt) bi::audio_stop_sound(kJingle);
        }
        EXPECT_EQ(step, c.waitingFrom);
        world.Step(119);
        EXPECT_EQ(Room(), 0);
        EXPECT_TRUE(Active(boxId));
        EXPECT_EQ(Num(box, v::scale), 1);
        EXPECT_FALSE(Active(bystander));
        world.Step(1);
        EXPECT_EQ(Room(), kMapRoom);
    }
}

// The rich-text box opens in 30 steps; a press turns the page (15 steps out, the next page, 15
// in), presses in the fade-out do nothing, and a press on the last page closes it in 30 steps.
// Then the game runs again, the text starts at its first page, and the box ends at once or runs
// its timeline first and ends after the timeline's last moment.
TEST_F(MessageBoxes, RichTextBoxTurnsPagesAndEndsAfterItsTimeline) {
    struct Case {
        const char* name;
        const char* text;
        bool timeline;
        int extraPressInFade;  // steps after a turning press; 0 none
        // expected
        int presses;
    };
    const Case cases[] = {
        {"one page", "Only page.", false, 0, 1},
        {"three pages", "One[/page]Two[/page]Three", false, 0, 3},
        {"three pages, a press in each fade-out", "Uno[/page]Dos[/page]Tres", false, 5, 3},
        {"three pages and a timeline", "Eins[/page]Zwei[/page]Drei", true, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value timeline = c.timeline ? bi::asset_get_index("tml_msg_probe") : Value(kNoone);
        if (c.timeline) ASSERT_EQ(bi::timeline_max_moment(timeline).Real(), 20);
        CInstance* box = TextBox(c.text, timeline);
        const Value boxId = Id(box);
        EXPECT_EQ(StepsUntil([&] { return Num(box, v::ready) == 1; }), 31);
        EXPECT_EQ(Num(box, v::scale), 1);
        int presses = 0;
        while (Num(box, v::ready) == 1 && presses < 6) {
            const double page = Num(box, v::page);
            Press(kJumpAction);
            ++presses;
            if (Num(box, v::ready) != 1) break;
            EXPECT_TRUE(At(box)[v::_stop].Get().Truthy());
            if (c.extraPressInFade) {
                world.Step(c.extraPressInFade - 1);
                Press(kSpinAction);
                world.Step(15 - c.extraPressInFade);
            } else {
                world.Step(15);
            }
            EXPECT_NEAR(Num(box, v::alpha), 0, 1e-9);
            world.Step(1);
            EXPECT_EQ(PageOf(c.text), page + 1);
            world.Step(15);
            EXPECT_NEAR(Num(box, v::alpha), 1, 1e-9);
        }
        EXPECT_EQ(presses, c.presses);
        EXPECT_EQ(Num(box, v::ready), 2);
        const double back = Num(box, v::back);
        world.Step(30);
        EXPECT_TRUE(bi::sprite_exists(back).Truthy());
        world.Step(1);
        EXPECT_FALSE(bi::sprite_exists(back).Truthy());
        EXPECT_EQ(PageOf(c.text), 0);
        EXPECT_EQ(Exists(boxId), c.timeline);
        if (c.timeline) {  // the last moment, 20, runs 21 steps after the start: then the box ends
            int step = 0;
            while (Exists(boxId) && step < 40) {
                EXPECT_EQ(Value(G[v::msg_probe_moments]).Real(), 0) << step;
                world.Step(1);
                ++step;
            }
            EXPECT_EQ(step, 21);
            EXPECT_EQ(Value(G[v::msg_probe_moments]).Real(), 1);
        }
    }
}

// A switch message ignores Jump and Spin and starts closing at the jingle's length in steps + 75;
// the same alarm does nothing to another box. Every box hides the HUD's star-coin panel.
TEST_F(MessageBoxes, RichTextSwitchMessageClosesAfterTheJingle) {
    const double closeAt = bi::audio_sound_length(kJingle).Real() * txl::BuiltinGlobal(v::room_speed).Real() + 75;
    ASSERT_GT(closeAt, 31);
    struct Case {
        const char* name;
        bool switchmsg;
    };
    for (const Case& c : {Case{"a switch message", true}, Case{"another message", false}}) {
        SCOPED_TRACE(c.name);
        CInstance* hud = world.Create(0, 0, "obj_hud");
        At(hud)[v::starcoin_show] = true;
        CInstance* box = TextBox("The power of switch", kNoone, c.switchmsg);
        const Value boxId = Id(box);
        EXPECT_FALSE(At(hud)[v::starcoin_show].Get().Truthy());
        world.Step(39);
        if (c.switchmsg) {
            Press(kJumpAction);  // the 40th step
            world.Step(1);
            Press(kSpinAction);
            EXPECT_EQ(Num(box, v::ready), 1);
        } else {
            world.Step(3);
        }
        world.Step(int(closeAt) - 43);
        EXPECT_EQ(Num(box, v::ready), 1);
        world.Step(1);
        EXPECT_EQ(Num(box, v::ready), c.switchmsg ? 2 : 1);
        if (c.switchmsg) {
            EXPECT_LE(StepsUntil([&] { return !Exists(boxId); }), 32);
        } else {
            bi::instance_destroy(boxId);
        }
        bi::instance_activate_all();
        bi::instance_destroy(Id(hud));
    }
}
