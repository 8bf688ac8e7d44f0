#include "Runner_Wiring.h"

#include "Needs.h"
#include "Run_Step.h"
#include "Variable_Access.h"

void Runner_InstallWiring() {
    Runner_InstallRuntimeHooks();
    Runner_InstallLayerServices();
    Run_InstallInstanceServices();
    Runner_InstallEventServices();
    Runner_InstallAudioServices();
    Runner_InstallInputVariables();
    Runner_InstallGestureServices();
    Runner_InstallRoomVariables();
    Runner_InstallSpriteServices();
    Runner_InstallWindowModeHost();
    Runner_InstallMoveServices();
    Runner_InstallCollisionListServices();
    Variable_InstallServices();
    Runner_InstallDebugOverlay();
    Runner_InstallParticleServices();
    Runner_InstallPhysicsServices();
    Runner_InstallLoaderServices();
}

bool Runner_CheckNeeds(tagIConsole* console) {
    const std::vector<std::string> missing = Needs_Missing();
    for (const std::string& need : missing) console->Output("%s is not installed\n", need.c_str());
    return missing.empty();
}
