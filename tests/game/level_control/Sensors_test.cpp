// The player's contact sensors: the strip each watches, terrain pressing in, moving parts counted
// only when they push in, one-way platforms only underfoot; they follow the first player and go
// with the last one.
#include "LevelWorld.h"

using namespace level_test;

namespace {
using Sensors = LevelWorld;

const char* const kSensors[] = {"obj_boundary_top", "obj_boundary_bottom", "obj_boundary_left", "obj_boundary_right"};
enum { kTop = 1, kBottom = 2, kLeft = 4, kRight = 8 };

// The puppet at (100, 100): columns 92 .. 107, rows 84 .. 115. One 16-pixel piece at (x, y).
struct ContactCase {
    const char* name;
    const char* piece;
    double x, y, hspeed, vspeed;
    int touched;
};
const ContactCase kContacts[] = {
    {"one-way platform underfoot", "obj_semisolid", 92, 116, 0, 0, kBottom},
    {"solid underfoot", "obj_solid", 92, 116, 0, 0, kBottom},
    {"solid two rows under the feet", "obj_solid", 92, 118, 0, 0, 0},
    {"solid ceiling", "obj_solid", 92, 68, 0, 0, kTop},
    {"one-way platform overhead", "obj_semisolid", 92, 68, 0, 0, 0},
    {"solid wall on the left", "obj_solid", 76, 90, 0, 0, kLeft},
    {"one-way platform on the left", "obj_semisolid", 76, 90, 0, 0, 0},
    {"solid wall on the right", "obj_solid", 108, 90, 0, 0, kRight},
    {"moving solid on the left, coming in", "obj_solid_moving", 76, 90, 1, 0, kLeft},
    {"moving solid on the left, going away", "obj_solid_moving", 76, 90, -1, 0, 0},
    {"moving solid on the right, coming in", "obj_solid_moving", 108, 90, -1, 0, kRight},
    {"moving solid on the right, going away", "obj_solid_moving", 108, 90, 1, 0, 0},
    {"moving platform underfoot, rising", "obj_semisolid_moving", 92, 116, 0, -1, kBottom},
    {"moving platform underfoot, sinking", "obj_semisolid_moving", 92, 116, 0, 1, 0},
    {"moving solid overhead, coming down", "obj_solid_moving", 92, 68, 0, 1, kTop},
    {"moving solid overhead, going up", "obj_solid_moving", 92, 68, 0, -1, 0},
    {"moving platform on the strip's first column only", "obj_semisolid_moving", 77, 116, 0, -1, 0},
    {"moving platform on the strip's last column only", "obj_semisolid_moving", 107, 116, 0, -1, 0},
    {"moving solid on the left strip's top row only", "obj_solid_moving", 76, 70, 1, 0, 0},
};

TEST_F(Sensors, ReportTerrainPressingOnTheirEdge) {
    CInstance* player = Puppet(100, 100);
    std::vector<CInstance*> sensors;
    for (const char* s : kSensors) sensors.push_back(Make(s, 100, 100));
    for (CInstance* s : sensors) EXPECT_FALSE(At(s)[v::check].Get().Truthy());
    for (const ContactCase& c : kContacts) {
        SCOPED_TRACE(c.name);
        CInstance* piece = Make(c.piece, c.x, c.y);
        At(piece).hspeed = c.hspeed;
        At(piece).vspeed = c.vspeed;
        for (size_t i = 0; i < sensors.size(); ++i) {
            EndStep(sensors[i]);
            EXPECT_EQ(At(sensors[i])[v::check].Get().Truthy(), (c.touched & (1 << i)) != 0) << kSensors[i];
        }
        bi::instance_destroy(Id(piece));
    }
    bi::instance_destroy(Id(player));
}

// Each sits on its edge of the first player: the sides as tall as the player's mask (left) and
// sprite (right), 0 when the mask is no sprite.
TEST_F(Sensors, SitOnTheFirstPlayersEdges) {
    CInstance* first = Puppet(100, 100);
    Puppet(200, 50);
    std::vector<CInstance*> sensors;
    for (const char* s : kSensors) sensors.push_back(Make(s, 0, 0));
    for (CInstance* s : sensors) EndStep(s);
    struct {
        double x, y, yscale;
    } expected[] = {{100, 84, 1}, {100, 116, 1}, {92, 85, 31}, {107, 85, 31}};
    for (size_t i = 0; i < sensors.size(); ++i) {
        SCOPED_TRACE(kSensors[i]);
        EXPECT_EQ(Value(At(sensors[i]).x).Real(), expected[i].x);
        EXPECT_EQ(Value(At(sensors[i]).y).Real(), expected[i].y);
        EXPECT_EQ(Value(At(sensors[i]).image_yscale).Real(), expected[i].yscale);
    }
    At(first).mask_index = -1;
    EndStep(sensors[2]);
    EndStep(sensors[3]);
    EXPECT_EQ(Value(At(sensors[2]).image_yscale).Real(), -1);
    EXPECT_EQ(Value(At(sensors[3]).image_yscale).Real(), 31);
}

// With the last player gone the sensors go at the next End Step, their flags untouched till then.
TEST_F(Sensors, GoWithTheLastPlayer) {
    CInstance* player = Puppet(100, 100);
    Make("obj_solid", 92, 116);
    for (const char* s : kSensors) Make(s, 100, 100);
    world.Step(1);
    EXPECT_EQ(Count(world.ObjectIndex("obj_boundary_bottom")), 1);
    EXPECT_TRUE(First(world.ObjectIndex("obj_boundary_bottom"))[v::check].Get().Truthy());
    bi::instance_destroy(Id(player));
    world.Step(1);
    for (const char* s : kSensors) EXPECT_EQ(Count(world.ObjectIndex(s)), 0) << s;
}
}  // namespace
