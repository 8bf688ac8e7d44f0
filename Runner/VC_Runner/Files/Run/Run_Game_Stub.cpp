// Until saved games land: nothing is written, no load is ever queued, and the buffer forms
// fail. Changing the game already works, in this process.
#include <filesystem>

#include "Run_Command.h"
#include "Run_Game.h"
#include "Run_Process.h"

void Game_ApplyQueuedLoad() {}
void Game_SaveToFile(const char*) {}
bool Game_SaveToBuffer(int32_t) { return false; }
void Game_LoadFromFile(const char*) {}
bool Game_LoadFromBuffer(int32_t) { return false; }

// Stand-in for a new process: this program again in this process, through the restart loop,
// once the current run has ended.
void Game_Change(const char* workingDirectory, const char* parameters) {
    std::filesystem::path folder = std::filesystem::current_path();
    if (workingDirectory && *workingDirectory) folder /= workingDirectory;
    Runner_ReleaseConsole()->Output("Setting workingdir to %s\n", folder.c_str());
    std::error_code failed;
    std::filesystem::current_path(folder, failed);
    if (failed) {
        Runner_ReleaseConsole()->Output("Unable to start the game in %s\n", folder.c_str());
        return;
    }
    g_Win32.commandLine = parameters ? parameters : "";
    g_Win32.useArguments = false;
    g_Win32.restart = 1;
    Command_SetPendingRoom(kRoomEndGame);
}
