// The platform family: the built-ins other ports implement against their own services. Those
// with work on this platform come first, then the fixed-answer names of the table.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Buffer_Digest.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_String.h"
#include "Console.h"
#include "Function_Args.h"
#include "Function_DS.h"
#include "Function_Library.h"
#include "Function_Platform.h"
#include "Function_VertexBuffer.h"
#include "Graphics_DrawView.h"
#include "HostSystem.h"
#include "Game_Load.h"
#include "IO_InputRecorder.h"
#include "IO_Main.h"
#include "LoadSave.h"
#include "MemoryManager.h"
#include "Networking_Main.h"
#include "Support_UTF8.h"
#include "Timing.h"
#include "Video_Player.h"
#include "Win32_Mapping.h"
#include "Win32_OS.h"
#include "Win32_WindowM.h"


bool g_ReleaseMode = false;

namespace {

// ---- Application surface, density, GUI size ----------------------------------------------------

void F_SurfaceEnable(BUILTIN_PARAMS) {
    const double wanted = FnArgs(argc, args).Real(0);
    MappingWorld& world = Mapping_World();
    if (world.surfaceWanted) {
        Display_Settings().surfaceSavedWidth = world.surfaceWidth;
        Display_Settings().surfaceSavedHeight = world.surfaceHeight;
    }
    world.surfaceWanted = wanted > 0.5;
}
void F_SurfaceIsEnabled(BUILTIN_PARAMS) { RValue_SetReal(&result, Mapping_World().surfaceWanted ? 1 : 0); }
void F_SurfaceDrawEnable(BUILTIN_PARAMS) { Display_Settings().surfaceAutoDraw = FnArgs(argc, args).Real(0) > 0.5; }
void F_GetPosition(BUILTIN_PARAMS) {
    int32_t area[4] = {};
    Window_GetDrawArea(&area[0], &area[1], &area[2], &area[3]);
    RValueArray* array = FunctionArray_Create(&result, 4, nullptr);
    for (int i = 0; i < 4; ++i) RValue_InitReal(&array->items[i], area[i]);
}
void F_DpiX(BUILTIN_PARAMS) { RValue_SetReal(&result, OS_GetDPIX()); }
void F_DpiY(BUILTIN_PARAMS) { RValue_SetReal(&result, OS_GetDPIY()); }

}  // namespace

// The GUI size along one axis: the size set, else the window's (GUI maximise or no application
// surface) or the surface's, divided by the axis's scale (0 counts as 1).
static int32_t GUIExtent(int32_t set, int32_t client, int32_t surface, float scale) {
    const DisplaySettings& d = Display_Settings();
    double size = set;
    if (size < 0) size = d.guiMaximise || !Mapping_World().surfaceWanted || surface <= 0 ? client : surface;
    return int32_t(std::trunc(size / (scale == 0 ? 1.0 : scale)));
}

int32_t Display_GetGUIWidth() {
    const MappingWorld& world = Mapping_World();
    const int32_t client = world.clientWidth > 0 ? world.clientWidth : Window_GetClientWidth();
    return GUIExtent(Display_Settings().guiWidth, client, world.surfaceWidth, Display_Settings().guiScaleX);
}

int32_t Display_GetGUIHeight() {
    const MappingWorld& world = Mapping_World();
    const int32_t client = world.clientHeight > 0 ? world.clientHeight : Window_GetClientHeight();
    return GUIExtent(Display_Settings().guiHeight, client, world.surfaceHeight, Display_Settings().guiScaleY);
}

