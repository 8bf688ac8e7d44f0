// The story machinery's world: the villagers' world (its controller, view and floor of solids, which
// stand in for the rest of the game) with a release of the jump action as play makes one and a
// timeline run on an instance as a runner runs it.
#pragma once

#include "NpcWorld.h"

namespace story_test {

using namespace npc_test;

constexpr int kJumpKey = kConfirmKey;  // action 4
constexpr const char* kCounterCard = "spr_card_counter";
constexpr const char* kPlainCard = "spr_card_plain";

// Instances are held by reference, as play holds them: one may be gone by the time it is asked.
inline Value Own(const Value& id, const char* name) { return bi::variable_instance_get({id, name}); }
inline void SetOwn(const Value& id, const char* name, const Value& value) { bi::variable_instance_set({id, name, value}); }
inline bool Alive(const Value& id) { return bi::instance_exists(id).Truthy(); }
inline double Real(const Value& id, const txl::VariableName& name) { return txl::Of(id)[name].Get().Real(); }
inline void Remove(const Value& id) {
    txl::Instance self{nullptr};
    if (Alive(id)) TXL_WITH(id) bi::instance_destroy();
}

class StoryWorld : public NpcWorld {
public:
    using NpcWorld::MakeNpc;
    using NpcWorld::world;

protected:
    void TearDown() override {
        if (IO_KeyDown(kJumpKey)) IO_PostKeyUp(kJumpKey);
        NpcWorld::TearDown();
    }
    // Jump held through one step; the next step sees it released.
    void ReleaseJump() {
        IO_PostKeyDown(kJumpKey, false);
        world.Step(1);
        IO_PostKeyUp(kJumpKey);
        world.Step(1);
    }
    // The timeline started on the instance from position 0, as a runner starts it.
    static void Run(const Value& runner, const char* timeline) {
        SetOwn(runner, "timeline_index", bi::asset_get_index(timeline));
        SetOwn(runner, "timeline_position", 0);
        SetOwn(runner, "timeline_running", true);
    }
    // A card made as the scene actors make one: at the view's centre, depth -100, its picture set.
    Value Card(const char* object, const char* sprite = kCounterCard) {
        const Value card = Id(world.Create(160, 120, object));
        txl::Of(card).depth = -100;
        txl::Of(card).sprite_index = bi::asset_get_index(sprite);
        return card;
    }
};

}  // namespace story_test
