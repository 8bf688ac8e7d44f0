// The accordion platforms' timetables: which alarm is armed after each step, where the four blocks
// stand at every stop and the centre piece's scale, on 16-pixel cells; a missing block is skipped,
// and the placed row platform whose room code sets a 30-step period.
#include "PlatformsWorld.h"

#include <optional>
#include <vector>

using namespace platforms_test;

// The placed row platform's creation code in its room.
void txl_Object_RoomCC_rm_level_1s1_a_5(QBObjectBase* self, QBObjectBase* other);

namespace {
const txl::VariableName* const kBlocks[] = {&v::llb, &v::lrb, &v::rlb, &v::rrb};

class Accordion : public PlatformsWorld {
protected:
    void SetUp() override {
        PlatformsWorld::SetUp();
        Make(0, 0, obj::obj_SharedTweener);
    }
    // The one alarm armed, -1 with none or more.
    static int Armed(const Value& p, int alarms) {
        int armed = -1;
        for (int a = 0; a < alarms; ++a) {
            if (Real(At(p).alarm[a]) <= 0) continue;
            if (armed >= 0) return -1;
            armed = a;
        }
        return armed;
    }
    static std::vector<double> Along(const Value& p, bool alongX) {
        std::vector<double> at;
        for (const txl::VariableName* b : kBlocks) {
            const Value block = At(p)[*b];
            at.push_back(!Alive(block) ? -1 : alongX ? Real(At(block).x) : Real(At(block).y));
        }
        return at;
    }
    static std::vector<double> Across(const Value& p, bool alongX) { return Along(p, !alongX); }
};

// A row of the timetable: after `step` steps from the platform's creation, `alarm` is the one
// armed (the one before it has just fired) and the blocks stand at `blocks` along the axis.
struct Stop {
    int step;
    int alarm;
    std::optional<std::vector<double>> blocks;
    std::optional<double> scale;
};

struct Timetable {
    const char* what;
    int object;
    int alarms;
    bool alongX;
    double waittime;  // set after Create as the room code sets it; 0 leaves Create's
    std::vector<Stop> stops;
};

// Placed at (200, 120): the blocks' cell is (192, 112), out at -32, -16, +16, +32 along the axis.
const std::vector<double> kInX = {192, 192, 192, 192}, kOutX = {160, 176, 208, 224};
const std::vector<double> kInY = {112, 112, 112, 112}, kOutY = {80, 96, 128, 144};

const Timetable kTimetables[] = {
    {"row, period 60: 301-step cycles, the first push-out at 60",
     obj::obj_platform_accordion_h, 4, true, 0,
     {{59, 0, kInX, 1.5}, {60, 1, std::nullopt, std::nullopt}, {120, 1, std::nullopt, std::nullopt},
      {121, 2, kOutX, 1}, {209, 2, kOutX, 1}, {210, 3, std::nullopt, std::nullopt}, {240, 3, kInX, std::nullopt},
      {270, 3, kInX, std::nullopt}, {271, 0, kInX, std::nullopt}, {360, 0, kInX, 1.5}, {361, 1, std::nullopt, std::nullopt},
      {422, 2, kOutX, 1}, {511, 3, std::nullopt, std::nullopt}, {572, 0, kInX, std::nullopt}, {662, 1, std::nullopt, std::nullopt}}},
    {"column, fixed period 60: the first push-out at 90",
     obj::obj_platform_accordion_v, 4, false, 0,
     {{89, 0, kInY, 1.5}, {90, 1, std::nullopt, std::nullopt}, {151, 2, kOutY, 1}, {240, 3, std::nullopt, std::nullopt},
      {301, 0, kInY, std::nullopt}, {390, 0, kInY, 1.5}, {391, 1, std::nullopt, std::nullopt}, {452, 2, kOutY, 1}}},
    {"row, period 30 from its room code: the first push-out still at 60, then 181-step cycles",
     obj::obj_platform_accordion_h, 4, true, 30,
     {{59, 0, kInX, 1.5}, {60, 1, std::nullopt, std::nullopt}, {91, 2, kOutX, 1}, {149, 2, kOutX, 1},
      {150, 3, std::nullopt, std::nullopt}, {181, 0, kInX, std::nullopt}, {240, 0, kInX, 1.5},
      {241, 1, std::nullopt, std::nullopt}, {272, 2, kOutX, 1}, {331, 3, std::nullopt, std::nullopt},
      {362, 0, kInX, std::nullopt}, {422, 1, std::nullopt, std::nullopt}}},
    {"row then column, stepped: 481-step cycles, snapped at every stop",
     obj::obj_platform_accordion_hv, 8, true, 0,
     {{89, 0, kInX, 1}, {90, 1, std::nullopt, std::nullopt}, {120, 1, std::vector<double>{161, 176.5, 207.5, 223}, 1},
      {121, 2, kOutX, 1}, {209, 2, kOutX, 1}, {210, 3, std::nullopt, std::nullopt}, {241, 4, kInX, 1},
      {329, 4, kInX, 1}, {330, 5, std::nullopt, std::nullopt}, {361, 6, std::nullopt, 1}, {449, 6, std::nullopt, 1},
      {450, 7, std::nullopt, std::nullopt}, {481, 0, kInX, 1}, {570, 0, kInX, 1}, {571, 1, std::nullopt, std::nullopt},
      {602, 2, kOutX, 1}}},
};
}  // namespace

