// The first world played through as a recording: a new player's path through level 1 (the
// first playable path, Path_Recording.h) and on over the first world map through levels 2 to 5,
// each to its goal, as a table of keys held from a loop turn for some turns. The stretches after
// level 1 were found by the finder (World1_Finder.cpp), which plays the game as -playback does
// and tries each stretch's moves and jumps side by side.
#pragma once

#include <initializer_list>
#include <vector>

#include "Path_Recording.h"

namespace world1_recording {

using namespace path_recording;

// A list with more after its end.
template <typename T>
std::vector<T> Extended(std::vector<T> list, std::initializer_list<T> more) {
    list.insert(list.end(), more);
    return list;
}

// The path after level 1's goal (the map back from turn 3962): Left walks the map player to
// level 2's node, Space enters it (the player free from about 4660); it runs to the first pit's
// cloud, hits the hidden block over it, stands on it and jumps onto the cliff, runs on over the
// hill and the second pit's clouds and blocks up the second cliff, and reaches the goal; the map
// again from turn 6435.
// Up walks to level 3 (Space from 6800, the player free from about 7125): over the hill and its
// ledges onto the pipe before the wall and down it (7572) into the second room, over its brick
// bridge and through its tunnel to the pipe back up (8399), out beyond the wall, and on over the
// pits and the stair to the goal; the map again from turn 9682.
// Left walks on to level 4 (Space from 10050, the player free from about 10395): past the
// trampoline and over the clouds of the wide pit onto the pipe before the wall and down it (10819),
// out of the side pipe beyond, and on to the goal (its normal one; the secret pipe on high is left
// alone); the map again from turn 12207.
// Left walks on to level 5 (Space from 12575, the player free from about 12920): over the shells
// and beetles to the foot of the wall too high to jump, up into the hidden block before it, onto
// the block and over the wall, and on past the checkpoint, the clouds and the pits to the goal;
// the map again from turn 14728, where the way on to the fortress opens.
inline const std::vector<Press>& FirstWorldPath() {
    static const std::vector<Press> presses = Extended<Press>(NewPlayersPath(), {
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
        // the map: up to level 3, and into it
        {6700, 3, kUp}, {6800, 3, kSpace},
        // level 3: the hill and ledges to the pipe before the wall, and down it
        {7140, 234, kRight}, {7140, 427, kRun}, {7180, 13, kSpace}, {7265, 13, kSpace}, {7374, 6, kLeft},
        {7380, 147, kRight}, {7412, 6, kSpace}, {7482, 13, kSpace}, {7572, 40, kDown},
        // under ground: the brick bridge, the tunnel and the ledge to the pipe back up, and up it
        {7760, 14, kLeft}, {7774, 6, kSpace}, {7774, 6, kRight}, {7780, 6, kLeft}, {7786, 149, kRight},
        {7810, 85, kRun}, {7818, 13, kSpace}, {7927, 470, kRun}, {7935, 26, kSpace}, {7985, 234, kRight},
        {7993, 20, kSpace}, {8053, 6, kSpace}, {8219, 20, kSpace}, {8239, 78, kRight}, {8247, 6, kSpace},
        {8317, 6, kLeft}, {8323, 74, kRight}, {8355, 20, kSpace}, {8399, 40, kDown},
        // beyond the wall: the pits, the stair and the goal
        {8532, 46, kRight}, {8532, 519, kRun}, {8540, 6, kSpace}, {8578, 14, kLeft}, {8592, 45, kRight},
        {8624, 13, kSpace}, {8637, 6, kLeft}, {8643, 6, kSpace}, {8643, 408, kRight}, {8681, 6, kSpace},
        {8751, 20, kSpace}, {8867, 20, kSpace}, {8911, 6, kSpace},
        // the map: left to level 4, and into it
        {9950, 3, kLeft}, {10050, 3, kSpace},
        // level 4: the trampoline, the clouds over the wide pit and the pipe into the wall, down it
        {10400, 163, kRight}, {10400, 182, kRun}, {10440, 13, kSpace}, {10493, 6, kSpace}, {10563, 6, kLeft},
        {10569, 39, kSpace}, {10569, 84, kRight}, {10588, 52, kRun}, {10640, 19, kSpace}, {10659, 8, kRight},
        {10667, 6, kSpace}, {10673, 144, kRight}, {10673, 144, kRun}, {10681, 6, kSpace}, {10775, 20, kSpace},
        {10819, 40, kDown},
        // out of the side pipe beyond the wall: shells, beetles, pits and the goal
        {10980, 14, kLeft}, {10980, 244, kRun}, {10994, 211, kRight}, {11026, 6, kSpace}, {11064, 13, kSpace},
        {11205, 6, kLeft}, {11211, 19, kSpace}, {11211, 19, kRight}, {11230, 6, kLeft}, {11236, 192, kRight},
        {11260, 136, kRun}, {11268, 13, kSpace}, {11313, 6, kSpace}, {11383, 13, kSpace}, {11428, 14, kLeft},
        {11442, 147, kRight}, {11466, 123, kRun}, {11474, 13, kSpace},
        // the map: left to level 5, and into it
        {12475, 3, kLeft}, {12575, 3, kSpace},
        // level 5: shells and beetles to the wall, the hidden block before it hit and stood on, over the wall
        {12925, 14, kLeft}, {12939, 20, kSpace}, {12939, 20, kRight}, {12959, 14, kLeft}, {12973, 158, kRight},
        {12997, 172, kRun}, {13005, 20, kSpace}, {13033, 20, kSpace}, {13125, 6, kSpace}, {13131, 14, kLeft},
        {13145, 24, kRight}, {13169, 6, kLeft}, {13175, 20, kRight}, {13175, 33, kSpace}, {13195, 275, kRun},
        {13232, 6, kLeft}, {13238, 13, kSpace}, {13238, 246, kRight}, {13283, 13, kSpace}, {13466, 10, kSpace},
        {13476, 50, kRun}, {13484, 13, kSpace}, {13497, 29, kRight}, {13505, 6, kSpace},
        // beyond the wall: the checkpoint, the clouds, the pits and the goal
        {13526, 377, kRight}, {13526, 585, kRun}, {13590, 13, kSpace}, {13675, 20, kSpace}, {13735, 6, kSpace},
        {13781, 6, kSpace}, {13883, 20, kSpace}, {13903, 6, kLeft}, {13909, 6, kSpace}, {13909, 6, kRight},
        {13915, 6, kLeft}, {13921, 6, kSpace}, {13921, 6, kRight}, {13927, 6, kLeft}, {13933, 6, kSpace},
        {13933, 6, kRight}, {13939, 6, kLeft}, {13945, 6, kSpace}, {13945, 6, kRight}, {13951, 6, kLeft},
        {13957, 154, kRight}, {13989, 20, kSpace},
    });
    return presses;
}
constexpr int kFirstWorldPathTurns = 14930;  // the map back after the last goal, the clear saved

// The rooms the path enters, in order, each once per stay: the first path's, then each level's
// rooms and the map after its goal.
inline const std::vector<int>& FirstWorldPathRooms() {
    static const std::vector<int> rooms = Extended(NewPlayersPathRooms(), {6, 46, 7, 8, 7, 46, 9, 46, 11, 46});
    return rooms;
}

}  // namespace world1_recording
