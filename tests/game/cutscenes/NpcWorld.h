// The villagers' world: the game's globals as the controller leaves them (the default keys, the
// 320x240 view at the origin), a quiet game controller, a floor along y 160 and a puppet player
// with a 16x16 mask (columns x-8..x+7, rows y..y+15). A villager wears a 16x16 sprite standing on
// its origin (columns x-8..x+7, rows y-16..y-1).
#pragma once

#include "Code_String.h"
#include "GameWorld.h"
#include "IO_Main.h"
#include "level_control/QuietController.h"
#include "richtext/Richtext_Calls.h"
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"
#include "InstanceId.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace npc_test {

constexpr int kKeys[10] = {38, 40, 37, 39, 90, 88, 67, 86, 16, 13};
constexpr int kUpKey = 38, kConfirmKey = 90;
constexpr int kTalkSound = 84, kCursorSound = 101, kCloseSound = 83, kIndicatorSprite = 1407;
constexpr int kDraw = 8;
constexpr double kFloor = 160, kNpcX = 160;
constexpr const char* kNpcSprite = "spr_actor_test";
constexpr const char* kPlayerSprite = "spr_player_fixture";
constexpr const char* kNoMessage = "No message was set";

inline std::string Text(const Value& v) {
    const char* text = RValue_GetString(v.Raw());
    return text ? text : "";
}
inline double Count(int32_t object) { return bi::instance_number(object).Real(); }
inline txl::Instance First(int32_t object) { return txl::Of(bi::instance_find({object, 0})); }

class NpcWorld : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Boot()) << world.Log();
        scr::init_globals();
        level_test::LevelStepGlobals();
        for (int a = 0; a < 10; ++a) G[v::key][a] = kKeys[a];
        G[v::_levelname] = "";
        txl::SetBuiltinGlobal(v::view_enabled, true);
        bi::view_set_camera({0, bi::camera_create()});
        bi::view_set_visible({0, true});
        for (const auto& [what, value] : {std::pair{0, 0}, {1, 0}, {2, 320}, {3, 240}}) scr::__view_set({what, 0, value});
        controller = world.Create(0, 0, "obj_controller");
        Quiet();
        for (int x = 0; x < 320; x += 16) world.Create(float(x), float(kFloor), "obj_solid");
    }
    void TearDown() override {
        for (int key : {kUpKey, kConfirmKey})
            if (IO_KeyDown(key)) IO_PostKeyUp(key);
        calls.reset();
    }

    void Quiet() {
        level_test::QuietGameController(controller);
    }

    // A villager standing on the floor, settled there by a step of its own.
    CInstance* MakeNpc(const char* object, double x = kNpcX) {
        CInstance* npc = world.Create(float(x), float(kFloor), object);
        txl::Instance{npc}.sprite_index = bi::asset_get_index(kNpcSprite);
        return npc;
    }
    CInstance* Player(double x, double y, double state = 0) {
        CInstance* p = world.Create(float(x), float(y), "obj_lc_player");
        txl::Instance pl{p};
        pl.sprite_index = bi::asset_get_index(kPlayerSprite);
        pl.mask_index = bi::asset_get_index(kPlayerSprite);
        pl[v::state] = state;
        return p;
    }

    // Up (or another key) down for one step, then up again.
    void Press(int key = kUpKey) {
        IO_PostKeyDown(key, false);
        world.Step(1);
        IO_PostKeyUp(key);
    }

    // The boxes gone, every instance running again, the given instances removed (without their
    // Destroy events: a rescue double's would change the room).
    void Clear(std::initializer_list<CInstance*> remove = {}) {
        txl::Instance self{nullptr};
        for (int32_t box : {obj::obj_dialog_text, obj::obj_dialog, obj::obj_dialog_scene})
            TXL_WITH(Value(box)) bi::instance_destroy();
        bi::instance_activate_all();
        for (CInstance* i : remove)
            if (bi::instance_exists(Id(i)).Truthy()) bi::instance_destroy({Id(i), false});
        calls.reset();
    }

    // The calls of these functions made from now on.
    void Watch(std::initializer_list<const char*> names) {
        std::map<std::string, richtext_test::Calls::Answer> watched;
        for (const char* n : names) watched[n] = {};
        calls.emplace(watched);
    }
    std::vector<double> Played() {
        std::vector<double> played;
        if (calls)
            for (const auto& a : calls->Of("audio_play_sound")) played.push_back(a[0].Real());
        return played;
    }

    static double Num(CInstance* i, const txl::VariableName& name) { return txl::Instance{i}[name].Get().Real(); }

    GameWorld world;
    CInstance* controller = nullptr;
    std::optional<richtext_test::Calls> calls;
};

}  // namespace npc_test
