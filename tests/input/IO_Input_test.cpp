// The input state between the window's messages and the frame: what one step's merge shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "HostSystem_Headless.h"
#include "IO_Main.h"

namespace {

constexpr int32_t kLeft = 37, kA = 65, kB = 66, kShift = 16, kLeftShift = 160, kRightShift = 161;

class InputState : public ::testing::Test {
protected:
    void SetUp() override {
        Host_Install(&host);
        IO_Init();
        IO_StartStep();  // the first merge takes the posted half from the frame half
    }
    void TearDown() override { Host_Install(nullptr); }
    // What the system reports held, as the window's events leave it.
    void Physical(int32_t key, bool down) {
        HostEvent e;
        e.type = down ? HostEventType::KeyDown : HostEventType::KeyUp;
        e.key = key;
        host.QueueEvent(e);
        HostEvent out;
        while (host.PollEvent(&out)) {}
    }
    HostSystem_Headless host;
};

struct KeyFlags {
    bool down, pressed, released;
};
KeyFlags Key(int32_t key) { return {IO_KeyDown(key), IO_KeyPressed(key), IO_KeyReleased(key)}; }
void ExpectKey(int32_t key, KeyFlags want, const char* when) {
    KeyFlags got = Key(key);
    EXPECT_EQ(got.down, want.down) << when;
    EXPECT_EQ(got.pressed, want.pressed) << when;
    EXPECT_EQ(got.released, want.released) << when;
}

}  // namespace

TEST_F(InputState, PressedAndReleasedLastOneFrameAndATapBetweenFramesShowsBoth) {
    IO_PostKeyDown(kA, false);
    IO_StartStep();
    ExpectKey(kA, {true, true, false}, "first frame held");
    IO_StartStep();
    ExpectKey(kA, {true, false, false}, "second frame held");
    IO_PostKeyUp(kA);
    IO_StartStep();
    ExpectKey(kA, {false, false, true}, "frame of the release");
    IO_StartStep();
    ExpectKey(kA, {false, false, false}, "after");

    IO_PostKeyDown(kB, false);
    IO_PostKeyUp(kB);
    IO_StartStep();
    ExpectKey(kB, {false, true, true}, "tap inside one frame");
}

TEST_F(InputState, AutoRepeatKeepsTheKeyDownButNeverPressesAgain) {
    IO_PostKeyDown(kA, false);
    IO_StartStep();
    IO_PostKeyDown(kA, true);
    IO_StartStep();
    ExpectKey(kA, {true, false, false}, "repeat");
    // A repeat as the first message of a key (the window had no focus when it went down).
    IO_PostKeyDown(kB, true);
    IO_StartStep();
    ExpectKey(kB, {true, false, false}, "repeat first");
}

TEST_F(InputState, AClickInsideOneFrameShowsOnlyReleased) {
    IO_PostMouseDown(1, 5, 6);
    IO_PostMouseUp(1, 5, 6);
    IO_StartStep();
    EXPECT_FALSE(IO_MouseButtonDown(1, 0));
    EXPECT_FALSE(IO_MouseButtonPressed(1, 0));
    EXPECT_TRUE(IO_MouseButtonReleased(1, 0));
    IO_StartStep();
    EXPECT_FALSE(IO_MouseButtonReleased(1, 0));

    IO_PostMouseDown(2, 0, 0);
    IO_StartStep();
    EXPECT_TRUE(IO_MouseButtonDown(2, 0));
    EXPECT_TRUE(IO_MouseButtonPressed(2, 0));
    EXPECT_EQ(IO_GetMouseButton(0), 2);
    IO_StartStep();
    EXPECT_TRUE(IO_MouseButtonDown(2, 0));
    EXPECT_FALSE(IO_MouseButtonPressed(2, 0));
}

TEST_F(InputState, ReleasingTheHeldKeyFallsBackToTheEarlierOneOnlyWhileItIsDown) {
    IO_PostKeyDown(kA, false);
    IO_PostKeyDown(kB, false);
    IO_PostKeyUp(kB);
    IO_StartStep();
    EXPECT_EQ(IO_GetKeyboardKey(), kA);
    EXPECT_EQ(IO_GetKeyboardLastKey(), kB);

    IO_PostKeyDown(kB, false);
    IO_PostKeyUp(kA);
    IO_PostKeyUp(kB);
    IO_StartStep();
    EXPECT_EQ(IO_GetKeyboardKey(), 0);
}

