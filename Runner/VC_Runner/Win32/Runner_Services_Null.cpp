// Null bodies of the services declared in Runner_Services.h, grouped by the subsystem that
// will own them.
#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "CommandLine.h"
#include "Code_Services.h"
#include "HostSystem.h"
#include "Mutex.h"
#include "Object_Boundary.h"
#include "Object_Main.h"
#include "Runner_Services.h"
#include "Runner_Startup.h"
#include "Win32_Main.h"

namespace {
ServiceTracer s_tracer = nullptr;
}
void ServiceTrace_Set(ServiceTracer tracer) { s_tracer = tracer; }
// Does nothing until a tracer is set. The name is handed on as a bare pointer, so a tracer that
// stores it depends on how long the caller's text lives.
void ServiceTrace(const char* service, int64_t a, int64_t b) {
    if (s_tracer) s_tracer(service, a, b);
}

// --- Script runtime core ---------------------------------------------------------------
namespace {
void (*s_errorReportHook)(const char*) = nullptr;
}
void Runtime_SetErrorReportHook(void (*hook)(const char* text)) { s_errorReportHook = hook; }
void ErrorForm_Create() {}
void ErrorForm_ClearShown() {}
void MemoryStats_Start() {}
void Debug_ResetBreakpoints() {}
void MemoryManager_TraceEvent(const char*) {}
void MemoryManager_ReportFrameStats() {}

// --- Instances and events --------------------------------------------------------------
void Run_ResetRunState() {}

namespace {
// Dispatch asks the frame loop about the room and the pending room change.
bool EventRoomChangePending() { return Command_GetPendingRoom() != kRoomNoChange; }
bool EventHasRoom() { return Run_GetCurrentRoom() != nullptr; }
bool EventRoomPersistent() {
    const CRoom* room = Run_GetCurrentRoom();
    return room && room->persistent;
}
// Answers null for an index past the end as well as for no room. The list is looked up on each
// call, so a caller walking by index sees instances added or removed between two calls.
CInstance* EventRoomActiveAt(size_t i) {
    const CRoom* room = Run_GetCurrentRoom();
    return room && i < room->active.size() ? room->active[i] : nullptr;
}
}  // namespace

// Hands out ServiceTrace rather than the current tracer, so a tracer set after this call is still
// reached. Calls through the pointer must pass all three arguments, as default arguments don't
// carry over to it.
void Runner_InstallEventServices() {
    EventServices& events = Event_Services();
    events.roomChangePending = EventRoomChangePending;
    events.hasRoom = EventHasRoom;
    events.roomPersistent = EventRoomPersistent;
    events.roomActiveAt = EventRoomActiveAt;
    events.trace = ServiceTrace;
}

void Event_DispatchOutsideRoom() {
    ServiceTrace("Event_DispatchOutsideRoom");
    Run_CheckBoundaries();
}
void CInstance_ApplyFrictionGravity(CInstance* instance) { instance->StepMotion(); }
// No creation code runs here: the flag only picks the name under which the instance's id is
// traced.
void CInstance_RunCreationCode(CInstance* instance, bool preCreate) {
    ServiceTrace(preCreate ? "PreCreationCode" : "CreationCode", instance->m_id);
}
void Instance_RefreshQueries() {}

