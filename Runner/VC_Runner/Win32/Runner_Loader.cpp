// What the landed subsystems give the game data file loader: their chunk readers and the
// steps of game preparation.
#include "Background_Main.h"
#include "Code_Record.h"
#include "CommandLine.h"
#include "Effect_Types.h"
#include "Extension_Main.h"
#include "Language_Load.h"
#include "Tags_Load.h"
#include "Font_Sdf.h"
#include "Game_Load.h"
#include "Object_Class.h"
#include "Object_Main.h"
#include "Path_Main.h"
#include "Room_Main.h"
#include "Run_Frame.h"
#include "Run_Process.h"
#include "Run_Room.h"
#include "Runner_Startup.h"
#include "Script_Main.h"
#include "Sprite_Main.h"
#include "TimeLine_Main.h"
#include "Timing.h"
#include "Shader_Assets.h"
#include "DirectX11/StateManagerM.h"
#include "Variable_Access.h"
#include "Variable_BuiltIn.h"
#include "Variable_Names.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The compiled game's functions, and the names of the data file's code entries: entry i runs
// the function of that exact name. The names are kept end to end in one text (a game has
// thousands), each entry's end at its position.
std::vector<CompiledFunctionEntry> s_registry;
std::string s_codeText;
std::vector<size_t> s_codeNameEnds;

void ForgetCodeNames() {
    s_codeText.clear();
    s_codeNameEnds.clear();
}

bool ReadCodeChunk(const DataChunk& chunk, const DataFileView& file) {
    ForgetCodeNames();
    DataCursor list(file, chunk);
    const uint32_t count = list.Count(4);
    for (uint32_t i = 0; i < count && list.Ok(); ++i) {
        const uint32_t at = list.U32();
        DataCursor entry(file, at, file.size);
        const char* name = entry.String();
        if (!list.Ok() || !entry.Ok() || !name)
            return Game_LoadError("Malformed CODE chunk: entry %u has a bad name\n", i);
        s_codeText += name;
        s_codeNameEnds.push_back(s_codeText.size());
    }
    return Game_LoadCode(chunk, file);
}

// Before any compiled code runs (global scripts first), every code entry gets its function.
bool BindCompiledCode() {
    std::vector<std::string_view> names;
    names.reserve(s_codeNameEnds.size());
    for (size_t i = 0, start = 0; i < s_codeNameEnds.size(); start = s_codeNameEnds[i++])
        names.push_back(std::string_view(s_codeText).substr(start, s_codeNameEnds[i] - start));
    std::vector<std::string> missing;
    if (Code_BindByName(s_registry.data(), int32_t(s_registry.size()), names, &missing)) return true;
    for (const std::string& name : missing)
        Runner_ReleaseConsole()->Output("Code entry %s has no compiled function\n", name.c_str());
    return false;
}

bool ReadScriptChunk(const DataChunk& chunk, const DataFileView& file) {
    // The script reader takes the file as plain bytes: ready each record and its name through the
    // checked view first (it checks them again).
    DataCursor list(file, chunk);
    const uint32_t count = list.Count(4);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t name = 0;
        const char* text;
        if (const uint32_t at = list.U32(); at != 0 && file.Contains(at, 8) && file.U32(at, &name)) file.String(name, &text);
    }
    return Script_LoadChunk(chunk.payload, chunk.size, file.data, file.size);
}

bool ReadObjectChunk(const DataChunk& chunk, const DataFileView& file) {
    // The events are linked here, on the loader's thread. Linked on a worker beside the later
    // chunks, the load waited for the worker at the chunks' end whenever it came late or lost its
    // core midway, as on a shared machine; measured alternately on two cores, the load took
    // nearly twice as long as linking here.
    if (Object_LoadChunk(chunk.payload, chunk.size, file.data, file.size, g_GameHeader.version))
        return true;
    return Game_LoadError("%s", Object_LastLoadError());
}

