// The game data file loader as the program wires it: every input is written as a game file
// and started the way the program starts one (-headless), with the runner's variable tables,
// its SCPT, OBJT and ROOM readers and the whole start-up and shutdown around them. Every
// input loads and runs its first room, or fails with a message.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Console.h"
#include "Win32_Main.h"

namespace {

std::string s_folder;  // the run's own folder: the game file lives there
std::string s_line;    // the command line that starts it

void FuzzRemoveFolder() {
    std::error_code ignored;
    if (!s_folder.empty()) std::filesystem::remove_all(s_folder, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_DebugConsole = g_NullConsole;
    g_ErrorConsole = g_NullConsole;
    char pattern[] = "/tmp/tolvane_fuzz_loader_XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    s_folder = pattern;
    std::atexit(FuzzRemoveFolder);
    s_line = "Tolvane -headless -game \"" + s_folder + "/game.win\"";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 22)) return 0;
    std::FILE* f = std::fopen((s_folder + "/game.win").c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    Win32_RunFrames(s_line.c_str(), 0);
    return 0;
}
