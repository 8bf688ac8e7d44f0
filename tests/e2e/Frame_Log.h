// What a run of the program leaves to read: a file's whole text, the rooms its frame log
// (TOLVANE_FRAME_LOG, "turn room hash" a loop turn) entered, and the faults its output must not show.
#pragma once

#include <filesystem>
#include <fstream>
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

}  // namespace frame_log
