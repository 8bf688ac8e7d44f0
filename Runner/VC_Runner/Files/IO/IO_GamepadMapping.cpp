#include "IO_GamepadMapping.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <strings.h>
#include <vector>

#include "Console.h"
#include "HostSystem.h"
#include "LoadSave.h"
#include "MemoryManager.h"

namespace {

constexpr const char* kEntryNames[kMappingEntryCount] = {
    "a",      "b",      "x",       "y",      "leftshoulder", "rightshoulder", "lefttrigger", "righttrigger",
    "guide",  "start",  "leftstick", "rightstick", "dpup",   "dpdown",        "dpleft",      "dpright",
    "leftx",  "+leftx", "-leftx",  "lefty",  "+lefty",       "-lefty",        "rightx",      "+rightx",
    "-rightx", "righty", "+righty", "-righty", "back"};

// A small built-in set; "gamecontrollerdb.txt", the environment and the host's own mappings come
// before it. The Windows rows never serve here; the Linux row is the wired pad as the kernel's
// driver numbers its controls.
constexpr const char kBuiltinMappings[] =
    "# Windows\n"
    "03000000300f00000a01000000000000,3 In 1 Conversion Box,a:b2,b:b1,back:b9,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,"
    "dpup:h0.1,leftshoulder:b6,leftstick:b10,lefttrigger:b4,leftx:a0,lefty:a1,rightshoulder:b7,rightstick:b11,"
    "righttrigger:b5,rightx:a3,righty:a2,start:b8,x:b3,y:b0,platform:Windows,\n"
    "03000000c82d00005106000000000000,8BitDo M30,a:b0,b:b1,back:b10,dpdown:+a2,dpleft:-a0,dpright:+a0,dpup:-a2,"
    "guide:b2,leftshoulder:b8,lefttrigger:b9,rightshoulder:b6,righttrigger:b7,start:b11,x:b3,y:b4,platform:Windows,\n"
    "03000000260900008888000000000000,Cyber Gadget GameCube Controller,a:b0,b:b1,dpdown:h0.4,dpleft:h0.8,"
    "dpright:h0.2,dpup:h0.1,lefttrigger:a5,leftx:a0,lefty:a1,rightshoulder:b6,righttrigger:a4,rightx:a2,righty:a3~,"
    "start:b7,x:b2,y:b3,platform:Windows,\n"
    "030000005e0400008e02000000000000,Wired Gamepad,a:b0,b:b1,back:b6,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,"
    "guide:b8,leftshoulder:b4,leftstick:b9,lefttrigger:a2,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b10,"
    "righttrigger:a5,rightx:a3,righty:a4,start:b7,x:b2,y:b3,platform:Windows,\n"
    "xinput,XInput Controller,a:b0,b:b1,back:b6,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,guide:b10,"
    "leftshoulder:b4,leftstick:b8,lefttrigger:a2~,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b9,righttrigger:a5~,"
    "rightx:a3,righty:a4,start:b7,x:b2,y:b3,platform:Windows,\n"
    "# Linux\n"
    "030000005e0400008e02000000000000,Wired Gamepad,a:b0,b:b1,back:b6,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,"
    "guide:b8,leftshoulder:b4,leftstick:b9,lefttrigger:a2,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b10,"
    "righttrigger:a5,rightx:a3,righty:a4,start:b7,x:b2,y:b3,platform:Linux,\n";

// A mapping database is short lines of text (the community's is about 0.5 MB) whose rows take
// about ten times their size in memory: a larger file is refused before it is read.
constexpr size_t kMappingFileMaxBytes = size_t(4) << 20;

GamepadMapping* g_Database = nullptr;
// The host's own mappings asked for so far, each under the GUID it was asked for.
std::vector<std::unique_ptr<GamepadMapping>> g_HostMappings;

// A decimal index; anything else (or a negative number) reads as unset.
int32_t ReadIndex(const char* text, const char** end) {
    char* stop = nullptr;
    long v = std::strtol(text, &stop, 10);
    if (end) *end = stop;
    if (stop == text || v < 0 || v > 0xFFFF) return -1;
    return int32_t(v);
}

void ParseValue(GamepadMappingEntry& e, const std::string& value) {
    const char* p = value.c_str();
    if (*p == '+') e.flags |= kMapPlus, ++p;
    else if (*p == '-') e.flags |= kMapMinus, ++p;
    const char letter = *p;
    if (letter == 'a') {
        const char* end = nullptr;
        e.kind = kMapAxis;
        e.index = ReadIndex(p + 1, &end);
        if (end && *end == '~') e.flags |= kMapInvert;
    } else if (letter == 'b') {
        e.kind = kMapButton;
        e.index = ReadIndex(p + 1, nullptr);
    } else if (letter == 'h') {
        const char* end = nullptr;
        e.kind = kMapHat;
        e.index = ReadIndex(p + 1, &end);
        e.hatMask = end && *end == '.' ? ReadIndex(end + 1, nullptr) : -1;
    } else {
        Console_Output("Unable to parse gamepad mapping value - %s", value.c_str());
        return;
    }
    // A negative or missing index names no control: the entry stays unset.
    if (e.index < 0 || (e.kind == kMapHat && e.hatMask < 0)) e = GamepadMappingEntry{0, -1, -1, e.flags};
}

int32_t PlatformOf(const std::string& value) {
    if (strcasecmp(value.c_str(), "windows") == 0) return kPlatformWindows;
    if (strcasecmp(value.c_str(), "mac os x") == 0) return kPlatformMac;
    if (strcasecmp(value.c_str(), "linux") == 0) return kPlatformLinux;
    if (strcasecmp(value.c_str(), "android") == 0) return kPlatformAndroid;
    return kPlatformWindows;
}

void AddToFront(GamepadMapping* m) {
    m->inDatabase = true;
    m->next = g_Database;
    g_Database = m;
}

// Driver version (bytes 12-13) and name checksum (bytes 2-3) cleared: the form the database rows use.
std::string PlainGuid(const std::string& guid) {
    std::string plain = guid;
    if (plain.size() != 32) return plain;
    for (int i : {4, 5, 6, 7, 24, 25, 26, 27}) plain[i] = '0';
    return plain;
}

// The whole file at the path (followed by a zero byte), or null: nothing is said of a missing
// file (*missing), the console says why any other is not read.
uint8_t* ReadMappingFile(const char* path, size_t* size, bool* missing) {
    FileReadStatus status = FileReadStatus::Missing;  // also for a name the file layer refuses
    uint8_t* bytes = path[0] ? LoadSave_ReadFileLimited(path, kMappingFileMaxBytes, 1, size, &status) : nullptr;
    *missing = !bytes && status == FileReadStatus::Missing;
    if (bytes || *missing) return bytes;
    if (status == FileReadStatus::TooLarge)
        Console_Output("Gamepad mappings: %s is not read: the file is larger than %zu MiB\n", path,
                       kMappingFileMaxBytes >> 20);
    else
        Console_Output("Gamepad mappings: %s is not read: %s\n", path, LoadSave_ReadStatusText(status));
    return nullptr;
}

}  // namespace

