// Key names and key caps, and the prompts of the game actions following the device in use.
#include "HelpersWorld.h"
#include "HostSystem.h"
#include "HostSystem_Headless.h"

#include <gtest/gtest.h>

using namespace helpers_test;

namespace {
txl::Builtin kRandomSetSeed{"random_set_seed"};

// A pad under the given name; its id is in no mapping row, so the name is its description.
void PlugPad(int slot, const char* name) {
    HostGamepadRaw raw;
    raw.connected = true;
    raw.name = name;
    raw.guid = "03000000aaaa0000bbbb000000000000";
    raw.buttonCount = 12;
    static_cast<HostSystem_Headless*>(Host())->SetGamepad(slot, raw);
}

std::string Name(Helpers& h, double key) { return Text(h.Call([&] { return scr::key_to_string(key); })); }
std::string Cap(Helpers& h, double key) { return Text(h.Call([&] { return scr::key_to_string_alt(key); })); }
std::string Prompt(Helpers& h, int action) { return Text(h.Call([&] { return scr::controls_to_string({action, 0}); })); }

// The settings' defaults, as Game Start leaves them without a settings file.
void DefaultBindings(Helpers& h) { h.world->RunEvent(h.self, 7, 2); }
}  // namespace

TEST(KeyNames, NamesAndCapsFromOneTable) {
    Helpers h;
    ASSERT_TRUE(h.self) << h.world->Log();
    struct Row {
        double key;
        const char* name;
        const char* cap;
    };
    const Row rows[] = {
        {8, "Backspace", "[spr_specialkeys_32,2]"}, {12, "Numpad Middle", "[spr_specialkeys,12]"},
        {13, "Enter", "[spr_enterkey]"},             {32, "Space", "[spr_spacekey]"},
        {33, "Page up", "[spr_specialkeys,4]"},      {38, "Up", "[spr_arrowkeys,0]"},
        {55, "7", "[spr_alnumkeys,7]"},              {65, "A", "[spr_alnumkeys,10]"},
        {70, "F", "[spr_alnumkeys,15]"},             {91, "Left windows", "[spr_specialkeys,9]"},
        {92, "Right windows", "[spr_specialkeys,9]"}, {96, "Numpad 0", "[spr_numpadkeys,0]"},
        {105, "Numpad 9", "[spr_numpadkeys,9]"},     {107, "Numpad +", "[spr_numpadkeys,11]"},
        {109, "Numpad -", "[spr_numpadkeys,12]"},    {111, "Numpad /", "[spr_numpadkeys,14]"},
        {112, "F1", "[spr_fnkeys,0]"},               {116, "F5", "[spr_fnkeys,4]"},
        {123, "F12", "[spr_fnkeys,11]"},             {145, "Scroll lock", "[spr_specialkeys,15]"},
        {192, nullptr, "[spr_punctkeys,6]"},         {222, nullptr, "[spr_punctkeys,6]"},
        {223, nullptr, "[spr_punctkeys,10]"},        {220, nullptr, "[spr_punctkeys,9]"},
        {70.0000001, "F", nullptr},  // a near-whole code matches its row
    };
    for (const Row& r : rows) {
        // No name: the key's own character.
        EXPECT_EQ(Name(h, r.key), r.name ? r.name : Text(bi::chr(r.key))) << r.key;
        if (r.cap) {
            EXPECT_EQ(Cap(h, r.key), r.cap) << r.key;
        }
    }
    // An integer code matches as the real one does.
    Value integer;
    RValue_SetInt64(integer.Raw(), 70);
    EXPECT_EQ(Text(h.Call([&] { return scr::key_to_string_alt(integer); })), "[spr_alnumkeys,15]");
    // Left and right Control and Alt share the caps of 17 and 18 but have no names.
    EXPECT_EQ(Cap(h, 162), Cap(h, 17));
    EXPECT_EQ(Cap(h, 165), Cap(h, 18));
    EXPECT_EQ(Name(h, 164), Text(bi::chr(164)));
    // Codes without a row: the character, and the blank cap with the code.
    EXPECT_EQ(Name(h, 300), Text(bi::chr(300)));
    EXPECT_EQ(Cap(h, 300), "[spr_specialkeys,16] 300");
    EXPECT_EQ(Cap(h, 108), "[spr_specialkeys,16] 108");
}

