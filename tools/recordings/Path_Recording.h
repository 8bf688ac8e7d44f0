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
// The four tutorial levels, each to its goal and on to the next (16 from 11784, 17 from 13591, 18
// from 15071), were found by the finder (World1_Finder.cpp, a "new game" table). Each level's
// start card shows for a random time, so the first level's star coins, whose sparkles draw random
// numbers, moved the later levels' starts: their presses were shifted to their players' first
// free turn, and the fourth's from the hidden block by the pillar on, where play went
// otherwise, found again; once the objects took their places in the name order, the fourth's
// start card drew a shorter time and its presses moved 109 turns sooner. In the fourth, Up next to
// the caged villain (turn 17421) starts the rescue, whose talk Space reads again; its double's walk
// out of view leads to the room after the tutorial (47, from 18616), where the device's talk is
// read too and the first world map follows (46, from 19114).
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
        {12109, 14, kLeft}, {12123, 20, kRight}, {12123, 20, kSpace}, {12143, 14, kLeft}, {12157, 24, kRight},
        {12181, 8, kRight}, {12189, 13, kRight}, {12181, 21, kRun}, {12189, 13, kSpace}, {12202, 6, kLeft},
        {12208, 6, kRight}, {12202, 12, kRun}, {12208, 6, kSpace}, {12214, 20, kRight}, {12214, 20, kSpace},
        {12234, 8, kRight}, {12242, 20, kRight}, {12234, 28, kRun}, {12242, 20, kSpace}, {12262, 24, kRight},
        {12262, 24, kRun}, {12286, 8, kRight}, {12294, 13, kRight}, {12286, 21, kRun}, {12294, 13, kSpace},
        {12307, 8, kRight}, {12315, 24, kRight}, {12307, 32, kRun}, {12339, 8, kRight}, {12347, 6, kRight},
        {12339, 14, kRun}, {12347, 6, kSpace}, {12353, 8, kRight}, {12361, 24, kRight}, {12353, 32, kRun},
        {12385, 8, kRight}, {12393, 13, kRight}, {12385, 21, kRun}, {12393, 13, kSpace}, {12406, 8, kRight},
        {12414, 24, kRight}, {12406, 32, kRun}, {12438, 24, kRight}, {12438, 24, kRun}, {12462, 6, kLeft},
        {12468, 13, kRight}, {12462, 19, kRun}, {12468, 13, kSpace}, {12481, 8, kRight}, {12489, 24, kRight},
        {12481, 32, kRun}, {12513, 24, kRight}, {12513, 24, kRun}, {12537, 8, kRight}, {12545, 6, kRight},
        {12537, 14, kRun}, {12545, 6, kSpace}, {12551, 8, kRight}, {12559, 24, kRight}, {12551, 32, kRun},
        {12583, 8, kRight}, {12591, 24, kRight}, {12583, 32, kRun}, {12615, 8, kRight}, {12623, 24, kRight},
        {12615, 32, kRun}, {12647, 8, kRight}, {12655, 24, kRight}, {12679, 8, kRight}, {12687, 13, kRight},
        {12679, 21, kRun}, {12687, 13, kSpace}, {12700, 6, kLeft}, {12706, 13, kRight}, {12700, 19, kRun},
        {12706, 13, kSpace}, {12719, 8, kRight}, {12727, 24, kRight}, {12751, 8, kRight}, {12759, 20, kRight},
        {12751, 28, kRun}, {12759, 20, kSpace}, {12779, 8, kRight}, {12787, 24, kRight}, {12779, 32, kRun},
        {12811, 8, kRight}, {12819, 24, kRight}, {12811, 32, kRun}, {12843, 8, kRight}, {12851, 13, kRight},
        {12843, 21, kRun}, {12851, 13, kSpace}, {12864, 24, kRight}, {12864, 24, kRun}, {12888, 70, kRight},
        {12888, 70, kRun}, {12888, 6, kSpace},
        // the third: the hill of slopes and the cloud, to the goal
        {13825, 8, kRight}, {13833, 20, kRight}, {13825, 28, kRun}, {13833, 20, kSpace}, {13853, 8, kRight},
        {13861, 24, kRight}, {13853, 32, kRun}, {13885, 8, kRight}, {13893, 6, kRight}, {13885, 14, kRun},
        {13893, 6, kSpace}, {13899, 8, kRight}, {13907, 24, kRight}, {13899, 32, kRun}, {13931, 8, kRight},
        {13939, 24, kRight}, {13931, 32, kRun}, {13963, 20, kRight}, {13963, 20, kSpace}, {14007, 8, kRight},
        {14015, 6, kRight}, {14007, 14, kRun}, {14015, 6, kSpace}, {14021, 8, kRight}, {14029, 24, kRight},
        {14021, 32, kRun}, {14053, 8, kRight}, {14061, 6, kRight}, {14053, 14, kRun}, {14061, 6, kSpace},
        {14067, 8, kRight}, {14075, 24, kRight}, {14067, 32, kRun}, {14099, 8, kRight}, {14107, 24, kRight},
        {14099, 32, kRun}, {14131, 8, kRight}, {14139, 24, kRight}, {14131, 32, kRun}, {14163, 8, kRight},
        {14171, 24, kRight}, {14163, 32, kRun}, {14195, 8, kRight}, {14203, 13, kRight}, {14195, 21, kRun},
        {14203, 13, kSpace}, {14216, 13, kRight}, {14216, 13, kRun}, {14216, 13, kSpace}, {14229, 8, kRight},
        {14237, 24, kRight}, {14229, 32, kRun}, {14261, 8, kRight}, {14269, 24, kRight}, {14261, 32, kRun},
        {14293, 8, kRight}, {14301, 24, kRight}, {14293, 32, kRun}, {14325, 8, kRight}, {14333, 24, kRight},
        {14325, 32, kRun}, {14357, 13, kRight}, {14357, 13, kRun}, {14357, 13, kSpace}, {14370, 70, kRight},
        {14370, 70, kRun},
        // the fourth: a wait for the fire bar to turn away, past it over the first pit
        {15337, 14, kLeft}, {15351, 20, kRight}, {15351, 20, kSpace}, {15371, 14, kLeft}, {15385, 24, kRight},
        {15409, 8, kRight}, {15417, 20, kRight}, {15409, 28, kRun}, {15417, 20, kSpace}, {15437, 8, kRight},
        {15445, 24, kRight}, {15437, 32, kRun}, {15469, 8, kRight}, {15477, 20, kRight}, {15469, 28, kRun},
        {15477, 20, kSpace}, {15545, 8, kRight}, {15553, 20, kRight}, {15553, 20, kSpace}, {15573, 51, kRight},
        {15573, 51, kRun}, {15573, 20, kSpace}, {15624, 24, kRight}, {15624, 24, kRun}, {15648, 24, kRight},
        {15648, 24, kRun}, {15672, 24, kRight}, {15672, 24, kRun}, {15696, 24, kRight}, {15696, 24, kRun},
        // against the pillar, up the hidden block onto it, over to the pipe before the wall
        {15720, 24, kRight}, {15720, 24, kRun}, {15744, 24, kRight}, {15744, 24, kRun}, {15768, 24, kRight},
        {15768, 24, kRun}, {15792, 24, kRight}, {15792, 24, kRun}, {15816, 24, kRight}, {15816, 24, kRun},
        {15840, 24, kRight}, {15840, 24, kRun}, {15864, 24, kRight}, {15864, 24, kRun}, {15888, 24, kRight},
        {15888, 24, kRun}, {15912, 24, kRight}, {15912, 24, kRun}, {15936, 24, kRight}, {15936, 24, kRun},
        {15960, 24, kRight}, {15960, 24, kRun}, {15984, 24, kRight}, {15984, 24, kRun}, {16008, 24, kRight},
        {16008, 24, kRun}, {16032, 24, kRight}, {16032, 24, kRun}, {16056, 24, kRight}, {16056, 24, kRun},
        {16080, 24, kRight}, {16080, 24, kRun}, {16104, 24, kRight}, {16104, 24, kRun}, {16128, 24, kRight},
        {16128, 24, kRun}, {16152, 24, kRight}, {16152, 24, kRun}, {16176, 24, kRight}, {16176, 24, kRun},
        {16200, 24, kRight}, {16200, 24, kRun}, {16224, 24, kRight}, {16224, 24, kRun}, {16248, 24, kRight},
        {16248, 24, kRun}, {16272, 24, kRight}, {16272, 24, kRun}, {16296, 24, kRight}, {16296, 24, kRun},
        {16320, 24, kRight}, {16320, 24, kRun}, {16344, 8, kRight}, {16352, 6, kRight}, {16344, 14, kRun},
        {16352, 6, kSpace}, {16358, 24, kRight}, {16358, 24, kRun}, {16382, 24, kRight}, {16382, 24, kRun},
        {16406, 24, kRight}, {16406, 24, kRun}, {16430, 24, kRight}, {16430, 24, kRun}, {16454, 24, kRight},
        {16454, 24, kRun}, {16478, 24, kRight}, {16478, 24, kRun}, {16502, 24, kRight}, {16502, 24, kRun},
        {16526, 24, kRight}, {16526, 24, kRun}, {16550, 24, kRight}, {16550, 24, kRun}, {16574, 24, kRight},
        {16574, 24, kRun}, {16598, 24, kRight}, {16598, 24, kRun}, {16622, 6, kLeft}, {16622, 6, kSpace},
        {16628, 14, kLeft}, {16642, 13, kRight}, {16628, 27, kRun}, {16642, 13, kSpace}, {16655, 6, kLeft},
        {16661, 13, kRight}, {16661, 13, kSpace}, {16674, 6, kLeft}, {16680, 6, kRight}, {16674, 12, kRun},
        {16680, 6, kSpace}, {16686, 8, kRight}, {16694, 24, kRight}, {16686, 32, kRun}, {16718, 8, kRight},
        {16726, 49, kRight}, {16718, 57, kRun}, {16726, 6, kSpace},
        // down the pipe, out of the ceiling beyond the wall
        {16781, 10, kDown},
        // past the checkpoint, the second pit, the ball and chain and the disc to the villain
        {16941, 8, kRight}, {16949, 24, kRight}, {16941, 32, kRun}, {16973, 6, kLeft}, {16979, 6, kRight},
        {16973, 12, kRun}, {16979, 6, kSpace}, {16985, 6, kLeft}, {16991, 20, kRight}, {16985, 26, kRun},
        {16991, 20, kSpace}, {17011, 14, kLeft}, {17025, 6, kRight}, {17011, 20, kRun}, {17025, 6, kSpace},
        {17031, 6, kLeft}, {17037, 24, kRight}, {17061, 8, kRight}, {17061, 32, kRun}, {17093, 14, kLeft},
        {17107, 13, kRight}, {17107, 13, kSpace}, {17120, 6, kLeft}, {17126, 13, kRight}, {17120, 19, kRun},
        {17126, 13, kSpace}, {17139, 8, kRight}, {17147, 24, kRight}, {17139, 32, kRun}, {17171, 20, kRun},
        {17171, 20, kSpace}, {17191, 13, kSpace}, {17204, 6, kLeft}, {17204, 26, kRun}, {17210, 20, kSpace},
        {17230, 1, kLeft}, {17230, 1, kRun}, {17231, 8, kRight}, {17239, 13, kRight}, {17231, 21, kRun},
        {17239, 13, kSpace}, {17252, 8, kRight}, {17260, 24, kRight}, {17252, 32, kRun}, {17284, 8, kRight},
        {17292, 6, kLeft}, {17284, 14, kRun}, {17292, 6, kSpace}, {17298, 20, kRun}, {17298, 20, kSpace},
        {17318, 24, kRun}, {17342, 24, kRun}, {17366, 36, kRight}, {17366, 36, kRun}, {17366, 13, kSpace},
        });
        p.push_back({17421, 3, kUp});
        for (int turn = 17441; turn < 19111; turn += 10) p.push_back({turn, 3, kSpace});
        return p;
    }();
    return presses;
}
constexpr int kNewGameThroughTheStoryTurns = 19234;  // two seconds on the first world map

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
