// The first map's demo levels played from a saved game as recordings, one a level: the title's
// "Continue" loads the slot (the map player standing on the level's node), Space enters the level,
// and the presses after play it to its goal and back to the map, which saves the clear. The level
// stretches were found by the finder (World1_Finder.cpp) from a slot with the player on the node.
// Since the start marker's camera follows the player, the level keeps other instances active on
// the way (those near the view): each stretch from where a level then went otherwise was found
// again, the presses before it kept.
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
// the goal (turn 2164); the map again from turn 2805, where the way left to Ruby Recesses opens.
inline const DemoRecording& TopazTerrains() {
    static const DemoRecording recording = {
        "Topaz Terrains Demo", 224, 176,
        FromTheSavedGame({
            // the first dune, its cacti and the pit after it
            {1110, 124, kRight}, {1110, 178, kRun}, {1214, 20, kSpace}, {1234, 6, kLeft}, {1240, 6, kSpace},
            {1240, 14, kRight}, {1254, 20, kSpace}, {1274, 210, kRight}, {1282, 6, kSpace},
            // the hammer thrower, the mesa and the wrench mole, the boomerang thrower, the checkpoint
            {1312, 317, kRun}, {1320, 20, kSpace}, {1348, 20, kSpace}, {1376, 6, kSpace}, {1414, 6, kSpace},
            {1484, 14, kLeft}, {1498, 24, kRight}, {1522, 14, kLeft}, {1536, 6, kSpace}, {1536, 6, kRight},
            // the spike-ball thrower's pits and the fire thrower's block
            {1542, 6, kLeft}, {1548, 20, kSpace}, {1548, 20, kRight}, {1568, 14, kLeft}, {1582, 20, kSpace},
            {1582, 34, kRight}, {1610, 6, kSpace}, {1616, 6, kLeft}, {1622, 6, kSpace}, {1622, 7, kRight},
            // found again from the mesa on: the boomerang thrower, the checkpoint, the plateau, the goal
            {1629, 14, kLeft}, {1643, 24, kRight}, {1629, 38, kRun}, {1667, 14, kLeft}, {1681, 24, kRight},
            {1667, 38, kRun}, {1705, 8, kRight}, {1713, 24, kRight}, {1705, 32, kRun}, {1737, 24, kRight},
            {1737, 24, kRun}, {1761, 8, kRight}, {1761, 28, kRun}, {1769, 20, kSpace}, {1789, 8, kRight},
            {1797, 13, kRight}, {1789, 21, kRun}, {1797, 13, kSpace}, {1810, 13, kRun}, {1810, 13, kSpace},
            {1823, 8, kRight}, {1831, 20, kRight}, {1823, 28, kRun}, {1831, 20, kSpace}, {1851, 24, kRight},
            {1851, 24, kRun}, {1875, 13, kRun}, {1875, 13, kSpace}, {1888, 20, kRight}, {1888, 20, kSpace},
            {1908, 6, kLeft}, {1914, 24, kRight}, {1938, 8, kRight}, {1938, 21, kRun}, {1946, 13, kSpace},
            {1959, 8, kRight}, {1967, 13, kRight}, {1959, 21, kRun}, {1967, 13, kSpace}, {1980, 14, kLeft},
            {1994, 24, kRight}, {1980, 38, kRun}, {2018, 8, kRight}, {2026, 6, kRight}, {2018, 14, kRun},
            {2026, 6, kSpace}, {2032, 8, kRight}, {2040, 20, kRight}, {2040, 20, kSpace}, {2060, 14, kLeft},
            {2074, 24, kRight}, {2060, 38, kRun}, {2098, 24, kRight}, {2098, 24, kRun}, {2122, 70, kRight},
            {2122, 70, kRun}, {2122, 6, kSpace},
        }),
        3003,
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
        {2306, 14, kLeft}, {2320, 20, kRight},
    });
    presses.insert(presses.end(), end);
    return presses;
}

