// Unlike a plain framing reader, the bytes of a packet that has not fully arrived are kept for
// the next step rather than dropped, and a length field that is negative or beyond the payload
// limit ends the link (the stream cannot be trusted after it); the next ping tick reconnects.
#include "Runner_Wallpaper.h"

#include <cerrno>
#include <cstring>
#include <json.h>

#include "CommandLine.h"
#include "Networking_Socket.h"
#include "Object_Event.h"
#include "Run_Process.h"
#include "Timing.h"
#include "Win32_Window.h"

namespace {

constexpr char kPing[] = "{\"type\": \"ping\"}";

// Made once and never destroyed: its socket must not outlive the socket layer at exit.
WallpaperLink* s_link = nullptr;

int32_t ReadLength(const std::string& bytes) {
    uint32_t n = 0;
    for (int i = 3; i >= 0; --i) n = (n << 8) | uint8_t(bytes[size_t(i)]);
    return int32_t(n);
}

std::string JsonText(json_object* value) {
    const char* text = json_object_to_json_string_ext(value, JSON_C_TO_STRING_PLAIN);
    return text ? text : "";
}

void SendText(const std::string& text) {
    if (!g_Switches.wallpaper || !s_link) return;
    s_link->SendPacket(text.data(), int32_t(text.size()));
}

void SendConfig() {
    const WallpaperRecords& r = Wallpaper_Records();
    if (r.hasConfig) SendText("{\"type\":\"config\",\"value\":" + r.config + "}");
}

// A new settings (or subscription data) object: kept, then the instances hear of it.
void Apply(json_object* value, bool subscription) {
    WallpaperRecords& r = Wallpaper_Records();
    if (!(subscription ? r.hasSubscriptions : r.hasConfig) || !value) return;
    if (!json_object_is_type(value, json_type_object)) {
        Runner_ReleaseConsole()->Output("Error in LiveWallpaper config update. Expected object as argument.\n");
        return;
    }
    (subscription ? r.subscriptionData : r.config) = JsonText(value);
    Run_PerformEventAll(7, subscription ? 81 : 79);
}

}  // namespace

WallpaperLink::WallpaperLink(WallpaperLinkSettings settings, Handler handler)
    : m_settings(std::move(settings)), m_handler(handler) {}

WallpaperLink::~WallpaperLink() = default;

void WallpaperLink::Connect() {
    if (m_socket) return;
    static bool started = false;
    if (!started) started = qbSocket::NetworkStartup();
    auto socket = std::make_unique<qbSocket>();
    socket->SetReceiveBuffer(m_settings.readSize);
    socket->Create();
    Runner_ReleaseConsole()->Output("Connecting to %s:%i...\n", m_settings.host.c_str(), m_settings.port);
    if (!socket->Connect(m_settings.host.c_str(), m_settings.port)) {
        Runner_ReleaseConsole()->Output("Error connecting socket to %s:%i. Error code: %i, errno: %i!\n",
                                        m_settings.host.c_str(), m_settings.port, -1, errno);
        return;
    }
    m_socket = std::move(socket);
    m_received.clear();
}

void WallpaperLink::Drop() {
    if (m_socket) m_socket->Close();
    m_socket.reset();
    m_received.clear();
}

int32_t WallpaperLink::SendPacket(const char* text, int32_t length) {
    if (!m_socket || length < 0) return -1;
    std::string packet(4, '\0');
    for (int i = 0; i < 4; ++i) packet[size_t(i)] = char((uint32_t(length) >> (8 * i)) & 0xFF);
    packet.append(text, size_t(length));
    const int32_t sent = m_socket->Write(packet.data(), int32_t(packet.size()));
    if (sent != int32_t(packet.size())) {
        // Half a packet would leave the stream out of step: the link is given up instead.
        Runner_ReleaseConsole()->Output("Error sending packet. Error code: %i!\n", sent < 0 ? sent : -1);
        Drop();
        return -1;
    }
    return sent;
}