// --- Program shell: window, input, gamepads, crash handling, support, wallpaper --------
bool Win32_CreateMainWindow(int32_t width, int32_t height) {
    HostWindowDesc desc;
    desc.title = "Made with Tarnix";
    desc.width = width;
    desc.height = height;
    return Host()->CreateMainWindow(desc);
}
void Win32_DestroyMainWindow() { Host()->DestroyMainWindow(); }
// Close is the one event acted on; it posts the quit request and leaves the window itself
// standing.
void Win32_WindowProc(const HostEvent& event) {
    if (event.type == HostEventType::Close) Win32_PostQuit();
}
void Win32_HandleThreadMessage(uint32_t, int64_t, int64_t) {}
void Win32_ArmFrameTimer() {}
void Win32_RunFrameTimer() {}
void Window_ResetState() {}
void IO_Init() {}
void IO_Shutdown() {}
void Gamepad_Shutdown() {}
void CrashHandler_Install() {}
bool Splash_Load() { return false; }
void Splash_Draw(int32_t) {}
void Win32_InitTemporaryDirectory() {}
void Win32_FreeSupportState() {}
void RunnerBlock_Init() {}
void HighScore_Init() {}
void HighScore_Shutdown() {}
void Wallpaper_StartNetwork() {}
void Game_ApplyQueuedLoad() {}
void Game_SaveToFile(const char*) {}
bool Game_SaveToBuffer(int32_t) { return false; }
void Game_LoadFromFile(const char*) {}
bool Game_LoadFromBuffer(int32_t) { return false; }
// Stand-in for a new process: this program again in this process, through the restart loop,
// once the current run has ended.
void Game_Change(const char* workingDirectory, const char* parameters) {
    std::filesystem::path folder = std::filesystem::current_path();
    // Appending an absolute path replaces the folder, while a relative one extends it: from
    // /games/a, "b" gives /games/a/b and "/x/b" gives /x/b. Null or empty stays in the current
    // directory.
    if (workingDirectory && *workingDirectory) folder /= workingDirectory;
    Runner_ReleaseConsole()->Output("Setting workingdir to %s\n", folder.c_str());
    std::error_code failed;
    // The error_code form reports a bad folder without throwing. On success the directory changes
    // at once for the whole process, although the current run has yet to end.
    std::filesystem::current_path(folder, failed);
    if (failed) {
        Runner_ReleaseConsole()->Output("Unable to start the game in %s\n", folder.c_str());
        // Leaving before the restart flag and the pending room are set lets the current game carry
        // on after a failed change.
        return;
    }
    // Null parameters clear the command line, so the next run doesn't inherit the arguments of
    // this one.
    g_Win32.commandLine = parameters ? parameters : "";
    // Both this flag and the pending room below are needed: the room request ends the current run,
    // and the flag makes the loop start another.
    g_Win32.restart = 1;
    Command_SetPendingRoom(kRoomEndGame);
}
namespace {
std::atomic<int32_t> s_asyncRequestCounter{0};
}
// The post-increment is one atomic step, so two threads asking together get different ids. The
// first id handed out is 0, which makes 0 a valid request id.
int32_t Async_TakeRequestId() { return s_asyncRequestCounter++; }
// Callers get null, as no request object is made; the map index and event number only reach the
// tracer.
HTTP_REQ_CONTEXT* Async_PostMapEvent(int32_t map, int32_t eventNumber) {
    ServiceTrace("Async_PostMapEvent", map, eventNumber);
    return nullptr;
}
void IO_StepInput() { ServiceTrace("IO_StepInput"); }
void IO_KeyboardEvents() { ServiceTrace("IO_KeyboardEvents"); }
void IO_JoystickEvents() { ServiceTrace("IO_JoystickEvents"); }
void IO_MouseEvents() { ServiceTrace("IO_MouseEvents"); }
void PauseEvent_Step() {}
void VirtualKeys_Draw() {}
void VirtualKeys_ClearStates() {}
void Video_Update() {}
void Wallpaper_NetworkUpdate() { ServiceTrace("Wallpaper_NetworkUpdate"); }
bool Win32_IsGameWindowActive() { return Host()->WindowState().focused; }
// Without a desktop to look at, a window that is not shown counts as covered.
bool Win32_IsWindowCovered() { return !Host()->WindowState().visible; }
void Window_SetCursor(int32_t) {}
void Window_ResetMapping() {}
bool Extension_Initialize() { return true; }
bool Extension_Finalize() { return true; }
void Gamepad_PostDiscoveredEvents() {}

// --- Rooms and layers, sprites -------------------------------------------------------------
void CameraManager_Create() {}
void Background_InitTextures() {}
void Background_FreeAll() {}
void Room_FreeAll() {}
void Sprite_InitTextures() {}
void Sprite_FreeAll() {}
int32_t Skeleton_ErrorCount() { return 0; }
const char* Skeleton_LastError() { return ""; }
// False means that speed and type were left as the caller had them.
bool Sprite_GetSpeed(int32_t, double*, int32_t*) { return false; }

