// The live wallpaper link: a TCP client to the companion process on this machine, exchanging
// packets of a 4-byte little-endian length and that many bytes of JSON. It pings every ten
// seconds, connecting again first when the link was lost.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class qbSocket;
struct QBObjectBase;

struct WallpaperLinkSettings {
    std::string host = "localhost";
    int32_t port = 38183;
    int64_t pingInterval = 10000000;  // microseconds of the engine clock
    int32_t readSize = 65536;         // bytes asked of the socket at a time
    // A received packet longer than this closes the link: no companion sends one, and the
    // bytes waiting for the rest of a packet stay bounded.
    int32_t maxPayload = 1 << 20;
};

// Unlike a plain framing reader, the bytes of a packet that has not fully arrived are kept for
// the next step rather than dropped, and a length field that is negative or beyond the payload
// limit ends the link (the stream cannot be trusted after it); the next ping tick reconnects.
class WallpaperLink {
public:
    using Handler = void (*)(const std::string& payload);
    WallpaperLink(WallpaperLinkSettings settings, Handler handler);
    ~WallpaperLink();
    WallpaperLink(const WallpaperLink&) = delete;
    WallpaperLink& operator=(const WallpaperLink&) = delete;

    void Connect();
    // Once a step: the ping when due, then every whole packet received is handed on; the start
    // of a packet not yet whole waits for the next step.
    void Process(int64_t now);
    // The 4-byte length and the text; -1 without a link. A failed send is reported.
    int32_t SendPacket(const char* text, int32_t length);
    bool HasSocket() const { return m_socket != nullptr; }
    size_t PendingBytes() const { return m_received.size(); }

private:
    void Drop();
    bool TakePackets();  // false when a length field was impossible and the link was dropped

    WallpaperLinkSettings m_settings;
    Handler m_handler;
    std::unique_ptr<qbSocket> m_socket;
    int64_t m_lastPing = 0;
    std::string m_received;
};

// Start-up in wallpaper mode: the link is made and connects; the step drives it from then on.
void Wallpaper_StartLink(WallpaperLinkSettings settings);
WallpaperLink* Wallpaper_Link();
// The step's update in wallpaper mode (the wiring installs it): the link's process at the engine
// clock's time, nothing before the link is made.
void Wallpaper_NetworkUpdate();

// What the game declared, as the link sends it when the companion connects. The packet texts
// are JSON; the config and subscription-data records are script structs ({"type": ..., "value":
// the settings}), kept alive as collector roots until replaced or until shut-down.
struct WallpaperRecords {
    std::string definitionPacket, initialConfig, subscriptionsPacket;
    QBObjectBase* config = nullptr;
    QBObjectBase* subscriptionData = nullptr;
    bool mouseHooked = false;  // "desktop_mouse" was asked for
};
WallpaperRecords& Wallpaper_Records();
// A packet from the companion: "connected", "config_update", "config_reset", "subscription_data".
// Unlike the built-ins, a malformed packet is reported on the release console rather than raised
// as a script error: input from another process must not be able to end the game.
void Wallpaper_HandlePayload(const std::string& payload);

// wallpaper_set_config and wallpaper_set_subscriptions, after the other built-ins.
void Wallpaper_RegisterFunctions();
// The read-only variables wallpaper_config and wallpaper_subscription_data.
void Wallpaper_BindVariables();
// Shut-down: the records let go of their structs before the collector goes.
void Wallpaper_Shutdown();
