// Option bit 27 of the game data file selects the collision mode the loaded game runs in:
// inclusive bounding boxes, where a rectangle or line with no height or width still meets an
// instance it crosses; without it, boxes end past the last pixel and such shapes meet nothing
// that is not precise.
#include "BoxSprite.h"
#include "Collision_Geometry.h"
#include "Function_Collision.h"
#include "GameChunks.h"
#include "Game_Options.h"
#include "Object_Collision.h"
#include "TestWorld.h"

#include <gtest/gtest.h>

namespace {

void WriteCompatibleOptions(datafile::DataFileWriter& w) {
    datafile::Options o;
    o.bits |= uint64_t(1) << 27;
    datafile::write_options(w, o);
}
void WriteExactOptions(datafile::DataFileWriter& w) { datafile::write_options(w, {}); }
// Sprite 0: 16 x 16, its origin at the top left, tested by its box.
void WriteBlockSprite(datafile::DataFileWriter& w) { WriteBoxSprites(w, {{"spr_block"}}); }

struct ModeCase {
    bool compatible;
    float right, bottom;      // the box's far edges of a block at (100, 100)
    bool flatRow, flatColumn;  // a rectangle on its top row, one on its left column
    bool pastEdge;             // a rectangle on the column at x + 16
};

class CollisionMode : public ::testing::TestWithParam<ModeCase> {
protected:
    // A game file without options keeps the mode the last one loaded chose: the next case's
    // world must start from the exact mode again.
    void TearDown() override {
        g_Options.legacyCollisionRects = false;
        g_CollisionCompatibility = false;
    }
};

TEST_P(CollisionMode, FollowsTheOptionBit) {
    const ModeCase& c = GetParam();
    TestWorld world({WorldObject{"obj_hitter"}, WorldObject{"obj_target"}, WorldObject{"obj_wall"}});
    world.AddChunks([&c](datafile::DataFileWriter& w) {
        (c.compatible ? WriteCompatibleOptions : WriteExactOptions)(w);
        WriteBlockSprite(w);
    });
    ASSERT_TRUE(world.Boot()) << world.Log();
    EXPECT_EQ(g_CollisionCompatibility, c.compatible);
    CInstance* block = world.Create(100, 100, "obj_target");
    block->SetSpriteIndex(0);
    const int32_t target = world.ObjectIndex("obj_target");
    CInstance_UpdateBoundingBox(block);
    EXPECT_EQ(block->m_bboxRight, c.right);
    EXPECT_EQ(block->m_bboxBottom, c.bottom);
    EXPECT_EQ(Command_CollisionRectangle(nullptr, 90, 100, 130, 100, target, false, false, nullptr) == block, c.flatRow);
    EXPECT_EQ(Command_CollisionRectangle(nullptr, 100, 90, 100, 130, target, false, false, nullptr) == block, c.flatColumn);
    EXPECT_EQ(Command_CollisionRectangle(nullptr, 116, 90, 117, 130, target, false, false, nullptr) == block, c.pastEdge);
    // A line along the top row meets the block in both modes.
    EXPECT_EQ(Command_CollisionLine(nullptr, 90, 100, 130, 100, target, false, false, nullptr), block);
}

INSTANTIATE_TEST_SUITE_P(Modes, CollisionMode,
                         ::testing::Values(ModeCase{true, 115, 115, true, true, false},
                                           ModeCase{false, 116, 116, false, false, false}));

}  // namespace