TEST_F(InputState, TheKeyMapRecordsLaterMessagesUnderTheMappedCode) {
    IO_SetKeyMap(kLeft, kA);
    EXPECT_EQ(IO_MapKey(kLeft), kA);
    EXPECT_EQ(IO_MapKey(300), 300);
    IO_PostKeyDown(kLeft, false);
    IO_StartStep();
    ExpectKey(kA, {true, true, false}, "mapped");
    ExpectKey(kLeft, {false, false, false}, "source");
    EXPECT_EQ(IO_GetKeyboardKey(), kA);

    IO_ResetKeyMap();
    IO_PostKeyUp(kLeft);
    IO_StartStep();
    ExpectKey(kLeft, {false, false, true}, "after the reset");
    // A map entry outside the key range drops the key instead of writing past the arrays.
    IO_SetKeyMap(kB, 100000);
    IO_PostKeyDown(kB, false);
    IO_StartStep();
    ExpectKey(kB, {false, false, false}, "mapped out of range");
}

TEST_F(InputState, KeyCodesButtonsAndDevicesOutsideTheirRangesAreIgnored) {
    for (int32_t key : {-1, 256, 1 << 30, INT32_MIN}) {
        IO_PostKeyDown(key, false);
        IO_PostKeyUp(key);
        IO_SetKeyMap(key, 1);
        IO_ClearKey(key);
        EXPECT_FALSE(IO_KeyDown(key) || IO_KeyPressed(key) || IO_KeyReleased(key)) << key;
    }
    for (int32_t button : {-1, 0, 6, INT32_MAX}) {
        IO_PostMouseDown(button, 0, 0);
        IO_PostMouseUp(button, 0, 0);
        IO_SetMouseButton(button, 0);
        EXPECT_FALSE(IO_MouseButtonDown(button, 0)) << button;
    }
    for (int32_t device : {-1, 10, INT32_MIN}) {
        IO_ClearMouseDevice(device);
        IO_SetMouseButton(1, device);
        EXPECT_EQ(IO_GetMouseButton(device), 0) << device;
        EXPECT_FALSE(IO_WheelUp(device));
        int32_t x = 1, y = 1;
        IO_GetDeviceMouse(device, &x, &y);
        EXPECT_EQ(x, 0);
    }
    IO_StartStep();
    EXPECT_EQ(IO_GetKeyboardKey(), 0);
    EXPECT_EQ(IO_GetMouseButton(0), 0);
}

TEST_F(InputState, TypedTextKeepsItsLastCharacterWhenItReachesTheCap) {
    IO_PostChar(8);  // backspace on empty text
    IO_PostChar(7);  // control characters are never appended
    IO_StartStep();
    EXPECT_STREQ(IO_GetKeyboardString(), "");
    EXPECT_EQ(IO_GetKeyboardLastChar(), 7);

    for (int32_t i = 0; i < 1022; ++i) IO_PostChar('a');
    IO_PostChar('z');
    EXPECT_EQ(IO_KeyboardStringLength(), 1023);
    IO_PostChar(0x20AC);  // the 1024th: the text is cut to its last character first
    IO_StartStep();
    EXPECT_STREQ(IO_GetKeyboardString(), "z\xE2\x82\xAC");
    IO_PostChar(8);
    IO_StartStep();
    EXPECT_STREQ(IO_GetKeyboardString(), "z");
}

TEST_F(InputState, SettingTheTextDecodesAtMostTheCapAndSurvivesMalformedBytes) {
    std::string longText(2000, 'q');
    IO_SetKeyboardString(longText.c_str());
    EXPECT_EQ(IO_KeyboardStringLength(), 1024);
    EXPECT_EQ(std::string(IO_GetKeyboardString()).size(), 1024u);
    IO_SetKeyboardString("\xE2\x82");  // cut short: each byte stands for itself
    EXPECT_EQ(IO_KeyboardStringLength(), 2);
    IO_SetKeyboardString(nullptr);
    EXPECT_STREQ(IO_GetKeyboardString(), "");
}

