// Services the entry point, start-up and shutdown call in subsystems that are not built
// yet, under the names those subsystems give them. Runner_Services_Null.cpp holds their
// null bodies; when a subsystem lands, its group leaves both files and its own header is
// included here instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Code_CRC32.h"
#include "Function_GC.h"
#include "Function_Math.h"
#include "Function_Variable.h"
#include "Script_Main.h"
#include "Code_Error.h"
#include "Object_Event.h"
#include "Variable_Access.h"
#include "Variable_BuiltIn.h"
#include "Code_GC.h"
#include "Game_Load.h"
#include "Object_Class.h"
#include "Object_Collision.h"
#include "Object_Main.h"
#include "Run_Command.h"
#include "Run_Frame.h"
#include "Run_Room.h"
#include "Run_Step.h"

struct HostEvent;
struct Mutex;
struct QBObjectBase;

// Every null body below that stands for work of the frame loop reports itself here when a
// tracer is installed (tests see the order of the phases); null costs one test per call.
using ServiceTracer = void (*)(const char* service, int64_t a, int64_t b);
void ServiceTrace_Set(ServiceTracer tracer);
void ServiceTrace(const char* service, int64_t a = 0, int64_t b = 0);

// --- Instances and events --------------------------------------------------------------
void Run_ResetRunState();

void Event_DispatchOutsideRoom();
void CInstance_ApplyFrictionGravity(CInstance* instance);
void CInstance_RunCreationCode(CInstance* instance, bool preCreate);
void Instance_RefreshQueries();

// --- Program shell: window, input, gamepads, crash handling, support, wallpaper --------
bool Win32_CreateMainWindow(int32_t width, int32_t height);
void Win32_DestroyMainWindow();
void Win32_WindowProc(const HostEvent& event);
void Win32_HandleThreadMessage(uint32_t message, int64_t wparam, int64_t lparam);
void Win32_ArmFrameTimer();   // wallpaper mode only
void Win32_RunFrameTimer();   // in wait mode, after each wait: runs the frame when the timer is due
void Window_ResetState();
void IO_Init();
void IO_Shutdown();
void IO_ClearInput();  // forgets the keys and buttons held (after an error, at the first room)
void Gamepad_Shutdown();
void CrashHandler_Install();
bool Splash_Load();
void Splash_Draw(int32_t frame);  // -1 releases the splash
void Win32_InitTemporaryDirectory();
void Win32_FreeSupportState();
void RunnerBlock_Init();
void HighScore_Init();
void HighScore_Shutdown();  // saves "hiscore.dat" when it changed
void Wallpaper_StartNetwork();
void Game_ApplyQueuedLoad();
// Saved games: written to a file in the save area or into a buffer; a load is queued and
// applied at the next step (the buffer forms answer whether it worked).
void Game_SaveToFile(const char* name);
bool Game_SaveToBuffer(int32_t buffer);
void Game_LoadFromFile(const char* name);
bool Game_LoadFromBuffer(int32_t buffer);
// Starts this program again with the launch parameters, in the working directory resolved
// against the current one.
void Game_Change(const char* workingDirectory, const char* parameters);
// Asynchronous requests: the counter each request takes its id from, and a ds_map posted as a
// finished asynchronous event of that number (the event owns the map). Safe from any thread.
struct HTTP_REQ_CONTEXT;
int32_t Async_TakeRequestId();
HTTP_REQ_CONTEXT* Async_PostMapEvent(int32_t map, int32_t eventNumber);
void IO_StepInput();          // the input layer's per-step merge, recording and playback
void IO_KeyboardEvents();
void IO_JoystickEvents();
void IO_MouseEvents();        // the gesture recogniser first
void PauseEvent_Step();
void VirtualKeys_Draw();
void VirtualKeys_ClearStates();
void Video_Update();
void Wallpaper_NetworkUpdate();
bool Win32_IsGameWindowActive();
bool Win32_IsWindowCovered();  // wallpaper mode: no monitor shows any part of the window
void Window_SetCursor(int32_t cursor);
void Window_ResetMapping();
bool Extension_Initialize();
bool Extension_Finalize();
void Gamepad_PostDiscoveredEvents();

