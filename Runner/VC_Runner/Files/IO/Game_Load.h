// The game data file loader: reading the file, the two passes over its chunks, the header,
// the chunk-reader table, the binding of the compiled game's name records and game preparation.
//
// Every failure of a malformed file is reported with a clear message and fails the load; the
// shell then ends the process with exit code 1. Nothing here reads outside the file.
#pragma once

#include "Needs.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Code_Function.h"
#include "DataFile_Container.h"

// ---- Header ----------------------------------------------------------------------------------

// Header fields read across the engine.
struct GameHeaderInfo {
    bool noDebugOutput = false;
    int32_t version = 0;            // data format version (header byte 1)
    std::string configName = "Default";
    uint32_t lastInstanceId = 0;
    uint32_t lastTileId = 0;
    uint32_t gameId = 0;
    uint8_t gameGuid[16] = {};      // the 16 bytes after the game id
    std::string name;               // save folder, message box captions
    std::string displayName;        // empty: none ("Made with Tarnix" captions)
    bool modernRuntime = false;     // runtime generation above 1
    bool currentCodeLayout = false; // version 15 and above
    int32_t windowWidth = 800;
    int32_t windowHeight = 480;
    uint32_t optionFlags = 2;       // 0x1 fullscreen, 0x2000 roaming save folder, ...
    uint64_t featureBits = ~uint64_t{0};
    std::vector<uint32_t> roomOrder;
    float gameSpeed = 0;            // 0: not given (version 14+, modern runtime only)
};
extern GameHeaderInfo g_GameHeader;

// The game's display name: the window's first caption and the dialogs' title.
inline const char* Game_DisplayName() {
    return g_GameHeader.displayName.empty() ? "Made with Tarnix" : g_GameHeader.displayName.c_str();
}

constexpr uint32_t kGameOptionFullscreen = 0x1;
constexpr uint32_t kGameOptionKeepAspect = 0x10;
constexpr uint32_t kGameOptionRoamingSave = 0x2000;
// The longest window side a game file may ask for: the device makes no larger target.
constexpr uint32_t kGameMaxWindowSide = 16384;

// ---- Chunk readers -----------------------------------------------------------------------------

enum class GamePass : uint8_t { First, Second };

// Reads one chunk in place. Returns false only when the chunk is malformed: the reader reports
// why through Game_LoadError and the load fails.
using GameChunkReader = bool (*)(const DataChunk& chunk, const DataFileView& file);

// The owning subsystem installs its reader here before the file is loaded; the loader's own
// readers and a null reader for every tag of a later subsystem are there from the start.
// A null reader makes the tag unknown again.
void Game_SetChunkReader(GamePass pass, uint32_t tag, GameChunkReader reader);
GameChunkReader Game_GetChunkReader(GamePass pass, uint32_t tag);
// Accepts a chunk and reads nothing: skipped tags and subsystems not built yet.
bool Game_NullChunkReader(const DataChunk& chunk, const DataFileView& file);

// The objects' work a second-pass reader leaves running beside the chunks after its own: the
// loader calls `await` before any reader not known to leave the objects alone, and where the
// chunk walk ends, read whole or cut short (before anything after the chunks runs).
void Game_AwaitAtChunksEnd(void (*await)());

// Records the first error of the load (formatted into 1,024 bytes); always returns false.
bool Game_LoadError(const char* format, ...) __attribute__((format(printf, 1, 2)));
const char* Game_LastLoadError();  // "" when none

// ---- Services of other subsystems ------------------------------------------------------------

// The command-line switches the loader reads. The loader does not parse the command line:
// the shell hands them over through GameLoaderServices::settings.
struct GameLoadSettings {
    std::optional<std::string> gameFilePath;
    bool debugOutput = false;                 // step and chunk lines to the error console
    bool inAWindow = false;                   // never fullscreen
    bool headless = false;                    // no message box when the file is missing
    bool wallpaper = false;                   // the file sandbox stays on
    bool sleepMarginFromCommandLine = false;  // the game's own margin does not replace it
    bool skipVertexBufferMethodKey = false;   // "options.ini" keys the command line overrode
    bool skipAlternateSyncMethodKey = false;
};