const char* Gamepad_MappingEntryName(int32_t entry) {
    return entry >= 0 && entry < kMappingEntryCount ? kEntryNames[entry] : nullptr;
}

GamepadMapping* Gamepad_ParseMapping(const char* text) {
    if (!text) return nullptr;
    const char* first = std::strchr(text, ',');
    const char* second = first ? std::strchr(first + 1, ',') : nullptr;
    if (!second) return nullptr;
    auto* m = new GamepadMapping;
    m->guid.assign(text, first);
    m->name.assign(first + 1, second);
    const char* p = second + 1;
    while (*p) {
        const char* comma = std::strchr(p, ',');
        const char* fieldEnd = comma ? comma : p + std::strlen(p);
        const char* colon = static_cast<const char*>(std::memchr(p, ':', size_t(fieldEnd - p)));
        if (!colon) break;  // a field without a colon ends the line
        std::string key(p, colon), value(colon + 1, fieldEnd);
        if (strcasecmp(key.c_str(), "platform") == 0) {
            m->platform = PlatformOf(value);
        } else if (!value.empty()) {
            for (int32_t i = 0; i < kMappingEntryCount; ++i) {
                if (strcasecmp(key.c_str(), kEntryNames[i]) == 0) {
                    ParseValue(m->entries[i], value);
                    break;
                }
            }
        }
        if (!comma) break;
        p = comma + 1;
    }
    return m;
}

