// Entry point of the runner: finds the game data file, reads it and walks its chunks.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Console.h"
#include "DataFile_Container.h"

namespace {

std::string DefaultGamePath(const char* argv0) {
    std::string exe = argv0 ? argv0 : "";
    size_t slash = exe.find_last_of('/');
    return (slash == std::string::npos ? std::string() : exe.substr(0, slash + 1)) + "data.win";
}

}  // namespace

int main(int argc, char** argv) {
    std::string game_path = DefaultGamePath(argc > 0 ? argv[0] : nullptr);
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-game") == 0 && i + 1 < argc) game_path = argv[++i];

    g_DebugConsole->Output("RunnerLoadGame: %s\n", game_path.c_str());
    std::ifstream f(game_path, std::ios::binary);
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (!f.good() && !f.eof()) data.clear();
    if (data.empty()) {
        g_ErrorConsole->Output("Unable to find game!!: %s\n", game_path.c_str());
        return 1;
    }
    g_DebugConsole->Output("Loaded File %s(%d)\n", game_path.c_str(), static_cast<int>(data.size()));

    DataFileStatus status = DataFile_WalkChunks(data.data(), data.size(), [](const DataChunk& c) {
        g_DebugConsole->Output("Process Chunk: %s   %u  (%4.2fMB)\n", c.TagText().c_str(), c.size,
                               c.size / (1024.0 * 1024.0));
    });
    if (status != DataFileStatus::Ok) {
        g_ErrorConsole->Output("Failed to load the game: %s\n", DataFile_StatusText(status));
        return 1;
    }
    return 0;
}
