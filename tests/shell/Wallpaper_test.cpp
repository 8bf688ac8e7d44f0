// The wallpaper link against a loopback companion: pings, packets both ways, reconnection, and
// what a broken stream does to the link.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "CommandLine.h"
#include "Runner_Wallpaper.h"

namespace {

constexpr int64_t kInterval = 10000000;

std::string Packet(const std::string& payload) {
    std::string out(4, '\0');
    const uint32_t n = uint32_t(payload.size());
    for (int i = 0; i < 4; ++i) out[size_t(i)] = char((n >> (8 * i)) & 0xFF);
    return out + payload;
}

std::string RawLength(int32_t n) {
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i) out[size_t(i)] = char((uint32_t(n) >> (8 * i)) & 0xFF);
    return out;
}

// The companion's end: one listening socket on a free loopback port, one client at a time.
class Companion {
public:
    Companion() {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener, 4);
        socklen_t length = sizeof address;
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~Companion() {
        DropClient();
        close(listener);
    }
    bool Accept() {
        pollfd p{listener, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0) return false;
        DropClient();
        client = accept(listener, nullptr, nullptr);
        return client >= 0;
    }
    void DropClient() {
        if (client >= 0) close(client);
        client = -1;
    }
    void Send(const std::string& bytes) { ASSERT_EQ(send(client, bytes.data(), bytes.size(), 0), ssize_t(bytes.size())); }
    // The next packet's payload; "<none>" when nothing whole arrives in time.
    std::string Receive() {
        std::string header = ReadExactly(4);
        if (header.size() < 4) return "<none>";
        uint32_t n = 0;
        for (int i = 3; i >= 0; --i) n = (n << 8) | uint8_t(header[size_t(i)]);
        return ReadExactly(n);
    }
    // True when the link closed its end (after whatever it sent before).
    bool SeesClose() {
        for (;;) {
            pollfd p{client, POLLIN, 0};
            if (poll(&p, 1, 5000) <= 0) return false;
            char buffer[256];
            const ssize_t got = recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) return got == 0;
        }
    }
    int port = 0;

private:
    std::string ReadExactly(size_t n) {
        std::string out;
        while (out.size() < n) {
            pollfd p{client, POLLIN, 0};
            if (poll(&p, 1, 5000) <= 0) break;
            char buffer[4096];
            const ssize_t got = recv(client, buffer, std::min(sizeof buffer, n - out.size()), 0);
            if (got <= 0) break;
            out.append(buffer, size_t(got));
        }
        return out;
    }
    int listener = -1;
    int client = -1;
};

std::vector<std::string> s_payloads;

