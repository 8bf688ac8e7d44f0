// The remote debugger link through a loopback client: it listens on 127.0.0.1 only, answers
// our frames, refuses what is not one, and runs a watch only after its byte code passed the
// interpreter's check.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "DebugInfoFile.h"
#include "Debug_Link.h"
#include "Debug_Main.h"
#include "Game_Load.h"
#include "MemoryManager.h"
#include "VMBuffer.h"
#include "VMFixture.h"

namespace {

using namespace vmtest;

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
std::vector<uint8_t> Frame(uint32_t command, const std::vector<uint8_t>& payload, uint32_t magic = kDebugLinkMagic) {
    std::vector<uint8_t> f;
    Put32(f, magic);
    Put32(f, command);
    Put32(f, uint32_t(payload.size()));
    f.insert(f.end(), payload.begin(), payload.end());
    return f;
}
std::vector<uint8_t> WatchPayload(const std::vector<uint8_t>& code, const std::vector<std::string>& strings = {}) {
    std::vector<uint8_t> p;
    Put32(p, uint32_t(code.size()));
    p.insert(p.end(), code.begin(), code.end());
    Put32(p, uint32_t(strings.size()));
    for (const std::string& s : strings) {
        Put32(p, uint32_t(s.size()));
        p.insert(p.end(), s.begin(), s.end());
    }
    return p;
}

struct Answer {
    bool received = false;
    uint32_t command = 0, status = 0;
    std::vector<uint8_t> body;  // after the status
    std::string Text(size_t at = 0) const {
        const uint32_t n = Get32(body, at);
        return std::string(body.begin() + std::ptrdiff_t(at + 4), body.begin() + std::ptrdiff_t(at + 4 + n));
    }
};

class DebugLink : public VM {
protected:
    void SetUp() override {
        VM::SetUp();
        Debug_ClearLog();
        ASSERT_TRUE(Debug_LinkStart(0));
    }
    void TearDown() override {
        if (client >= 0) ::close(client);
        Debug_LinkStop();
        VM::TearDown();
    }
    int Connect() {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(Debug_LinkPort());
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        return s;
    }
    void Send(const std::vector<uint8_t>& bytes) {
        if (client < 0) client = Connect();
        ASSERT_EQ(::send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    }
    // Polls the link as the frame loop does until a whole reply came, or the connection closed.
    Answer Receive() {
        Answer a;
        std::vector<uint8_t>& in = pending;
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < give_up) {
            if (in.size() >= 16 && in.size() >= 12 + size_t(Get32(in, 8))) {
                const size_t end = 12 + Get32(in, 8);
                a.received = Get32(in, 0) == kDebugLinkMagic;
                a.command = Get32(in, 4);
                a.status = Get32(in, 12);
                a.body.assign(in.begin() + 16, in.begin() + std::ptrdiff_t(end));
                in.erase(in.begin(), in.begin() + std::ptrdiff_t(end));
                return a;
            }
            Debug_LinkPoll();
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, 10) > 0) {
                uint8_t chunk[4096];
                const ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
                if (n <= 0) break;
                in.insert(in.end(), chunk, chunk + n);
            }
        }
        return a;
    }
    bool ClosedByLink() {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < give_up) {
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, 10) > 0) {
                uint8_t chunk[256];
                if (::recv(client, chunk, sizeof chunk, 0) <= 0) return true;
            }
        }
        return false;
    }

    int client = -1;
    std::vector<uint8_t> pending;  // bytes received past the last whole reply
};

}  // namespace

TEST_F(DebugLink, ListensOnLoopbackOnlyAndAnswersHello) {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    client = Connect();
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    ASSERT_EQ(::getpeername(client, reinterpret_cast<sockaddr*>(&peer), &size), 0);
    EXPECT_EQ(ntohl(peer.sin_addr.s_addr), INADDR_LOOPBACK);
    ::close(probe);
    Send(Frame(DEBUG_LINK_HELLO, {}));
    const Answer a = Receive();
    ASSERT_TRUE(a.received);
    EXPECT_EQ(a.command, DEBUG_LINK_HELLO | kDebugLinkReply);
    EXPECT_EQ(a.status, uint32_t(DEBUG_LINK_DONE));
    EXPECT_EQ(Get32(a.body, 0), kDebugLinkVersion);
    EXPECT_TRUE(Debug_LinkConnected());
}

TEST(DebugLinkOff, NothingListensUntilStarted) {
    EXPECT_FALSE(Debug_LinkRunning());
    EXPECT_EQ(Debug_LinkPort(), 0);
}

