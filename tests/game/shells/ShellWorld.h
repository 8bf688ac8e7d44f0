// The shells' world: the walkers' fixture (a floor whose top is row 200, a test player, events run
// one at a time) with the shell walkers and the shells. Their sprites are 16 pixels square and
// hang from the top middle (columns x-8..x+7, rows y..y+15); the big shells are 32 square about
// their middle.
#pragma once

#include "walkers/WalkerWorld.h"

namespace shells_test {
using namespace walkers_test;

constexpr double kTurtekWalk = 642, kTurtekTurn = 637, kTurtekInAir = 629;
constexpr double kPlainShell = 1276;
constexpr int kUser14 = 24, kWobble = 0, kOwnerOut = 1;
constexpr double kShellTop = kFloor - 16;  // a shell or walker standing on the floor

class ShellWorld : public WalkerWorld {
protected:
    void TearDown() override {
        ClearShells();
        WalkerWorld::TearDown();
    }
    CInstance* Player(double x, double y, double xscale = 1) {
        CInstance* p = world.Create(float(x), float(y), "obj_player_test");
        At(p)[v::xscale] = xscale;
        return p;
    }
    static void ClearShells() {
        ClearAll();
        Clear({obj::obj_shell});
    }
};
}  // namespace shells_test
