/*
 * Fills g_Options from the game file's OPTN chunk and from the text of "options.ini", and passes
 * on the settings that other subsystems own. The sign of the chunk's first word picks one of two
 * binary layouts; both loaders write the same fields and finish in the same constant list reader.
 * The ini side first stores its text by section and key, and Game_ReadOptionsIni then applies the
 * known keys to the same global. Command-line settings, fetched through Game_Settings, take
 * precedence over fullscreen, the sandbox switch and the frame clock's margin.
 */
#include "Game_Options.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "Game_Load.h"
#include "LoadSave.h"
#include "MemoryManager.h"

GameOptions g_Options;

namespace {

// Ties the int32 at `offset` bytes into the legacy options to one bit of storedSwitches: with {28,
// 6}, a nonzero word at 28 sets 0x40 and a zero word clears it.
struct LegacyOptionField {
    uint32_t offset;
    int8_t bit;  // stored switch bit, -1 for none
};
// Legacy layout: the int32 fields that are plain stored switches.
constexpr LegacyOptionField kLegacyStoredSwitches[] = {
    {4, 1},   {12, 3},  {24, 5},  {28, 6},  {52, 8},  {64, 10}, {68, 11}, {72, 12}, {76, 13},
    {80, 14}, {92, 16}, {108, 17}, {112, 18}, {116, 20}, {124, 22}, {132, 26},
};

// The margin belongs to the frame clock, which the shell owns.
void OptionsSetSleepMargin(int32_t milliseconds) {
    Game_Services().setSleepMargin(milliseconds);
}

// Clears as well as sets, so a later load replaces the bit an earlier one left. `bit` must be
// below 32.
void OptionsSetSwitch(uint32_t bit, bool on) {
    if (on) g_Options.storedSwitches |= 1u << bit;
    else g_Options.storedSwitches &= ~(1u << bit);
}

// 1 read, 0 refused, -1 malformed.
int OptionsReadConstants(DataCursor& c) {
    // A pair is two 4-byte string references, hence the 8 bytes per entry.
    uint32_t count = c.Count(8);
    const size_t first = c.Position();
    // The pairs are collected first and applied only once the whole list has been read, so a
    // malformed list changes no constant or setting.
    std::vector<std::pair<const char*, const char*>> constants;
    constants.reserve(count);
    for (uint32_t i = 0; i < count && c.Ok(); ++i) {
        const char* name = c.String();
        const char* value = c.String();
        if (c.Ok()) constants.emplace_back(name, value);
    }
    // Game_LoadError always returns false, so this expression reports the error and yields -1; the
    // same form is used in both layout loaders.
    if (!c.Ok()) return Game_LoadError("Malformed OPTN chunk: constant list at %zu runs past the chunk\n", first) ? 1 : -1;
    g_Options.constantNames.clear();
    g_Options.constantValues.clear();
    // Names starting with "@@" that are known here become settings and are not listed as
    // constants. The others go into two parallel vectors, where one index gives a name and its
    // value.
    for (auto [name, value] : constants) {
        if (std::strcmp(name, "@@SleepMargin") == 0) {
            g_Options.sleepMargin = std::atoi(value);
            // The game's margin is recorded in g_Options either way; a margin from the command
            // line only keeps it from reaching the frame clock.
            if (!Game_Settings().sleepMarginFromCommandLine) OptionsSetSleepMargin(g_Options.sleepMargin);
        } else if (std::strcmp(name, "@@DrawColour") == 0) {
            // Base 0 lets the prefix choose the radix: "0x10" gives 16, "10" gives 10.
            g_Options.drawColour = uint32_t(std::strtoul(value, nullptr, 0));
        } else if (std::strcmp(name, "@@VersionMajor") == 0) {
            g_Options.versionMajor = std::atoi(value);
        } else if (std::strcmp(name, "@@VersionMinor") == 0) {
            g_Options.versionMinor = std::atoi(value);
        } else if (std::strcmp(name, "@@VersionBuild") == 0) {
            g_Options.versionBuild = std::atoi(value);
        } else if (std::strcmp(name, "@@VersionRevision") == 0) {
            g_Options.versionRevision = std::atoi(value);
        } else {
            g_Options.constantNames.emplace_back(name);
            g_Options.constantValues.emplace_back(value);
        }
    }
    return 1;
}

// Must run after the chunk's fields are stored, since it overrides them; the sandbox state is
// handed on last so that LoadSave gets the final value.
void OptionsApplyRunMode() {
    const GameLoadSettings settings = Game_Settings();
    if (settings.inAWindow) g_Options.fullscreen = false;
    if (settings.wallpaper) g_Options.fileSandboxOff = false;
    LoadSave_SetSandboxOff(g_Options.fileSandboxOff);
}

int OptionsLoadCurrent(DataCursor& c) {
    c.Skip(4);
    // A value other than 2 refuses the chunk before g_Options is touched, which is no load
    // failure. c.Ok() tells that case (0) from a chunk that ended too early (-1).
    if (c.I32() != 2) return c.Ok() ? 0 : Game_LoadError("Malformed OPTN chunk: shorter than its fields\n") ? 1 : -1;
    // Only the low 32 bits are kept; the highest one tested below is 29.
    const uint32_t bits = uint32_t(c.U64());
    g_Options.valueA = c.I32();
    g_Options.windowColour = c.U32();
    c.Skip(12);
    g_Options.storedValue1 = c.I32();
    g_Options.storedValue2 = c.I32();
    c.Skip(8);
    g_Options.storedText = c.String();
    g_Options.storedFlag = c.I32() != 0;
    if (!c.Ok()) return Game_LoadError("Malformed OPTN chunk: shorter than its fields\n") ? 1 : -1;

    auto bit = [bits](int n) { return (bits >> n & 1) != 0; };
    g_Options.fullscreen = bit(0);
    g_Options.showCursor = bit(4);
    g_Options.altEnterSwitch = bit(9);
    g_Options.pauseWhileInactive = bit(15);
    g_Options.errorDisplaySwitch = bit(21);
    g_Options.legacyCollisionRects = bit(27);
    g_Options.fileSandboxOff = bit(28);
    g_Options.arrayCopyOnWrite = bit(29);
    // Each switch keeps its own bit number, the numbering kLegacyStoredSwitches also maps to, so
    // readers of storedSwitches need not know the layout.
    for (int n : {1, 3, 5, 6, 8, 10, 11, 12, 13, 14, 16, 17, 18, 20, 22, 24, 25}) OptionsSetSwitch(n, bit(n));
    if (g_GameHeader.version >= 5) OptionsSetSwitch(23, bit(23));
    return OptionsReadConstants(c);
}

// Reads fields at fixed offsets from `base`. It does not write fileSandboxOff,
// legacyCollisionRects or arrayCopyOnWrite, which keep their earlier values.
int OptionsLoadLegacy(DataCursor& c, const DataFileView& file) {
    const size_t base = c.Position();
    // 144 bytes reach through the constant count at 140, so the fixed fields read below all lie
    // within the chunk.
    if (c.Left() < 144) return Game_LoadError("Malformed OPTN chunk: legacy options need 144 bytes, the chunk has %zu\n", c.Left()) ? 1 : -1;
    auto field = [&](uint32_t offset) {
        uint32_t v = 0;
        file.U32(base + offset, &v);
        return v;
    };
    g_Options.fullscreen = field(0) != 0;
    g_Options.showCursor = field(16) != 0;
    g_Options.valueA = int32_t(field(20));
    g_Options.windowColour = field(32);
    g_Options.storedValue1 = int32_t(field(56));
    g_Options.altEnterSwitch = field(60) != 0;
    g_Options.storedValue2 = int32_t(field(84));
    g_Options.pauseWhileInactive = field(88) != 0;
    g_Options.errorDisplaySwitch = field(128) != 0;
    for (const LegacyOptionField& f : kLegacyStoredSwitches) OptionsSetSwitch(uint32_t(f.bit), field(f.offset) != 0);
    if (g_GameHeader.version >= 5) OptionsSetSwitch(23, field(136) != 0);
    // This layout has no field for switches 24 and 25; clearing them drops what an earlier load
    // may have set.
    OptionsSetSwitch(24, false);
    OptionsSetSwitch(25, false);
    // The string reference is read through the cursor, which then has to move on to the constant
    // count at 140.
    c.Seek(base + 104);
    g_Options.storedText = c.String();
    if (!c.Ok()) return Game_LoadError("Malformed OPTN chunk: bad string reference\n") ? 1 : -1;
    c.Seek(base + 140);
    return OptionsReadConstants(c);
}

}  // namespace

