// The dialogue tests' world: the game's globals as the controller leaves them (the default
// bindings, the 320x240 view at the origin), a quiet game controller, a solid standing in for the
// frozen game, and a box made as its creators make it: created low in the view, then given its
// conversation in the same step.
#pragma once

#include "Code_String.h"
#include "GameWorld.h"
#include "InstanceId.h"
#include "IO_Main.h"
#include "level_control/QuietController.h"
#include "richtext/Richtext_Calls.h"
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"
#include "objects/dialogues/Dialogue_Box.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dialogues_test {

constexpr int kAlarm = 2, kOther = 7, kDraw = 8;
constexpr int kKeys[10] = {38, 40, 37, 39, 90, 88, 67, 86, 16, 13};
constexpr int kConfirmKey = 90;
constexpr int kCursorSound = 101, kCloseSound = 83;
constexpr int kFrameSprite = 400, kPlateSprite = 399, kIndicatorSprite = 390;
constexpr double kNone = -4;

inline std::string Text(const Value& v) {
    const char* text = RValue_GetString(v.Raw());
    return text ? text : "";
}
inline double Count(int32_t object) { return bi::instance_number(object).Real(); }
inline txl::Instance First(int32_t object) { return txl::Of(bi::instance_find({object, 0})); }

class DialoguesWorld : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Boot()) << world.Log();
        scr::init_globals();
        level_test::LevelStepGlobals();
        for (int a = 0; a < 10; ++a) G[v::key][a] = kKeys[a];
        G[v::_levelname] = "";
        controller = world.Create(0, 0, "obj_controller");
        Quiet();
        bystander = world.Create(64, 64, "obj_solid");
    }
    void TearDown() override {
        if (IO_KeyDown(kConfirmKey)) IO_PostKeyUp(kConfirmKey);
        sounds.reset();
    }

    void Quiet() {
        level_test::QuietGameController(controller);
    }

    // A box as a creator makes it: the conversation, the flags and the ending set after its Create.
    CInstance* Open(const char* object, std::initializer_list<const char*> entries, std::vector<bool> change = {},
                    Value ending = Value(kNone), int layoutPre = 0) {
        CInstance* box = world.Create(44, 176, object);
        txl::Instance b{box};
        b[v::textbox_conversation] = bi::array_create(0);
        int i = 0;
        for (const char* e : entries) b[v::textbox_conversation][i++] = e;
        b[v::change] = bi::array_create(0);
        for (size_t j = 0; j < change.size(); ++j) b[v::change][int(j)] = bool(change[j]);
        b[v::ending] = ending;
        b[v::textbox_layout_pre] = layoutPre;
        return box;
    }

    // The confirm key down for one step (the step is run), then up again.
    void Press() {
        IO_PostKeyDown(kConfirmKey, false);
        world.Step(1);
        IO_PostKeyUp(kConfirmKey);
    }
    // The sounds played from now on.
    void WatchSounds() { sounds.emplace(Watched({"audio_play_sound"})); }
    static std::map<std::string, richtext_test::Calls::Answer> Watched(std::initializer_list<const char*> names) {
        std::map<std::string, richtext_test::Calls::Answer> watched;
        for (const char* n : names) watched[n] = {};
        return watched;
    }
    // Destroyed as script code destroys it, every instance running again.
    static void Destroy(const Value& id) {
        txl::Instance self{nullptr};
        TXL_WITH(id) bi::instance_destroy();
        bi::instance_activate_all();
    }
    std::vector<double> Played() {
        std::vector<double> played;
        if (sounds)
            for (const auto& a : sounds->Of("audio_play_sound")) played.push_back(a[0].Real());
        if (sounds) sounds->log.clear();
        return played;
    }

    static double Num(CInstance* i, const txl::VariableName& name) { return txl::Instance{i}[name].Get().Real(); }
    static Value Typist(CInstance* box) { return txl::Instance{box}[v::typist]; }

    GameWorld world;
    CInstance* controller = nullptr;
    CInstance* bystander = nullptr;
    std::optional<richtext_test::Calls> sounds;
};

}  // namespace dialogues_test
