// Keyboard and mouse through a booted runner: the host's events reach the frame state through
// the window, the built-ins read it, and the step turns it into instance events.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "Code_Function.h"
#include "Game_Load.h"
#include "HostSystem_Headless.h"
#include "CallBuiltin.h"
#include "IO_Main.h"
#include "InputGame.h"
#include "TestWorld.h"

namespace {

constexpr int32_t kA = 65, kLeft = 37, kNumLock = 144;

class InputWorld : public ::testing::Test {
protected:
    void SetUp() override {
        InputEvents().clear();
        ASSERT_TRUE(world.Boot()) << world.Log();
        host = static_cast<HostSystem_Headless*>(Host());
        modern = g_GameHeader.modernRuntime;
        world.Step(1);  // the first merge takes the posted half from the frame half
    }
    void TearDown() override { g_GameHeader.modernRuntime = modern; }

    void Send(HostEventType type, int32_t key = 0, bool repeat = false) {
        HostEvent e;
        e.type = type;
        e.key = key;
        e.repeat = repeat;
        host->QueueEvent(e);
    }
    void Mouse(HostEventType type, int32_t hostButton) {
        HostEvent e;
        e.type = type;
        e.button = hostButton;
        host->QueueEvent(e);
    }
    // One frame's events, the log emptied for the next.
    // The loop takes the window's messages after each frame: take them first, then step.
    void Next(int32_t frames = 1) {
        IO_RunMessagePump();
        world.Step(frames);
    }
    std::vector<std::string> Frame() {
        InputEvents().clear();
        Next();
        return InputEvents();
    }
    double Call(const char* name, std::initializer_list<double> values = {}) {
        RValue result = CallBuiltin(name, RealArgs(values));
        return result.kind == KIND_NUMBER ? result.real : -1000;
    }

    TestWorld world{{WorldObject{"obj_input"}}};
    HostSystem_Headless* host = nullptr;
    bool modern = false;
};

using Events = std::vector<std::string>;

}  // namespace

TEST_F(InputWorld, KeyboardPressAndReleaseEventsComeInTheirOrderEachFrame) {
    world.Create(0, 0, "obj_input");
    EXPECT_EQ(Frame(), (Events{"K0", "P0", "R0"}));  // the no-key forms fire in a frame without keys
    Send(HostEventType::KeyDown, kA);
    EXPECT_EQ(Frame(), (Events{"K65", "P65", "K1", "P1", "R0"}));
    Send(HostEventType::KeyDown, kA, true);
    EXPECT_EQ(Frame(), (Events{"K65", "K1", "P0", "R0"}));
    Send(HostEventType::KeyUp, kA);
    EXPECT_EQ(Frame(), (Events{"R65", "K0", "P0", "R1"}));
}

// Keys held together run their events in key order, each key's three together.
TEST_F(InputWorld, SeveralKeysRunTheirEventsInKeyOrder) {
    world.Create(0, 0, "obj_input");
    Send(HostEventType::KeyDown, kNumLock);
    Send(HostEventType::KeyDown, kA);
    Send(HostEventType::KeyDown, kLeft);
    EXPECT_EQ(Frame(), (Events{"K37", "P37", "K65", "P65", "K144", "P144", "K1", "P1", "R0"}));
    Send(HostEventType::KeyUp, kA);
    EXPECT_EQ(Frame(), (Events{"K37", "R65", "K144", "K1", "P0", "R1"}));
}

TEST_F(InputWorld, HeldComesBeforeOrAfterPressedByTheRuntimeFlag) {
    world.Create(0, 0, "obj_input");
    struct Case {
        bool modernRuntime;
        Events firstFrame;
    };
    const Case cases[] = {
        {true, {"K0", "P0", "R0", "M12", "M53", "M50"}},
        {false, {"K0", "P0", "R0", "M50", "M12", "M53"}},
    };
    for (const Case& c : cases) {
        g_GameHeader.modernRuntime = c.modernRuntime;
        Mouse(HostEventType::MouseDown, 0);
        EXPECT_EQ(Frame(), c.firstFrame) << c.modernRuntime;
        EXPECT_EQ(Frame(), (Events{"K0", "P0", "R0", "M50"})) << c.modernRuntime;
        Mouse(HostEventType::MouseUp, 0);
        EXPECT_EQ(Frame(), (Events{"K0", "P0", "R0", "M13", "M56"})) << c.modernRuntime;
    }
    HostEvent wheel;
    wheel.type = HostEventType::MouseWheel;
    wheel.wheel = -1;
    host->QueueEvent(wheel);
    EXPECT_EQ(Frame(), (Events{"K0", "P0", "R0", "M61"}));
}

TEST_F(InputWorld, KeyboardChecksAnswerForNoKeyAnyKeyAndOutOfRangeKeys) {
    Send(HostEventType::KeyDown, kA);
    Next(1);
    struct Case {
        const char* name;
        double key, want;
    };
    const Case held[] = {
        {"keyboard_check", kA, 1}, {"keyboard_check", 1, 1}, {"keyboard_check", 0, 0},
        {"keyboard_check", 256, 0}, {"keyboard_check", -1, 0}, {"keyboard_check_pressed", kA, 1},
        {"keyboard_check_pressed", 256, 0}, {"keyboard_check_pressed", -1, 0},
        {"keyboard_check_released", kA, 0}, {"keyboard_check_direct", kA, 1}, {"keyboard_check_direct", 1, 1},
    };
    for (const Case& c : held) EXPECT_EQ(Call(c.name, {c.key}), c.want) << c.name << " " << c.key;
    EXPECT_TRUE(TXL_keyboard_check(kA));

    Send(HostEventType::KeyUp, kA);
    Next(1);
    // No key down, though one was released in this frame.
    EXPECT_EQ(Call("keyboard_check", {0}), 1);
    EXPECT_EQ(Call("keyboard_check_released", {kA}), 1);
    EXPECT_EQ(Call("keyboard_check_released", {1}), 1);
}

