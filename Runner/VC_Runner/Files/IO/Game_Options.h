// The game's options: the OPTN chunk of the game data file and the "options.ini" keys.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "DataFile_Container.h"
#include "LoadSave.h"

struct GameOptions {
    bool fullscreen = false;
    bool showCursor = true;
    int32_t valueA = 100;
    uint32_t windowColour = 0xFFFFFF;
    bool altEnterSwitch = true;
    bool pauseWhileInactive = false;
    bool errorDisplaySwitch = false;
    // Held from process start, not touched by Options_Init.
    bool fileSandboxOff = false;
    bool legacyCollisionRects = false;
    bool arrayCopyOnWrite = true;
    // The stored switches, by their bit in the current layout's option bits.
    uint32_t storedSwitches = kDefaultStoredSwitches;
    int32_t storedValue1 = 0, storedValue2 = 0;
    const char* storedText = nullptr;  // inside the game file
    bool storedFlag = false;
    int32_t sleepMargin = 10;
    uint32_t drawColour = 0xFFFFFFFF;
    int32_t versionMajor = 0, versionMinor = 0, versionBuild = 0, versionRevision = 0;
    std::vector<std::string> constantNames, constantValues;
    // "options.ini"
    int32_t vertexBufferMethod = 0;
    int32_t alternateSyncMethod = 0;
    bool orientLandscape = true, orientLandscapeFlipped = true, orientPortrait = true, orientPortraitFlipped = true;

    static constexpr uint32_t kDefaultStoredSwitches = 0x1F << 10 | 1 << 16 | 1 << 18;
};
extern GameOptions g_Options;

// The option reset at the start of the second pass.
void Options_Init();
// Reads the OPTN chunk: false when a current-layout chunk has a layout version other than 2
// (the defaults stay). Malformed chunks are reported through Game_LoadError.
bool Options_LoadChunk(const DataChunk& chunk, const DataFileView& file, bool* malformed);
// The loader's OPTN reader.
bool Options_ChunkReader(const DataChunk& chunk, const DataFileView& file);

// An ini file of "[section]" lines and "key=value" lines, as far as "options.ini" needs it.
class OptionsIni {
public:
    // A real "options.ini" holds a few dozen lines; anything this large is not one.
    static constexpr size_t kOptionsIniMaxSize = size_t(1) << 20;

    // False, with the reason when asked, when the file is missing, not a regular file or too large.
    bool Load(const char* path, FileReadStatus* status = nullptr);
    void Parse(const std::string& text);
    // null when the key is missing
    const char* Read(const char* section, const char* key) const;
    // Section names, each once, in file order.
    const std::vector<std::string>& Sections() const { return m_sections; }

private:
    std::map<std::string, std::string> m_values;  // "section\nkey"
    std::vector<std::string> m_sections;
};

// The "options.ini" keys; a missing key leaves its setting unchanged.
void Game_ReadOptionsIni(const OptionsIni* ini);
