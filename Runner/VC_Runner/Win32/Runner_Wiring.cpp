#include "Runner_Wiring.h"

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
    Variable_InstallServices();
    Runner_InstallDebugOverlay();
    Runner_InstallParticleServices();
    Runner_InstallPhysicsServices();
    Runner_InstallLoaderServices();
}
