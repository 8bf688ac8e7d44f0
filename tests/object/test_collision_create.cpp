// An instance that moves inside its own Create, while the Create of the instance that made it is
// still running, is found at its new place by the next one's place_meeting.
#include "BoxSprite.h"
#include "CollisionGame.h"
#include "Object_Class.h"
#include "Object_Collision.h"
#include "TestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>


namespace {

// Sprite 0: a 16 x 16 block with its origin at the top left.
void WriteRowSprite(datafile::DataFileWriter& w) { WriteBoxSprites(w, {{"spr_block"}}); }

// Each slot's Create moves by its entry of the table and records whether a slot made before it
// is already there.
struct RowLog {
    std::vector<float> slots;
    std::vector<double> clashes;
    int32_t slotObject = -1;
};
RowLog& Row() {
    static RowLog log;
    return log;
}

}  // namespace

TXL_EVENT(obj_slotrow, Create_0) {
    for (size_t n = 0; n < Row().slots.size(); ++n) bi::instance_create_depth({self.x, self.y, 0, Row().slotObject});
}

TXL_EVENT(obj_slot, Create_0) {
    const size_t n = Row().clashes.size();
    self.x = self.x + Row().slots[n];
    Row().clashes.push_back(bi::place_meeting({self.x, self.y, Row().slotObject}).Real());
}

namespace {

class CollisionCreate : public ::testing::Test {
protected:
    void SetUp() override {
        Row() = RowLog{};
        WorldObject slot{"obj_slot"}, wall{"obj_wall"};
        slot.sprite = 0;
        wall.solid = true;
        world = std::make_unique<TestWorld>(std::vector<WorldObject>{WorldObject{"obj_hitter"}, WorldObject{"obj_target"},
                                                                     wall, WorldObject{"obj_slotrow"}, slot});
        world->AddChunks(WriteRowSprite);
        ASSERT_TRUE(world->Boot()) << world->Log();
    }
    void TearDown() override {
        world.reset();
        Row() = RowLog{};
    }
    std::unique_ptr<TestWorld> world;
};

// Where each slot moves from the row's place, and whether it meets one made before it there.
TEST_F(CollisionCreate, ASlotMovedInItsCreateIsFoundThere) {
    struct Case {
        std::vector<float> slots;
        std::vector<double> clashes;
    } cases[] = {
        {{48, 48, 48}, {0, 1, 1}}, {{0, 48, 48}, {0, 0, 1}}, {{96, 0, 96}, {0, 0, 1}},
        {{0, 48, 96}, {0, 0, 0}},  {{0, 0}, {0, 1}},
    };
    float y = 0;
    for (int crowd : {0, 40}) {
        // A crowd of solids makes the index deep enough to be searched.
        for (int n = 0; n < crowd; ++n) world->Create(float(16 * n), 2000, "obj_wall")->SetSpriteIndex(0);
        for (const Case& c : cases) {
            Row() = RowLog{c.slots, {}, world->ObjectIndex("obj_slot")};
            y += 50;
            world->Create(100, y, "obj_slotrow");
            EXPECT_EQ(Row().clashes, c.clashes) << "crowd " << crowd << " first slot " << c.slots[0];
        }
    }
}

}  // namespace
