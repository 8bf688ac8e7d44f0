// HTTP over loopback: a small server thread in the test answers by path, and the fetch, the
// request records and the http_* built-ins are checked against it.
#include "Code_Function.h"
#include "Code_String.h"
#include "Function_DS.h"
#include "Networking_Async.h"
#include "LoadSave.h"
#include "Networking_Http.h"
#include "Networking_Main.h"
#include "Networking_Socket.h"
#include "CaptureConsole.h"
#include "FileSizeLimit.h"
#include "LoopbackHttpServer.h"
#include "LoopbackHttpsServer.h"
#include "ReplacedNeed.h"
#include "TestValues.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <cstring>
#include <string>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {

// A port on which nobody listens.
int ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    socklen_t len = sizeof(a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

std::string Text(const std::vector<uint8_t>& d) { return std::string(d.begin(), d.end()); }

TEST(HttpFetch, AnswersByKind) {
    LoopbackServer server;
    struct Case {
        const char* path;
        bool ok;
        int status;
        std::string body;
    };
    const Case cases[] = {
        {"/ok", true, 200, "hello"},
        {"/missing", true, 404, "not here"},
        {"/big", true, 200, BigBody()},
        {"/chunked", true, 200, "hello, world"},
        {"/trailers", true, 200, "abc"},
        {"/slow", true, 200, "first-last"},
        {"/until-close", true, 200, "to the end"},
        {"/moved", true, 200, "hello"},
        {"/short", false, 200, ""},
        {"/bad-chunks", false, 200, ""},
        {"/garbage", false, 0, ""},
    };
    for (const Case& c : cases) {
        HttpFetchOptions options;
        options.url = server.Url(c.path);
        HttpFetchResult r;
        Http_Fetch(options, &r);
        EXPECT_EQ(r.ok, c.ok) << c.path << " " << r.error;
        EXPECT_EQ(r.status, c.status) << c.path;
        if (c.ok) EXPECT_EQ(Text(r.data), c.body) << c.path;
        else EXPECT_FALSE(r.error.empty()) << c.path;
    }
}

TEST(HttpFetch, FailuresWithoutAnAnswer) {
    LoopbackServer server;
    const std::string refused = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/ok";
    const std::string addresses[] = {refused, "https://127.0.0.1/ok", "ftp://x/y", "http://", "http://host:99999/",
                                     "http://127.0.0.1:1/a b", "not a url"};
    for (const std::string& url : addresses) {
        HttpFetchOptions options;
        options.url = url;
        HttpFetchResult r;
        Http_Fetch(options, &r);
        EXPECT_FALSE(r.ok) << url;
        EXPECT_EQ(r.status, 0) << url;
        EXPECT_FALSE(r.error.empty()) << url;
    }
    // A server that never answers is given up after the idle time.
    HttpFetchOptions options;
    options.url = server.Url("/silent");
    options.idleTimeoutMs = 200;
    HttpFetchResult r;
    Http_Fetch(options, &r);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "timed out");
}

// An answer that never falls silent still ends: a head or a body that trickles in (a line or a
// byte each 200 ms, 6 s whole) is given up at the deadline, and, with no deadline near, once it
// has stayed under the low-speed floor for a second. Either way before it could end whole.
TEST(HttpFetch, ATricklingAnswerEndsAtTheDeadlineOrTheSpeedFloor) {
    LoopbackServer server;
    const struct {
        const char* path;
        const char* limit;
        int32_t deadlineMs, lowSpeedBytesPerSecond, lowSpeedSeconds;
    } cases[] = {
        {"/drip-head", "the deadline", 1000, 0, 0},
        {"/drip-body", "the deadline", 1000, 0, 0},
        {"/drip-head", "the speed floor", 600000, 1024, 1},
        {"/drip-body", "the speed floor", 600000, 1024, 1},
    };
    for (const auto& c : cases) {
        HttpFetchOptions options;
        options.url = server.Url(c.path);
        options.deadlineMs = c.deadlineMs;
        options.lowSpeedBytesPerSecond = c.lowSpeedBytesPerSecond;
        options.lowSpeedSeconds = c.lowSpeedSeconds;
        HttpFetchResult r;
        Http_Fetch(options, &r);
        EXPECT_FALSE(r.ok) << c.path << " at " << c.limit;
        EXPECT_EQ(r.error.rfind("timed out", 0), 0u) << c.path << " at " << c.limit << ": " << r.error;
        EXPECT_LT(r.data.size(), 30u) << c.path << " at " << c.limit;
    }
}

