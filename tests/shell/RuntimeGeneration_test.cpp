// What the header decides as the game starts: by its runtime generation which drawing built-ins
// exist, by its options whether the game starts in full screen.
#include <gtest/gtest.h>

#include "Code_Function.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/StateManagerM.h"
#include "DirectX11/WindowModeM.h"
#include "EffectsManager.h"
#include "Graphics_Texture.h"
#include "Object_Class.h"
#include "Graphics_VertexBuffer.h"
#include "Code_String.h"
#include "Graphics_Surface.h"
#include "HostSystem.h"
#include "IO_Main.h"
#include "Room_Class.h"
#include "Run_Room.h"
#include "Variable_BuiltIn.h"
#include "TestWorld.h"
#include "Timing.h"
#include "Win32_WindowM.h"

TEST(RuntimeGeneration, TheHeaderDecidesTheDeviceDataVersionAndTheStateBuiltins) {
    for (uint32_t generation : {1u, 2u}) {
        TestWorld world({});
        world.UseRuntimeGeneration(generation);
        world.Boot();
        const bool modern = generation > 1;
        EXPECT_EQ(g_DeviceDataMajorVersion, modern ? 2 : 1) << generation;
        int id = -1;
        EXPECT_EQ(Function_Find("matrix_stack_push", &id), modern) << generation;
        EXPECT_EQ(Function_Find("gpu_set_state", &id), modern) << generation;
        EXPECT_TRUE(Function_Find("matrix_build", &id)) << generation;  // in every generation
    }
}

TEST(HeaderOptions, AGameWhoseHeaderAsksForFullScreenStartsInItAndLeavesAtItsOwnSize) {
    TestWorld world({});
    world.UseOptionFlags(0x60 | 1);
    ASSERT_TRUE(world.Boot()) << world.Log();
    EXPECT_TRUE(Window_IsFullscreen());
    EXPECT_TRUE(Host()->WindowState().fullscreen);
    EXPECT_EQ(GR_D3D_BackBufferWidth(), 1920);  // the headless display
    EXPECT_EQ(GR_D3D_BackBufferHeight(), 1080);

    Window_SetFullscreen(false);
    world.Step(11);  // the display reset countdown
    EXPECT_FALSE(GR_WindowMode().fullscreenActive);
    EXPECT_EQ(GR_D3D_BackBufferWidth(), 1024);  // the header's window size
    EXPECT_EQ(GR_D3D_BackBufferHeight(), 576);
}

// The window sizes a run asked for and kept for leaving full screen end with it: the next game's
// window comes back at its own size.
TEST(HeaderOptions, TheEndOfARunForgetsItsWindowSizes) {
    {
        TestWorld world({});
        world.UseOptionFlags(0x60 | 1);
        ASSERT_TRUE(world.Boot()) << world.Log();
        EXPECT_EQ(GR_WindowMode().startupWidth, 1024);  // kept for the first switch to a window
        GR_WindowMode().savedWidth = 800;  // as a size asked for in full screen is kept
        GR_WindowMode().savedHeight = 480;
        Graphics_SetPendingWindowSize(640, 360);
    }
    const WindowModeState& mode = GR_WindowMode();
    EXPECT_EQ(mode.savedWidth, 0);
    EXPECT_EQ(mode.savedHeight, 0);
    EXPECT_EQ(mode.pendingWidth, -1);
    EXPECT_EQ(mode.startupWidth, -1);
    EXPECT_FALSE(mode.fullscreenActive);
}

TEST(HeaderOptions, WithoutTheOptionTheGameStartsInAWindowOfItsOwnSize) {
    TestWorld world({});
    ASSERT_TRUE(world.Boot()) << world.Log();
    EXPECT_FALSE(Window_IsFullscreen());
    EXPECT_FALSE(GR_WindowMode().fullscreenActive);
    EXPECT_EQ(GR_D3D_BackBufferWidth(), 1024);
}

