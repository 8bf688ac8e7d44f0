// The wait on a child of the end-to-end runs: an end is seen with its exit status, and a child
// that outlives its time is killed and reported as failed, not waited on.
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Program_Child.h"
#include "Temp_Folder.h"

namespace {

using namespace std::chrono_literals;

struct ChildCase {
    const char* name;
    std::vector<std::string> args;
    std::chrono::milliseconds timeout;
    bool ended;  // what Finish reports
};

const ChildCase kChildCases[] = {
    {"ExitsWithZero", {"/bin/sh", "-c", "exit 0"}, 60s, true},
    {"ExitsWithOne", {"/bin/sh", "-c", "exit 1"}, 60s, false},
    {"KilledBySignal", {"/bin/sh", "-c", "kill -TERM $$"}, 60s, false},
    {"OutlivesItsTime", {"/bin/sh", "-c", "exec sleep 600"}, 50ms, false},
};

class ProgramChildFinish : public ::testing::TestWithParam<ChildCase> {};

TEST_P(ProgramChildFinish, ReportsTheEndAndLeavesNoChildBehind) {
    const ChildCase& c = GetParam();
    TempFolder home("tolvane_child");
    ASSERT_FALSE(home.path.empty());
    const pid_t pid = program_child::Start(home.path, c.args, {});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(program_child::Finish(pid, c.timeout), c.ended);
    // Reaped either way: nothing is left to wait for.
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1);
}

INSTANTIATE_TEST_SUITE_P(Children, ProgramChildFinish, ::testing::ValuesIn(kChildCases),
                         [](const ::testing::TestParamInfo<ChildCase>& info) { return std::string(info.param.name); });

}  // namespace
