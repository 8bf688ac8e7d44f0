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
// ledges onto the pipe before the wall and down it (7980) into the second room, over its brick
// bridge and through its tunnel to the pipe back up (8810), out beyond the wall, and on over the
// pits and the stair to the goal; the map again from turn 10092.
// Left walks on to level 4 (Space from 10460, the player free from about 10840): past the
// trampoline and over the clouds of the wide pit onto the pipe before the wall and down it (11257),
// out of the side pipe beyond, and on to the goal (its normal one; the secret pipe on high is left
// alone); the map again from turn 12650.
// Left walks on to level 5 (Space from 13049, the player free from about 13399): over the shells
// and beetles to the foot of the wall too high to jump, up into the hidden block before it, onto
// the block and over the wall, and on past the checkpoint, the clouds and the pits to the goal;
// the map again from turn 15977, where the way on to the fortress opens.
// Since level 1's path continues a new game's slot, the game draws other random numbers before
// level 2 than a new game did: the stretches where enemies and clouds moved otherwise were found
// again (the finder, from the first stretch that failed), the rest kept and shifted. Likewise
// when the windblown particles of level 2 came to draw their random numbers a pass later: levels 3
// and 4 start 95 turns later and level 5 20 turns sooner again, their presses shifted, and the
// last stretch of level 5 to its goal was found again. Since the start marker's camera follows
// the player (other instances active on the way), level 3 from its ledges and level 4 to its pipe
// were found again and the rest shifted as the rooms then ran: level 3's second room on 41 turns
// sooner, level 4 past its pipe 23 turns later and level 5 174 turns later. Since the view holds
// still through a power change and then goes on from where it stood (rather than taking at once
// the place it had eased to out of sight), the game draws other random numbers before level 4:
// its start card shows 31 turns shorter, its presses come 31 turns sooner, and level 5's last
// stretch to its goal was found again.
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
        {7701, 20, kSpace}, {7701, 20, kRight}, {7721, 8, kRight}, {7721, 19, kRun}, {7729, 11, kRight},
        // found again from the ledges on, onto the pipe
        {7740, 8, kRight}, {7748, 24, kRight}, {7740, 32, kRun}, {7772, 8, kRight}, {7780, 24, kRight},
        {7772, 32, kRun}, {7804, 8, kRight}, {7812, 13, kRight}, {7804, 21, kRun}, {7812, 13, kSpace},
        {7825, 8, kRight}, {7833, 24, kRight}, {7825, 32, kRun}, {7857, 8, kRight}, {7865, 24, kRight},
        {7857, 32, kRun}, {7889, 8, kRight}, {7897, 13, kRight}, {7889, 21, kRun}, {7897, 13, kSpace},
        {7910, 8, kRight}, {7918, 62, kRight}, {7910, 70, kRun},
        // under ground: the brick bridge, the tunnel and the ledge to the pipe back up, and up it
        {7980, 41, kDown}, {8169, 14, kLeft}, {8183, 6, kSpace}, {8183, 6, kRight}, {8189, 6, kLeft},
        {8195, 149, kRight}, {8219, 85, kRun}, {8227, 13, kSpace}, {8336, 470, kRun}, {8344, 26, kSpace},
        {8394, 234, kRight}, {8402, 20, kSpace}, {8462, 6, kSpace}, {8628, 20, kSpace}, {8648, 78, kRight},
        {8656, 6, kSpace}, {8726, 6, kLeft}, {8732, 74, kRight}, {8764, 20, kSpace}, {8808, 40, kDown},
        {8941, 1, kRight}, {8941, 1, kRun},
        // beyond the wall: the pits, the stair and the goal
        {8942, 8, kRight}, {8942, 14, kRun}, {8950, 6, kSpace}, {8950, 6, kRight}, {8956, 8, kRight},
        {8956, 32, kRun}, {8964, 24, kRight}, {8988, 14, kLeft}, {8988, 38, kRun}, {9002, 24, kRight},
        {9026, 8, kRight}, {9026, 21, kRun}, {9034, 13, kSpace}, {9034, 13, kRight}, {9047, 6, kLeft},
        {9047, 12, kRun}, {9053, 6, kSpace}, {9053, 6, kRight}, {9059, 24, kRight}, {9059, 24, kRun},
        {9083, 8, kRight}, {9083, 14, kRun}, {9091, 6, kSpace}, {9091, 6, kRight}, {9097, 8, kRight},
        {9097, 32, kRun}, {9105, 24, kRight}, {9129, 24, kRight}, {9129, 24, kRun}, {9153, 8, kRight},
        {9153, 28, kRun}, {9161, 20, kSpace}, {9161, 20, kRight}, {9181, 8, kRight}, {9181, 32, kRun},
        {9189, 24, kRight}, {9213, 8, kRight}, {9213, 32, kRun}, {9221, 24, kRight}, {9245, 24, kRight},
        {9245, 24, kRun}, {9269, 8, kRight}, {9269, 28, kRun}, {9277, 20, kSpace}, {9277, 20, kRight},
        {9297, 24, kRight}, {9297, 24, kRun}, {9321, 6, kSpace}, {9321, 6, kRight}, {9321, 6, kRun},
        {9327, 8, kRight}, {9327, 32, kRun}, {9335, 24, kRight}, {9359, 8, kRight}, {9359, 32, kRun},
        {9367, 24, kRight}, {9391, 70, kRight}, {9391, 70, kRun},
        // the map: left to level 4, and into it
        {10360, 3, kLeft}, {10460, 3, kSpace},
        // level 4, found again: the trampoline, the clouds over the wide pit and the pipe into the wall,
        // down it
        {10840, 8, kRight}, {10848, 24, kRight}, {10840, 32, kRun}, {10872, 8, kRight}, {10880, 13, kRight},
        {10872, 21, kRun}, {10880, 13, kSpace}, {10893, 8, kRight}, {10901, 24, kRight}, {10893, 32, kRun},
        {10925, 8, kRight}, {10933, 24, kRight}, {10925, 32, kRun}, {10957, 8, kRight}, {10965, 24, kRight},
        {10957, 32, kRun}, {10989, 8, kRight}, {10997, 24, kRight}, {10989, 32, kRun}, {11021, 13, kRight},
        {11021, 13, kSpace}, {11034, 8, kRight}, {11042, 24, kRight}, {11034, 32, kRun}, {11066, 8, kRight},
        {11074, 24, kRight}, {11066, 32, kRun}, {11098, 8, kRight}, {11106, 13, kRight}, {11098, 21, kRun},
        {11106, 13, kSpace}, {11119, 8, kRight}, {11127, 24, kRight}, {11119, 32, kRun}, {11151, 8, kRight},
        {11159, 24, kRight}, {11151, 32, kRun}, {11183, 24, kRight}, {11183, 24, kRun}, {11207, 8, kRight},
        {11215, 41, kRight}, {11207, 49, kRun}, {11215, 20, kSpace}, {11257, 40, kDown},
        // out of the side pipe beyond the wall: shells, beetles, pits and the goal
        {11423, 14, kLeft}, {11423, 244, kRun}, {11437, 211, kRight}, {11469, 6, kSpace}, {11507, 13, kSpace},
        {11648, 6, kLeft}, {11654, 19, kSpace}, {11654, 19, kRight}, {11673, 6, kLeft}, {11679, 192, kRight},
        {11703, 136, kRun}, {11711, 13, kSpace}, {11756, 6, kSpace}, {11826, 13, kSpace}, {11871, 14, kLeft},
        {11885, 147, kRight}, {11909, 123, kRun}, {11917, 13, kSpace},
        // the map: left to level 5, and into it
        {12949, 3, kLeft}, {13049, 3, kSpace},
        // level 5: shells and beetles to the wall, the hidden block before it hit and stood on, over the wall
        {13530, 14, kLeft}, {13544, 20, kSpace}, {13544, 20, kRight}, {13564, 14, kLeft}, {13578, 158, kRight},
        {13602, 172, kRun}, {13610, 20, kSpace}, {13638, 20, kSpace}, {13730, 6, kSpace}, {13736, 14, kLeft},
        {13750, 24, kRight}, {13774, 6, kLeft}, {13780, 33, kSpace}, {13780, 20, kRight}, {13800, 275, kRun},
        {13837, 6, kLeft}, {13843, 13, kSpace}, {13843, 246, kRight}, {13888, 13, kSpace}, {14071, 10, kSpace},
        {14081, 50, kRun}, {14089, 13, kSpace}, {14102, 29, kRight}, {14110, 6, kSpace}, {14131, 58, kRight},
        {14131, 58, kRun}, {14189, 4, kSpace}, {14189, 10, kSpace}, {14189, 4, kLeft}, {14189, 4, kRun},
        {14193, 6, kLeft}, {14193, 30, kRun}, {14199, 50, kRun}, {14207, 13, kSpace}, {14220, 29, kRight},
        {14223, 24, kRun}, {14228, 6, kSpace}, {14247, 24, kRun}, {14249, 377, kRight}, {14249, 450, kRun},
        {14271, 24, kRun}, {14295, 24, kRun}, {14313, 13, kSpace}, {14319, 24, kRun}, {14343, 24, kRun},
        {14367, 24, kRun}, {14391, 24, kRun}, {14398, 20, kSpace}, {14415, 24, kRun}, {14439, 24, kRun},
        {14458, 6, kSpace}, {14463, 24, kRun}, {14487, 24, kRun}, {14504, 6, kSpace}, {14511, 24, kRun},
        {14535, 24, kRun}, {14559, 14, kLeft}, {14559, 27, kRun}, {14573, 13, kSpace}, {14586, 24, kRight},
        {14586, 24, kRun}, {14606, 20, kSpace}, {14610, 8, kRight}, {14610, 32, kRun}, {14618, 24, kRight},
        {14626, 6, kLeft}, {14632, 6, kSpace}, {14632, 6, kRight}, {14638, 6, kLeft}, {14642, 24, kRight},
        {14642, 24, kRun}, {14644, 6, kSpace}, {14644, 6, kRight}, {14650, 6, kLeft}, {14656, 6, kSpace},
        {14656, 6, kRight}, {14662, 6, kLeft}, {14668, 6, kSpace}, {14668, 6, kRight}, {14674, 6, kLeft},
        {14680, 19, kRight},
        // beyond the wall: the checkpoint, the clouds, the pits and the goal
        {14699, 8, kRight}, {14699, 32, kRun}, {14707, 24, kRight}, {14731, 8, kRight}, {14739, 24, kRight},
        {14763, 24, kRight}, {14787, 8, kRight}, {14787, 21, kRun}, {14795, 13, kSpace}, {14795, 13, kRight},
        {14808, 8, kRight}, {14816, 6, kSpace}, {14816, 6, kRight}, {14822, 24, kRight}, {14846, 8, kRight},
        {14846, 14, kRun}, {14854, 6, kSpace}, {14854, 6, kRight}, {14860, 8, kRight}, {14860, 32, kRun},
        {14868, 24, kRight}, {14892, 8, kRight}, {14892, 32, kRun},
        // past the blocked ground to the goal, found again
        {14894, 8, kRight}, {14902, 6, kRight}, {14894, 14, kRun}, {14902, 6, kSpace}, {14908, 8, kRight},
        {14916, 24, kRight}, {14908, 32, kRun}, {14940, 8, kRight}, {14948, 24, kRight}, {14940, 32, kRun},
        {14972, 8, kRight}, {14980, 24, kRight}, {14972, 32, kRun}, {15004, 8, kRight}, {15012, 13, kRight},
        {15004, 21, kRun}, {15012, 13, kSpace}, {15025, 8, kRight}, {15033, 24, kRight}, {15025, 32, kRun},
        {15057, 8, kRight}, {15065, 24, kRight}, {15057, 32, kRun},
        // the last stretch to the goal, found again
        {15089, 6, kRight}, {15089, 6, kRun}, {15089, 6, kSpace}, {15095, 8, kRight}, {15103, 24, kRight},
        {15095, 32, kRun}, {15127, 8, kRight}, {15135, 24, kRight}, {15127, 32, kRun}, {15159, 8, kRight},
        {15167, 24, kRight}, {15159, 32, kRun}, {15191, 8, kRight}, {15199, 24, kRight}, {15223, 14, kLeft},
        {15237, 24, kRight}, {15261, 8, kRight}, {15269, 70, kRight}, {15261, 78, kRun}, {15269, 13, kSpace},
    });
    return presses;
}
constexpr int kFirstWorldPathTurns = 16162;  // the map back after the last goal, the clear saved

// The rooms the path enters, in order, each once per stay: the first path's, then each level's
// rooms and the map after its goal.
inline const std::vector<int>& FirstWorldPathRooms() {
    static const std::vector<int> rooms = Extended(NewPlayersPathRooms(), {6, 46, 7, 8, 7, 46, 9, 46, 11, 46});
    return rooms;
}

}  // namespace world1_recording
