// What the landed subsystems give the game data file loader: their chunk readers and the
// steps of game preparation.
#include "Runner_Startup.h"

#include "Game_Load.h"
#include "Object_Main.h"
#include "Run_Frame.h"
#include "Run_Room.h"
#include "Runner_Services.h"
#include "Script_Main.h"

namespace {

bool ReadScriptChunk(const DataChunk& chunk, const DataFileView& file) {
    return Script_LoadChunk(chunk.payload, chunk.size, file.data, file.size);
}

bool ReadObjectChunk(const DataChunk& chunk, const DataFileView& file) {
    if (Object_LoadChunk(chunk.payload, chunk.size, file.data, file.size, g_GameHeader.version)) return true;
    return Game_LoadError("%s", Object_LastLoadError());
}

void ResetAssetManagers(bool) { Script_Init(); }

void SetGameSpeed(float fps) { GameSpeed_SetFPS(g_GameSpeed, fps); }

bool PrepareScripts() {
    const std::vector<uint32_t>& globals = Game_Tables().globalInitCode;
    Script_SetGlobalScripts(reinterpret_cast<const int32_t*>(globals.data()), static_cast<int32_t>(globals.size()));
    return Script_Prepare();
}

}  // namespace

void Runner_InstallLoaderServices() {
    GameLoaderServices& services = Game_Services();
    services.initFunctions = InitTXLFunctions;
    services.resetAssets = ResetAssetManagers;
    services.scriptPrepare = PrepareScripts;
    services.objectPrepare = Object_Prepare;
    services.roomOrder = Room_LoadOrder;
    services.setGameSpeed = SetGameSpeed;
    services.gamePrepare = Game_Prepare;
    Object_SetLogConsole(Runner_StartupConsole());
    Game_SetChunkReader(GamePass::Second, DataFile_Tag("SCPT"), ReadScriptChunk);
    Game_SetChunkReader(GamePass::Second, DataFile_Tag("OBJT"), ReadObjectChunk);
    Game_SetChunkReader(GamePass::Second, DataFile_Tag("ROOM"), Room_LoadChunk);
}
