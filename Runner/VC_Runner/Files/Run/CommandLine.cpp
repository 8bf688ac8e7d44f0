/*
 * Turns the command line into the global run switches and a list of parameters that can be read by
 * index. Raw text is cut into tokens through one shared buffer, and the collected tokens then take
 * the same path as a ready-made argument vector. Lengths are checked before a switch acts, so an
 * argument that is too long leaves an error text and no half-applied line. The switches then act
 * from left to right through a table, so their order counts where one reads or overwrites what
 * another set.
 */
#include "CommandLine.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Timing.h"

RunSwitches g_Switches;

namespace {

// Overwritten by each Win32_NextToken call, so a token has to be copied before the next one is
// read.
char s_token[kCommandLineTokenSize];
bool s_tokenTooLong = false;  // the last token did not fit the token buffer
bool s_tokenFound = false;    // the last call found a token (separators alone give none)
// Holds switches and their values alike, in line order; entries from s_parameterCount on may be
// left over from an earlier parse.
std::string s_parameters[kCommandLineMaxParameters];
int32_t s_parameterCount = 0;

// The cast gives the same answer whether plain char is signed or not: control characters, the
// space and bytes from 0x80 up (negative here) separate. The terminating zero counts too, so
// callers test for it first.
bool IsSeparator(char c) { return static_cast<signed char>(c) <= 0x20; }

using SwitchEffect = void (*)(RunSwitches& s, const char* arg1, const char* arg2);

// The argument count may be at most 2, the size of the array the parser fills. The texts passed to
// an effect live only for that call, so it must copy what it keeps.
struct SwitchDef {
    const char* name;
    int32_t arguments;
    SwitchEffect effect;  // null: recognised, no effect
};

// Text that is no number gives monitor 0, as atoi does, and so does a missing argument; "2" gives
// MONITOR_NUMBERED with number 2.
void SetMonitor(RunSwitches& s, const char* arg) {
    if (std::strcmp(arg, "span") == 0) {
        s.monitorMode = MONITOR_SPAN;
    } else if (std::strcmp(arg, "main") == 0) {
        s.monitorMode = MONITOR_MAIN;
    } else {
        s.monitorMode = MONITOR_NUMBERED;
        s.monitorNumber = std::atoi(arg);
    }
}

// The profile of that many frames (0: of the whole run) is written to the file.
void SetProfileDump(RunSwitches& s, const char* file, const char* frames) {
    char* end = nullptr;
    const long count = std::strtol(frames, &end, 10);
    // An empty count needs its own test, because strtol leaves end on the terminator there just as
    // after a full number. "60" passes; "60x", "-1" and a missing count are refused before either
    // field is set.
    if (!*file || !*frames || *end || count < 0 || count > INT32_MAX) {
        s.commandLineError = "The -profiledump switch needs a file name and a frame count (a whole number; 0 "
                             "profiles the whole run)";
        return;
    }
    s.profileDumpFile = file;
    s.profileDumpFrames = int32_t(count);
}

const SwitchDef kSwitches[] = {
    {"-debug", 0,
     [](RunSwitches& s, const char*, const char*) {
         // Only for a run that has no game file yet (none beside the program, no -game before).
         if (s.gameFilePath) return;
         s.debugMode = true;
         s.debugOverlayMask = s.debugOverlayMask2 = kDebugOverlayFrameRate;
         s.physicsAssertHandler = true;
     }},
    {"-trace", 0, [](RunSwitches& s, const char*, const char*) { s.scriptTrace = true; }},
    {"-vmtrace", 0, [](RunSwitches& s, const char*, const char*) { s.vmTrace = true; }},
    {"-ext", 0, [](RunSwitches& s, const char*, const char*) { s.extensionCallsOff = true; }},
    {"-noerrors", 0, [](RunSwitches& s, const char*, const char*) { s.errorDisplayEnabled = false; }},
    {"-oldexec", 0, [](RunSwitches& s, const char*, const char*) { s.codeExecutionEnabled = false; }},
    {"-noaudio", 0, [](RunSwitches& s, const char*, const char*) { s.noAudio = true; }},
    {"-inawindow", 0, [](RunSwitches& s, const char*, const char*) { s.inAWindow = true; }},
    {"-minidump", 0, [](RunSwitches& s, const char*, const char*) { s.minidumps = true; }},
    {"-fullminidump", 0,
     [](RunSwitches& s, const char*, const char*) { s.minidumps = s.fullMinidump = true; }},
    {"-outputdebugstring", 0, [](RunSwitches& s, const char*, const char*) { s.outputDebugString = true; }},
    {"-minidumpdir", 1, [](RunSwitches& s, const char* a, const char*) { s.minidumpFolder = a; }},
    {"-game", 1, [](RunSwitches& s, const char* a, const char*) { s.gameFilePath = a; }},
    {"-exit", 1, [](RunSwitches& s, const char* a, const char*) { s.exitGamePath = a; }},
    {"-dir", 1, [](RunSwitches& s, const char* a, const char*) { s.dirText = a; }},
    {"-qbdebugpath", 1, [](RunSwitches& s, const char* a, const char*) { s.qbdebugPath = a; }},
    {"-record", 1,
     [](RunSwitches& s, const char* a, const char*) {
         s.inputRecording = true;
         s.recordFile = a;
     }},
    {"-steam", 0, [](RunSwitches& s, const char*, const char*) { s.platformStore = true; }},
    {"-audiodebug", 0,
     [](RunSwitches& s, const char*, const char*) {
         s.audioDebug = true;
         // Added to the mask, so the frame rate bit of an earlier -debug stays.
         s.debugOverlayMask |= kDebugOverlayAudio;
     }},
    {"-networkdebug", 0, [](RunSwitches& s, const char*, const char*) { s.networkDebug = true; }},
    {"-playback", 1,
     [](RunSwitches& s, const char* a, const char*) {
         s.inputPlayback = true;
         s.playbackFile = a;
     }},
    {"-output", 1,
     [](RunSwitches& s, const char* a, const char*) {
         s.logOutput = true;
         s.outputFile = a;
     }},
    {"-debugoutput", 1,
     [](RunSwitches& s, const char* a, const char*) {
         s.debugOutput = true;
         s.debugOutputFile = a;
     }},
    {"-headless", 0,
     [](RunSwitches& s, const char*, const char*) {
         s.headless = s.noMainLoop = true;
         s.minidumps = true;
         // Undoes an earlier -fullminidump; one that comes after -headless still turns full dumps
         // on.
         s.fullMinidump = false;
         s.errorDialogsSuppressed = true;
         s.garbageCollectionOff = true;
     }},
    {"-profiledump", 2, SetProfileDump},
    {"-sleepmargin", 1,
     [](RunSwitches& s, const char* a, const char*) {
         // Takes effect during the parse; the switches only record that the command line set the
         // margin.
         Timing_SetSleepMargin(std::atoi(a));
         s.sleepMarginFromCommandLine = true;
     }},
    {"-nodirectinput", 0, [](RunSwitches& s, const char*, const char*) { s.noDirectInput = true; }},
    {"-wallpaper", 0, [](RunSwitches& s, const char*, const char*) { s.wallpaper = true; }},
    {"-monitor", 1, [](RunSwitches& s, const char* a, const char*) { SetMonitor(s, a); }},
    {"-software", 0, nullptr},
    {"-intel", 0, nullptr},
    {"-vanillaGFX", 0, nullptr},
    {"-multivb", 0, [](RunSwitches& s, const char*, const char*) { s.skipVertexBufferMethodKey = true; }},
    {"-novb", 0, [](RunSwitches& s, const char*, const char*) { s.skipVertexBufferMethodKey = true; }},
    {"-compresstextures", 0, nullptr},
    {"-manualvsync", 0, [](RunSwitches& s, const char*, const char*) { s.skipAlternateSyncMethodKey = true; }},
    {"-runTest", 0, nullptr},
};

// The match is exact and case-sensitive, so "-Debug" is not found.
const SwitchDef* FindSwitch(const char* token) {
    for (const SwitchDef& def : kSwitches)
        if (std::strcmp(def.name, token) == 0) return &def;
    return nullptr;
}

}  // namespace

