// The gamepad mapping database: for one controller model (a 32-hex-digit GUID text) which raw
// axis, button or hat drives each control of the standard layout. Lines in the common
// "guid,name,key:value,..." form; the newest record comes first, so later sources override.
#pragma once

#include <cstdint>
#include <string>

constexpr int32_t kMappingEntryCount = 29;
enum MappingEntryKind : int32_t { kMapNone = 0, kMapAxis = 1, kMapButton = 2, kMapHat = 3 };
enum MappingEntryFlags : int32_t { kMapPlus = 1, kMapMinus = 2, kMapInvert = 4 };
enum MappingPlatform : int32_t { kPlatformWindows = 0, kPlatformMac = 1, kPlatformAndroid = 4, kPlatformLinux = 6 };
// The platform we run on: its rows are the ones looked up, and a line that names no platform is one
// of its rows.
constexpr int32_t kMappingRunningPlatform = kPlatformLinux;
constexpr int32_t kMapEntryBack = 28;

struct GamepadMappingEntry {
    int32_t kind = kMapNone;
    int32_t index = -1;
    int32_t hatMask = -1;
    int32_t flags = 0;
};

struct GamepadMapping {
    GamepadMapping* next = nullptr;
    std::string guid;
    std::string name;
    bool inDatabase = false;
    bool builtIn = false;  // one of the program's own rows, looked up after every other source
    int32_t platform = kMappingRunningPlatform;
    GamepadMappingEntry entries[kMappingEntryCount];

    std::string ToString() const;
};

// The entry name of an entry number (0-28), or null.
const char* Gamepad_MappingEntryName(int32_t entry);

// One line; null when it has fewer than two commas. The record is not in the database.
GamepadMapping* Gamepad_ParseMapping(const char* text);
// Lines separated by CR/LF runs; '#' lines skipped. Returns the number added to the database.
int32_t Gamepad_ParseMappingText(const char* text, size_t length);
// From the save area when the file is there, else beside the game data file; 0 when missing.
int32_t Gamepad_LoadMappingFile(const char* name);
// Adds one parsed line at the front; false (with the console message) when unparsable.
bool Gamepad_AddMappingString(const char* text);
// The mapping for the running platform of the model with that GUID text (case-insensitive), or
// null: the newest row of the file, the environment or a script; else the host's own mapping of
// the model (kept for the run, not in the database); else the newest built-in row. A GUID that
// carries a driver version or checksum also finds a row written without them.
const GamepadMapping* Gamepad_FindMapping(const std::string& guidText);
const GamepadMapping* Gamepad_FirstMapping();
// Start-up: the built-in text, "gamecontrollerdb.txt", then SDL_GAMECONTROLLERCONFIG.
void Gamepad_LoadMappingDatabase();
void Gamepad_FreeMappingDatabase();

// The value of one standard control from raw values (axes -1..1, buttons 0..1, hat masks).
float Gamepad_MappedValue(const GamepadMapping& mapping, int32_t entry, const float* axes, int32_t axisCount,
                          const float* buttons, int32_t buttonCount, const int32_t* hats, int32_t hatCount);
