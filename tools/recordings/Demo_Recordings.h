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
// end: past the pipe plants and the lava bubbles in the pits, then, found again from the fire
// plant's pipe on (turn 1540, where play went otherwise once the objects took their places in the
// name order), past the fire snake, the lotuses, the munchers and the fire bar, the checkpoint and
// the lava lake's rocks under the lava fall, the rotodisc and the spike block, up to the jump over
// the dip (turn 2440), where each way goes on.
inline std::vector<Press> RubyRecessesToTheDip(std::initializer_list<Press> end) {
    std::vector<Press> presses = FromTheSavedGame({
        // the pipe plants and the lava bubbles' pits
        {1200, 122, kRun}, {1200, 231, kRight}, {1232, 20, kSpace}, {1284, 6, kSpace}, {1354, 186, kRun},
        {1362, 13, kSpace}, {1431, 14, kLeft}, {1445, 48, kRight}, {1493, 14, kLeft}, {1507, 33, kRight},
        {1539, 1, kSpace},
        // the fire plant, the fire snake, the lotuses, the munchers and the fire bar, the checkpoint,
        // the lava lake's rocks, the rotodisc and the spike block
        {1540, 20, kRight}, {1540, 20, kRun}, {1540, 20, kSpace}, {1560, 14, kLeft}, {1574, 24, kRight},
        {1560, 38, kRun}, {1598, 6, kRight}, {1598, 6, kRun}, {1598, 6, kSpace}, {1604, 20, kRight}, {1604, 20, kRun},
        {1604, 20, kSpace}, {1624, 20, kRight}, {1624, 20, kRun}, {1624, 20, kSpace}, {1644, 6, kRight},
        {1644, 6, kRun}, {1644, 6, kSpace}, {1650, 14, kLeft}, {1664, 13, kRight}, {1664, 13, kSpace},
        {1677, 24, kRight}, {1701, 8, kRight}, {1709, 20, kRight}, {1701, 28, kRun}, {1709, 20, kSpace},
        {1729, 24, kRight}, {1729, 24, kRun}, {1753, 8, kRight}, {1761, 13, kRight}, {1753, 21, kRun},
        {1761, 13, kSpace}, {1774, 24, kRight}, {1774, 24, kRun}, {1798, 8, kRight}, {1806, 6, kRight},
        {1798, 14, kRun}, {1806, 6, kSpace}, {1812, 24, kRight}, {1812, 24, kRun}, {1836, 14, kLeft},
        {1850, 24, kRight}, {1836, 38, kRun}, {1874, 14, kLeft}, {1888, 24, kRight}, {1874, 38, kRun},
        {1912, 13, kRight}, {1912, 13, kRun}, {1912, 13, kSpace}, {1925, 13, kRun}, {1925, 13, kSpace},
        {1938, 6, kLeft}, {1944, 24, kRight}, {1968, 8, kRight}, {1976, 6, kRight}, {1968, 14, kRun},
        {1976, 6, kSpace}, {1982, 24, kRight}, {1982, 24, kRun}, {2006, 8, kRight}, {2014, 13, kRight},
        {2006, 21, kRun}, {2014, 13, kSpace}, {2027, 24, kRight}, {2027, 24, kRun}, {2051, 8, kRight},
        {2059, 13, kRight}, {2051, 21, kRun}, {2059, 13, kSpace}, {2072, 6, kRight}, {2072, 6, kSpace},
        {2078, 6, kLeft}, {2084, 24, kRight}, {2108, 8, kRight}, {2108, 32, kRun}, {2140, 20, kRight},
        {2140, 20, kRun}, {2140, 20, kSpace}, {2160, 24, kRight}, {2160, 24, kRun}, {2184, 8, kRight},
        {2192, 6, kRight}, {2184, 14, kRun}, {2192, 6, kSpace}, {2198, 8, kRight}, {2206, 24, kRight},
        {2198, 32, kRun}, {2230, 8, kRight}, {2238, 24, kRight}, {2230, 32, kRun}, {2262, 8, kRight},
        {2270, 20, kRight}, {2262, 28, kRun}, {2270, 20, kSpace}, {2290, 24, kRight}, {2290, 24, kRun},
        {2314, 14, kLeft}, {2328, 24, kRight}, {2314, 38, kRun}, {2352, 24, kRight}, {2352, 24, kRun},
        {2376, 8, kRight}, {2384, 6, kRight}, {2376, 14, kRun}, {2384, 6, kSpace}, {2390, 8, kRight},
        {2398, 24, kRight}, {2390, 32, kRun}, {2422, 14, kLeft}, {2436, 4, kRight}, {2422, 18, kRun},
        {2436, 4, kSpace},
    });
    presses.insert(presses.end(), end);
    return presses;
}

// Ruby Recesses to its goal: over the dip (its secret pipe left alone), over the lotus's pit and to
// the goal (turn 2655); the map again from turn 3296, where the way on left to Amethyst Abyss opens.
inline const DemoRecording& RubyRecesses() {
    static const DemoRecording recording = {
        "Ruby Recesses Demo", 128, 176,
        RubyRecessesToTheDip({
            // over the dip, the lotus's pit, to the goal
            {2440, 16, kRight}, {2440, 16, kRun}, {2440, 16, kSpace}, {2456, 8, kRight}, {2456, 21, kRun},
            {2464, 13, kSpace}, {2477, 24, kRun}, {2501, 14, kLeft}, {2515, 20, kRight}, {2501, 34, kRun},
            {2515, 20, kSpace}, {2535, 20, kRun}, {2535, 20, kSpace}, {2555, 13, kRun}, {2555, 13, kSpace},
            {2568, 8, kRight}, {2576, 6, kRight}, {2568, 14, kRun}, {2576, 6, kSpace}, {2582, 8, kRight},
            {2590, 70, kRight}, {2582, 78, kRun},
        }),
        3496,
        {61},
    };
    return recording;
}

