// The first map's demo levels played from a saved game as recordings, one a level: the title's
// "Continue" loads the slot (the map player standing on the level's node), Space enters the level,
// and the presses after play it to its goal and back to the map, which saves the clear. The level
// stretches were found by the finder (World1_Finder.cpp) from a slot with the player on the node.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "Path_Recording.h"
#include "Slot_Map.h"

namespace demo_recordings {

using namespace path_recording;

// Start-up to the map by "Continue" (the map from turn 662), and Space into the level under the
// map player (its room from turn 880), then the level's own presses.
inline std::vector<Press> FromTheSavedGame(std::initializer_list<Press> level) {
    std::vector<Press> presses = ContinueAndEnter();
    presses.insert(presses.end(), level);
    return presses;
}

// A demo level's recording: where its node stands on the map (the map player is put there), the
// presses, the turns they run (the map back after the goal, the clear saved) and the rooms entered
// after the map, each once per stay.
struct DemoRecording {
    const char* level;
    double nodeX, nodeY;
    std::vector<Press> presses;
    int turns;
    std::vector<int> rooms;
};

// A saved game's slot lines with the map player put on the level's node; the first line is empty
// when the saved game holds no map player's place.
inline std::vector<std::string> OnTheNode(std::vector<std::string> savedGame, const DemoRecording& level) {
    if (savedGame.empty()) return {std::string()};
    savedGame[0] = slot_map::WithNumber(slot_map::WithNumber(savedGame[0], "playerx", level.nodeX), "playery", level.nodeY);
    return savedGame;
}

// Topaz Terrains from the node right of Ruby Recesses' (the player free from about turn 1100): over
// the first dune and its cacti, the pit and the hammer thrower, the mesa of cacti and the wrench
// mole, past the boomerang thrower to the checkpoint (turn 1500), over the spike-ball thrower's
// pits, the fire thrower's block and up the plateau past the sledge and sumo throwers, and down to
// the goal (turn 2161); the map again from turn 2802, where the way left to Ruby Recesses opens.
inline const DemoRecording& TopazTerrains() {
    static const DemoRecording recording = {
        "Topaz Terrains Demo", 224, 176,
        FromTheSavedGame({
            // the first dune, its cacti and the pit after it
            {1110, 124, kRight}, {1110, 178, kRun}, {1214, 20, kSpace}, {1234, 6, kLeft}, {1240, 6, kSpace},
            {1240, 14, kRight}, {1254, 20, kSpace}, {1274, 210, kRight}, {1282, 6, kSpace},
            // the hammer thrower, the mesa and the wrench mole, the boomerang thrower, the checkpoint
            {1312, 604, kRun}, {1320, 20, kSpace}, {1348, 20, kSpace}, {1376, 6, kSpace}, {1414, 6, kSpace},
            {1484, 14, kLeft}, {1498, 24, kRight}, {1522, 14, kLeft}, {1536, 6, kSpace}, {1536, 6, kRight},
            // the spike-ball thrower's pits and the fire thrower's block
            {1542, 6, kLeft}, {1548, 20, kSpace}, {1548, 20, kRight}, {1568, 14, kLeft}, {1582, 20, kSpace},
            {1582, 34, kRight}, {1610, 6, kSpace}, {1616, 6, kLeft}, {1622, 6, kSpace}, {1622, 54, kRight},
            {1676, 14, kLeft}, {1690, 101, kRight}, {1778, 13, kSpace}, {1791, 6, kLeft}, {1797, 24, kRight},
            // up the plateau past the sledge and sumo throwers
            {1821, 6, kSpace}, {1827, 21, kRight}, {1835, 13, kSpace}, {1848, 14, kLeft}, {1862, 60, kRight},
            {1886, 6, kSpace}, {1916, 6, kSpace}, {1922, 6, kLeft}, {1922, 248, kRun}, {1928, 24, kRight},
            // down off the plateau to the goal
            {1952, 14, kLeft}, {1966, 24, kRight}, {1990, 14, kLeft}, {2004, 166, kRight}, {2100, 13, kSpace},
        }),
        3000,
        {60},
    };
    return recording;
}

// Ruby Recesses from its node (the player free from about turn 1200) to the dip by the lava near its
// end: past the pipe plants, the lava bubbles in the pits, the fire snake, the lotuses, the
// munchers and the fire bar, past the checkpoint over the lava lake on its rocks under the lava
// fall, past the rotodisc and the spike block; run held from turn 2154 to where each way ends it.
inline std::vector<Press> RubyRecessesToTheDip(std::initializer_list<Press> end) {
    std::vector<Press> presses = FromTheSavedGame({
        // the pipe plants and the lava bubbles' pits
        {1200, 122, kRun}, {1200, 231, kRight}, {1232, 20, kSpace}, {1284, 6, kSpace}, {1354, 348, kRun},
        {1362, 13, kSpace}, {1431, 14, kLeft}, {1445, 48, kRight}, {1493, 14, kLeft}, {1507, 119, kRight},
        {1539, 6, kSpace}, {1569, 33, kSpace}, {1626, 14, kLeft}, {1640, 24, kRight}, {1664, 14, kLeft},
        // the fire snake, the lotuses, the munchers and the fire bar
        {1678, 64, kRight}, {1734, 171, kRun}, {1742, 40, kSpace}, {1762, 44, kRight}, {1806, 14, kLeft},
        {1820, 20, kSpace}, {1820, 115, kRight}, {1872, 39, kSpace}, {1911, 24, kRun}, {1935, 14, kLeft},
        // the checkpoint and the lava lake's rocks under the lava fall
        {1949, 20, kSpace}, {1949, 121, kRight}, {1993, 14, kRun}, {2001, 6, kSpace}, {2015, 20, kSpace},
        {2035, 14, kRun}, {2043, 6, kSpace}, {2057, 13, kSpace}, {2070, 14, kLeft}, {2070, 54, kRun},
        {2084, 40, kSpace}, {2084, 40, kRight}, {2124, 6, kLeft}, {2130, 76, kRight}, {2162, 20, kSpace},
        {2206, 6, kLeft}, {2212, 6, kSpace}, {2212, 94, kRight},
        // the rotodisc and the spike block
        {2306, 14, kLeft}, {2320, 24, kRight}, {2344, 6, kLeft}, {2350, 20, kSpace}, {2350, 49, kRight},
        {2378, 13, kSpace}, {2399, 6, kSpace}, {2429, 14, kLeft}, {2443, 24, kRight}, {2467, 14, kLeft},
    });
    presses.insert(presses.end(), end);
    return presses;
}

// Ruby Recesses to its goal: through the dip (its secret pipe left alone), over the lotus's pit and
// to the goal (turn 2772); the map again from turn 3413, where the way on left to Amethyst Abyss opens.
inline const DemoRecording& RubyRecesses() {
    static const DemoRecording recording = {
        "Ruby Recesses Demo", 128, 176,
        RubyRecessesToTheDip({
            {2154, 432, kRun}, {2481, 105, kRight}, {2513, 6, kSpace}, {2586, 20, kSpace}, {2586, 20, kLeft},
            {2606, 8, kRight}, {2606, 169, kRun}, {2614, 6, kSpace}, {2620, 8, kRight}, {2652, 8, kRight},
            {2684, 91, kRight}, {2692, 13, kSpace},
        }),
        3613,
        {61},
    };
    return recording;
}

// Ruby Recesses by its second secret exit: down the pipe in the dip (turn 2586) into the second
// secret room (the player free from about turn 2720), past its munchers and lotus to the gate (turn
// 2964); the map again from turn 3605, where the way down to Turquoise Tropics opens.
inline const DemoRecording& RubyRecessesSecondSecretExit() {
    static const DemoRecording recording = {
        "Ruby Recesses Demo", 128, 176,
        RubyRecessesToTheDip({
            // into the dip, onto the pipe and down it
            {2154, 389, kRun}, {2481, 62, kRight}, {2513, 6, kSpace}, {2543, 6, kLeft}, {2549, 13, kSpace},
            {2549, 37, kRight}, {2562, 24, kRun}, {2586, 40, kDown},
            // the second secret room: the munchers under the ledges, the lotus and the gate
            {2725, 28, kRight}, {2725, 260, kRun}, {2733, 20, kSpace}, {2753, 6, kLeft}, {2759, 13, kSpace},
            {2759, 13, kRight}, {2772, 6, kLeft}, {2778, 207, kRight}, {2810, 13, kSpace}, {2863, 20, kSpace},
        }),
        3805,
        {61, 63},
    };
    return recording;
}

// Amethyst Abyss from its node left of Ruby Recesses' (the player free from about turn 1200): past
// the ceiling and floor crushers and the stretching ghost, up the ledges and ghost blocks onto the
// climbing wall (turn 1554), then never a step left, as the ghosts come on while the player faces
// away: past the checkpoint, the drifting ghosts, the ring of ghosts over the pit, the side
// crusher, the ghost stream and the rising crusher, under the big ghost to the goal (turn 2217);
// the map again from turn 2858, where the way up to Diamond Depot opens.
inline const DemoRecording& AmethystAbyss() {
    static const DemoRecording recording = {
        "Amethyst Abyss Demo", 64, 176,
        FromTheSavedGame({
            // the crushers and the stretching ghost to the foot of the wall
            {1200, 156, kRun}, {1200, 156, kRight}, {1304, 20, kSpace}, {1356, 6, kSpace}, {1386, 302, kRun},
            {1386, 65, kRight}, {1394, 33, kSpace},
            // up the ledges and ghost blocks onto the wall
            {1451, 6, kLeft}, {1457, 53, kRight}, {1457, 6, kSpace}, {1476, 13, kSpace}, {1510, 6, kLeft},
            {1516, 166, kRight}, {1516, 20, kSpace},
            // right on past the ghosts and crushers, under the big ghost, to the goal
            {1682, 6, kSpace}, {1688, 552, kRight}, {1720, 404, kRun}, {1728, 13, kSpace}, {1781, 6, kSpace},
            {1795, 33, kSpace}, {1836, 6, kSpace}, {2026, 20, kSpace}, {2118, 6, kSpace}, {2132, 6, kSpace},
            {2170, 70, kRun},
        }),
        3058,
        {64},
    };
    return recording;
}

// Sapphire Snowscapes from its node over Ruby Recesses' (the player free from about turn 1100):
// over the snowfield under its icicles and through the low cave, over the ice floes past the
// paratroopers to the checkpoint (turn 1654), past the moles, hoppers and bombs, under the ice
// ceiling past the skewers, the slab and the spike blocks (turn 1815 to 2231), and among the pillars
// of ice under the icicles to the goal (turn 2603); the map again from turn 3237. Its node opens no
// way.
inline const DemoRecording& SapphireSnowscapes() {
    static const DemoRecording recording = {
        "Sapphire Snowscapes Demo", 128, 144,
        FromTheSavedGame({
            // the snowfield and the low cave
            {1100, 414, kRun}, {1100, 390, kRight}, {1188, 6, kSpace}, {1258, 13, kSpace}, {1303, 6, kSpace},
            {1349, 13, kSpace},
            // over the ice floes to the checkpoint
            {1514, 295, kRight}, {1514, 66, kSpace}, {1560, 52, kRun}, {1620, 6, kSpace}, {1634, 20, kSpace},
            // the moles, hoppers and bombs
            {1686, 545, kRun}, {1718, 13, kSpace}, {1739, 6, kSpace}, {1809, 6, kSpace},
            // under the ice ceiling: the skewers, the slab and the spike blocks
            {1863, 740, kRight}, {1863, 6, kSpace}, {1941, 6, kSpace}, {2011, 26, kSpace}, {2045, 6, kSpace},
            {2059, 20, kSpace}, {2127, 20, kSpace}, {2187, 20, kSpace},
            // the pillars of ice under the icicles and the goal
            {2255, 38, kRun}, {2263, 6, kSpace}, {2317, 286, kRun}, {2325, 6, kSpace}, {2379, 6, kSpace},
            {2417, 20, kSpace}, {2533, 6, kSpace},
        }),
        3444,
        {65},
    };
    return recording;
}

// Turquoise Tropics from its node under Ruby Recesses' (the player free from about turn 1100): along
// the beach under the palms' coconuts, over the lagoon past its fish, squid, urchins and bubbles,
// past the checkpoint on the far shore and the torpedoes, over the tide flats' islands and the
// waterfall to the goal (turn 2557); the map again from turn 3198. Its node opens no way.
inline const DemoRecording& TurquoiseTropics() {
    static const DemoRecording recording = {
        "Turquoise Tropics Demo", 128, 208,
        FromTheSavedGame({
            // the beach and its palms
            {1100, 335, kRight}, {1100, 1465, kRun}, {1164, 13, kSpace}, {1217, 6, kSpace}, {1351, 6, kSpace},
            {1397, 6, kSpace}, {1435, 14, kLeft},
            // over the lagoon
            {1449, 20, kSpace}, {1449, 374, kRight}, {1477, 20, kSpace}, {1537, 6, kSpace}, {1583, 20, kSpace},
            {1643, 20, kSpace}, {1671, 13, kSpace}, {1692, 20, kSpace}, {1720, 20, kSpace}, {1748, 13, kSpace},
            {1769, 20, kSpace}, {1797, 26, kSpace}, {1823, 14, kLeft},
            // the far shore's checkpoint and the torpedoes
            {1837, 20, kSpace}, {1837, 264, kRight}, {2081, 40, kSpace}, {2121, 6, kLeft},
            // the tide flats' islands, the waterfall and the goal
            {2127, 438, kRight}, {2151, 6, kSpace}, {2229, 6, kSpace}, {2339, 6, kSpace}, {2449, 6, kSpace},
        }),
        3398,
        {69},
    };
    return recording;
}

// Diamond Depot from its node over Amethyst Abyss' (the player free from about turn 1300): through
// the yard of cannons and blasters, over the pits on the platforms of every kind, along the tracks
// past the saws and grinders, past the checkpoint among the chain chomps and mechs (turn 2300), by
// the ferris wheel, the pulley and the timed and falling platforms over the last pit onto the
// giant-bullet blaster (turn 2714), over onto the bullseye blaster (turn 2829) and past the missile
// blaster to the goal (turn 2984); the map again from turn 3625. Its node opens no way.
inline const DemoRecording& DiamondDepot() {
    static const DemoRecording recording = {
        "Diamond Depot Demo", 64, 144,
        FromTheSavedGame({
            // the yard, the platforms over the pits and the tracks to the checkpoint
            {1300, 173, kRun}, {1300, 153, kRight}, {1340, 13, kSpace}, {1393, 20, kSpace}, {1453, 20, kSpace},
            {1473, 6, kLeft}, {1479, 137, kRight}, {1503, 396, kRun}, {1511, 13, kSpace}, {1596, 20, kSpace},
            {1616, 6, kLeft}, {1622, 6, kRight}, {1622, 6, kSpace}, {1628, 14, kLeft}, {1642, 41, kRight},
            {1642, 6, kSpace}, {1656, 13, kSpace}, {1677, 6, kSpace}, {1683, 6, kLeft}, {1689, 176, kRight},
            {1721, 6, kSpace}, {1767, 20, kSpace}, {1859, 6, kSpace}, {1865, 14, kLeft}, {1879, 20, kRight},
            {1879, 20, kSpace}, {1899, 14, kLeft}, {1913, 24, kRight}, {1937, 93, kRun}, {1937, 6, kLeft},
            {1943, 14, kRight}, {1943, 6, kSpace}, {1957, 20, kSpace}, {1977, 8, kRight}, {2009, 196, kRight},
            {2017, 13, kSpace}, {2054, 14, kRun}, {2062, 6, kSpace}, {2100, 200, kRun}, {2108, 13, kSpace},
            {2129, 20, kSpace},
            // the last pit's wheel, pulley and timed and falling platforms, up onto the blasters
            {2205, 14, kLeft}, {2219, 145, kRight}, {2219, 20, kSpace}, {2356, 32, kRun}, {2388, 98, kRight},
            {2396, 6, kSpace}, {2426, 213, kRun}, {2434, 6, kSpace}, {2480, 6, kSpace}, {2486, 6, kLeft},
            {2492, 496, kRight}, {2516, 6, kSpace}, {2562, 53, kSpace}, {2639, 20, kSpace}, {2667, 13, kSpace},
            {2714, 80, kRun}, {2722, 40, kSpace}, {2794, 20, kSpace},
            // past the missile blaster to the goal
            {2829, 159, kRun}, {2837, 6, kSpace}, {2851, 13, kSpace}, {2904, 6, kSpace},
        }),
        3825,
        {68},
    };
    return recording;
}

}  // namespace demo_recordings
