// The runner block shared with started games: made with its defaults, named in the environment
// for a child, and taken over from there.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "Win32_Support.h"

namespace {

class SharedRunnerBlock : public ::testing::Test {
protected:
    void TearDown() override {
        unsetenv(kRunnerBlockVariable);
        RunnerBlock_Release();
    }
};

void Name(int handle) {
    char text[32];
    std::snprintf(text, sizeof text, "%X", unsigned(handle));
    setenv(kRunnerBlockVariable, text, 1);
}

}  // namespace

TEST_F(SharedRunnerBlock, TheFirstGameMakesASharedBlockWithTheDefaults) {
    ASSERT_TRUE(RunnerBlock_Init());
    const RunnerBlockState& block = RunnerBlock();
    EXPECT_TRUE(block.shared);
    EXPECT_TRUE(block.creator);
    const int32_t defaults[kRunnerBlockWords] = {640, 480, 640, 480, -1, -1, -1, -1, 1, 0, 0, 0, 0, 0};
    for (int32_t i = 0; i < kRunnerBlockWords; ++i) EXPECT_EQ(block.words[i], defaults[i]) << i;

    RunnerBlock_Publish();
    char want[32];
    std::snprintf(want, sizeof want, "%X", unsigned(block.handle));
    ASSERT_NE(std::getenv(kRunnerBlockVariable), nullptr);
    EXPECT_STREQ(std::getenv(kRunnerBlockVariable), want);
    RunnerBlock_Unpublish();
    EXPECT_EQ(std::getenv(kRunnerBlockVariable), nullptr);
}

// A started game holds an inherited copy of the descriptor; here a duplicate stands for it.
TEST_F(SharedRunnerBlock, AStartedGameSeesWhatItsParentWrote) {
    ASSERT_TRUE(RunnerBlock_Init());
    RunnerBlock().words[12] = 4321;
    int inherited = dup(RunnerBlock().handle);
    ASSERT_GE(inherited, 0);
    RunnerBlock_Release();
    Name(inherited);

    ASSERT_TRUE(RunnerBlock_Init());
    EXPECT_FALSE(RunnerBlock().creator);
    EXPECT_TRUE(RunnerBlock().shared);
    EXPECT_EQ(RunnerBlock().words[12], 4321);
    EXPECT_EQ(RunnerBlock().words[0], 640);
    EXPECT_EQ(std::getenv(kRunnerBlockVariable), nullptr);  // not handed on by accident
}

TEST_F(SharedRunnerBlock, AnInheritedNameThatMapsNothingRefusesTheStart) {
    for (const char* text : {"ZZ", "", "7FFFFFF0", "123456789ABCDEF0123456789ABCDEF01"}) {
        setenv(kRunnerBlockVariable, text, 1);
        EXPECT_FALSE(RunnerBlock_Init()) << text;
    }
}