// Reads one token from the given offset and returns the offset just behind it, to be passed to the
// next call. Quotes are dropped and may open or close inside a token: a"b c"d gives ab cd. A pair
// of quotes alone is a found, empty token, and an unclosed quote runs to the end of the line.
size_t Win32_NextToken(size_t position, const char* commandLine) {
    s_token[0] = '\0';
    s_tokenTooLong = false;
    s_tokenFound = false;
    if (!commandLine) return position;
    const char* p = commandLine + position;
    if (!*p) return position;
    while (*p && IsSeparator(*p)) ++p;
    if (!*p) return size_t(p - commandLine);  // only separators were left: no token
    size_t length = 0;
    bool quoted = false;
    for (; *p && (quoted || !IsSeparator(*p)); ++p) {
        if (*p == '"') {
            quoted = !quoted;
        } else if (length < kCommandLineTokenSize - 1) {
            s_token[length++] = *p;
        } else {
            // The walk goes on without storing, so the returned offset still lies behind the whole
            // token and not in its middle.
            s_tokenTooLong = true;
        }
    }
    s_token[length] = '\0';
    s_tokenFound = true;
    // Past the limit a token is still returned, just not recorded.
    if (s_parameterCount < kCommandLineMaxParameters) s_parameters[s_parameterCount++] = s_token;
    return size_t(p - commandLine);
}

