// Every test program starts with the observing runtime hooks of ObservedRuntime.h, so that a
// test of one area can reach the error display and the instance queries without the shell,
// and with the variable area's own services, as the program installs them at start-up.
// A test that boots the runner replaces them with the shell's own through the start-up.
#include <gtest/gtest.h>

#include "ObservedRuntime.h"
#include "Variable_Access.h"

namespace {

struct ObservedRuntimeEnvironment : ::testing::Environment {
    void SetUp() override {
        ObservedRuntime::Install();
        Variable_InstallServices();
    }
};

const auto* const s_environment = ::testing::AddGlobalTestEnvironment(new ObservedRuntimeEnvironment);

}  // namespace