// Resets to defaults but carries over the members copied here; a new option that must survive the
// reset has to be added to this list.
void Options_Init() {
    GameOptions fresh;
    fresh.fileSandboxOff = g_Options.fileSandboxOff;
    fresh.legacyCollisionRects = g_Options.legacyCollisionRects;
    fresh.arrayCopyOnWrite = g_Options.arrayCopyOnWrite;
    fresh.vertexBufferMethod = g_Options.vertexBufferMethod;
    fresh.alternateSyncMethod = g_Options.alternateSyncMethod;
    fresh.orientLandscape = g_Options.orientLandscape;
    fresh.orientLandscapeFlipped = g_Options.orientLandscapeFlipped;
    fresh.orientPortrait = g_Options.orientPortrait;
    fresh.orientPortraitFlipped = g_Options.orientPortraitFlipped;
    g_Options = std::move(fresh);
}

bool Options_LoadChunk(const DataChunk& chunk, const DataFileView& file, bool* malformed) {
    DataCursor c(file, chunk);
    uint32_t first = 0;
    file.U32(chunk.offset, &first);
    // A chunk too short for its first word goes to the legacy loader, whose length check reports
    // it.
    int result = chunk.size >= 4 && int32_t(first) < 0 ? OptionsLoadCurrent(c) : OptionsLoadLegacy(c, file);
    *malformed = result < 0;
    if (result > 0) OptionsApplyRunMode();
    return result > 0;
}

