// The layer table is in the program only when something in it uses layers: the reference here
// is weak, so that linking the stand-ins does not pull the layer code in.
#include "LayerStandIns.h"

#include <gtest/gtest.h>

#include "Room_Layers.h"

[[gnu::weak]] LayerServices& Layer_Services();

namespace {

struct LayerStandInEnvironment : ::testing::Environment {
    void SetUp() override { StandIn_FillLayers(); }
};

const auto* const s_environment = ::testing::AddGlobalTestEnvironment(new LayerStandInEnvironment);

}  // namespace

void StandIn_FillLayers() {
    if (!&Layer_Services) return;
    LayerServices& s = Layer_Services();
    if (!s.destroyInstance) s.destroyInstance = [](int32_t) {};
    if (!s.currentRoom) s.currentRoom = [] { return static_cast<CRoom*>(nullptr); };
    if (!s.releaseSequence) s.releaseSequence = [](int32_t, int32_t) {};
    if (!s.liveRoom) s.liveRoom = [](int32_t) { return static_cast<CRoom*>(nullptr); };
}
