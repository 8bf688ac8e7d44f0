// Level control IV's world: the goal's world (the game controller, a 320 x 240 view, the game's
// globals, a puppet player, held keys through the game's bindings) with the doors, the branch
// warps, a quiet level controller and the sounds they play.
#pragma once

#include <string>

#include "AreaWorld.h"
#include "Code_Error.h"
#include "QuietController.h"

namespace door_test {

using namespace area_test;
constexpr double kDoorSound = 42, kUnlockSound = 70, kKeyGoneSound = 24;
constexpr double kUnlockedSprite = 423, kOutline = 425, kSwitchDoor = 426, kSmoke = 1313;
constexpr int kAnimationEnd = 7;
constexpr double kDoorX = 100, kDoorY = 200;

class DoorWorld : public AreaWorld {
protected:
    void SetUp() override {
        AreaWorld::SetUp();
        // The level controller's globals, with the game's own key bindings kept for the presses.
        const Value keys = G[v::key], buttons = G[v::button];
        level_test::LevelStepGlobals();
        G[v::key] = keys;
        G[v::button] = buttons;
        G[v::powerup] = 0;
        level = level_test::QuietLevelController(world, 0, 0);
        At(level)[v::switchon] = 0;
    }
    // Up goes down now: pressed in this step only.
    void PressUp() {
        ReleaseKeys();
        Hold(kUp);
    }
    CInstance* Door(const char* object, double destination = kNoone, double exitId = 5) {
        CInstance* door = Make(object, kDoorX, kDoorY);
        At(door)[v::destination] = destination;
        At(door)[v::exit_id] = exitId;
        return door;
    }
    static double Room() { return txl::BuiltinGlobal(v::room).Real(); }
    // The script error the call raises, "" when none.
    template <typename F>
    static std::string ErrorOf(F call) {
        try {
            call();
        } catch (const QBTXLException& e) {
            return e.what();
        }
        return "";
    }

    CInstance* level = nullptr;
};

}  // namespace door_test