TEST_F(DebugLink, TheLogIsHandedOverAndThenEmpty) {
    Debug_AddLogLine(2, "Room switch from %s to %s", "rm_a", "rm_b");
    Send(Frame(DEBUG_LINK_TAKE_LOG, {}));
    Answer a = Receive();
    ASSERT_TRUE(a.received);
    EXPECT_EQ(Get32(a.body, 0), 1u);
    EXPECT_EQ(a.body[4], 0);
    EXPECT_EQ(Get32(a.body, 5), 2u);
    EXPECT_EQ(a.Text(9), "Room switch from rm_a to rm_b");
    Send(Frame(DEBUG_LINK_TAKE_LOG, {}));
    a = Receive();
    EXPECT_EQ(Get32(a.body, 0), 0u);
}

TEST_F(DebugLink, AWatchRunsOnlyAfterItsByteCodePassedTheCheck) {
    Assembler sum;
    sum.PushDouble(2).PushDouble(3).Binary(ADD, D, D).Conv(D, V).Ret(V);
    Send(Frame(DEBUG_LINK_WATCH, WatchPayload(sum.Bytes())));
    Answer a = Receive();
    ASSERT_EQ(a.status, uint32_t(DEBUG_LINK_DONE));
    ASSERT_EQ(Get32(a.body, 0), 0u);
    double value;
    std::memcpy(&value, a.body.data() + 4, 8);
    EXPECT_EQ(value, 5.0);

    Assembler text;
    text.PushDebugString(1).Conv(S, V).Ret(V);
    Send(Frame(DEBUG_LINK_WATCH, WatchPayload(text.Bytes(), {"a", "b"})));
    a = Receive();
    EXPECT_EQ(Get32(a.body, 0), 1u);
    EXPECT_EQ(a.Text(4), "b");

    // Refused before anything runs: the probe built-in would record its call.
    Assembler probe;  // an add with one operand on the stack: had it run, the probe would have
    probe.Call(Builtin("record_self"), 0).Binary(ADD, V, V).Conv(V, V).Ret(V);
    Assembler unknown;
    unknown.Raw(0xEE000000u).Ret(V);
    Assembler outOfRange;
    outOfRange.PushDebugString(5).Conv(S, V).Ret(V);
    struct Case {
        const char* what;
        std::vector<uint8_t> payload;
    } cases[] = {
        {"empty", {}},
        {"odd code length", {3, 0, 0, 0, 1, 2, 3, 0, 0, 0, 0}},
        {"code longer than the payload", {64, 0, 0, 0, 1, 2}},
        {"string index out of range", WatchPayload(outOfRange.Bytes(), {"x"})},
        {"trailing bytes", [&] {
             auto p = WatchPayload(sum.Bytes());
             p.push_back(9);
             return p;
         }()},
        {"string cut short", [&] {
             auto p = WatchPayload(text.Bytes(), {"a", "b"});
             p.resize(p.size() - 1);
             return p;
         }()},
        {"unchecked stack", WatchPayload(probe.Bytes())},
        {"unknown opcode", WatchPayload(unknown.Bytes())},
    };
    for (const Case& c : cases) {
        Probes::Get() = Probes{};
        Send(Frame(DEBUG_LINK_WATCH, c.payload));
        a = Receive();
        ASSERT_TRUE(a.received) << c.what;
        EXPECT_EQ(a.status, uint32_t(DEBUG_LINK_REFUSED)) << c.what;
        EXPECT_EQ(a.Text().rfind("invalid watch: ", 0), 0u) << c.what << ": " << a.Text();
        EXPECT_TRUE(Probes::Get().selves.empty()) << c.what;
    }
}

TEST_F(DebugLink, FramesThatAreNotOursCloseTheConnection) {
    struct Case {
        const char* what;
        std::vector<uint8_t> frame;
        bool answered;
    } cases[] = {
        {"wrong magic", Frame(DEBUG_LINK_HELLO, {}, 0x50545448), true},
        {"payload too long", [] {
             std::vector<uint8_t> f;
             Put32(f, kDebugLinkMagic);
             Put32(f, DEBUG_LINK_HELLO);
             Put32(f, kDebugLinkMaxPayload + 1);
             return f;
         }(), true},
    };
    for (const Case& c : cases) {
        if (client >= 0) ::close(client);
        client = -1;
        pending.clear();
        Send(c.frame);
        const Answer a = Receive();
        EXPECT_EQ(a.status, uint32_t(DEBUG_LINK_REFUSED)) << c.what;
        EXPECT_TRUE(ClosedByLink()) << c.what;
    }
    ::close(client);
    client = -1;
    pending.clear();
    Send(Frame(77, {}));  // a command we do not know is refused, the connection stays
    const Answer a = Receive();
    EXPECT_EQ(a.status, uint32_t(DEBUG_LINK_REFUSED));
    EXPECT_EQ(a.Text(), "unknown command");
}

