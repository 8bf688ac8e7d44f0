// The first playable path as recorded input: the keys a player presses from start-up to the first
// level, and the recording the program plays back (-playback) in its own raw format. The path's
// end-to-end test and the level benchmark play the same one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "IO_FrameState.h"
#include "IO_InputRecorder.h"

namespace path_recording {

constexpr int kEnter = 13, kSpace = 32;

// A key held from a loop turn for some turns.
struct Press {
    int from, turns, key;
};

// The path: Enter lets the disclaimer go (once it has faded in), skips the title's opening,
// opens its menu, chooses "Start Game" and then "New Game"; the new game's room hands over to the
// first world map, where Space enters the first level under the map player.
inline const std::vector<Press> kPath = {{100, 3, kEnter}, {420, 3, kEnter}, {520, 3, kEnter},
                                         {580, 3, kEnter}, {640, 3, kEnter}, {1000, 3, kSpace}};
constexpr int kPathTurns = 1120;
// Start-up, disclaimer, title, the new game's room, the first world map, level 1's first room.
inline const std::vector<int> kRooms = {0, 1, 2, 45, 46, 4};

// The recording, one frame record a loop turn.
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