namespace {

void F_GuiWidth(BUILTIN_PARAMS) { RValue_SetReal(&result, Display_GetGUIWidth()); }
void F_GuiHeight(BUILTIN_PARAMS) { RValue_SetReal(&result, Display_GetGUIHeight()); }
void F_SetGuiSize(BUILTIN_PARAMS) {
    FnArgs a(argc, args);
    const int32_t w = a.Int32(0), h = a.Int32(1);
    DisplaySettings& d = Display_Settings();
    d.guiWidth = w;
    d.guiHeight = h;
    d.guiMaximise = false;
    d.guiOffsetX = d.guiOffsetY = kGuiOffsetNotGiven;
    d.guiScaleX = d.guiScaleY = 1.0f;
    Display_UpdateGUISize();
    RValue_SetReal(&result, 0);
}
void F_SetGuiMaximise(BUILTIN_PARAMS) {
    FnArgs a(argc, args);
    DisplaySettings& d = Display_Settings();
    d.guiMaximise = true;
    d.guiOffsetX = d.guiOffsetY = kGuiOffsetNotGiven;
    d.guiScaleX = d.guiScaleY = 1.0f;
    d.guiWidth = d.guiHeight = -1;
    if (!(argc == 2 && a.Real(0) == -1 && a.Real(1) == -1)) {
        if (argc > 0) d.guiScaleX = a.Float(0);
        if (argc > 1) d.guiScaleY = a.Float(1);
        if (argc > 2) d.guiOffsetX = a.Float(2);
        if (argc > 3) d.guiOffsetY = a.Float(3);
    }
    Display_UpdateGUISize();
}
void F_HasFocus(BUILTIN_PARAMS) { RValue_SetReal(&result, Window_HasFocus() ? 1 : 0); }

// ---- Mouse by device ---------------------------------------------------------------------------

void F_DeviceMouseX(BUILTIN_PARAMS) { RValue_SetReal(&result, Window_DeviceMouseRoomX(FnArgs(argc, args).Int32(0))); }
void F_DeviceMouseY(BUILTIN_PARAMS) { RValue_SetReal(&result, Window_DeviceMouseRoomY(FnArgs(argc, args).Int32(0))); }
void F_DeviceRawX(BUILTIN_PARAMS) { RValue_SetReal(&result, Window_GetDeviceMouseX(FnArgs(argc, args).Int32(0))); }
void F_DeviceRawY(BUILTIN_PARAMS) { RValue_SetReal(&result, Window_GetDeviceMouseY(FnArgs(argc, args).Int32(0))); }
// The device's mouse through the window-to-GUI transform; devices outside 0-9 leave undefined.
template <bool kY>
void F_DeviceToGui(BUILTIN_PARAMS) {
    const int32_t device = FnArgs(argc, args).Int32(0);
    if (device < 0 || device > 9) return;
    float gui[2] = {};
    Window_ToGUI(float(Window_GetDeviceMouseX(device)), float(Window_GetDeviceMouseY(device)), &gui[0], &gui[1]);
    RValue_SetReal(&result, std::floor(gui[kY]));
}

// (device, button) through one of the input layer's three checks.
template <void (*kCheck)(double*, int32_t, int32_t)>
void F_DeviceButton(BUILTIN_PARAMS) {
    FnArgs a(argc, args);
    const int32_t device = a.Int32(0), button = a.Int32(1);
    double answer = 0;
    kCheck(&answer, button, device);
    RValue_SetReal(&result, answer);
}

// ---- The operating system ----------------------------------------------------------------------

void F_OsGetInfo(BUILTIN_PARAMS) {
    const int32_t map = DS_Map_CreateFromPairs(0);
    const HostOSInfo info = Host()->OSInfo();
    DS_Map_AddString(map, "os_name", info.sysname.c_str());
    DS_Map_AddString(map, "os_release", info.release.c_str());
    DS_Map_AddString(map, "os_machine", info.machine.c_str());
    int32_t adapters = 0;
    for (const HostNetAdapter& adapter : Host()->NetworkAdapters())
        if (adapter.up && !adapter.loopback) ++adapters;
    DS_Map_AddNumber(map, "network_adapters", adapters);
    const std::string guid = OS_ReadMachineGuid();
    if (DS_Map_GetByIndex(map)) {
        if (guid != "NOT YET SUPPORTED") DS_Map_AddString(map, "udid", guid.substr(0, 2047).c_str());
        DS_Map_AddNumber(map, "is64bit", sizeof(void*) == 8 ? 1 : 0);
    }
    RValue_SetReal(&result, map);
}
void F_OsGetLanguage(BUILTIN_PARAMS) { RValue_SetString(&result, OS_GetLanguage()); }
void F_OsGetRegion(BUILTIN_PARAMS) { RValue_SetString(&result, OS_GetRegion()); }
void F_OsGetConfig(BUILTIN_PARAMS) {
    RValue_SetString(&result, g_GameHeader.configName.empty() ? "Default" : g_GameHeader.configName.c_str());
}
void F_OsIsNetworkConnected(BUILTIN_PARAMS) {
    const int32_t attempt = argc > 0 ? FnArgs(argc, args).Int32(0) : 1;
    RValue_SetBool(&result, false);
    if (attempt < 0 || attempt > 3) {
        Error_Report("os_is_network_connected called with unsupported attempt_connection parameter (%d)\n", attempt);
        return;
    }
    RValue_SetBool(&result, OS_IsNetworkConnected());
}
void F_OsIsPaused(BUILTIN_PARAMS) { RValue_SetReal(&result, PauseEvent_IsPaused() ? 1 : 0); }
void F_ReadBool(BUILTIN_PARAMS) { (void)FnArgs(argc, args).Bool(0); }
void F_ReadTwoBoolsZero(BUILTIN_PARAMS) {
    FnArgs a(argc, args);
    (void)a.Bool(0);
    (void)a.Bool(1);
    RValue_SetReal(&result, 0);
}
void F_Zero(BUILTIN_PARAMS) { RValue_SetReal(&result, 0); }
void F_MinusOne(BUILTIN_PARAMS) { RValue_SetReal(&result, -1); }
void F_One(BUILTIN_PARAMS) { RValue_SetReal(&result, 1); }
void F_Windows8(BUILTIN_PARAMS) {
    g_DebugConsole->Output("Windows8 functionality not supported\n");
    RValue_SetReal(&result, 0);
}
void F_Uwp(BUILTIN_PARAMS) {
    g_DebugConsole->Output("Windows UWP functionality not supported\n");
    RValue_SetReal(&result, 0);
}
void F_UrlOpen(BUILTIN_PARAMS) {
    RValue_SetReal(&result, 0);
    if (argc != 1) {
        Error_Report("Illegal argument count");
        return;
    }
    if (RValue_Kind(&args[0]) != KIND_STRING) {
        Error_Report("Illegal argument type");
        return;
    }
    RValue_SetReal(&result, Url_Open(RValue_GetString(&args[0])));
}
// The longer forms open the first argument the same way; window targets and features mean
// nothing to the desktop opener.
void F_UrlOpenFirst(BUILTIN_PARAMS) { F_UrlOpen(result, nullptr, nullptr, argc > 0 ? 1 : 0, args); }
void F_UrlGetDomain(BUILTIN_PARAMS) { RValue_SetString(&result, "localhost"); }
void F_GetTimer(BUILTIN_PARAMS) { RValue_SetReal(&result, double(Timing_Time())); }
void F_ReleaseMode(BUILTIN_PARAMS) {
    g_ReleaseMode = FnArgs(argc, args).Real(0) >= 0.5;
    Buffer_Vertex_SetValidation(!g_ReleaseMode);  // the vertex writers' unchecked forms in release mode
}
void F_ShopLeaveRating(BUILTIN_PARAMS) {
    FnArgs a(argc, args);
    for (int i = 0; i < 4; ++i) (void)a.String(i);
    RValue_SetReal(&result, 0);
}

// ---- Analytics and the stub strings ------------------------------------------------------------

void F_AnalyticsEvent(BUILTIN_PARAMS) { (void)FnArgs(argc, args).String(0); }
void F_AnalyticsEventExt(BUILTIN_PARAMS) {
    (void)FnArgs(argc, args).String(0);
    bool malformed = false;
    for (int i = 1; i + 1 < argc; i += 2)
        if (RValue_Kind(&args[i]) != KIND_STRING || RValue_Kind(&args[i + 1]) != KIND_NUMBER) malformed = true;
    if (malformed) Error_Report("malformed analytics parameter must be string, number pair");
}
void F_EmptyString(BUILTIN_PARAMS) { RValue_SetString(&result, ""); }

// ---- Virtual keys -----------------------------------------------------------------------------

// The on-screen key records are the input layer's, which tests them against the pointers each
// step: a handle is its slot + 1.
constexpr int32_t kVirtualKeyCount = kIOVirtualKeyCount;
constexpr uint16_t kVirtualKeyInUse = kIOVirtualKeyInUse, kVirtualKeyShown = kIOVirtualKeyShown;
using VirtualKeyRecord = IOVirtualKey;

VirtualKeyRecord* VirtualKeyOf(int argc, RValue* args) {
    const int32_t slot = FnArgs(argc, args).Int32(0) - 1;
    if (slot < 0 || slot >= kVirtualKeyCount) {
        Error_Report("Illegal virtual key handle");
        return nullptr;
    }
    return &IO_VirtualKeys()[slot];
}

void F_VirtualKeyAdd(BUILTIN_PARAMS) {
    FnArgs a(argc, args);
    RValue_SetReal(&result, -1);
    for (int32_t i = 0; i < kVirtualKeyCount; ++i) {
        VirtualKeyRecord& k = IO_VirtualKeys()[i];
        if (k.flags != 0) continue;
        k.left = a.Int32(0);
        k.top = a.Int32(1);
        k.width = a.Int32(2);
        k.height = a.Int32(3);
        k.right = k.left + k.width;
        k.bottom = k.top + k.height;
        k.key = a.Int32(4);
        k.state = k.extra = 0;
        k.flags = kVirtualKeyInUse;
        RValue_SetReal(&result, i + 1);
        return;
    }
}
// A deleted key is free again, also when it was shown: a record is free only with no flags set.
void F_VirtualKeyDelete(BUILTIN_PARAMS) {
    if (VirtualKeyRecord* k = VirtualKeyOf(argc, args)) k->flags = 0;
}
void F_VirtualKeyShow(BUILTIN_PARAMS) {
    if (VirtualKeyRecord* k = VirtualKeyOf(argc, args)) k->flags |= kVirtualKeyShown;
}
void F_VirtualKeyHide(BUILTIN_PARAMS) {
    if (VirtualKeyRecord* k = VirtualKeyOf(argc, args)) k->flags &= uint16_t(~kVirtualKeyShown);
}

// ---- The cloud service (none on this platform) ---------------------------------------------------

// Exactly two arguments, at least one of them a string.
bool CloudArgumentsUsable(int argc, RValue* args) {
    if (argc != 2) {
        Error_Report("Illegal argument count");
        return false;
    }
    if (RValue_Kind(&args[0]) != KIND_STRING && RValue_Kind(&args[1]) != KIND_STRING) {
        Error_Report("Illegal argument type");
        return false;
    }
    return true;
}
// No request is made and no event follows; the answer is the request counter as it stands.
double CloudRequestAnswer() { return double(*Async_RequestCounter()); }

void F_CloudStringSave(BUILTIN_PARAMS) {
    RValue_SetReal(&result, 0);
    if (!CloudArgumentsUsable(argc, args)) return;
    RValue_SetReal(&result, CloudRequestAnswer());
}
void F_CloudFileSave(BUILTIN_PARAMS) {
    RValue_SetReal(&result, 0);
    if (!CloudArgumentsUsable(argc, args)) return;
    const char* name = RValue_GetString(&args[0]);
    if (!name) name = "";
    char path[2048];
    LoadSave_ResolveSavePath(path, sizeof path, name);
    if (!path[0] || !LoadSave_FileExistsRaw(path)) LoadSave_ResolveBundlePath(path, sizeof path, name);
    if (!path[0] || !LoadSave_FileExistsRaw(path)) {
        g_DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", name);
        return;
    }
    size_t size = 0;
    uint8_t* contents = LoadSave_ReadFileLimited(path, kLoadSaveMaxWholeFile, 1, &size, nullptr);
    if (!contents) {
        g_DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", path);
        return;
    }
    MemoryManager_Free(contents);
    RValue_SetReal(&result, CloudRequestAnswer());
}
void F_CloudSynchronise(BUILTIN_PARAMS) { RValue_SetReal(&result, CloudRequestAnswer()); }

// ---- Digests and base64 of texts and files -------------------------------------------------------

// The 16-bit form of a text: one little-endian unit per code point below 0x10000, else its low
// 16 bits followed by the rest shifted down by 16.
std::vector<uint8_t> SixteenBitForm(const char* text) {
    std::vector<uint8_t> bytes;
    const char* p = text;
    while (*p) {
        const uint32_t c = UTF8_DecodeChar(&p);
        for (uint32_t unit : {c & 0xFFFF, c >> 16}) {
            bytes.push_back(uint8_t(unit));
            bytes.push_back(uint8_t(unit >> 8));
            if (c < 0x10000) break;
        }
    }
    return bytes;
}

// A file's bytes: from the save area when it is there, else from the game's files; null when
// neither has it.
uint8_t* ReadDigestFile(const char* name, int32_t* size) {
    if (LoadSave_FileExists(name, 0)) return LoadSave_ReadSaveFile(name, size, 0);
    if (LoadSave_BundleFileExists(name)) return LoadSave_ReadBundleFile(name, size);
    return nullptr;
}

struct MD5Digest {
    static std::string Of(const void* bytes, size_t count) {
        MD5State state;
        MD5_Init(&state);
        MD5_Update(&state, bytes, count);
        MD5_Final(&state);
        char hex[33];
        for (int i = 0; i < 16; ++i) std::snprintf(hex + 2 * i, 3, "%02x", state.digest[i]);
        return hex;
    }
};
struct SHA1Digest {
    static std::string Of(const void* bytes, size_t count) {
        SHA1State state;
        SHA1_Init(&state);
        SHA1_Update(&state, bytes, count);
        SHA1_Final(&state);
        char hex[41];
        for (int i = 0; i < 5; ++i) std::snprintf(hex + 8 * i, 9, "%08x", state.chain[i]);
        return hex;
    }
};

template <typename Digest>
void F_DigestUtf8(BUILTIN_PARAMS) {
    const char* text = FnArgs(argc, args).String(0);
    RValue_SetString(&result, Digest::Of(text, std::strlen(text)).c_str());
}
template <typename Digest>
void F_DigestUnicode(BUILTIN_PARAMS) {
    const std::vector<uint8_t> units = SixteenBitForm(FnArgs(argc, args).String(0));
    RValue_SetString(&result, Digest::Of(units.data(), units.size()).c_str());
}
template <typename Digest>
void F_DigestFile(BUILTIN_PARAMS) {
    int32_t size = 0;
    uint8_t* bytes = ReadDigestFile(FnArgs(argc, args).String(0), &size);
    RValue_SetString(&result, bytes ? Digest::Of(bytes, size_t(size)).c_str() : "");
    MemoryManager_Free(bytes);
}

void F_Base64Encode(BUILTIN_PARAMS) {
    const char* text = FnArgs(argc, args).String(0);
    const int32_t length = int32_t(std::strlen(text));
    std::vector<char> out(size_t(4) * length / 3 + 4, 0);
    Base64_Encode(text, length, out.data(), int32_t(out.size()));
    RValue_SetString(&result, out.data());
}
void F_Base64Decode(BUILTIN_PARAMS) {
    const char* text = FnArgs(argc, args).String(0);
    const int32_t length = int32_t(std::strlen(text));
    std::vector<uint8_t> out(size_t(3) * length / 4 + 4, 0);
    Base64_Decode(text, int32_t(out.size()) - 1, out.data(), true);
    RValue_SetString(&result, reinterpret_cast<const char*>(out.data()));
}

// ---- Input recording and playback -------------------------------------------------------------

void F_InputPlayback(BUILTIN_PARAMS) {
    InputRecorder_Load(FnArgs(argc, args).String(0));
    InputRecorder_StartPlayback();  // refuses by itself when nothing could be loaded
}
void F_RecordInputPlayback(BUILTIN_PARAMS) { InputRecorder_StartRecording(FnArgs(argc, args).Int32(0)); }
void F_SaveInputPlayback(BUILTIN_PARAMS) { InputRecorder_Save(FnArgs(argc, args).String(0)); }

BuiltinCallback FixedAnswerBody(FixedAnswer answer) {
    switch (answer) {
    case FixedAnswer::MinusOne: return F_MinusOne;
    case FixedAnswer::Zero: return F_Zero;
    case FixedAnswer::Windows8: return F_Windows8;
    case FixedAnswer::Uwp: return F_Uwp;
    }
    return F_Zero;
}

}  // namespace