// The room fake: names from the ROOM chunk, the order from the header.
namespace {
std::vector<RoomData> s_roomData;
std::vector<int32_t> s_roomOrder;
// Position of the first match in the room order, or -1. With the order {4, 2, 7}, room 2 is at 1
// and room 5 gives -1. A room listed twice is found at its first place, so stepping on from it
// continues from there.
int32_t RoomOrderPosition(int32_t room) {
    auto at = std::find(s_roomOrder.begin(), s_roomOrder.end(), room);
    return at == s_roomOrder.end() ? -1 : int32_t(at - s_roomOrder.begin());
}
// Takes out every occurrence, keeps the order of the rest and does nothing when the instance isn't
// in the list.
void RemoveFrom(std::vector<CInstance*>& list, CInstance* instance) {
    list.erase(std::remove(list.begin(), list.end(), instance), list.end());
}
}  // namespace
// The table is handed out for changing. Resizing it can move the records, so pointers from
// Room_Get don't outlive such a change.
std::vector<RoomData>& Room_Table() { return s_roomData; }
const RoomData* Room_Get(int32_t index) {
    return index >= 0 && size_t(index) < s_roomData.size() ? &s_roomData[size_t(index)] : nullptr;
}
// Adds to whatever the room already holds and clears nothing first, so filling a room twice would
// give it both sets of layers and instances. An index without data sets only room->index.
void CRoom_Fill(CRoom* room, int32_t index) {
    room->index = index;
    const RoomData* data = Room_Get(index);
    if (!data) return;
    room->name = data->name;
    room->persistent = data->persistent;
    room->speed = data->speed;
    room->physicsWorld = data->physicsWorld;
    room->creationCode = data->creationCode;
    // The named layers come first so that the placed instances below can find theirs by name.
    for (const std::string& name : data->layers) Layer_Create(room, 0, name.c_str());
    for (const RoomInstanceData& placed : data->instances) {
        CInstance* instance = Instance_Create(float(placed.x), float(placed.y), placed.objectIndex, placed.id);
        instance->m_depth = float(placed.depth);
        if (placed.persistent) instance->m_instFlags |= INSTANCE_PERSISTENT;
        RoomLayer* layer = Layer_FindByName(room, placed.layer.c_str());
        // An instance whose layer name matches none gets a layer of its own at its depth. Rooms
        // read by Room_LoadChunk carry no layer names, so three instances placed there end up on
        // _layer_0, _layer_1 and _layer_2 in a new room.
        if (!layer) layer = Layer_Create(room, placed.depth, nullptr);
        Room_AddInstanceToLayer(room, instance, layer);
        room->active.push_back(instance);
        // The creation list keeps ids where the active list keeps pointers, so an entry can
        // outlast its instance without dangling.
        room->creationList.push_back(instance->m_id);
    }
}
void CRoom_Free(CRoom* room) {
    // A deleted instance leaves the current room's lists itself: walk copies taken out first.
    std::vector<CInstance*> active, inactive;
    active.swap(room->active);
    inactive.swap(room->inactive);
    for (CInstance* instance : active) Instance_Delete(instance);
    for (CInstance* instance : inactive) Instance_Delete(instance);
    // Only the layers go; nextLayerId keeps counting, so a layer made later in this room gets a
    // fresh id.
    room->layers.clear();
}
// Walks the active list only; a marked instance in the inactive list stays where it is.
void CRoom_RemoveMarkedInstances(CRoom* room) {
    for (size_t i = 0; i < room->active.size();) {
        CInstance* instance = room->active[i];
        if (instance->m_instFlags & INSTANCE_DESTROYED) {
            // Erasing moves the next instance into position i, so i advances only when nothing was
            // removed. With A, B, C, D and both B and C marked, B leaves position 1, C moves there
            // and leaves too, then D is tested at 1. The instance is out of the lists before it is
            // deleted, so they don't hold a dead pointer.
            room->active.erase(room->active.begin() + long(i));
            Run_RemoveInstanceFromLists(instance);
            Instance_Delete(instance);
        } else {
            ++i;
        }
    }
}
void CRoom_UpdateActiveLists(CRoom*) {}
void CRoom_ScrollBackgrounds(CRoom*) {}
void CRoom_UpdateTimers(CRoom*) {}
void CRoom_RunCreationCode(CRoom* room, QBObjectBase*) {
    ServiceTrace("CRoom_RunCreationCode", room->index, g_CurrentEventType);
}
// Unlinks without deleting: the instance stays alive and the caller still has to deal with it.
// m_layer keeps its old id, so INSTANCE_ON_LAYER is what tells whether that id counts.
void CRoom_RemoveInstance(CRoom* room, CInstance* instance) {
    RemoveFrom(room->active, instance);
    RemoveFrom(room->inactive, instance);
    instance->m_instFlags &= ~uint32_t(INSTANCE_ON_LAYER);
}
void Room_BuildLayerLists(CRoom*) {}
void Room_ReplaceForDepth(CRoom*, CInstance*) {}
// Case is ignored and the first match wins, so of "Walls" and "walls" in one room only the earlier
// can be found by name. A null name finds nothing.
RoomLayer* Layer_FindByName(CRoom* room, const char* name) {
    if (!name) return nullptr;
    for (RoomLayer& layer : room->layers)
        if (strcasecmp(layer.name.c_str(), name) == 0) return &layer;
    return nullptr;
}
RoomLayer* Layer_FindById(CRoom* room, int32_t id) {
    for (RoomLayer& layer : room->layers)
        if (layer.id == id) return &layer;
    return nullptr;
}
// The pointer returned is into the room's vector, so the next Layer_Create may invalidate it; keep
// the id to refer to a layer for longer. A null name marks the layer as made at run time and
// builds a name from its id: id 3 becomes "_layer_3".
RoomLayer* Layer_Create(CRoom* room, double depth, const char* name) {
    RoomLayer layer;
    layer.id = room->nextLayerId++;
    layer.depth = depth;
    layer.dynamic = name == nullptr;
    layer.name = name ? name : "_layer_" + std::to_string(layer.id);
    room->layers.push_back(layer);
    return &room->layers.back();
}
void Room_AddInstanceToLayer(CRoom*, CInstance* instance, RoomLayer* layer) {
    // The id is stored rather than the pointer, because the layers move when their vector grows.
    instance->m_layer = layer->id;
    instance->m_instFlags |= INSTANCE_ON_LAYER;
}
void Room_FitWindowToViews(CRoom*) {}
void DrawRoom(CRoom* room) { ServiceTrace("DrawRoom", room->index); }
int32_t Room_First() { return s_roomOrder.empty() ? -1 : s_roomOrder.front(); }
int32_t Room_Last() { return s_roomOrder.empty() ? -1 : s_roomOrder.back(); }
// With the order {4, 2, 7}, room 2 leads to 7, while 7 and the unlisted 5 both give -1. Adding 1
// to the position, rather than subtracting 1 from the size, keeps the unsigned comparison from
// wrapping.
int32_t Room_Next(int32_t room) {
    int32_t at = RoomOrderPosition(room);
    return at < 0 || size_t(at) + 1 >= s_roomOrder.size() ? -1 : s_roomOrder[size_t(at) + 1];
}
int32_t Room_Previous(int32_t room) {
    int32_t at = RoomOrderPosition(room);
    // One test covers both a room that isn't in the order (-1) and the first one (0).
    return at <= 0 ? -1 : s_roomOrder[size_t(at) - 1];
}
bool Room_Exists(int32_t room) { return room >= 0 && size_t(room) < s_roomData.size(); }
// Replaces the whole order. The ids aren't checked against the room table, so it can be loaded
// before or after the rooms, and being listed doesn't mean that Room_Exists answers true.
void Room_LoadOrder(const std::vector<uint32_t>& order, int32_t) {
    s_roomOrder.clear();
    for (uint32_t room : order) s_roomOrder.push_back(int32_t(room));
}
// Rebuilds the table in the chunk's order, since a room's index is its position in the list. A bad
// count or an unreadable name field fails the load, whereas a bad instance list only leaves that
// room with fewer instances or none.
bool Room_LoadChunk(const DataChunk& chunk, const DataFileView& file) {
    DataCursor list(file, chunk);
    uint32_t count = list.Count(4);
    // The count is checked before the table is sized by it, so a malformed count neither allocates
    // memory nor drops the rooms loaded earlier.
    if (!list.Ok()) return Game_LoadError("Malformed ROOM chunk: its count runs past the chunk\n");
    s_roomData.assign(count, RoomData{});
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t at = list.U32();
        // The offset is widened before the addition, so with a 64-bit size_t an offset near
        // 0xFFFFFFFF gives an end beyond the file instead of wrapping to a small number.
        DataCursor entry(file, at, size_t(at) + 4);
        uint32_t name = entry.U32();
        if (!list.Ok() || !entry.Ok()) return Game_LoadError("Malformed ROOM chunk: room %u lies outside the file\n", i);
        if (name && file.Contains(name, 1)) {
            const char* text = reinterpret_cast<const char*>(file.data + name);
            // The search for the terminator stops at the end of the file: in a file of 1000 bytes,
            // a name at 990 is read for at most 10. A name offset of 0, or one outside the file,
            // leaves the name empty.
            s_roomData[i].name.assign(text, strnlen(text, file.size - name));
        }
        // The placed instances: the list at byte 48 of the room record, 48-byte records of
        // x, y, object index and instance id. A record that does not fit, or names no object
        // of the game (the objects come first in the file), places nothing.
        DataCursor record(file, at, size_t(at) + 96);
        // Moving on to the next room keeps this one in the table with the name it already has, so
        // the indices of later rooms don't shift.
        if (!record.Skip(48)) continue;
        uint32_t placed = record.U32();
        if (!record.Ok() || placed == 0) continue;
        // The list is reached by file offset, so it is bounded by the end of the file and not by
        // the ROOM chunk.
        DataCursor offsets(file, placed, file.size);
        uint32_t instances = offsets.Count(4);
        for (uint32_t k = 0; k < instances && offsets.Ok(); ++k) {
            uint32_t where = offsets.U32();
            DataCursor fields(file, where, size_t(where) + 48);
            RoomInstanceData instance;
            instance.x = fields.I32();
            instance.y = fields.I32();
            instance.objectIndex = fields.I32();
            instance.id = fields.I32();
            // One check after the four reads covers them all, so a half-read record is not added.
            // Depth, persistence and layer name keep their defaults, which puts these instances at
            // depth 0 when the room is filled.
            if (fields.Ok() && Object_Exists(instance.objectIndex)) s_roomData[i].instances.push_back(instance);
        }
    }
    return true;
}
void CameraManager_KeepCamera(int32_t, bool) {}
void CameraManager_DropUnkept() {}
void CameraManager_RoomStart(CRoom*) {}

