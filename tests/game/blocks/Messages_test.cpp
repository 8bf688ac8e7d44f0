// The message blocks: once the bump is over, the message of the block's section or of its own
// text, at exact steps after the hit; nothing, and no second hit, far out of view.
#include "Blocks3World.h"
#include "Facade_Struct.h"

#include <string>

using namespace blocks_test;

namespace {
constexpr int kMessageSound = 84;

class Messages : public Blocks3World {
protected:
    void SetUp() override {
        Blocks3World::SetUp();
        G[v::font] = G[v::fontmsg] = bi::asset_get_index("fnt_uimain");  // the fonts the boxes draw in
    }
    void TearDown() override {
        Clear({obj::obj_message, obj::obj_message_text});
        Blocks3World::TearDown();
    }
};
}  // namespace

// Block x hitter x text: the sound as the bump ends (26 steps after a bumper, 14 after a spin),
// the message at (0, 0) with the block's section or text then (the section) or 60 steps later
// (the text), and the block ready again 24 steps after the message. An alarm set by an earlier
// alarm of the same step runs down once in that step: the reset's alarm sets the text's delay and
// the section block's re-arming, so those last 59 and 23 steps; the section's box holds the room
// from the step it opens in, the block's re-arming included, so that one counts a step later.
TEST_F(Messages, AMessageOpensOnceTheBumpIsOver) {
    struct Case {
        const char* block;
        const char* hitter;
        const char* text;  // set as a placed block's creation code would; null: the default
        int sound, message, ready;
    } cases[] = {
        {"obj_msgblock", "obj_blockbumper", nullptr, 26, 26, 50},
        {"obj_msgblock", "obj_spinner", "LEVEL_1", 14, 14, 38},
        {"obj_msgblock_text", "obj_blockbumper", nullptr, 26, 85, 109},
        {"obj_msgblock_text", "obj_spinner", "Jump!", 14, 73, 97},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.block) + " by " + c.hitter;
        const bool section = std::string(c.block) == "obj_msgblock";
        CInstance* b = Make(c.block, 96, 100);
        if (c.text) At(b)[section ? v::inisection : v::varmsg] = c.text;
        Make(c.hitter, 96, 100);
        int sound = 0, message = 0, ready = 0;
        for (int step = 1; step <= 120 && !ready; ++step) {
            world.Step(1);
            if (step == 1) Clear({obj::obj_blockbumper, obj::obj_spinner});
            if (!sound && Playing(kMessageSound)) sound = step;
            if (!message && Count(section ? obj::obj_message : obj::obj_message_text) > 0) {
                message = step;
                bi::instance_activate_all();  // the box holds the room: the block is watched running
            }
            if (message && Num(b, v::ready) == 0) ready = step;
        }
        EXPECT_EQ(sound, c.sound) << name;
        EXPECT_EQ(message, c.message) << name;
        EXPECT_EQ(ready, c.ready) << name;
        ASSERT_EQ(Count(section ? obj::obj_message : obj::obj_message_text), 1) << name;
        const txl::Instance m = First(section ? obj::obj_message : obj::obj_message_text);
        EXPECT_EQ(m.x.Real(), 0) << name;
        EXPECT_EQ(m.y.Real(), 0) << name;
        const std::string expected = c.text ? c.text : section ? "NO_MSG" : "Nothing ;)";
        EXPECT_EQ(std::string(txl::Text(m[section ? v::inisection : v::varmsg])), expected) << name;
        EXPECT_TRUE(Alive(b)) << name;
        Clear({obj::obj_blockparent, obj::obj_message, obj::obj_message_text});
        bi::audio_stop_all();
    }
}

// More than 16 pixels out of the 320 x 240 view at its reset: no sound, no message, and `ready`
// stays 1, so it takes no hit again.
TEST_F(Messages, FarOutOfViewNothingOpensAndTheBlockStaysSpent) {
    for (const char* block : {"obj_msgblock", "obj_msgblock_text"}) {
        CInstance* b = Make(block, 337, 100);
        Make("obj_spinner", 337, 100);
        world.Step(1);
        Clear({obj::obj_spinner});
        world.Step(150);
        EXPECT_FALSE(Playing(kMessageSound)) << block;
        EXPECT_EQ(Count(obj::obj_message) + Count(obj::obj_message_text), 0) << block;
        EXPECT_EQ(Num(b, v::ready), 1) << block;
        Clear({obj::obj_blockparent});
    }
}
