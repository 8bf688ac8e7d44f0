// The cape flight's tests: the player fixture in the cape form, and the flyer made from it as the
// movement script makes it (the script itself takes off only for the floating character). The
// flyer's box is the big forms' mask: columns x-8..x+7, rows y-16..y+15.
#pragma once

#include "PlayerPhases.h"

#include <algorithm>
#include <vector>

namespace player_test {

class CapeFlight : public PlayerWorld {
protected:
    static constexpr int kAlarm = 2, kDraw = 8;
    void SetUp() override {
        PlayerWorld::SetUp();
        G[v::powerup] = player::kCapeForm;
        G[v::mount] = 0;
        Clear({obj::obj_cape_fly, obj::obj_smoke, obj::obj_stomp, obj::obj_swim, obj::obj_solid, obj::obj_iceparent,
               obj::obj_slopeparent_ceiling});
    }
    void TearDown() override {
        Clear({obj::obj_cape_fly, obj::obj_playerparent, obj::obj_cape, obj::obj_smoke, obj::obj_stomp, obj::obj_swim,
               obj::obj_solid, obj::obj_semisolid, obj::obj_semisolid_moving, obj::obj_slopeparent, obj::obj_iceparent,
               obj::obj_slopeparent_ceiling, obj::obj_camera});
        bi::audio_stop_all();
        G[v::powerup] = 0;
        G[v::mount] = 0;
        PlayerWorld::TearDown();
    }

    // The player at (x, y) moving by (hspeed, vspeed), facing xscale, in the air; then the flyer it
    // takes off into: flying 2, half its fall, its facing.
    CInstance* TakeOff(double x, double y, double hspeed, double vspeed, double xscale = 1) {
        player = Player(x, y);
        txl::Instance p = At(player);
        p.hspeed = hspeed;
        p.vspeed = vspeed;
        p[v::xscale] = xscale;
        p[v::state] = player::kInAir;
        txl::Instance self{nullptr};
        Value made;
        TXL_WITH(Id(player)) {
            self[v::flying] = 2;
            made = scr::instance_create({self.x, self.y, obj::obj_cape_fly});
            txl::Instance flight = txl::Of(made);
            flight.vspeed = self.vspeed / 2;
            flight.image_xscale = self[v::xscale];
        }
        return txl::Of(made).AsInstance();
    }
    // Exactly these actions held from the next frame the world runs (the first merge after the
    // input was cleared takes the frame's state as posted: it comes first).
    static void Post(const std::vector<Action>& held) {
        IO_MergePostedInput();
        for (int a = 0; a < 7; ++a) {
            const bool down = std::find(held.begin(), held.end(), Action(a)) != held.end();
            if (down && !IO_KeyDown(kKeys[a])) IO_PostKeyDown(kKeys[a], false);
            if (!down && IO_KeyDown(kKeys[a])) IO_PostKeyUp(kKeys[a]);
        }
    }
    // A new step's input, as Hold gives it, from a list made at run time.
    static void Keys(const std::vector<Action>& held) {
        IO_StartStep();
        Post(held);
        IO_MergePostedInput();
    }
    // One Step event of the flyer with exactly these actions held.
    void FlyStep(CInstance* f, const std::vector<Action>& held) {
        Keys(held);
        world.RunEvent(f, kStep, 0);
    }
    static bool Flying() { return bi::instance_exists(obj::obj_cape_fly).Truthy(); }
    static double Get(CInstance* i, const txl::VariableName& name) { return Num(i, name); }
    static double H(CInstance* i) { return Value(At(i).hspeed).Real(); }
    static double V(CInstance* i) { return Value(At(i).vspeed).Real(); }

    CInstance* player = nullptr;
};

}  // namespace player_test