const char* Win32_CurrentToken() { return s_token; }

bool Win32_TokenTooLong() { return s_tokenTooLong; }

namespace {

// The defaults of every parse.
void ApplyParseDefaults(RunSwitches& s) {
    s.codeExecutionEnabled = true;
    s.debugOverlayMask = 0;
    s.debugMode = false;
    s.extensionCallsOff = false;
    s.inputRecording = false;
    s.inputPlayback = false;
    s.noAudio = false;
    s.inAWindow = false;
    s.commandLineError.clear();
}

// The index counts from 0. Callers return right after this, since another reset of the defaults
// would clear the error.
void RefuseTooLong(RunSwitches& s, size_t index, const std::string& argument) {
    s.commandLineError = "Command-line argument " + std::to_string(index) + " is longer than " +
                         std::to_string(kCommandLineTokenSize - 1) + " bytes (it starts \"" + argument.substr(0, 40) +
                         "\"): not used";
}

}  // namespace

void Win32_ParseCommandLine(const char* commandLine) {
    RunSwitches& s = g_Switches;
    ApplyParseDefaults(s);
    if (!commandLine) return;
    std::vector<std::string> arguments;
    for (size_t position = 0; commandLine[position];) {
        // Each call also records its token as a parameter; Win32_ParseArguments starts that list
        // afresh, so nothing is listed twice.
        position = Win32_NextToken(position, commandLine);
        if (s_tokenTooLong) {
            // Cut short it would name another path or value: nothing of the line is used.
            RefuseTooLong(s, arguments.size(), s_token);
            // Drops the tokens recorded before the long one.
            s_parameterCount = 0;
            return;
        }
        if (s_tokenFound) arguments.emplace_back(s_token);  // trailing separators are no token
    }
    Win32_ParseArguments(arguments);
}

void Win32_ParseArguments(const std::vector<std::string>& arguments) {
    RunSwitches& s = g_Switches;
    ApplyParseDefaults(s);
    s_parameterCount = 0;
    // A separate pass ahead of the switches, so a long last argument also stops the first switch
    // from acting. The longest accepted argument has kCommandLineTokenSize - 1 bytes, as in
    // Win32_NextToken.
    for (size_t i = 0; i < arguments.size(); ++i)
        if (arguments[i].size() >= kCommandLineTokenSize) {
            RefuseTooLong(s, i, arguments[i]);
            return;
        }
    for (const std::string& argument : arguments)
        if (s_parameterCount < kCommandLineMaxParameters) s_parameters[s_parameterCount++] = argument;

    // Unknown arguments are stepped over one at a time. A known switch takes its values whatever
    // they look like: with "-game -debug x", -debug becomes the path and x is skipped as unknown.
    for (size_t i = 0; i < arguments.size();) {
        const SwitchDef* def = FindSwitch(arguments[i++].c_str());
        if (!def) continue;
        std::string args[2];
        for (int32_t a = 0; a < def->arguments; ++a)
            if (i < arguments.size()) args[a] = arguments[i++];  // missing at the end: empty
        if (def->effect) def->effect(s, args[0].c_str(), args[1].c_str());
    }
}

int32_t Win32_ParameterCount() { return s_parameterCount; }

// Null outside the recorded range. The pointer holds until the next parse or token read changes
// that entry.
const char* Win32_ParameterString(int32_t index) {
    return index >= 0 && index < s_parameterCount ? s_parameters[index].c_str() : nullptr;
}

// Tells a known switch without values (0) from an unknown or null one (-1); switches without an
// effect count as known.
int32_t Win32_SwitchArgumentCount(const char* token) {
    const SwitchDef* def = token ? FindSwitch(token) : nullptr;
    return def ? def->arguments : -1;
}