// Sprite records carry their versioned fields from runtime generation 2 on.
bool ReadSpriteChunk(const DataChunk& chunk, const DataFileView& file) {
    if (Sprite_LoadChunk(chunk, file, g_GameHeader.modernRuntime)) {
        Sprite_ResolvePageTextures();  // pages read before the sprites
        return true;
    }
    return Game_LoadError("%s\n", Sprite_LastLoadError());
}

// The game's events whose compiled functions have not been written yet, so that an event which
// does nothing is never mistaken for one that works: one line at start-up with their count and
// the count per family of the game. Those of no family are named (nothing plans them), all of
// them with -debugoutput; the build writes the whole list beside the data file.
bool ReadPendingChunk(const DataChunk& chunk, const DataFileView& file) {
    DataCursor list(file, chunk);
    const uint32_t count = list.Count(4);
    if (!list.Ok() || count == 0) return true;
    std::vector<const char*> names;
    for (uint32_t i = 0; i < count && list.Ok(); ++i)
        if (const char* name = list.String(); list.Ok() && name) names.push_back(name);
    // The families follow the names, as many names each, in the names' order.
    std::string line;
    std::vector<const char*> unlisted;
    const uint32_t families = list.Left() >= 4 ? list.Count(8) : 0;
    for (uint32_t f = 0, at = 0; f < families && list.Ok(); ++f) {
        const char* family = list.String();
        const uint32_t n = list.U32();
        if (!list.Ok() || !family) break;
        line += (f ? ", " : ": ") + std::string(family) + " " + std::to_string(n);
        if (std::strcmp(family, "unlisted") == 0)
            for (uint32_t i = at; i < names.size() && i - at < n; ++i) unlisted.push_back(names[i]);
        at += n;
    }
    Runner_ReleaseConsole()->Output("%u game events are pending (no compiled function yet)%s\n", count, line.c_str());
    for (const char* name : unlisted) Runner_ReleaseConsole()->Output("  %s\n", name);
    for (const char* name : names) Runner_StartupConsole()->Output("  pending: %s\n", name);
    return true;
}

void ResetAssetManagers(bool) {
    Script_Init();
    ForgetCodeNames();
}

void SetGameSpeed(float fps) { GameSpeed_SetFPS(g_GameSpeed, fps); }

bool PrepareScripts() {
    if (!BindCompiledCode()) return false;
    const std::vector<uint32_t>& globals = Game_Tables().globalInitCode;
    Script_SetGlobalScripts(reinterpret_cast<const int32_t*>(globals.data()), static_cast<int32_t>(globals.size()));
    return Script_Prepare();
}

// The variable name tables resolve the compiled code's name records.
void VariableInit(int32_t instanceCount, int32_t globalCount, int32_t) {
    Code_Variable_Init(instanceCount);
    Code_Variable_SizeGlobalTable(instanceCount);
    Variable_Global_SetCount(globalCount);
}
int32_t VariableFindOrAddInstance(const char* name, int32_t, int32_t) { return Code_Variable_FindOrAddInstance(name); }
// A name the first pass made a user variable keeps its id, and the global table names it
// at the same position; any other gets a global id.
int32_t VariableFindOrAddGlobal(const char* name) {
    Code_Variable_SetUnifiedNames(g_GameHeader.version >= 15);
    const int32_t id = Code_Variable_MapFind(name);
    if (id < VARIABLE_USER_BASE) return Code_Variable_FindOrAddGlobal(name);
    Code_Variable_SetUserName(id, name);
    return id;
}
void VariableSetUserName(int32_t index, const char* name) { Code_Variable_SetUserName(VARIABLE_USER_BASE + index, name); }