// --- Graphics device layer -------------------------------------------------------------
void TextureLoadManager_Create() {}
bool GR_D3D_Init(void*, int32_t, int32_t, uint32_t) { return true; }
void GR_D3D_Shutdown() {}
bool Graphics_GetInterpolation() { return false; }
void Graphics_SetInterpolation(bool) {}
void Start_Frame() {}
void End_Frame(bool present) { ServiceTrace("End_Frame", present); }
void Draw_Clear(uint32_t) {}
void VertexBuilder_Flush() {}
void Graphics_FreeCaches() {}
void EmbeddedImage_FreeAll() {}
void GR_D3D_Reset() { ServiceTrace("GR_D3D_Reset"); }
void Graphics_ApplyPendingWindowSize() { ServiceTrace("Graphics_ApplyPendingWindowSize"); }
void TextureLoadManager_Update() {}
void RenderStateManager_ResetDeviceStates() {}
void RenderStateManager_PopState() {}
void RenderStateManager_PushState() {}
void RenderStateManager_InitDefaults() {}
// No present waits for a vertical blank here: the frame loop paces itself with sleeps.
DisplayState& Display_State() {
    // One state for the whole program: what the frame timing writes through the reference is still
    // there at the next call.
    static DisplayState s_display{0, true, true, 60.0f};
    return s_display;
}