void InitFunctions_Platform() {
    // Each run starts without virtual keys.
    for (int32_t i = 0; i < kVirtualKeyCount; ++i) IO_VirtualKeys()[i] = VirtualKeyRecord{};
    Function_Add("application_surface_enable", F_SurfaceEnable, 1, true);
    Function_Add("application_surface_is_enabled", F_SurfaceIsEnabled, 0, true);
    Function_Add("application_surface_draw_enable", F_SurfaceDrawEnable, 1, true);
    Function_Add("application_get_position", F_GetPosition, 0, true);
    Function_Add("display_get_dpi_x", F_DpiX, 0, true);
    Function_Add("display_get_dpi_y", F_DpiY, 0, true);
    Function_Add("display_get_gui_width", F_GuiWidth, 0, true);
    Function_Add("display_get_gui_height", F_GuiHeight, 0, true);
    Function_Add("display_set_gui_size", F_SetGuiSize, 2, true);
    Function_Add("display_set_gui_maximise", F_SetGuiMaximise, 2, true);
    Function_Add("display_set_gui_maximize", F_SetGuiMaximise, 2, true);
    Function_Add("window_has_focus", F_HasFocus, 0, true);
    Function_Add("device_mouse_x", F_DeviceMouseX, 1, true);
    Function_Add("device_mouse_y", F_DeviceMouseY, 1, true);
    Function_Add("device_mouse_x_to_gui", F_DeviceToGui<false>, 1, true);
    Function_Add("device_mouse_y_to_gui", F_DeviceToGui<true>, 1, true);
    Function_Add("device_mouse_raw_x", F_DeviceRawX, 1, true);
    Function_Add("device_mouse_raw_y", F_DeviceRawY, 1, true);
    Function_Add("os_get_info", F_OsGetInfo, 0, true);
    Function_Add("os_get_language", F_OsGetLanguage, 0, true);
    Function_Add("os_get_region", F_OsGetRegion, 0, true);
    Function_Add("os_get_config", F_OsGetConfig, 0, true);
    Function_Add("os_is_network_connected", F_OsIsNetworkConnected, 0, true);
    Function_Add("os_is_paused", F_OsIsPaused, 0, true);
    Function_Add("os_powersave_enable", F_ReadBool, 1, true);
    Function_Add("os_lock_orientation", F_Zero, 1, true);
    Function_Add("os_set_orientation_lock", F_ReadTwoBoolsZero, 2, true);
    Function_Add("os_check_permission", F_Zero, 1, true);
    Function_Add("os_request_permission", F_Zero, 1, true);
    Function_Add("url_open", F_UrlOpen, 1, true);
    Function_Add("url_open_ext", F_UrlOpenFirst, 2, true);
    Function_Add("url_open_full", F_UrlOpenFirst, 3, true);
    Function_Add("url_get_domain", F_UrlGetDomain, 1, true);
    Function_Add("get_timer", F_GetTimer, 0, true);
    Function_Add("code_is_compiled", F_One, 0, true);
    Function_Add("txl_release_mode", F_ReleaseMode, 1, true);
    Function_Add("device_get_tilt_x", F_Zero, 0, true);
    Function_Add("device_get_tilt_y", F_Zero, 0, true);
    Function_Add("device_get_tilt_z", F_Zero, 0, true);
    Function_Add("Quibo_IsKeypadOpen", F_Zero, 0, true);
    Function_Add("device_is_keypad_open", F_Zero, 0, true);
    Function_Add("shop_leave_rating", F_ShopLeaveRating, 4, true);
    Video_RegisterFunctions();
    Function_Add("device_mouse_check_button", F_DeviceButton<IO_DeviceMouseCheck>, 2, true);
    Function_Add("device_mouse_check_button_pressed", F_DeviceButton<IO_DeviceMousePressed>, 2, true);
    Function_Add("device_mouse_check_button_released", F_DeviceButton<IO_DeviceMouseReleased>, 2, true);
    Function_Add("virtual_key_add", F_VirtualKeyAdd, 5, true);
    Function_Add("virtual_key_delete", F_VirtualKeyDelete, 1, true);
    Function_Add("virtual_key_show", F_VirtualKeyShow, 1, true);
    Function_Add("virtual_key_hide", F_VirtualKeyHide, 1, true);
    Function_Add("analytics_event", F_AnalyticsEvent, 1, true);
    Function_Add("analytics_event_ext", F_AnalyticsEventExt, -1, true);
    Function_Add("cloud_file_save", F_CloudFileSave, 2, true);
    Function_Add("cloud_string_save", F_CloudStringSave, 2, true);
    Function_Add("cloud_synchronise", F_CloudSynchronise, 0, true);
    Function_Add("md5_string_utf8", F_DigestUtf8<MD5Digest>, 1, true);
    Function_Add("md5_string_unicode", F_DigestUnicode<MD5Digest>, 1, true);
    Function_Add("md5_file", F_DigestFile<MD5Digest>, 1, true);
    Function_Add("sha1_string_utf8", F_DigestUtf8<SHA1Digest>, 1, true);
    Function_Add("sha1_string_unicode", F_DigestUnicode<SHA1Digest>, 1, true);
    Function_Add("sha1_file", F_DigestFile<SHA1Digest>, 1, true);
    Function_Add("base64_encode", F_Base64Encode, 1, true);
    Function_Add("base64_decode", F_Base64Decode, 1, true);
    Function_Add("ktz_input_playback", F_InputPlayback, 1, true);
    Function_Add("ktz_record_input_playback", F_RecordInputPlayback, 1, true);
    Function_Add("ktz_save_input_playback", F_SaveInputPlayback, 1, true);
    Function_Add("extension_stubfunc_string", F_EmptyString, 0, true);
    for (size_t i = 0; i < kFixedAnswerNameCount; ++i)
        Function_Add(kFixedAnswerNames[i].name, FixedAnswerBody(kFixedAnswerNames[i].answer), -1, true);
}