// Damaged answers (bytes changed, cut short, lengths and chunk sizes garbled) end as an
// answer or a failure, never a crash or a wait beyond the idle time.
TEST(HttpFetch, DamagedAnswersNeverCrashOrHang) {
    LoopbackServer server;
    const std::string seeds[] = {
        "HTTP/1.1 200 OK\r\nContent-Length: 11\r\nX-A: b\r\n\r\nhello world",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\nA\r\n0123456789\r\n0\r\n\r\n",
        "HTTP/1.1 302 Found\r\nLocation: /raw\r\nContent-Length: 0\r\n\r\n",
    };
    std::mt19937 random(53);
    const char interesting[] = {'\r', '\n', ':', ' ', '0', 'f', '-', '9', '\0', '\xff'};
    int answered = 0, failed = 0;
    for (const std::string& seed : seeds) {
        for (int round = 0; round < 60; ++round) {
            std::string raw = seed;
            const int edits = 1 + int(random() % 4);
            for (int e = 0; e < edits && !raw.empty(); ++e) {
                const size_t at = random() % raw.size();
                switch (random() % 3) {
                    case 0: raw[at] = interesting[random() % sizeof interesting]; break;
                    case 1: raw.resize(at); break;
                    default: raw.insert(at, 1, interesting[random() % sizeof interesting]); break;
                }
            }
            server.SetRaw(raw);
            HttpFetchOptions options;
            options.url = server.Url("/raw");
            options.idleTimeoutMs = 2000;
            HttpFetchResult r;
            Http_Fetch(options, &r);
            (r.ok ? answered : failed) += 1;
            if (!r.ok) {
                EXPECT_FALSE(r.error.empty()) << raw;
            }
        }
    }
    EXPECT_GT(failed, 0);
    EXPECT_GT(answered, 0);
}