class Link : public ::testing::Test {
protected:
    void SetUp() override {
        s_payloads.clear();
        settings.host = "127.0.0.1";
        settings.port = companion.port;
        settings.maxPayload = 1024;
    }
    // Runs the link's step until the condition holds (or a bound passes), the clock standing still.
    template <typename Condition>
    bool StepUntil(WallpaperLink& link, Condition done) {
        for (int i = 0; i < 500; ++i) {
            link.Process(now);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    Companion companion;
    WallpaperLinkSettings settings;
    int64_t now = kInterval;
};

const std::string kPing = "{\"type\": \"ping\"}";

TEST_F(Link, PingsAtEachTickAndHandsOnWholePacketsInOrder) {
    WallpaperLink link(settings, [](const std::string& payload) { s_payloads.push_back(payload); });
    link.Connect();
    ASSERT_TRUE(companion.Accept());
    link.Process(now);
    EXPECT_EQ(companion.Receive(), kPing);  // 16 bytes after the length: 20 in all

    companion.Send(Packet("{\"type\":\"a\"}") + Packet("{\"type\":\"b\"}"));
    ASSERT_TRUE(StepUntil(link, [] { return s_payloads.size() == 2; }));
    EXPECT_EQ(s_payloads, (std::vector<std::string>{"{\"type\":\"a\"}", "{\"type\":\"b\"}"}));

    link.Process(now + kInterval - 1);  // not yet
    now += kInterval;
    link.Process(now);
    EXPECT_EQ(companion.Receive(), kPing);
}

// A packet split over two steps is kept, not dropped, and is handed on once it is whole.
TEST_F(Link, APacketSplitOverStepsArrivesWhole) {
    WallpaperLink link(settings, [](const std::string& payload) { s_payloads.push_back(payload); });
    link.Connect();
    ASSERT_TRUE(companion.Accept());
    const std::string packet = Packet("{\"type\":\"config_update\",\"value\":{\"speed\":3}}");
    companion.Send(packet.substr(0, 2));  // not even the whole length
    ASSERT_TRUE(StepUntil(link, [&] { return link.PendingBytes() == 2; }));
    companion.Send(packet.substr(2, 20));
    ASSERT_TRUE(StepUntil(link, [&] { return link.PendingBytes() == 22; }));
    EXPECT_TRUE(s_payloads.empty());
    companion.Send(packet.substr(22));
    ASSERT_TRUE(StepUntil(link, [] { return !s_payloads.empty(); }));
    EXPECT_EQ(s_payloads, std::vector<std::string>{packet.substr(4)});
    EXPECT_EQ(link.PendingBytes(), 0u);
}

TEST_F(Link, ImpossibleLengthsCloseTheLinkAndTheNextTickReconnects) {
    for (int32_t length : {-1, int32_t(0x80000000u), 1025, 0x7FFFFFFF}) {
        SCOPED_TRACE(length);
        WallpaperLink link(settings, [](const std::string& payload) { s_payloads.push_back(payload); });
        link.Connect();
        ASSERT_TRUE(companion.Accept());
        companion.Send(RawLength(length) + "{}");
        ASSERT_TRUE(StepUntil(link, [&] { return !link.HasSocket(); }));
        EXPECT_TRUE(companion.SeesClose());
        EXPECT_TRUE(s_payloads.empty());
        now += kInterval;  // the next tick connects again and pings at once
        link.Process(now);
        ASSERT_TRUE(companion.Accept());
        EXPECT_EQ(companion.Receive(), kPing);
    }
}

TEST_F(Link, ACompanionThatGoesAwayIsFoundAgainAtTheNextTick) {
    WallpaperLink link(settings, [](const std::string& payload) { s_payloads.push_back(payload); });
    link.Connect();
    ASSERT_TRUE(companion.Accept());
    companion.DropClient();
    ASSERT_TRUE(StepUntil(link, [&] { return !link.HasSocket(); }));
    now += kInterval;
    link.Process(now);
    ASSERT_TRUE(companion.Accept());
    EXPECT_EQ(companion.Receive(), kPing);
    companion.Send(Packet("{\"type\":\"again\"}"));
    ASSERT_TRUE(StepUntil(link, [] { return s_payloads.size() == 1; }));
}

TEST_F(Link, NobodyListeningCostsOnlyAFailedPing) {
    settings.port = 1;  // nothing listens there
    WallpaperLink link(settings, nullptr);
    link.Connect();
    for (int tick = 0; tick < 3; ++tick) {
        link.Process(now);
        now += kInterval;
    }
    EXPECT_FALSE(link.HasSocket());
}

// "connected" without a value sends the definition, the settings and the subscriptions, in that
// order, and changes no setting.
TEST_F(Link, ConnectedSendsTheDeclaredRecords) {
    g_Switches.wallpaper = true;
    WallpaperRecords& records = Wallpaper_Records();
    records.definitionPacket = "{\"type\":\"config_definition\",\"value\":[]}";
    records.config = "{\"speed\":2}";
    records.hasConfig = true;
    records.subscriptionsPacket = "{\"type\":\"subscriptions\",\"value\":{\"subscriber\":\"win_runner\",\"subscriptions\":[]}}";
    Wallpaper_StartLink(settings);
    WallpaperLink* link = Wallpaper_Link();
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(companion.Accept());
    link->Process(now);
    EXPECT_EQ(companion.Receive(), kPing);
    companion.Send(Packet("{\"type\":\"connected\"}"));
    for (int i = 0; i < 50; ++i) {  // the answer goes out in the step that reads the packet
        link->Process(now);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(companion.Receive(), records.definitionPacket);
    EXPECT_EQ(companion.Receive(), "{\"type\":\"config\",\"value\":{\"speed\":2}}");
    EXPECT_EQ(companion.Receive(), records.subscriptionsPacket);
    EXPECT_EQ(records.config, "{\"speed\":2}");
    // Packets that are not JSON objects, or of no known type, change nothing.
    for (const char* payload : {"not json", "[1,2]", "{\"type\":7}", "{\"type\":\"unknown\",\"value\":1}"})
        Wallpaper_HandlePayload(payload);
    EXPECT_EQ(records.config, "{\"speed\":2}");
    g_Switches = RunSwitches{};
}

}  // namespace
