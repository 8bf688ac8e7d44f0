// Unlike a plain framing reader, the bytes of a packet that has not fully arrived are kept for
// the next step rather than dropped, and a length field that is negative or beyond the payload
// limit ends the link (the stream cannot be trusted after it); the next ping tick reconnects.
#include "Runner_Wallpaper.h"

#include <cerrno>
#include <cstring>
#include <json.h>

#include "Code_Array.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_GC.h"
#include "Code_Method.h"
#include "Code_Object.h"
#include "CommandLine.h"
#include "Function_Args.h"
#include "Function_Json.h"
#include "Networking_Socket.h"
#include "Object_Event.h"
#include "Run_Process.h"
#include "Timing.h"
#include "Variable_BuiltIn.h"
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

// The JSON text of a value; "" when it does not print as a string.
std::string JsonOf(const RValue* value) {
    json_object* json = Json_FromValue(value);
    const char* text = json_object_to_json_string_ext(json, JSON_C_TO_STRING_PLAIN);
    std::string out = text ? text : "";
    json_object_put(json);
    return out;
}

std::string JsonOfObject(QBObjectBase* object) {
    RValue value;
    RValue_InitObject(&value, object);
    std::string out = JsonOf(&value);
    RValue_Free(&value);
    return out;
}

// A new record struct {"type": type, "value": value}, a collector root from now on.
QBObjectBase* MakeRecord(const char* type, const RValue* value) {
    RValue record;
    RValue_InitUndefined(&record);
    Struct_NewValue(&record);
    QBObjectBase* object = record.obj;
    object->AddString("type", type);
    object->AddValue("value", value);
    GCRoots_Add(object);
    RValue_Free(&record);
    return object;
}

void DropRecord(QBObjectBase*& record) {
    if (record) GCRoots_Remove(record);
    record = nullptr;
}

// An own member that is set, without making a slot for it (the game's struct stays as it was).
RValue* MemberOf(QBObjectBase* object, const char* name) {
    return object->HasMember(name) ? QBObjectBase_FindMemberByName(object, name) : nullptr;
}

bool IsStruct(const RValue* value) {
    return RValue_Kind(value) == KIND_OBJECT && value->obj && value->obj->m_kind == OBJECT_KIND_STRUCT;
}

void SendText(const std::string& text) {
    if (!g_Switches.wallpaper || !s_link) return;
    s_link->SendPacket(text.data(), int32_t(text.size()));
}

void SendConfig() {
    if (QBObjectBase* config = Wallpaper_Records().config) SendText(JsonOfObject(config));
}

// The config-definition reader. The definition is an array of entries, each a struct: one with a
// string "name" and a "value" member sets settings[name] = value; one with an array "children" is
// a section, whose entries (read the same way) set their settings in the same struct. Anything
// else fails the whole definition: an entry that is not a struct, a missing or non-string name,
// a named entry with no value, or sections nested beyond kDefinitionDepth (arrays may hold
// themselves).
constexpr int kDefinitionDepth = 32;

bool ReadDefinition(const RValue* entries, QBObjectBase* settings, int depth) {
    if (RValue_Kind(entries) != KIND_ARRAY || depth > kDefinitionDepth) return false;
    const RValueArray* array = entries->arr;
    for (int32_t i = 0; array && i < array->length; ++i) {
        const RValue* entry = &array->items[i];
        if (!IsStruct(entry)) return false;
        if (RValue* children = MemberOf(entry->obj, "children");
            children && RValue_Kind(children) == KIND_ARRAY) {
            if (!ReadDefinition(children, settings, depth + 1)) return false;
            continue;
        }
        RValue* name = MemberOf(entry->obj, "name");
        RValue* value = MemberOf(entry->obj, "value");
        if (!name || RValue_Kind(name) != KIND_STRING || !RValue_GetString(name) || !value) return false;
        settings->AddValue(RValue_GetString(name), value);
    }
    return true;
}

// A new settings (or subscription data) object for the record's "value": kept, then the
// instances hear of it. Without the record, or when its value is no longer a struct, nothing.
void Apply(json_object* value, bool subscription) {
    WallpaperRecords& r = Wallpaper_Records();
    QBObjectBase* record = subscription ? r.subscriptionData : r.config;
    if (!record) return;
    if (!value || !json_object_is_type(value, json_type_object)) {
        Runner_ReleaseConsole()->Output("Error in LiveWallpaper config update. Expected object as argument.\n");
        return;
    }
    RValue* current = MemberOf(record, "value");
    if (!current || !IsStruct(current)) return;
    RValue fresh;
    RValue_InitUndefined(&fresh);
    Json_ObjectToValue(&fresh, value);
    record->AddValue("value", &fresh);
    RValue_Free(&fresh);
    Run_PerformEventAll(7, subscription ? 81 : 79);
}

// The initial settings again, then the companion hears of them.
void ResetConfig() {
    const WallpaperRecords& r = Wallpaper_Records();
    if (!r.config) return;
    json_object* initial = nullptr;
    if (!Json_Parse(r.initialConfig.c_str(), &initial)) {
        Runner_ReleaseConsole()->Output("JSON parse error of LiveWallpaper config update.\n");
        return;
    }
    Apply(initial, false);
    json_object_put(initial);
    SendConfig();
}