// Heads, trailers and bodies are bounded: too many header or trailer lines, an endless line or a
// body declared over 64 MiB fail as soon as the cap is passed, without reading the rest; a line
// the transfer library bounds itself (a trailer line, a chunk's size line) fails for its reason.
// A chunk declared over the cap is read until the body passes it (the streamed case below).
// The answers within the caps still arrive.
TEST(HttpFetch, HeadersTrailersAndBodiesAreCapped) {
    LoopbackServer server;
    auto lines = [](const char* line, int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += line;
        return text;
    };
    const std::string chunkedHead = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n";
    const struct {
        const char* what;
        std::string raw;
        const char* error;  // null: arrives as "abc"; empty: fails with any reason
    } cases[] = {
        {"trailers within the caps", chunkedHead + lines("X-T: 1\r\n", 200) + "\r\n", nullptr},
        {"endless trailer lines", chunkedHead + lines("X-T: 1\r\n", 30000) + "\r\n", "trailers too large"},
        {"an endless trailer line", chunkedHead + std::string(200000, 'x'), ""},
        {"headers within the caps", "HTTP/1.1 200 OK\r\n" + lines("X-H: 1\r\n", 200) + "Content-Length: 3\r\n\r\nabc", nullptr},
        {"too many header lines", "HTTP/1.1 200 OK\r\n" + lines("X-H: 1\r\n", 300) + "Content-Length: 3\r\n\r\nabc",
         "too many header lines"},
        {"a declared body over the cap", "HTTP/1.1 200 OK\r\nContent-Length: 67108865\r\n\r\nabc", "answer too large"},
        {"a body at the cap declared", "HTTP/1.1 200 OK\r\nContent-Length: 67108864\r\n\r\nabc", "connection closed early"},
        {"a chunk over the cap, cut short", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4000001\r\nabc",
         "connection closed early"},
        {"an endless chunk size line",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1" + std::string(100000, ';'), ""},
        {"bytes after a chunk's data", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabcd\r\n0\r\n\r\n", ""},
    };
    for (const auto& c : cases) {
        server.SetRaw(c.raw);
        HttpFetchOptions options;
        options.url = server.Url("/raw");
        options.idleTimeoutMs = 5000;
        HttpFetchResult r;
        Http_Fetch(options, &r);
        if (!c.error) {
            EXPECT_TRUE(r.ok) << c.what << ": " << r.error;
            EXPECT_EQ(Text(r.data), "abc") << c.what;
        } else {
            EXPECT_FALSE(r.ok) << c.what;
            if (*c.error) EXPECT_EQ(r.error, c.error) << c.what;
            else EXPECT_FALSE(r.error.empty()) << c.what;
        }
    }
}

// A body past 64 MiB, sent as it is made (chunked, or ended by the close), is refused as soon as
// it passes the cap: what was kept stays within it and the server is let go.
TEST(HttpFetch, AStreamedBodyPastTheCapIsRefusedOnceItPassesIt) {
    LoopbackServer server;
    for (const char* path : {"/endless", "/endless-unsized"}) {
        HttpFetchOptions options;
        options.url = server.Url(path);
        HttpFetchResult r;
        Http_Fetch(options, &r);
        EXPECT_FALSE(r.ok) << path;
        EXPECT_EQ(r.status, 200) << path;
        EXPECT_EQ(r.error, "answer too large") << path;
        EXPECT_LE(r.data.size(), size_t(64) << 20) << path;
        EXPECT_GT(r.data.size(), size_t(60) << 20) << path;
    }
}

TEST(HttpFetch, MethodHeadersAndBodyReachTheServer) {
    LoopbackServer server;
    HttpFetchOptions options;
    options.url = server.Url("/echo");
    options.method = "PUT";
    options.headers = "X-One: 1\r\n";
    options.body = {'a', 'b', 'c'};
    HttpFetchResult r;
    Http_Fetch(options, &r);
    ASSERT_TRUE(r.ok) << r.error;
    const std::string echoed = Text(r.data);
    EXPECT_EQ(echoed.rfind("PUT /echo HTTP/1.1\r\n", 0), 0u) << echoed;
    EXPECT_NE(echoed.find("\r\nX-One: 1\r\n"), std::string::npos);
    EXPECT_NE(echoed.find("\r\nContent-Length: 3\r\n"), std::string::npos);
    EXPECT_EQ(echoed.substr(echoed.size() - 3), "abc");
}

// ---- Request records and built-ins ---------------------------------------------------------

struct Delivered {
    int32_t number;
    std::string status, result, url, httpStatus, header;
    std::string keys;  // "key:kind " for each entry in key order, s a string and n a number
};
std::vector<Delivered> s_delivered;

std::string MapText(int32_t map, const char* key) {
    DsLockScope lock;
    CDS_Map* m = DS_Map_GetByIndex(map);
    if (!m) return "<no map>";
    RValue k{};  // the setter frees what it held first
    RValue_SetString(&k, key);
    MapNode* node = m->Find(&k);
    RValue_Free(&k);
    if (!node) return "<none>";
    if (RValue_Kind(&node->value) == KIND_STRING) return RValue_GetString(&node->value);
    return std::to_string(int64_t(node->value.real));
}

std::string KeysOf(int32_t map) {
    DsLockScope lock;
    CDS_Map* m = DS_Map_GetByIndex(map);
    std::vector<std::string> entries;
    for (MapNode* node = m ? m->First() : nullptr; node; node = m->Next(node))
        entries.push_back(std::string(RValue_GetString(&node->key)) + ":" + (RValue_Kind(&node->value) == KIND_STRING ? "s " : "n "));
    std::sort(entries.begin(), entries.end());
    std::string keys;
    for (const std::string& e : entries) keys += e;
    return keys;
}

// Sets an environment variable for one test and puts back what was there.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (had_) setenv(name_, old_.c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

class HttpRequests : public testing::Test {
protected:
    void SetUp() override {
        s_delivered.clear();
        Function_FreeTable();
        Http_RegisterFunctions();
        m_runEvent.Replace([](int32_t number) {
            const int32_t map = Async_CurrentMap();
            Delivered d{number, MapText(map, "status"), MapText(map, "result"), MapText(map, "url"),
                        MapText(map, "http_status"), "", KeysOf(map)};
            const std::string headers = MapText(map, "response_headers");
            if (headers[0] != '<') d.header = MapText(std::stoi(headers), "X-Test");
            s_delivered.push_back(d);
        });
    }
    void TearDown() override {
        Socket_FreeAll();
        Async_FreeAll();
        DS_FreeAll();
        Function_FreeTable();
        if (!s_saveArea.empty()) {
            LoadSave_SetDirectories(nullptr, nullptr);
            std::filesystem::remove_all(s_saveArea);
            s_saveArea.clear();
        }
    }
    // A fresh save area (and game folder) for the test.
    static const std::string& UseSaveArea() {
        char pattern[] = "/tmp/tolvane_http_XXXXXX";
        s_saveArea = std::string(mkdtemp(pattern)) + "/";
        LoadSave_SetDirectories([]() -> const std::string& { return s_saveArea; },
                                []() -> const std::string& { return s_saveArea; });
        return s_saveArea;
    }
    static std::vector<std::string> FilesIn(const std::string& dir) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    static inline std::string s_saveArea;
    // Dispatches until n events arrived (or a generous bound passed).
    static void DispatchUntil(size_t n) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (s_delivered.size() < n && std::chrono::steady_clock::now() < end) {
            Async_DispatchRequests();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    static double CallNumber(const char* name, std::vector<Val> args) {
        int id;
        EXPECT_TRUE(Function_Find(name, &id)) << name;
        std::vector<RValue*> pointers;
        for (Val& a : args) pointers.push_back(&a.v);
        Val result;
        Function_CallByIndex(nullptr, nullptr, result.v, int(args.size()), id, pointers.data());
        return result.v.real;
    }
    NeedObserver<Async_Services, &AsyncServices::runEvent> m_runEvent;
};

TEST_F(HttpRequests, BuiltinsRaiseOneEventEachWithTheAnswer) {
    LoopbackServer server;
    const double get = CallNumber("http_get", {Str(server.Url("/ok").c_str())});
    const double missing = CallNumber("http_get", {Str(server.Url("/missing").c_str())});
    const double post = CallNumber("http_post_string", {Str(server.Url("/echo").c_str()), Str("k=v")});
    const double refused =
        CallNumber("http_get", {Str(("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/").c_str())});
    // Each request has its own id.
    EXPECT_GE(get, 0);
    EXPECT_NE(get, missing);
    EXPECT_NE(missing, post);
    EXPECT_NE(post, refused);
    DispatchUntil(4);
    ASSERT_EQ(s_delivered.size(), 4u);
    EXPECT_EQ(Async_CountRequests(), 0);
    int seen = 0;
    for (const Delivered& d : s_delivered) {
        EXPECT_EQ(d.number, 62);
        if (d.url == server.Url("/ok")) {
            ++seen;
            EXPECT_EQ(d.status, "0");
            EXPECT_EQ(d.result, "hello");
            EXPECT_EQ(d.httpStatus, "200");
            EXPECT_EQ(d.header, "yes");
        } else if (d.url == server.Url("/missing")) {
            ++seen;
            EXPECT_EQ(d.status, "0");
            EXPECT_EQ(d.httpStatus, "404");
            EXPECT_EQ(d.result, "not here");
        } else if (d.url == server.Url("/echo")) {
            ++seen;
            EXPECT_NE(d.result.find("POST /echo"), std::string::npos);
            EXPECT_NE(d.result.find("application/x-www-form-urlencoded"), std::string::npos);
            EXPECT_EQ(d.result.substr(d.result.size() - 3), "k=v");
        } else {
            ++seen;
            EXPECT_EQ(d.status, "-1");
            EXPECT_EQ(d.httpStatus, "0");
        }
    }
    EXPECT_EQ(seen, 4);
}

TEST_F(HttpRequests, ABodyLargerThanTheResultBufferArrivesWhole) {
    LoopbackServer server;
    CallNumber("http_get", {Str(server.Url("/big").c_str())});
    DispatchUntil(1);
    ASSERT_EQ(s_delivered.size(), 1u);
    EXPECT_EQ(s_delivered[0].result, BigBody());
}

TEST_F(HttpRequests, GetFileWritesTheBodyIntoTheSaveArea) {
    static std::string dir;
    char pattern[] = "/tmp/tolvane_http_XXXXXX";
    dir = std::string(mkdtemp(pattern)) + "/";
    LoadSave_SetDirectories([]() -> const std::string& { return dir; }, []() -> const std::string& { return dir; });
    LoopbackServer server;
    CallNumber("http_get_file", {Str(server.Url("/ok").c_str()), Str("fetched.txt")});
    DispatchUntil(1);
    ASSERT_EQ(s_delivered.size(), 1u);
    EXPECT_EQ(s_delivered[0].status, "0");
    EXPECT_EQ(s_delivered[0].result, "fetched.txt");
    std::ifstream in(dir + "fetched.txt");
    std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(body, "hello");
    LoadSave_SetDirectories(nullptr, nullptr);
    std::filesystem::remove_all(dir);
}

TEST_F(HttpRequests, AnUnsupportedSchemeEndsWithAFailureEvent) {
    CallNumber("http_get", {Str("ftp://127.0.0.1/secure")});
    DispatchUntil(1);
    ASSERT_EQ(s_delivered.size(), 1u);
    EXPECT_EQ(s_delivered[0].status, "-1");
}

// Every HTTP event's map holds the same six entries, of the same kinds, whatever the answer.
TEST_F(HttpRequests, AnEventMapHoldsItsSixEntries) {
    LoopbackServer server;
    CallNumber("http_get", {Str(server.Url("/ok").c_str())});
    CallNumber("http_get", {Str(("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/").c_str())});
    DispatchUntil(2);
    ASSERT_EQ(s_delivered.size(), 2u);
    for (const Delivered& d : s_delivered)
        EXPECT_EQ(d.keys, "http_status:n id:n response_headers:n result:s status:n url:s ") << d.url;
}

// An https:// address is fetched by the built-ins, trusting the system's store and what the
// environment adds to it; a certificate nothing vouches for ends as a failure with no answer.
TEST_F(HttpRequests, HttpsAddressesAreFetchedTrustingTheAddedAuthority) {
    https_test::TestCertificates certificates;
    ASSERT_TRUE(certificates.Ok());
    https_test::LoopbackHttpsServer servers({certificates.Pair("host"), certificates.Pair("stray")});
    ASSERT_NE(servers.Port(0), 0);
    const ScopedVariable trust(kHttpExtraAuthoritiesVariable, certificates.Authority());
    CallNumber("http_get", {Str(servers.Url(0, "/ok").c_str())});
    CallNumber("http_post_string", {Str(servers.Url(0, "/echo").c_str()), Str("k=v")});
    CallNumber("http_get", {Str(servers.Url(1, "/ok").c_str())});
    DispatchUntil(3);
    ASSERT_EQ(s_delivered.size(), 3u);
    for (const Delivered& d : s_delivered) {
        EXPECT_EQ(d.number, 62);
        if (d.url == servers.Url(0, "/ok")) {
            EXPECT_EQ(d.status, "0");
            EXPECT_EQ(d.httpStatus, "200");
            EXPECT_EQ(d.result, "hello secure");
            EXPECT_EQ(d.header, "yes");
        } else if (d.url == servers.Url(0, "/echo")) {
            EXPECT_EQ(d.status, "0");
            EXPECT_NE(d.result.find("Content-Type: application/x-www-form-urlencoded\r\n"), std::string::npos) << d.result;
            EXPECT_EQ(d.result.substr(d.result.size() - 3), "k=v");
        } else {
            EXPECT_EQ(d.url, servers.Url(1, "/ok"));
            EXPECT_EQ(d.status, "-1");
            EXPECT_EQ(d.httpStatus, "0");
            EXPECT_EQ(d.result, "");
        }
    }
}

// A download the disk refuses, or one past the cap, fails and leaves the save area as it was:
// the old file whole, no new one, and no fresh file of the writer behind.
TEST_F(HttpRequests, AFailedDownloadLeavesTheSaveAreaAsItWas) {
    const std::string& dir = UseSaveArea();
    std::ofstream(dir + "fetched.txt") << "old";
    LoopbackServer server;
    {
        const FileSizeLimit full(64 * 1024);  // the body is 300 KB
        CallNumber("http_get_file", {Str(server.Url("/big").c_str()), Str("fetched.txt")});
        DispatchUntil(1);
    }
    CallNumber("http_get_file", {Str(server.Url("/endless").c_str()), Str("endless.txt")});
    DispatchUntil(2);
    ASSERT_EQ(s_delivered.size(), 2u);
    for (const Delivered& d : s_delivered) {
        EXPECT_EQ(d.status, "-1") << d.url;
        EXPECT_EQ(d.result, "") << d.url;
        EXPECT_EQ(d.httpStatus, "200") << d.url;
    }
    std::ifstream in(dir + "fetched.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "old");
    EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"fetched.txt"});
}

// An error answer to a download is no download: a 404 or a 500 leaves the file there byte for
// byte and no other file beside it, and the event is a failure carrying the answer's status.
TEST_F(HttpRequests, AnErrorAnswerToADownloadLeavesTheFileAsItWas) {
    const std::string& dir = UseSaveArea();
    const std::string old = std::string("old") + '\0' + "bytes\xff\r\n";
    std::ofstream(dir + "fetched.txt", std::ios::binary) << old;
    LoopbackServer server;
    const struct {
        const char* path;
        const char* httpStatus;
    } cases[] = {{"/missing", "404"}, {"/broken", "500"}};
    for (const auto& c : cases) {
        s_delivered.clear();
        CallNumber("http_get_file", {Str(server.Url(c.path).c_str()), Str("fetched.txt")});
        DispatchUntil(1);
        ASSERT_EQ(s_delivered.size(), 1u) << c.path;
        EXPECT_EQ(s_delivered[0].status, "-1") << c.path;
        EXPECT_EQ(s_delivered[0].httpStatus, c.httpStatus) << c.path;
        EXPECT_EQ(s_delivered[0].result, "") << c.path;
        EXPECT_EQ(s_delivered[0].url, server.Url(c.path));
        std::ifstream in(dir + "fetched.txt", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), old) << c.path;
        EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"fetched.txt"}) << c.path;
    }
}