bool WallpaperLink::TakePackets() {
    while (m_received.size() >= 4) {
        const int32_t n = ReadLength(m_received);
        if (n < 0 || n > m_settings.maxPayload) {
            Runner_ReleaseConsole()->Output("NetworkManager::Process, bad packet length %i, closing the link.\n", n);
            Drop();
            return false;
        }
        if (m_received.size() - 4 < size_t(n)) return true;  // the rest comes later
        const std::string payload = m_received.substr(4, size_t(n));
        m_received.erase(0, size_t(n) + 4);
        Runner_ReleaseConsole()->Output("NetworkManager::Process, processing message of %i bytes: %s.\n", n,
                                        payload.c_str());
        if (m_handler) m_handler(payload);
        if (!m_socket) return false;  // the handler's sends failed
    }
    return true;
}

void WallpaperLink::Process(int64_t now) {
    if (now - m_lastPing >= m_settings.pingInterval) {
        m_lastPing = now;
        Connect();
        if (!m_socket) return;
        if (SendPacket(kPing, int32_t(sizeof kPing - 1)) < 0) return;
    }
    if (!m_socket || m_socket->Connecting()) return;
    std::string chunk(size_t(m_settings.readSize), '\0');
    for (;;) {
        const int32_t n = m_socket->Read(chunk.data(), m_settings.readSize);
        if (n < 0) {  // the companion went away: reconnect at the next ping tick
            Drop();
            return;
        }
        if (n == 0) return;
        Runner_ReleaseConsole()->Output("NetworkManager::Process, read %i bytes.\n", n);
        m_received.append(chunk.data(), size_t(n));
        if (!TakePackets()) return;
    }
}

void Wallpaper_StartLink(WallpaperLinkSettings settings) {
    if (s_link) return;
    s_link = new WallpaperLink(std::move(settings), Wallpaper_HandlePayload);
    s_link->Connect();
}

WallpaperLink* Wallpaper_Link() { return s_link; }

WallpaperRecords& Wallpaper_Records() {
    static WallpaperRecords records;
    return records;
}

void Wallpaper_HandlePayload(const std::string& payload) {
    json_tokener* tokener = json_tokener_new();
    json_object* root = json_tokener_parse_ex(tokener, payload.c_str(), int(payload.size()));
    const bool whole = json_tokener_get_error(tokener) == json_tokener_success;
    json_tokener_free(tokener);
    if (!root || !whole) {
        Runner_ReleaseConsole()->Output("JSON parse error of packet.\n");
        json_object_put(root);
        return;
    }
    if (!json_object_is_type(root, json_type_object)) {
        Runner_ReleaseConsole()->Output("Unsupported structure of packet.\n");
        json_object_put(root);
        return;
    }
    json_object* type = nullptr;
    json_object* value = nullptr;
    json_object_object_get_ex(root, "type", &type);
    const bool hasValue = json_object_object_get_ex(root, "value", &value);
    const char* kind = type && json_object_is_type(type, json_type_string) ? json_object_get_string(type) : nullptr;
    WallpaperRecords& r = Wallpaper_Records();
    if (!kind) {
    } else if (std::strcmp(kind, "config_update") == 0) {
        if (hasValue) Apply(value, false);
    } else if (std::strcmp(kind, "subscription_data") == 0) {
        if (hasValue) Apply(value, true);
    } else if (std::strcmp(kind, "connected") == 0) {
        if (hasValue) Apply(value, false);
        if (!r.definitionPacket.empty()) SendText(r.definitionPacket);
        SendConfig();
        if (!r.subscriptionsPacket.empty()) SendText(r.subscriptionsPacket);
    } else if (std::strcmp(kind, "config_reset") == 0) {
        SendConfig();
    }
    json_object_put(root);
}

// Start-up in wallpaper mode: the link and its step update.
void Wallpaper_StartNetwork() {
    Wallpaper_StartLink(WallpaperLinkSettings{});
    Wallpaper_SetNetworkUpdate([] {
        if (s_link) s_link->Process(Timing_Time());
    });
}