// Ruby Recesses to its goal: through the dip (its secret pipe left alone), over the lotus's pit and
// to the goal (turn 2753); the map again from turn 3394, where the way on left to Amethyst Abyss opens.
inline const DemoRecording& RubyRecesses() {
    static const DemoRecording recording = {
        "Ruby Recesses Demo", 128, 176,
        RubyRecessesToTheDip({
            // found again from the spike block on: through the dip (its secret pipe left alone), over the
            // lotus's pit, to the goal
            {2154, 186, kRun}, {2340, 24, kRight}, {2340, 24, kRun}, {2364, 24, kRight}, {2364, 24, kRun},
            {2388, 24, kRight}, {2388, 24, kRun}, {2412, 14, kLeft}, {2426, 20, kRight}, {2412, 34, kRun},
            {2426, 20, kSpace}, {2446, 13, kRun}, {2446, 13, kSpace}, {2459, 8, kRight}, {2467, 20, kRight},
            {2459, 28, kRun}, {2467, 20, kSpace}, {2487, 20, kRight}, {2487, 20, kRun}, {2487, 20, kSpace},
            {2507, 24, kRight}, {2507, 24, kRun}, {2531, 24, kRight}, {2531, 24, kRun}, {2555, 14, kLeft},
            {2569, 6, kRight}, {2569, 6, kSpace}, {2575, 8, kRight}, {2575, 28, kRun}, {2583, 20, kSpace},
            {2603, 8, kRight}, {2611, 20, kRight}, {2603, 28, kRun}, {2611, 20, kSpace}, {2631, 20, kSpace},
            {2675, 8, kRight}, {2683, 20, kRight}, {2675, 28, kRun}, {2683, 20, kSpace}, {2703, 70, kRight},
            {2703, 70, kRun},
        }),
        3594,
        {61},
    };
    return recording;
}