// What a game leaves on the device when it ends (its vertex buffers, the textures it made) is
// freed by the shut-down, before the device goes; the leak check sees anything left behind.
TEST(Shutdown, TheGamesVertexBuffersAndTexturesGoWithIt) {
    int32_t buffer = -1;
    {
        TestWorld world({});
        ASSERT_TRUE(world.Boot()) << world.Log();
        buffer = Buffer_Vertex_Create(kVertexBufferDefaultSize);
        const uint8_t pixel[4] = {1, 2, 3, 4};
        ASSERT_GE(GR_Texture_CreateFromPixels(pixel, 1, 1), 0);
        ASSERT_GE(GR_Texture_White(), 0);
        ASSERT_NE(VertexBuffer_Get(buffer), nullptr);
    }
    EXPECT_EQ(VertexBuffer_Get(buffer), nullptr);
    EXPECT_EQ(GR_Texture_Count(), 0);
}

// The instance effect constructors run with belongs to one run: the next game in the same
// process gets a live one of its own (the sanitizer sees a stale one read).
TEST(Shutdown, TheEffectConstructorsInstanceBelongsToOneRun) {
    for (int run = 0; run < 2; ++run) {
        TestWorld world({});
        ASSERT_TRUE(world.Boot()) << world.Log();
        auto* self = static_cast<CInstance*>(EffectsManager_DummySelf());
        ASSERT_NE(self, nullptr);
        EXPECT_EQ(self->m_objectIndex, 0) << run;
    }
}

// Instances made at run time take ids above the header's counter, never a placed instance's.
TEST(HeaderCounters, RunTimeInstancesFollowThePlacedOnes) {
    TestWorld world({WorldObject{"obj_thing"}});
    datafile::RoomEntry room;
    room.name = "rm_placed";
    for (uint32_t id : {100001u, 100007u}) {
        datafile::PlacedInstance placed;
        placed.id = id;
        room.instances.push_back(placed);
    }
    world.UseRoom(room);
    ASSERT_TRUE(world.Boot()) << world.Log();
    EXPECT_EQ(world.Create(0, 0, "obj_thing")->m_id, 100008);
}

// A persistent instance carried out of the room at the game's end is freed once at shut-down
// (it is both carried and in the id table).
TEST(Shutdown, APersistentInstanceCarriedAtTheGamesEndIsFreedOnce) {
    WorldObject keeper{"obj_keeper"};
    keeper.persistent = true;
    TestWorld world({keeper});
    ASSERT_TRUE(world.Boot()) << world.Log();
    ASSERT_NE(world.Create(0, 0, "obj_keeper"), nullptr);
    world.Step(1);
    Run_GameEnd();
}

// delta_time is the time between the last two frames.
TEST(FrameTime, DeltaTimeIsTheTimeBetweenTheLastTwoFrames) {
    TestWorld world({WorldObject{"obj_thing"}});
    ASSERT_TRUE(world.Boot()) << world.Log();
    world.Step(3);
    CInstance* thing = world.Create(0, 0, "obj_thing");
    RValue value;
    ASSERT_TRUE(Variable_BuiltIn_GetByIndex(thing, Variable_BuiltIn_IndexOf("delta_time"), ARRAY_INDEX_NONE, &value));
    EXPECT_GT(RValue_ToReal(&value), 0.0);
}

namespace {
// A global built-in variable as script code reads and writes it (index: the array index).
RValue read(const char* name, int32_t index = ARRAY_INDEX_NONE) {
    RValue value;
    RValue_InitUndefined(&value);
    Variable_BuiltIn_GetByIndex(nullptr, Variable_BuiltIn_IndexOf(name), index, &value);
    return value;
}
void write(const char* name, RValue value, int32_t index = ARRAY_INDEX_NONE) {
    Variable_BuiltIn_SetByIndex(nullptr, Variable_BuiltIn_IndexOf(name), index, &value);
}
double readNumber(const char* name, int32_t index = ARRAY_INDEX_NONE) {
    RValue value = read(name, index);
    return RValue_ToReal(&value);
}
void writeNumber(const char* name, double number, int32_t index = ARRAY_INDEX_NONE) {
    RValue value;
    RValue_InitReal(&value, number);
    write(name, value, index);
}
}  // namespace

// The input variables and application_surface read the input layer and the surfaces of the
// running game (their hooks were left empty, so they read neutral values).
namespace {
int64_t s_gameNow = 0;
int64_t GameNow() { return s_gameNow; }
// The game's own clock for one case, the engine's back after it.
struct GameClockSet {
    GameClockSet() { Timing_SetGameClock(GameNow); }
    ~GameClockSet() { Timing_SetGameClock(nullptr); }
};
}  // namespace

