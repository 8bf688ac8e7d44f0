// The bonus game: the ring blocks' start from their markers, their clockwise travel, the hit from
// below that freezes them and their parking; the centre block's phases, its line check over grids
// of items, the 1-ups it pays and the end of the level.
#include "Blocks3World.h"
#include "level_control/QuietController.h"

#include <array>
#include <string>
#include <vector>

using namespace blocks_test;

namespace {
constexpr int kPressSound = 122, kSuccessSound = 36, kSproutSound = 112, kFanfare = 15;
constexpr int kAlarm = 2;

// The slots in the order top-left, top, top-right, left, right, bottom-left, bottom, bottom-right,
// each with the marker that sends its block clockwise.
const struct {
    double x, y;
    const char* marker;
} kSlots[] = {{80, 48, "obj_right"},  {120, 48, "obj_right"}, {160, 48, "obj_down"},  {80, 88, "obj_up"},
              {160, 88, "obj_down"},  {80, 128, "obj_up"},    {120, 128, "obj_left"}, {160, 128, "obj_left"}};

class Bonus : public Blocks3World {
protected:
    void TearDown() override {
        Clear({obj::obj_bonusblock, obj::obj_bonusblock_center, obj::obj_up, obj::obj_down, obj::obj_left,
               obj::obj_right, obj::obj_1up});
        Blocks3World::TearDown();
    }
    CInstance* Ring(double x, double y, std::initializer_list<const char*> markers = {}) {
        for (const char* m : markers) Make(m, x, y);
        return Make("obj_bonusblock", x, y);
    }
    // The bonus room: the eight ring blocks on their markers and the centre.
    std::vector<CInstance*> Room() {
        std::vector<CInstance*> ring;
        for (const auto& s : kSlots) ring.push_back(Ring(s.x, s.y, {s.marker}));
        centre = Make("obj_bonusblock_center", 120, 88);
        return ring;
    }
    // A finished grid: ring blocks standing frozen on their slots (the order of kSlots; 0 leaves the
    // slot empty) and the centre's item.
    void Grid(std::array<int, 8> items, int middle) {
        for (size_t i = 0; i < items.size(); ++i) {
            if (!items[i]) continue;
            CInstance* b = Ring(kSlots[i].x, kSlots[i].y);
            At(b).image_speed = 0;
            At(b).image_index = items[i];
        }
        centre = Make("obj_bonusblock_center", 120, 88);
        At(centre).image_index = middle;
    }
    std::vector<int> Matched() const {
        std::vector<int> lines;
        for (int k = 0; k < 8; ++k)
            if (Value(At(centre)[v::match][k]).Real() == 1) lines.push_back(k);
        return lines;
    }
    CInstance* centre = nullptr;
};
}  // namespace

// Markers under the block's middle, probed up, down, left, right: each found one is destroyed and
// the last gives the direction at speed 1; none leaves the block standing.
TEST_F(Bonus, TheMarkersUnderARingBlockSetItOff) {
    struct Case {
        std::vector<const char*> markers;
        double hspeed, vspeed;
    } cases[] = {{{"obj_up"}, 0, -1},          {{"obj_down"}, 0, 1},           {{"obj_left"}, -1, 0},
                 {{"obj_right"}, 1, 0},        {{"obj_up", "obj_left"}, -1, 0}, {{"obj_right", "obj_down"}, 1, 0},
                 {{"obj_left", "obj_up"}, -1, 0}, {{}, 0, 0}};
    for (const Case& c : cases) {
        std::string name;
        for (const char* m : c.markers) name += std::string(m) + " ";
        for (const char* m : c.markers) Make(m, 120, 48);
        CInstance* b = Make("obj_bonusblock", 120, 48);
        EXPECT_NEAR(At(b).hspeed.Real(), c.hspeed, 1e-9) << name;
        EXPECT_NEAR(At(b).vspeed.Real(), c.vspeed, 1e-9) << name;
        for (int32_t m : {obj::obj_up, obj::obj_down, obj::obj_left, obj::obj_right}) EXPECT_EQ(Count(m), 0) << name;
        EXPECT_FLOAT_EQ(At(b).image_speed.Real(), 0.3) << name;
        Clear({obj::obj_bonusblock});
    }
}