std::vector<uint8_t> BreakpointPayload(uint32_t set, uint32_t position, uint32_t offset,
                                       const std::vector<uint8_t>& condition = {}) {
    std::vector<uint8_t> p;
    for (uint32_t v : {set, position, offset, uint32_t(condition.size())}) Put32(p, v);
    p.insert(p.end(), condition.begin(), condition.end());
    return p;
}

// A breakpoint lands only on the first word of an instruction of a record that has byte code;
// clearing it, or stopping the link, brings the word back.
TEST_F(DebugLink, BreakpointsGoOnlyWhereAnInstructionStarts) {
    Code_FreeTable();
    Assembler sum;  // push.d 2 (three words), push.d 3 (three words), add, conv, ret
    sum.PushDouble(2).PushDouble(3).Binary(ADD, D, D).Conv(D, V).Ret(V);
    const std::vector<uint8_t> bytes = sum.Bytes();
    const int32_t withCode = Code_Add(0, 0), without = Code_Add(1, 0);
    auto* data = static_cast<uint8_t*>(MemoryManager_Alloc(bytes.size(), __FILE__, __LINE__, false));
    std::memcpy(data, bytes.data(), bytes.size());
    Code_Get(withCode)->m_code = new VMBuffer(data, int32_t(bytes.size()), 0, 0, true);
    auto wordAt = [&](uint32_t offset) { return Get32(std::vector<uint8_t>(data + offset, data + offset + 4), 0); };
    const uint32_t original = wordAt(12);

    Assembler condition;
    condition.PushShort(1).Conv(I, V).Ret(V);
    Assembler badCondition;
    badCondition.Ret(V);
    struct Case {
        const char* what;
        std::vector<uint8_t> payload;
    } refused[] = {
        {"operand word", BreakpointPayload(1, uint32_t(withCode), 4)},
        {"unaligned", BreakpointPayload(1, uint32_t(withCode), 2)},
        {"past the end", BreakpointPayload(1, uint32_t(withCode), uint32_t(bytes.size()))},
        {"no byte code", BreakpointPayload(1, uint32_t(without), 0)},
        {"no record", BreakpointPayload(1, 999, 0)},
        {"bad set", BreakpointPayload(7, uint32_t(withCode), 0)},
        {"bad condition", BreakpointPayload(1, uint32_t(withCode), 12, badCondition.Bytes())},
        {"cut short", {1, 0, 0}},
    };
    for (const Case& c : refused) {
        Send(Frame(DEBUG_LINK_BREAKPOINT, c.payload));
        const Answer a = Receive();
        EXPECT_EQ(a.status, uint32_t(DEBUG_LINK_REFUSED)) << c.what;
        EXPECT_EQ(a.Text().rfind("invalid breakpoint: ", 0), 0u) << c.what << ": " << a.Text();
    }
    EXPECT_EQ(std::vector<uint8_t>(data, data + bytes.size()), bytes) << "nothing was written";

    Send(Frame(DEBUG_LINK_BREAKPOINT, BreakpointPayload(1, uint32_t(withCode), 12, condition.Bytes())));
    EXPECT_EQ(Receive().status, uint32_t(DEBUG_LINK_DONE));
    EXPECT_EQ(wordAt(12), 0xFFFF0000u);
    Send(Frame(DEBUG_LINK_BREAKPOINT, BreakpointPayload(0, uint32_t(withCode), 12)));
    EXPECT_EQ(Receive().status, uint32_t(DEBUG_LINK_DONE));
    EXPECT_EQ(wordAt(12), original);

    Send(Frame(DEBUG_LINK_BREAKPOINT, BreakpointPayload(1, uint32_t(withCode), 0)));
    EXPECT_EQ(Receive().status, uint32_t(DEBUG_LINK_DONE));
    Debug_LinkStop();
    EXPECT_EQ(std::vector<uint8_t>(data, data + bytes.size()), bytes);
    Code_FreeTable();
}