// Under a clock of the game's own (a replay's), current_time and delta_time read it, not the
// engine's clock: the frames' times as it gives them. A clock that goes back (a restarted game's
// count) gives a delta of 0, never less.
TEST(FrameTime, AGameClockGivesCurrentTimeAndDeltaTime) {
    TestWorld world({WorldObject{"obj_thing"}});
    ASSERT_TRUE(world.Boot()) << world.Log();
    CInstance* thing = world.Create(0, 0, "obj_thing");
    const GameClockSet clock;
    s_gameNow = 0;
    world.Step(1);
    const struct {
        int64_t now;
        double currentTime, delta;
    } cases[] = {{16666, 16, 16666}, {33333, 33, 16667}, {1050000, 1050, 1016667}, {1050000, 1050, 0}, {20000, 20, 0}};
    for (const auto& c : cases) {
        s_gameNow = c.now;
        world.Step(1);
        EXPECT_EQ(readNumber("current_time"), c.currentTime) << c.now;
        RValue delta;
        ASSERT_TRUE(Variable_BuiltIn_GetByIndex(thing, Variable_BuiltIn_IndexOf("delta_time"), ARRAY_INDEX_NONE, &delta));
        EXPECT_EQ(RValue_ToReal(&delta), c.delta) << c.now;
    }
}

TEST(InputVariables, ReadAndWriteTheInputLayer) {
    TestWorld world({WorldObject{"obj_thing"}});
    ASSERT_TRUE(world.Boot()) << world.Log();
    world.Step(1);
    writeNumber("keyboard_key", 65);
    EXPECT_EQ(IO_GetKeyboardKey(), 65);
    EXPECT_EQ(readNumber("keyboard_key"), 65);
    IO_SetKeyboardLastChar('q');
    RValue last = read("keyboard_lastchar");
    EXPECT_STREQ(RValue_GetString(&last), "q");
    RValue_Free(&last);
    IO_SetKeyboardString("abc");
    RValue text = read("keyboard_string");
    EXPECT_STREQ(RValue_GetString(&text), "abc");
    RValue_Free(&text);
    writeNumber("mouse_button", 2);
    EXPECT_EQ(IO_GetMouseButton(0), 2);
    EXPECT_EQ(readNumber("application_surface"), Surface_GetApplicationSurface());
}

// The background_* and view_* variables are the current room's slots (their hooks were left
// empty, so they read -1 and writes were lost).
TEST(RoomSlotVariables, ReadAndWriteTheCurrentRoom) {
    TestWorld world({WorldObject{"obj_thing"}});
    datafile::RoomEntry room;
    room.name = "rm_views";
    room.flags = 1;  // views enabled
    datafile::RoomViewEntry second;
    second.enabled = true;
    second.view_x = 40, second.view_w = 320, second.port_w = 800;
    room.views = {datafile::RoomViewEntry{}, second};
    room.background_colour = 0x112233;
    world.UseRoom(room);
    ASSERT_TRUE(world.Boot()) << world.Log();
    world.Step(1);
    const struct {
        const char* name;
        int32_t slot;
        double read;
    } reads[] = {{"view_enabled", 0, 1},    {"view_visible", 1, 1}, {"view_visible", 0, 0},
                 {"view_xview", 1, 40},     {"view_wview", 1, 320}, {"view_wport", 1, 800},
                 {"view_hborder", 1, 32},   {"view_object", 1, -1}, {"background_colour", 0, 0x112233},
                 {"background_index", 3, -1}, {"background_width", 3, 0}};
    for (const auto& r : reads) EXPECT_EQ(readNumber(r.name, r.slot), r.read) << r.name << "[" << r.slot << "]";
    writeNumber("view_yview", 12.5, 2);
    writeNumber("view_hport", 300.6, 2);
    writeNumber("background_alpha", 0.25, 5);
    writeNumber("view_enabled", 0);
    EXPECT_EQ(g_RunRoom.current->views[2].viewY, 12.5f);
    EXPECT_EQ(g_RunRoom.current->views[2].portH, 301);
    EXPECT_EQ(readNumber("background_alpha", 5), 0.25);
    EXPECT_FALSE(g_RunRoom.current->enableViews);
    // An index outside 0 to 7 addresses slot 0.
    writeNumber("view_xview", 7, 9);
    EXPECT_EQ(g_RunRoom.current->views[0].viewX, 7.0f);
}
