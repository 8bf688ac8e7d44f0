// Fake pads of the headless host through the poll, the slots, the events and the built-ins.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include <initializer_list>
#include <string>
#include <vector>

#include "CallBuiltin.h"
#include "Code_String.h"
#include "Function_DS.h"
#include "Function_Library.h"
#include "HostSystem_Headless.h"
#include "HostSystem_SDL.h"
#include "IO_Gamepad.h"
#include "IO_GamepadMapping.h"
#include "IO_Main.h"
#include "Networking_Async.h"
#include "Networking_Main.h"
#include "ReplacedNeed.h"
#include "ScopedEnv.h"

namespace {

// The headless tests put raw pad states into a fake host, poll once per step, dispatch the queued
// events and read the outcome back through the script built-ins by name. An observer on the
// runEvent service turns each event into one line of this list while its map is still current,
// such as "75 gamepad lost 0". The list stands outside the fixture because that observer captures
// nothing, so SetUp clears it for every test. The two SDL tests at the end bypass the fixture:
// they start a real SDL host and do their own setup and release.
std::vector<std::string> s_events;

// Looks the key up under the data structure lock. A missing map or key gives "?", so a broken
// event shows up as a readable mismatch instead of a crash. Numbers are cut to whole ones: a
// pad_index of 5.0 reads "5". Only the key made here is freed; the found value stays the map's.
std::string MapText(int32_t map, const char* key) {
    DsLockScope lock;
    CDS_Map* m = DS_Map_GetByIndex(map);
    RValue k;
    RValue_InitReal(&k, 0);
    RValue_SetString(&k, key);
    MapNode* node = m ? m->Find(&k) : nullptr;
    RValue_Free(&k);
    if (!node) return "?";
    if (RValue_Kind(&node->value) != KIND_STRING) return std::to_string(int(node->value.real));
    const char* s = RValue_GetString(&node->value);
    return s ? s : "";
}

// The wired pad of the built-in database: a b0, x b2, leftx a0, lefty a1, lefttrigger a2, dpad hat 0.
constexpr const char* kWiredGuid = "030000005e0400008e02000000000000";

class GamepadPads : public ::testing::Test {
protected:
    // The host is installed before anything that may ask it for pads, and the observer before the
    // first poll can raise an event.
    void SetUp() override {
        Host_Install(&host);
        s_events.clear();
        m_runEvent.Replace([](int32_t number) {
            int32_t map = Async_CurrentMap();
            s_events.push_back(std::to_string(number) + " " + MapText(map, "event_type") + " " +
                               MapText(map, "pad_index"));
        });
        Gamepad_InstallEventPoster();
        InitFunctions_Gamepad();
        Gamepad_Init();  // the slots come with the window
    }
    // The host is a member of the fixture and dies with it, so it is uninstalled last: the
    // shutdown calls still have it, and no pointer to it is left for the next test.
    void TearDown() override {
        Gamepad_Shutdown();
        Gamepad_FreeMappingDatabase();
        Async_FreeAll();
        DS_FreeAll();
        Gamepad_SetEventPoster(nullptr);
        Host_Install(nullptr);
    }
    // Describes a pad with 6 axes, 12 buttons and 1 hat. Bit n of buttons is raw button n. The
    // trigger rests at -32767, the released end of its axis, because 0 would read as half pulled.
    // The slots notice the change at the next Step.
    void Plug(int32_t slot, const char* guid, int16_t leftx = 0, uint64_t buttons = 0, int16_t trigger = -32767) {
        HostGamepadRaw raw;
        raw.connected = true;
        raw.name = "Host Name";
        raw.guid = guid;
        raw.axisCount = 6;
        raw.buttonCount = 12;
        raw.hatCount = 1;
        raw.axes[0] = leftx;
        raw.axes[2] = trigger;
        raw.buttons = buttons;
        host.SetGamepad(slot, raw);
    }
    // The poll comes first, so that an event it queues is dispatched in the same step and can be
    // checked right after it.
    void Step() {
        Gamepad_Poll();
        Async_DispatchRequests();
    }
    // The text, when given, becomes the last argument after the numbers. The arguments are freed
    // here, but the result belongs to the caller: Text frees it, while Num reads only the number.
    RValue Call(const char* name, std::initializer_list<double> values = {}, const char* text = nullptr) {
        std::vector<RValue> args = RealArgs(values);
        if (text) {
            args.emplace_back();
            RValue_InitReal(&args.back(), 0);
            RValue_SetString(&args.back(), text);
        }
        RValue result = CallBuiltin(name, args);
        for (RValue& a : args) RValue_Free(&a);
        return result;
    }
    double Num(const char* name, std::initializer_list<double> values = {}) { return Call(name, values).real; }
    std::string Text(const char* name, std::initializer_list<double> values = {}, const char* text = nullptr) {
        RValue r = Call(name, values, text);
        // The text is copied out before the result that holds it is freed; a null string becomes
        // an empty one.
        std::string s = RValue_GetString(&r) ? RValue_GetString(&r) : "";
        RValue_Free(&r);
        return s;
    }
    HostSystem_Headless host;
    NeedObserver<Async_Services, &AsyncServices::runEvent> m_runEvent;
};

TEST_F(GamepadPads, ConnectAndLoseEventsAndNeutralValues) {
    Plug(0, kWiredGuid, 32767);
    Step();
    Step();  // still connected: no second event
    EXPECT_EQ(s_events, (std::vector<std::string>{"75 gamepad discovered 0"}));
    EXPECT_EQ(Num("gamepad_is_connected", {0}), 1);
    EXPECT_EQ(Text("gamepad_get_description", {0}), "Wired Gamepad");
    EXPECT_EQ(Text("gamepad_get_guid", {0}), kWiredGuid);
    // Raw 32767 on axis 0 becomes the full 1.0 of left x.
    EXPECT_FLOAT_EQ(Num("gamepad_axis_value", {0, 32785}), 1.0f);
    // A default record stands for an unplugged pad. The axis that read 1.0 a step ago must now
    // read 0 rather than keep its last value.
    host.SetGamepad(0, HostGamepadRaw{});
    Step();
    EXPECT_EQ(s_events.back(), "75 gamepad lost 0");
    EXPECT_EQ(Num("gamepad_axis_value", {0, 32785}), 0);
    EXPECT_EQ(Num("gamepad_button_count", {0}), 0);
    // This GUID has no mapping, so the pad falls back to the host's own name and to its 12 raw
    // buttons.
    Plug(5, "0300000000000000000000000000abcd");
    Step();
    EXPECT_EQ(s_events.back(), "75 gamepad discovered 5");
    EXPECT_EQ(Text("gamepad_get_description", {5}), "Host Name");
    EXPECT_EQ(Text("gamepad_get_mapping", {5}), "no mapping");
    EXPECT_EQ(Num("gamepad_button_count", {5}), 12);
}

TEST_F(GamepadPads, ConstantsReadTheMappedLayout) {
    Plug(0, kWiredGuid, 0, 1u << 2, 32767);  // x held, left trigger fully in
    Plug(4, kWiredGuid, 0, 1u << 2, 32767);
    Step();
    // The constants map to different button numbers in the first four slots and in later ones
    // (32769 is 12 in slot 0 but 0 in slot 4), so the same checks run on both sides of that
    // border.
    for (double slot : {0.0, 4.0}) {
        EXPECT_EQ(Num("gamepad_button_check", {slot, 32771}), 1) << slot;  // face 3 is x
        EXPECT_EQ(Num("gamepad_button_check_pressed", {slot, 32771}), 1) << slot;
        EXPECT_EQ(Num("gamepad_button_check", {slot, 32769}), 0) << slot;
        EXPECT_FLOAT_EQ(Num("gamepad_button_value", {slot, 32775}), 1.0f) << slot;  // left trigger
    }
    // The raw state is unchanged, so x is still held but no longer counts as newly pressed.
    Step();
    EXPECT_EQ(Num("gamepad_button_check_pressed", {0, 32771}), 0);
    // Slots past the first four add the raw controls the mapping leaves unused.
    EXPECT_EQ(Num("gamepad_button_count", {4}), 17 + 1);
    // The raw pad has six axes, but the mapped slot reports four; the left trigger is read as a
    // button value above.
    EXPECT_EQ(Num("gamepad_axis_count", {0}), 4);
}

TEST_F(GamepadPads, SettingsMappingsAndBadIndices) {
    EXPECT_EQ(Num("gamepad_get_device_count"), 12);
    // Slots run from 0 to 11, so 12 is the first bad index. The text getter answers with a
    // message, the button check with 0.
    EXPECT_EQ(Text("gamepad_get_guid", {12}), "device index out of range");
    EXPECT_EQ(Num("gamepad_button_check", {12, 32769}), 0);
    Call("gamepad_set_axis_deadzone", {0, 0.25});
    EXPECT_FLOAT_EQ(Num("gamepad_get_axis_deadzone", {0}), 0.25f);
    Call("gamepad_set_axis_deadzone", {-1, 1.5});  // bad pad: nothing, no error
    Call("gamepad_add_hardware_mapping_from_string", {}, "feed,Added Pad,a:b3,platform:Windows");
    // Comparing rfind at position 0 is a starts-with test: the added row comes first in the list.
    // Its platform is written before the controls, whatever the order in the input.
    EXPECT_EQ(Text("gamepad_get_hardware_mappings").rfind("feed,Added Pad,platform:Windows,a:b3,\n", 0), 0u);
    // Slot 2 has no pad plugged in, yet it takes and reports a mapping.
    Call("gamepad_test_mapping", {2}, "own,Own,b:b1");
    EXPECT_EQ(Text("gamepad_get_mapping", {2}), "own,Own,platform:linux,b:b1,");  // no platform: ours
    Call("gamepad_remove_mapping", {2});
    EXPECT_EQ(Text("gamepad_get_mapping", {2}), "no mapping");
    Plug(1, kWiredGuid);
    // The strength reaches the host with the step that follows, and 2.0 arrives limited to 1.0.
    Call("gamepad_set_vibration", {1, 2.0, 0.25});
    Step();
    EXPECT_FLOAT_EQ(host.GamepadRumble(1).low, 1.0f);
    EXPECT_FLOAT_EQ(host.GamepadRumble(1).high, 0.25f);
    RValue r = Call("gamepad_set_option", {0, 1});
    EXPECT_EQ(r.real, 0);
}

// A real SDL joystick (SDL's virtual device) read through our own mapping database.
TEST(GamepadSdl, VirtualJoystickIsMappedThroughTheDatabase) {
    // SDL reads this when its video starts, so it must be set before Start; the dummy driver needs
    // no display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    HostSystem_SDL host;
    std::string error;
    if (!host.Start(&error)) GTEST_SKIP() << "SDL cannot start: " << error;
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 12, 1);
    if (device < 0) GTEST_SKIP() << "no virtual joysticks: " << SDL_GetError();
    Host_Install(&host);
    HostEvent e;
    // Attaching queues a device event, and the host has to work through it before the pad can be
    // read.
    while (host.PollEvent(&e)) {}
    HostGamepadRaw raw;
    ASSERT_TRUE(host.GamepadRaw(0, &raw));
    // The row uses the GUID the host reports and crosses the controls on purpose (a on button 3,
    // left x on axis 1), so reading the raw numbers straight through would fail.
    const std::string line = raw.guid + ",Virtual Pad,a:b3,leftx:a1,lefty:a0,dpup:h0.1,platform:Linux,";
    ASSERT_TRUE(Gamepad_AddMappingString(line.c_str()));
    Gamepad_Init();
    // SDL finds a stick by instance id only when it is already open, so a non-null result also
    // shows that the host opened it.
    SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(stick, nullptr);
    SDL_JoystickSetVirtualButton(stick, 3, 1);
    SDL_JoystickSetVirtualAxis(stick, 1, -32767);
    SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_UP);
    Gamepad_Poll();
    Gamepad* pad = Gamepad_Slot(0);
    ASSERT_TRUE(pad->connected);
    EXPECT_EQ(pad->description, "Virtual Pad");
    EXPECT_TRUE(pad->IsButtonDown(Gamepad_MapButtonConstant(0, 32769)));   // face 1 is a, raw button 3
    EXPECT_FLOAT_EQ(pad->GetAxisValue(Gamepad_MapAxisConstant(0, 32785)), -1.0f);  // left x is raw axis 1
    EXPECT_TRUE(pad->IsButtonDown(Gamepad_MapButtonConstant(0, 32781)));  // pad up
    SDL_JoystickDetachVirtual(device);
    // The removal, too, goes through the event queue before the poll; the slot outlives its pad,
    // so the pointer stays usable.
    while (host.PollEvent(&e)) {}
    Gamepad_Poll();
    EXPECT_FALSE(pad->connected);
    Gamepad_Shutdown();
    Gamepad_FreeMappingDatabase();
    Async_FreeAll();
    DS_FreeAll();
    Host_Install(nullptr);
}

