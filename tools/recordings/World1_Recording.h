// The first world played through as a recording: a new player's path through level 1 from a new
// game's slot (the first playable path, Path_Recording.h) and on over the first world map through
// levels 2 to 5, each to its goal, as a table of keys held from a loop turn for some turns. The stretches after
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
// hill and the second pit's clouds to the ledge before the second cliff, hits the hidden block
// over the ledge, stands on it and jumps onto the cliff, and reaches the goal; the map again from
// turn 6776.
// Up walks to level 3 (Space from 7141, the player free from about 7561): over the hill and its
// ledges onto the pipe before the wall and down it (8021) into the second room, over its brick
// bridge and through its tunnel to the pipe back up (8851), out beyond the wall, and on over the
// pits and the stair to the goal; the map again from turn 10133.
// Left walks on to level 4 (Space from 10501, the player free from about 10846): past the
// trampoline and over the clouds of the wide pit onto the pipe before the wall and down it (11270),
// out of the side pipe beyond, and on to the goal (its normal one; the secret pipe on high is left
// alone); the map again from turn 12658.
// Left walks on to level 5 (Space from 13026, the player free from about 13351): over the shells
// and beetles to the foot of the wall too high to jump, up into the hidden block before it, onto
// the block and over the wall, and on past the checkpoint, the clouds and the pits to the goal;
// the map again from turn 15786, where the way on to the fortress opens.
// Since level 1's path continues a new game's slot, the game draws other random numbers before
// level 2 than a new game did: the stretches where enemies and clouds moved otherwise were found
// again (the finder, from the first stretch that failed), the rest kept and shifted. Likewise
// when the windblown particles of level 2 came to draw their random numbers a pass later: levels 3
// and 4 start 95 turns later and level 5 20 turns sooner again, their presses shifted, and the
// last stretch of level 5 to its goal was found again.
inline const std::vector<Press>& FirstWorldPath() {
    static const std::vector<Press> presses = Extended<Press>(NewPlayersPath(), {
        // the map: left to level 2, and into it
        {4200, 3, kLeft}, {4300, 3, kSpace},
        // level 2: the first pit's cloud and hidden block up the cliff, the second pit, to the ledge
        // before the second cliff
        {4680, 225, kRight}, {4680, 584, kRun}, {4704, 9, kSpace}, {4744, 14, kSpace}, {4854, 14, kSpace},
        {4904, 1, kSpace}, {4905, 14, kLeft}, {4919, 13, kSpace}, {4919, 24, kRight}, {4943, 14, kLeft},
        {4957, 13, kSpace}, {4957, 170, kRight}, {5042, 13, kSpace}, {5127, 40, kSpace}, {5147, 84, kRight},
        {5231, 14, kLeft}, {5245, 25, kSpace}, {5245, 25, kRight}, {5270, 6, kLeft}, {5276, 24, kRight},
        {5300, 8, kRight}, {5300, 32, kRun}, {5308, 24, kRight}, {5332, 6, kLeft}, {5332, 30, kRun},
        {5338, 24, kRight}, {5362, 13, kSpace}, {5362, 13, kRight}, {5362, 13, kRun}, {5375, 20, kSpace},
        {5375, 20, kRight}, {5395, 6, kLeft}, {5395, 19, kRun}, {5401, 13, kSpace}, {5414, 6, kLeft},
        {5420, 13, kSpace}, {5420, 13, kRight}, {5433, 6, kLeft}, {5433, 30, kRun}, {5439, 24, kRight},
        {5463, 14, kLeft}, {5463, 27, kRun}, {5477, 13, kSpace}, {5477, 13, kRight}, {5490, 6, kLeft},
        {5490, 19, kRun}, {5496, 13, kSpace}, {5496, 13, kRight}, {5509, 8, kRight}, {5509, 14, kRun},
        {5517, 6, kSpace}, {5517, 6, kRight}, {5523, 20, kSpace}, {5523, 20, kRight}, {5523, 20, kRun},
        {5543, 6, kSpace}, {5543, 6, kRight}, {5549, 6, kLeft}, {5549, 12, kRun}, {5555, 6, kSpace},
        {5555, 6, kRight}, {5561, 14, kLeft}, {5561, 27, kRun}, {5575, 13, kSpace}, {5575, 13, kRight},
        {5588, 6, kLeft}, {5588, 30, kRun}, {5594, 24, kRight}, {5618, 8, kRight}, {5618, 21, kRun},
        {5626, 13, kSpace}, {5626, 13, kRight}, {5639, 6, kLeft}, {5639, 30, kRun}, {5645, 24, kRight},
        {5669, 6, kLeft}, {5669, 19, kRun}, {5675, 13, kSpace}, {5675, 13, kRight}, {5688, 6, kLeft},
        {5688, 30, kRun}, {5694, 24, kRight}, {5718, 14, kLeft}, {5732, 13, kSpace}, {5732, 13, kRight},
        {5745, 8, kRight}, {5745, 21, kRun}, {5753, 13, kSpace}, {5766, 20, kSpace}, {5766, 35, kRight},
        {5766, 35, kRun}, {5801, 1, kSpace}, {5801, 1, kRight}, {5801, 1, kRun}, {5802, 8, kRight}, {5802, 36, kRun},
        {5810, 13, kSpace}, {5810, 28, kLeft},
        // up the hidden block onto the second cliff, and on to the goal
        {5838, 8, kRight}, {5838, 14, kRun}, {5846, 6, kSpace}, {5846, 6, kRight}, {5852, 8, kRight},
        {5852, 32, kRun}, {5860, 24, kRight}, {5884, 8, kRight}, {5884, 32, kRun}, {5892, 24, kRight},
        {5916, 6, kSpace}, {5916, 6, kRight}, {5916, 6, kRun}, {5922, 8, kRight}, {5922, 32, kRun},
        {5930, 24, kRight}, {5954, 8, kRight}, {5954, 32, kRun}, {5962, 24, kRight}, {5986, 6, kLeft},
        {5986, 30, kRun}, {5992, 24, kRight}, {6016, 13, kSpace}, {6016, 13, kRight}, {6016, 13, kRun},
        {6029, 6, kLeft}, {6029, 30, kRun}, {6035, 24, kRight}, {6059, 8, kRight}, {6059, 78, kRun},
        {6067, 6, kSpace}, {6067, 70, kRight},
        // the map: up to level 3, and into it
        {7041, 3, kUp}, {7141, 3, kSpace},
        // level 3: the hill and ledges to the pipe before the wall, and down it
        {7576, 8, kRight}, {7576, 32, kRun}, {7584, 24, kRight}, {7608, 8, kRight}, {7608, 21, kRun},
        {7616, 13, kSpace}, {7616, 13, kRight}, {7629, 8, kRight}, {7629, 32, kRun}, {7637, 24, kRight},
        {7661, 8, kRight}, {7661, 32, kRun}, {7669, 24, kRight}, {7693, 8, kRight}, {7693, 28, kRun},
        {7701, 20, kSpace}, {7701, 20, kRight}, {7721, 8, kRight}, {7721, 32, kRun}, {7729, 24, kRight},
        {7753, 8, kRight}, {7753, 32, kRun}, {7761, 24, kRight}, {7785, 8, kRight}, {7785, 32, kRun},
        {7793, 24, kRight}, {7817, 8, kRight}, {7817, 28, kRun}, {7825, 20, kSpace}, {7825, 20, kRight},
        {7845, 13, kSpace}, {7845, 13, kRight}, {7845, 13, kRun}, {7858, 8, kRight}, {7858, 32, kRun},
        {7866, 24, kRight}, {7890, 8, kRight}, {7890, 32, kRun}, {7898, 24, kRight}, {7922, 8, kRight},
        {7922, 32, kRun}, {7930, 24, kRight}, {7954, 24, kRight}, {7954, 24, kRun}, {7978, 8, kRight},
        {7978, 43, kRun}, {7986, 6, kSpace}, {7986, 35, kRight},
        // under ground: the brick bridge, the tunnel and the ledge to the pipe back up, and up it
        {8021, 40, kDown}, {8210, 14, kLeft}, {8224, 6, kSpace}, {8224, 6, kRight}, {8230, 6, kLeft},
        {8236, 149, kRight}, {8260, 85, kRun}, {8268, 13, kSpace}, {8377, 470, kRun}, {8385, 26, kSpace},
        {8435, 234, kRight}, {8443, 20, kSpace}, {8503, 6, kSpace}, {8669, 20, kSpace}, {8689, 78, kRight},
        {8697, 6, kSpace}, {8767, 6, kLeft}, {8773, 74, kRight}, {8805, 20, kSpace}, {8849, 40, kDown},
        {8982, 1, kRight}, {8982, 1, kRun},
        // beyond the wall: the pits, the stair and the goal
        {8983, 8, kRight}, {8983, 14, kRun}, {8991, 6, kSpace}, {8991, 6, kRight}, {8997, 8, kRight},
        {8997, 32, kRun}, {9005, 24, kRight}, {9029, 14, kLeft}, {9029, 38, kRun}, {9043, 24, kRight},
        {9067, 8, kRight}, {9067, 21, kRun}, {9075, 13, kSpace}, {9075, 13, kRight}, {9088, 6, kLeft},
        {9088, 12, kRun}, {9094, 6, kSpace}, {9094, 6, kRight}, {9100, 24, kRight}, {9100, 24, kRun},
        {9124, 8, kRight}, {9124, 14, kRun}, {9132, 6, kSpace}, {9132, 6, kRight}, {9138, 8, kRight},
        {9138, 32, kRun}, {9146, 24, kRight}, {9170, 24, kRight}, {9170, 24, kRun}, {9194, 8, kRight},
        {9194, 28, kRun}, {9202, 20, kSpace}, {9202, 20, kRight}, {9222, 8, kRight}, {9222, 32, kRun},
        {9230, 24, kRight}, {9254, 8, kRight}, {9254, 32, kRun}, {9262, 24, kRight}, {9286, 24, kRight},
        {9286, 24, kRun}, {9310, 8, kRight}, {9310, 28, kRun}, {9318, 20, kSpace}, {9318, 20, kRight},
        {9338, 24, kRight}, {9338, 24, kRun}, {9362, 6, kSpace}, {9362, 6, kRight}, {9362, 6, kRun},
        {9368, 8, kRight}, {9368, 32, kRun}, {9376, 24, kRight}, {9400, 8, kRight}, {9400, 32, kRun},
        {9408, 24, kRight}, {9432, 70, kRight}, {9432, 70, kRun},
        // the map: left to level 4, and into it
        {10401, 3, kLeft}, {10501, 3, kSpace},
        // level 4: the trampoline, the clouds over the wide pit and the pipe into the wall, down it
        {10851, 163, kRight}, {10851, 182, kRun}, {10891, 13, kSpace}, {10944, 6, kSpace}, {11014, 6, kLeft},
        {11020, 39, kSpace}, {11020, 84, kRight}, {11039, 52, kRun}, {11091, 19, kSpace}, {11110, 8, kRight},
        {11118, 6, kSpace}, {11124, 144, kRight}, {11124, 144, kRun}, {11132, 6, kSpace}, {11226, 20, kSpace},
        {11270, 40, kDown},
        // out of the side pipe beyond the wall: shells, beetles, pits and the goal
        {11431, 14, kLeft}, {11431, 244, kRun}, {11445, 211, kRight}, {11477, 6, kSpace}, {11515, 13, kSpace},
        {11656, 6, kLeft}, {11662, 19, kSpace}, {11662, 19, kRight}, {11681, 6, kLeft}, {11687, 192, kRight},
        {11711, 136, kRun}, {11719, 13, kSpace}, {11764, 6, kSpace}, {11834, 13, kSpace}, {11879, 14, kLeft},
        {11893, 147, kRight}, {11917, 123, kRun}, {11925, 13, kSpace},
        // the map: left to level 5, and into it
        {12926, 3, kLeft}, {13026, 3, kSpace},
        // level 5: shells and beetles to the wall, the hidden block before it hit and stood on, over the wall
        {13356, 14, kLeft}, {13370, 20, kSpace}, {13370, 20, kRight}, {13390, 14, kLeft}, {13404, 158, kRight},
        {13428, 172, kRun}, {13436, 20, kSpace}, {13464, 20, kSpace}, {13556, 6, kSpace}, {13562, 14, kLeft},
        {13576, 24, kRight}, {13600, 6, kLeft}, {13606, 33, kSpace}, {13606, 20, kRight}, {13626, 275, kRun},
        {13663, 6, kLeft}, {13669, 13, kSpace}, {13669, 246, kRight}, {13714, 13, kSpace}, {13897, 10, kSpace},
        {13907, 50, kRun}, {13915, 13, kSpace}, {13928, 29, kRight}, {13936, 6, kSpace}, {13957, 58, kRight},
        {13957, 58, kRun}, {14015, 4, kSpace}, {14015, 10, kSpace}, {14015, 4, kLeft}, {14015, 4, kRun},
        {14019, 6, kLeft}, {14019, 30, kRun}, {14025, 50, kRun}, {14033, 13, kSpace}, {14046, 29, kRight},
        {14049, 24, kRun}, {14054, 6, kSpace}, {14073, 24, kRun}, {14075, 377, kRight}, {14075, 450, kRun},
        {14097, 24, kRun}, {14121, 24, kRun}, {14139, 13, kSpace}, {14145, 24, kRun}, {14169, 24, kRun},
        {14193, 24, kRun}, {14217, 24, kRun}, {14224, 20, kSpace}, {14241, 24, kRun}, {14265, 24, kRun},
        {14284, 6, kSpace}, {14289, 24, kRun}, {14313, 24, kRun}, {14330, 6, kSpace}, {14337, 24, kRun},
        {14361, 24, kRun}, {14385, 14, kLeft}, {14385, 27, kRun}, {14399, 13, kSpace}, {14412, 24, kRight},
        {14412, 24, kRun}, {14432, 20, kSpace}, {14436, 8, kRight}, {14436, 32, kRun}, {14444, 24, kRight},
        {14452, 6, kLeft}, {14458, 6, kSpace}, {14458, 6, kRight}, {14464, 6, kLeft}, {14468, 24, kRight},
        {14468, 24, kRun}, {14470, 6, kSpace}, {14470, 6, kRight}, {14476, 6, kLeft}, {14482, 6, kSpace},
        {14482, 6, kRight}, {14488, 6, kLeft}, {14494, 6, kSpace}, {14494, 6, kRight}, {14500, 6, kLeft},
        {14506, 19, kRight},
        // beyond the wall: the checkpoint, the clouds, the pits and the goal
        {14525, 8, kRight}, {14525, 32, kRun}, {14533, 24, kRight}, {14557, 8, kRight}, {14565, 24, kRight},
        {14589, 24, kRight}, {14613, 8, kRight}, {14613, 21, kRun}, {14621, 13, kSpace}, {14621, 13, kRight},
        {14634, 8, kRight}, {14642, 6, kSpace}, {14642, 6, kRight}, {14648, 24, kRight}, {14672, 8, kRight},
        {14672, 14, kRun}, {14680, 6, kSpace}, {14680, 6, kRight}, {14686, 8, kRight}, {14686, 32, kRun},
        {14694, 24, kRight}, {14718, 8, kRight}, {14718, 32, kRun},
        // past the blocked ground to the goal, found again
        {14720, 8, kRight}, {14728, 6, kRight}, {14720, 14, kRun}, {14728, 6, kSpace}, {14734, 8, kRight},
        {14742, 24, kRight}, {14734, 32, kRun}, {14766, 8, kRight}, {14774, 24, kRight}, {14766, 32, kRun},
        {14798, 8, kRight}, {14806, 24, kRight}, {14798, 32, kRun}, {14830, 8, kRight}, {14838, 13, kRight},
        {14830, 21, kRun}, {14838, 13, kSpace}, {14851, 8, kRight}, {14859, 24, kRight}, {14851, 32, kRun},
        {14883, 8, kRight}, {14891, 24, kRight}, {14883, 32, kRun}, {14915, 8, kRight}, {14923, 24, kRight},
        {14915, 32, kRun}, {14947, 8, kRight}, {14955, 24, kRight}, {14947, 32, kRun}, {14979, 8, kRight},
        {14987, 24, kRight}, {14979, 32, kRun}, {15011, 20, kRight}, {15011, 20, kSpace}, {15031, 8, kRight},
        {15039, 24, kRight}, {15063, 8, kRight}, {15071, 13, kRight}, {15063, 21, kRun}, {15071, 13, kSpace},
        {15084, 70, kRight}, {15084, 70, kRun},
    });
    return presses;
}
constexpr int kFirstWorldPathTurns = 15988;  // the map back after the last goal, the clear saved

// The rooms the path enters, in order, each once per stay: the first path's, then each level's
// rooms and the map after its goal.
inline const std::vector<int>& FirstWorldPathRooms() {
    static const std::vector<int> rooms = Extended(NewPlayersPathRooms(), {6, 46, 7, 8, 7, 46, 9, 46, 11, 46});
    return rooms;
}

}  // namespace world1_recording