TEST_F(InputWorld, MouseChecksAnswerForNoButtonAnyButtonAndOutOfRangeButtons) {
    Mouse(HostEventType::MouseDown, 2);  // the middle button
    Next(1);
    struct Case {
        const char* name;
        double button, want;
    };
    const Case cases[] = {
        {"mouse_check_button", 3, 1},         {"mouse_check_button", -1, 1}, {"mouse_check_button", 0, 0},
        {"mouse_check_button", 6, 0},         {"mouse_check_button", 1, 0},  {"mouse_check_button_pressed", 3, 1},
        {"mouse_check_button_released", 3, 0}, {"mouse_check_button_released", 0, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(Call(c.name, {c.button}), c.want) << c.name << " " << c.button;
    double none = -1;
    IO_DeviceMouseCheck(&none, 0, 10);
    EXPECT_EQ(none, 0);  // no such device: it has no buttons, held or not
}

TEST_F(InputWorld, TheKeyMapBuiltInsRecordLaterKeysUnderTheMappedCode) {
    Call("keyboard_set_map", {kLeft, kA});
    EXPECT_EQ(Call("keyboard_get_map", {kLeft}), kA);
    EXPECT_EQ(Call("keyboard_get_map", {300}), 300);
    Send(HostEventType::KeyDown, kLeft);
    Next(1);
    EXPECT_EQ(Call("keyboard_check", {kA}), 1);
    EXPECT_EQ(Call("keyboard_check", {kLeft}), 0);
    Send(HostEventType::KeyUp, kLeft);
    Next(1);
    EXPECT_EQ(Call("keyboard_check_released", {kA}), 1);
    Call("keyboard_unset_map");
    Send(HostEventType::KeyDown, kLeft);
    Next(1);
    EXPECT_EQ(Call("keyboard_check", {kLeft}), 1);
    EXPECT_EQ(Call("keyboard_check", {kA}), 0);
}

// The synthesised keys go through the engine's own queue and reach the state like the player's.
TEST_F(InputWorld, KeyPressBuiltInsPostIntoTheEnginesOwnQueue) {
    Call("keyboard_key_press", {kA});
    EXPECT_EQ(host->PendingEvents(), 1u);
    Next(1);
    EXPECT_EQ(Call("keyboard_check_pressed", {kA}), 1);
    Call("keyboard_key_release", {kA});
    Next(1);
    EXPECT_EQ(Call("keyboard_check_released", {kA}), 1);

    EXPECT_EQ(Call("keyboard_get_numlock"), 0);
    Call("keyboard_set_numlock", {0});  // already off: nothing is synthesised
    EXPECT_EQ(host->PendingEvents(), 0u);
    Call("keyboard_set_numlock", {1});
    EXPECT_EQ(host->PendingEvents(), 2u);
    Next(1);
    EXPECT_EQ(Call("keyboard_get_numlock"), 1);
    EXPECT_EQ(Call("keyboard_check_released", {kNumLock}), 1);
}

TEST_F(InputWorld, ClearingBuiltInsTakeTheMessagesFirstSoTheKeyStaysGone) {
    Send(HostEventType::KeyDown, kA);
    Next(1);
    Send(HostEventType::KeyDown, 'B');  // went down before the call, not yet merged
    Call("io_clear");
    Next(2);
    EXPECT_EQ(Call("keyboard_check", {kA}), 0);
    EXPECT_EQ(Call("keyboard_check", {'B'}), 0);
    Send(HostEventType::KeyDown, kA, true);  // only a repeat: the key counts as down again
    Next(1);
    EXPECT_EQ(Call("keyboard_check", {kA}), 1);

    Mouse(HostEventType::MouseDown, 0);
    Mouse(HostEventType::MouseDown, 1);
    Next(1);
    Call("mouse_clear", {-1});
    EXPECT_EQ(Call("mouse_check_button", {0}), 1);
    Call("keyboard_clear", {kA});
    EXPECT_EQ(Call("keyboard_check", {kA}), 0);
    Call("keyboard_clear", {4000});  // out of range: ignored
}

TEST_F(InputWorld, LosingTheFocusForgetsHeldKeysAndButtons) {
    Send(HostEventType::KeyDown, kA);
    Mouse(HostEventType::MouseDown, 0);
    Next(1);
    Send(HostEventType::FocusLost);
    Next(1);
    EXPECT_EQ(Call("keyboard_check", {kA}), 0);
    EXPECT_EQ(Call("mouse_check_button", {1}), 0);
}

TEST_F(InputWorld, TheOnScreenKeyboardNamesAreThereOnlyForAModernRuntimeGame) {
    int index = -1;
    EXPECT_EQ(Function_Find("keyboard_virtual_show", &index), g_GameHeader.modernRuntime);
    EXPECT_TRUE(Function_Find("device_mouse_dbclick_enable", &index));
    Call("device_mouse_dbclick_enable");  // registered without arguments: must not read one
}
