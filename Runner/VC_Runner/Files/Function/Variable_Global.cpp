#include "Variable_Global.h"

#include "Code_Args.h"
#include "Code_Array.h"
#include "Code_Error.h"
#include "Code_Main.h"
#include "Code_String.h"
#include "Console.h"
#include "Function_Instance.h"
#include "Function_Math.h"
#include "Function_Object.h"
#include "Game_Load.h"
#include "Graphics_RoomDraw.h"
#include "Graphics_Support.h"
#include "LoadSave.h"
#include "Object_Class.h"
#include "Object_Event.h"
#include "Room_Class.h"
#include "Run_State.h"
#include "Run_Process.h"
#include "Timing.h"
#include "Variable_Instance.h"
#include "Win32_Files.h"

#include <cmath>
#include <cstring>
#include <ctime>
#include <iterator>
#include <limits>
#include <string>

GlobalVariableState g_GlobalVariables;
RunningArguments g_RunningArguments;

namespace {

bool GlobalNumber(double n, RValue* out) { return Variable_ReadNumber(n, out); }

// nearest(n) as a 32-bit integer; values outside the range saturate.
int32_t NearestInt(const RValue* in) {
    const double n = std::nearbyint(RValue_AsReal(in));
    if (std::isnan(n)) return 0;
    return static_cast<int32_t>(std::fmax(std::fmin(n, 2147483647.0), -2147483648.0));
}

bool GetUndefined(CInstance*, int32_t, RValue* out) {
    RValue_Free(out);
    RValue_InitUndefined(out);
    return true;
}
bool GetZero(CInstance*, int32_t, RValue* out) { return GlobalNumber(0, out); }

bool GetPointerInvalid(CInstance*, int32_t, RValue* out) {
    RValue_Free(out);
    out->i64 = -1;
    out->kind = KIND_PTR;
    return true;
}
bool GetPointerNull(CInstance*, int32_t, RValue* out) {
    RValue_Free(out);
    out->i64 = 0;
    out->kind = KIND_PTR;
    return true;
}
bool GetNaN(CInstance*, int32_t, RValue* out) { return GlobalNumber(std::numeric_limits<double>::quiet_NaN(), out); }
bool GetInfinity(CInstance*, int32_t, RValue* out) {
    return GlobalNumber(std::numeric_limits<double>::infinity(), out);
}

bool ReadRoomRef(int32_t room, RValue* out) { return Variable_ReadRef(REF_ROOM, room, out); }
bool GetRoom(CInstance*, int32_t, RValue* out) { return ReadRoomRef(g_RunRoom.currentIndex, out); }
// An empty room order has no first or last room: -1.
bool GetRoomFirst(CInstance*, int32_t, RValue* out) {
    const auto& order = g_GameHeader.roomOrder;
    return ReadRoomRef(order.empty() ? -1 : int32_t(order.front()), out);
}
bool GetRoomLast(CInstance*, int32_t, RValue* out) {
    const auto& order = g_GameHeader.roomOrder;
    return ReadRoomRef(order.empty() ? -1 : int32_t(order.back()), out);
}
// Only a request: the room changes at the next room switch.
bool SetRoom(CInstance*, int32_t, const RValue* in) {
    Command_RoomGoto(Arg_ReadInt32(in, 0));
    return true;
}

bool GetTransitionKind(CInstance*, int32_t, RValue* out) { return GlobalNumber(g_RunCommand.transitionKind, out); }
bool SetTransitionKind(CInstance*, int32_t, const RValue*) {
    Console_Output(
        "BUG: Room transitions don't function well - setting to 0 - look at Variable_BuiltIn SV_TransitionKind() .\n");
    g_RunCommand.transitionKind = 0;
    return true;
}
bool SetIgnored(CInstance*, int32_t, const RValue*) { return true; }

bool GetScore(CInstance*, int32_t, RValue* out) { return GlobalNumber(g_RunCommand.score, out); }
bool SetScore(CInstance*, int32_t, const RValue* in) {
    g_RunCommand.score = NearestInt(in);
    return true;
}

bool GetLives(CInstance*, int32_t, RValue* out) { return GlobalNumber(g_RunCommand.lives, out); }
// The no-more-lives event runs on the crossing only, measured against the count before the write.
bool SetLives(CInstance*, int32_t, const RValue* in) {
    const double old = g_RunCommand.lives;
    g_RunCommand.lives = NearestInt(in);
    if (old > 0 && g_RunCommand.lives < 1) Run_PerformEventAll(7, 6);
    return true;
}

bool GetHealth(CInstance*, int32_t, RValue* out) { return GlobalNumber(g_RunCommand.health, out); }
bool SetHealth(CInstance*, int32_t, const RValue* in) {
    const double old = g_RunCommand.health;
    g_RunCommand.health = RValue_AsReal(in);
    if (old > 0 && g_RunCommand.health <= 0) Run_PerformEventAll(7, 9);
    return true;
}

bool GetGameId(CInstance*, int32_t, RValue* out) { return GlobalNumber(g_RunCommand.gameId, out); }
bool GetGameDisplayName(CInstance*, int32_t, RValue* out) {
    RValue_SetString(out, Game_DisplayName());
    return true;
}
bool GetGameProjectName(CInstance*, int32_t, RValue* out) {
    RValue_SetString(out, g_GameHeader.name.c_str());
    return true;
}

bool GetSaveDirectory(CInstance*, int32_t, RValue* out) {
    RValue_SetDirectoryString(out, LoadSave_SaveDirectory().c_str());
    return true;
}
bool GetTemporaryDirectory(CInstance*, int32_t, RValue* out) {
    RValue_SetDirectoryString(out, Win32_GetTemporaryDirectory());
    return true;
}
bool GetCacheDirectory(CInstance*, int32_t, RValue* out) {
    RValue_SetDirectoryString(out, Win32_GetCacheDirectory());
    return true;
}
bool GetWorkingDirectory(CInstance*, int32_t, RValue* out) {
    RValue_SetDirectoryString(out, Game_WorkingDirectory());
    return true;
}
bool GetProgramDirectory(CInstance*, int32_t, RValue* out) {
    const std::string& path = Win32_GetProgramPath();
    const size_t slash = path.find_last_of("/\\");
    RValue_SetDirectoryString(out, slash == std::string::npos ? "" : path.substr(0, slash + 1).c_str());
    return true;
}

// Read straight from the room's active list: game code walks every index up to the count.
bool GetInstanceCount(CInstance*, int32_t, RValue* out) {
    if (!g_RunRoom.current) return GlobalNumber(-1, out);
    return GlobalNumber(static_cast<double>(g_RunRoom.current->active.size()), out);
}
bool GetInstanceId(CInstance*, int32_t arrayIndex, RValue* out) {
    const CInstance* instance = Instance_RoomActiveAt(arrayIndex);
    return GlobalNumber(instance ? instance->m_id : -4, out);
}

bool GetRoomSpeed(CInstance*, int32_t, RValue* out) { return GlobalNumber(GameSpeed_GetFPS(g_GameSpeed), out); }
// The room's own speed comes with the rooms: until then the game-speed clock carries it.
bool SetRoomSpeed(CInstance*, int32_t, const RValue* in) {
    const double n = RValue_AsReal(in);
    if (!(std::nearbyint(n) > 0)) {
        Error_Report("Trying to set the room speed to a value <= 0.");
        return false;
    }
    GameSpeed_SetFPS(g_GameSpeed, n);
    return true;
}

// The current room's own settings: -1 (the caption: empty) without a room, where writes do nothing.
template <int32_t CRoom::*Field>
bool GetRoomInt(CInstance*, int32_t, RValue* out) {
    const CRoom* room = g_RunRoom.current;
    return GlobalNumber(room ? room->*Field : -1, out);
}
template <int32_t CRoom::*Field>
bool SetRoomInt(CInstance*, int32_t, const RValue* in) {
    if (CRoom* room = g_RunRoom.current) room->*Field = NearestInt(in);
    return true;
}
bool GetRoomCaption(CInstance*, int32_t, RValue* out) {
    RValue_SetString(out, g_RunRoom.current ? g_RunRoom.current->caption.c_str() : "");
    return true;
}
// A value that is not a string leaves the room without a caption.
bool SetRoomCaption(CInstance*, int32_t, const RValue* in) {
    if (CRoom* room = g_RunRoom.current) {
        const char* text = RValue_GetString(in);
        room->caption = text ? text : "";
    }
    return true;
}
bool GetRoomPersistent(CInstance*, int32_t, RValue* out) {
    const CRoom* room = g_RunRoom.current;
    return GlobalNumber(room ? (room->persistent ? 1 : 0) : -1, out);
}
bool TrueIsh(const RValue* in) { return std::nearbyint(RValue_AsReal(in)) > 0.5; }
bool SetRoomPersistent(CInstance*, int32_t, const RValue* in) {
    if (CRoom* room = g_RunRoom.current) room->persistent = TrueIsh(in);
    return true;
}

bool GetFps(CInstance*, int32_t, RValue* out) { return GlobalNumber(g_RunTiming.measuredFps, out); }
// The rate the last frame's own time would give; 0 before a frame has been timed.
bool GetFpsReal(CInstance*, int32_t, RValue* out) {
    const int64_t micros = g_RunTiming.previousFrameTime;
    return GlobalNumber(micros > 0 ? double(float(1e6 / double(micros))) : 0, out);
}
bool GetDebugMode(CInstance*, int32_t, RValue* out) { return GlobalNumber(g_GameHeader.noDebugOutput ? 0 : 1, out); }

bool GetViewCurrent(CInstance*, int32_t, RValue* out) {
    return GlobalNumber(g_RunRoom.current ? g_ViewCurrent : -1, out);
}

bool GetCursorSprite(CInstance*, int32_t, RValue* out) { return GlobalNumber(g_RunCommand.cursorSprite, out); }
bool SetCursorSprite(CInstance*, int32_t, const RValue* in) {
    g_RunCommand.cursorSprite = NearestInt(in);
    return true;
}


template <bool RunCommandState::*Flag>
bool GetShowFlag(CInstance*, int32_t, RValue* out) {
    return GlobalNumber(g_RunCommand.*Flag ? 1 : 0, out);
}
template <bool RunCommandState::*Flag>
bool SetShowFlag(CInstance*, int32_t, const RValue* in) {
    g_RunCommand.*Flag = TrueIsh(in);
    return true;
}
bool SetShowScore(CInstance* self, int32_t index, const RValue* in) {
    g_RunCommand.showScoreSet = true;
    return SetShowFlag<&RunCommandState::showScore>(self, index, in);
}

bool ReadRecord(const RefString* record, RValue* out) {
    RValue_SetString(out, record && record->text ? record->text : "");
    return true;
}
// The record becomes a copy of the value's text; a value that is not a string clears it.
void WriteRecord(RefString** record, const RValue* in) {
    const char* text = RValue_GetString(in);
    RefString* replacement = text ? RefString_Create(text) : nullptr;
    if (*record) RefString_Release(*record);
    *record = replacement;
}

template <RefString* RunCommandState::*Caption>
bool GetCaption(CInstance*, int32_t, RValue* out) {
    return ReadRecord(g_RunCommand.*Caption, out);
}
template <RefString* RunCommandState::*Caption>
bool SetCaption(CInstance*, int32_t, const RValue* in) {
    WriteRecord(&(g_RunCommand.*Caption), in);
    return true;
}

bool GetCurrentTime(CInstance*, int32_t, RValue* out) { return GlobalNumber(double(Timing_GameTime() / 1000), out); }

template <int Field>
bool GetCalendar(CInstance*, int32_t, RValue* out) {
    std::tm t{};
    Date_NowBrokenDown(&t);
    const int fields[] = {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_wday, t.tm_hour, t.tm_min, t.tm_sec};
    return GlobalNumber(fields[Field], out);
}

bool GetEventType(CInstance*, int32_t, RValue* out) { return GlobalNumber(g_CurrentEventType, out); }
bool GetEventNumber(CInstance*, int32_t, RValue* out) { return GlobalNumber(g_CurrentEventNumber, out); }
bool GetEventObject(CInstance*, int32_t, RValue* out) { return GlobalNumber(g_CurrentEventObject, out); }

bool GetErrorOccurred(CInstance*, int32_t, RValue* out) {
    return GlobalNumber(g_GlobalVariables.errorOccurred ? 1 : 0, out);
}
// The payload is read as a double without conversion: numbers and booleans work, an integer,
// string or reference value clears the flag.
bool SetErrorOccurred(CInstance*, int32_t, const RValue* in) {
    const uint32_t kind = RValue_Kind(in);
    g_GlobalVariables.errorOccurred = (kind == KIND_NUMBER || kind == KIND_BOOL) && in->real >= 0.5;
    return true;
}
bool GetErrorLast(CInstance*, int32_t, RValue* out) { return ReadRecord(g_GlobalVariables.errorLast, out); }
bool SetErrorLast(CInstance*, int32_t, const RValue* in) {
    WriteRecord(&g_GlobalVariables.errorLast, in);
    return true;
}

// The whole of argument i as a copy; an index outside the arguments is an error.
bool GetArgument(CInstance*, int32_t arrayIndex, RValue* out) {
    if (arrayIndex < 0 || arrayIndex >= g_RunningArguments.count) {
        Error_Report("illegal access of argument, argument is not provided to script");
        return false;
    }
    RValue_CopyInto(out, &g_RunningArguments.values[arrayIndex]);
    return true;
}
// Replaces argument i whole (i is the index when 0 to 15, else 0); the arguments are the
// caller's, so a slot past their count is left alone.
bool SetArgument(CInstance*, int32_t arrayIndex, const RValue* in) {
    const int32_t n = arrayIndex >= 0 && arrayIndex <= 15 ? arrayIndex : 0;
    if (n < g_RunningArguments.count)
        RValue_SetIndexed(&g_RunningArguments.values[n], in, nullptr, ARRAY_INDEX_NONE);
    return true;
}
template <int N>
bool GetArgumentN(CInstance*, int32_t arrayIndex, RValue* out) {
    if (N >= g_RunningArguments.count) {
        RValue_Free(out);
        RValue_InitUndefined(out);
        return true;
    }
    return RValue_GetIndexed(out, &g_RunningArguments.values[N], nullptr, arrayIndex, false, false);
}
template <int N>
bool SetArgumentN(CInstance*, int32_t arrayIndex, const RValue* in) {
    if (N < g_RunningArguments.count) RValue_SetIndexed(&g_RunningArguments.values[N], in, nullptr, arrayIndex);
    return true;
}
bool GetArgumentCount(CInstance*, int32_t, RValue* out) { return GlobalNumber(g_RunningArguments.count, out); }

#define TXL_ARGUMENT_ROW(n) {"argument" #n, GetArgumentN<n>, SetArgumentN<n>}

const BuiltinBinding kGlobalBindings[] = {
    {"argument_relative", GetZero, nullptr},
    {"argument", GetArgument, SetArgument},
    TXL_ARGUMENT_ROW(0), TXL_ARGUMENT_ROW(1), TXL_ARGUMENT_ROW(2), TXL_ARGUMENT_ROW(3),
    TXL_ARGUMENT_ROW(4), TXL_ARGUMENT_ROW(5), TXL_ARGUMENT_ROW(6), TXL_ARGUMENT_ROW(7),
    TXL_ARGUMENT_ROW(8), TXL_ARGUMENT_ROW(9), TXL_ARGUMENT_ROW(10), TXL_ARGUMENT_ROW(11),
    TXL_ARGUMENT_ROW(12), TXL_ARGUMENT_ROW(13), TXL_ARGUMENT_ROW(14), TXL_ARGUMENT_ROW(15),
    {"argument_count", GetArgumentCount, nullptr},
    {"debug_mode", GetDebugMode, nullptr},
    {"pointer_invalid", GetPointerInvalid, nullptr},
    {"pointer_null", GetPointerNull, nullptr},
    {"undefined", GetUndefined, nullptr},
    {"NaN", GetNaN, nullptr},
    {"infinity", GetInfinity, nullptr},
    {"room", GetRoom, SetRoom},
    {"room_first", GetRoomFirst, nullptr},
    {"room_last", GetRoomLast, nullptr},
    {"transition_kind", GetTransitionKind, SetTransitionKind},
    {"transition_steps", GetZero, SetIgnored},
    {"score", GetScore, SetScore},
    {"lives", GetLives, SetLives},
    {"health", GetHealth, SetHealth},
    {"game_id", GetGameId, nullptr},
    {"game_display_name", GetGameDisplayName, nullptr},
    {"game_project_name", GetGameProjectName, nullptr},
    {"game_save_id", GetSaveDirectory, nullptr},
    {"working_directory", GetWorkingDirectory, nullptr},
    {"temp_directory", GetTemporaryDirectory, nullptr},
    {"cache_directory", GetCacheDirectory, nullptr},
    {"program_directory", GetProgramDirectory, nullptr},
    {"instance_count", GetInstanceCount, nullptr},
    {"instance_id", GetInstanceId, nullptr},
    {"room_speed", GetRoomSpeed, SetRoomSpeed},
    {"room_width", GetRoomInt<&CRoom::width>, SetRoomInt<&CRoom::width>},
    {"room_height", GetRoomInt<&CRoom::height>, SetRoomInt<&CRoom::height>},
    {"room_caption", GetRoomCaption, SetRoomCaption},
    {"room_persistent", GetRoomPersistent, SetRoomPersistent},
    {"view_current", GetViewCurrent, nullptr},
    {"fps", GetFps, nullptr},
    {"fps_real", GetFpsReal, nullptr},
    {"cursor_sprite", GetCursorSprite, SetCursorSprite},
    {"show_score", GetShowFlag<&RunCommandState::showScore>, SetShowScore},
    {"show_lives", GetShowFlag<&RunCommandState::showLives>, SetShowFlag<&RunCommandState::showLives>},
    {"show_health", GetShowFlag<&RunCommandState::showHealth>, SetShowFlag<&RunCommandState::showHealth>},
    {"caption_score", GetCaption<&RunCommandState::captionScore>, SetCaption<&RunCommandState::captionScore>},
    {"caption_lives", GetCaption<&RunCommandState::captionLives>, SetCaption<&RunCommandState::captionLives>},
    {"caption_health", GetCaption<&RunCommandState::captionHealth>, SetCaption<&RunCommandState::captionHealth>},
    {"current_time", GetCurrentTime, nullptr},
    {"current_year", GetCalendar<0>, nullptr},
    {"current_month", GetCalendar<1>, nullptr},
    {"current_day", GetCalendar<2>, nullptr},
    {"current_weekday", GetCalendar<3>, nullptr},
    {"current_hour", GetCalendar<4>, nullptr},
    {"current_minute", GetCalendar<5>, nullptr},
    {"current_second", GetCalendar<6>, nullptr},
    {"event_type", GetEventType, nullptr},
    {"event_number", GetEventNumber, nullptr},
    {"event_object", GetEventObject, nullptr},
    {"event_action", GetZero, nullptr},
    {"error_occurred", GetErrorOccurred, SetErrorOccurred},
    {"error_last", GetErrorLast, SetErrorLast},
};
#undef TXL_ARGUMENT_ROW

// ---- Rows whose state belongs to the areas above (GlobalVariableServices) -----------------

GlobalVariableServices& Seams() { return GlobalVariable_Services(); }

// Slots 0 to 7; any other index addresses slot 0.
int32_t SlotOf(int32_t arrayIndex) { return arrayIndex >= 0 && arrayIndex <= 7 ? arrayIndex : 0; }

enum class SlotWrite { Int, Flag, Real };

double SlotValue(SlotWrite write, const RValue* in) {
    switch (write) {
    case SlotWrite::Int: return NearestInt(in);
    case SlotWrite::Flag: return TrueIsh(in) ? 1 : 0;
    case SlotWrite::Real: break;
    }
    return RValue_AsReal(in);
}

// Reads `without` when there is no room or the room keeps no such field.
double ReadSlot(RoomSlotField field, int32_t arrayIndex, double without) {
    double value = without;
    if (!g_RunRoom.current || !Seams().roomSlotGet(field, SlotOf(arrayIndex), &value)) return without;
    return value;
}
void WriteSlot(RoomSlotField field, int32_t arrayIndex, double value) {
    if (g_RunRoom.current) Seams().roomSlotSet(field, SlotOf(arrayIndex), value);
}

template <RoomSlotField Field>
bool GetSlot(CInstance*, int32_t arrayIndex, RValue* out) {
    return GlobalNumber(ReadSlot(Field, arrayIndex, -1), out);
}
template <RoomSlotField Field, SlotWrite Write>
bool SetSlot(CInstance*, int32_t arrayIndex, const RValue* in) {
    WriteSlot(Field, arrayIndex, SlotValue(Write, in));
    return true;
}
// A view's position, size or angle: the ports are recomputed even when there is no room.
template <RoomSlotField Field, SlotWrite Write>
bool SetViewPort(CInstance* self, int32_t arrayIndex, const RValue* in) {
    SetSlot<Field, Write>(self, arrayIndex, in);
    if (auto mark = Seams().markViewportsDirty) mark();
    return true;
}
bool GetViewCamera(CInstance*, int32_t arrayIndex, RValue* out) {
    return GlobalNumber(ReadSlot(RoomSlotField::ViewCamera, arrayIndex, 0), out);
}
bool ReadSurfaceRef(int32_t surface, RValue* out) { return Variable_ReadRef(REF_SURFACE, surface, out); }
bool GetViewSurface(CInstance*, int32_t arrayIndex, RValue* out) {
    return ReadSurfaceRef(int32_t(ReadSlot(RoomSlotField::ViewSurface, arrayIndex, -1)), out);
}
bool SetViewSurface(CInstance*, int32_t arrayIndex, const RValue* in) {
    WriteSlot(RoomSlotField::ViewSurface, arrayIndex, Arg_GetRefChecked(in, 0, REF_SURFACE, nullptr, false, false));
    return true;
}

template <bool Height>
bool GetBackgroundSize(CInstance*, int32_t arrayIndex, RValue* out) {
    const double index = ReadSlot(RoomSlotField::BackgroundIndex, arrayIndex, -1);
    int32_t width = 0, height = 0;
    if (!g_RunRoom.current || !Seams().backgroundSize(int32_t(index), &width, &height)) width = height = 0;
    return GlobalNumber(Height ? height : width, out);
}

template <double (*GlobalVariableServices::*Hook)()>
bool GetSeamReal(CInstance*, int32_t, RValue* out) {
    return GlobalNumber((Seams().*Hook)(), out);
}
template <int32_t (*GlobalVariableServices::*Hook)()>
bool GetSeamInt(CInstance*, int32_t, RValue* out) {
    return GlobalNumber((Seams().*Hook)(), out);
}
// Only the buttons 1 to 5 are stored.
template <void (*GlobalVariableServices::*Hook)(int32_t)>
bool SetMouseButtonThrough(CInstance*, int32_t, const RValue* in) {
    const int32_t button = NearestInt(in);
    if (button >= 1 && button <= 5) (Seams().*Hook)(button);
    return true;
}
// A code outside 0 to 255 keeps the current key.
bool SetKeyboardKey(CInstance*, int32_t, const RValue* in) {
    const int32_t key = NearestInt(in);
    if (key >= 0 && key < 256) Seams().setKeyboardKey(key);
    return true;
}
bool SetKeyboardLastKey(CInstance*, int32_t, const RValue* in) {
    Seams().setKeyboardLastKey(NearestInt(in));
    return true;
}
template <const char* (*GlobalVariableServices::*Hook)()>
bool GetSeamText(CInstance*, int32_t, RValue* out) {
    const char* text = (Seams().*Hook)();
    RValue_SetString(out, text ? text : "");
    return true;
}
// The first byte of a string; any other value is ignored.
bool SetKeyboardLastChar(CInstance*, int32_t, const RValue* in) {
    const char* text = RValue_GetString(in);
    if (text) Seams().setKeyboardLastChar(static_cast<int8_t>(text[0]));
    return true;
}
// Any value that is not a string empties the buffer.
bool SetKeyboardString(CInstance*, int32_t, const RValue* in) {
    const char* text = RValue_GetString(in);
    Seams().setKeyboardString(text ? text : "");
    return true;
}
bool GetApplicationSurface(CInstance*, int32_t, RValue* out) {
    return ReadSurfaceRef(Seams().applicationSurface(), out);
}
bool GetFontTexturePageSize(CInstance*, int32_t, RValue* out) {
    RValue_Free(out);
    RValue_InitInt64(out, Seams().fontTexturePageSize());
    return true;
}
bool SetFontTexturePageSize(CInstance*, int32_t, const RValue* in) {
    const int32_t size = Arg_ReadInt32(in, 0);
    Seams().setFontTexturePageSize(size);
    return true;
}
bool GetAudioBusMain(CInstance*, int32_t, RValue* out) {
    QBObjectBase* bus = Seams().audioBusMain();
    RValue_Free(out);
    if (!bus) {
        RValue_InitUndefined(out);
        return true;
    }
    out->i64 = reinterpret_cast<intptr_t>(bus);
    out->kind = KIND_OBJECT;
    return true;
}

#define TXL_SLOT_ROW(name, field, write) {name, GetSlot<RoomSlotField::field>, SetSlot<RoomSlotField::field, SlotWrite::write>}
#define TXL_PORT_ROW(name, field, write) {name, GetSlot<RoomSlotField::field>, SetViewPort<RoomSlotField::field, SlotWrite::write>}

const BuiltinBinding kSeamBindings[] = {
    TXL_SLOT_ROW("background_color", BackgroundColour, Int),
    TXL_SLOT_ROW("background_showcolor", BackgroundShowColour, Flag),
    TXL_SLOT_ROW("background_colour", BackgroundColour, Int),
    TXL_SLOT_ROW("background_showcolour", BackgroundShowColour, Flag),
    TXL_SLOT_ROW("background_visible", BackgroundVisible, Flag),
    TXL_SLOT_ROW("background_foreground", BackgroundForeground, Flag),
    TXL_SLOT_ROW("background_index", BackgroundIndex, Int),
    TXL_SLOT_ROW("background_x", BackgroundX, Real),
    TXL_SLOT_ROW("background_y", BackgroundY, Real),
    {"background_width", GetBackgroundSize<false>, nullptr},
    {"background_height", GetBackgroundSize<true>, nullptr},
    TXL_SLOT_ROW("background_htiled", BackgroundHTiled, Flag),
    TXL_SLOT_ROW("background_vtiled", BackgroundVTiled, Flag),
    TXL_SLOT_ROW("background_xscale", BackgroundXScale, Real),
    TXL_SLOT_ROW("background_yscale", BackgroundYScale, Real),
    TXL_SLOT_ROW("background_hspeed", BackgroundHSpeed, Real),
    TXL_SLOT_ROW("background_vspeed", BackgroundVSpeed, Real),
    TXL_SLOT_ROW("background_blend", BackgroundBlend, Int),
    TXL_SLOT_ROW("background_alpha", BackgroundAlpha, Real),
    TXL_SLOT_ROW("view_enabled", ViewEnabled, Flag),
    TXL_SLOT_ROW("view_visible", ViewVisible, Flag),
    TXL_PORT_ROW("view_xview", ViewXView, Real),
    TXL_PORT_ROW("view_yview", ViewYView, Real),
    TXL_PORT_ROW("view_wview", ViewWView, Real),
    TXL_PORT_ROW("view_hview", ViewHView, Real),
    TXL_PORT_ROW("view_xport", ViewXPort, Int),
    TXL_PORT_ROW("view_yport", ViewYPort, Int),
    TXL_PORT_ROW("view_wport", ViewWPort, Int),
    TXL_PORT_ROW("view_hport", ViewHPort, Int),
    TXL_PORT_ROW("view_angle", ViewAngle, Real),
    TXL_SLOT_ROW("view_hborder", ViewHBorder, Int),
    TXL_SLOT_ROW("view_vborder", ViewVBorder, Int),
    TXL_SLOT_ROW("view_hspeed", ViewHSpeed, Int),
    TXL_SLOT_ROW("view_vspeed", ViewVSpeed, Int),
    TXL_SLOT_ROW("view_object", ViewObject, Int),
    {"view_surface_id", GetViewSurface, SetViewSurface},
    {"view_camera", GetViewCamera, SetSlot<RoomSlotField::ViewCamera, SlotWrite::Int>},
    {"mouse_x", GetSeamReal<&GlobalVariableServices::mouseX>, nullptr},
    {"mouse_y", GetSeamReal<&GlobalVariableServices::mouseY>, nullptr},
    {"mouse_button", GetSeamInt<&GlobalVariableServices::mouseButton>,
     SetMouseButtonThrough<&GlobalVariableServices::setMouseButton>},
    {"mouse_lastbutton", GetSeamInt<&GlobalVariableServices::mouseLastButton>,
     SetMouseButtonThrough<&GlobalVariableServices::setMouseLastButton>},
    {"keyboard_key", GetSeamInt<&GlobalVariableServices::keyboardKey>, SetKeyboardKey},
    {"keyboard_lastkey", GetSeamInt<&GlobalVariableServices::keyboardLastKey>, SetKeyboardLastKey},
    {"keyboard_lastchar", GetSeamText<&GlobalVariableServices::keyboardLastChar>, SetKeyboardLastChar},
    {"keyboard_string", GetSeamText<&GlobalVariableServices::keyboardString>, SetKeyboardString},
    {"application_surface", GetApplicationSurface, nullptr},
    {"font_texture_page_size", GetFontTexturePageSize, SetFontTexturePageSize},
    {"audio_bus_main", GetAudioBusMain, nullptr},
};
#undef TXL_SLOT_ROW
#undef TXL_PORT_ROW

}  // namespace

TOLVANE_NEEDS_TABLE(GlobalVariableServices, GlobalVariable_Services, "Global variable service", GLOBAL_VARIABLE_SERVICES)

void RValue_SetDirectoryString(RValue* value, const char* path) {
    std::string text = path ? path : "";
    // The file functions read "\\" as a separator, so the appended one works on every platform.
    if (!text.empty() && text.back() != '/' && text.back() != '\\') text += '\\';
    RValue_SetString(value, text.c_str());
}

void Variable_BindGlobals() {
    Variable_BindRows(kGlobalBindings, std::size(kGlobalBindings));
    Variable_BindRows(kSeamBindings, std::size(kSeamBindings));
}

void Variable_BindBuiltIns() {
    Variable_BindInstance();
    Variable_BindGlobals();
}

void Variable_GlobalShutdown() {
    if (g_GlobalVariables.errorLast) RefString_Release(g_GlobalVariables.errorLast);
    g_GlobalVariables = GlobalVariableState{};
}