// The window sends the generic shift key; each side counts only while the system holds it and
// the generic key is down.
TEST_F(InputState, ShiftSidesFollowTheSystemWhileTheGenericKeyIsDown) {
    Physical(kLeftShift, true);
    IO_PostKeyDown(kShift, false);
    IO_StartStep();
    ExpectKey(kLeftShift, {true, true, false}, "left pressed");
    ExpectKey(kRightShift, {false, false, false}, "right untouched");
    IO_StartStep();
    ExpectKey(kLeftShift, {true, false, false}, "left held");

    Physical(kLeftShift, false);
    IO_PostKeyUp(kShift);
    IO_StartStep();
    ExpectKey(kLeftShift, {false, false, true}, "left released");
    IO_StartStep();
    ExpectKey(kLeftShift, {false, false, false}, "after");

    // The side held without the generic key (its message went elsewhere) is not held.
    Physical(kRightShift, true);
    IO_StartStep();
    EXPECT_FALSE(IO_KeyDown(kRightShift));
}

TEST_F(InputState, ClearingForgetsHeldKeysUntilTheyGoDownAgain) {
    IO_PostKeyDown(kA, false);
    IO_PostMouseDown(1, 0, 0);
    IO_PostChar('x');
    IO_StartStep();
    IO_ClearInput();
    IO_StartStep();
    ExpectKey(kA, {false, false, false}, "cleared");
    EXPECT_FALSE(IO_MouseButtonDown(1, 0));
    EXPECT_STREQ(IO_GetKeyboardString(), "");
    IO_PostKeyDown(kA, false);
    IO_StartStep();
    ExpectKey(kA, {true, true, false}, "down again");

    IO_ClearKey(kA);
    IO_StartStep();
    EXPECT_FALSE(IO_KeyDown(kA));
}

TEST_F(InputState, TheWheelAndTheMouseDeltaLastOneFrame) {
    IO_PostWheelUp();
    IO_PostMouseMove(10, 20);
    IO_StartStep();
    EXPECT_TRUE(IO_WheelUp(0));
    EXPECT_FALSE(IO_WheelDown(0));
    int32_t dx = 0, dy = 0;
    IO_GetMouseDelta(&dx, &dy);
    EXPECT_EQ(dx, 10);
    EXPECT_EQ(dy, 20);
    IO_PostMouseMove(7, 25);
    IO_StartStep();
    EXPECT_FALSE(IO_WheelUp(0));
    IO_GetMouseDelta(&dx, &dy);
    EXPECT_EQ(dx, -3);
    EXPECT_EQ(dy, 5);
}

TEST_F(InputState, HoldingTheLeftButtonMakesDeviceZeroFollowTheMouse) {
    IO_PostMouseMove(3, 4);
    IO_PostMouseDown(1, 3, 4);
    IO_PostMouseMove(30, 40);
    IO_StartStep();
    int32_t x = 0, y = 0;
    IO_GetDeviceMouse(0, &x, &y);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    const PointerRecord& r = IO_FramePointers()[0];
    EXPECT_EQ(r.id, 0);
    EXPECT_EQ(r.state, kPointerActive | 3);  // the frame's copy is taken before the merge moves it
    IO_StartStep();
    EXPECT_EQ(IO_FramePointers()[0].state, kPointerActive | 2);
    IO_PostMouseUp(1, 30, 40);
    IO_StartStep();
    EXPECT_EQ(IO_FramePointers()[0].id, -1);
}

// A touch while no button is held takes record 0 and becomes device 0: the mouse then moves no
// device, and the touch's own press and release drive button 1.
TEST_F(InputState, ATouchTakesTheFirstFreeRecordAndDrivesItsDevicesLeftButton) {
    IO_PostPointerDown(7, 11, 12);
    IO_PostPointerDown(8, 21, 22);
    IO_PostMouseMove(99, 99);
    IO_StartStep();
    int32_t x = 0, y = 0;
    IO_GetDeviceMouse(0, &x, &y);
    EXPECT_EQ(x, 11);
    IO_GetDeviceMouse(1, &x, &y);
    EXPECT_EQ(x, 21);
    for (int32_t d : {0, 1}) {
        EXPECT_TRUE(IO_MouseButtonDown(1, d)) << d;
        EXPECT_TRUE(IO_MouseButtonPressed(1, d)) << d;
    }
    IO_PostPointerUp(7, 11, 12);
    IO_StartStep();
    EXPECT_FALSE(IO_MouseButtonDown(1, 0));
    EXPECT_TRUE(IO_MouseButtonReleased(1, 0));
    EXPECT_TRUE(IO_MouseButtonDown(1, 1));
}