// Clockwise from the top-left corner: the corners at x 80 and 160, y 48 and 128, a lap in 320 steps.
TEST_F(Bonus, ARingBlockTravelsClockwiseALapIn320Steps) {
    CInstance* b = Ring(80, 48, {"obj_right"});
    const struct {
        int step;
        double x, y;
    } rows[] = {{40, 120, 48}, {80, 160, 48}, {81, 160, 49}, {120, 160, 88}, {160, 160, 128},
                {161, 159, 128}, {240, 80, 128}, {241, 80, 127}, {320, 80, 48}, {321, 81, 48}};
    int at = 0;
    for (const auto& r : rows) {
        world.Step(r.step - at);
        at = r.step;
        EXPECT_EQ(At(b).x.Real(), r.x) << r.step;
        EXPECT_EQ(At(b).y.Real(), r.y) << r.step;
    }
}

// Only a player moving up, its head below the block's middle, in the band along the block's
// bottom (rows 59..64 of a block at y 48) hits it: the player is set just under the block, the
// block freezes and bumps.
TEST_F(Bonus, APlayerJumpingFromBelowFreezesABlockOnce) {
    struct Case {
        double vspeed, top;  // the player's bbox_top
        int used;
        bool hit;
    } cases[] = {{-2, 60, 0, true},  {-2, 57, 0, true},  {-2, 56, 0, false}, {-2, 65, 0, false},
                 {0, 60, 0, false},  {1, 60, 0, false},  {-2, 60, 1, false}, {-2, 60, 3, false}};
    for (const Case& c : cases) {
        const std::string name = "vspeed " + std::to_string(c.vspeed) + " top " + std::to_string(c.top) + " used " +
                                 std::to_string(c.used);
        CInstance* b = Ring(120, 48);
        At(b)[v::used] = c.used;
        CInstance* p = Player(128, c.top + 31);
        At(p).vspeed = c.vspeed;
        world.Step(1);
        EXPECT_EQ(Num(b, v::used), c.hit ? 1 : c.used) << name;
        EXPECT_EQ(At(b).image_speed.Real() == 0, c.hit) << name;
        EXPECT_EQ(Playing(kBumpSound) && Playing(kPressSound), c.hit) << name;
        if (c.hit) {
            EXPECT_EQ(At(p).vspeed.Real(), 0) << name;
            EXPECT_EQ(At(p).bbox_top.Real(), 64) << name;
            EXPECT_EQ(Value(At(b).alarm[0]).Real(), 4) << name;
        }
        Clear({obj::obj_bonusblock, obj::obj_playerparent});
        bi::audio_stop_all();
    }
}

// The frame a hit freezes: the middle of the item shown.
TEST_F(Bonus, TheFreezeKeepsTheItemShown) {
    const struct {
        double index, frozen;
    } rows[] = {{0, 2}, {2.5, 2}, {3.99, 2}, {3.995, 10}, {4, 6}, {7.99, 6}, {7.995, 10}, {8, 10}, {11.7, 10}};
    for (const auto& r : rows) {
        CInstance* b = Ring(120, 48);
        At(b).image_index = r.index;
        UserEvent(b, 0);
        EXPECT_EQ(At(b).image_index.Real(), r.frozen) << r.index;
        EXPECT_EQ(At(b).image_speed.Real(), 0) << r.index;
        Clear({obj::obj_bonusblock});
    }
}

// The drawn bump, step by step from the hit: up 2.25 a step to -9, back to 0 by the eighth step.
TEST_F(Bonus, TheBumpRisesToNineAndBackInEightSteps) {
    CInstance* b = Ring(120, 48);
    CInstance* p = Player(128, 91);
    At(p).vspeed = -2;
    std::vector<double> offsets;
    for (int step = 0; step < 9; ++step) {
        world.Step(1);
        offsets.push_back(Num(b, v::yoffset));
    }
    EXPECT_EQ(offsets, (std::vector<double>{-2.25, -4.5, -6.75, -9, -6.75, -4.5, -2.25, 0, 0}));
    EXPECT_EQ(At(b).y.Real(), 48);
}