// Ruby Recesses by its second secret exit: down the pipe in the dip (turn 2550) into the second
// secret room (the player free from about turn 2682), past its munchers and lotus to the gate (turn
// 2928); the map again from turn 3569, where the way down to Turquoise Tropics opens.
inline const DemoRecording& RubyRecessesSecondSecretExit() {
    static const DemoRecording recording = {
        "Ruby Recesses Demo", 128, 176,
        RubyRecessesToTheDip({
            // found again from the spike block on: into the dip, onto the pipe and down it
            {2154, 186, kRun}, {2340, 24, kRight}, {2340, 24, kRun}, {2364, 24, kRight}, {2364, 24, kRun},
            {2388, 24, kRight}, {2388, 24, kRun}, {2412, 14, kLeft}, {2426, 20, kRight}, {2412, 34, kRun},
            {2426, 20, kSpace}, {2446, 13, kRun}, {2446, 13, kSpace}, {2459, 8, kRight}, {2467, 20, kRight},
            {2459, 28, kRun}, {2467, 20, kSpace}, {2487, 62, kRight}, {2487, 62, kRun}, {2550, 40, kDown},
            // the second secret room: the munchers under the ledges, the lotus and the gate (as before,
            // 36 turns sooner)
            {2689, 28, kRight}, {2689, 260, kRun}, {2697, 20, kSpace}, {2717, 6, kLeft}, {2723, 13, kSpace},
            {2723, 13, kRight}, {2736, 6, kLeft}, {2742, 207, kRight}, {2774, 13, kSpace}, {2827, 20, kSpace},
        }),
        3769,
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
// paratroopers to the checkpoint (turn 1654), past the skewer's ram, the moles, hoppers and bombs
// under the ice ceiling (turn 1800 to 2200), and over the pillars of ice under the icicles (turn 2225
// to 2400) to the goal (turn 2544); the map again from turn 3185. Its node opens no way.
inline const DemoRecording& SapphireSnowscapes() {
    static const DemoRecording recording = {
        "Sapphire Snowscapes Demo", 128, 144,
        FromTheSavedGame({
            // the snowfield and the low cave
            {1100, 414, kRun}, {1100, 390, kRight}, {1188, 6, kSpace}, {1258, 13, kSpace}, {1303, 6, kSpace},
            {1349, 13, kSpace},
            // over the ice floes to the checkpoint
            {1514, 142, kRight}, {1514, 66, kSpace}, {1560, 52, kRun}, {1620, 6, kSpace}, {1634, 20, kSpace},
            // found again from the checkpoint on: past the skewer's ram, under the ice ceiling past the
            // moles, hoppers and bombs, over the pillars of ice to the goal
            {1656, 6, kLeft}, {1662, 24, kRight}, {1656, 30, kRun}, {1686, 8, kRight}, {1694, 6, kRight},
            {1686, 14, kRun}, {1694, 6, kSpace}, {1700, 8, kRight}, {1708, 24, kRight}, {1700, 32, kRun},
            {1732, 8, kRight}, {1740, 24, kRight}, {1732, 32, kRun}, {1764, 8, kRight}, {1772, 24, kRight},
            {1764, 32, kRun}, {1796, 24, kRight}, {1796, 24, kRun}, {1820, 8, kRight}, {1828, 20, kRight},
            {1820, 28, kRun}, {1828, 20, kSpace}, {1848, 24, kRight}, {1848, 24, kRun}, {1872, 8, kRight},
            {1880, 6, kRight}, {1872, 14, kRun}, {1880, 6, kSpace}, {1886, 8, kRight}, {1894, 24, kRight},
            {1886, 32, kRun}, {1918, 8, kRight}, {1926, 13, kRight}, {1918, 21, kRun}, {1926, 13, kSpace},
            {1939, 8, kRight}, {1947, 24, kRight}, {1939, 32, kRun}, {1971, 20, kRight}, {1971, 20, kRun},
            {1971, 20, kSpace}, {1991, 20, kRun}, {1991, 20, kSpace}, {2011, 14, kLeft}, {2025, 20, kRight},
            {2011, 34, kRun}, {2025, 20, kSpace}, {2045, 8, kRight}, {2053, 6, kRight}, {2045, 14, kRun},
            {2053, 6, kSpace}, {2059, 8, kRight}, {2067, 24, kRight}, {2059, 32, kRun}, {2091, 24, kRight},
            {2091, 24, kRun}, {2115, 8, kRight}, {2115, 21, kRun}, {2123, 13, kSpace}, {2136, 14, kLeft},
            {2150, 24, kRight}, {2136, 38, kRun}, {2174, 20, kRight}, {2174, 20, kRun}, {2174, 20, kSpace},
            {2194, 24, kRight}, {2194, 24, kRun}, {2218, 6, kLeft}, {2218, 12, kRun}, {2224, 6, kSpace},
            {2230, 8, kRight}, {2238, 6, kRight}, {2230, 14, kRun}, {2238, 6, kSpace}, {2244, 6, kLeft},
            {2250, 24, kRight}, {2244, 30, kRun}, {2274, 8, kRight}, {2282, 13, kRight}, {2274, 21, kRun},
            {2282, 13, kSpace}, {2295, 6, kLeft}, {2301, 24, kRight}, {2295, 30, kRun}, {2325, 8, kRight},
            {2333, 13, kRight}, {2325, 21, kRun}, {2333, 13, kSpace}, {2346, 8, kRight}, {2354, 24, kRight},
            {2346, 32, kRun}, {2378, 8, kRight}, {2386, 24, kRight}, {2378, 32, kRun}, {2410, 6, kLeft},
            {2416, 24, kRight}, {2410, 30, kRun}, {2440, 8, kRight}, {2448, 6, kRight}, {2440, 14, kRun},
            {2448, 6, kSpace}, {2454, 8, kRight}, {2462, 24, kRight}, {2454, 32, kRun}, {2486, 70, kRight},
            {2486, 70, kRun},
        }),
        3392,
        {65},
    };
    return recording;
}

// Turquoise Tropics from its node under Ruby Recesses' (the player free from about turn 1100): along
// the beach under the palms' coconuts, over the lagoon past its fish, squid, urchins and bubbles,
// past the checkpoint on the far shore and the torpedoes, over the tide flats' islands and the
// waterfall to the goal (turn 2722); the map again from turn 3363. Its node opens no way.
inline const DemoRecording& TurquoiseTropics() {
    static const DemoRecording recording = {
        "Turquoise Tropics Demo", 128, 208,
        FromTheSavedGame({
            // the beach and its palms
            {1100, 335, kRight}, {1100, 1150, kRun}, {1164, 13, kSpace}, {1217, 6, kSpace}, {1351, 6, kSpace},
            {1397, 6, kSpace}, {1435, 14, kLeft},
            // over the lagoon
            {1449, 20, kSpace}, {1449, 374, kRight}, {1477, 20, kSpace}, {1537, 6, kSpace}, {1583, 20, kSpace},
            {1643, 20, kSpace}, {1671, 13, kSpace}, {1692, 20, kSpace}, {1720, 20, kSpace}, {1748, 13, kSpace},
            {1769, 20, kSpace}, {1797, 26, kSpace}, {1823, 14, kLeft},
            // the far shore's checkpoint and the torpedoes
            {1837, 20, kSpace}, {1837, 264, kRight}, {2081, 40, kSpace}, {2121, 6, kLeft},
            // onto the tide flats
            {2127, 123, kRight}, {2151, 6, kSpace}, {2229, 6, kSpace},
            // found again from there: the tide flats' islands, the waterfall and the goal
            {2250, 14, kLeft}, {2264, 6, kRight}, {2250, 20, kRun}, {2264, 6, kSpace}, {2270, 8, kRight},
            {2278, 24, kRight}, {2270, 32, kRun}, {2302, 8, kRight}, {2310, 24, kRight}, {2302, 32, kRun},
            {2334, 8, kRight}, {2342, 24, kRight}, {2334, 32, kRun}, {2366, 8, kRight}, {2374, 24, kRight},
            {2366, 32, kRun}, {2398, 8, kRight}, {2406, 6, kRight}, {2398, 14, kRun}, {2406, 6, kSpace},
            {2412, 8, kRight}, {2420, 24, kRight}, {2412, 32, kRun}, {2444, 8, kRight}, {2452, 24, kRight},
            {2444, 32, kRun}, {2476, 8, kRight}, {2484, 24, kRight}, {2476, 32, kRun}, {2508, 8, kRight},
            {2516, 6, kRight}, {2508, 14, kRun}, {2516, 6, kSpace}, {2522, 8, kRight}, {2530, 24, kRight},
            {2522, 32, kRun}, {2554, 8, kRight}, {2562, 24, kRight}, {2554, 32, kRun}, {2586, 8, kRight},
            {2594, 24, kRight}, {2586, 32, kRun}, {2618, 8, kRight}, {2626, 6, kRight}, {2618, 14, kRun},
            {2626, 6, kSpace}, {2632, 8, kRight}, {2640, 24, kRight}, {2632, 32, kRun}, {2664, 70, kRight},
            {2664, 70, kRun},
        }),
        3563,
        {69},
    };
    return recording;
}

// Diamond Depot from its node over Amethyst Abyss' (the player free from about turn 1300): through
// the yard of cannons and blasters, over the pits on the platforms of every kind, along the tracks
// past the saws and grinders, past the checkpoint among the chain chomps and mechs, by
// the ferris wheel, the pulley and the timed and falling platforms over the last pit onto the
// giant-bullet blaster (turn 2722), over onto the bullseye blaster and past the missile blaster to
// the goal (turn 2961); the map again from turn 3602. Its node opens no way.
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
            {1879, 20, kSpace}, {1899, 14, kLeft}, {1913, 24, kRight}, {1937, 73, kRun}, {1937, 6, kLeft},
            {1943, 14, kRight}, {1943, 6, kSpace}, {1957, 20, kSpace}, {1977, 8, kRight}, {2009, 1, kRight},
            // found again from the tracks on: the checkpoint, the last pit, up onto the blasters, to the goal
            {2010, 13, kRight}, {2010, 13, kRun}, {2010, 13, kSpace}, {2023, 8, kRight}, {2031, 13, kRight},
            {2023, 21, kRun}, {2031, 13, kSpace}, {2044, 8, kRight}, {2052, 13, kRight}, {2044, 21, kRun},
            {2052, 13, kSpace}, {2065, 8, kRight}, {2073, 13, kRight}, {2073, 13, kSpace}, {2086, 6, kSpace},
            {2092, 14, kLeft}, {2106, 20, kRight}, {2092, 34, kRun}, {2106, 20, kSpace}, {2126, 6, kRight},
            {2126, 6, kRun}, {2126, 6, kSpace}, {2132, 8, kRight}, {2140, 24, kRight}, {2132, 32, kRun},
            {2164, 8, kRight}, {2172, 24, kRight}, {2164, 32, kRun}, {2196, 14, kLeft}, {2210, 13, kRight},
            {2196, 27, kRun}, {2210, 13, kSpace}, {2223, 13, kRight}, {2223, 13, kRun}, {2223, 13, kSpace},
            {2236, 24, kRight}, {2236, 24, kRun}, {2260, 14, kLeft}, {2274, 24, kRight}, {2260, 38, kRun},
            {2298, 24, kRight}, {2298, 24, kRun}, {2322, 14, kLeft}, {2336, 6, kRight}, {2322, 20, kRun},
            {2336, 6, kSpace}, {2342, 8, kRight}, {2350, 24, kRight}, {2342, 32, kRun}, {2374, 8, kRight},
            {2382, 6, kRight}, {2374, 14, kRun}, {2382, 6, kSpace}, {2388, 8, kRight}, {2396, 20, kRight},
            {2396, 20, kSpace}, {2416, 24, kRun}, {2440, 8, kRight}, {2448, 13, kRight}, {2440, 21, kRun},
            {2448, 13, kSpace}, {2461, 8, kRight}, {2469, 13, kRight}, {2461, 21, kRun}, {2469, 13, kSpace},
            {2482, 8, kRight}, {2490, 24, kRight}, {2482, 32, kRun}, {2514, 8, kRight}, {2522, 6, kRight},
            {2514, 14, kRun}, {2522, 6, kSpace}, {2528, 24, kRight}, {2528, 24, kRun}, {2552, 6, kRun},
            {2552, 6, kSpace}, {2558, 8, kRight}, {2566, 6, kRight}, {2558, 14, kRun}, {2566, 6, kSpace},
            {2572, 8, kRight}, {2580, 24, kRight}, {2572, 32, kRun}, {2604, 8, kRight}, {2612, 24, kRight},
            {2604, 32, kRun}, {2636, 8, kRight}, {2644, 20, kRight}, {2636, 28, kRun}, {2644, 20, kSpace},
            {2664, 8, kRight}, {2672, 50, kRight}, {2672, 6, kSpace}, {2722, 6, kRight}, {2722, 6, kRun},
            {2722, 6, kSpace}, {2728, 8, kRight}, {2736, 20, kRight}, {2728, 28, kRun}, {2736, 20, kSpace},
            {2756, 8, kRight}, {2764, 24, kRight}, {2756, 32, kRun}, {2788, 8, kRight}, {2796, 20, kRight},
            {2788, 28, kRun}, {2796, 20, kSpace}, {2816, 6, kRight}, {2816, 6, kRun}, {2816, 6, kSpace},
            {2822, 8, kRight}, {2830, 24, kRight}, {2822, 32, kRun}, {2854, 8, kRight}, {2862, 24, kRight},
            {2854, 32, kRun}, {2886, 8, kRight}, {2894, 70, kRight}, {2886, 78, kRun},
        }),
        3802,
        {68},
    };
    return recording;
}

}  // namespace demo_recordings
