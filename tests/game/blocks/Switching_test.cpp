// The blocks that switch between solid and passable: the character blocks, by the character
// played, and the beat blocks, on their rhythm.
#include "Blocks3World.h"

#include <string>
#include <vector>

using namespace blocks_test;

namespace {
class Switching : public Blocks3World {};

const struct {
    const char* object;
    int character;
} kCharacterBlocks[] = {{"obj_block_tavro", 0}, {"obj_block_oskel", 1}, {"obj_block_bramb", 2}, {"obj_block_selva", 3}};
}  // namespace

// Character played at the start x character afterwards: exactly one solid under the played
// character's block (frame 0), none under the others (frame 1), from the Create and from the next
// step on; the fifth character has no block.
TEST_F(Switching, ACharacterBlockIsSolidOnlyWhileItsCharacterIsPlayed) {
    for (int first = 0; first <= 4; ++first) {
        for (int then = 0; then <= 4; ++then) {
            G[v::player] = first;
            std::vector<CInstance*> blocks;
            for (const auto& b : kCharacterBlocks) blocks.push_back(Make(b.object, 32 + 32 * b.character, 100));
            auto expect = [&](int played, const std::string& when) {
                for (size_t i = 0; i < blocks.size(); ++i) {
                    const bool owned = kCharacterBlocks[i].character == played;
                    const std::string name = std::string(kCharacterBlocks[i].object) + " " + when;
                    EXPECT_EQ(SolidsAt(At(blocks[i]).x.Real(), 100), owned ? 1 : 0) << name;
                    EXPECT_EQ(At(blocks[i]).image_index.Real(), owned ? 0 : 1) << name;
                    EXPECT_EQ(At(blocks[i]).image_speed.Real(), 0) << name;
                }
            };
            const std::string played = "playing " + std::to_string(first);
            expect(first, played + " at its Create");
            G[v::player] = then;
            world.Step(1);
            expect(then, played + " then " + std::to_string(then) + ", one step on");
            world.Step(2);
            expect(then, played + " then " + std::to_string(then) + ", three steps on");
            Clear({obj::obj_block_tavro, obj::obj_block_oskel, obj::obj_block_bramb, obj::obj_block_selva,
                   obj::obj_solid});
        }
    }
}

namespace {
// What a beat block did in one step: the sounds it started, whether it is solid now.
struct Beat {
    bool beep, change;
};
}  // namespace

// Two periods of a red and a blue block (sprites of 4 frames: 240 + 15 x 4 steps): a beep as the
// quiet wait ends and at the ends of the first two passes of the animation (20 steps each), the
// switch sound at the third, when the two swap; at every step exactly one of them is solid. An
// animation ends at the start of a step, before that step counts the alarms down, so the wait set
// at a switch lasts 239 steps where the one set at creation lasts 240.
TEST_F(Switching, BeatBlocksBeepThriceAndSwapEveryPeriod) {
    CInstance* red = Make("obj_beepblock_red", 100, 100);
    CInstance* blue = Make("obj_beepblock_blue", 132, 100);
    std::vector<int> beeps, switches;
    for (int step = 1; step <= 600; ++step) {
        bi::audio_stop_all();
        world.Step(1);
        if (Playing(kBeepSound)) beeps.push_back(step);
        if (Playing(kBeatSwitchSound)) switches.push_back(step);
        const bool redSolid = At(red).sprite_index.Real() == kBeatRed;
        const bool blueSolid = At(blue).sprite_index.Real() == kBeatBlue;
        ASSERT_NE(redSolid, blueSolid) << step;
        EXPECT_EQ(At(red).sprite_index.Real(), redSolid ? kBeatRed : kBeatOutline) << step;
        EXPECT_EQ(At(blue).sprite_index.Real(), blueSolid ? kBeatBlue : kBeatOutline) << step;
        ASSERT_EQ(SolidsAt(100, 100), redSolid ? 1 : 0) << step;
        ASSERT_EQ(SolidsAt(132, 100), blueSolid ? 1 : 0) << step;
    }
    EXPECT_EQ(beeps, (std::vector<int>{240, 260, 280, 539, 559, 579}));
    EXPECT_EQ(switches, (std::vector<int>{300, 599}));
    EXPECT_EQ(At(red).sprite_index.Real(), kBeatRed);  // swapped twice
}

// Where the block stands against the 320 x 240 view at (0, 0): more than 16 pixels out, it beeps
// and switches without a sound, on the same rhythm.
TEST_F(Switching, ABeatBlockFarOutsideTheViewIsSilent) {
    struct Case {
        double x, y;
        bool heard;
    } cases[] = {{100, 100, true}, {336, 100, true}, {337, 100, false}, {-17, 100, false}, {100, 257, false}};
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.x) + ", " + std::to_string(c.y);
        CInstance* red = Make("obj_beepblock_red", c.x, c.y);
        int sounds = 0, switchedAt = 0;
        for (int step = 1; step <= 300 && !switchedAt; ++step) {
            bi::audio_stop_all();
            world.Step(1);
            sounds += Playing(kBeepSound) + Playing(kBeatSwitchSound);
            if (At(red).sprite_index.Real() == kBeatOutline) switchedAt = step;
        }
        EXPECT_EQ(sounds, c.heard ? 4 : 0) << name;
        EXPECT_EQ(switchedAt, 300) << name;
        EXPECT_EQ(SolidsAt(c.x, c.y), 0) << name;
        Clear({obj::obj_beepblock_red, obj::obj_solid});
    }
}
