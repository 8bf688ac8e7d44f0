// The city platform's box: the six quads it draws (base, north wall, east, south and west walls,
// roof) with the roof pushed away from the view's centre and lifted by its own sprite's height,
// and which walls show as the camera moves.
#include "PlatformsWorld.h"

#include <vector>

using namespace platforms_test;

namespace {
constexpr int kNorthWall = 1148, kRoof = 1139, kSideWall = 1138;

class City : public PlatformsWorld {
protected:
    struct Quad {
        double sprite;
        std::vector<double> points;
        double alpha;
    };
    static std::vector<Quad> Drawn(const Value& p) {
        effects_test::Calls calls({{"draw_sprite_pos", nullptr}});
        Perform(p, 8, 0);
        std::vector<Quad> quads;
        for (const auto& args : calls.Of("draw_sprite_pos")) {
            const std::vector<double> n = effects_test::Numbers(args);
            EXPECT_EQ(n.at(1), 0) << "frame 0";
            quads.push_back({n[0], {n.begin() + 2, n.begin() + 10}, n[10]});
        }
        return quads;
    }
    static void ExpectNear(const std::vector<double>& got, const std::vector<double>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-4) << i;
    }
};
}  // namespace

// At the view's centre (160, 120), with its 16-pixel sprite: the base and roof corners, drawn in
// order with their textures; no wall but the north one shows.
TEST_F(City, DrawsItsBoxAtTheViewCentre) {
    const Value p = Make(160, 120, obj::obj_platform_city);
    world.Step(1);
    const std::vector<Quad> quads = Drawn(p);
    ASSERT_EQ(quads.size(), 6u);
    const std::vector<double> nw0{96, 116}, ne0{224, 116}, se0{224, 124}, sw0{96, 124};
    const std::vector<double> nw1{89.6, 141.6}, ne1{230.4, 141.6}, se1{230.4, 150.4}, sw1{89.6, 150.4};
    auto join = [](std::initializer_list<std::vector<double>> corners) {
        std::vector<double> all;
        for (const auto& c : corners) all.insert(all.end(), c.begin(), c.end());
        return all;
    };
    struct Want {
        int sprite;
        std::vector<double> points;
        double alpha;
    } const want[] = {
        {kRoof, join({nw0, ne0, se0, sw0}), 1},      {kNorthWall, join({nw1, ne1, ne0, nw0}), 1},
        {kSideWall, join({ne0, ne1, se1, se0}), 0},  {kRoof, join({sw0, se0, se1, sw1}), 0},
        {kSideWall, join({nw1, nw0, sw0, sw1}), 0},  {kRoof, join({nw1, ne1, se1, sw1}), 1},
    };
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(quads[i].sprite, want[i].sprite);
        ExpectNear(quads[i].points, want[i].points);
        EXPECT_EQ(quads[i].alpha, want[i].alpha);
    }
}

// The east wall shows once the base lies wholly west of the view centre, the west wall once wholly
// east, the south wall more than 264 pixels north of it; each test is strict.
TEST_F(City, ShowsTheWallsTheRoofOverhangs) {
    struct Case {
        const char* what;
        double x, y;
        double east, south, west;
    } const cases[] = {
        {"at the centre", 160, 120, 0, 0, 0},
        {"east edge at the centre", 96, 120, 0, 0, 0},
        {"east edge a pixel west of it", 95, 120, 1, 0, 0},
        {"west edge at the centre", 224, 120, 0, 0, 0},
        {"west edge a pixel east of it", 225, 120, 0, 0, 1},
        {"264 north", 160, -144, 0, 0, 0},
        {"265 north", 160, -145, 0, 1, 0},
        {"far north-west", -200, -400, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Value p = Make(c.x, c.y, obj::obj_platform_city);
        world.Step(1);
        const std::vector<Quad> quads = Drawn(p);
        ASSERT_EQ(quads.size(), 6u);
        EXPECT_EQ(quads[1].alpha, 1) << "the north wall always";
        EXPECT_EQ(quads[2].alpha, c.east);
        EXPECT_EQ(quads[3].alpha, c.south);
        EXPECT_EQ(quads[4].alpha, c.west);
        Clear({obj::obj_platform_city});
    }
}

// The camera a pixel east moves the roof a tenth of a pixel west against the base.
TEST_F(City, TheRoofSlidesAgainstTheBaseAsTheCameraMoves) {
    const Value p = Make(160, 120, obj::obj_platform_city);
    world.Step(1);
    const double roof = Drawn(p)[5].points[0], base = Drawn(p)[0].points[0];
    bi::camera_set_view_pos({camera, 1, 0});
    EXPECT_NEAR(Drawn(p)[5].points[0], roof - 0.1, 1e-4);
    EXPECT_EQ(Drawn(p)[0].points[0], base);
}

// Sizes changed after Create reach the roof at the next Step: with no depth the roof is the base's
// size 28 rows lower, less the lift, and no side wall shows wherever the camera is; a sprite 224
// high lifts the roof onto the base's centre line.
TEST_F(City, ItsSizesAndLift) {
    const Value flat = Make(40, 120, obj::obj_platform_city);
    At(flat)[v::height] = 0;
    EXPECT_NEAR(Num(flat, v::top_length), 140.8, 1e-4) << "until the next Step";
    world.Step(1);
    EXPECT_EQ(Num(flat, v::top_length), 128);
    EXPECT_EQ(Num(flat, v::top_width), 8);
    std::vector<Quad> quads = Drawn(flat);
    ExpectNear(quads[5].points, {-24, 142, 104, 142, 104, 150, -24, 150});
    EXPECT_EQ(quads[2].alpha, 0);
    EXPECT_EQ(quads[4].alpha, 0);

    const Value tall = Make(160, 120, obj::obj_platform_city);
    At(tall).image_yscale = 14;
    world.Step(1);
    quads = Drawn(tall);
    EXPECT_NEAR((quads[5].points[1] + quads[5].points[5]) / 2, 120, 1e-4);
}
