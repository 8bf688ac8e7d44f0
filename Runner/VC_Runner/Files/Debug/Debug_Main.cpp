// The debug log, the frame's timed sections and the names the byte-code listing prints. The
// game never waits for a debugger; the link (when -debug started it) is polled each frame.
#include "Debug_Main.h"
#include "Debug_Link.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <mutex>

bool g_DebugRestartRequested = false;

namespace {

// Guards the lines, their count and the overflow flag together. The timed sections further down
// have no lock, so their pushes and pops belong to a single thread.
std::mutex s_logLock;
DebugLogLine s_log[DEBUG_LOG_CAPACITY];
int32_t s_logCount = 0;
bool s_logOverflow = false;

DebugTimerSection s_sections[DEBUG_TIMER_CAPACITY];
int32_t s_sectionCount = 0;
// A stack of indices into s_sections. s_openCount is both its height and the depth given to the
// next section.
int32_t s_openSections[DEBUG_TIMER_CAPACITY];
int32_t s_openCount = 0;
int32_t s_droppedOpen = 0;  // pushes past the capacity, so their pops close nothing
int64_t s_lastUpdate = 0;

}  // namespace

int64_t Debug_NowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The link is polled first so that a pause received now already stops at this frame's end. The
// time is taken after a possible stop, so the time spent stopped counts towards the frame that
// ends here. Clearing the counts starts the next frame's sections from slot 0.
void Debug_Update() {
    Debug_LinkPoll();
    Debug_LinkFrameEnd();
    s_lastUpdate = Debug_NowMicros();
    s_sectionCount = 0;
    s_openCount = 0;
    s_droppedOpen = 0;
}

int64_t Debug_LastUpdateTime() { return s_lastUpdate; }
bool Debug_WaitRequested() { return false; }
// A restart asked by the debugger is over once the game has started again.
void Debug_RestartHook() { g_DebugRestartRequested = false; }

void Debug_AddLogLine(int32_t type, const char* format, ...) {
    if (!format) return;
    std::lock_guard<std::mutex> lock(s_logLock);
    // A full log keeps its oldest lines and drops new ones until Debug_ClearLog empties it.
    if (s_logCount == DEBUG_LOG_CAPACITY) {
        s_logOverflow = true;
        return;
    }
    DebugLogLine& line = s_log[s_logCount++];
    line.type = type;
    va_list args;
    va_start(args, format);
    // Text that does not fit is cut to 511 characters plus the terminator.
    std::vsnprintf(line.text, sizeof line.text, format, args);
    va_end(args);
}

const DebugLogLine* Debug_LogLines(int32_t* count, bool* overflowed) {
    std::lock_guard<std::mutex> lock(s_logLock);
    if (count) *count = s_logCount;
    if (overflowed) *overflowed = s_logOverflow;
    return s_log;
}

void Debug_ClearLog() {
    std::lock_guard<std::mutex> lock(s_logLock);
    s_logCount = 0;
    s_logOverflow = false;
}

void DebugTimer_Push(uint32_t colour, const char* name) {
    // Slots are not reused within a frame, so once the table is full each later push is only
    // counted.
    if (s_sectionCount == DEBUG_TIMER_CAPACITY) {
        ++s_droppedOpen;
        return;
    }
    s_openSections[s_openCount] = s_sectionCount;
    // An end of 0 marks the section as open until its pop writes the time.
    s_sections[s_sectionCount++] = {colour, name ? name : "", Debug_NowMicros(), 0, s_openCount};
    ++s_openCount;
}

void DebugTimer_Pop() {
    // Dropped pushes are the innermost ones, so their pops come first. With one dropped push, the
    // first pop only lowers the counter and the second closes the last recorded section.
    if (s_droppedOpen > 0) {
        --s_droppedOpen;
        return;
    }
    if (s_openCount == 0) return;  // an unmatched pop closes nothing
    s_sections[s_openSections[--s_openCount]].end = Debug_NowMicros();
}

const DebugTimerSection* DebugTimer_Sections(int32_t* count) {
    if (count) *count = s_sectionCount;
    return s_sections;
}

const char* ByteCode_OpcodeName(uint32_t word) {
    // The top byte picks the instruction. Under 0xFF the low 16 bits, read as signed, pick an
    // extended one: 0xFF00FFFE ends in 0xFFFE, which is -2 and gives "pushaf".
    const uint32_t opcode = word >> 24;
    if (opcode == 0xFF) {
        switch (int16_t(word & 0xFFFF)) {
            case -1: return "chkindex";
            case -2: return "pushaf";
            case -3: return "popaf";
            case -4: return "pushac";
            case -5: return "setowner";
            case -6: return "isstaticok";
            case -7: return "setstatic";
            case -8: return "savearef";
            case -9: return "restorearef";
            case -10: return "isnullish";
            case -11: return "pushref";
            default: return "break";
        }
    }
    switch (opcode) {
        case 0xC0: return "push";
        case 0x80: return "pushv";
        case 0xC1: return "push.l";
        case 0xC2: return "push.g";
        case 0xC3: return "push.b";
        case 0x84: return "push.i";
        case 0x45: return "pop";
        case 0x05: return "popv";
        case 0x86: return "dup";
        case 0x07: return "conv";
        case 0x08: return "mul";
        case 0x09: return "div";
        case 0x0A: return "rem";
        case 0x0B: return "mod";
        case 0x0C: return "add";
        case 0x0D: return "sub";
        case 0x0E: return "and";
        case 0x0F: return "or";
        case 0x10: return "xor";
        case 0x11: return "neg";
        case 0x12: return "not";
        case 0x13: return "shl";
        case 0x14: return "shr";
        case 0x15: return "set";
        case 0xB6: return "b";
        case 0xB7: return "bt";
        case 0xB8: return "bf";
        case 0xD9:
        case 0x99: return "call";
        case 0xBA: return "pushenv";
        case 0xBB: return "popenv";
        case 0x9C: return "ret";
        case 0x9D: return "exit";
        case 0x9E: return "popz";
        default: return "unknown";
    }
}

const char* ByteCode_TypeSuffix(uint32_t type) {
    static const char* const kSuffix[] = {".d", ".f", ".i", ".l", ".b", ".v", ".s", ".ds", ".~", ".u"};
    // Codes 0 to 9 index the table directly. Of the rest only 15 has a suffix, so 10 to 14 give an
    // empty string.
    if (type < sizeof kSuffix / sizeof kSuffix[0]) return kSuffix[type];
    return type == 15 ? ".e" : "";
}