// Requests sent faster than frames run wait up to a limit; the rest are refused at once.
TEST_F(DebugLink, RequestsBeyondTheQueueAreRefusedNotKept) {
    std::vector<uint8_t> burst;
    for (int i = 0; i < 100; ++i) {
        const std::vector<uint8_t> f = Frame(DEBUG_LINK_HELLO, {});
        burst.insert(burst.end(), f.begin(), f.end());
    }
    Send(burst);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the service thread reads them all
    int done = 0, refused = 0;
    for (int i = 0; i < 100; ++i) {
        const Answer a = Receive();
        ASSERT_TRUE(a.received) << i;
        (a.status == DEBUG_LINK_DONE ? done : refused) += 1;
    }
    EXPECT_EQ(done + refused, 100);
    EXPECT_GT(refused, 0);
    EXPECT_LE(done, 64 + 1);
}

// Random bytes and damaged watch requests never crash the link or the interpreter.
TEST_F(DebugLink, DamagedRequestsNeverCrash) {
    Assembler sum;
    sum.PushDouble(2).PushDouble(3).Binary(ADD, D, D).Conv(D, V).Ret(V);
    const std::vector<uint8_t> good = WatchPayload(sum.Bytes(), {"s"});
    std::mt19937 rng(53);
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> p = good;
        for (int e = 0, n = 1 + int(rng() % 4); e < n; ++e) p[rng() % p.size()] = uint8_t(rng());
        Send(Frame(DEBUG_LINK_WATCH, p));
        const Answer a = Receive();
        ASSERT_TRUE(a.received) << round;
    }
}

namespace {

// The debugger's side while the main thread is stopped: blocking exchanges on its own socket.
class Debugger {
public:
    explicit Debugger(int socket) : m_socket(socket) {}
    Answer Ask(uint32_t command, const std::vector<uint8_t>& payload = {}) {
        const std::vector<uint8_t> frame = Frame(command, payload);
        Answer a;
        if (::send(m_socket, frame.data(), frame.size(), MSG_NOSIGNAL) != ssize_t(frame.size())) return a;
        std::vector<uint8_t> header = Read(12);
        if (header.size() < 12) return a;
        std::vector<uint8_t> rest = Read(Get32(header, 8));
        if (rest.size() < 4) return a;
        a.received = Get32(header, 0) == kDebugLinkMagic;
        a.command = Get32(header, 4);
        a.status = Get32(rest, 0);
        a.body.assign(rest.begin() + 4, rest.end());
        return a;
    }
    // Stopped (0 or 1), why, position, offset: the state's numbers.
    std::vector<uint32_t> State() {
        const Answer a = Ask(DEBUG_LINK_STATE);
        if (a.body.size() < 20) return {};
        return {Get32(a.body, 0), Get32(a.body, 4), Get32(a.body, 8), Get32(a.body, 12)};
    }
    // The state once the game stopped (the request may come before the main thread stops).
    std::vector<uint32_t> StoppedState() {
        for (int i = 0; i < 1000; ++i) {
            std::vector<uint32_t> state = State();
            if (state.empty() || state[0] == 1) return state;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return {};
    }
    std::string StateError() {
        const Answer a = Ask(DEBUG_LINK_STATE);
        return a.body.size() >= 20 ? a.Text(16) : "<none>";
    }

private:
    std::vector<uint8_t> Read(size_t n) {
        std::vector<uint8_t> out;
        while (out.size() < n) {
            pollfd p{m_socket, POLLIN, 0};
            if (::poll(&p, 1, 10000) <= 0) break;
            uint8_t chunk[4096];
            const ssize_t got = ::recv(m_socket, chunk, std::min(sizeof chunk, n - out.size()), 0);
            if (got <= 0) break;
            out.insert(out.end(), chunk, chunk + got);
        }
        return out;
    }
    int m_socket;
};

}  // namespace

// Pause stops the game at the end of the frame; a step runs one more frame and stops again;
// resume lets it go. While it runs, a step is refused and the state says it runs.
TEST_F(DebugLink, PauseStepAndResumeHoldTheFrameLoop) {
    client = Connect();
    Debugger debugger(client);
    std::vector<std::vector<uint32_t>> seen;
    std::vector<uint32_t> statuses;
    Send(Frame(DEBUG_LINK_STEP, {}));
    EXPECT_EQ(Receive().status, uint32_t(DEBUG_LINK_REFUSED));
    Send(Frame(DEBUG_LINK_STATE, {}));
    const Answer running = Receive();
    EXPECT_EQ((std::vector<uint32_t>{Get32(running.body, 0), Get32(running.body, 4)}), (std::vector<uint32_t>{0, 0}));
    Send(Frame(DEBUG_LINK_PAUSE, {}));
    EXPECT_EQ(Receive().status, uint32_t(DEBUG_LINK_DONE));

    std::thread side([&] {
        seen.push_back(debugger.StoppedState());  // stopped by the pause
        statuses.push_back(debugger.Ask(DEBUG_LINK_STEP).status);
        seen.push_back(debugger.StoppedState());  // stopped after the step's frame
        statuses.push_back(debugger.Ask(DEBUG_LINK_RESUME).status);
    });
    int frames = 0;
    while (frames < 3) {  // each Debug_Update is the end of a frame
        Debug_Update();
        ++frames;
    }
    side.join();
    EXPECT_FALSE(Debug_LinkPaused());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], (std::vector<uint32_t>{1, DEBUG_STOP_PAUSE, ~0u, ~0u}));
    EXPECT_EQ(seen[1], (std::vector<uint32_t>{1, DEBUG_STOP_STEP, ~0u, ~0u}));
    EXPECT_EQ(statuses, (std::vector<uint32_t>{DEBUG_LINK_DONE, DEBUG_LINK_DONE}));
}