// Told to park, a travelling block goes straight on to the next slot and stops there; a parked
// block stands snapped to the 8-pixel grid every step.
TEST_F(Bonus, ABlockParksOnTheNextSlot) {
    CInstance* b = Ring(80, 48, {"obj_right"});
    world.Step(10);
    At(b)[v::used] = 2;
    world.Step(29);
    EXPECT_EQ(Num(b, v::used), 2);
    world.Step(1);
    EXPECT_EQ(At(b).x.Real(), 120);
    world.Step(1);
    EXPECT_EQ(Num(b, v::used), 3);
    EXPECT_EQ(At(b).speed.Real(), 0);
    EXPECT_EQ(At(b).x.Real(), 120);
    At(b).x = 123.4;
    At(b).speed = 2;
    world.Step(1);
    EXPECT_EQ(At(b).x.Real(), 120);
    EXPECT_EQ(At(b).speed.Real(), 0);
}

// Grids of items (kSlots' order, then the centre) -> the lines matched, the rewards and the sound.
// A line through the middle needs both its ring blocks on the centre's item; a line on the ring
// its three blocks equal. A missing bottom-left block leaves the rising diagonal unmatched, though
// its rectangle meets the neighbours.
TEST_F(Bonus, TheLineCheckJudgesTheGrid) {
    struct Case {
        const char* grid;
        std::array<int, 8> ring;
        int middle;
        std::vector<int> lines;
    } cases[] = {
        {"no match", {6, 10, 6, 10, 10, 6, 10, 6}, 2, {}},
        {"all equal", {2, 2, 2, 2, 2, 2, 2, 2}, 2, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"one line through the middle", {6, 2, 10, 10, 6, 10, 2, 6}, 2, {0}},
        {"one line on the ring", {6, 6, 6, 10, 10, 2, 10, 6}, 2, {4}},
        {"two equal beside a different centre", {2, 10, 6, 10, 10, 2, 6, 10}, 6, {}},
        {"no bottom-left block", {2, 2, 2, 2, 2, 0, 2, 2}, 2, {0, 1, 3, 4, 7}},
    };
    for (const Case& c : cases) {
        Grid(c.ring, c.middle);
        UserEvent(centre, 0);
        EXPECT_EQ(Matched(), c.lines) << c.grid;
        EXPECT_EQ(Num(centre, v::total), double(c.lines.size())) << c.grid;
        EXPECT_EQ(Num(centre, v::rewards), double(c.lines.size())) << c.grid;
        EXPECT_EQ(Playing(kSuccessSound), !c.lines.empty()) << c.grid;
        EXPECT_EQ(Playing(kFailureSound), c.lines.empty()) << c.grid;
        Clear({obj::obj_bonusblock, obj::obj_bonusblock_center});
        bi::audio_stop_all();
    }
}