// A refused chunk still returns true, so the load goes on; only a malformed one fails it.
bool Options_ChunkReader(const DataChunk& chunk, const DataFileView& file) {
    bool malformed = false;
    Options_LoadChunk(chunk, file, &malformed);
    return !malformed;
}

// The block is copied by its length, needing no terminator, and is freed here. On failure nothing
// is parsed.
bool OptionsIni::Load(const char* path, FileReadStatus* status) {
    size_t size = 0;
    uint8_t* block = LoadSave_ReadFileLimited(path, kOptionsIniMaxSize, 1, &size, status);
    if (!block) return false;
    Parse(std::string(reinterpret_cast<const char*>(block), size));
    MemoryManager_Free(block);
    return true;
}

// Only a ';' or '#' at the start of a line makes a comment; later in the line it belongs to the
// value.
void OptionsIni::Parse(const std::string& text) {
    std::istringstream lines(text);
    std::string line, section;
    auto trim = [](std::string s) {
        size_t a = s.find_first_not_of(" \t\r\n");
        size_t b = s.find_last_not_of(" \t\r\n");
        return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
    };
    while (std::getline(lines, line)) {
        line = trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            size_t close = line.find(']');
            // For "[Windows]" the bracket is at 8, so 7 characters are taken; without a closing
            // bracket the rest of the line is the name.
            section = trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            if (std::find(m_sections.begin(), m_sections.end(), section) == m_sections.end()) m_sections.push_back(section);
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string value = trim(line.substr(eq + 1));
        // Trimming came first, so blanks inside the quotes survive. The size check keeps a lone
        // quote from counting as a pair.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        // A newline cannot occur in a section or key, as the text was split on it, so
        // "Windows\nSleepMargin" is unambiguous. A repeated key takes the last value.
        m_values[section + "\n" + trim(line.substr(0, eq))] = value;
    }
}

// Null means the key is absent, unlike an empty value. The pointer refers to the stored string, so
// it must not outlive this object or a change to that value.
const char* OptionsIni::Read(const char* section, const char* key) const {
    auto it = m_values.find(std::string(section) + "\n" + key);
    return it == m_values.end() ? nullptr : it->second.c_str();
}

void Game_ReadOptionsIni(const OptionsIni* ini) {
    if (!ini) return;
    const GameLoadSettings settings = Game_Settings();
    // Sections are walked newest first, as the ini reader keeps them.
    for (auto it = ini->Sections().rbegin(); it != ini->Sections().rend(); ++it)
        if (const char* files = ini->Read(it->c_str(), "PreGraphicsInitFile")) {
            const char* text = ini->Read(it->c_str(), "PreGraphicsInitArg");
            Game_Services().preGraphicsInit(files, "PreGraphicsInitialisation", text ? text : "");
        }
    if (const char* v = ini->Read("Windows", "SleepMargin"); v && !settings.sleepMarginFromCommandLine) {
        // Negative numbers and text that is no number both end as 0.
        g_Options.sleepMargin = std::max(0, std::atoi(v));
        OptionsSetSleepMargin(g_Options.sleepMargin);
    }
    if (const char* v = ini->Read("Windows", "VertexBufferMethod"); v && !settings.skipVertexBufferMethodKey)
        g_Options.vertexBufferMethod = std::atoi(v);
    if (const char* v = ini->Read("Windows", "AlternateSyncMethod"); v && !settings.skipAlternateSyncMethodKey)
        g_Options.alternateSyncMethod = std::atoi(v);
    // A missing key leaves the option as it was. Besides the exact words "True" and "False", the
    // value counts as a number, so "1" turns it on.
    auto orientation = [ini](const char* key, bool* out) {
        const char* v = ini->Read("DEFAULT", key);
        if (!v) return;
        if (std::strcmp(v, "True") == 0) *out = true;
        else if (std::strcmp(v, "False") == 0) *out = false;
        else *out = std::atoi(v) != 0;
    };
    orientation("OrientLandscape", &g_Options.orientLandscape);
    orientation("OrientLandscapeFlipped", &g_Options.orientLandscapeFlipped);
    orientation("OrientPortrait", &g_Options.orientPortrait);
    orientation("OrientPortraitFlipped", &g_Options.orientPortraitFlipped);
    const GameLoaderServices& services = Game_Services();
    if (const char* v = ini->Read("DEFAULT", "Debug"); v && std::atoi(v) != 0) services.iniDebugMode();
    if (const char* v = ini->Read("DEFAULT", "Trace"); v && std::atoi(v) != 0) services.iniScriptTrace();
}
