// Before any case runs, every test program starts with the observing runtime hooks of
// ObservedRuntime.h, so that a test of one area can reach the error display and the instance
// queries without the shell, with the variable area's own services, as the program installs them
// at start-up, and fills the needs nobody installed with the stand-ins. A test that boots the
// runner replaces them with the program's own through the start-up.
#include <gtest/gtest.h>

#include "CollectorStandIns.h"
#include "EventStandIns.h"
#include "HookStandIns.h"
#include "InputStandIns.h"
#include "InstanceStandIns.h"
#include "LoaderStandIns.h"
#include "ObservedRuntime.h"
#include "RoomDrawStandIns.h"
#include "RoomStandIns.h"
#include "SkeletonStandIns.h"
#include "VariableStandIns.h"
#include "Variable_Access.h"
#include "WindowModeStandIns.h"

namespace {

struct StandInEnvironment : ::testing::Environment {
    void SetUp() override {
        ObservedRuntime::Install();
        Variable_InstallServices();
        StandIn_FillInstanceServices();
        StandIn_FillVariableServices();
        StandIn_FillWindowModeHost();
        StandIn_FillRoomDraw();
        StandIn_FillLoader();
        StandIn_FillRoom();
        StandIn_FillEvents();
        StandIn_FillSkeleton();
        StandIn_FillInput();
        StandIn_FillCollector();
        StandIn_FillMediaHooks();
    }
};

const auto* const s_environment = ::testing::AddGlobalTestEnvironment(new StandInEnvironment);

}  // namespace

// The leak check at exit reads each thread's dynamic TLS blocks as the sanitizer recorded them
// from __tls_get_addr; with this C library the record of the GL driver's block can be a bogus
// range, and the check dies reading it (after every case passed, by the order cases ran in).
// The blocks are left out of the scan; ASAN_OPTIONS can still name the flag.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