TEST(ControlPrompts, KeyCapsUnlessAPadIsInUse) {
    Helpers h;
    ASSERT_TRUE(h.self) << h.world->Log();
    DefaultBindings(h);
    const char* keys[10] = {"[spr_arrowkeys,0]", "[spr_arrowkeys,1]", "[spr_arrowkeys,2]", "[spr_arrowkeys,3]",
                            "[spr_spacekey]", "[spr_alnumkeys,33]", "[spr_specialkeys_32,0]", "[spr_alnumkeys,35]",
                            "[spr_specialkeys_32,2]", "[spr_enterkey]"};
    for (int a = 0; a < 10; ++a) EXPECT_EQ(Prompt(h, a), keys[a]) << a;
    // No pad connected: key caps whatever show_keys says.
    G[v::show_keys] = false;
    EXPECT_EQ(Prompt(h, 4), "[spr_spacekey]");
    // A pad plugged in: the rescan marks it connected and asks for pad prompts.
    PlugPad(0, "Generic Pad");
    h.world->Step(1);
    G[v::gamepad] = true;
    const int frames[10] = {0, 1, 2, 3, 12, 14, 13, 15, 5, 4};
    for (int a = 0; a < 10; ++a) EXPECT_EQ(Prompt(h, a), "[spr_buttons," + std::to_string(frames[a]) + "]") << a;
    // The stick steers: directions show stick pictures, the other actions still buttons.
    G[v::stick] = true;
    EXPECT_EQ(Prompt(h, 0), "[spr_sticks,0]");
    EXPECT_EQ(Prompt(h, 4), "[spr_buttons,12]");
    G[v::button][0] = 32769;
    EXPECT_EQ(Prompt(h, 0), "[spr_sticks,12]");
    G[v::stick] = false;
    G[v::button][4] = 32774;
    EXPECT_EQ(Prompt(h, 4), "[spr_buttons,9]");
    G[v::button][4] = 1234;
    EXPECT_EQ(Prompt(h, 4), "[spr_buttons,-1]");
    // A key press asks for key caps again while the pad stays connected; losing it too.
    G[v::show_keys] = true;
    EXPECT_EQ(Prompt(h, 9), "[spr_enterkey]");
    // Actions outside 0 to 9 have no prompt on either device; a real 4 is action 4.
    EXPECT_TRUE(h.Call([] { return scr::controls_to_string({10, 0}); }).IsUndefined());
    G[v::show_keys] = false;
    EXPECT_TRUE(h.Call([] { return scr::controls_to_string({10, 0}); }).IsUndefined());
    EXPECT_EQ(Text(h.Call([] { return scr::controls_to_string({4.0000001, 0}); })), "[spr_buttons,-1]");
}

TEST(ControlPrompts, APlayStationPadGetsItsOwnButtons) {
    Helpers h;
    ASSERT_TRUE(h.self) << h.world->Log();
    DefaultBindings(h);
    PlugPad(0, "Wireless PlayStation Controller");
    h.world->Step(1);
    G[v::gamepad] = true;
    G[v::show_keys] = false;
    EXPECT_EQ(Prompt(h, 4), "[spr_buttons_ps,12]");
    G[v::stick] = true;
    EXPECT_EQ(Prompt(h, 3), "[spr_sticks,3]");
    // Another slot's description decides only when asked for: an empty one gives the generic set.
    EXPECT_EQ(Text(h.Call([] { return scr::controls_to_string({5, 7}); })), "[spr_buttons,14]");
}

TEST(WeightedChoice, TheDrawWalksThePositiveWeightsInOrder) {
    Helpers h;
    ASSERT_TRUE(h.self) << h.world->Log();
    double draw = 0;
    Watch random("random", [&](const std::vector<Value>& args) { return Value(std::min(draw, args[0].Real())); });
    struct Case {
        double wa, wb, draw;
        const char* chosen;
    };
    const Case cases[] = {
        {1, 3, 0.5, "A"},  {1, 3, 1.5, "B"},        {1, 3, 3.99, "B"}, {0, 0, 0, "A"},
        {-1, 0, 0, "A"},   {0, 2, 1.9, "B"},        {0, 2, 2, "A"},    {0, 2, 2 - 1e-7, "A"},
        {-1, 2, 0, "B"},
    };
    for (const Case& c : cases) {
        draw = c.draw;
        const Value chosen = h.Call([&] { return scr::choose_weighted({"A", c.wa, "B", c.wb}); });
        EXPECT_EQ(Text(chosen), c.chosen) << c.wa << " " << c.wb << " draw " << c.draw;
    }
    // The total drawn from counts only positive weights; a trailing value without a weight is ignored.
    draw = 0.5;
    EXPECT_EQ(Text(h.Call([] { return scr::choose_weighted({"A", -5, "B", 2, "C"}); })), "B");
    EXPECT_EQ(random.calls.back()[0].Real(), 2);
    EXPECT_TRUE(h.Call([] { return scr::choose_weighted(); }).IsUndefined());
    EXPECT_EQ(Text(h.Call([] { return scr::choose_weighted("only"); })), "only");
}

TEST(WeightedChoice, WeightsSetTheOdds) {
    Helpers h;
    ASSERT_TRUE(h.self) << h.world->Log();
    kRandomSetSeed(7);
    int b = 0;
    for (int n = 0; n < 4000; ++n)
        if (Text(h.Call([] { return scr::choose_weighted({"A", 1, "B", 3}); })) == "B") ++b;
    EXPECT_NEAR(b / 4000.0, 0.75, 0.03);
}
