// The wallpaper link against a loopback companion: pings, packets both ways, reconnection, what a
// broken stream does to the link, and the settings and subscriptions the game declares.
#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <json-c/json.h>

#include "Code_Error.h"
#include "Code_Function.h"
#include "CommandLine.h"
#include "Function_Json.h"
#include "Runner_Wallpaper.h"
#include "TestWorld.h"
#include "Variable_BuiltIn.h"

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
    // True when bytes from the link wait to be read.
    bool HasData() {
        pollfd p{client, POLLIN, 0};
        return poll(&p, 1, 0) > 0;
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

// The game side: the built-ins and variables through a booted runner whose listener counts the
// Other events that announce new settings (79) and new subscription data (81).
int s_configEvents = 0;
int s_dataEvents = 0;

TXL_EVENT(obj_listener, Other_79) { ++s_configEvents; }
TXL_EVENT(obj_listener, Other_81) { ++s_dataEvents; }

RValue ValueOf(const char* json) {
    RValue value;
    RValue_InitUndefined(&value);
    EXPECT_TRUE(Json_ToValue(&value, json)) << json;
    return value;
}

// JSON text in one form whatever printed it: object members sorted by name, numbers as %g; so
// a struct's member order and 2 against 2.0 do not matter. "<bad>" when it does not parse.
std::string CanonicalOf(json_object* json) {
    switch (json_object_get_type(json)) {
        case json_type_object: {
            std::vector<std::pair<std::string, std::string>> members;
            json_object_object_foreach(json, name, member) members.emplace_back(name, CanonicalOf(member));
            std::sort(members.begin(), members.end());
            std::string out = "{";
            for (const auto& [name, text] : members) out += (out.size() > 1 ? "," : "") + ("\"" + name + "\":") + text;
            return out + "}";
        }
        case json_type_array: {
            std::string out = "[";
            for (size_t i = 0; i < json_object_array_length(json); ++i)
                out += (i ? "," : "") + CanonicalOf(json_object_array_get_idx(json, i));
            return out + "]";
        }
        case json_type_double:
        case json_type_int: {
            char text[32];
            std::snprintf(text, sizeof text, "%g", json_object_get_double(json));
            return text;
        }
        default: return json_object_to_json_string_ext(json, JSON_C_TO_STRING_PLAIN);
    }
}

std::string Canonical(const std::string& text) {
    json_object* json = json_tokener_parse(text.c_str());
    if (!json) return "<bad>";
    std::string out = CanonicalOf(json);
    json_object_put(json);
    return out;
}

std::string JsonOf(const RValue& value) {
    json_object* json = Json_FromValue(&value);
    std::string text = json_object_to_json_string_ext(json, JSON_C_TO_STRING_PLAIN);
    json_object_put(json);
    return text;
}

// The built-in's error text; "" when it raised none.
std::string CallWith(const char* name, const char* argumentJson) {
    RValue argument = ValueOf(argumentJson);
    RValue* args[] = {&argument};
    int index = -1;
    EXPECT_TRUE(Function_Find(name, &index)) << name;
    RValue result;
    RValue_InitUndefined(&result);
    std::string error;
    try {
        Function_CallByIndex(nullptr, nullptr, result, 1, index, args);
    } catch (const QBTXLException& e) {
        error = e.what();
    }
    RValue_Free(&result);
    RValue_Free(&argument);
    return error;
}

// The variable as JSON text; "<fails>" when the read fails.
std::string Read(const char* variable) {
    RValue out;
    RValue_InitUndefined(&out);
    if (!Variable_BuiltIn_GetByIndex(nullptr, Variable_BuiltIn_IndexOf(variable), ARRAY_INDEX_NONE, &out))
        return "<fails>";
    std::string text = Canonical(JsonOf(out));
    RValue_Free(&out);
    return text;
}

constexpr char kDefinition[] =
    R"([{"name":"speed","label":"Speed","value":2},)"
    R"({"label":"Colours","children":[{"name":"tint","value":"red"},{"children":[{"name":"deep","value":[1,2]}]}]}])";
constexpr char kSettings[] = R"({"deep":[1,2],"speed":2,"tint":"red"})";  // canonical: sorted

class WallpaperGame : public Link {
protected:
    void SetUp() override {
        Link::SetUp();
        s_configEvents = s_dataEvents = 0;
        ASSERT_TRUE(world.Boot()) << world.Log();
        world.Create(0, 0, "obj_listener");
        world.Create(0, 0, "obj_listener");
    }
    void TearDown() override { g_Switches = RunSwitches{}; }
    TestWorld world{{WorldObject{"obj_listener"}}};
};

// Outside wallpaper mode the records are still made and the instances still hear of them; the
// variables fail before their built-in ran.
TEST_F(WallpaperGame, SetConfigBuildsTheSettingsFromTheDefinitionOutsideWallpaperMode) {
    EXPECT_EQ(Read("wallpaper_config"), "<fails>");
    EXPECT_EQ(Read("wallpaper_subscription_data"), "<fails>");
    EXPECT_EQ(CallWith("wallpaper_set_config", kDefinition), "");
    EXPECT_EQ(s_configEvents, 2);
    EXPECT_EQ(Read("wallpaper_config"), kSettings);
    const WallpaperRecords& records = Wallpaper_Records();
    EXPECT_EQ(Canonical(records.initialConfig), kSettings);
    EXPECT_EQ(Canonical(records.definitionPacket),
              Canonical(std::string(R"({"type":"config_definition","value":)") + kDefinition + "}"));

    EXPECT_EQ(CallWith("wallpaper_set_subscriptions", R"(["time","weather"])"), "");
    EXPECT_EQ(Read("wallpaper_subscription_data"), "{}");
    EXPECT_EQ(Canonical(records.subscriptionsPacket),
              R"({"type":"subscriptions","value":{"subscriber":"win_runner","subscriptions":["time","weather"]}})");
    EXPECT_FALSE(records.mouseHooked);
}

// A faulty definition or subscription list raises its error and leaves the records as they were.
TEST_F(WallpaperGame, FaultyDeclarationsRaiseTheirErrorAndChangeNothing) {
    ASSERT_EQ(CallWith("wallpaper_set_config", kDefinition), "");
    ASSERT_EQ(CallWith("wallpaper_set_subscriptions", R"(["time"])"), "");
    const std::string packet = Wallpaper_Records().subscriptionsPacket;
    const struct {
        const char* builtin;
        const char* argument;
        const char* error;
    } rows[] = {
        {"wallpaper_set_config", R"({"name":"a","value":1})", "Error in LiveWallpaper config definition. Expected array."},
        {"wallpaper_set_config", "3", "Error in LiveWallpaper config definition. Expected array."},
        {"wallpaper_set_config", "[3]", "Error parsing LiveWallpaper initial config."},
        {"wallpaper_set_config", R"([{"value":1}])", "Error parsing LiveWallpaper initial config."},
        {"wallpaper_set_config", R"([{"name":4,"value":1}])", "Error parsing LiveWallpaper initial config."},
        {"wallpaper_set_config", R"([{"name":"a"}])", "Error parsing LiveWallpaper initial config."},
        {"wallpaper_set_config", R"([{"children":[{"name":"a","value":1},"x"]}])", "Error parsing LiveWallpaper initial config."},
        {"wallpaper_set_subscriptions", R"(["time",3])", "Error in LiveWallpaper subscriptions definition. Array members should be strings."},
        {"wallpaper_set_subscriptions", R"("time")", "Error in LiveWallpaper subscriptions definition. Array members should be strings."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.argument);
        EXPECT_EQ(CallWith(row.builtin, row.argument), row.error);
        EXPECT_EQ(Read("wallpaper_config"), kSettings);
        EXPECT_EQ(Wallpaper_Records().subscriptionsPacket, packet);
    }
    EXPECT_EQ(s_configEvents, 2);  // only the good definition's
    EXPECT_FALSE(Wallpaper_Records().mouseHooked);

    // The mouse hook is installed before the bad member is met.
    EXPECT_EQ(CallWith("wallpaper_set_subscriptions", R"(["desktop_mouse",3])"),
              "Error in LiveWallpaper subscriptions definition. Array members should be strings.");
    EXPECT_TRUE(Wallpaper_Records().mouseHooked);
    EXPECT_NE(world.Log().find("LiveWallpaper: mouse input enabled\n"), std::string::npos);
    EXPECT_EQ(Wallpaper_Records().subscriptionsPacket, packet);
}

// Over a loopback companion: the declarations go out as they are made; "connected" without a
// value sends the definition, the settings and the subscriptions in that order and changes no
// setting; updates, data and a reset reach the variables and the instances; packets that are
// not JSON objects, or of no known type, change nothing.
TEST_F(WallpaperGame, TheCompanionSeesTheDeclarationsAndChangesTheSettings) {
    g_Switches.wallpaper = true;
    Wallpaper_StartLink(settings);
    WallpaperLink* link = Wallpaper_Link();
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(companion.Accept());
    link->Process(now);
    EXPECT_EQ(companion.Receive(), kPing);

    ASSERT_EQ(CallWith("wallpaper_set_config", kDefinition), "");
    const WallpaperRecords& records = Wallpaper_Records();
    const std::string config = Canonical(std::string(R"({"type":"config","value":)") + kSettings + "}");
    EXPECT_EQ(companion.Receive(), records.definitionPacket);
    EXPECT_EQ(Canonical(companion.Receive()), config);
    ASSERT_EQ(CallWith("wallpaper_set_subscriptions", R"(["time"])"), "");
    EXPECT_EQ(companion.Receive(), records.subscriptionsPacket);

    companion.Send(Packet(R"({"type":"connected"})"));
    ASSERT_TRUE(StepUntil(*link, [&] { return companion.HasData(); }));  // answered in the step that read it
    EXPECT_EQ(companion.Receive(), records.definitionPacket);
    EXPECT_EQ(Canonical(companion.Receive()), config);
    EXPECT_EQ(companion.Receive(), records.subscriptionsPacket);
    EXPECT_EQ(Read("wallpaper_config"), kSettings);
    EXPECT_EQ(s_configEvents, 2);

    companion.Send(Packet(R"({"type":"config_update","value":{"speed":9}})") +
                   Packet(R"({"type":"subscription_data","value":{"time":"noon"}})"));
    ASSERT_TRUE(StepUntil(*link, [] { return s_dataEvents == 2; }));
    EXPECT_EQ(Read("wallpaper_config"), R"({"speed":9})");
    EXPECT_EQ(Read("wallpaper_subscription_data"), R"({"time":"noon"})");
    EXPECT_EQ(s_configEvents, 4);

    for (const char* payload : {"not json", "[1,2]", R"({"type":7})", R"({"type":"unknown","value":1})",
                                R"({"type":"config_update","value":5})", R"({"type":"config_update"})"})
        Wallpaper_HandlePayload(payload);
    EXPECT_EQ(Read("wallpaper_config"), R"({"speed":9})");
    EXPECT_EQ(s_configEvents, 4);

    companion.Send(Packet(R"({"type":"config_reset"})"));
    ASSERT_TRUE(StepUntil(*link, [] { return s_configEvents == 6; }));
    EXPECT_EQ(Read("wallpaper_config"), kSettings);
    EXPECT_EQ(Canonical(companion.Receive()), config);
}

}  // namespace
