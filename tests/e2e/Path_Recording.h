// The first playable path as a recording: a table of keys held from a loop turn for some turns,
// turned into the program's own raw input records (one a loop turn). Shared by the end-to-end
// test and anything else that replays the path.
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

// A new game's way into the story, by loop turn, with no slot in the save area: Enter lets the
// disclaimer go, skips the title's opening, opens its menu and chooses "Start Game" and "New
// Game"; the new game's room hands its loader on to the first story scene (turn 848). From there
// Space, tapped every 10 turns as a quick reader does, reads every card and page of the scenes'
// boxes: the street at dusk (room 19), the friends' talk (20, from 1804), the magic show and its
// clip (21, from 2497), the street after it (22, from 3977), the seer (23, from 5593), and on to
// the third scene's street (24, from 6384), as far as the story plays yet.
inline const std::vector<Press>& NewGameIntoTheStory() {
    static const std::vector<Press> presses = [] {
        std::vector<Press> p = {{100, 3, kEnter}, {420, 3, kEnter}, {520, 3, kEnter}, {580, 3, kEnter}, {640, 3, kEnter}};
        for (int turn = 870; turn < 6384; turn += 10) p.push_back({turn, 3, kSpace});
        return p;
    }();
    return presses;
}
constexpr int kNewGameIntoTheStoryTurns = 6500;  // some way into the third scene's street

// The rooms the way into the story enters, in order: start-up, the disclaimer, the title, the new
// game's room, and the scene rooms in their order.
inline const std::vector<int>& NewGameIntoTheStoryRooms() {
    static const std::vector<int> rooms = {0, 1, 2, 45, 19, 20, 21, 22, 23, 24};
    return rooms;
}

// The path's keys for one loop turn, posted as the host would: for a world played in the test's
// own process instead of from a recording.
inline void HoldPathKeys(int turn) {
    for (const Press& p : NewPlayersPath()) {
        const bool down = turn >= p.from && turn < p.from + p.turns;
        if (down && !IO_KeyDown(p.key)) IO_PostKeyDown(p.key, false);
        if (!down && IO_KeyDown(p.key)) IO_PostKeyUp(p.key);
    }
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
