// The program: the runner's entry with the process's arguments as its command line and the
// game's compiled code. TOLVANE_FRAMES=n ends the game after n frames (scripted and unattended runs).
#include <cstdlib>

#include "Facade_Registry.h"
#include "Win32_Main.h"

int main(int argc, char** argv) {
    if (const char* frames = std::getenv("TOLVANE_FRAMES")) g_Win32.frameLimit = std::atoi(frames);
    RunnerGame game;
    game.installCode = txl::Install;
    return Win32_MainArguments(argc, argv, game);
}
