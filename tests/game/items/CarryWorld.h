// The carried objects' world: the items world with a puppet player that obeys input (its big
// mask by number, of its own size), a floor at row 116 under it, the keys of the four ways and run, and a
// bare carried object (16 x 16, hanging from its bottom middle: columns x - 8 .. x + 7, rows
// y - 16 .. y - 1) of no user event 1. Each test leaves the room and the keys as it found them.
#pragma once

#include "ItemsWorld.h"
#include "IO_Main.h"

#include <algorithm>
#include <initializer_list>

namespace items_test {

constexpr int kUp = 0, kDown = 1, kLeft = 2, kRight = 3, kRun = 5;
constexpr int kCollision = 4, kRoomEnd = 5, kRoomStart = 4;
constexpr int kKickSound = 72, kPressSound = 122, kJingle = 123, kSwitchMusic = 3;
constexpr int kMaskBig = 7034, kMaskSmall = 7035;
constexpr int kFloor = 116;
constexpr double kOneUpCode = 11;
// Speeds are kept in single precision.
constexpr double kSpeedError = 1e-6;
constexpr int kActionKeys[] = {'I', 'K', 'J', 'L', 0, 'X'};

class CarryWorld : public ItemsWorld {
protected:
    void SetUp() override {
        ItemsWorld::SetUp();
        for (int a : {kUp, kDown, kLeft, kRight, kRun}) G[v::key][a] = kActionKeys[a];
        G[v::mount] = 0;
        G[v::carrieditem] = kNoone;
        G[v::carriedsprite] = kNoone;
    }
    void TearDown() override {
        IO_ClearInput();
        Clear({obj::obj_spinthump, obj::obj_smoke, obj::obj_solid, obj::obj_slopeparent, obj::obj_iceparent,
               obj::obj_player_warp, obj::obj_player_door, obj::obj_levelcontrol, obj::obj_light_npc,
               obj::obj_lightcontrol, obj::obj_assistantselect, obj::obj_pblock_off, obj::obj_pblock_on});
        G[v::player] = 0;
        G[v::mount] = 0;
        ItemsWorld::TearDown();
    }

    // The puppet standing on row `feet`, facing right, with control and its hands free.
    CInstance* Holder(double x, double feet = kFloor - 1) {
        CInstance* p = Player(x, feet);
        txl::Instance h = At(p);
        h[v::control_enable] = true;
        h[v::holding] = 0;
        h[v::turnnow] = 0;
        h[v::crouch] = false;
        h[v::offset] = 0;
        h[v::kicking] = false;
        return p;
    }
    CInstance* Floor() {
        CInstance* f = Solid(0, kFloor);
        At(f).image_xscale = 20;
        return f;
    }
    // An object already in the player's hands.
    CInstance* Carried(const char* object, CInstance* holder) {
        CInstance* i = Make(object, At(holder).x.Real() + 10, At(holder).y.Real() - 2);
        At(i)[v::held] = 1;
        At(i).gravity = 0;
        At(holder)[v::holding] = 1;
        return i;
    }

    // Exactly these actions held from the next step on; one not held before counts as pressed in it.
    static void Hold(std::initializer_list<int> actions) {
        IO_MergePostedInput();  // the first merge takes the frame's state: a key posted before it would be lost
        for (int a : {kUp, kDown, kLeft, kRight, kRun}) {
            const bool down = std::find(actions.begin(), actions.end(), a) != actions.end();
            if (down && !IO_KeyDown(kActionKeys[a])) IO_PostKeyDown(kActionKeys[a], false);
            if (!down && IO_KeyDown(kActionKeys[a])) IO_PostKeyUp(kActionKeys[a]);
        }
    }
    // The object's collision with the player run as the engine would on contact.
    static void Touch(CInstance* item, CInstance* with, int32_t object) {
        txl::Instance self{nullptr};
        TXL_WITH(Id(with)) TXL_WITH(Id(item)) bi::event_perform({kCollision, object});
    }
    static void Perform(CInstance* i, int type, int number) {
        txl::Instance self{nullptr};
        TXL_WITH(Id(i)) bi::event_perform({type, number});
    }
};

}  // namespace items_test
