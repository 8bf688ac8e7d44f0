// A test's private X server started as the window tests start theirs.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "XServer.h"

// Starts the server: the test is skipped where Xvfb is not installed, and fails where it must be
// (under CI=true, tools/install-deps.sh installs it) or where it does not start. The caller's
// SetUp returns after it when the test was skipped or failed (IsSkipped, HasFatalFailure).
inline void StartTestXServer(XServer& server, std::chrono::milliseconds timeout,
                             const std::vector<std::string>& arguments = {}) {
    if (!XServer::XvfbInstalled()) {
        const char* ci = std::getenv("CI");
        if (ci && std::strcmp(ci, "true") == 0) FAIL() << "Xvfb is not installed (tools/install-deps.sh installs it)";
        GTEST_SKIP() << "Xvfb is not installed";
    }
    std::string error;
    ASSERT_TRUE(server.Start(timeout, &error, arguments)) << error;
}