// The loader reads the switches it needs through the services, not the command line itself.
void LoadSettings(GameLoadSettings* out) {
    out->gameFilePath = g_Switches.gameFilePath;
    out->debugOutput = g_Switches.debugOutput;
    out->inAWindow = g_Switches.inAWindow;
    out->headless = g_Switches.headless;
    out->wallpaper = g_Switches.wallpaper;
    out->sleepMarginFromCommandLine = g_Switches.sleepMarginFromCommandLine;
    out->skipVertexBufferMethodKey = g_Switches.skipVertexBufferMethodKey;
    out->skipAlternateSyncMethodKey = g_Switches.skipAlternateSyncMethodKey;
}

void IniDebugMode() {
    g_Switches.debugMode = true;
    g_Switches.debugOverlayMask = kDebugOverlayFrameRate;
    g_Switches.physicsAssertHandler = true;
}
void IniScriptTrace() { g_Switches.scriptTrace = true; }

}  // namespace

void Runner_SetCompiledRegistry(const CompiledFunctionEntry* functions, int32_t count) {
    s_registry.assign(functions, functions + (functions && count > 0 ? count : 0));
}

void Runner_InstallLoaderServices() {
    GameLoaderServices& services = Game_Services();
    services.settings = LoadSettings;
    services.setSleepMargin = Timing_SetSleepMargin;
    services.iniDebugMode = IniDebugMode;
    services.iniScriptTrace = IniScriptTrace;
    // The header's runtime generation decides which drawing families and render-state rules exist.
    services.initFunctions = [] {
        g_DeviceDataMajorVersion = g_GameHeader.modernRuntime ? 2 : 1;
        InitTXLFunctions();
    };
    services.variableInit = VariableInit;
    services.variableFindOrAddInstance = VariableFindOrAddInstance;
    services.variableFindOrAddGlobal = VariableFindOrAddGlobal;
    services.variableSetUserName = VariableSetUserName;
    services.createGlobalObject = Variable_CreateGlobalObject;
    Variable_InstallServices();
    services.resetAssets = ResetAssetManagers;
    services.scriptPrepare = PrepareScripts;
    services.objectPrepare = Object_Prepare;
    // Ids made at run time follow the placed ones.
    services.roomHeader = [](const GameHeaderInfo& header) {
        Room_SetLastInstanceId(int32_t(header.lastInstanceId));
        Room_SetLastTileId(int32_t(header.lastTileId));
        Room_LoadOrder(header.roomOrder, header.version);
    };
    services.setGameSpeed = SetGameSpeed;
    services.gamePrepare = Game_Prepare;
    // The prepared game's states, which each game start (a restart's too) pops back and pushes.
    services.pushRenderState = RenderStateManager_PushState;
    Object_SetLogConsole(Runner_StartupConsole());
    Game_SetChunkReader(GamePass::Second, DataFile_Tag("CODE"), ReadCodeChunk);
    Game_SetChunkReader(GamePass::Second, DataFile_Tag("SCPT"), ReadScriptChunk);
    Game_SetChunkReader(GamePass::Second, DataFile_Tag("OBJT"), ReadObjectChunk);
    Game_SetChunkReader(GamePass::Second, DataFile_Tag("ROOM"), Room_LoadChunk);
    Game_SetChunkReader(GamePass::Second, DataFile_Tag("SPRT"), ReadSpriteChunk);
    Game_SetChunkReader(GamePass::Second, DataFile_Tag("BGND"), Background_LoadChunk);
    Game_SetChunkReader(GamePass::Second, DataFile_Tag("PATH"), Path_LoadChunk);
    Game_SetChunkReader(GamePass::Second, DataFile_Tag("PEND"), ReadPendingChunk);
    Extension_InstallChunkReader();
    Tags_InstallChunkReader();
    Language_InstallChunkReader();
    Shader_InstallChunkReader();
    Effect_InstallChunkReader();
    TimeLine_InstallServices();
    services.afterChunks = Font_SetupSdfShaders;  // the SDF fonts' shaders, once the shaders are read
    services.preGraphicsInit = [](const char* files, const char* exportName, const char* text) {
        Extension_RunPreGraphicsInit(files, exportName, text);
    };
}
