// The world of the characters' tests: the player's world with a view at the room's corner, the
// graphics level of each case, and the instances of an object, the one-shot effects among them.
#pragma once

#include "player/PlayerLooks.h"
#include "player/PlayerWorld.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace character_test {
using namespace player_test;

constexpr int kAlarm = 2, kEndStep = 2, kBeginStep = 1, kDraw = 8;

class CharacterWorld : public PlayerWorld {
protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        // View 0 covers the room's first 320 x 240 pixels, through a camera of its own.
        camera = bi::camera_create();
        FixView();
        G[v::graphiclevel] = 0;
        G[v::player] = 0;
        G[v::mount] = 0;
        Clear({obj::obj_smoke, obj::obj_fireball, obj::obj_pavik_boomerang, obj::obj_pavik_boomerang_ice, obj::obj_lava,
               obj::obj_lightcontrol, obj::obj_light_npc, obj::obj_solid});
    }
    void TearDown() override {
        Clear({obj::obj_playerparent, obj::obj_cape, obj::obj_smoke, obj::obj_fireball, obj::obj_pavik_boomerang,
               obj::obj_pavik_boomerang_ice, obj::obj_lava, obj::obj_lightcontrol, obj::obj_light_npc, obj::obj_solid,
               obj::obj_semisolid});
        bi::view_set_camera({0, -1});
        bi::camera_destroy(camera);
        PlayerWorld::TearDown();
    }
    // A player brings its own camera along: the view goes back to the room's corner.
    void FixView() {
        Clear({obj::obj_camera});
        bi::view_set_camera({0, camera});
        bi::camera_set_view_pos({camera, 0, 0});
        bi::camera_set_view_size({camera, 320, 240});
    }
    // The next frame's input: exactly these actions held, posted for the frame to take in.
    static void Next(std::initializer_list<Action> held) {
        for (int a = 0; a < 7; ++a) {
            const bool down = std::find(held.begin(), held.end(), Action(a)) != held.end();
            if (down && !IO_KeyDown(kKeys[a])) IO_PostKeyDown(kKeys[a], false);
            if (!down && IO_KeyDown(kKeys[a])) IO_PostKeyUp(kKeys[a]);
        }
    }
    // An event run as the engine dispatches it, so that an inherited call reaches the parent's.
    static void Perform(CInstance* i, int type, int subevent) {
        txl::Instance self{nullptr};
        TXL_WITH(Id(i)) bi::event_perform({type, subevent});
    }
    void Alarm(CInstance* i, int n) { world.RunEvent(i, kAlarm, n); }
    // The sprite names of the one-shot effects alive, in creation order.
    static std::vector<std::string> Effects() {
        std::vector<std::string> names;
        for (CInstance* s : All(obj::obj_smoke)) names.push_back(SpriteName(At(s).sprite_index));
        return names;
    }
    static double Real(const Value& v) { return v.Real(); }

    Value camera;
};

}  // namespace character_test
