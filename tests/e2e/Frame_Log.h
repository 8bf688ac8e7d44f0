// What a run of the program leaves to read: a file's whole text, and the rooms its frame log
// (TOLVANE_FRAME_LOG, "turn room hash" a loop turn) entered.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace frame_log {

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
