// The palace-switch outlines: each of the eight reads its colour's switch once, at Create, and
// stays an outline, stands filled over a solid of its size, or hands its place and sprite to a
// question block of its content.
#include "AreaWorld.h"

using namespace area_test;

namespace {
using Palace = AreaWorld;
enum Kind { kSolid, kBlock };
struct Member {
    const char* object;
    txl::VariableName* pressed;
    Kind kind;
    const char* made;
    double scale, sprout;
};
const Member kMembers[] = {
    {"obj_area_b", &v::palaceswitch_b, kSolid, "obj_solid", 1, 0},
    {"obj_area_r", &v::palaceswitch_r, kSolid, "obj_solid", 1, 0},
    {"obj_area_big_b", &v::palaceswitch_b, kSolid, "obj_solid", 2, 0},
    {"obj_area_big_r", &v::palaceswitch_r, kSolid, "obj_solid", 2, 0},
    {"obj_area_g", &v::palaceswitch_g, kBlock, "obj_qblock", 1, 0},
    {"obj_area_y", &v::palaceswitch_y, kBlock, "obj_qblock", 1, 5},
    {"obj_area_big_g", &v::palaceswitch_g, kBlock, "obj_qblock_big", 1, 8},
    {"obj_area_big_y", &v::palaceswitch_y, kBlock, "obj_qblock_big", 1, 5},
};
}  // namespace

// Every member with its switch on (true, or 1) and off (false, or another number), the other
// colours on: the outline frame 1 and nothing made; or, on, the filled frame 0 over exactly one
// solid of scale 1 or 2 at its place; or no area left and one block at its place with the
// member's content, the area's sprite at frame 0 and no animation.
TEST_F(Palace, EachAreaDecidesAtCreate) {
    struct Setting {
        Value value;
        bool on;
    };
    const Setting settings[] = {{true, true}, {1, true}, {false, false}, {2, false}};
    for (const Member& m : kMembers) {
        for (const Setting& s : settings) {
            SCOPED_TRACE(std::string(m.object) + " " + Text(s.value));
            for (txl::VariableName* colour : {&v::palaceswitch_y, &v::palaceswitch_g, &v::palaceswitch_r, &v::palaceswitch_b})
                G[*colour] = colour == m.pressed ? s.value : Value(true);
            const int32_t made = int32_t(Asset(m.made));
            CInstance* area = Make(m.object, 64, 96);
            const Value areaId = Id(area);
            const double sprite = Asset(("spr_" + std::string(m.object + 4)).c_str());
            ASSERT_GE(sprite, 0);
            if (!s.on) {
                ASSERT_TRUE(Exists(areaId.Real()));
                EXPECT_EQ(Value(At(area).image_index).Real(), 1);
                EXPECT_EQ(Count(made), 0);
            } else if (m.kind == kSolid) {
                ASSERT_TRUE(Exists(areaId.Real()));
                EXPECT_EQ(Value(At(area).image_index).Real(), 0);
                EXPECT_EQ(Value(At(area).image_speed).Real(), 0);
                ASSERT_EQ(Count(made), 1);
                txl::Instance solid = First(made);
                EXPECT_EQ(Value(solid.x).Real(), 64);
                EXPECT_EQ(Value(solid.y).Real(), 96);
                EXPECT_EQ(Value(solid.image_xscale).Real(), m.scale);
                EXPECT_EQ(Value(solid.image_yscale).Real(), m.scale);
            } else {
                EXPECT_FALSE(Exists(areaId.Real()));
                ASSERT_EQ(Count(made), 1);
                txl::Instance block = First(made);
                EXPECT_EQ(Value(block.x).Real(), 64);
                EXPECT_EQ(Value(block.y).Real(), 96);
                EXPECT_EQ(Value(block[v::sprout]).Real(), m.sprout);
                EXPECT_EQ(Value(block.sprite_index).Real(), sprite);
                EXPECT_EQ(Value(block.image_index).Real(), 0);
                EXPECT_EQ(Value(block.image_speed).Real(), 0);
            }
            Clear({obj::obj_solid, obj::obj_qblock, obj::obj_qblock_big, int32_t(Asset(m.object))});
        }
    }
}

// The switch pressed while the room runs changes nothing until the area is made again.
TEST_F(Palace, PressedLaterWaitsForTheNextVisit) {
    G[v::palaceswitch_y] = false;
    CInstance* area = Make("obj_area_y", 64, 96);
    G[v::palaceswitch_y] = true;
    world.Step(3);
    EXPECT_TRUE(Exists(Id(area).Real()));
    EXPECT_EQ(Value(At(area).image_index).Real(), 1);
    EXPECT_EQ(Count(obj::obj_qblock), 0);
}