// What the loader calls in subsystems that own the work. Each subsystem sets its members at
// start-up; a null member is skipped. The variable members start as a minimal name table
// (Game_DefaultVariableServices) until the variable subsystem installs its own.
#define GAME_LOADER_SERVICES(NEED, OBSERVER)                                                          \
    OBSERVER(CompiledCodeLinks*, compiledCode, ()) /* the compiled game's descriptor; optional: a run started without a game's code */ \
    NEED(void, initFunctions, ()) /* InitTXLFunctions, at the header of the first pass */             \
    NEED(void, resetAssets, (bool modernRuntime)) /* asset managers, before the second pass */        \
    NEED(void, createGlobalObject, (int32_t slots))                                                   \
    NEED(void, afterChunks, ()) /* fallback texture, font shaders */                                  \
    /* The header's room order and its instance and tile id counters, as soon as they are read. */    \
    NEED(void, roomHeader, (const GameHeaderInfo& header))                                            \
    NEED(void, setGameSpeed, (float framesPerSecond))                                                 \
    /* An options.ini section's pre-graphics initialisation: the "|"-separated library files, */      \
    /* the export to call and its text. */                                                            \
    NEED(void, preGraphicsInit, (const char* files, const char* exportName, const char* text))        \
    /* Textures: the texture id made from an entry (image null when loaded later); -1 on failure. */  \
    NEED(int32_t, textureCreate, (const uint8_t* image, uint32_t length, bool flag, int32_t width, int32_t height)) \
    NEED(void, variableInit, (int32_t instanceCount, int32_t globalCount, int32_t maxLocals))         \
    NEED(int32_t, variableFindOrAddInstance, (const char* name, int32_t kind, int32_t id))            \
    NEED(int32_t, variableFindOrAddGlobal, (const char* name))                                        \
    NEED(void, variableSetUserName, (int32_t index, const char* name)) /* index: id - 100000 */       \
    /* The code locals table after the FUNC entries; false when it is malformed. Optional: a runner without a locals table of its own skips it. */ \
    OBSERVER(bool, localsLoad, (DataCursor& table))                                                   \
    /* PrepareGame steps; a false result fails the step. The optional ones are steps a subsystem of this program does not have. */ \
    NEED(bool, audioInit, ())                                                                         \
    NEED(bool, gamePrepare, ())                                                                       \
    NEED(bool, scriptPrepare, ())                                                                     \
    NEED(bool, timeLinePrepare, ())                                                                   \
    NEED(bool, objectPrepare, ())                                                                     \
    OBSERVER(bool, sequencePrepare, ())                                                               \
    NEED(void, audioGroupsStart, ())                                                                  \
    OBSERVER(void, pushRenderState, ())                                                               \
    /* Reports why the load failed, as a fatal error (by default a message box and the run console's error line); the shell then ends with exit code 1. */ \
    NEED(void, reportFailure, (const char* text))                                                     \
    /* The shell's switches as they stand now; without it the loader uses the defaults. */            \
    NEED(void, settings, (GameLoadSettings* out))                                                     \
    /* The frame clock's sleep margin, when the game's options or "options.ini" set one. */           \
    NEED(void, setSleepMargin, (int32_t milliseconds))                                                \
    /* "options.ini" asks for debug mode (with the frame-rate overlay) or for script tracing. */      \
    NEED(void, iniDebugMode, ())                                                                      \
    NEED(void, iniScriptTrace, ())
struct GameLoaderServices {
    GAME_LOADER_SERVICES(TOLVANE_NEED_MEMBER, TOLVANE_NEED_MEMBER)
};
GameLoaderServices& Game_Services();
GameLoadSettings Game_Settings();  // through services.settings, read at each use
void Game_DefaultVariableServices(GameLoaderServices* services);  // also clears the name table

// ---- Loading --------------------------------------------------------------------------------

