// Level control VI's world: the goal's world (the game controller, a 320 x 240 view at the room's
// corner, the game's globals, a puppet player, the way into a room) with the areas, the palace
// outlines, the count gates and the castle doors, and the sounds they play.
#pragma once

#include "GoalWorld.h"

namespace area_test {

using namespace goal_test;
// The placed instances of rm_la_areas (id = 100001 + row).
constexpr double kDialogueA = 108201, kDialogueB = 108202, kMessage = 108203, kGateNear = 108204, kGateFar = 108205;

inline CInstance* Placed(double id) { return txl::Of(Value(id)).AsInstance(); }

class AreaWorld : public GoalWorld {
protected:
    // The view's top-left corner where the camera and the screen-relative objects read it.
    void ViewAt(double x, double y) {
        bi::camera_set_view_pos({bi::view_get_camera(0), x, y});
        G[v::gx] = x;
        G[v::gy] = y;
    }
    static bool Exists(CInstance* i) { return i && bi::instance_exists(Id(i)).Truthy(); }
    static bool Exists(double id) { return bi::instance_exists(id).Truthy(); }
};

// The sounds played while it is in scope, by asset.
class Sounds {
public:
    Sounds() : calls(Watched({"audio_play_sound"})) {}
    int Of(double sound) const {
        int n = 0;
        for (const std::vector<Value>& a : calls.Of("audio_play_sound"))
            if (a[0].Real() == sound) ++n;
        return n;
    }

private:
    Calls calls;
};

}  // namespace area_test