TEST_F(InputState, PointersBeyondTheTableAreIgnored) {
    for (int32_t id = 1; id <= kIOPointerCount + 5; ++id) IO_PostPointerDown(id, id, id);
    IO_PostPointerMove(kIOPointerCount + 3, 1, 1);
    IO_PostPointerUp(kIOPointerCount + 4, 1, 1);
    IO_StartStep();
    int32_t active = 0;
    for (int32_t i = 0; i < kIOPointerCount; ++i) active += (IO_FramePointers()[i].state & kPointerActive) != 0;
    EXPECT_EQ(active, kIOPointerCount);
    for (int32_t d = 0; d < kIODeviceCount; ++d) EXPECT_TRUE(IO_MouseButtonDown(1, d)) << d;
    // A freed record is taken again by the next touch.
    IO_PostPointerUp(3, 0, 0);
    IO_PostPointerDown(500, 9, 9);
    IO_StartStep();
    EXPECT_EQ(IO_FramePointers()[2].id, 500);
}

// A virtual key acts as its key for as long as a pointer is in its half-open rectangle: pressed in
// the first step, down while held, released in the step after it lifts. A key code of 0 or beyond
// the table names nothing to set. (The window-to-GUI mapping is the identity here.)
TEST_F(InputState, AVirtualKeyActsWhileAPointerHoldsIt) {
    struct Case {
        const char* name;
        int32_t code, x, y;
        bool acts;
    } const cases[] = {
        {"inside", 32, 15, 15, true},          {"its top-left corner", 32, 10, 10, true},
        {"its right edge", 32, 30, 15, false}, {"just below", 32, 15, 20, false},
        {"key code 0", 0, 15, 15, false},      {"key code 300", 300, 15, 15, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IO_Init();
        IOVirtualKey& k = IO_VirtualKeys()[0];
        k.flags = kIOVirtualKeyInUse;
        k.left = 10, k.top = 10, k.width = 20, k.height = 10, k.right = 30, k.bottom = 20, k.key = c.code;
        IO_PostPointerDown(1, c.x, c.y);
        IO_StartStep();
        ExpectKey(32, {c.acts, c.acts, false}, "first step");
        IO_StartStep();
        ExpectKey(32, {c.acts, false, false}, "held");
        IO_PostPointerUp(1, c.x, c.y);
        IO_StartStep();
        ExpectKey(32, {false, false, c.acts}, "lifted");
    }
    IO_Init();
}

TEST_F(InputState, ThePauseEventLastsTheStepAfterEachRegistration) {
    PauseEvent_Step();
    EXPECT_FALSE(PauseEvent_IsPaused());
    PauseEvent_Register();
    EXPECT_FALSE(PauseEvent_IsPaused());
    PauseEvent_Step();
    EXPECT_TRUE(PauseEvent_IsPaused());
    PauseEvent_Register();
    PauseEvent_Step();
    EXPECT_TRUE(PauseEvent_IsPaused());
    PauseEvent_Step();
    EXPECT_FALSE(PauseEvent_IsPaused());
}

// The next key with a state is the one a walk over every key asking each would stop at, from any
// start: held, pressed or released keys at the edges and inside the eight-key words, none before
// the first or after the last.
TEST_F(InputState, TheNextKeyWithAStateIsTheFirstTheKeyChecksWouldFind) {
    auto walk = [](int32_t from) {
        for (int32_t k = std::max(from, 0); k < kIOKeyCount; ++k)
            if (IO_KeyDown(k) || IO_KeyPressed(k) || IO_KeyReleased(k)) return k;
        return kIOKeyCount;
    };
    auto expectWalk = [&](const char* when) {
        for (int32_t from = -2; from <= kIOKeyCount; ++from) EXPECT_EQ(IO_NextKeyWithState(from), walk(from)) << when << " " << from;
    };
    expectWalk("no key");
    for (int32_t key : {8, 15, 64, 71, 200, 255}) IO_PostKeyDown(key, false);
    IO_StartStep();
    expectWalk("pressed");
    IO_StartStep();
    expectWalk("held");
    for (int32_t key : {8, 64, 255}) IO_PostKeyUp(key);
    IO_StartStep();
    expectWalk("some released, others held");
    EXPECT_EQ(IO_NextKeyWithState(9), 15);
    EXPECT_EQ(IO_NextKeyWithState(201), 255);
    for (int32_t key : {15, 71, 200}) IO_PostKeyUp(key);
    IO_StartStep();
    IO_StartStep();
    expectWalk("all gone");
    EXPECT_EQ(IO_NextKeyWithState(0), kIOKeyCount);
}

// Steps that post nothing leave the frame as the last posting made it, and what is posted after
// them arrives whole: presses and releases at the edges and inside the eight-key words, typed and
// set text, and pointer records.
TEST_F(InputState, WhatIsPostedAfterStepsThatPostNothingArrivesInTheNextStep) {
    for (int32_t key : {0, 7, 8, 63, 64, 130, 255}) {
        SCOPED_TRACE(key);
        IO_StartStep();
        IO_PostKeyDown(key, false);
        IO_StartStep();
        ExpectKey(key, {true, true, false}, "pressed");
        IO_StartStep();
        IO_StartStep();
        ExpectKey(key, {true, false, false}, "held");
        IO_PostKeyUp(key);
        IO_StartStep();
        ExpectKey(key, {false, false, true}, "released");
        IO_StartStep();
        ExpectKey(key, {false, false, false}, "after");
        EXPECT_EQ(IO_NextKeyWithState(0), kIOKeyCount);
    }

    IO_PostChar('h');
    IO_PostChar('i');
    IO_StartStep();
    IO_StartStep();
    EXPECT_STREQ(IO_GetKeyboardString(), "hi");
    IO_SetKeyboardString("set");
    IO_StartStep();
    IO_StartStep();
    EXPECT_STREQ(IO_GetKeyboardString(), "set");
    IO_PostChar('!');
    IO_StartStep();
    EXPECT_STREQ(IO_GetKeyboardString(), "set!");

    IO_PostPointerDown(4, 5, 6);
    IO_StartStep();
    IO_StartStep();
    IO_PostPointerMove(4, 50, 60);
    IO_StartStep();
    IO_StartStep();
    EXPECT_EQ(IO_FramePointers()[0].x, 50);
    EXPECT_EQ(IO_FramePointers()[0].state, kPointerActive | 2);
    IO_PostPointerUp(4, 50, 60);
    IO_StartStep();
    EXPECT_EQ(IO_FramePointers()[0].id, -1);
    EXPECT_EQ(IO_FramePointers()[0].state, 0);
}

// A pointer that slides off a virtual key while still down releases it in that step, and one
// that slides back presses it again; steps between that post nothing keep it as it was.
TEST_F(InputState, AVirtualKeyFollowsAPointerThatSlidesOffAndBack) {
    IOVirtualKey& k = IO_VirtualKeys()[5];
    k.flags = kIOVirtualKeyInUse;
    k.left = 10, k.top = 10, k.width = 20, k.height = 10, k.right = 30, k.bottom = 20, k.key = kA;
    IO_StartStep();
    IO_PostPointerDown(1, 15, 15);
    IO_StartStep();
    ExpectKey(kA, {true, true, false}, "first step");
    IO_StartStep();
    ExpectKey(kA, {true, false, false}, "held");
    IO_PostPointerMove(1, 40, 15);
    IO_StartStep();
    ExpectKey(kA, {false, false, true}, "slid off");
    IO_StartStep();
    ExpectKey(kA, {false, false, false}, "off");
    IO_PostPointerMove(1, 29, 19);
    IO_StartStep();
    ExpectKey(kA, {true, true, false}, "slid back");
    IO_PostPointerUp(1, 29, 19);
    IO_StartStep();
    ExpectKey(kA, {false, false, true}, "lifted");
    IO_Init();
}