// Finds and reads the game file, "options.ini" and the debug-info file. False, after saying
// what is wrong (no file named, missing, unreadable, not a file, too large, a head that does
// not match its size), when no game can be read; the shell then ends with exit code 1.
bool RunnerLoadGame();
// Takes over a file already in memory (tests, fuzzing); the loader keeps its own copy.
void Game_SetFileData(const uint8_t* data, size_t size);
// The whole file: RunnerLoadGame leaves its texture and audio chunks arriving on a worker while
// the passes read the records, and this waits for them.
uint8_t* Game_FileData();
size_t Game_FileSize();
DataFileView Game_File();
const char* Game_WorkingDirectory();  // null before a game file is known

// First pass: header, strings, code flag, variable references, extensions. False when the
// file is unusable (the message is reported); the shell then ends with exit code 1.
bool Game_FirstPassLoad(uint8_t* data, size_t size);
// The first pass over the file RunnerLoadGame read, without waiting for its texture and audio
// chunks: the passes wait for a chunk's bytes before its reader runs.
bool Game_FirstPassLoad();
// Logs "LoadGameData()\n" and runs the second pass over the loaded file.
bool LoadGameData();
// Second pass: every chunk to its reader in file order, then the compiled code's names bound.
bool Game_ProcessChunks(uint8_t* data, size_t size);
bool Game_LoadHeader(const DataChunk& chunk, const DataFileView& file);
bool Game_LoadTextures(const DataChunk& chunk, const DataFileView& file);
bool PrepareGame();
// Frees the file data, the debug-info file, the header and every loader table; the reader table and
// services stay as installed.
void Game_FreeTables();

// ---- Tables kept for other subsystems ---------------------------------------------------------

struct GameTextureEntry {
    int32_t id = -1;  // texture id from textureCreate (the entry index without graphics)
    int32_t width = 0, height = 0;
    uint32_t flags = 0;
    uint32_t value = 0;  // the word at 4
    uint32_t group = 0;  // the word at 20
    bool hasImage = false;
};

struct GameLoadTables {
    uint32_t stringCount = 0;
    uint32_t stringTable = 0;  // offset of the first string offset
    bool hasCode = false;      // a CODE chunk was seen
    uint32_t variChunk = 0;    // payload offset of VARI
    uint32_t variWords = 0;    // its size in 4-byte words
    int32_t instanceVariableCount = 0, globalVariableCount = 0, maxLocals = 0;
    std::vector<uint32_t> globalInitCode;  // GLOB code indices
    std::vector<uint32_t> gameEndCode;     // GMEN code indices
    std::vector<const char*> featureNames; // FEAT, texts inside the file
    std::vector<uint32_t> texturePages;    // TPAG entry offsets
    std::vector<GameTextureEntry> textures;  // TXTR, one per entry
    std::vector<const char*> variableNames;  // names of the compiled variable records, by slot
    std::vector<const char*> userVariableNames;  // by id - 100000
    int32_t highestUserVariable = 0;
};
const GameLoadTables& Game_Tables();
GameLoadTables& Game_EditTables();  // for the loader's own readers

// ---- Debug-info file ---------------------------------------------------------------------------

// Reads a debug-info file from memory (the loader keeps a copy); false when its size does not
// match its head or a chunk is malformed (its tables are then empty).
bool DebugInfo_Load(const uint8_t* data, size_t size);
// The debug record of a code entry, or null.
const uint8_t* DebugInfo_GetEntry(int32_t codeIndex);
void DebugInfo_Free();

// ---- Code, function and variable reference chunks -----------------------------------------------

// Both return true when done and false after a reported failure (a malformed chunk or an
// unresolvable name: "Error on load\nUnable to find function %s\n").
bool Game_LoadFunctionRefs(const DataChunk& chunk, const DataFileView& file);
bool Game_LoadVariableRefs(const DataChunk& chunk, const DataFileView& file);
bool Game_LoadCode(const DataChunk& chunk, const DataFileView& file);
// The byte code operand length of an instruction word.
uint32_t Code_OperandLength(uint32_t instruction);
