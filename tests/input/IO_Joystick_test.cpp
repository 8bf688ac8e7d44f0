// Joysticks 1 and 2 of the legacy interface through a booted runner on the SDL host: SDL's virtual
// joysticks under the dummy video driver (no display) are pushed and their buttons held, and the
// joystick phase sends the mouse subevents of each to every instance.
#define TXL_NAMES_DEFINE
#include "Facade.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandLine.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "HostSystem_SDL.h"
#include "IO_Main.h"
#include "ScopedEnv.h"
#include "TestWorld.h"

namespace {

std::vector<std::string>& Seen() {
    static std::vector<std::string> seen;
    return seen;
}

}  // namespace

#define JOYSTICK_EVENT(n) \
    TXL_EVENT(obj_joystick, Mouse_##n) { Seen().push_back("J" #n); }
JOYSTICK_EVENT(16) JOYSTICK_EVENT(17) JOYSTICK_EVENT(18) JOYSTICK_EVENT(19)
JOYSTICK_EVENT(21) JOYSTICK_EVENT(22) JOYSTICK_EVENT(23) JOYSTICK_EVENT(24)
JOYSTICK_EVENT(25) JOYSTICK_EVENT(26) JOYSTICK_EVENT(27) JOYSTICK_EVENT(28)
JOYSTICK_EVENT(31) JOYSTICK_EVENT(32) JOYSTICK_EVENT(33) JOYSTICK_EVENT(34)
JOYSTICK_EVENT(36) JOYSTICK_EVENT(37) JOYSTICK_EVENT(38) JOYSTICK_EVENT(39)
JOYSTICK_EVENT(40) JOYSTICK_EVENT(41) JOYSTICK_EVENT(42) JOYSTICK_EVENT(43)

namespace {

using Events = std::vector<std::string>;

// The real host with its window made without OpenGL: the dummy video driver has none, and the
// joysticks are what is tested here (the frames go to the recording device).
class PlainWindowHost : public HostSystem_SDL {
public:
    bool CreateMainWindow(const HostWindowDesc& desc, std::string* why) override {
        HostWindowDesc plain = desc;
        plain.opengl = false;
        return HostSystem_SDL::CreateMainWindow(plain, why);
    }
};

class JoystickWorld : public ::testing::Test {
protected:
    void SetUp() override {
        Seen().clear();
        std::string error;
        if (!host.Start(&error)) GTEST_SKIP() << "SDL cannot start: " << error;
        g_GraphicsBackend = HostBackend::Recording;
        world.UseHost(&host);
    }
    void TearDown() override {
        g_GraphicsBackend = HostBackend::Auto;
        for (int device = SDL_NumJoysticks() - 1; device >= 0; --device)
            if (SDL_JoystickIsVirtual(device)) SDL_JoystickDetachVirtual(device);
        for (SDL_Joystick* stick : sticks) SDL_JoystickClose(stick);
    }
    // A virtual stick of two axes, nine buttons and no hat, and the test's own handle on it (the
    // host opens its own when it hears of the stick); sticks take the host's pad slots in the
    // order they come.
    SDL_Joystick* Attach() {
        const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 9, 0);
        EXPECT_GE(device, 0) << SDL_GetError();
        sticks.push_back(SDL_JoystickOpen(device));
        return sticks.back();
    }
    void Detach(SDL_Joystick* stick) {
        for (int device = 0; device < SDL_NumJoysticks(); ++device)
            if (SDL_JoystickGetDeviceInstanceID(device) == SDL_JoystickInstanceID(stick))
                SDL_JoystickDetachVirtual(device);
    }
    void Boot() {
        ASSERT_TRUE(world.Boot()) << world.Log();
        world.Create(0, 0, "obj_joystick");
    }
    // One frame's joystick events: the window's messages (the device changes) first, as the loop
    // takes them before the frame.
    Events Frame() {
        Seen().clear();
        IO_RunMessagePump();
        world.Step(1);
        return Seen();
    }
    static void Set(SDL_Joystick* stick, int16_t x, int16_t y, std::vector<int> held = {}) {
        SDL_JoystickSetVirtualAxis(stick, 0, x);
        SDL_JoystickSetVirtualAxis(stick, 1, y);
        for (int b = 0; b < 9; ++b) SDL_JoystickSetVirtualButton(stick, b, 0);
        for (int b : held) SDL_JoystickSetVirtualButton(stick, b, 1);
    }

    ScopedEnv video{"SDL_VIDEODRIVER", "dummy"};
    // The dummy driver's window never has the keyboard focus, and SDL holds a stick's input back
    // from a program without it unless told otherwise.
    ScopedEnv background{"SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1"};
    PlainWindowHost host;  // outlives the world
    TestWorld world{{WorldObject{"obj_joystick"}}};
    std::vector<SDL_Joystick*> sticks;
};

// The interface's scale runs 0-65535 with its middle at rest: an SDL axis value v reads v + 32768.
TEST_F(JoystickWorld, SticksPushedOffTheMiddleAndButtonsHeldSendTheirEvents) {
    SDL_Joystick* one = Attach();
    SDL_Joystick* two = Attach();
    Boot();
    struct Case {
        const char* what;
        int16_t x1, y1;
        std::vector<int> held1;  // SDL's button indices: button n is index n - 1
        int16_t x2, y2;
        std::vector<int> held2;
        Events want;
    };
    const Case cases[] = {
        {"at rest", 0, 0, {}, 0, 0, {}, {}},
        {"left", -32768, 0, {}, 0, 0, {}, {"J16"}},
        {"right", 32767, 0, {}, 0, 0, {}, {"J17"}},
        {"up", 0, -32768, {}, 0, 0, {}, {"J18"}},
        {"down", 0, 32767, {}, 0, 0, {}, {"J19"}},
        {"up and left", -32768, -32768, {}, 0, 0, {}, {"J16", "J18"}},
        {"just left", 20000 - 32768 - 1, 0, {}, 0, 0, {}, {"J16"}},
        {"at the left mark", 20000 - 32768, 0, {}, 0, 0, {}, {}},
        {"just right", 44000 - 32768 + 1, 0, {}, 0, 0, {}, {"J17"}},
        {"at the right mark", 44000 - 32768, 0, {}, 0, 0, {}, {}},
        {"button 3", 0, 0, {2}, 0, 0, {}, {"J23"}},
        {"buttons 1 and 8", 0, 0, {0, 7}, 0, 0, {}, {"J21", "J28"}},
        {"button 9 has none", 0, 0, {8}, 0, 0, {}, {}},
        {"second left", 0, 0, {}, -32768, 0, {}, {"J31"}},
        {"second down", 0, 0, {}, 0, 32767, {}, {"J34"}},
        {"second buttons 1 and 8", 0, 0, {}, 0, 0, {0, 7}, {"J36", "J43"}},
        {"both, the first first", 32767, 0, {4}, -32768, 32767, {1},
         {"J17", "J25", "J31", "J34", "J37"}},
    };
    for (const Case& c : cases) {
        Set(one, c.x1, c.y1, c.held1);
        Set(two, c.x2, c.y2, c.held2);
        EXPECT_EQ(Frame(), c.want) << c.what;
        EXPECT_EQ(Frame(), c.want) << c.what << ", held for a second frame";
    }
}

// A stick plugged in while the game runs is found at the device change; one pulled out sends
// nothing more, and comes back with the next device change.
TEST_F(JoystickWorld, SticksComeAndGoWithTheDeviceChanges) {
    Boot();
    EXPECT_EQ(Frame(), Events{});
    SDL_Joystick* stick = Attach();
    Set(stick, -32768, 0, {0});
    EXPECT_EQ(Frame(), (Events{"J16", "J21"}));
    Detach(stick);
    EXPECT_EQ(Frame(), Events{});
    EXPECT_EQ(Frame(), Events{});
    stick = Attach();
    Set(stick, 0, 32767);
    EXPECT_EQ(Frame(), (Events{"J19"}));
}

// -nodirectinput turns the legacy joysticks off with the second pad family.
TEST_F(JoystickWorld, NothingIsSentWithTheSecondPadFamilyOff) {
    SDL_Joystick* stick = Attach();
    Boot();
    Set(stick, -32768, 0, {0});
    g_Switches.noDirectInput = true;
    EXPECT_EQ(Frame(), Events{});
    g_Switches.noDirectInput = false;
    EXPECT_EQ(Frame(), (Events{"J16", "J21"}));
}

}  // namespace