TEST_F(Accordion, FollowsItsTimetable) {
    for (const Timetable& t : kTimetables) {
        SCOPED_TRACE(t.what);
        const Value p = Make(200, 120, t.object);
        if (t.waittime != 0) {
            txl_Object_RoomCC_rm_level_1s1_a_5(At(p).Object(), At(p).Object());
            ASSERT_EQ(Num(p, v::waittime), t.waittime);
        }
        int step = 0;
        for (const Stop& s : t.stops) {
            world.Step(s.step - step);
            step = s.step;
            SCOPED_TRACE(step);
            EXPECT_EQ(Armed(p, t.alarms), s.alarm);
            if (s.blocks) {
                EXPECT_EQ(Along(p, t.alongX), *s.blocks);
                EXPECT_EQ(Across(p, t.alongX), t.alongX ? kInY : kInX) << "never moved across";
            }
            if (s.scale) {
                EXPECT_EQ(Real(At(p).image_xscale), *s.scale);
                EXPECT_EQ(Real(At(p).image_yscale), *s.scale);
            }
            EXPECT_EQ(Real(At(p).x), 200);
            EXPECT_EQ(Real(At(p).y), 120);
        }
        Clear({t.object, obj::obj_accordion_block});
    }
}

// The stepped one's column phase: the first block rises, all snapped to the grid at each stop.
TEST_F(Accordion, TheSteppedOneRisesAndSinksAlongItsColumn) {
    const Value p = Make(200, 120, obj::obj_platform_accordion_hv);
    world.Step(360);
    EXPECT_EQ(Along(p, false), (std::vector<double>{81, 96.5, 127.5, 143}));
    world.Step(1);
    EXPECT_EQ(Along(p, false), kOutY);
    EXPECT_EQ(Along(p, true), kInX);
    world.Step(120);
    EXPECT_EQ(Along(p, false), kInY);
}

// Placed off the grid, the first stop puts every block on the nearest cell, and they keep to it.
TEST_F(Accordion, TheSteppedOnePlacedOffTheGridSnapsAtItsFirstStop) {
    const Value p = Make(100, 100, obj::obj_platform_accordion_hv);  // blocks from (92, 92)
    world.Step(121);
    EXPECT_EQ(Along(p, true), (std::vector<double>{64, 80, 112, 128}));  // from 61, 76.5, 107.5, 123
    EXPECT_EQ(Along(p, false), (std::vector<double>{96, 96, 96, 96}));
    world.Step(120);
    EXPECT_EQ(Along(p, true), (std::vector<double>{96, 96, 96, 96}));
}

// Each block starts on the centre's cell, the tweened ones' drawn behind it; the stepped one's at
// the block's own depth.
TEST_F(Accordion, MakesItsBlocksOnItsCell) {
    struct Case {
        int object;
        double scale;
        bool behind;
    } const cases[] = {
        {obj::obj_platform_accordion_h, 1.5, true},
        {obj::obj_platform_accordion_v, 1.5, true},
        {obj::obj_platform_accordion_hv, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        const Value p = Make(200, 120, c.object);
        EXPECT_EQ(Real(bi::instance_number(obj::obj_accordion_block)), 4);
        std::vector<double> ids;
        for (const txl::VariableName* b : kBlocks) {
            const Value block = At(p)[*b];
            ASSERT_TRUE(Alive(block));
            EXPECT_EQ(Real(At(block).x), 192);
            EXPECT_EQ(Real(At(block).y), 112);
            EXPECT_EQ(Real(At(block).depth), c.behind ? Real(At(p).depth) + 1 : -1);
            ids.push_back(Real(block));
        }
        EXPECT_NE(ids[0], ids[1]);
        EXPECT_NE(ids[2], ids[3]);
        EXPECT_EQ(Real(At(p).image_xscale), c.scale);
        EXPECT_EQ(Real(At(p).image_index), 0);
        EXPECT_EQ(Real(At(p).image_speed), 0);
        Clear({c.object, obj::obj_accordion_block});
    }
}

// A block that is gone is skipped; the others go out and in as ever.
TEST_F(Accordion, AMissingBlockIsSkipped) {
    for (int object : {obj::obj_platform_accordion_h, obj::obj_platform_accordion_hv}) {
        SCOPED_TRACE(object);
        const Value p = Make(200, 120, object);
        txl::Instance self{nullptr};
        TXL_WITH(At(p)[v::lrb]) bi::instance_destroy();
        world.Step(121);
        EXPECT_EQ(Along(p, true), (std::vector<double>{160, -1, 208, 224}));
        world.Step(120);
        EXPECT_EQ(Along(p, true), (std::vector<double>{192, -1, 192, 192}));
        Clear({object, obj::obj_accordion_block});
    }
}
