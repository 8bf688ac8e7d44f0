// The first playable path as a recording: a table of keys held from a loop turn for some turns,
// turned into the program's own raw input records (one a loop turn). Shared by the end-to-end
// tests and the shipped build's training run (tools/training).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "IO_FrameState.h"
#include "IO_InputRecorder.h"
#include "IO_Main.h"

namespace path_recording {

// The keys the path uses, as the game binds them by default.
constexpr int kEnter = 13, kSpace = 32, kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kRun = 88;

// The first world map's player takes keys from this turn on, before level 1 is entered.
constexpr int kPathOnTheMap = 1000;

// A key held from a loop turn for some turns.
struct Press {
    int from, turns, key;
};

// A new game now opens with the story and its tutorial, whose end reaches the first world map; the
// first map's paths start from a new game's slot in the save area instead (slot_map::WriteSlot),
// continued from the title. Enter lets the disclaimer go (once it has faded in), skips the title's
// opening, opens its menu and chooses "Start Game"; Down moves to "Continue" and Enter takes it:
// the first world map from turn 662.
inline const std::vector<Press>& ContinueToTheMap() {
    static const std::vector<Press> presses = {
        {100, 3, kEnter}, {420, 3, kEnter}, {520, 3, kEnter}, {580, 3, kEnter}, {620, 3, kDown}, {660, 3, kEnter},
    };
    return presses;
}

// Continued to the map as above, and on the map Space enters the level under the map player (its
// room from turn 880).
inline const std::vector<Press>& ContinueAndEnter() {
    static const std::vector<Press> presses = [] {
        std::vector<Press> p = ContinueToTheMap();
        p.push_back({820, 3, kSpace});
        return p;
    }();
    return presses;
}

// The path a new player takes on the first world map, by loop turn, from a new game's slot
// continued (ContinueToTheMap). On the map Space enters level 1 under the map player (its room
// from turn 1060, the player free from 1345).
// The first try runs and jumps up into the first question block, stomps the first walker and
// runs on into the first gap: a life lost, back on the map (1728). Space enters again (1995, the
// player free from 2231) and the second try does the same up to the gap, jumps it, the wall, the
// wide gap, the second walker and the last step (taking the star coin over it), pauses on the way
// and reaches the goal; the map again from turn 3962, where the path the clear earned opens.
inline const std::vector<Press>& NewPlayersPath() {
    static const std::vector<Press> presses = [] {
        std::vector<Press> p = ContinueToTheMap();
        p.insert(p.end(), {
            {kPathOnTheMap, 3, kSpace},  // into level 1
            // the first try
            {1435, 260, kRight}, {1435, 260, kRun},
            {1478, 12, kSpace},  // up into the question block
            {1542, 10, kSpace},  // onto the walker
            {1935, 3, kSpace},   // on the map again: into level 1
            // the second try
            {2370, 1500, kRight}, {2370, 1500, kRun},
            {2413, 12, kSpace},  // the question block
            {2475, 10, kSpace},  // the walker
            {2591, 15, kSpace},  // the first gap
            {2709, 15, kSpace},  // the wall
            {2813, 15, kSpace},  // the wide gap
            {2910, 15, kSpace},  // over the second walker
            {3045, 15, kSpace},  // the last step
            {3117, 3, kEnter},   // pause
            {3187, 3, kEnter},   // and on
        });
        return p;
    }();
    return presses;
}
constexpr int kNewPlayersPathTurns = 4159;  // the map back, the clear recorded and saved

// The rooms the path enters, in order, each once per stay: start-up, the disclaimer, the title,
// the first world map, level 1, the map after the life lost, level 1 again and the map after its
// goal.
inline const std::vector<int>& NewPlayersPathRooms() {
    static const std::vector<int> rooms = {0, 1, 2, 46, 4, 46, 4, 46};
    return rooms;
}

// A new game's way through the story and the tutorial to the first world map, by loop turn, with
// no slot in the save area: Enter lets the disclaimer go, skips the title's opening, opens its menu
// and chooses "Start Game" and "New Game"; the new game's room hands its loader on to the first
// story scene (turn 848). From there Space, tapped every 10 turns as a quick reader does, reads
// every card and page of the scenes' boxes: the street at dusk (room 19), the friends' talk (20,
// from 1804), the magic show and its clip (21, from 2497), the street after it (22, from 3977), the
// seer (23, from 5593), the third scene's street (24, from 6384), the interview and its clip (25,
// from 6904), the magician's dark room (26, from 8413), the fall (43, from 9514) and the landing
// (44, from 9608), up to the first tutorial level (15, from 10074).
// The four tutorial levels, each to its goal and on to the next (16 from 11784, 17 from 13582, 18
// from 15026), were found by the finder (World1_Finder.cpp, a "new game" table). In the fourth,
// Up next to the caged villain (turn 17420) starts the rescue, whose talk Space reads again; its
// double's walk out of view leads to the room after the tutorial (47, from 18607), where the
// device's talk is read too and the first world map follows (46, from 19113).
inline const std::vector<Press>& NewGameThroughTheStory() {
    static const std::vector<Press> presses = [] {
        std::vector<Press> p = {{100, 3, kEnter}, {420, 3, kEnter}, {520, 3, kEnter}, {580, 3, kEnter}, {640, 3, kEnter}};
        for (int turn = 870; turn < 10074; turn += 10) p.push_back({turn, 3, kSpace});
        p.insert(p.end(), {
        // the first tutorial level: the floor's gaps and steps, the walkers, to the goal
        {10420, 8, kRight}, {10428, 24, kRight}, {10420, 32, kRun}, {10452, 8, kRight}, {10460, 24, kRight},
        {10452, 32, kRun}, {10484, 24, kRight}, {10484, 24, kRun}, {10508, 8, kRight}, {10516, 6, kRight},
        {10508, 14, kRun}, {10516, 6, kSpace}, {10522, 24, kRun}, {10546, 13, kRight}, {10546, 13, kRun},
        {10546, 13, kSpace}, {10559, 8, kRight}, {10567, 6, kRight}, {10567, 6, kSpace}, {10573, 24, kRight},
        {10597, 8, kRight}, {10605, 6, kRight}, {10597, 14, kRun}, {10605, 6, kSpace}, {10611, 8, kRight},
        {10619, 24, kRight}, {10611, 32, kRun}, {10643, 8, kRight}, {10651, 24, kRight}, {10643, 32, kRun},
        {10675, 24, kRight}, {10675, 24, kRun}, {10699, 8, kRight}, {10707, 13, kRight}, {10699, 21, kRun},
        {10707, 13, kSpace}, {10720, 20, kRun}, {10720, 20, kSpace}, {10740, 13, kRight}, {10740, 13, kSpace},
        {10753, 14, kLeft}, {10767, 24, kRight}, {10753, 38, kRun}, {10791, 14, kLeft}, {10805, 6, kRight},
        {10791, 20, kRun}, {10805, 6, kSpace}, {10811, 8, kRight}, {10819, 24, kRight}, {10811, 32, kRun},
        {10843, 14, kLeft}, {10857, 6, kRight}, {10843, 20, kRun}, {10857, 6, kSpace}, {10863, 8, kRight},
        {10871, 6, kRight}, {10863, 14, kRun}, {10871, 6, kSpace}, {10877, 14, kLeft}, {10891, 24, kRight},
        {10877, 38, kRun}, {10915, 14, kLeft}, {10929, 24, kRight}, {10915, 38, kRun}, {10953, 8, kRight},
        {10961, 6, kRight}, {10953, 14, kRun}, {10961, 6, kSpace}, {10967, 8, kRight}, {10975, 24, kRight},
        {10967, 32, kRun}, {10999, 8, kRight}, {11007, 24, kRight}, {10999, 32, kRun}, {11031, 24, kRight},
        {11031, 24, kRun}, {11055, 8, kRight}, {11063, 6, kRight}, {11055, 14, kRun}, {11063, 6, kSpace},
        {11069, 8, kRight}, {11077, 70, kRight}, {11069, 78, kRun},
        // the second: the clouds over the gaps, to the goal
        {12100, 14, kLeft}, {12114, 20, kRight}, {12114, 20, kSpace}, {12134, 14, kLeft}, {12148, 24, kRight},
        {12172, 8, kRight}, {12180, 13, kRight}, {12172, 21, kRun}, {12180, 13, kSpace}, {12193, 6, kLeft},
        {12199, 6, kRight}, {12193, 12, kRun}, {12199, 6, kSpace}, {12205, 20, kRight}, {12205, 20, kSpace},
        {12225, 8, kRight}, {12233, 20, kRight}, {12225, 28, kRun}, {12233, 20, kSpace}, {12253, 24, kRight},
        {12253, 24, kRun}, {12277, 8, kRight}, {12285, 13, kRight}, {12277, 21, kRun}, {12285, 13, kSpace},
        {12298, 8, kRight}, {12306, 24, kRight}, {12298, 32, kRun}, {12330, 8, kRight}, {12338, 6, kRight},
        {12330, 14, kRun}, {12338, 6, kSpace}, {12344, 8, kRight}, {12352, 24, kRight}, {12344, 32, kRun},
        {12376, 8, kRight}, {12384, 13, kRight}, {12376, 21, kRun}, {12384, 13, kSpace}, {12397, 8, kRight},
        {12405, 24, kRight}, {12397, 32, kRun}, {12429, 24, kRight}, {12429, 24, kRun}, {12453, 6, kLeft},
        {12459, 13, kRight}, {12453, 19, kRun}, {12459, 13, kSpace}, {12472, 8, kRight}, {12480, 24, kRight},
        {12472, 32, kRun}, {12504, 24, kRight}, {12504, 24, kRun}, {12528, 8, kRight}, {12536, 6, kRight},
        {12528, 14, kRun}, {12536, 6, kSpace}, {12542, 8, kRight}, {12550, 24, kRight}, {12542, 32, kRun},
        {12574, 8, kRight}, {12582, 24, kRight}, {12574, 32, kRun}, {12606, 8, kRight}, {12614, 24, kRight},
        {12606, 32, kRun}, {12638, 8, kRight}, {12646, 24, kRight}, {12670, 8, kRight}, {12678, 13, kRight},
        {12670, 21, kRun}, {12678, 13, kSpace}, {12691, 6, kLeft}, {12697, 13, kRight}, {12691, 19, kRun},
        {12697, 13, kSpace}, {12710, 8, kRight}, {12718, 24, kRight}, {12742, 8, kRight}, {12750, 20, kRight},
        {12742, 28, kRun}, {12750, 20, kSpace}, {12770, 8, kRight}, {12778, 24, kRight}, {12770, 32, kRun},
        {12802, 8, kRight}, {12810, 24, kRight}, {12802, 32, kRun}, {12834, 8, kRight}, {12842, 13, kRight},
        {12834, 21, kRun}, {12842, 13, kSpace}, {12855, 24, kRight}, {12855, 24, kRun}, {12879, 70, kRight},
        {12879, 70, kRun}, {12879, 6, kSpace},
        // the third: the hill of slopes and the cloud, to the goal
        {13780, 8, kRight}, {13788, 20, kRight}, {13780, 28, kRun}, {13788, 20, kSpace}, {13808, 8, kRight},
        {13816, 24, kRight}, {13808, 32, kRun}, {13840, 8, kRight}, {13848, 6, kRight}, {13840, 14, kRun},
        {13848, 6, kSpace}, {13854, 8, kRight}, {13862, 24, kRight}, {13854, 32, kRun}, {13886, 8, kRight},
        {13894, 24, kRight}, {13886, 32, kRun}, {13918, 20, kRight}, {13918, 20, kSpace}, {13962, 8, kRight},
        {13970, 6, kRight}, {13962, 14, kRun}, {13970, 6, kSpace}, {13976, 8, kRight}, {13984, 24, kRight},
        {13976, 32, kRun}, {14008, 8, kRight}, {14016, 6, kRight}, {14008, 14, kRun}, {14016, 6, kSpace},
        {14022, 8, kRight}, {14030, 24, kRight}, {14022, 32, kRun}, {14054, 8, kRight}, {14062, 24, kRight},
        {14054, 32, kRun}, {14086, 8, kRight}, {14094, 24, kRight}, {14086, 32, kRun}, {14118, 8, kRight},
        {14126, 24, kRight}, {14118, 32, kRun}, {14150, 8, kRight}, {14158, 13, kRight}, {14150, 21, kRun},
        {14158, 13, kSpace}, {14171, 13, kRight}, {14171, 13, kRun}, {14171, 13, kSpace}, {14184, 8, kRight},
        {14192, 24, kRight}, {14184, 32, kRun}, {14216, 8, kRight}, {14224, 24, kRight}, {14216, 32, kRun},
        {14248, 8, kRight}, {14256, 24, kRight}, {14248, 32, kRun}, {14280, 8, kRight}, {14288, 24, kRight},
        {14280, 32, kRun}, {14312, 13, kRight}, {14312, 13, kRun}, {14312, 13, kSpace}, {14325, 70, kRight},
        {14325, 70, kRun},
        // the fourth: a wait for the fire bar to turn away, past it over the first pit
        {15400, 14, kLeft}, {15414, 20, kRight}, {15414, 20, kSpace}, {15434, 14, kLeft}, {15448, 24, kRight},
        {15472, 8, kRight}, {15480, 20, kRight}, {15472, 28, kRun}, {15480, 20, kSpace}, {15500, 8, kRight},
        {15508, 24, kRight}, {15500, 32, kRun}, {15532, 8, kRight}, {15540, 20, kRight}, {15532, 28, kRun},
        {15540, 20, kSpace}, {15608, 8, kRight}, {15616, 20, kRight}, {15616, 20, kSpace}, {15636, 51, kRight},
        {15636, 51, kRun}, {15636, 20, kSpace}, {15687, 24, kRight}, {15687, 24, kRun}, {15711, 24, kRight},
        {15711, 24, kRun}, {15735, 24, kRight}, {15735, 24, kRun}, {15759, 24, kRight}, {15759, 24, kRun},
        // against the pillar, up the hidden block onto it, over to the pipe before the wall
        {15783, 24, kRight}, {15783, 24, kRun}, {15807, 24, kRight}, {15807, 24, kRun}, {15831, 24, kRight},
        {15831, 24, kRun}, {15855, 24, kRight}, {15855, 24, kRun}, {15879, 24, kRight}, {15879, 24, kRun},
        {15903, 24, kRight}, {15903, 24, kRun}, {15927, 24, kRight}, {15927, 24, kRun}, {15951, 24, kRight},
        {15951, 24, kRun}, {15975, 24, kRight}, {15975, 24, kRun}, {15999, 24, kRight}, {15999, 24, kRun},
        {16023, 24, kRight}, {16023, 24, kRun}, {16047, 24, kRight}, {16047, 24, kRun}, {16071, 24, kRight},
        {16071, 24, kRun}, {16095, 24, kRight}, {16095, 24, kRun}, {16119, 24, kRight}, {16119, 24, kRun},
        {16143, 24, kRight}, {16143, 24, kRun}, {16167, 24, kRight}, {16167, 24, kRun}, {16191, 24, kRight},
        {16191, 24, kRun}, {16215, 24, kRight}, {16215, 24, kRun}, {16239, 24, kRight}, {16239, 24, kRun},
        {16263, 24, kRight}, {16263, 24, kRun}, {16287, 24, kRight}, {16287, 24, kRun}, {16311, 24, kRight},
        {16311, 24, kRun}, {16335, 24, kRight}, {16335, 24, kRun}, {16359, 24, kRight}, {16359, 24, kRun},
        {16383, 8, kRight}, {16391, 6, kLeft}, {16383, 14, kRun}, {16391, 6, kSpace}, {16397, 24, kRun},
        {16421, 24, kRun}, {16445, 24, kRun}, {16469, 24, kRun}, {16493, 24, kRun}, {16517, 24, kRun},
        {16541, 24, kRun}, {16565, 24, kRun}, {16589, 24, kRun}, {16613, 8, kRight}, {16621, 6, kLeft},
        {16621, 6, kSpace}, {16627, 14, kLeft}, {16641, 13, kRight}, {16627, 27, kRun}, {16641, 13, kSpace},
        {16654, 6, kLeft}, {16660, 13, kRight}, {16660, 13, kSpace}, {16673, 6, kLeft}, {16679, 6, kRight},
        {16673, 12, kRun}, {16679, 6, kSpace}, {16685, 8, kRight}, {16693, 24, kRight}, {16685, 32, kRun},
        {16717, 13, kSpace}, {16778, 24, kRun},
        // down the pipe, out of the ceiling beyond the wall
        {16802, 10, kDown},
        // past the checkpoint, the second pit, the ball and chain and the disc to the villain
        {16960, 8, kRight}, {16968, 24, kRight}, {16960, 32, kRun}, {16992, 6, kLeft}, {16998, 6, kRight},
        {16992, 12, kRun}, {16998, 6, kSpace}, {17004, 6, kLeft}, {17010, 20, kRight}, {17004, 26, kRun},
        {17010, 20, kSpace}, {17030, 14, kLeft}, {17044, 6, kRight}, {17030, 20, kRun}, {17044, 6, kSpace},
        {17050, 6, kLeft}, {17056, 24, kRight}, {17080, 8, kRight}, {17080, 32, kRun}, {17112, 14, kLeft},
        {17126, 13, kRight}, {17126, 13, kSpace}, {17139, 6, kLeft}, {17145, 13, kRight}, {17139, 19, kRun},
        {17145, 13, kSpace}, {17158, 8, kRight}, {17166, 24, kRight}, {17158, 32, kRun}, {17190, 20, kRun},
        {17190, 20, kSpace}, {17210, 13, kSpace}, {17223, 6, kLeft}, {17223, 26, kRun}, {17229, 20, kSpace},
        {17249, 14, kLeft}, {17263, 13, kRight}, {17249, 27, kRun}, {17263, 13, kSpace}, {17276, 8, kRight},
        {17284, 24, kRight}, {17276, 32, kRun}, {17308, 24, kRight}, {17308, 24, kRun}, {17332, 8, kRight},
        {17340, 24, kRight}, {17364, 51, kRight}, {17364, 51, kRun}, {17364, 13, kSpace},
        });
        p.push_back({17420, 3, kUp});
        for (int turn = 17440; turn < 19110; turn += 10) p.push_back({turn, 3, kSpace});
        return p;
    }();
    return presses;
}
constexpr int kNewGameThroughTheStoryTurns = 19233;  // two seconds on the first world map

// The rooms the way through the story enters, in order: start-up, the disclaimer, the title, the
// new game's room, the scene rooms in their order, the two rooms of the fall, the four tutorial
// levels, the room after them and the first world map.
inline const std::vector<int>& NewGameThroughTheStoryRooms() {
    static const std::vector<int> rooms = {0, 1, 2, 45, 19, 20, 21, 22, 23, 24, 25, 26, 43, 44, 15, 16, 17, 18, 47, 46};
    return rooms;
}

// The records of `turns` loop turns: a key held on a turn is pressed on the first turn of a hold
// and released on the turn after its last. The program's frame state is left as it was.
inline std::string Recording(const std::vector<Press>& presses, int turns) {
    const IOFrameState saved = IO_Frame();
    std::string out;
    std::vector<bool> before(kIOKeyCount, false);
    for (int turn = 0; turn < turns; ++turn) {
        IOFrameState& f = IO_Frame();
        f = IOFrameState{};
        for (const Press& p : presses)
            if (turn >= p.from && turn < p.from + p.turns) f.keyDown[p.key] = 1;
        for (int k = 0; k < kIOKeyCount; ++k) {
            f.keyPressed[k] = f.keyDown[k] && !before[k];
            f.keyReleased[k] = !f.keyDown[k] && before[k];
            if (f.keyPressed[k]) f.lastKey = k;
            if (f.keyDown[k]) f.key = k;
            before[k] = f.keyDown[k] != 0;
        }
        uint8_t record[kRawFrameRecordSize];
        InputRaw_Pack(record);
        out.append(reinterpret_cast<const char*>(record), sizeof record);
    }
    IO_Frame() = saved;
    return out;
}

}  // namespace path_recording
