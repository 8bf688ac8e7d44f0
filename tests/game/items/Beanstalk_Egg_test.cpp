// The beanstalk's growth, its segments and where it stops; the egg's landing, crack, burst and
// hatching, and the 1-up it gives when a mount is there already.
#include "ItemsWorld.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace items_test;

namespace {
constexpr int kPuffSprite = 1313, kMountSound = 137;
constexpr int kEggR = 438, kEggY = 440, kEggB = 437;

class BeanstalkEgg : public ItemsWorld {
protected:
    void TearDown() override {
        Clear({obj::obj_beanstalk, obj::obj_beanstalk_vine, obj::obj_solid, obj::obj_egg, obj::obj_egg_hatch,
               obj::obj_fendro, obj::obj_1up, obj::obj_shard, obj::obj_smoke, obj::obj_mushroom});
        ItemsWorld::TearDown();
    }
    // The rows of the segments standing, in order.
    static std::vector<double> SegmentRows() {
        std::vector<double> rows;
        for (int k = 0; k < int(Count(obj::obj_beanstalk_vine)); ++k)
            rows.push_back(txl::Of(bi::instance_find({obj::obj_beanstalk_vine, k})).y.Real());
        std::sort(rows.begin(), rows.end());
        return rows;
    }
};
}  // namespace

// Out of a block at row 96 the head lays a segment on every 16-pixel row from 80 up, none at the
// block's own row; a solid right on the block does not stop it, one above that does as it meets
// the row over the head; with none it lays its last at -48 and goes at -49. A segment inside a
// solid removes itself. A head growing down from a pixel right snaps its segments back onto the
// block's column and goes once below the room.
TEST_F(BeanstalkEgg, TheBeanstalk) {
    struct Case {
        const char* what;
        double ceilingRow;  // -1: none
        bool down;
        std::vector<double> rows;
    } cases[] = {
        {"open sky", -1, false, {-48, -32, -16, 0, 16, 32, 48, 64, 80}},
        // Its segment at 80 stands in the solid and goes; it grows on through.
        {"a solid on the block", 80, false, {-48, -32, -16, 0, 16, 32, 48, 64}},
        {"a ceiling at row 32", 32, false, {48, 64, 80}},
        {"down", -1, true, {}},
    };
    const double roomHeight = txl::BuiltinGlobal(v::room_height).Real();
    for (const Case& c : cases) {
        if (c.ceilingRow >= 0) Solid(64, c.ceilingRow);
        CInstance* head = Make("obj_beanstalk", c.down ? 73 : 72, 96);
        if (c.down) At(head).vspeed = 1;
        int steps = 0;
        while (Alive(head) && steps < 4000) world.Step(1), ++steps;
        EXPECT_FALSE(Alive(head)) << c.what;
        if (!c.down && c.ceilingRow != 32) EXPECT_EQ(steps, 96 + 49 + 1) << c.what << ": gone at -49";
        std::vector<double> rows = c.rows;
        if (c.down)
            for (double row = 112; row <= roomHeight; row += 16) rows.push_back(row);
        EXPECT_EQ(SegmentRows(), rows) << c.what;
        world.Step(1);  // the last segment settles in its first step
        for (int k = 0; k < int(Count(obj::obj_beanstalk_vine)); ++k) {
            const txl::Instance vine = txl::Of(bi::instance_find({obj::obj_beanstalk_vine, k}));
            EXPECT_EQ(vine.x.Real(), 72) << c.what;
            EXPECT_NEAR(vine.image_speed.Real(), 0.2, 1e-6) << c.what;
        }
        Clear({obj::obj_beanstalk, obj::obj_beanstalk_vine, obj::obj_solid});
    }
}

