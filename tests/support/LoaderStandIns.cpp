// The loader's table is in the program only when something in it loads: the reference here is
// weak, so that linking the stand-ins does not pull the loader in.
#include "LoaderStandIns.h"

#include "Game_Load.h"

[[gnu::weak]] GameLoaderServices& Game_Services();
[[gnu::weak]] void Game_DefaultVariableServices(GameLoaderServices* services);

// Fills the program's own table, and does nothing when the loader is not linked in. The work is in
// the overload below, which a test can also call with a table of its own.
void StandIn_FillLoader() {
    if (&Game_Services) StandIn_FillLoader(Game_Services());
}

void StandIn_FillLoader(GameLoaderServices& s) {
    // One empty variable need out of the four is enough to hand over the whole table. The name is
    // weak and called untested, so such a table needs the loader linked in.
    if (!s.variableInit || !s.variableFindOrAddInstance || !s.variableFindOrAddGlobal || !s.variableSetUserName)
        Game_DefaultVariableServices(&s);
    if (!s.initFunctions) s.initFunctions = [] {};
    if (!s.resetAssets) s.resetAssets = [](bool) {};
    if (!s.createGlobalObject) s.createGlobalObject = [](int32_t) {};
    if (!s.afterChunks) s.afterChunks = [] {};
    if (!s.roomHeader) s.roomHeader = [](const GameHeaderInfo&) {};
    if (!s.setGameSpeed) s.setGameSpeed = [](float) {};
    if (!s.preGraphicsInit) s.preGraphicsInit = [](const char*, const char*, const char*) {};
    // The five steps share one signature, so a single loop over member pointers fills them.
    // Another step of the same signature only needs adding to this list.
    for (bool (*GameLoaderServices::*step)() : {&GameLoaderServices::audioInit, &GameLoaderServices::gamePrepare,
                                                 &GameLoaderServices::scriptPrepare, &GameLoaderServices::timeLinePrepare,
                                                 &GameLoaderServices::objectPrepare})
        if (!(s.*step)) s.*step = [] { return true; };
    if (!s.audioGroupsStart) s.audioGroupsStart = [] {};
    if (!s.reportFailure) s.reportFailure = [](const char*) {};
    if (!s.settings) s.settings = [](GameLoadSettings*) {};
    if (!s.setSleepMargin) s.setSleepMargin = [](int32_t) {};
    if (!s.iniDebugMode) s.iniDebugMode = [] {};
    if (!s.iniScriptTrace) s.iniScriptTrace = [] {};
}
