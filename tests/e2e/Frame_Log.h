// What a run of the program leaves to read: a file's whole text, the names in a folder, the rooms its frame log
// (TOLVANE_FRAME_LOG, "turn room hash" a loop turn) entered, whether its picture kept changing, and
// the faults its output must not show.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace frame_log {

// What the log of a run of the first path must never hold: a capture asked past the game image's
// edge (every death's picture of the level did), and a cover drawn that this copy never loaded.
inline const char* const kPathFaults[] = {"Trying to grab data from outside surface bounds",
                                          "Trying to draw non-existing sprite"};

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The names in a folder, sorted.
inline std::vector<std::string> FileNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The rooms in the order entered, each once per stay.
inline std::vector<int> RoomSequence(const std::string& log) {
    std::vector<int> rooms;
    std::istringstream in(log);
    long long turn;
    int room;
    std::string hash;
    while (in >> turn >> room >> hash)
        if (rooms.empty() || rooms.back() != room) rooms.push_back(room);
    return rooms;
}

// The picture held longest: the turns one frame hash stood in a row (across room changes too: a
// picture that outlives its room is frozen), from the turn it first showed.
struct StillRun {
    long long from = -1, turns = 0;
    int room = -1;  // where it began
};
inline StillRun LongestStill(const std::string& log) {
    StillRun longest, current;
    std::string held;
    std::istringstream in(log);
    long long turn;
    int room;
    std::string hash;
    while (in >> turn >> room >> hash) {
        if (current.turns > 0 && hash == held) {
            ++current.turns;
        } else {
            current = StillRun{turn, 1, room};
            held = hash;
        }
        if (current.turns > longest.turns) longest = current;
    }
    return longest;
}

// A run of the game shows a new picture at least this often. The longest the recorded paths
// legitimately hold one is the disclaimer waiting for its key, under 120 turns (2 s); a frozen
// screen holds for good (the snow level's goal once held 2,014 turns). 300 turns (5 s) stays clear
// of both: a menu left open by a path longer than that would be a path to shorten.
constexpr long long kMaxStillTurns = 300;

inline ::testing::AssertionResult KeepsChanging(const std::string& log) {
    const StillRun still = LongestStill(log);
    if (still.turns <= kMaxStillTurns) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the picture froze: one frame for " << still.turns << " turns from turn "
                                         << still.from << " (room " << still.room << ")";
}

// Where two logs part: the first line that is not alike in both, and that line of each (empty
// past the end of the shorter log).
struct Parting {
    size_t line = 0;  // counted from 0
    std::string first, second;
};

// Nothing when the logs are alike.
inline std::optional<Parting> FirstParting(const std::string& first, const std::string& second) {
    if (first == second) return std::nullopt;
    std::istringstream a(first), b(second);
    Parting parting;
    for (;; ++parting.line) {
        const bool inFirst = bool(std::getline(a, parting.first));
        const bool inSecond = bool(std::getline(b, parting.second));
        if (!inFirst) parting.first.clear();
        if (!inSecond) parting.second.clear();
        // Alike up to their ends but for a last line's newline: that line is where they part.
        if (!inFirst || !inSecond || parting.first != parting.second || a.eof() != b.eof()) return parting;
    }
}

}  // namespace frame_log
