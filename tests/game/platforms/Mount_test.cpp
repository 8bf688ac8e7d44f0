// The mount-coloured platform: its one-way top at its start only while the player rides, out of
// the room on foot; its look (frame 0 still while riding, animated over frames 1 and up on foot,
// 0.15 a step at first and 0.1 after a ride) and its drawing in the mount's colours.
#include "PlatformsWorld.h"

#include <vector>

using namespace platforms_test;

namespace {
class Mount : public PlatformsWorld {
protected:
    void SetUp() override {
        PlatformsWorld::SetUp();
        G[v::mount] = 0;
    }
    void TearDown() override {
        G[v::mount] = 0;
        PlatformsWorld::TearDown();
    }
    static std::vector<double> TopAt(const Value& p) {
        txl::Instance top = At(At(p)[v::mytop]);
        return {Real(top.x), Real(top.y)};
    }
};
}  // namespace

// Each row: the mount value set before a Step, then where the top stands and how it looks.
TEST_F(Mount, FollowsTheMountStepByStep) {
    struct Row {
        double mount;
        std::vector<double> top;
        double speed, index;  // after the Step: a frame set in it advances from the next
    };
    struct Case {
        const char* what;
        double mountAtCreate;
        double speedAtCreate, indexAtCreate;
        std::vector<Row> rows;
    } const cases[] = {
        {"on foot, then riding, then on foot again",
         0, 0.15, 1,
         {{0, {-1000, -1000}, 0.15, 1.15}, {1, {64, 80}, 0, 0}, {1, {64, 80}, 0, 0}, {0, {-1000, -1000}, 0.1, 1}, {0, {-1000, -1000}, 0.1, 1.1}}},
        {"riding from the start", 1, 0, 0, {{1, {64, 80}, 0, 0}, {0, {-1000, -1000}, 0.1, 1}, {0, {-1000, -1000}, 0.1, 1.1}}},
        {"another value changes nothing", 0, 0.15, 1, {{2, {64, 80}, 0.15, 1.15}, {0, {-1000, -1000}, 0.15, 1.3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        G[v::mount] = c.mountAtCreate;
        const Value p = Make(64, 80, obj::obj_platform_fendro);
        EXPECT_EQ(TopAt(p), (std::vector<double>{64, 80}));
        EXPECT_EQ(Real(At(At(p)[v::mytop]).object_index), obj::obj_semisolid);
        EXPECT_EQ(Real(At(p).image_speed), float(c.speedAtCreate));
        EXPECT_EQ(Real(At(p).image_index), c.indexAtCreate);
        int step = 0;
        for (const Row& r : c.rows) {
            SCOPED_TRACE(++step);
            G[v::mount] = r.mount;
            world.Step(1);
            EXPECT_EQ(TopAt(p), r.top);
            EXPECT_EQ(Real(At(p).image_speed), float(r.speed));
            EXPECT_NEAR(Real(At(p).image_index), r.index, 1e-6);
        }
        Clear({obj::obj_platform_fendro, obj::obj_semisolid});
    }
}

// The animation loops over frames 1 and up: its end brings it back to frame 1, never to 0.
TEST_F(Mount, ItsAnimationNeverShowsTheSolidLook) {
    const Value p = Make(64, 80, obj::obj_platform_fendro);
    for (int step = 0; step < 200; ++step) {
        world.Step(1);
        ASSERT_GE(Real(At(p).image_index), 1) << step;
    }
}

// Riding with the mount there: drawn through the palette swap on the mount's colour row, then the
// swap is switched off; on foot, or riding with no mount instance, only switched off.
TEST_F(Mount, DrawsInTheMountsColoursWhileRiding) {
    struct Case {
        const char* what;
        double mount;
        bool fendro;
        bool swapped;
    } const cases[] = {
        {"riding", 1, true, true},
        {"riding, no mount instance", 1, false, false},
        {"on foot", 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        G[v::mount] = c.mount;
        if (c.fendro) At(Make(0, 0, obj::obj_fendro))[v::colour] = 3;
        const Value p = Make(64.5, 80.25, obj::obj_platform_fendro);
        effects_test::Calls calls({{"shader_set", nullptr}, {"shader_reset", nullptr}, {"draw_sprite", nullptr},
                                   {"shader_set_uniform_f", nullptr}});
        Perform(p, 8, 0);
        std::vector<std::string> order;
        for (const auto& e : calls.log)
            if (e.name != "shader_set_uniform_f") order.push_back(e.name);
        if (c.swapped) {
            EXPECT_EQ(order, (std::vector<std::string>{"shader_set", "draw_sprite", "shader_reset"}));
            ASSERT_FALSE(calls.Of("shader_set_uniform_f").empty());
            EXPECT_EQ(calls.Of("shader_set_uniform_f").back()[1].Real(), 3) << "the mount's colour row";
        } else {
            EXPECT_EQ(order, (std::vector<std::string>{"draw_sprite", "shader_reset"}));
        }
        const std::vector<double> drawn = effects_test::Numbers(calls.Of("draw_sprite").at(0));
        EXPECT_EQ(drawn, (std::vector<double>{Real(At(p).sprite_index), Real(At(p).image_index), 64, 80}));
        Clear({obj::obj_platform_fendro, obj::obj_semisolid, obj::obj_fendro});
    }
}