// A breakpoint stops the code before its instruction; a watch sees the stopped code's self; on
// resume the instruction runs and the code finishes with its value.
TEST_F(DebugLink, ABreakpointStopsTheCodeUntilResumed) {
    Code_FreeTable();
    Assembler sum;  // push.d 2, push.d 3, add, conv, ret
    sum.PushDouble(2).PushDouble(3).Binary(ADD, D, D).Conv(D, V).Ret(V);
    const std::vector<uint8_t> bytes = sum.Bytes();
    const int32_t position = Code_Add(0, 0);
    auto* data = static_cast<uint8_t*>(MemoryManager_Alloc(bytes.size(), __FILE__, __LINE__, false));
    std::memcpy(data, bytes.data(), bytes.size());
    CCode* code = Code_Get(position);
    code->m_code = new VMBuffer(data, int32_t(bytes.size()), 0, 0, true);
    client = Connect();
    Send(Frame(DEBUG_LINK_BREAKPOINT, BreakpointPayload(1, uint32_t(position), 12)));
    ASSERT_EQ(Receive().status, uint32_t(DEBUG_LINK_DONE));

    Debugger debugger(client);
    std::vector<uint32_t> stopped;
    double watched = 0;
    std::thread side([&] {
        stopped = debugger.StoppedState();
        Assembler seven;
        seven.PushDouble(7).Conv(D, V).Ret(V);
        const Answer w = debugger.Ask(DEBUG_LINK_WATCH, WatchPayload(seven.Bytes()));
        if (w.body.size() == 12) {
            const uint64_t bits = uint64_t(Get32(w.body, 4)) | uint64_t(Get32(w.body, 8)) << 32;
            std::memcpy(&watched, &bits, 8);
        }
        debugger.Ask(DEBUG_LINK_RESUME);
    });
    Val result;
    VM_Exec(code, self_, self_, &result.v, nullptr, 0, nullptr);
    side.join();
    EXPECT_EQ(stopped, (std::vector<uint32_t>{1, DEBUG_STOP_BREAKPOINT, uint32_t(position), 12}));
    EXPECT_EQ(watched, 7);
    EXPECT_EQ(RValue_ToReal(&result.v), 5);
    Debug_LinkStop();
    Code_FreeTable();
}

// An error stops the game with its report for the debugger to show; a debugger that goes away
// lets a stopped game go on; without a debugger nothing stops.
TEST_F(DebugLink, AnErrorStopsWithItsReportAndADebuggerLeavingEndsTheStop) {
    Debug_LinkPausedLoop(DEBUG_STOP_ERROR);  // nobody connected: returns at once
    client = Connect();
    Send(Frame(DEBUG_LINK_HELLO, {}));
    ASSERT_EQ(Receive().status, uint32_t(DEBUG_LINK_DONE));
    Debugger debugger(client);
    std::string report;
    std::thread side([&] {
        debugger.StoppedState();
        report = debugger.StateError();
        ::shutdown(client, SHUT_RDWR);  // the debugger goes without resuming
    });
    Debug_LinkSetPendingError("ERROR in action number 1");
    Debug_LinkSetStepMode(-1);
    Debug_LinkPausedLoop(DEBUG_STOP_ERROR);
    Debug_LinkSetPendingError(nullptr);
    side.join();
    EXPECT_EQ(report, "ERROR in action number 1");
    EXPECT_FALSE(Debug_LinkPaused());
}

