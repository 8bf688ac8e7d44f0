// The world of the terrain's gadgets: the springboards, the bumper, the boost panel and the wall
// triangles, met by the terrain tests' standing player (rows y - 16 .. y + 15) given the player
// variables the gadgets read, or by the player tests' fixture moving on its own. The jump, run and
// spin actions have keys of their own; a collision event runs with the player as other.
#pragma once

#include "TerrainWorld.h"
#include "scripts/player/Player_Constants.h"

namespace terrain_test {

constexpr int kAlarm = 2, kCollision = 4, kAnimationEnd = 7;
constexpr int kJumpKey = 'Z', kSpinKey = 'C';

class GadgetWorld : public TerrainWorld {
protected:
    void SetUp() override {
        TerrainWorld::SetUp();
        G[v::key][4] = kJumpKey;
        G[v::key][6] = kSpinKey;
        G[v::mount] = 0;
        G[v::gw] = 320;  // the view's size, for a camera
        G[v::gh] = 240;
        G[v::pitch] = 1;
    }

    // The standing player with what a player's Create gives it (the hero's launch speeds and caps).
    CInstance* Rider(double x, double feet) {
        CInstance* p = Player(x, feet);
        txl::Instance r = At(p);
        r[v::holding] = 0;
        r[v::control_enable] = true;
        r[v::xscale] = 1;
        r[v::jumping] = 0;
        r[v::jumpstyle] = 0;
        r[v::flying] = 0;
        r[v::floatnow] = 0;
        r[v::floating] = 0;
        r[v::squat_ready] = 0;
        r[v::squat_time] = 0;
        r[v::hitcombo] = 0;
        r[v::crouch] = 0;
        r[v::swimming] = false;
        r[v::run] = false;
        r[v::pmeter] = 0;
        r[v::trampoline_boost] = 7.5;
        r[v::note_boost] = 6.0;
        r[v::hspeed_walk] = 1.25;
        r[v::hspeed_run] = 2.25;
        r[player::kChar] = 0;  // the hero, as a wall runner reads it
        r[v::hspeed_run_full] = 3.0;
        return p;
    }

    // The gadget's collision with the player, the player as other.
    static void Touch(CInstance* gadget, CInstance* player) {
        txl::Instance self{nullptr};
        TXL_WITH(Id(player)) {
            TXL_WITH(Id(gadget)) { bi::event_perform({kCollision, obj::obj_playerparent}); }
        }
    }

    // Exactly these keys held from now on.
    static void Keys(bool jump, bool run, bool spin) {
        IO_ClearInput();
        IO_MergePostedInput();  // the first merge takes the frame's state: before the keys go down
        for (auto [key, down] : {std::pair{kJumpKey, jump}, {kRunKey, run}, {kSpinKey, spin}})
            if (down) IO_PostKeyDown(key, false);
        IO_MergePostedInput();
    }

    static double Num(CInstance* i, const txl::VariableName& name) { return Value(At(i)[name]).Real(); }
    static int Count(int32_t object) { return int(bi::instance_number(object).Real()); }
};

}  // namespace terrain_test