// A pipe for one test. One that was waited on is given a writer and let go, so that a fetch
// blocked on it fails the test instead of hanging it at game end.
class ScopedFifo {
public:
    explicit ScopedFifo(std::string path) : path_(std::move(path)) { made_ = mkfifo(path_.c_str(), 0600) == 0; }
    ~ScopedFifo() {
        const int writer = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) ::close(writer);
        ::unlink(path_.c_str());
    }
    bool Made() const { return made_; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    bool made_ = false;
};

// An authority file that is no regular file of at most 1 MiB holding a certificate is not used: a
// missing file, an endless device, a pipe nobody writes to and a file past the cap are each
// refused without waiting on them, and a file of text without a PEM certificate adds nothing;
// each is named on the console, and the request goes on against the system's store alone (which
// does not know the test's authority).
TEST_F(HttpRequests, AnAuthorityFileThatCannotBeUsedIsNamedAndTheStoreAloneTrusted) {
    const std::string& dir = UseSaveArea();
    https_test::TestCertificates certificates;
    ASSERT_TRUE(certificates.Ok());
    https_test::LoopbackHttpsServer servers({certificates.Pair("host")});
    ASSERT_NE(servers.Port(0), 0);
    const ScopedFifo fifo(dir + "pipe.pem");
    ASSERT_TRUE(fifo.Made());
    std::ofstream(dir + "big.pem") << std::ifstream(certificates.Authority()).rdbuf() << std::string(1 << 20, '\n');
    std::ofstream(dir + "notes.pem") << "a local authority, to be added later\n";
    const struct {
        std::string file;
        const char* why;
    } cases[] = {
        {dir + "none.pem", "no such file"},
        {dir + "notes.pem", "no PEM certificate in it"},
        {"/dev/zero", "not a regular file"},
        {fifo.Path(), "not a regular file"},
        {dir + "big.pem", "larger than 1 MiB"},
    };
    for (const auto& c : cases) {
        s_delivered.clear();
        const ScopedVariable trust(kHttpExtraAuthoritiesVariable, c.file);
        ConsoleCapture errors{g_ErrorConsole};
        CallNumber("http_get", {Str(servers.Url(0, "/ok").c_str())});
        DispatchUntil(1);
        ASSERT_EQ(s_delivered.size(), 1u) << c.file;
        EXPECT_EQ(s_delivered[0].status, "-1") << c.file;
        EXPECT_EQ(s_delivered[0].httpStatus, "0") << c.file;
        const std::string line = std::string(kHttpExtraAuthoritiesVariable) + "=" + c.file + " not used: " + c.why +
                                 "; the system's certificate store alone is trusted\n";
        EXPECT_EQ(errors.Text().rfind(line, 0), 0u) << errors.Text();
        EXPECT_NE(errors.Text().find("\nHttpError:certificate not trusted"), std::string::npos) << errors.Text();
    }
}

