// The remote debugger link: a loopback listener, a service thread that reads and checks frames,
// and the main thread's poll that runs checked requests and answers them.
#include "Debug_Link.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Code_GC.h"
#include "Code_Record.h"
#include "Code_Object.h"
#include "Code_String.h"
#include "Debug_Main.h"
#include "VMBuffer.h"
#include "VM_Exec.h"

namespace {

struct Request {
    uint64_t connection;  // the connection it came on: a reply to one that closed is dropped
    uint32_t command;
    std::vector<uint8_t> payload;
};

constexpr size_t kMaxQueued = 64;
std::mutex s_lock;  // the queue and the client socket
std::deque<Request> s_requests;
int s_listener = -1;
int s_client = -1;
uint64_t s_connection = 0;  // counts the connections accepted
uint16_t s_port = 0;
std::atomic<bool> s_stop{false};
std::atomic<bool> s_connected{false};
std::thread s_thread;
QBObjectBase* s_watchSelf = nullptr;  // the watches' self when no byte code runs
// The breakpoints the link set, with their conditions (the table keeps only a pointer).
std::map<uint8_t*, std::vector<uint8_t>> s_breakpoints;

// Stopping (main thread only).
bool s_paused = false;
bool s_pauseRequested = false;
bool s_stepping = false;  // a step runs: stop at the end of this frame
DebugStopReason s_stopReason = DEBUG_STOP_NONE;
uint32_t s_stopPosition = ~0u, s_stopOffset = ~0u;
VMStopPoint s_stopPoint;  // where a step by line starts from
std::string s_pendingError;

// Polls from inside byte code come at most this often (µs since the link was last polled).
constexpr int64_t kDebugLinkPollGap = 500000;
int64_t s_lastPoll = 0;

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
uint32_t Get32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
void PutText(std::vector<uint8_t>& out, const std::string& text) {
    Put32(out, uint32_t(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

bool SendAll(int socket, const std::vector<uint8_t>& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += size_t(n);
    }
    return true;
}

void Reply(uint64_t connection, uint32_t command, uint32_t status, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> frame;
    Put32(frame, kDebugLinkMagic);
    Put32(frame, command | kDebugLinkReply);
    Put32(frame, uint32_t(body.size() + 4));
    Put32(frame, status);
    frame.insert(frame.end(), body.begin(), body.end());
    std::lock_guard<std::mutex> lock(s_lock);
    // A debugger that stops reading is dropped (the send times out) rather than stalling the game.
    if (connection == s_connection && s_client >= 0 && !SendAll(s_client, frame)) ::shutdown(s_client, SHUT_RDWR);
}
void Refuse(uint64_t connection, uint32_t command, const std::string& why) {
    std::vector<uint8_t> body;
    PutText(body, why);
    Reply(connection, command, DEBUG_LINK_REFUSED, body);
}

// Reads exactly n bytes, waiting in short slices so that a stop is seen; false on close, error
// or stop.
bool ReadExactly(int socket, uint8_t* out, size_t n) {
    size_t got = 0;
    while (got < n) {
        if (s_stop) return false;
        pollfd p{socket, POLLIN, 0};
        const int ready = ::poll(&p, 1, 100);
        if (ready < 0 && errno != EINTR) return false;
        if (ready <= 0) continue;
        const ssize_t r = ::recv(socket, out + got, n - got, 0);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        got += size_t(r);
    }
    return true;
}

void CloseClient() {
    std::lock_guard<std::mutex> lock(s_lock);
    if (s_client >= 0) ::close(s_client);
    s_client = -1;
    s_connected = false;
}

// One debugger's frames until it goes or sends something that is not ours.
void Serve(int socket, uint64_t connection) {
    for (;;) {
        uint8_t header[12];
        if (!ReadExactly(socket, header, sizeof header)) break;
        const uint32_t magic = Get32(header), command = Get32(header + 4), length = Get32(header + 8);
        if (magic != kDebugLinkMagic) {
            Refuse(connection, command, "not a debugger frame");
            break;
        }
        if (length > kDebugLinkMaxPayload) {
            Refuse(connection, command, "payload too long");
            break;
        }
        Request request{connection, command, std::vector<uint8_t>(length)};
        if (length && !ReadExactly(socket, request.payload.data(), length)) break;
        bool queued = false;
        {
            std::lock_guard<std::mutex> lock(s_lock);
            // A debugger far ahead of the frames waits for answers instead of filling memory.
            if (s_requests.size() < kMaxQueued) {
                s_requests.push_back(std::move(request));
                queued = true;
            }
        }
        if (!queued) Refuse(connection, command, "too many requests waiting");
    }
    CloseClient();
}

void ServiceThread() {
    while (!s_stop) {
        pollfd p{s_listener, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        const int client = ::accept(s_listener, nullptr, nullptr);
        if (client < 0) continue;
        const timeval timeout{1, 0};
        ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        uint64_t connection;
        {
            std::lock_guard<std::mutex> lock(s_lock);
            s_client = client;
            connection = ++s_connection;
            s_connected = true;
        }
        Serve(client, connection);
    }
}

// ---- Requests (main thread) ------------------------------------------------------------------

// Reads the payload of a watch request whole; false with the reason when anything is out of
// bounds, and when the byte code does not pass the interpreter's check.
bool ReadWatch(const std::vector<uint8_t>& payload, WatchRequest* out, std::string* why) {
    size_t at = 0;
    auto take32 = [&](uint32_t* v) {
        if (payload.size() - at < 4) return false;
        *v = Get32(payload.data() + at);
        at += 4;
        return true;
    };
    uint32_t codeLength = 0, stringCount = 0;
    if (!take32(&codeLength)) return *why = "no code length", false;
    if (codeLength == 0 || codeLength > kDebugLinkMaxCode || codeLength % 4 != 0)
        return *why = "code length out of range", false;
    if (payload.size() - at < codeLength) return *why = "code cut short", false;
    out->code.assign(payload.begin() + std::ptrdiff_t(at), payload.begin() + std::ptrdiff_t(at + codeLength));
    at += codeLength;
    if (!take32(&stringCount)) return *why = "no string count", false;
    if (stringCount > kDebugLinkMaxStrings) return *why = "too many strings", false;
    for (uint32_t i = 0; i < stringCount; ++i) {
        uint32_t length = 0;
        if (!take32(&length) || payload.size() - at < length) return *why = "string cut short", false;
        out->strings.emplace_back(reinterpret_cast<const char*>(payload.data() + at), length);
        at += length;
    }
    if (at != payload.size()) return *why = "bytes after the request", false;
    return VM_Validate(out->code.data(), int32_t(out->code.size()), int32_t(out->strings.size()), why);
}

void Watch(const Request& r) {
    WatchRequest request;
    std::string why;
    if (!ReadWatch(r.payload, &request, &why)) return Refuse(r.connection, r.command, "invalid watch: " + why);
    if (!s_watchSelf) {
        s_watchSelf = QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false);
        GCRoots_Add(s_watchSelf);
    }
    // Stopped inside byte code, the watch sees that code's self and other.
    QBObjectBase* self = g_VMCurrent && g_VMCurrent->self ? g_VMCurrent->self : s_watchSelf;
    QBObjectBase* other = g_VMCurrent && g_VMCurrent->other ? g_VMCurrent->other : self;
    RValue value;
    RValue_InitUndefined(&value);
    Debug_EvaluateWatch(request, self, other, &value);
    std::vector<uint8_t> body;
    if (RValue_Kind(&value) == KIND_NUMBER) {
        Put32(body, 0);
        uint64_t bits;
        std::memcpy(&bits, &value.real, 8);
        Put32(body, uint32_t(bits));
        Put32(body, uint32_t(bits >> 32));
    } else if (RValue_Kind(&value) == KIND_STRING) {
        Put32(body, 1);
        const char* text = RValue_GetString(&value);
        PutText(body, text ? text : "");
    } else {
        Put32(body, 2);
    }
    RValue_Free(&value);
    Reply(r.connection, r.command, DEBUG_LINK_DONE, body);
}

// The address of the instruction at offset in the byte code of the record at position, or null
// with the reason: the record must exist and have byte code, and the offset must be where an
// instruction starts (not inside its operands).
uint8_t* InstructionAt(uint32_t position, uint32_t offset, std::string* why) {
    CCode* code = position <= uint32_t(INT32_MAX) ? Code_Get(int32_t(position)) : nullptr;
    if (!code) return *why = "no code record at that position", nullptr;
    VMBuffer* buffer = code->m_code;
    if (!buffer || !buffer->m_data || buffer->m_size <= 0) return *why = "the record has no byte code", nullptr;
    if (offset % 4 != 0 || offset >= uint32_t(buffer->m_size)) return *why = "offset outside the byte code", nullptr;
    if (!buffer->m_wordTable) buffer->Prepare();
    const int32_t* words = buffer->m_wordTable;
    const uint32_t word = offset / 4;
    if (!words || words[word] < 0 || (word > 0 && words[word - 1] == words[word]))
        return *why = "offset inside an instruction", nullptr;
    return const_cast<uint8_t*>(buffer->m_data) + offset;
}

void ClearLinkBreakpoint(uint8_t* address) {
    Debug_ClearBreakpoint(address);
    s_breakpoints.erase(address);
}

void Breakpoint(const Request& r) {
    const std::vector<uint8_t>& p = r.payload;
    if (p.size() < 16) return Refuse(r.connection, r.command, "invalid breakpoint: request cut short");
    const uint32_t set = Get32(p.data()), position = Get32(p.data() + 4), offset = Get32(p.data() + 8);
    const uint32_t conditionLength = Get32(p.data() + 12);
    if (set > 1) return Refuse(r.connection, r.command, "invalid breakpoint: set must be 0 or 1");
    if (conditionLength != p.size() - 16 || conditionLength > kDebugLinkMaxCode || (!set && conditionLength))
        return Refuse(r.connection, r.command, "invalid breakpoint: condition length");
    std::string why;
    uint8_t* address = InstructionAt(position, offset, &why);
    if (!address) return Refuse(r.connection, r.command, "invalid breakpoint: " + why);
    std::vector<uint8_t> condition(p.begin() + 16, p.end());
    if (!condition.empty() && !VM_Validate(condition.data(), int32_t(condition.size()), 0, &why))
        return Refuse(r.connection, r.command, "invalid breakpoint: condition: " + why);
    if (!set) {
        ClearLinkBreakpoint(address);
        return Reply(r.connection, r.command, DEBUG_LINK_DONE, {});
    }
    // A breakpoint set again takes its new condition: the table keeps a pointer into ours.
    if (s_breakpoints.count(address)) ClearLinkBreakpoint(address);
    std::vector<uint8_t>& kept = s_breakpoints[address] = std::move(condition);
    if (!Debug_FindOrAddBreakpoint(address, int32_t(kept.size()), kept.empty() ? nullptr : kept.data())) {
        s_breakpoints.erase(address);
        return Refuse(r.connection, r.command, "invalid breakpoint: the table is full");
    }
    Reply(r.connection, r.command, DEBUG_LINK_DONE, {});
}

void TakeLog(const Request& r) {
    if (!r.payload.empty()) return Refuse(r.connection, r.command, "no payload expected");
    std::vector<uint8_t> body;
    int32_t count = 0;
    bool overflowed = false;
    const DebugLogLine* lines = Debug_LogLines(&count, &overflowed);
    Put32(body, uint32_t(count));
    body.push_back(overflowed ? 1 : 0);
    for (int32_t i = 0; i < count; ++i) {
        Put32(body, uint32_t(lines[i].type));
        PutText(body, std::string(lines[i].text, strnlen(lines[i].text, sizeof lines[i].text)));
    }
    Debug_ClearLog();
    Reply(r.connection, r.command, DEBUG_LINK_DONE, body);
}

void NoPayload(const Request& r, void (*act)(const Request&)) {
    if (!r.payload.empty()) return Refuse(r.connection, r.command, "no payload expected");
    act(r);
}

void Pause(const Request& r) {
    if (!s_paused) s_pauseRequested = true;
    Reply(r.connection, r.command, DEBUG_LINK_DONE, {});
}

void Resume(const Request& r) {
    s_paused = s_pauseRequested = s_stepping = false;
    VM_StepFrom(VM_STEP_NONE, {});
    Reply(r.connection, r.command, DEBUG_LINK_DONE, {});
}

void Step(const Request& r) {
    if (!s_paused) return Refuse(r.connection, r.command, "the game is not stopped");
    s_paused = false;
    s_stepping = true;
    Reply(r.connection, r.command, DEBUG_LINK_DONE, {});
}

void StepLine(const Request& r) {
    if (r.payload.size() != 4) return Refuse(r.connection, r.command, "invalid step: the mode is one u32");
    const uint32_t mode = Get32(r.payload.data());
    if (mode > uint32_t(VM_STEP_OUT)) return Refuse(r.connection, r.command, "invalid step: mode must be 0, 1 or 2");
    if (!s_paused) return Refuse(r.connection, r.command, "the game is not stopped");
    s_paused = false;
    VM_StepFrom(int32_t(mode), s_stopPoint);
    Reply(r.connection, r.command, DEBUG_LINK_DONE, {});
}

void State(const Request& r) {
    std::vector<uint8_t> body;
    Put32(body, s_paused ? 1 : 0);
    Put32(body, s_paused ? uint32_t(s_stopReason) : uint32_t(DEBUG_STOP_NONE));
    Put32(body, s_paused ? s_stopPosition : ~0u);
    Put32(body, s_paused ? s_stopOffset : ~0u);
    PutText(body, s_paused ? s_pendingError : std::string());
    Put32(body, uint32_t(s_paused ? s_stopPoint.line : -1));
    Reply(r.connection, r.command, DEBUG_LINK_DONE, body);
}

// The position of a code record in the table (all ones when it is not there).
uint32_t PositionOf(const CCode* code) {
    for (int32_t i = 0; code; ++i) {
        const CCode* at = Code_Get(i);
        if (!at) break;
        if (at == code) return uint32_t(i);
    }
    return ~0u;
}

// Stops before the instruction at address of the running code.
void StopAt(VMExec* exec, const uint8_t* address, DebugStopReason reason) {
    if (s_paused || !s_connected) {
        VM_StepFrom(VM_STEP_NONE, {});
        return;
    }
    s_stopPosition = PositionOf(exec ? exec->code : nullptr);
    s_stopOffset = exec && exec->data && address >= exec->data ? uint32_t(address - exec->data) : ~0u;
    s_stopPoint = VM_StopPointAt(exec, int32_t(s_stopOffset));
    Debug_LinkPausedLoop(reason);
}

void BreakpointHit(VMExec* exec, const uint8_t* address) { StopAt(exec, address, DEBUG_STOP_BREAKPOINT); }

// From inside a long byte-code run: a connected debugger not heard for half a second is polled,
// and a pause it asked for stops the run before the next instruction.
void PollFromByteCode(VMExec* exec, const uint8_t* address) {
    if (!s_connected || s_paused) return;
    if (Debug_NowMicros() - s_lastPoll <= kDebugLinkPollGap) return;
    Debug_LinkPoll();
    if (s_pauseRequested && !s_paused) StopAt(exec, address, DEBUG_STOP_PAUSE);
}
void LineReached(VMExec* exec, const uint8_t* address, const VMStopPoint&) { StopAt(exec, address, DEBUG_STOP_LINE); }

}  // namespace

void Debug_LinkPausedLoop(DebugStopReason reason) {
    if (s_paused || !s_connected || s_listener < 0) return;
    s_paused = true;
    s_pauseRequested = s_stepping = false;
    VM_StepFrom(VM_STEP_NONE, {});
    s_stopReason = reason;
    // Breakpoints and lines say where they stopped; otherwise it is wherever byte code runs.
    if (reason != DEBUG_STOP_BREAKPOINT && reason != DEBUG_STOP_LINE) s_stopPoint = VM_CurrentStopPoint();
    while (s_paused && s_connected && s_listener >= 0) {
        Debug_LinkPoll();
        if (s_paused) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    s_paused = false;
    s_stopReason = DEBUG_STOP_NONE;
    s_stopPosition = s_stopOffset = ~0u;
}

bool Debug_LinkPaused() { return s_paused; }

void Debug_LinkFrameEnd() {
    if (!s_connected) {
        s_pauseRequested = s_stepping = false;
        if (g_VMStepMode >= 0) VM_StepFrom(VM_STEP_NONE, {});
        return;
    }
    if (s_pauseRequested || s_stepping) Debug_LinkPausedLoop(s_pauseRequested ? DEBUG_STOP_PAUSE : DEBUG_STOP_STEP);
}

void Debug_LinkSetPendingError(const char* text) { s_pendingError = text ? text : ""; }

void Debug_LinkSetStepMode(int32_t mode) {
    if (mode >= 0) return;
    s_stepping = false;
    VM_StepFrom(VM_STEP_NONE, {});
}

bool Debug_LinkStart(uint16_t port) {
    if (s_listener >= 0) return true;
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) return false;
    const int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // never reachable from another machine
    socklen_t size = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 1) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        ::close(listener);
        return false;
    }
    s_listener = listener;
    s_port = ntohs(address.sin_port);
    s_stop = false;
    s_thread = std::thread(ServiceThread);
    VM_SetBreakpointHook(BreakpointHit);
    VM_SetLineStopHook(LineReached);
    VM_SetDebugPollHook(PollFromByteCode);
    return true;
}