// --- Rooms and layers, sprites -------------------------------------------------------------
void CameraManager_Create();
void Background_InitTextures();
void Background_FreeAll();
void Room_FreeAll();
void Sprite_InitTextures();
void Sprite_FreeAll();
enum : int32_t { kSpriteSpeedPerSecond = 0, kSpriteSpeedPerGameFrame = 1 };
// The sprite's playback speed and what it counts; false when there is no such sprite.
bool Sprite_GetSpeed(int32_t sprite, double* speed, int32_t* type);
int32_t Skeleton_ErrorCount();
const char* Skeleton_LastError();

// Until rooms exist: a room is this record, and the room data a small table filled from the
// names of the ROOM chunk, the room order of the header and what tests put there.
struct RoomLayer {
    std::string name;
    double depth = 0;
    int32_t id = 0;
    bool dynamic = false;  // made at run time
};
struct RoomInstanceData {
    int32_t id = 0;
    int32_t objectIndex = 0;
    double x = 0, y = 0, depth = 0;
    bool persistent = false;
    std::string layer;
};
struct RoomData {
    std::string name;
    bool persistent = false;
    int32_t speed = 60;
    bool physicsWorld = false;
    bool creationCode = false;
    std::vector<RoomInstanceData> instances;
    std::vector<std::string> layers;
};
struct CRoom {
    int32_t index = -1;
    std::string name;
    int32_t width = 0, height = 0;
    std::string caption;  // empty: none
    bool persistent = false;
    int32_t speed = 60;
    bool physicsWorld = false;
    bool creationCode = false;
    int32_t cameras[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    std::vector<CInstance*> active, inactive;
    std::vector<int32_t> creationList;
    std::vector<RoomLayer> layers;
    int32_t nextLayerId = 0;
};
std::vector<RoomData>& Room_Table();   // the room data by index
const RoomData* Room_Get(int32_t index);
void CRoom_Fill(CRoom* room, int32_t index);
void CRoom_Free(CRoom* room);          // its instances and layers
void CRoom_RemoveMarkedInstances(CRoom* room);
void CRoom_UpdateActiveLists(CRoom* room);
void CRoom_ScrollBackgrounds(CRoom* room);
void CRoom_UpdateTimers(CRoom* room);
void CRoom_RunCreationCode(CRoom* room, QBObjectBase* self);
void CRoom_RemoveInstance(CRoom* room, CInstance* instance);  // out of its lists and layer
void Room_BuildLayerLists(CRoom* room);
void Room_ReplaceForDepth(CRoom* room, CInstance* instance);
RoomLayer* Layer_FindByName(CRoom* room, const char* name);
RoomLayer* Layer_FindById(CRoom* room, int32_t id);
RoomLayer* Layer_Create(CRoom* room, double depth, const char* name);
void Room_AddInstanceToLayer(CRoom* room, CInstance* instance, RoomLayer* layer);
void Room_FitWindowToViews(CRoom* room);
void DrawRoom(CRoom* room);
int32_t Room_First();
int32_t Room_Last();
int32_t Room_Next(int32_t room);      // -1 after the last or for a room not in the order
int32_t Room_Previous(int32_t room);  // -1 before the first or for a room not in the order
bool Room_Exists(int32_t room);
void Room_LoadOrder(const std::vector<uint32_t>& order, int32_t version);
bool Room_LoadChunk(const DataChunk& chunk, const DataFileView& file);
void CameraManager_KeepCamera(int32_t camera, bool keep);
void CameraManager_DropUnkept();
void CameraManager_RoomStart(CRoom* room);

// --- Graphics device layer -------------------------------------------------------------
void TextureLoadManager_Create();
bool GR_D3D_Init(void* window, int32_t width, int32_t height, uint32_t flags);
void GR_D3D_Shutdown();
bool Graphics_GetInterpolation();
void Graphics_SetInterpolation(bool on);
void Start_Frame();
void End_Frame(bool present);
void Draw_Clear(uint32_t colour);
void VertexBuilder_Flush();
void Graphics_FreeCaches();  // the vertex batch and the texture caches
void EmbeddedImage_FreeAll();
void GR_D3D_Reset();
void Graphics_ApplyPendingWindowSize();
void TextureLoadManager_Update();
void RenderStateManager_ResetDeviceStates();
void RenderStateManager_PopState();
void RenderStateManager_PushState();
void RenderStateManager_InitDefaults();
// What the frame timing reads of the display and writes back.
struct DisplayState {
    int32_t swapInterval = 0;
    bool vblankEnabled = true;
    bool vblankFallback = false;  // the output cannot wait for vertical blanks
    float refreshRate = 60.0f;
};
DisplayState& Display_State();

// --- Drawing, text and particles -------------------------------------------------------
void Draw_PrepareStatics();
void Draw_InitCircleTable(int32_t segments);
void Particle_Init();
void Particle_CreateTextures();
void Particle_FreeAll();
void Font_FreeAll();
void EffectsManager_Init();
void EffectsManager_Reset();
void EffectsManager_StepLayerEffects();
void FX_CallLayerEffectMethods(CRoom* room, const char* method);
void Draw_SetColour(uint32_t colour);
void Particle_Update();
void Particle_RoomStart();
void Particle_RoomEnd();
void Particle_ClearEffectSystems();
void ParticleSystem_ReplaceForDepth(int32_t id);

// --- Audio, sequences, paths and physics, networking, debugging ---------------------------
void Audio_PostSystemStatus();
void Audio_Quit();
void AnimCurve_FreeAll();
void Sequence_Free();
void Path_Init();
void Path_FreeAll();
void Physics_InstallAssertHandler();
void Socket_FreeAll();
void Profiler_Finish();
void Profiler_Free();
void Audio_Interface_Update();
void Audio_FlushQueued();
void Audio_StopGame();
void SequenceManager_DispatchEvent(CRoom* room, int32_t type, int32_t number);
void Sequence_Update();
void Sequence_Broadcasts();
void Timeline_Step();
// The time line's name for error reports ("<undefined>" for an index that names none).
const char* TimeLine_GetName(int32_t index);
void TimeSource_Step();
void TimeSource_AddTime(int64_t microseconds);  // both global time sources
void PhysicsWorld_Step(CRoom* room, double rate, bool pathsFollowed);
bool CInstance_StepPath(CInstance* instance);  // true at the path's end
void CPhysicsObject_Destroy(CInstance* instance);
void Network_DispatchAsync();
void Async_DispatchRequests();
void Debug_Update();
bool Debug_WaitRequested();
void Debug_RestartHook();
extern bool g_DebugRestartRequested;  // the remote debugger asked for a restart
void Debug_AddLogLine(int32_t type, const char* format, ...) __attribute__((format(printf, 2, 3)));
void DebugTimer_Push(uint32_t colour, const char* name);
void DebugTimer_Pop();
// The profiler's fields that the frame start reads and writes.
struct ProfilerState {
    bool enabled = false;
    bool suspended = false;
    bool frameOpen = false;
    int64_t ownTime = 0;
    int32_t stackCount = 0;
    int32_t currentEntry = 0;
    int64_t frameStartTime = 0;
    int64_t accumulatedFrameTime = 0;
};
ProfilerState& Profiler_Get();
void Profiler_Start(const char* dumpFile, int32_t frames);
void Profiler_EndFrame();
void Profiler_Push(int32_t a, int32_t b);
void Profiler_Pop();

// --- Built-in library ------------------------------------------------------------------
void File_CloseAllBinary();
void Buffer_FreeAll();
void DS_FreeAll();
// A new ds_map of count pairs, each given as (key text, number, value text or null: the number).
int32_t DS_Map_CreateFromPairs(int32_t count, ...);
bool BufferAsync_InGroup();  // between buffer_async_group_begin and buffer_async_group_end
extern Mutex* g_pBufferMutex;  // the frame lock, made by the buffer family's registration

// --- Built-in function families, registered by InitTXLFunctions in this order ---------------
// A family still to come registers its names with the not-implemented body
// (Runner_Functions_Pending.cpp), or nothing yet (Runner_Services_Null.cpp).
void InitFunctions_HighScore();
void InitFunctions_Game();
void InitFunctions_Graphic();
void InitFunctions_Action();
void InitFunctions_File();
void InitFunctions_Resource();
void InitFunctions_Interaction(bool modernRuntime);
void InitFunctions_3D();
void InitFunctions_Particle();
void InitFunctions_Misc();
void InitFunctions_Time();
void InitFunctions_DS();
void InitFunctions_Sound();
void InitFunctions_Physics();
void InitFunctions_Gamepad();
void InitFunctions_Buffers();
void InitFunctions_Networking();
void InitFunctions_Shaders();
void InitFunctions_Platform();
void InitFunctions_Multiplayer();
