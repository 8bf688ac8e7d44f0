// Before any case runs, every test program fills the needs nobody installed with the stand-ins.
#include <gtest/gtest.h>

#include "CollectorStandIns.h"
#include "EventStandIns.h"
#include "HookStandIns.h"
#include "InputStandIns.h"
#include "LoaderStandIns.h"
#include "RoomDrawStandIns.h"
#include "RoomStandIns.h"
#include "SkeletonStandIns.h"
#include "VariableStandIns.h"
#include "WindowModeStandIns.h"

namespace {

struct StandInEnvironment : ::testing::Environment {
    void SetUp() override {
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
