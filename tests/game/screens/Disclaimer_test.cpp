// The disclaimer: it fades in over 45 steps, waits, and on the release of any key or pad button
// fades out and hands over to the start-up loader a second later, bound for the title room.
#include "Controller3Tools.h"

#include <gtest/gtest.h>

namespace {
constexpr int kFadeSteps = 45, kHandOver = 60, kTitleRoom = 2;
constexpr int kKeyA = 65;
constexpr uint64_t kPadA = 1;

struct DisclaimerWorld {
    DisclaimerWorld() {
        EXPECT_TRUE(world.Boot()) << world.Log();
        disclaimer = world.Create(0, 0, "obj_disclaimer");
    }
    double Alpha() { return world.Get(disclaimer, v::alpha).Real(); }
    int32_t Loaders() { return CountOf(world, "obj_tavrostart_persistent"); }
    void Release(int key) {
        PostKey(key, true);
        world.Step(1);
        PostKey(key, false);
        world.Step(1);
    }
    GameWorld world;
    CInstance* disclaimer = nullptr;
};
}  // namespace

TEST(Disclaimer, FadesInAndWaitsWithoutLimit) {
    DisclaimerWorld d;
    EXPECT_EQ(d.Alpha(), 0);
    EXPECT_EQ(d.world.Global(v::gx).Real(), 0);
    d.world.Step(kFadeSteps);
    EXPECT_LT(d.Alpha(), 1);  // the tween takes its first step in the frame after the Create
    d.world.Step(1);
    EXPECT_EQ(d.Alpha(), 1);
    d.world.Step(120);
    EXPECT_EQ(d.Alpha(), 1);
    EXPECT_EQ(d.Loaders(), 0);
    EXPECT_EQ(d.world.Log().find("ERROR"), std::string::npos) << d.world.Log();
}

// Only a release counts: a key held down does nothing until it is let go; a mouse click never.
TEST(Disclaimer, AReleasedKeyFadesOutAndHandsOverToTheLoader) {
    DisclaimerWorld d;
    d.world.Step(kFadeSteps + 1);
    PostKey(kKeyA, true);
    IO_PostMouseDown(1, 10, 10);
    d.world.Step(30);
    IO_PostMouseUp(1, 10, 10);
    d.world.Step(1);
    EXPECT_EQ(d.Alpha(), 1);
    EXPECT_EQ(d.disclaimer->GetAlarm(0), -1);
    PostKey(kKeyA, false);
    d.world.Step(1);
    EXPECT_EQ(d.disclaimer->GetAlarm(0), kHandOver);
    d.world.Step(kFadeSteps + 1);
    EXPECT_EQ(d.Alpha(), 0);
    d.world.Step(kHandOver - kFadeSteps - 2);
    EXPECT_EQ(d.Loaders(), 0);
    d.world.Step(1);
    ASSERT_EQ(d.Loaders(), 1);
    const Value loader = kInstanceFind({d.world.ObjectIndex("obj_tavrostart_persistent"), 0});
    EXPECT_EQ(txl::Of(loader)[v::myroom].Get().Real(), kTitleRoom);
    EXPECT_EQ(Instance_Find(loader.Int())->m_depth, -350);
    EXPECT_EQ(CountOf(d.world, "obj_disclaimer"), 1);  // it stays until its room ends
}

// A pad button counts as a key; every release starts another fade-out and sets the hand-over a
// full second after it, also during the fade-in.
TEST(Disclaimer, EveryReleaseRestartsTheFadeOutAndTheHandOver) {
    DisclaimerWorld d;
    d.world.Step(10);
    PlugPad(0, kPadA);
    d.world.Step(1);
    PlugPad(0, 0);
    d.world.Step(1);
    EXPECT_EQ(d.disclaimer->GetAlarm(0), kHandOver);
    d.world.Step(30);
    d.Release(kKeyA);
    EXPECT_EQ(d.disclaimer->GetAlarm(0), kHandOver);
    d.world.Step(kHandOver - 1);
    EXPECT_EQ(d.Loaders(), 0);
    d.world.Step(1);
    EXPECT_EQ(d.Loaders(), 1);
    UnplugPad(0);
}
