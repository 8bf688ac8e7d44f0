// The GPU states across a game's run as the shell drives them: what a game sets is gone after
// game_restart, every state reaches the device again each step, and a run leaves the state stack
// as the next run in the process must find it.
#define TXL_NAMES_DEFINE
#include "Facade.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/StateManagerM.h"
#include "PresentedFrames.h"
#include "RenderStateManager.h"
#include "TestWorld.h"

namespace {

txl::Builtin kSetBlendMode{"gpu_set_blendmode"}, kSetAlphaTest{"gpu_set_alphatestenable"},
    kSetColourWrite{"gpu_set_colorwriteenable"}, kSetBlendEnable{"gpu_set_blendenable"}, kRestart{"game_restart"},
    kSetColour{"draw_set_colour"}, kSetAlpha{"draw_set_alpha"}, kRectangle{"draw_rectangle"};

// Colours as the game gives them: 0xBBGGRR.
constexpr int32_t kRoomColour = 0x3060C0, kSquareColour = 0x20C040;
constexpr int kSquare = 32;

// What the setter's Step sets before it asks for the restart; null: nothing.
void (*s_set)() = nullptr;
std::vector<uint32_t> s_setValues;
std::vector<int> s_readStates;

std::vector<uint32_t> Read(const std::vector<int>& states) {
    std::vector<uint32_t> values;
    for (int id : states) values.push_back(g_RenderStateManager.GetState(id));
    return values;
}

}  // namespace

TXL_EVENT(obj_state_setter, Step_0) {
    if (!s_set) return;
    s_set();
    s_setValues = Read(s_readStates);
    s_set = nullptr;
    kRestart();
}

// A half-transparent square, drawn without blending: its colour whole over the room's.
TXL_EVENT(obj_unblended_square, Create_0) { kSetBlendEnable({false}); }
TXL_EVENT(obj_unblended_square, Draw_0) {
    kSetColour({kSquareColour});
    kSetAlpha({0.5});
    kRectangle({0, 0, kSquare - 1, kSquare - 1, false});
    kSetAlpha({1});
}

namespace {

class RunStates : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_world.Boot({WorldObject{"obj_state_setter"}, WorldObject{"obj_unblended_square"}}); }
    static void TearDownTestSuite() { s_world.Shutdown(); }
    void SetUp() override { ASSERT_TRUE(s_world.Booted()) << s_world->Log(); }
    void TearDown() override {
        s_set = nullptr;
        s_setValues.clear();
    }
    static SuiteWorld s_world;
};
SuiteWorld RunStates::s_world;

struct RestartCase {
    const char* name;
    void (*set)();
    std::vector<int> states;
};

// Each state a game sets before game_restart reads as the prepared game had it afterwards.
TEST_F(RunStates, WhatAGameSetIsGoneAfterARestart) {
    const RestartCase cases[] = {
        {"blend mode", [] { kSetBlendMode({1}); }, {RS_SrcBlend, RS_DestBlend, RS_SrcBlendAlpha, RS_DestBlendAlpha}},
        {"alpha test", [] { kSetAlphaTest({true}); }, {RS_AlphaTestEnable}},
        {"colour write mask", [] { kSetColourWrite({true, false, true, false}); }, {RS_ColorWriteEnable}},
    };
    for (const RestartCase& c : cases) {
        const std::vector<uint32_t> prepared = Read(c.states);
        s_readStates = c.states;
        s_set = c.set;
        ASSERT_NE(s_world->Create(0, 0, "obj_state_setter"), nullptr);
        s_world->Step(1);
        EXPECT_NE(s_setValues, prepared) << c.name << ": the game's value was not set";
        EXPECT_EQ(Read(c.states), prepared) << c.name;
        EXPECT_EQ(g_RenderStateManager.Depth(), 1) << c.name << ": the prepared game's block, pushed again";
    }
}

// The frame's present leaves the device's blending on; the next step hands the game's own states
// on again, so every frame draws the square as the first did.
TEST_F(RunStates, EveryStepDrawsWithTheGamesStates) {
    if (!GR_D3D_Device) GTEST_SKIP() << "no device";
    PresentedFrames frames;
    ASSERT_TRUE(frames.Start(*s_world, kRoomColour, kRoomColour));
    ASSERT_NE(s_world->Create(0, 0, "obj_unblended_square"), nullptr);
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(frames.At(frames.Frame(), kSquare / 2, kSquare / 2), kSquareColour) << "frame " << frame;
    kRestart();  // the square, its state and the room's colours go
    s_world->Step(1);
    PresentedFrames::Restore();
}

// The stack a run leaves is not the next run's: each starts with the block of its own prepared
// game alone.
TEST(RunStateStack, EachRunInTheProcessStartsWithItsOwnBlockAlone) {
    for (int run = 0; run < 3; ++run) {
        TestWorld world{{}};
        ASSERT_TRUE(world.Boot()) << world.Log();
        EXPECT_EQ(g_RenderStateManager.Depth(), 1) << "run " << run;
        EXPECT_EQ(world.Log().find("GPU state stack"), std::string::npos) << world.Log();
    }
}

}  // namespace