// There is no desktop to hook here: the window's own mouse input stands for the desktop's.
void HookDesktopMouse() {
    WallpaperRecords& r = Wallpaper_Records();
    if (r.mouseHooked) return;
    r.mouseHooked = true;
    Runner_RunConsole()->Output("#######!!!!!####### Hooking Mouse Input\n");
}

void F_WallpaperSetConfig(RValue&, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (argc < 1 || RValue_Kind(&args[0]) != KIND_ARRAY)
        return Error_Report("Error in LiveWallpaper config definition. Expected array.");
    RValue settings;
    RValue_InitUndefined(&settings);
    Struct_NewValue(&settings);
    if (!ReadDefinition(&args[0], settings.obj, 0)) {
        RValue_Free(&settings);
        return Error_Report("Error parsing LiveWallpaper initial config.");
    }
    WallpaperRecords& r = Wallpaper_Records();
    DropRecord(r.config);
    RValue definition;
    RValue_InitUndefined(&definition);
    Struct_NewValue(&definition);
    definition.obj->AddString("type", "config_definition");
    definition.obj->AddValue("value", &args[0]);
    r.definitionPacket = JsonOf(&definition);
    RValue_Free(&definition);
    r.config = MakeRecord("config", &settings);
    r.initialConfig = JsonOf(&settings);
    RValue_Free(&settings);
    Run_PerformEventAll(7, 79);
    if (g_Switches.wallpaper) {
        SendText(r.definitionPacket);
        SendConfig();
    }
}

void F_WallpaperSetSubscriptions(RValue&, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (argc < 1 || RValue_Kind(&args[0]) != KIND_ARRAY)
        return Error_Report("Error in LiveWallpaper subscriptions definition. Array members should be strings.");
    const RValueArray* names = args[0].arr;
    const int32_t count = names ? names->length : 0;
    RValue list{};
    RValue_InitUndefined(&list);
    FunctionArray_Create(&list, count, nullptr);
    for (int32_t i = 0; i < count; ++i) {
        const RValue* name = &names->items[i];
        if (RValue_Kind(name) != KIND_STRING || !RValue_GetString(name)) {
            RValue_Free(&list);
            return Error_Report("Error in LiveWallpaper subscriptions definition. Array members should be strings.");
        }
        if (std::strcmp(RValue_GetString(name), "desktop_mouse") == 0) {
            Runner_RunConsole()->Output("LiveWallpaper: mouse input enabled\n");
            HookDesktopMouse();
        }
        RValue_ArrayStore(&list, i, name);
    }
    RValue body, wrapper;
    RValue_InitUndefined(&body);
    RValue_InitUndefined(&wrapper);
    Struct_NewValue(&body);
    body.obj->AddString("subscriber", "win_runner");
    body.obj->AddValue("subscriptions", &list);
    Struct_NewValue(&wrapper);
    wrapper.obj->AddString("type", "subscriptions");
    wrapper.obj->AddValue("value", &body);
    WallpaperRecords& r = Wallpaper_Records();
    DropRecord(r.subscriptionData);
    r.subscriptionsPacket = JsonOf(&wrapper);
    RValue_Free(&wrapper);
    RValue_Free(&body);
    RValue_Free(&list);
    RValue empty;
    RValue_InitUndefined(&empty);
    Struct_NewValue(&empty);
    r.subscriptionData = MakeRecord("subscription_data", &empty);
    RValue_Free(&empty);
    if (g_Switches.wallpaper) SendText(r.subscriptionsPacket);
}

// The read fails while the record does not exist.
bool ReadRecordValue(QBObjectBase* record, RValue* out) {
    RValue* value = record ? MemberOf(record, "value") : nullptr;
    if (!value) return false;
    RValue_Copy(out, value);
    return true;
}

bool GetWallpaperConfig(CInstance*, int32_t, RValue* out) { return ReadRecordValue(Wallpaper_Records().config, out); }
bool GetSubscriptionData(CInstance*, int32_t, RValue* out) {
    return ReadRecordValue(Wallpaper_Records().subscriptionData, out);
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
    const WallpaperRecords& r = Wallpaper_Records();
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
        ResetConfig();
    }
    json_object_put(root);
}

// Start-up in wallpaper mode: the link, which the step drives from then on.
void Wallpaper_StartNetwork() { Wallpaper_StartLink(WallpaperLinkSettings{}); }

void Wallpaper_NetworkUpdate() {
    if (s_link) s_link->Process(Timing_Time());
}

void Wallpaper_RegisterFunctions() {
    Function_Add("wallpaper_set_config", F_WallpaperSetConfig, 1, true);
    Function_Add("wallpaper_set_subscriptions", F_WallpaperSetSubscriptions, 1, true);
}

void Wallpaper_BindVariables() {
    Variable_BuiltIn_Bind("wallpaper_config", GetWallpaperConfig, nullptr);
    Variable_BuiltIn_Bind("wallpaper_subscription_data", GetSubscriptionData, nullptr);
}

void Wallpaper_Shutdown() {
    WallpaperRecords& r = Wallpaper_Records();
    DropRecord(r.config);
    DropRecord(r.subscriptionData);
    r = WallpaperRecords{};
}