int32_t Gamepad_ParseMappingText(const char* text, size_t length) {
    if (!text) return 0;
    std::string copy(text, strnlen(text, length));
    int32_t added = 0;
    size_t pos = 0;
    while (pos < copy.size()) {
        while (pos < copy.size() && (copy[pos] == '\r' || copy[pos] == '\n')) ++pos;
        if (pos >= copy.size()) break;
        size_t end = copy.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = copy.size();
        std::string line = copy.substr(pos, end - pos);
        if (line[0] != '#') {
            if (GamepadMapping* m = Gamepad_ParseMapping(line.c_str())) {
                AddToFront(m);
                ++added;
            } else {
                // The message names the rest of the text from this line on, of which the console
                // keeps its first kilobyte: only that much is formatted, or every bad line would
                // cost the length of the rest of the file.
                const size_t rest = std::min(copy.size() - pos, size_t(kConsoleOutputLimit));
                Console_Output("Unable to parse mapping string - %.*s\n", int(rest), copy.c_str() + pos);
            }
        }
        pos = end;
    }
    return added;
}

bool Gamepad_AddMappingString(const char* text) {
    GamepadMapping* m = Gamepad_ParseMapping(text);
    if (!m) {
        Console_Output("Unable to parse mapping string - %s\n", text ? text : "");
        return false;
    }
    AddToFront(m);
    return true;
}

int32_t Gamepad_LoadMappingFile(const char* name) {
    if (!name || !*name) return 0;
    char path[2048];
    size_t size = 0;
    LoadSave_ResolveSavePath(path, sizeof path, name);
    bool missing = true;
    uint8_t* bytes = ReadMappingFile(path, &size, &missing);
    if (missing) {
        LoadSave_ResolveBundlePath(path, sizeof path, name);
        bytes = ReadMappingFile(path, &size, &missing);
    }
    if (!bytes) return 0;
    int32_t added = Gamepad_ParseMappingText(reinterpret_cast<const char*>(bytes), size);
    MemoryManager_Free(bytes);
    return added;
}

namespace {

const GamepadMapping* FindRow(const std::string& guidText, bool builtIn) {
    for (const std::string& want : {guidText, PlainGuid(guidText)}) {
        for (const GamepadMapping* m = g_Database; m; m = m->next)
            if (m->builtIn == builtIn && m->platform == kMappingRunningPlatform &&
                strcasecmp(m->guid.c_str(), want.c_str()) == 0)
                return m;
    }
    return nullptr;
}

const GamepadMapping* HostMapping(const std::string& guidText) {
    for (const auto& m : g_HostMappings)
        if (strcasecmp(m->guid.c_str(), guidText.c_str()) == 0) return m.get();
    IHostSystem* host = Host();
    const std::string line = host ? host->GamepadMappingLine(guidText) : std::string();
    GamepadMapping* m = line.empty() ? nullptr : Gamepad_ParseMapping(line.c_str());
    if (!m) return nullptr;
    // The host's mapping is for the machine we run on, whatever its line says.
    m->guid = guidText;
    m->platform = kMappingRunningPlatform;
    g_HostMappings.emplace_back(m);
    return m;
}

}  // namespace

const GamepadMapping* Gamepad_FindMapping(const std::string& guidText) {
    if (const GamepadMapping* m = FindRow(guidText, false)) return m;
    if (const GamepadMapping* m = HostMapping(guidText)) return m;
    return FindRow(guidText, true);
}

const GamepadMapping* Gamepad_FirstMapping() { return g_Database; }

