// The first world played through as a recording: a new player's path through level 1 (the
// first playable path, Path_Recording.h) and on over the first world map through levels 2 to 5,
// each to its goal, as a table of keys held from a loop turn for some turns. The stretches after
// level 1 were found by the finder (World1_Finder.cpp), which plays the game as -playback does
// and tries each stretch's moves and jumps side by side.
#pragma once

#include <iterator>
#include <vector>

#include "Path_Recording.h"

namespace world1_recording {

using namespace path_recording;

// The path after level 1's goal (the map back from turn 3962): Left walks the map player to
// level 2's node, Space enters it (the player free from about 4660); it runs to the first pit's
// cloud, hits the hidden block over it, stands on it and jumps onto the cliff, runs on over the
// hill and the second pit's clouds and blocks up the second cliff, and reaches the goal; the map
// again from turn 6435.
inline const std::vector<Press>& FirstWorldPath() {
    static const std::vector<Press> presses = [] {
        std::vector<Press> all = NewPlayersPath();
        const Press more[] = {
            // the map: left to level 2, and into it
            {4200, 3, kLeft}, {4300, 3, kSpace},
            // level 2: the first pit's cloud and hidden block up the cliff, the second pit and cliff, the goal
            {4680, 225, kRight}, {4680, 584, kRun}, {4704, 9, kSpace}, {4744, 14, kSpace}, {4854, 14, kSpace},
            {4904, 1, kSpace}, {4905, 14, kLeft}, {4919, 13, kSpace}, {4919, 24, kRight}, {4943, 14, kLeft},
            {4957, 13, kSpace}, {4957, 170, kRight}, {5042, 13, kSpace}, {5127, 40, kSpace}, {5147, 84, kRight},
            {5231, 14, kLeft}, {5245, 25, kSpace}, {5245, 25, kRight}, {5270, 6, kLeft}, {5276, 61, kRight},
            {5300, 13, kSpace}, {5300, 13, kRun}, {5337, 6, kLeft}, {5337, 50, kRun}, {5343, 20, kSpace},
            {5343, 74, kRight}, {5411, 6, kSpace}, {5411, 6, kRun}, {5417, 14, kLeft}, {5431, 20, kSpace},
            {5431, 20, kRight}, {5451, 14, kLeft}, {5451, 364, kRun}, {5465, 13, kSpace}, {5465, 109, kRight},
            {5574, 14, kLeft}, {5588, 60, kRight}, {5620, 20, kSpace}, {5648, 6, kSpace}, {5654, 14, kLeft},
            {5668, 13, kSpace}, {5668, 147, kRight},
        };
        all.insert(all.end(), std::begin(more), std::end(more));
        return all;
    }();
    return presses;
}
constexpr int kFirstWorldPathTurns = 6640;  // the map back after the last goal, the clear saved

// The rooms the path enters, in order, each once per stay: the first path's, then each level's
// rooms and the map after its goal.
inline const std::vector<int>& FirstWorldPathRooms() {
    static const std::vector<int> rooms = [] {
        std::vector<int> all = NewPlayersPathRooms();
        for (const int room : {6, 46}) all.push_back(room);
        return all;
    }();
    return rooms;
}

}  // namespace world1_recording