// Ruby Recesses by its second secret exit: into the dip onto its pipe and down it (turn 2483) into
// the second secret room (the player free from about turn 2615), past its munchers and lotus to the
// gate (turn 2861); the map again from turn 3502, where the way down to Turquoise Tropics opens.
inline const DemoRecording& RubyRecessesSecondSecretExit() {
    static const DemoRecording recording = {
        "Ruby Recesses Demo", 128, 176,
        RubyRecessesToTheDip({
            // into the dip, onto the pipe and down it; the second secret room: the munchers under the
            // ledges, the lotus and the gate (as before, 67 turns sooner)
            {2440, 43, kRight}, {2440, 43, kRun}, {2483, 40, kDown}, {2622, 28, kRight}, {2622, 260, kRun},
            {2630, 20, kSpace}, {2650, 6, kLeft}, {2656, 13, kSpace}, {2656, 13, kRight}, {2669, 6, kLeft},
            {2675, 207, kRight}, {2707, 13, kSpace}, {2760, 20, kSpace},
        }),
        3702,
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
// under the ice ceiling (turn 1800 to 2200), and over the pillars of ice under the icicles (from turn
// 2225) to the goal (turn 2586); the map again from turn 3227. Its node opens no way.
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
            // moles, hoppers and bombs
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
            {2053, 6, kSpace}, {2059, 8, kRight}, {2067, 13, kRight}, {2059, 21, kRun},
            // found again from turn 2080 on, where play went otherwise once the objects took their
            // places in the name order: over the pillars of ice to the goal
            {2080, 24, kRight}, {2080, 24, kRun}, {2104, 14, kLeft}, {2118, 24, kRight}, {2104, 38, kRun},
            {2142, 24, kRight}, {2142, 24, kRun}, {2166, 8, kRight}, {2166, 14, kRun}, {2174, 6, kSpace},
            {2180, 24, kRight}, {2204, 6, kLeft}, {2210, 20, kRight}, {2204, 26, kRun}, {2210, 20, kSpace},
            {2230, 8, kRight}, {2238, 24, kRight}, {2262, 8, kRight}, {2270, 6, kRight}, {2262, 14, kRun},
            {2270, 6, kSpace}, {2276, 6, kLeft}, {2282, 24, kRight}, {2276, 30, kRun}, {2306, 8, kRight},
            {2314, 13, kRight}, {2306, 21, kRun}, {2314, 13, kSpace}, {2327, 6, kLeft}, {2333, 24, kRight},
            {2327, 30, kRun}, {2357, 24, kRight}, {2381, 8, kRight}, {2389, 6, kRight}, {2381, 14, kRun},
            {2389, 6, kSpace}, {2395, 8, kRight}, {2403, 24, kRight}, {2395, 32, kRun}, {2427, 8, kRight},
            {2435, 24, kRight}, {2427, 32, kRun}, {2459, 24, kRight}, {2459, 24, kRun}, {2483, 8, kRight},
            {2491, 6, kRight}, {2483, 14, kRun}, {2491, 6, kSpace}, {2497, 8, kRight}, {2505, 24, kRight},
            {2497, 32, kRun}, {2529, 70, kRight}, {2529, 70, kRun},
        }),
        3434,
        {65},
    };
    return recording;
}

// Turquoise Tropics from its node under Ruby Recesses' (the player free from about turn 1100): along
// the beach under the palms' coconuts, over the lagoon past its fish, squid, urchins and bubbles,
// past the checkpoint on the far shore and the torpedoes, over the tide flats' islands, swum once
// their trigger has raised the sea over them, and the waterfall to the goal (turn 2693); the map
// again from turn 3364. Its node opens no way.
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
            // found again over the flooded flats: the islands under the risen sea, the waterfall and the goal
            {2250, 8, kRight}, {2258, 20, kRight}, {2250, 28, kRun}, {2258, 20, kSpace}, {2278, 20, kRight},
            {2278, 20, kRun}, {2278, 20, kSpace}, {2298, 14, kLeft}, {2312, 20, kRight}, {2298, 34, kRun},
            {2312, 20, kSpace}, {2332, 8, kRight}, {2340, 6, kRight}, {2332, 14, kRun}, {2340, 6, kSpace},
            {2346, 8, kRight}, {2354, 6, kRight}, {2346, 14, kRun}, {2354, 6, kSpace}, {2360, 8, kRight},
            {2368, 20, kRight}, {2360, 28, kRun}, {2368, 20, kSpace}, {2388, 20, kRight}, {2388, 20, kRun},
            {2388, 20, kSpace}, {2408, 8, kRight}, {2416, 24, kRight}, {2408, 32, kRun}, {2440, 8, kRight},
            {2448, 20, kRight}, {2440, 28, kRun}, {2448, 20, kSpace}, {2468, 8, kRight}, {2476, 13, kRight},
            {2468, 21, kRun}, {2476, 13, kSpace}, {2489, 8, kRight}, {2497, 24, kRight}, {2489, 32, kRun},
            {2521, 8, kRight}, {2529, 6, kRight}, {2521, 14, kRun}, {2529, 6, kSpace}, {2535, 8, kRight},
            {2543, 20, kRight}, {2535, 28, kRun}, {2543, 20, kSpace}, {2563, 8, kRight}, {2571, 24, kRight},
            {2563, 32, kRun}, {2595, 20, kRight}, {2595, 20, kRun}, {2595, 20, kSpace}, {2615, 8, kRight},
            {2623, 70, kRight}, {2615, 78, kRun},
        }),
        3564,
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
