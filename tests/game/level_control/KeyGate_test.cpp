// The key gate: only a carried key opens it, once, with its sound and animation; every carried key
// that reaches it goes up in smoke, a free one is left alone; at the end a puff below its place.
#include "AreaWorld.h"

using namespace area_test;

namespace {
constexpr double kGateSound = 56;
using KeyGate = AreaWorld;

void Meet(CInstance* gate, CInstance* key) {
    txl::Instance self{nullptr};
    TXL_WITH(Id(key)) TXL_WITH(Id(gate)) bi::event_perform({kCollision, obj::obj_key});
}
}  // namespace

// By the key's `held` (a truth value): carried keys become smoke at their place and the first
// opens the gate; one not carried changes nothing and stays.
TEST_F(KeyGate, OnlyACarriedKeyOpensIt) {
    struct Case {
        double held;
        bool carried;
    } cases[] = {{1, true}, {0.75, true}, {0.5, false}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        CInstance* gate = Make("obj_keygate", 64, 64);
        EXPECT_TRUE(Value(At(gate)[v::draw]).Truthy());
        CInstance* key = Make("obj_key", 70, 80);
        const double keyId = Id(key).Real();
        At(key)[v::held] = c.held;
        Sounds sounds;
        Meet(gate, key);
        EXPECT_EQ(sounds.Of(kGateSound), c.carried ? 1 : 0);
        EXPECT_EQ(Num(gate, v::ready), c.carried ? 1 : 0);
        EXPECT_EQ(Value(At(gate).image_speed).Real(), c.carried ? 0.5 : 0);
        EXPECT_EQ(Exists(keyId), !c.carried);
        ASSERT_EQ(Count(obj::obj_smoke), c.carried ? 1 : 0);
        if (c.carried) {
            EXPECT_EQ(Value(First(obj::obj_smoke).x).Real(), 70);
            EXPECT_EQ(Value(First(obj::obj_smoke).y).Real(), 80);
        }
        Clear({obj::obj_keygate, obj::obj_key, obj::obj_smoke});
    }
}

// A second carried key while the gate opens is smoke, without a second sound or a restart; at the
// end of the animation a puff 16 pixels below the gate, and the way is free.
TEST_F(KeyGate, OpensOnceAndGoes) {
    CInstance* gate = Make("obj_keygate", 64, 64);
    const double gateId = Id(gate).Real();
    Sounds sounds;
    CInstance* first = Make("obj_key", 70, 80);
    At(first)[v::held] = 1;
    Meet(gate, first);
    world.Step(3);
    const double frame = Value(At(gate).image_index).Real();
    EXPECT_GT(frame, 0);
    CInstance* second = Make("obj_key", 72, 90);
    const double secondId = Id(second).Real();
    At(second)[v::held] = 1;
    Meet(gate, second);
    EXPECT_FALSE(Exists(secondId));
    EXPECT_EQ(sounds.Of(kGateSound), 1);
    EXPECT_EQ(Value(At(gate).image_index).Real(), frame);
    EXPECT_EQ(Count(obj::obj_smoke), 2);
    int steps = 3;
    while (Exists(gateId) && steps < 40) {
        EXPECT_TRUE(bi::position_meeting({72, 80, obj::obj_solid}).Truthy());
        world.Step(1);
        ++steps;
    }
    EXPECT_FALSE(Exists(gateId));
    EXPECT_EQ(steps, 12);  // six frames at 0.5
    EXPECT_EQ(Count(obj::obj_smoke), 3);
    EXPECT_FALSE(bi::position_meeting({72, 80, obj::obj_solid}).Truthy());
    bool below = false;
    txl::Instance self{nullptr};
    TXL_WITH(Value(obj::obj_smoke)) below = below || (self.x.Real() == 64 && self.y.Real() == 80);
    EXPECT_TRUE(below);
}
