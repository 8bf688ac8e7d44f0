// The world of the note, ON/OFF and variant-brick tests: the blocks world with the notes, lights,
// platforms, belts, slopes and released items these blocks make, cleared after each test, and the
// switch state put back to off.
#pragma once

#include "BlocksWorld.h"
#include "IO_Main.h"

#include <initializer_list>

namespace blocks_test {
constexpr double kNoteBoost = 5, kBounceStrength = 3;

class Blocks2World : public BlocksWorld {
protected:
    void SetUp() override {
        BlocksWorld::SetUp();
        G[v::onoff_block] = false;
        // The jump and spin-jump controls the launches read, bound to keys nobody holds; the pad
        // slots are asked too, none is plugged in.
        for (int action : {4, 6}) {
            G[v::key][action] = 90 + action;
            G[v::button][action] = 0;
        }
    }
    void TearDown() override {
        IO_ClearInput();
        Clear({obj::obj_note, obj::obj_light_static, obj::obj_noteblock_hidden, obj::obj_noteblock_diagonal_l,
               obj::obj_noteblock_diagonal_r, obj::obj_onoffplatform_red, obj::obj_onoffplatform_blue, obj::obj_solid,
               obj::obj_slopeparent, obj::obj_feather_sprout, obj::obj_beanstalk, obj::obj_mushroom,
               obj::obj_modparent, obj::obj_conveyorparent});
        G[v::onoff_block] = false;
        BlocksWorld::TearDown();
    }
    // A puppet with the note-block speed and bounce strength the tests' table uses.
    CInstance* Jumper(double x, double feet) {
        CInstance* p = Player(x, feet);
        At(p)[v::note_boost] = kNoteBoost;
        At(p)[v::jumpstrength_bounce] = kBounceStrength;
        return p;
    }
    // The key of a control (bound above) held down or let go.
    static void HoldAction(int action, bool down) {
        IO_MergePostedInput();
        if (down) IO_PostKeyDown(90 + action, false);
        else IO_PostKeyUp(90 + action);
        IO_MergePostedInput();
    }
    static int Count(int32_t object) { return int(bi::instance_number(object).Real()); }
    static txl::Instance First(int32_t object) { return txl::Of(Value(object)); }
};
}  // namespace blocks_test
