// The room draw through a booted runner: the order of the draw passes, layers from the deepest
// to the nearest, and the end of a layer's walk at a deactivated instance.
#define TXL_NAMES_DEFINE
#include "Facade.h"

#include <gtest/gtest.h>

#include <string>

#include "Object_Class.h"
#include "Room_Layers.h"
#include "Run_Room.h"
#include "TestWorld.h"

namespace {

std::string& Trail() {
    static std::string trail;
    return trail;
}

}  // namespace

TXL_EVENT(obj_mid, Draw_76) { Trail() += "pre "; }
TXL_EVENT(obj_mid, Draw_72) { Trail() += "begin "; }
TXL_EVENT(obj_mid, Draw_0) { Trail() += "mid "; }
TXL_EVENT(obj_mid, Draw_73) { Trail() += "end "; }
TXL_EVENT(obj_mid, Draw_77) { Trail() += "post "; }
TXL_EVENT(obj_mid, Draw_74) { Trail() += "guibegin "; }
TXL_EVENT(obj_mid, Draw_64) { Trail() += "gui "; }
TXL_EVENT(obj_mid, Draw_75) { Trail() += "guiend"; }
TXL_EVENT(obj_deep, Draw_0) { Trail() += "deep "; }
TXL_EVENT(obj_near, Draw_0) { Trail() += "near "; }

namespace {

class RoomDrawWorld : public ::testing::Test {
protected:
    void SetUp() override {
        Trail().clear();
        ASSERT_TRUE(world.Boot()) << world.Log();
    }
    static std::vector<WorldObject> Objects() {
        WorldObject mid{"obj_mid"}, deep{"obj_deep"}, near{"obj_near"};
        deep.depth = 100;
        near.depth = -100;
        return {mid, deep, near};
    }
    TestWorld world{Objects()};
};

TEST_F(RoomDrawWorld, PassesRunInOrderAndLayersFromTheDeepest) {
    world.Create(0, 0, "obj_near");
    world.Create(0, 0, "obj_mid");
    world.Create(0, 0, "obj_deep");
    Trail().clear();
    world.Step(1);
    EXPECT_EQ(Trail(), "pre begin deep mid near end post guibegin gui guiend");
}

TEST_F(RoomDrawWorld, InvisibleInstancesAreSkippedAndADeactivatedOneEndsItsLayer) {
    CInstance* first = world.Create(0, 0, "obj_deep");
    world.Create(0, 0, "obj_deep");
    world.Create(0, 0, "obj_near")->m_instFlags &= ~uint32_t(INSTANCE_VISIBLE);
    Trail().clear();
    world.Step(1);
    EXPECT_EQ(Trail(), "deep deep ");
    // The instance of the layer's first element deactivated: the walk ends there, before the other.
    const CLayer* layer = Layer_FindById(Run_GetCurrentRoom(), first->m_layer);
    ASSERT_NE(layer, nullptr);
    CInstance* head = static_cast<CLayerInstanceElement*>(layer->elementsFirst)->instance;
    head->m_instFlags |= INSTANCE_DEACTIVATED;
    Trail().clear();
    world.Step(1);
    head->m_instFlags &= ~uint32_t(INSTANCE_DEACTIVATED);
    EXPECT_EQ(Trail(), "");
}

}  // namespace
