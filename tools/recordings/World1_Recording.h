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
// Up walks to level 3 (Space from 7141, the player free from about 7466): over the hill and its
// ledges onto the pipe before the wall and down it (7926) into the second room, over its brick
// bridge and through its tunnel to the pipe back up (8756), out beyond the wall, and on over the
// pits and the stair to the goal; the map again from turn 10038.
// Left walks on to level 4 (Space from 10406, the player free from about 10751): past the
// trampoline and over the clouds of the wide pit onto the pipe before the wall and down it (11175),
// out of the side pipe beyond, and on to the goal (its normal one; the secret pipe on high is left
// alone); the map again from turn 12563.
// Left walks on to level 5 (Space from 12931, the player free from about 13276): over the shells
// and beetles to the foot of the wall too high to jump, up into the hidden block before it, onto
// the block and over the wall, and on past the checkpoint, the clouds and the pits to the goal;
// the map again from turn 15692, where the way on to the fortress opens.
// Since level 1's path continues a new game's slot, the game draws other random numbers before
// level 2 than a new game did: the stretches where enemies and clouds moved otherwise were found
// again (the finder, from the first stretch that failed), the rest kept and shifted.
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
        {7481, 8, kRight}, {7481, 32, kRun}, {7489, 24, kRight}, {7513, 8, kRight}, {7513, 21, kRun},
        {7521, 13, kSpace}, {7521, 13, kRight}, {7534, 8, kRight}, {7534, 32, kRun}, {7542, 24, kRight},
        {7566, 8, kRight}, {7566, 32, kRun}, {7574, 24, kRight}, {7598, 8, kRight}, {7598, 28, kRun},
        {7606, 20, kSpace}, {7606, 20, kRight}, {7626, 8, kRight}, {7626, 32, kRun}, {7634, 24, kRight},
        {7658, 8, kRight}, {7658, 32, kRun}, {7666, 24, kRight}, {7690, 8, kRight}, {7690, 32, kRun},
        {7698, 24, kRight}, {7722, 8, kRight}, {7722, 28, kRun}, {7730, 20, kSpace}, {7730, 20, kRight},
        {7750, 13, kSpace}, {7750, 13, kRight}, {7750, 13, kRun}, {7763, 8, kRight}, {7763, 32, kRun},
        {7771, 24, kRight}, {7795, 8, kRight}, {7795, 32, kRun}, {7803, 24, kRight}, {7827, 8, kRight},
        {7827, 32, kRun}, {7835, 24, kRight}, {7859, 24, kRight}, {7859, 24, kRun}, {7883, 8, kRight},
        {7883, 43, kRun}, {7891, 6, kSpace}, {7891, 35, kRight},
        // under ground: the brick bridge, the tunnel and the ledge to the pipe back up, and up it
        {7926, 40, kDown}, {8115, 14, kLeft}, {8129, 6, kSpace}, {8129, 6, kRight}, {8135, 6, kLeft},
        {8141, 149, kRight}, {8165, 85, kRun}, {8173, 13, kSpace}, {8282, 470, kRun}, {8290, 26, kSpace},
        {8340, 234, kRight}, {8348, 20, kSpace}, {8408, 6, kSpace}, {8574, 20, kSpace}, {8594, 78, kRight},
        {8602, 6, kSpace}, {8672, 6, kLeft}, {8678, 74, kRight}, {8710, 20, kSpace}, {8754, 40, kDown},
        {8887, 1, kRight}, {8887, 1, kRun},
        // beyond the wall: the pits, the stair and the goal
        {8888, 8, kRight}, {8888, 14, kRun}, {8896, 6, kSpace}, {8896, 6, kRight}, {8902, 8, kRight},
        {8902, 32, kRun}, {8910, 24, kRight}, {8934, 14, kLeft}, {8934, 38, kRun}, {8948, 24, kRight},
        {8972, 8, kRight}, {8972, 21, kRun}, {8980, 13, kSpace}, {8980, 13, kRight}, {8993, 6, kLeft},
        {8993, 12, kRun}, {8999, 6, kSpace}, {8999, 6, kRight}, {9005, 24, kRight}, {9005, 24, kRun},
        {9029, 8, kRight}, {9029, 14, kRun}, {9037, 6, kSpace}, {9037, 6, kRight}, {9043, 8, kRight},
        {9043, 32, kRun}, {9051, 24, kRight}, {9075, 24, kRight}, {9075, 24, kRun}, {9099, 8, kRight},
        {9099, 28, kRun}, {9107, 20, kSpace}, {9107, 20, kRight}, {9127, 8, kRight}, {9127, 32, kRun},
        {9135, 24, kRight}, {9159, 8, kRight}, {9159, 32, kRun}, {9167, 24, kRight}, {9191, 24, kRight},
        {9191, 24, kRun}, {9215, 8, kRight}, {9215, 28, kRun}, {9223, 20, kSpace}, {9223, 20, kRight},
        {9243, 24, kRight}, {9243, 24, kRun}, {9267, 6, kSpace}, {9267, 6, kRight}, {9267, 6, kRun},
        {9273, 8, kRight}, {9273, 32, kRun}, {9281, 24, kRight}, {9305, 8, kRight}, {9305, 32, kRun},
        {9313, 24, kRight}, {9337, 70, kRight}, {9337, 70, kRun},
        // the map: left to level 4, and into it
        {10306, 3, kLeft}, {10406, 3, kSpace},
        // level 4: the trampoline, the clouds over the wide pit and the pipe into the wall, down it
        {10756, 163, kRight}, {10756, 182, kRun}, {10796, 13, kSpace}, {10849, 6, kSpace}, {10919, 6, kLeft},
        {10925, 39, kSpace}, {10925, 84, kRight}, {10944, 52, kRun}, {10996, 19, kSpace}, {11015, 8, kRight},
        {11023, 6, kSpace}, {11029, 144, kRight}, {11029, 144, kRun}, {11037, 6, kSpace}, {11131, 20, kSpace},
        {11175, 40, kDown},
        // out of the side pipe beyond the wall: shells, beetles, pits and the goal
        {11336, 14, kLeft}, {11336, 244, kRun}, {11350, 211, kRight}, {11382, 6, kSpace}, {11420, 13, kSpace},
        {11561, 6, kLeft}, {11567, 19, kSpace}, {11567, 19, kRight}, {11586, 6, kLeft}, {11592, 192, kRight},
        {11616, 136, kRun}, {11624, 13, kSpace}, {11669, 6, kSpace}, {11739, 13, kSpace}, {11784, 14, kLeft},
        {11798, 147, kRight}, {11822, 123, kRun}, {11830, 13, kSpace},
        // the map: left to level 5, and into it
        {12831, 3, kLeft}, {12931, 3, kSpace},
        // level 5: shells and beetles to the wall, the hidden block before it hit and stood on, over the wall
        {13281, 14, kLeft}, {13295, 20, kSpace}, {13295, 20, kRight}, {13315, 14, kLeft}, {13329, 158, kRight},
        {13353, 172, kRun}, {13361, 20, kSpace}, {13389, 20, kSpace}, {13481, 6, kSpace}, {13487, 14, kLeft},
        {13501, 24, kRight}, {13525, 6, kLeft}, {13531, 33, kSpace}, {13531, 20, kRight}, {13551, 275, kRun},
        {13588, 6, kLeft}, {13594, 13, kSpace}, {13594, 246, kRight}, {13639, 13, kSpace}, {13822, 10, kSpace},
        {13832, 50, kRun}, {13840, 13, kSpace}, {13853, 29, kRight}, {13861, 6, kSpace}, {13882, 58, kRight},
        {13882, 58, kRun}, {13940, 4, kSpace}, {13940, 10, kSpace}, {13940, 4, kLeft}, {13940, 4, kRun},
        {13944, 6, kLeft}, {13944, 30, kRun}, {13950, 50, kRun}, {13958, 13, kSpace}, {13971, 29, kRight},
        {13974, 24, kRun}, {13979, 6, kSpace}, {13998, 24, kRun}, {14000, 377, kRight}, {14000, 450, kRun},
        {14022, 24, kRun}, {14046, 24, kRun}, {14064, 13, kSpace}, {14070, 24, kRun}, {14094, 24, kRun},
        {14118, 24, kRun}, {14142, 24, kRun}, {14149, 20, kSpace}, {14166, 24, kRun}, {14190, 24, kRun},
        {14209, 6, kSpace}, {14214, 24, kRun}, {14238, 24, kRun}, {14255, 6, kSpace}, {14262, 24, kRun},
        {14286, 24, kRun}, {14310, 14, kLeft}, {14310, 27, kRun}, {14324, 13, kSpace}, {14337, 24, kRight},
        {14337, 24, kRun}, {14357, 20, kSpace}, {14361, 8, kRight}, {14361, 32, kRun}, {14369, 24, kRight},
        {14377, 6, kLeft}, {14383, 6, kSpace}, {14383, 6, kRight}, {14389, 6, kLeft}, {14393, 24, kRight},
        {14393, 24, kRun}, {14395, 6, kSpace}, {14395, 6, kRight}, {14401, 6, kLeft}, {14407, 6, kSpace},
        {14407, 6, kRight}, {14413, 6, kLeft}, {14419, 6, kSpace}, {14419, 6, kRight}, {14425, 6, kLeft},
        {14431, 19, kRight},
        // beyond the wall: the checkpoint, the clouds, the pits and the goal
        {14450, 8, kRight}, {14450, 32, kRun}, {14458, 24, kRight}, {14482, 8, kRight}, {14490, 24, kRight},
        {14514, 24, kRight}, {14538, 8, kRight}, {14538, 21, kRun}, {14546, 13, kSpace}, {14546, 13, kRight},
        {14559, 8, kRight}, {14567, 6, kSpace}, {14567, 6, kRight}, {14573, 24, kRight}, {14597, 8, kRight},
        {14597, 14, kRun}, {14605, 6, kSpace}, {14605, 6, kRight}, {14611, 8, kRight}, {14611, 32, kRun},
        {14619, 24, kRight}, {14643, 8, kRight}, {14643, 32, kRun}, {14651, 24, kRight}, {14675, 8, kRight},
        {14675, 32, kRun}, {14683, 24, kRight}, {14707, 6, kLeft}, {14707, 30, kRun}, {14713, 24, kRight},
        {14737, 8, kRight}, {14737, 14, kRun}, {14745, 6, kSpace}, {14745, 6, kRight}, {14751, 8, kRight},
        {14751, 32, kRun}, {14759, 24, kRight}, {14783, 8, kRight}, {14783, 32, kRun}, {14791, 24, kRight},
        {14815, 8, kRight}, {14815, 32, kRun}, {14823, 24, kRight}, {14847, 8, kRight}, {14847, 32, kRun},
        {14855, 24, kRight}, {14879, 20, kSpace}, {14879, 20, kRight}, {14879, 20, kRun}, {14899, 14, kLeft},
        {14899, 38, kRun}, {14913, 24, kRight}, {14937, 8, kRight}, {14945, 24, kRight}, {14969, 8, kRight},
        {14969, 21, kRun}, {14977, 13, kSpace}, {14977, 13, kRight}, {14990, 70, kRight}, {14990, 70, kRun},
    });
    return presses;
}
constexpr int kFirstWorldPathTurns = 15894;  // the map back after the last goal, the clear saved

// The rooms the path enters, in order, each once per stay: the first path's, then each level's
// rooms and the map after its goal.
inline const std::vector<int>& FirstWorldPathRooms() {
    static const std::vector<int> rooms = Extended(NewPlayersPathRooms(), {6, 46, 7, 8, 7, 46, 9, 46, 11, 46});
    return rooms;
}

}  // namespace world1_recording
