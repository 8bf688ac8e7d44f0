// The remote debugger link: off unless started (the program starts it with -debug), it listens
// on 127.0.0.1 only and serves one debugger at a time.
//
// Framing (every number little-endian): a 12-byte header, the four bytes "TDBG", the command
// (u32) and the payload length (u32, at most kDebugLinkMaxPayload), then the payload. A reply has
// the same header with the command's top bit set; its payload starts with a status (u32: 0 done,
// 1 refused) followed by the answer, or, when refused, the reason as text. A header that is not
// ours or announces too long a payload gets a refusal and the connection is closed.
//
// The service thread only reads and checks frames; requests run on the main thread in
// Debug_Update, after their payload was checked whole, so nothing a debugger sends touches byte
// code or memory before it has been validated.
#pragma once

#include <cstdint>

constexpr uint32_t kDebugLinkMagic = 0x47424454;  // "TDBG"
constexpr uint32_t kDebugLinkReply = 0x80000000u;
constexpr uint32_t kDebugLinkMaxPayload = 1u << 20;
constexpr uint32_t kDebugLinkVersion = 1;
constexpr uint16_t kDefaultDebugPort = 6502;

enum DebugLinkCommand : uint32_t {
    // () -> version (u32)
    DEBUG_LINK_HELLO = 1,
    // () -> line count (u32), overflowed (u8), then per line: type (i32), length (u32), text;
    // the lines are then dropped from the log
    DEBUG_LINK_TAKE_LOG = 2,
    // code length (u32), code, string count (u32), per string: length (u32), bytes
    //   -> kind (u32: 0 number, 1 text, 2 anything else), then the number (f64) or the text
    //      (length u32, bytes); "Unable to evaluate" as text when the run failed
    DEBUG_LINK_WATCH = 3,
    // set (u32: 1 set, 0 clear), code record position (u32), byte offset of an instruction in its
    // byte code (u32), condition length (u32), condition byte code (none when 0) -> nothing
    DEBUG_LINK_BREAKPOINT = 4,
    // () -> nothing; the game stops at the end of the frame and waits for resume or step; byte
    // code that runs on for more than half a second without the link being polled stops before
    // its next instruction instead
    DEBUG_LINK_PAUSE = 5,
    // () -> nothing; a stopped game goes on (nothing when it runs)
    DEBUG_LINK_RESUME = 6,
    // () -> nothing; a stopped game runs on to the end of the next frame and stops there
    // (refused while it runs)
    DEBUG_LINK_STEP = 7,
    // () -> stopped (u32 0 or 1), why (u32, DebugStopReason), code record position and byte
    //      offset of the instruction stopped at (u32 each, all ones unless at a breakpoint or a
    //      line), error text (length u32, bytes), source line (i32, -1 when unknown)
    DEBUG_LINK_STATE = 8,
    // mode (u32: 0 into, 1 over, 2 out) -> nothing; a stopped game runs on to the next source
    // line that the mode allows and stops before it (refused while it runs)
    DEBUG_LINK_STEP_LINE = 9,
};

enum DebugStopReason : uint32_t {
    DEBUG_STOP_NONE = 0,
    DEBUG_STOP_PAUSE = 1,       // the pause command, at the end of a frame
    DEBUG_STOP_STEP = 2,        // the end of the frame a step ran
    DEBUG_STOP_BREAKPOINT = 3,  // an instruction under a breakpoint, before it runs
    DEBUG_STOP_ERROR = 4,       // a script error, its report as the error text
    DEBUG_STOP_LINE = 5,        // a step by source line, before the first instruction of the line
};

// Limits of a watch request.
constexpr uint32_t kDebugLinkMaxCode = 64 * 1024;
constexpr uint32_t kDebugLinkMaxStrings = 1024;

enum DebugLinkStatus : uint32_t { DEBUG_LINK_DONE = 0, DEBUG_LINK_REFUSED = 1 };

// Listens on 127.0.0.1:port (0: a free port) and starts the service thread. False when the
// socket cannot be made.
bool Debug_LinkStart(uint16_t port);
void Debug_LinkStop();
bool Debug_LinkRunning();
uint16_t Debug_LinkPort();
bool Debug_LinkConnected();
// On the main thread: runs the requests that came in and sends their replies.
void Debug_LinkPoll();

// Stopping the game for the debugger. While stopped the main thread stays in
// Debug_LinkPausedLoop, answering requests (watches see the stopped code's self and other) until
// resume or step, or until the debugger goes or the link stops: a stopped game never outlives
// its debugger. It is never entered twice (a watch's own breakpoints do not stop it) nor
// without a connected debugger.
void Debug_LinkPausedLoop(DebugStopReason reason);
bool Debug_LinkPaused();
// The end of a frame: stops when the debugger asked for a pause or a step ran its frame.
void Debug_LinkFrameEnd();
// The error report the debugger shows while stopped at an error (null clears it), and the step
// mode the error path sets (-1: no step under way).
void Debug_LinkSetPendingError(const char* text);
void Debug_LinkSetStepMode(int32_t mode);
