// The messages tests' world: the game's globals as the controller and a level leave them (the
// default bindings, the 320x240 view at the origin, no music), a quiet game controller, and
// small readers. Each test boots its own world; rooms are entered as the game enters them. A test
// that reads drawn pixels takes the world on the program's device (MessagesWorldOf<PixelGameWorld>).
#pragma once

#include "Code_String.h"
#include "GameWorld.h"
#include "level_control/QuietController.h"
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"
#include "InstanceId.h"

#include <gtest/gtest.h>

#include <string>

namespace messages_test {

constexpr int kAlarm = 2, kOther = 7, kDraw = 8, kRoomStart = 4;
constexpr int kMapRoom = 46, kShopRoom = 58;
constexpr int kKeys[10] = {38, 40, 37, 39, 90, 88, 67, 86, 16, 13};

inline std::string Text(const Value& v) {
    const char* text = RValue_GetString(v.Raw());
    return text ? text : "";
}
inline double Count(int32_t object) { return bi::instance_number(object).Real(); }
inline txl::Instance First(int32_t object) { return txl::Of(bi::instance_find({object, 0})); }
inline double Room() { return txl::BuiltinGlobal(v::room).Real(); }

template <class World>
class MessagesWorldOf : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Boot()) << world.Log();
        scr::init_globals();
        level_test::LevelStepGlobals();
        for (int a = 0; a < 10; ++a) G[v::key][a] = kKeys[a];
        G[v::player] = 0;
        G[v::font] = 6;
        G[v::_levelname] = "";
        controller = world.Create(0, 0, "obj_controller");
        Quiet();
    }

    // The controller's timers called off and its fade finished, every instance running.
    void Quiet() {
        level_test::QuietGameController(controller);
    }
    // The room begun (its Create events and Room Start run), the controller quiet again.
    void Go(int room) {
        bi::room_goto(room);
        world.Step(1);
        Quiet();
    }
    // What the controller does one step into a room: only itself, the card and the HUD run on.
    void HoldRoomStill() { world.RunEvent(controller, kAlarm, 1); }
    // By id: a held instance is not found, and one its room ended is gone.
    static bool Active(const Value& id) { return bi::instance_exists(id).Truthy(); }
    double Fade() const { return txl::Instance{controller}[v::fade].Get().Real(); }

    World world;
    CInstance* controller = nullptr;
};
using MessagesWorld = MessagesWorldOf<GameWorld>;

}  // namespace messages_test