void Gamepad_LoadMappingDatabase() {
    Gamepad_FreeMappingDatabase();
    Gamepad_ParseMappingText(kBuiltinMappings, sizeof kBuiltinMappings - 1);
    for (GamepadMapping* m = g_Database; m; m = m->next) m->builtIn = true;
    Gamepad_LoadMappingFile("gamecontrollerdb.txt");
    IHostSystem* host = Host();
    if (auto env = host ? host->GetEnv("SDL_GAMECONTROLLERCONFIG") : std::nullopt) {
        if (!env->empty()) Gamepad_ParseMappingText(env->c_str(), env->size());
    }
}

void Gamepad_FreeMappingDatabase() {
    g_HostMappings.clear();
    while (g_Database) {
        GamepadMapping* next = g_Database->next;
        delete g_Database;
        g_Database = next;
    }
}

std::string GamepadMapping::ToString() const {
    std::string s = guid + "," + name + ",platform:";
    s += platform == kPlatformMac       ? "Mac OS X"
         : platform == kPlatformAndroid ? "android"
         : platform == kPlatformLinux   ? "linux"
                                        : "Windows";
    s += ",";
    char buf[64];
    for (int32_t i = 0; i < kMappingEntryCount; ++i) {
        const GamepadMappingEntry& e = entries[i];
        if (e.kind == kMapAxis) std::snprintf(buf, sizeof buf, "%s:a%d,", kEntryNames[i], e.index);
        else if (e.kind == kMapButton) std::snprintf(buf, sizeof buf, "%s:b%d,", kEntryNames[i], e.index);
        else if (e.kind == kMapHat) std::snprintf(buf, sizeof buf, "%s:h%d.%d,", kEntryNames[i], e.index, e.hatMask);
        else continue;
        s += buf;
    }
    return s;
}

float Gamepad_MappedValue(const GamepadMapping& mapping, int32_t entry, const float* axes, int32_t axisCount,
                          const float* buttons, int32_t buttonCount, const int32_t* hats, int32_t hatCount) {
    if (entry < 0 || entry >= kMappingEntryCount) return 0;
    int32_t candidates[3] = {entry, -1, -1};
    if (entry == 16 || entry == 19 || entry == 22 || entry == 25) {
        candidates[0] = entry + 1;
        candidates[1] = entry + 2;
        candidates[2] = entry;
    }
    for (int32_t c : candidates) {
        if (c < 0) continue;
        const GamepadMappingEntry& e = mapping.entries[c];
        const bool fullAxis = c == 16 || c == 19 || c == 22 || c == 25;
        const bool minusHalf = c == 18 || c == 21 || c == 24 || c == 27;
        // d is how far the control is driven, 0..1 (-1..1 for a full axis read as a full axis).
        // A '-' source counts its distance from rest, so a pad direction on the axis's negative
        // side reads 0 at rest and 1 when pushed, and a '-' half reads -d: released is 0.
        float d = 0;
        if (e.kind == kMapNone) continue;
        if (e.kind == kMapAxis) {
            const bool inRange = e.index >= 0 && e.index < axisCount;
            const float raw = inRange ? axes[e.index] : 0.0f;
            if ((e.flags & kMapPlus) && raw < 0) continue;
            if ((e.flags & kMapMinus) && raw > 0) continue;
            if (e.flags & (kMapPlus | kMapMinus)) d = raw < 0 ? -raw : raw;
            else d = fullAxis ? raw : (raw + 1) / 2;
        } else if (e.kind == kMapButton) {
            d = e.index >= 0 && e.index < buttonCount ? buttons[e.index] : 0.0f;
        } else if (e.kind == kMapHat) {
            d = e.index >= 0 && e.index < hatCount && (hats[e.index] & e.hatMask) != 0 ? 1.0f : 0.0f;
        } else {
            Console_Output("Unhandled pEntry->type (%d) in getMappedPadValueForMappingInput()\n", e.kind);
            continue;
        }
        if (minusHalf) return -d;
        if (fullAxis && (e.kind != kMapAxis || (e.flags & (kMapPlus | kMapMinus)))) return d * 2 - 1;
        return d;
    }
    return 0;
}
