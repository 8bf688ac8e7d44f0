// Setting off: two steps after it is made, each of these walkers goes toward the player's side at
// its own pace (right when level with the player, left with none) and faces its way; its aim does
// not look at a speed it already had.
#include "WalkerWorld.h"

#include <string>

using namespace walkers_test;

namespace {
constexpr double kSetOffX = 100;
// The ceiling walker hangs under a strip whose underside is row 100.
constexpr double kSetOffCeiling = 100;

class SettingOff : public WalkerWorld {
protected:
    // The walker at x on its ground, its box's bottom row on the floor's top or its top under the
    // ceiling, whatever its sprite's origin.
    CInstance* OnItsGround(const std::string& object) {
        const bool ceiling = object == "obj_nokobombette_ceiling";
        if (ceiling) Block("obj_solid", 0, kSetOffCeiling - 16, 320, 16);
        else Floor();
        CInstance* w = Walker(kSetOffX, 0, object.c_str());
        At(w).y = ceiling ? kSetOffCeiling - Real(At(w).bbox_top) : kFloor - 1 - Real(At(w).bbox_bottom);
        return w;
    }
};
}  // namespace

TEST_F(SettingOff, TowardThePlayer) {
    struct Kind {
        const char* object;
        double pace;
    } walkers[] = {{"obj_megamole", 1},       {"obj_nokobombette", 0.25}, {"obj_nokobombette_ceiling", 0.25},
                   {"obj_paramushlet", 0.5},  {"obj_pararoundlet", 0.5}};
    struct Case {
        bool player;
        double playerX, side;
    } cases[] = {{false, 0, -1}, {true, kSetOffX, 1}, {true, kSetOffX - 0.5, -1}, {true, 260, 1}, {true, 10, -1}};
    for (const Kind& w : walkers)
        for (const Case& c : cases) {
            const std::string label = std::string(w.object) + " " + std::to_string(c.player) + " " + std::to_string(c.playerX);
            if (c.player) Player(c.playerX, 30);  // above the ceiling walker, which it would light
            CInstance* walker = OnItsGround(w.object);
            world.Step(1);
            EXPECT_EQ(Real(At(walker).hspeed), 0) << label;
            EXPECT_EQ(Var(walker, v::xscale), -1) << label;
            world.Step(1);
            EXPECT_EQ(Real(At(walker).hspeed), c.side * w.pace) << label;
            world.Step(1);
            EXPECT_EQ(Var(walker, v::xscale), c.side) << label;
            At(walker).x = kSetOffX;
            At(walker).hspeed = -c.side * 3;
            Perform(walker, kAlarm, 10);
            EXPECT_EQ(Real(At(walker).hspeed), c.side * w.pace) << label;
            ClearAll();
            Clear({obj::obj_semisolid_moving});
        }
}
