// The game's world for the player tests: the player fixture (a child of the player parent with the
// hero's tuning, 16 pixels square hanging from its origin: columns x-8..x+7, rows y..y+15),
// terrain blocks made to measure from the 16-pixel test square, the keys of the game's actions
// held or pressed through the input the checks read, and a player's events run one at a time.
#pragma once

#include "GameWorld.h"
#include "IO_Main.h"
#include "scripts/player/Player_Constants.h"
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"
#include "InstanceId.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace player_test {

constexpr int kCreate = 0, kDestroy = 1, kStep = 3, kOther = 7;
constexpr int kRoomEnd = 5, kBounce = 11, kKick = 12, kFreeze = 23, kRestore = 24, kLanding = 25;
// The actions' keys: up, down, left, right, jump, run, spin.
enum Action { kUp, kDown, kLeft, kRight, kJump, kRun, kSpin };
constexpr int kKeys[] = {38, 40, 37, 39, 90, 88, 67};

inline txl::Instance At(CInstance* i) { return txl::Instance(i); }
inline double Num(CInstance* i, const txl::VariableName& name) { return Value(At(i)[name]).Real(); }
inline bool Alive(CInstance* i) { return bi::instance_exists(Id(i)).Truthy(); }

class PlayerWorld : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Boot()) << world.Log();
        scr::init_globals();
        G[v::gw] = 320;  // the view's size, as the controller sets it
        G[v::gh] = 240;
        G[v::gx] = 0;  // and its corner, as the game's start sets it
        G[v::gy] = 0;
        G[v::pitch] = 1;
        for (int a = 0; a < 10; ++a) {
            G[v::key][a] = a < 7 ? kKeys[a] : 0;
            G[v::button][a] = 0;  // the pad slots are asked too; none is plugged in
        }
        G[v::powerup] = 0;
        IO_ClearInput();
        Clear({obj::obj_playerparent, obj::obj_camera, obj::obj_cape, obj::obj_boundary_top, obj::obj_boundary_bottom,
               obj::obj_boundary_left, obj::obj_boundary_right, obj::obj_semisolid, obj::obj_semisolid_moving,
               obj::obj_slopeparent, obj::obj_player_dead, obj::obj_levelcontrol});
    }
    void TearDown() override { IO_ClearInput(); }

    // A block of terrain from (x, y) to (x + w - 1, y + h - 1), resting there since the last step.
    CInstance* Block(const char* object, double x, double y, double w = 16, double h = 16) {
        CInstance* p = world.Create(float(x), float(y), object);
        txl::Instance block = At(p);
        block.image_xscale = w / 16;
        block.image_yscale = h / 16;
        block.yprevious = y;
        return p;
    }
    CInstance* Player(double x, double y) { return world.Create(float(x), float(y), "obj_player_fixture"); }

    // A new step's input: exactly these actions held; those not held before count as pressed,
    // those let go as released, for the checks until the next call.
    static void Hold(std::initializer_list<Action> held) {
        IO_StartStep();
        for (int a = 0; a < 7; ++a) {
            const bool down = std::find(held.begin(), held.end(), Action(a)) != held.end();
            if (down && !IO_KeyDown(kKeys[a])) IO_PostKeyDown(kKeys[a], false);
            if (!down && IO_KeyDown(kKeys[a])) IO_PostKeyUp(kKeys[a]);
        }
        IO_MergePostedInput();
    }

    // Runs the movement script (or the meter) on the player.
    static void Behave(CInstance* p) {
        txl::Instance self{nullptr};
        TXL_WITH(Id(p)) scr::player_behaviour();
    }
    static void Meter(CInstance* p) {
        txl::Instance self{nullptr};
        TXL_WITH(Id(p)) scr::player_meter();
    }
    void StepEvent(CInstance* p) { world.RunEvent(p, kStep, 0); }

    // The instances of the object, in creation order.
    static std::vector<CInstance*> All(int32_t object) {
        std::vector<CInstance*> found;
        txl::Instance self{nullptr};
        TXL_WITH(Value(object)) found.push_back(self.AsInstance());
        std::reverse(found.begin(), found.end());
        return found;
    }
    static void Clear(std::initializer_list<int32_t> objects) {
        txl::Instance self{nullptr};
        for (int32_t object : objects) TXL_WITH(Value(object)) bi::instance_destroy();
    }

    GameWorld world;
};

}  // namespace player_test
