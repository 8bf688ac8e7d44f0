// What a run of the program leaves to read: a file's whole text, the rooms its frame log
// (TOLVANE_FRAME_LOG, "turn room hash" a loop turn) entered, and the faults its output must not show.
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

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