// --- Drawing, text and particles -------------------------------------------------------
void Draw_PrepareStatics() {}
void Draw_InitCircleTable(int32_t) {}
void Particle_Init() {}
void Particle_CreateTextures() {}
void Particle_FreeAll() {}
void Font_FreeAll() {}
void EffectsManager_Init() {}
void EffectsManager_Reset() {}
void EffectsManager_StepLayerEffects() {}
void FX_CallLayerEffectMethods(CRoom*, const char*) {}
void Draw_SetColour(uint32_t) {}
void Particle_Update() { ServiceTrace("Particle_Update"); }
void Particle_RoomStart() {}
void Particle_RoomEnd() {}
void Particle_ClearEffectSystems() {}
void ParticleSystem_ReplaceForDepth(int32_t) {}

// --- Audio, sequences, paths and physics, networking, debugging ---------------------------
void Audio_PostSystemStatus() {}
void Audio_Quit() {}
void AnimCurve_FreeAll() {}
void Sequence_Free() {}
void Path_Init() {}
void Path_FreeAll() {}
void Physics_InstallAssertHandler() {}
void Socket_FreeAll() {}
void Profiler_Finish() {}
void Profiler_Free() {}
void Audio_Interface_Update() { ServiceTrace("Audio_Interface_Update"); }
void Audio_FlushQueued() {}
void Audio_StopGame() {}
void SequenceManager_DispatchEvent(CRoom*, int32_t type, int32_t number) {
    ServiceTrace("SequenceManager_DispatchEvent", type, number);
}
void Sequence_Update() {}
void Sequence_Broadcasts() { ServiceTrace("Sequence_Broadcasts"); }
void Timeline_Step() { ServiceTrace("Timeline_Step"); }
void TimeSource_Step() { ServiceTrace("TimeSource_Step"); }
void TimeSource_AddTime(int64_t) {}
// The rate is traced without its fraction, so 59.94 shows up as 59.
void PhysicsWorld_Step(CRoom*, double rate, bool) { ServiceTrace("PhysicsWorld_Step", int64_t(rate)); }
bool CInstance_StepPath(CInstance* instance) { return instance->StepPath(); }
void CPhysicsObject_Destroy(CInstance*) {}
void Network_DispatchAsync() { ServiceTrace("Network_DispatchAsync"); }
void Async_DispatchRequests() { ServiceTrace("Async_DispatchRequests"); }
void Debug_Update() { ServiceTrace("Debug_Update"); }
bool Debug_WaitRequested() { return false; }
void Debug_RestartHook() {}
bool g_DebugRestartRequested = false;
void Debug_AddLogLine(int32_t, const char*, ...) {}
// The timer's own name serves as the service name, so timed sections appear in the trace among the
// services, in call order. The matching pop leaves no entry.
void DebugTimer_Push(uint32_t, const char* name) { ServiceTrace(name); }
void DebugTimer_Pop() {}
ProfilerState& Profiler_Get() {
    static ProfilerState s_profiler;
    return s_profiler;
}
void Profiler_Start(const char*, int32_t) {}
// Only closes the frame; the times and counters in the state keep their values.
void Profiler_EndFrame() { Profiler_Get().frameOpen = false; }
void Profiler_Push(int32_t, int32_t) {}
void Profiler_Pop() {}

