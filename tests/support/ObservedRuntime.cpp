// Every test program starts with the observing runtime hooks of ObservedRuntime.h, so that a
// test of one area can reach the error display and the instance queries without the shell.
// A test that boots the runner replaces them with the shell's own through the start-up.
#include <gtest/gtest.h>

#if __has_include("Code_Services.h")
#include "ObservedRuntime.h"

// Weak: a program without the runtime core has no hook table to fill.
RuntimeHooks& Runtime_Hooks() __attribute__((weak));

namespace {

struct ObservedRuntimeEnvironment : ::testing::Environment {
    void SetUp() override {
        if (&Runtime_Hooks) ObservedRuntime::Install();
    }
};

const auto* const s_environment = ::testing::AddGlobalTestEnvironment(new ObservedRuntimeEnvironment);

}  // namespace
#endif