// A request that fails says why on the run console, once, with its address, whoever made it: a
// certificate nothing vouches for, a refused connection, an address of another scheme. The game's
// event still carries status -1 and no more; an answer that arrived says nothing.
TEST_F(HttpRequests, AFailedRequestSaysWhyOnceOnTheRunConsole) {
    https_test::TestCertificates certificates;
    ASSERT_TRUE(certificates.Ok());
    https_test::LoopbackHttpsServer servers({certificates.Pair("host"), certificates.Pair("stray")});
    ASSERT_NE(servers.Port(0), 0);
    const ScopedVariable trust(kHttpExtraAuthoritiesVariable, certificates.Authority());
    const std::string refused = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
    const struct {
        std::string url;
        std::string line;  // the start of the console's line; empty for none
    } cases[] = {
        {servers.Url(1, "/ok"), "HttpError:certificate not trusted"},
        {refused, "HttpError:unable to connect"},
        {"ftp://127.0.0.1/file", "HttpError:unsupported address ftp://127.0.0.1/file\n"},
        {servers.Url(0, "/ok"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        s_delivered.clear();
        ConsoleCapture run{g_ErrorConsole};
        CallNumber("http_get", {Str(c.url.c_str())});
        DispatchUntil(1);
        ASSERT_EQ(s_delivered.size(), 1u);
        EXPECT_EQ(s_delivered[0].status, c.line.empty() ? "0" : "-1");
        if (c.line.empty()) {
            EXPECT_EQ(run.Text(), "");
            continue;
        }
        EXPECT_EQ(run.Text().rfind(c.line, 0), 0u) << run.Text();
        if (c.url.find("ftp") != 0) EXPECT_NE(run.Text().find(" (" + c.url + ")\n"), std::string::npos) << run.Text();
        EXPECT_EQ(run.Text().find("HttpError", 1), std::string::npos) << "said more than once: " << run.Text();
    }
}

TEST_F(HttpRequests, GameEndWithRequestsInFlightWaitsForNoAnswer) {
    LoopbackServer server;
    CallNumber("http_get", {Str(server.Url("/silent").c_str())});
    Async_DispatchRequests();
    Socket_FreeAll();  // cancels the worker
    Async_FreeAll();
    EXPECT_EQ(Async_CountRequests(), 0);
    EXPECT_TRUE(s_delivered.empty());
}

// ---- The link socket -------------------------------------------------------------------------

TEST(LinkSocket, ConnectsWritesAndReads) {
    LoopbackServer server;
    qbSocket socket;
    socket.SetReceiveBuffer(1 << 16);
    ASSERT_TRUE(socket.Create());
    ASSERT_TRUE(socket.Connect("127.0.0.1", server.Port()));
    for (int i = 0; i < 400 && socket.Connecting(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(socket.Connected());
    const std::string request = "GET /ok HTTP/1.1\r\n\r\n";
    EXPECT_EQ(socket.Write(request.data(), int32_t(request.size())), int32_t(request.size()));
    std::string got;
    char buffer[256];
    for (int i = 0; i < 400; ++i) {
        const int32_t n = socket.Read(buffer, sizeof(buffer));
        if (n < 0) break;  // the server closes after its answer
        got.append(buffer, size_t(n));
        if (n == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_NE(got.find("hello"), std::string::npos);
    socket.Close();
    EXPECT_EQ(socket.Read(buffer, sizeof(buffer)), -1);
}

TEST(LinkSocket, ARefusedConnectEndsAsFailed) {
    qbSocket socket;
    ASSERT_TRUE(socket.Create());
    const bool started = socket.Connect("127.0.0.1", ClosedPort());
    for (int i = 0; i < 400 && socket.Connecting(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(!started || !socket.Connected());
    EXPECT_FALSE(socket.Connect(nullptr, 80));
}

}  // namespace

#include "Networking_Rollback.h"

namespace {

TEST(Rollback, AGameAloneReadsTheRestingValues) {
    int32_t count = 0;
    const RollbackVariable* rows = Rollback_Variables(&count);
    ASSERT_EQ(count, 6);
    const char* names[] = {"rollback_current_frame", "rollback_confirmed_frame", "rollback_event_id",
                           "rollback_event_param",   "rollback_game_running",    "rollback_api_server"};
    const uint32_t kinds[] = {KIND_NUMBER, KIND_NUMBER, KIND_STRING, KIND_UNDEFINED, KIND_BOOL, KIND_STRING};
    for (int32_t i = 0; i < count; ++i) {
        EXPECT_STREQ(rows[i].name, names[i]);
        Val v;
        ASSERT_TRUE(rows[i].getter(nullptr, 0, &v.v)) << names[i];
        EXPECT_EQ(RValue_Kind(&v.v), kinds[i]) << names[i];
    }
    EXPECT_EQ(g_ManagedLockCount, 0);
    EXPECT_STREQ(g_ManagedLockReason, "No error");
}

}  // namespace
