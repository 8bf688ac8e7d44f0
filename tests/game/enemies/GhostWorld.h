// The ghosts' world: the main-road enemies' world with what the ghosts leave (after-images, the
// block's solids, the ring's placement) cleared too, a player facing a given way, and stepping
// until something has happened.
#pragma once

#include "EnemiesWorld.h"

namespace enemies_test {
class GhostWorld : public EnemiesWorld {
protected:
    void TearDown() override {
        Clear({obj::obj_boo_trail, obj::obj_solid_moving, obj::obj_booring});
        EnemiesWorld::TearDown();
    }
    // The counting player, feet on row y, facing right (1) or left (-1).
    CInstance* Facing(double x, double y, double xscale) {
        CInstance* p = Player(x, y);
        At(p)[v::xscale] = xscale;
        return p;
    }
    // Steps the world until done() holds, at most `most` steps; the steps taken.
    template <class Done>
    int StepUntil(Done done, int most = 400) {
        int steps = 0;
        while (!done() && steps < most) {
            world.Step(1);
            ++steps;
        }
        return steps;
    }
};
}  // namespace enemies_test