// 16 steps after it first stands, the cracked frame and sound in front; 16 on, four shell pieces,
// a puff 8 below and out of sight; 16 on, the hatching in its colour, or with a mount or a
// hatching there, a 1-up 2 above moving right. The hatching ends in the mount of its colour,
// starting up. An egg that never stands never hatches.
TEST_F(BeanstalkEgg, TheEgg) {
    struct Case {
        const char* what;
        int sprite;
        const char* already;  // a mount or a hatching there already, or ""
        bool floor;
        double colour;
    } cases[] = {
        {"plain", kEggSprite, "", true, 0},
        {"red", kEggR, "", true, 1},
        {"yellow", kEggY, "", true, 2},
        {"blue", kEggB, "", true, 3},
        {"a mount there", kEggY, "obj_fendro", true, -1},
        {"a hatching there", kEggSprite, "obj_egg_hatch", true, -1},
        {"in the air", kEggSprite, "", false, -1},
    };
    for (const Case& c : cases) {
        if (c.floor) {
            CInstance* f = Solid(0, 112);
            At(f).image_xscale = 20;
        }
        if (*c.already) {
            CInstance* there = Make(c.already, 200, 40);
            At(there).image_speed = 0;
        }
        CInstance* egg = Make("obj_egg", 100, 96);
        At(egg).sprite_index = c.sprite;
        int landed = -1;
        for (int n = 0; n < 20 && landed < 0; ++n) {
            world.Step(1);
            if (Num(egg, v::ready) == 1) landed = n;
        }
        if (!c.floor) {
            EXPECT_LT(landed, 0) << c.what;
            world.Step(60);
            EXPECT_EQ(Count(obj::obj_egg_hatch) + Count(obj::obj_1up), 0) << c.what;
            Clear({obj::obj_egg, obj::obj_solid});
            continue;
        }
        ASSERT_GE(landed, 0) << c.what;
        world.Step(15);
        EXPECT_EQ(At(egg).image_index.Real(), 0) << c.what;
        world.Step(1);
        EXPECT_EQ(At(egg).image_index.Real(), 1) << c.what << ": cracked at 16";
        EXPECT_EQ(At(egg).depth.Real(), -2) << c.what;
        EXPECT_TRUE(Playing(Named("snd_egg_crack"))) << c.what;
        world.Step(16);
        EXPECT_EQ(Count(obj::obj_shard), 4) << c.what << ": burst at 32";
        EXPECT_FALSE(Value(At(egg).visible).Truthy()) << c.what;
        ASSERT_GE(Count(obj::obj_smoke), 1) << c.what;
        EXPECT_EQ(First(obj::obj_smoke).sprite_index.Real(), kPuffSprite) << c.what;
        EXPECT_NEAR(First(obj::obj_smoke).y.Real(), At(egg).y.Real() + 8, 1e-6) << c.what;
        const double x = At(egg).x.Real(), y = At(egg).y.Real();
        const double hatchings = Count(obj::obj_egg_hatch);
        bi::audio_stop_all();
        world.Step(16);
        EXPECT_FALSE(Alive(egg)) << c.what << ": hatched at 48";
        if (c.colour >= 0) {
            ASSERT_EQ(Count(obj::obj_egg_hatch), 1) << c.what;
            const txl::Instance hatch = First(obj::obj_egg_hatch);
            EXPECT_EQ(Value(hatch[v::colour]).Real(), c.colour) << c.what;
            EXPECT_TRUE(Playing(kMountSound)) << c.what;
            EXPECT_EQ(Count(obj::obj_1up), 0) << c.what;
            for (int n = 0; n < 100 && Count(obj::obj_egg_hatch) > 0; ++n) world.Step(1);
            ASSERT_EQ(Count(obj::obj_fendro), 1) << c.what << ": the mount at the animation's end";
            const txl::Instance mount = First(obj::obj_fendro);
            EXPECT_EQ(Value(mount[v::colour]).Real(), c.colour) << c.what;
            EXPECT_EQ(mount.x.Real(), x) << c.what;
            EXPECT_NEAR(mount.vspeed.Real(), -1.5, 1e-6) << c.what;
        } else {
            EXPECT_EQ(Count(obj::obj_egg_hatch), hatchings) << c.what;
            ASSERT_EQ(Count(obj::obj_1up), 1) << c.what;
            EXPECT_NEAR(First(obj::obj_1up).ystart.Real(), y - 2, 1e-6) << c.what;
            EXPECT_EQ(First(obj::obj_1up).xstart.Real(), x) << c.what;
        }
        Clear({obj::obj_egg, obj::obj_egg_hatch, obj::obj_fendro, obj::obj_1up, obj::obj_mushroom, obj::obj_solid,
               obj::obj_shard, obj::obj_smoke});
        bi::audio_stop_all();
    }
}