// A model that SDL knows gets SDL's own mapping when no file, environment or script row has it,
// before the built-in rows.
TEST(GamepadSdl, TheSystemsMappingComesAfterTheFileRowsAndBeforeTheBuiltInRows) {
    ScopedEnv video("SDL_VIDEODRIVER", "dummy");
    HostSystem_SDL host;
    std::string error;
    if (!host.Start(&error)) GTEST_SKIP() << "SDL cannot start: " << error;
    Host_Install(&host);
    const std::string wired = "030000005e0400008e02000000000000";  // the built-in Linux row's
    const std::string fileAndSystem = "03000000341200007856000000000000";
    const std::string systemOnly = "0300000034120000bc9a000000000000";
    const std::string nobodys = "0300000034120000f0de000000000000";
    // SDL answers 1 for a new mapping, 0 for an updated one and -1 for an error, so 0 is fine for
    // a model it already knows.
    for (const std::string& line : {wired + ",System Wired,a:b1,platform:Linux", fileAndSystem + ",System Pad,a:b1",
                                    systemOnly + ",System Only,a:b1,x:b4"})
        ASSERT_GE(SDL_GameControllerAddMapping(line.c_str()), 0) << SDL_GetError();
    Gamepad_LoadMappingDatabase();
    // Now one GUID is in both the added rows and SDL, one in both SDL and the built-in rows, one
    // in SDL alone and one in none, which covers each step of the search order.
    ASSERT_TRUE(Gamepad_AddMappingString((fileAndSystem + ",File Pad,a:b2,platform:Linux").c_str()));
    struct Case {
        std::string guid;
        const char* name;  // null: no mapping
    };
    const Case cases[] = {
        {fileAndSystem, "File Pad"}, {wired, "System Wired"}, {systemOnly, "System Only"}, {nobodys, nullptr}};
    for (const Case& c : cases) {
        const GamepadMapping* m = Gamepad_FindMapping(c.guid);
        if (!c.name) {
            EXPECT_EQ(m, nullptr) << c.guid;
            continue;
        }
        ASSERT_NE(m, nullptr) << c.guid;
        EXPECT_EQ(m->name, c.name) << c.guid;
    }
    // SDL's mapping is kept for the run (asked again, the same record), not added to the database.
    const GamepadMapping* system = Gamepad_FindMapping(systemOnly);
    EXPECT_EQ(Gamepad_FindMapping(systemOnly), system);
    EXPECT_EQ(system->ToString(), systemOnly + ",System Only,platform:linux,a:b1,x:b4,");
    for (const GamepadMapping* m = Gamepad_FirstMapping(); m; m = m->next) EXPECT_NE(m->name, "System Only");
    Gamepad_FreeMappingDatabase();
    Host_Install(nullptr);
}

}  // namespace