void Debug_LinkStop() {
    if (s_listener < 0) return;
    s_stop = true;
    VM_SetBreakpointHook(nullptr);
    VM_SetLineStopHook(nullptr);
    VM_SetDebugPollHook(nullptr);
    VM_StepFrom(VM_STEP_NONE, {});
    s_paused = s_pauseRequested = s_stepping = false;
    if (s_thread.joinable()) s_thread.join();
    CloseClient();
    ::close(s_listener);
    s_listener = -1;
    s_port = 0;
    std::lock_guard<std::mutex> lock(s_lock);
    s_requests.clear();
    // The words under the link's breakpoints come back; the table forgets them.
    while (!s_breakpoints.empty()) ClearLinkBreakpoint(s_breakpoints.begin()->first);
    if (s_watchSelf) GCRoots_Remove(s_watchSelf);
    s_watchSelf = nullptr;
}

bool Debug_LinkRunning() { return s_listener >= 0; }
uint16_t Debug_LinkPort() { return s_port; }
bool Debug_LinkConnected() { return s_connected; }

void Debug_LinkPoll() {
    s_lastPoll = Debug_NowMicros();
    for (;;) {
        Request r;
        {
            std::lock_guard<std::mutex> lock(s_lock);
            if (s_requests.empty()) return;
            r = std::move(s_requests.front());
            s_requests.pop_front();
        }
        switch (r.command) {
        case DEBUG_LINK_HELLO: {
            std::vector<uint8_t> body;
            Put32(body, kDebugLinkVersion);
            Reply(r.connection, r.command, DEBUG_LINK_DONE, body);
            break;
        }
        case DEBUG_LINK_TAKE_LOG: TakeLog(r); break;
        case DEBUG_LINK_WATCH: Watch(r); break;
        case DEBUG_LINK_BREAKPOINT: Breakpoint(r); break;
        case DEBUG_LINK_PAUSE: NoPayload(r, Pause); break;
        case DEBUG_LINK_RESUME: NoPayload(r, Resume); break;
        case DEBUG_LINK_STEP: NoPayload(r, Step); break;
        case DEBUG_LINK_STATE: NoPayload(r, State); break;
        case DEBUG_LINK_STEP_LINE: StepLine(r); break;
        default: Refuse(r.connection, r.command, "unknown command");
        }
    }
}
