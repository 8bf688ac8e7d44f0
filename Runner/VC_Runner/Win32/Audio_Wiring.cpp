// The audio engine starts during the game's preparation (Audio_Init, then the groups once the
// sequences are ready) and reads its chunks with the rest of the game data.
#include "Runner_Wiring.h"
#include "Audio_ScriptStructs.h"

#include "Audio_Interface.h"
#include "Game_Load.h"
#include "Variable_Global.h"

void Runner_InstallAudioServices() {
    Audio_Interface_InstallChunkReaders();
    Game_Services().audioInit = Audio_Interface_Init;
    Game_Services().audioGroupsStart = Audio_Interface_PrepareGroups;
    GlobalVariable_Services().audioBusMain = []() -> QBObjectBase* { return AudioBus_GetMain(); };
}
