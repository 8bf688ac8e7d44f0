// The story scenes' world: the story machinery's world with the scene rooms entered as play enters
// them (the room's placed scenery and code included), the start action and the world-map shortcut
// as keys, and what a scene box was handed.
#pragma once

#include "StoryWorld.h"

#include <vector>

namespace scene_test {

using namespace story_test;

constexpr int kStartKey = 13;  // action 9
constexpr int kAltKey = 18, kF8Key = 119;
constexpr int kScene1A = 19, kScene1B = 20, kScene2A = 21, kScene2B = 22, kScene2C = 23, kScene3A = 24, kScene3B = 25,
              kScene4A = 26;
constexpr int kFallRoom = 43, kLandingRoom = 44, kAfterLanding = 15;

// A scene box's pages: their number, the change flags, the sides it was given.
struct Handed {
    double pages;
    std::vector<bool> change;
    Value layout, layout_pre;
};
inline Handed Handover(const Value& box) {
    Handed h{bi::array_length(Own(box, "textbox_conversation")).Real(), {}, Own(box, "textbox_layout"),
             Own(box, "textbox_layout_pre")};
    const Value change = Own(box, "change");
    for (int i = 0; i < bi::array_length(change).Real(); ++i) h.change.push_back(bi::array_get({change, i}).Truthy());
    return h;
}
inline std::string Page(const Value& box, int n) { return Text(bi::array_get({Own(box, "textbox_conversation"), n})); }
inline Value Box() { return bi::instance_find({obj::obj_dialog_scene, 0}); }
// The music on the sound library's road, which the scene worlds' controller takes.
inline bool MusicPlaying() { return G[v::is_playing].Get().Truthy(); }

class SceneWorld : public StoryWorld {
protected:
    void TearDown() override {
        for (int key : {kStartKey, kAltKey, kF8Key})
            if (IO_KeyDown(key)) IO_PostKeyUp(key);
        StoryWorld::TearDown();
    }
    // The room built and started, its placed instances made and their code run, and the
    // controller's change of room over (it holds the new room still for a while).
    void Enter(int room) {
        bi::room_goto(room);
        world.Step(1);
        ASSERT_EQ(txl::BuiltinGlobal(v::room).Real(), room);
        // The story actors the room places go, before their first step, with the cameras they
        // made and the landing's mark: each case makes its own where it needs them (the shipped
        // game's story tests play the rooms as placed).
        {
            txl::Instance self{nullptr};
            for (int32_t o : {obj::obj_char2_s3, obj::obj_charm_s3, obj::obj_tavro_interview_s3, obj::obj_tavro_idle_s4,
                              obj::obj_tavro_fall, obj::obj_tavro_post_tut, obj::obj_camera, obj::obj_295})
                TXL_WITH(Value(o)) bi::instance_destroy();
        }
        ASSERT_GT(StepUntil([this] { return Settled(); }, 100), 0);
    }
    bool Settled() const { return Value(txl::Instance{controller}.alarm[0]).Real() < 0 && Value(txl::Instance{controller}.alarm[1]).Real() < 0; }
    Value Make(double x, double y, const char* object) { return Id(world.Create(float(x), float(y), object)); }
    // The key down through one step, up before the next.
    void Tap(int key) {
        IO_PostKeyDown(key, false);
        world.Step(1);
        IO_PostKeyUp(key);
    }
    // Steps until the test holds or the limit passes; the steps taken.
    template <typename Until>
    int StepUntil(Until until, int limit) {
        for (int n = 1; n <= limit; ++n) {
            world.Step(1);
            if (until()) return n;
        }
        return -1;
    }
    // The scene box opens in the nth step from now, not before.
    void BoxOpensInStep(int n) {
        world.Step(n - 1);
        ASSERT_EQ(Count(obj::obj_dialog_scene), 0);
        world.Step(1);
        ASSERT_EQ(Count(obj::obj_dialog_scene), 1);
    }
    // The box closes as its last page's end closes it: destroyed, its room's follow-up run.
    static void CloseBox() {
        txl::Instance self{nullptr};
        TXL_WITH(Value(obj::obj_dialog_scene)) bi::instance_destroy();
    }
};

}  // namespace scene_test