// The whole game at exact steps: all frozen -> parking on the next slot; all standing -> the check
// 60 steps later; the lines white, then changing colour every 20 steps; a 1-up at (32, 48), depth
// 10, walking by itself; the end test 120 steps after it, again 120 steps later while the 1-up is
// there; then the fanfare, the controller's alarm 1 and every player cleared. An alarm that an
// earlier one sets runs down once in the same step: the lines stay white 9 steps, the first 1-up
// comes 59 steps after the check and the first end test 119 after it.
TEST_F(Bonus, TheCentreRunsTheGameToTheEnd) {
    std::vector<CInstance*> ring = Room();
    At(centre).image_index = 2;
    CInstance* p = Player(300, 200);
    At(p)[v::cleared] = 0;  // as the player's own Create leaves it
    world.Step(5);
    EXPECT_EQ(Num(centre, v::check), 0);
    for (CInstance* b : ring) {
        UserEvent(b, 0);
        At(b)[v::used] = 1;
    }
    int standing = 0;
    for (int step = 1; step <= 60 && !standing; ++step) {
        world.Step(1);
        if (step == 1) {
            EXPECT_GE(Num(centre, v::check), 1);
            for (CInstance* b : ring) EXPECT_GE(Num(b, v::used), 2);
        }
        if (Num(centre, v::check) == 2) standing = step;
    }
    ASSERT_GT(standing, 0);
    // Each on the slot after its own; then the picks: the middle column on the centre's item only.
    const int items[8] = {6, 2, 10, 10, 6, 10, 2, 6};
    for (CInstance* b : ring) {
        EXPECT_EQ(At(b).speed.Real(), 0);
        for (size_t i = 0; i < 8; ++i)
            if (At(b).x.Real() == kSlots[i].x && At(b).y.Real() == kSlots[i].y) At(b).image_index = items[i];
    }
    EXPECT_EQ(At(ring[0]).x.Real(), 120);  // the top-left block went on to the top slot
    world.Step(59);
    EXPECT_EQ(Num(centre, v::check), 2);
    world.Step(1);  // 60 steps after all stood
    EXPECT_EQ(Num(centre, v::check), 3);
    EXPECT_EQ(Matched(), (std::vector<int>{0}));
    EXPECT_TRUE(Playing(kSuccessSound));
    const struct {
        int after;
        bool flash;
    } flashes[] = {{8, false}, {9, true}, {28, true}, {29, false}, {49, true}};
    int at = 0;
    for (const auto& f : flashes) {
        world.Step(f.after - at);
        at = f.after;
        EXPECT_EQ(Value(At(centre)[v::flash]).Truthy(), f.flash) << f.after;
    }
    world.Step(58 - at);
    EXPECT_EQ(Count(obj::obj_1up), 0);
    world.Step(1);
    ASSERT_EQ(Count(obj::obj_1up), 1);
    EXPECT_EQ(First(obj::obj_1up).xstart.Real(), 32);
    EXPECT_EQ(First(obj::obj_1up).ystart.Real(), 48);
    EXPECT_TRUE(Playing(kSproutSound));
    world.Step(119);  // the end test finds the 1-up and waits 120 more
    EXPECT_EQ(Value(At(centre).alarm[3]).Real(), 120);
    EXPECT_EQ(Value(At(p)[v::cleared]).Real(), 0);
    EXPECT_FALSE(Playing(kFanfare));
    // The 1-up collected, the end test ends the level.
    Clear({obj::obj_1up});
    level_test::LevelStepGlobals();
    CInstance* controller = level_test::QuietLevelController(world, 0, 0);
    world.RunEvent(centre, kAlarm, 3);
    EXPECT_TRUE(Playing(kFanfare));
    EXPECT_EQ(Value(At(p)[v::cleared]).Real(), 1);
    EXPECT_EQ(Value(At(controller).alarm[1]).Real(), 1);
}

// A reward: the sprout sound and a 1-up at (32, 48), depth 10, free to walk off by itself, and the
// next in 60 steps; with none left, the end test in 60.
TEST_F(Bonus, ARewardIsAOneUpThatWalksOff) {
    Grid({2, 2, 2, 2, 2, 2, 2, 2}, 6);
    At(centre)[v::rewards] = 2;
    world.RunEvent(centre, kAlarm, 1);
    ASSERT_EQ(Count(obj::obj_1up), 1);
    const txl::Instance oneUp = First(obj::obj_1up);
    EXPECT_EQ(oneUp.x.Real(), 32);
    EXPECT_EQ(oneUp.y.Real(), 48);
    EXPECT_EQ(oneUp.depth.Real(), 10);
    EXPECT_EQ(Value(oneUp[v::permission]).Real(), 0);
    EXPECT_TRUE(Playing(kSproutSound));
    EXPECT_EQ(Num(centre, v::rewards), 1);
    EXPECT_EQ(Value(At(centre).alarm[1]).Real(), 60);
    At(centre)[v::rewards] = 0;
    world.RunEvent(centre, kAlarm, 1);
    EXPECT_EQ(Count(obj::obj_1up), 1);
    EXPECT_EQ(Value(At(centre).alarm[3]).Real(), 60);
}