// --- Built-in library ------------------------------------------------------------------
void File_CloseAllBinary() {}
void Buffer_FreeAll() {}
void DS_FreeAll() {}
// No maps yet: each pair is traced (key, number) and the map index is -1.
int32_t DS_Map_CreateFromPairs(int32_t count, ...) {
    va_list pairs;
    va_start(pairs, count);
    for (int32_t i = 0; i < count; ++i) {
        const char* key = va_arg(pairs, const char*);
        double number = va_arg(pairs, double);
        // The value text is read and dropped to move past it; without this, the next pair would
        // take it for its key.
        va_arg(pairs, const char*);
        ServiceTrace(key, int64_t(number));
    }
    va_end(pairs);
    // Callers get -1 even for pairs that were traced correctly, so the result can't be used as a
    // map.
    return -1;
}
bool BufferAsync_InGroup() { return false; }
// Null until InitFunctions_Buffers has run, so code that takes the frame lock has to come after
// the registration of the function families.
Mutex* g_pBufferMutex = nullptr;

// --- Built-in function families ---------------------------------------------------------
void InitFunctions_HighScore() {}
void InitFunctions_Game() {}
void InitFunctions_Graphic() {}
void InitFunctions_Action() {}
void InitFunctions_Resource() {}
void InitFunctions_Interaction(bool) {}
void InitFunctions_3D() {}
void InitFunctions_Particle() {}
void InitFunctions_Time() {}
void InitFunctions_DS() {}
void InitFunctions_Sound() {}
void InitFunctions_Physics() {}
void InitFunctions_Gamepad() {}
void InitFunctions_Buffers() {
    static Mutex s_frameLock;
    // The test makes a repeated registration keep the first mutex, which other code may already
    // hold. Its storage is static, so the pointer stays valid after this function returns.
    if (!g_pBufferMutex) g_pBufferMutex = Mutex_Create(&s_frameLock, "g_pBufferMutex");
}
void InitFunctions_Networking() {}
void InitFunctions_Shaders() {}
void InitFunctions_Platform() {}
void InitFunctions_Multiplayer() {}
