// The message boxes' world: the messages world with a press of an action, a box made as its
// creators make it (its variables set right after its Create), and the draws of a frame.
#pragma once

#include "MessagesWorld.h"
#include "richtext/Richtext_Calls.h"

#include "IO_Main.h"

#include <string>
#include <vector>

namespace messages_test {

constexpr int kJumpAction = 4, kRunAction = 5, kSpinAction = 6;
constexpr int kJingle = 1038;
constexpr double kNoone = -4;

class MessageBoxWorld : public MessagesWorld {
protected:
    // View 0 a little off the room's origin, so that what a box places by the view shows it.
    void SetUp() override {
        MessagesWorld::SetUp();
        camera = bi::camera_create();
        bi::view_set_camera({0, camera});
        bi::camera_set_view_pos({camera, kViewX, kViewY});
        bi::camera_set_view_size({camera, 320, 240});
        world.Step(1);  // keys posted before a world's first step are not seen
    }
    void TearDown() override {
        bi::audio_stop_all();
        bi::instance_activate_all();
        bi::view_set_camera({0, -1});
        bi::camera_destroy(camera);
    }
    static constexpr double kViewX = 32, kViewY = 16, kMiddle = kViewX + 160;
    // One step with the action's key down, released after it.
    void Press(int action) {
        IO_PostKeyDown(kKeys[action], false);
        world.Step(1);
        IO_PostKeyUp(kKeys[action]);
    }
    // Steps until the condition holds (at most limit); the steps taken.
    template <class Condition>
    int StepsUntil(Condition done, int limit = 600) {
        int steps = 0;
        while (!done() && steps < limit) {
            world.Step(1);
            ++steps;
        }
        return steps;
    }
    static txl::Instance At(CInstance* i) { return txl::Instance(i); }
    static double Num(CInstance* i, const txl::VariableName& name) { return At(i)[name].Get().Real(); }
    // By id: a box that ended is gone, its instance freed.
    static bool Exists(const Value& id) { return bi::instance_exists(id).Truthy(); }

    // The draws of one step.
    std::vector<richtext_test::Calls::Entry> Frame(std::vector<std::string> names) {
        std::map<std::string, richtext_test::Calls::Answer> watched;
        for (const std::string& n : names) watched[n] = {};
        richtext_test::Calls calls(watched);
        world.Step(1);
        return calls.log;
    }
    Value camera;
};

}  // namespace messages_test
