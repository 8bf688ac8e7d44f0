// The count gate: three thrown-enemy hits inside a message area that still stands open the
// nearest gate once, with its sound and animation, and it leaves a puff below where it stood.
#include "AreaWorld.h"

using namespace area_test;

namespace {
constexpr double kOpenSound = 56;

class CountGate : public AreaWorld {
protected:
    // A thrown enemy, still flying, hits an enemy at (x, y).
    void Hit(double x, double y) {
        CInstance* enemy = Make("obj_enemy_test", x, y);
        At(enemy)[v::vulnerable] = 0;
        CInstance* thrown = Make("obj_carried_test", x, y);
        At(thrown)[v::held] = 0;
        At(thrown).hspeed = 3;
        txl::Instance self{nullptr};
        TXL_WITH(Id(thrown)) TXL_WITH(Id(enemy)) bi::event_perform({kCollision, obj::obj_holdparent_enemy});
        bi::instance_destroy(Id(thrown));
    }
    static double Counted(double gate) { return Value(txl::Of(Value(gate))[v::count]).Real(); }
};
}  // namespace

// Below three nothing happens; at three or more (several in one step) the gate plays its sound
// once, animates at 0.5 and stays solid until its last frame, then a puff 16 pixels below its
// place and the gate are all that is left of it; later counts change nothing.
TEST_F(CountGate, OpensOnceAtThree) {
    struct Case {
        double count;
        bool opens;
    } cases[] = {{0, false}, {2, false}, {3, true}, {5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        CInstance* gate = Make("obj_gate_check", 64, 64);
        const double gateId = Id(gate).Real();
        EXPECT_EQ(Num(gate, v::maxcount), 3);
        EXPECT_TRUE(Value(At(gate)[v::draw]).Truthy());
        At(gate)[v::count] = c.count;
        Sounds sounds;
        int gone = 0;
        for (int step = 1; step <= 40 && !gone; ++step) {
            world.Step(1);
            if (!Exists(gateId)) {
                gone = step;
                break;
            }
            EXPECT_EQ(Value(At(gate).image_speed).Real(), c.opens ? 0.5 : 0);
            EXPECT_EQ(Num(gate, v::ready), c.opens ? 1 : 0);
            EXPECT_TRUE(bi::position_meeting({72, 80, obj::obj_solid}).Truthy());
            if (c.opens) At(gate)[v::count] += 1;
        }
        EXPECT_EQ(sounds.Of(kOpenSound), c.opens ? 1 : 0);
        if (c.opens) {
            EXPECT_EQ(gone, 13);  // the step it starts, then six frames at 0.5
            ASSERT_EQ(Count(obj::obj_smoke), 1);
            EXPECT_EQ(Value(First(obj::obj_smoke).x).Real(), 64);
            EXPECT_EQ(Value(First(obj::obj_smoke).y).Real(), 80);
            EXPECT_FALSE(bi::position_meeting({72, 80, obj::obj_solid}).Truthy());
        } else {
            EXPECT_EQ(gone, 0);
            EXPECT_EQ(Count(obj::obj_smoke), 0);
        }
        Clear({obj::obj_gate_check, obj::obj_smoke});
    }
}

// In the room of two gates: a hit inside the message area counts for the nearer gate only; one
// outside it, or after the player has touched the area away, counts for none. Three counted hits
// open the nearer gate and leave the far one closed.
TEST_F(CountGate, HitsInsideTheMessageAreaCountForTheNearestGate) {
    Into("rm_la_areas");
    struct Case {
        double x, y;
        bool areaTouched;
        double near;
    } cases[] = {{168, 176, false, 1}, {400, 176, false, 0}, {168, 176, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + (c.areaTouched ? " touched" : ""));
        Into("rm_la_areas");
        if (c.areaTouched) {
            Touch(Placed(kMessage), Player(168, 168));
            Clear({obj::obj_message_text, obj::obj_lc_player});
            bi::instance_activate_all();  // the message box held the rest of the room
            world.Step(1);
        }
        Hit(c.x, c.y);
        EXPECT_EQ(Counted(kGateNear), c.near);
        EXPECT_EQ(Counted(kGateFar), 0);
    }
    Into("rm_la_areas");
    for (int hit = 0; hit < 3; ++hit) Hit(168, 176);
    Sounds sounds;
    world.Step(1);
    EXPECT_EQ(sounds.Of(kOpenSound), 1);
    EXPECT_EQ(Num(Placed(kGateNear), v::ready), 1);
    EXPECT_EQ(Num(Placed(kGateFar), v::ready), 0);
}