namespace {

// A record with byte code in the code table, its line table ({code offset, line} pairs) read from
// a debug-info file made for it by the data file writer.
int32_t AddCodeWithLines(const Assembler& a, const std::vector<std::pair<int32_t, int32_t>>& lines) {
    const std::vector<uint8_t> bytes = a.Bytes();
    const int32_t index = g_CodeTable.count;
    std::vector<datafile::DebugCodeInfo> codes(size_t(index) + 1, datafile::DebugCodeInfo{false, "", "", {}});
    codes.back() = {true, "stepped", "", lines};
    const std::vector<uint8_t> debugFile = datafile::write_debug_info(codes);
    EXPECT_TRUE(DebugInfo_Load(debugFile.data(), debugFile.size()));
    const int32_t position = Code_Add(index, 0);
    DebugInfo_Free();
    auto* data = static_cast<uint8_t*>(MemoryManager_Alloc(bytes.size(), __FILE__, __LINE__, false));
    std::memcpy(data, bytes.data(), bytes.size());
    CCode* code = Code_Get(position);
    code->m_name = "stepped";
    code->m_code = new VMBuffer(data, int32_t(bytes.size()), 0, 0, true);
    EXPECT_EQ(code->m_lineTable != nullptr, !lines.empty());
    return position;
}

// The stop after a request: why, record position, offset, line.
std::vector<uint32_t> StopAfter(Debugger& debugger) {
    for (int i = 0; i < 1000; ++i) {
        const Answer a = debugger.Ask(DEBUG_LINK_STATE);
        if (a.body.size() < 24) return {};
        if (Get32(a.body, 0) == 1) {
            const size_t lineAt = 20 + Get32(a.body, 16);
            return {Get32(a.body, 4), Get32(a.body, 8), Get32(a.body, 12), Get32(a.body, lineAt)};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return {};
}

}  // namespace

// A script of two records: main (lines 10-12) calls sub (lines 20-21) on line 11. Each step by
// line stops before the first instruction of the line its mode allows, with the record and
// offset of that instruction and its line.
TEST_F(DebugLink, StepsByLineGoIntoOverAndOutOfCalls) {
    Code_FreeTable();
    Assembler sub;
    sub.PushDouble(1).Popz(D);
    const int32_t subLine21 = sub.Here();
    sub.PushDouble(2).Conv(D, V).Ret(V);
    const int32_t subPos = AddCodeWithLines(sub, {{0, 20}, {subLine21, 21}});
    VM_SetScriptResolver([](int32_t index) { return Code_Get(index); });

    Assembler caller;
    caller.PushDouble(5).Popz(D);
    const int32_t line11 = caller.Here();
    caller.Call(kScriptBase + subPos, 0);
    const int32_t afterCall = caller.Here();
    caller.Popz(V);
    const int32_t line12 = caller.Here();
    caller.PushDouble(7).Conv(D, V).Ret(V);
    const int32_t mainPos = AddCodeWithLines(caller, {{0, 10}, {line11, 11}, {line12, 12}});
    const uint32_t M = uint32_t(mainPos), S = uint32_t(subPos), L11 = uint32_t(line11), L12 = uint32_t(line12),
                   A = uint32_t(afterCall), S21 = uint32_t(subLine21);
    using Stop = std::vector<uint32_t>;
    const Stop atBreakpoint{DEBUG_STOP_BREAKPOINT, M, 0, 10};
    struct Case {
        const char* name;
        uint32_t breakPosition;
        std::vector<uint32_t> modes;
        std::vector<Stop> stops;  // the first at the breakpoint, then one per mode
    };
    const Case cases[] = {
        {"into", M, {0, 0, 0, 0, 0},
         {atBreakpoint, {DEBUG_STOP_LINE, M, L11, 11}, {DEBUG_STOP_LINE, S, 0, 20}, {DEBUG_STOP_LINE, S, S21, 21},
          {DEBUG_STOP_LINE, M, A, 11}, {DEBUG_STOP_LINE, M, L12, 12}}},
        {"over", M, {1, 1}, {atBreakpoint, {DEBUG_STOP_LINE, M, L11, 11}, {DEBUG_STOP_LINE, M, L12, 12}}},
        {"out", S, {2}, {{DEBUG_STOP_BREAKPOINT, S, 0, 20}, {DEBUG_STOP_LINE, M, A, 11}}},
        {"into then out", M, {0, 0, 2}, {atBreakpoint, {DEBUG_STOP_LINE, M, L11, 11}, {DEBUG_STOP_LINE, S, 0, 20},
                                         {DEBUG_STOP_LINE, M, A, 11}}},
    };
    client = Connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Send(Frame(DEBUG_LINK_BREAKPOINT, BreakpointPayload(1, c.breakPosition, 0)));
        ASSERT_EQ(Receive().status, uint32_t(DEBUG_LINK_DONE));
        Debugger debugger(client);
        std::vector<Stop> stops;
        std::vector<uint32_t> statuses;
        std::thread side([&] {
            stops.push_back(StopAfter(debugger));
            for (uint32_t mode : c.modes) {
                std::vector<uint8_t> payload;
                Put32(payload, mode);
                statuses.push_back(debugger.Ask(DEBUG_LINK_STEP_LINE, payload).status);
                stops.push_back(StopAfter(debugger));
            }
            debugger.Ask(DEBUG_LINK_RESUME);
        });
        Val result;
        VM_Exec(Code_Get(mainPos), self_, self_, &result.v, nullptr, 0, nullptr);
        side.join();
        EXPECT_EQ(stops, c.stops);
        EXPECT_EQ(statuses, std::vector<uint32_t>(c.modes.size(), DEBUG_LINK_DONE));
        EXPECT_EQ(RValue_ToReal(&result.v), 7);
        EXPECT_EQ(g_VMStepMode, int32_t(VM_STEP_NONE));
        Send(Frame(DEBUG_LINK_BREAKPOINT, BreakpointPayload(0, c.breakPosition, 0)));
        ASSERT_EQ(Receive().status, uint32_t(DEBUG_LINK_DONE));
    }
    Debug_LinkStop();
    Code_FreeTable();
}

// Stopped at the end of a frame, a step by line stops at the first line of the next code that
// runs; a step by line is refused while the game runs and when its mode is not one of ours.
TEST_F(DebugLink, AStepByLineFromAFrameStopStopsAtTheFirstLineThatRuns) {
    Code_FreeTable();
    Assembler code;
    code.PushDouble(1).Popz(D);
    const int32_t second = code.Here();
    code.PushDouble(3).Conv(D, V).Ret(V);
    const int32_t position = AddCodeWithLines(code, {{0, 4}, {second, 5}});
    client = Connect();
    const std::vector<std::pair<std::vector<uint8_t>, std::string>> refused = {
        {{0, 0, 0, 0}, "the game is not stopped"},
        {{3, 0, 0, 0}, "invalid step: mode must be 0, 1 or 2"},
        {{0, 0}, "invalid step: the mode is one u32"},
        {{}, "invalid step: the mode is one u32"},
    };
    for (const auto& [payload, why] : refused) {
        Send(Frame(DEBUG_LINK_STEP_LINE, payload));
        const Answer a = Receive();
        EXPECT_EQ(a.status, uint32_t(DEBUG_LINK_REFUSED));
        EXPECT_EQ(a.Text(), why);
    }
    Send(Frame(DEBUG_LINK_PAUSE, {}));
    ASSERT_EQ(Receive().status, uint32_t(DEBUG_LINK_DONE));
    Debugger debugger(client);
    std::vector<std::vector<uint32_t>> stops;
    std::thread side([&] {
        stops.push_back(StopAfter(debugger));
        debugger.Ask(DEBUG_LINK_STEP_LINE, {1, 0, 0, 0});  // over, from outside any code
        stops.push_back(StopAfter(debugger));
        debugger.Ask(DEBUG_LINK_STEP_LINE, {1, 0, 0, 0});
        stops.push_back(StopAfter(debugger));
        debugger.Ask(DEBUG_LINK_RESUME);
    });
    Debug_Update();  // the end of a frame: stops for the pause
    Val result;
    VM_Exec(Code_Get(position), self_, self_, &result.v, nullptr, 0, nullptr);
    side.join();
    const std::vector<std::vector<uint32_t>> expected = {
        {DEBUG_STOP_PAUSE, ~0u, ~0u, ~0u},
        {DEBUG_STOP_LINE, uint32_t(position), 0, 4},
        {DEBUG_STOP_LINE, uint32_t(position), uint32_t(second), 5},
    };
    EXPECT_EQ(stops, expected);
    EXPECT_EQ(RValue_ToReal(&result.v), 3);
    Debug_LinkStop();
    Code_FreeTable();
}

// A pause asked while byte code runs a long loop stops the run inside the loop, before one of
// its instructions (a long run polls the link itself); a watch made while stopped ends the loop
// through the stopped code's self, and on resume the code finishes. The loop is bounded, so a
// run that never hears the pause still ends, and its frame's end stops it outside the code.
TEST_F(DebugLink, APauseStopsALongByteCodeRunInsideIt) {
    Code_FreeTable();
    const int32_t done = MemberId("done"), left = MemberId("left");
    RValue_SetReal(self_->GetOrAddMember(done), 0);
    RValue_SetReal(self_->GetOrAddMember(left), 3e7);
    Assembler spin;  // while (!done && --left > 0) {}
    const auto top = spin.NewLabel(), out = spin.NewLabel();
    spin.Bind(top).PushVar(kSelf, done).Conv(V, B).BranchTrue(out);
    spin.PushVar(kSelf, left).PushDouble(1).Binary(SUB, V, D).PopVar(kSelf, left);
    spin.PushVar(kSelf, left).PushDouble(0).Set(GT, V, D).BranchTrue(top);
    const int32_t loopEnd = spin.Here();
    spin.Bind(out).PushDouble(7).Conv(D, V).Ret(V);
    const int32_t position = AddCodeWithLines(spin, {});
    client = Connect();
    Send(Frame(DEBUG_LINK_HELLO, {}));
    ASSERT_EQ(Receive().status, uint32_t(DEBUG_LINK_DONE));

    Debugger debugger(client);
    std::vector<uint32_t> stopped, statuses;
    std::atomic<bool> finished{false};
    std::thread side([&] {
        statuses.push_back(debugger.Ask(DEBUG_LINK_PAUSE).status);
        stopped = debugger.StoppedState();
        Assembler finish;  // self.done = 1
        finish.PushDouble(1).Conv(D, V).PopVar(kSelf, done).PushDouble(0).Conv(D, V).Ret(V);
        statuses.push_back(debugger.Ask(DEBUG_LINK_WATCH, WatchPayload(finish.Bytes())).status);
        statuses.push_back(debugger.Ask(DEBUG_LINK_RESUME).status);
        finished = true;
    });
    Val result;
    VM_Exec(Code_Get(position), self_, self_, &result.v, nullptr, 0, nullptr);
    while (!finished) Debug_Update();
    side.join();
    ASSERT_EQ(stopped.size(), 4u);
    EXPECT_EQ(stopped[0], 1u);
    EXPECT_EQ(stopped[1], uint32_t(DEBUG_STOP_PAUSE));
    EXPECT_EQ(stopped[2], uint32_t(position));
    EXPECT_LT(stopped[3], uint32_t(loopEnd));
    EXPECT_EQ(statuses, (std::vector<uint32_t>{DEBUG_LINK_DONE, DEBUG_LINK_DONE, DEBUG_LINK_DONE}));
    EXPECT_EQ(RValue_ToReal(&result.v), 7);
    EXPECT_GT(RValue_ToReal(self_->FindMember(left)), 0);  // ended by the watch, not by the count
    Debug_LinkStop();
    Code_FreeTable();
}

// Lines come from the record's table whatever its contents: before the first entry, without a
// table and from an unsorted table the answer stays within the table.
TEST(VMLines, TheLineOfAnOffsetIsTheLastEntryAtOrBeforeIt) {
    CCode code(-1, 0);
    EXPECT_EQ(VM_LineAt(&code, 0), -1);
    EXPECT_EQ(VM_LineAt(nullptr, 0), -1);
    const int32_t entries[] = {8, 3, 20, 4, 40, 9};
    auto* table = static_cast<uint8_t*>(MemoryManager_Alloc(sizeof entries, __FILE__, __LINE__, false));
    std::memcpy(table, entries, sizeof entries);
    code.m_lineTable = new VMBuffer(table, int32_t(sizeof entries), 0, 0, true);
    const std::pair<int32_t, int32_t> cases[] = {{0, -1}, {8, 3}, {16, 3}, {20, 4}, {39, 4}, {40, 9}, {1 << 30, 9}};
    for (const auto& [offset, line] : cases) EXPECT_EQ(VM_LineAt(&code, offset), line) << offset;
    const int32_t unsorted[] = {40, 1, 0, 2, 20, 3};
    std::memcpy(table, unsorted, sizeof unsorted);
    for (int32_t offset : {-5, 0, 10, 30, 50}) {
        const int32_t line = VM_LineAt(&code, offset);
        EXPECT_TRUE(line == -1 || (line >= 1 && line <= 3)) << offset;
    }
}
