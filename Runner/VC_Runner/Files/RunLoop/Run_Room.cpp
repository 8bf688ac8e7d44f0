/*
 * Moves the game from one room to the next and starts, ends and restarts the game itself. A
 * request is a pending code that Run_HandleRoomChange turns into an end, a restart or a switch; a
 * switch is Run_EndRoom followed by Run_StartRoom. Between the two, persistent instances wait in
 * g_RunRoom.carried, with their layer names at the same indices in carriedLayers. A persistent
 * room stays in g_RunRoom.rooms and is woken on return; another one is freed, and its empty slot
 * makes the next entry build it afresh.
 */
#include "Run_Room.h"

#include <algorithm>
#include <cstring>

#include "Audio_Interface.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_GC.h"
#include "Code_Main.h"
#include "Code_Object.h"
#include "Code_Services.h"
#include "CommandLine.h"
#include "Debug_Main.h"
#include "EffectsManager.h"
#include "Extension_Main.h"
#include "Graphics_DrawState.h"
#include "Game_Load.h"
#include "Game_Options.h"
#include "Graphics_Support.h"
#include "IO_Main.h"
#include "MemoryManager.h"
#include "Object_Class.h"
#include "Object_Collision.h"
#include "Object_Event.h"
#include "Object_Main.h"
#include "Particle_Main.h"
#include "Physics_Main.h"
#include "Profiler.h"
#include "Room_Class.h"
#include "Room_Layers.h"
#include "Room_Main.h"
#include "Run_Command.h"
#include "Run_CoreServices.h"
#include "Run_Frame.h"
#include "Run_Process.h"
#include "Run_Step.h"
#include "Run_Trace.h"
#include "DirectX11/StateManagerM.h"
#include "Timing.h"
#include "Win32_Window.h"


namespace {

// Masking with these four flags and comparing with INSTANCE_PERSISTENT alone asks everything at
// once: persistent, and neither destroyed, about to be, nor deactivated.
constexpr uint32_t kCarryMask = INSTANCE_DESTROYED | INSTANCE_DEACTIVATED | INSTANCE_PERSISTENT | INSTANCE_DESTROY_PENDING;

// Queued activation, object and depth changes go first, while the instances they name are still in
// the room's lists; only then are the marked ones taken out.
void ApplyAndRemove(CRoom* room) {
    Run_ApplyPendingChanges();
    if (room) CRoom_RemoveMarkedInstances(room);
}

// Frees the layer names, which these lists own, but not the instances: a caller must already have
// placed or deleted them. Name entries may be null.
void ResetCarry() {
    for (char* name : g_RunRoom.carriedLayers) MemoryManager_Free(name);
    g_RunRoom.carried.clear();
    g_RunRoom.carriedLayers.clear();
    g_RunRoom.carried.reserve(10);
    g_RunRoom.carriedLayers.reserve(10);
}

// The copy includes the terminator, so "abc" takes 4 bytes. The caller owns it; for carried layer
// names ResetCarry gives it back.
char* CopyText(const std::string& text) {
    auto* copy = static_cast<char*>(MemoryManager_Alloc(text.size() + 1, __FILE__, __LINE__, false));
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// Persistent instances of the room that go on to the next one, with the names of their layers.
void CollectPersistent(CRoom* room) {
    ResetCarry();
    // Physics objects go for every instance of both lists, whether it stays or moves on, so this
    // is done before the test for persistence.
    for (CInstance* instance : room->inactive) CPhysicsObject_Destroy(instance);
    for (CInstance* instance : room->active) {
        CPhysicsObject_Destroy(instance);
        // Persistent and deactivated together differ from INSTANCE_PERSISTENT, so such an instance
        // is not carried and stays with its room.
        if ((instance->m_instFlags & kCarryMask) != INSTANCE_PERSISTENT) continue;
        CLayer* layer = Layer_FindById(room, instance->m_layer);
        g_RunRoom.carried.push_back(instance);
        // The name is copied because the room and its layers may be freed before PlaceCarried
        // reads it. A null entry stands for a dynamic or unnamed layer and is still pushed, to
        // keep both lists in step.
        g_RunRoom.carriedLayers.push_back(layer && !layer->dynamic && layer->name ? CopyText(layer->name) : nullptr);
    }
}

// Puts each carried instance into the new room on the layer with the remembered name. It must run
// before RunCreationEvents, which relies on the INSTANCE_CARRIED flag set here.
void PlaceCarried(CRoom* room) {
    for (size_t i = 0; i < g_RunRoom.carried.size(); ++i) {
        CInstance* carried = g_RunRoom.carried[i];
        const char* name = g_RunRoom.carriedLayers[i];
        CLayer* layer = name ? Layer_FindByName(room, name) : nullptr;
        // Without a matching layer one is made at the instance's own depth. With no name there is
        // nothing to look up, so each such instance gets its own new layer, marked dynamic below.
        if (!layer) layer = Layer_Create(room, Layer_DepthOf(carried->m_depth), name);
        if (!name) layer->dynamic = true;
        CInstance* existing = Instance_Find(carried->m_id);
        // Being found by id is not enough to merge: the other instance must also be in this room's
        // active list. Otherwise the carried one is added and takes the id.
        if (existing && existing != carried &&
            std::find(room->active.begin(), room->active.end(), existing) != room->active.end()) {
            // A persistent room entered again already holds this instance: it takes the carried state.
            existing->CopyFrom(carried, true);
            // The layer flag speaks of the layer in the room that was left, so it is cleared
            // before the instance is put on its new one.
            existing->m_instFlags = (existing->m_instFlags | INSTANCE_CARRIED) & ~uint32_t(INSTANCE_ON_LAYER);
            Room_AddInstanceToLayer(room, existing, layer);
            // Nothing holds the carried copy any more.
            Instance_Delete(carried);
            continue;
        }
        carried->m_instFlags |= INSTANCE_BBOX_DIRTY;
        // Inserting at the front puts carried instances ahead of the room's own and reverses their
        // order: A then B entering a room with X gives B, A, X.
        room->active.insert(room->active.begin(), carried);
        // A carried instance normally never left the id map.
        if (existing != carried) Instance_AddId(carried);
        carried->m_instFlags &= ~uint32_t(INSTANCE_ON_LAYER);
        Room_AddInstanceToLayer(room, carried, layer);
        // The collision flag also dates from the room that was left, and is cleared as
        // Run_StartRoom does for instances waking with their room.
        carried->m_instFlags = (carried->m_instFlags & ~uint32_t(INSTANCE_IN_COLLISION_INDEX)) | INSTANCE_CARRIED;
    }
}

// Works on ids and looks each one up when its turn comes, because the events of an earlier
// instance may destroy a later one. Swapping the list out first leaves the room's list empty, so
// additions made by events do not disturb this walk.
void RunCreationEvents(CRoom* room) {
    std::vector<int32_t> ids;
    ids.swap(room->creationList);
    for (int32_t id : ids) {
        CInstance* instance = Instance_Find(id);
        if (!instance) continue;
        // A carried instance was created in an earlier room and must not be created again. The
        // flag is used up here.
        if (instance->m_instFlags & INSTANCE_CARRIED) {
            instance->m_instFlags &= ~uint32_t(INSTANCE_CARRIED);
            continue;
        }
        if (instance->m_instFlags & (INSTANCE_DESTROYED | INSTANCE_DESTROY_PENDING)) continue;
        // The order matters to game code: event 14, the creation code called with true, event 0,
        // then the creation code called with false. INSTANCE_CREATED is set only after all four.
        Object_PerformEvent(instance, instance, 14, 0);
        CInstance_RunCreationCode(instance, true);
        Object_PerformEvent(instance, instance, 0, 0);
        CInstance_RunCreationCode(instance, false);
        instance->m_instFlags |= INSTANCE_CREATED;
    }
}

// The room's creation code runs on a fresh self with a slot for every variable, as room
// creation code (event type -2) for the error reports.
void RunRoomCreationCode(CRoom* room) {
    const GameLoadTables& tables = Game_Tables();
    // The larger of the two counts is taken, so either kind of variable fits: 40 and 25 give 40
    // slots. The 0 keeps a negative count from becoming a huge unsigned one.
    uint32_t slots = uint32_t(std::max({tables.instanceVariableCount, tables.globalVariableCount, 0}));
    QBObjectBase* self = QBObjectBase_Alloc(slots, KIND_UNSET, OBJECT_KIND_STRUCT, slots > 0);
    int32_t type = g_CurrentEventType, number = g_CurrentEventNumber, object = g_CurrentEventObject;
    g_CurrentEventObject = -1;
    g_CurrentEventType = -2;
    g_CurrentEventNumber = -1;
    // Restoring in a destructor puts the event globals back and frees the temporary self even when
    // the creation code leaves by an exception.
    struct Restore {
        int32_t type, number, object;
        QBObjectBase* self;
        ~Restore() {
            g_CurrentEventType = type;
            g_CurrentEventNumber = number;
            g_CurrentEventObject = object;
            QBObjectBase_FreeObject(self, false);
        }
    } restore{type, number, object, self};
    Run_Trace("CRoom_RunCreationCode", room->index, g_CurrentEventType);
    CRoom_RunCreationCode(room, self);
}

}  // namespace


// Carries out the pending request. Only the two end codes give true; after a restart or a switch
// the game goes on.
bool Run_HandleRoomChange() {
    int32_t code = Command_GetPendingRoom();
    if (code == kRoomNoChange) return false;
    if (code == kRoomEndGame || code == kRoomEndAfterError) {
        g_Win32.running = 0;
        return true;
    }
    // Run_EndRoom puts the pending code back after its events, so Run_GameStart still finds the
    // restart code and takes it to mean the first room.
    if (code == kRoomRestartGame) {
        Run_GameEnd();
        Gamepad_PostDiscoveredEvents();
        Debug_RestartHook();
        Run_GameStart();
        return false;
    }
    if (code >= 0) {
        Run_SwitchRoom(code);
        return false;
    }
    // No other code means anything: drop it rather than index the room table with it.
    Command_SetPendingRoom(kRoomNoChange);
    return false;
}

void Run_SwitchRoom(int32_t index) {
    const RoomData* to = Room_Get(index);
    // Both names are used before Run_EndRoom, since the current room, which owns this text, may be
    // deleted there.
    const char* from = g_RunRoom.current ? g_RunRoom.current->name.c_str() : "";
    const char* toName = to ? to->name.c_str() : "";
    if (g_GameHeader.modernRuntime && !g_GameHeader.noDebugOutput) Debug_AddLogLine(2, "Room switch from %s to %s", from, toName);
    char trace[512];
    std::snprintf(trace, sizeof trace, "SwitchRoom to %s", toName);
    MemoryManager_TraceEvent(trace);
    Run_EndRoom(false);
    Run_StartRoom(index, false);
}

// Leaves no current room, and the persistent instances waiting in g_RunRoom.carried. Without a
// current room it does nothing, so a second call is harmless.
void Run_EndRoom(bool gameEnd) {
    CRoom* room = g_RunRoom.current;
    if (!room) return;
    // Every camera named by a view is marked before the unmarked ones are dropped; -1 means the
    // view has none.
    for (const RoomView& view : room->views)
        if (view.camera != -1) CameraManager_KeepCamera(view.camera, room->persistent);
    if (g_GameHeader.modernRuntime) CameraManager_DropUnkept();
    ApplyAndRemove(room);

    // The code is put back after the events, so a room change requested by one of them is
    // overwritten and the change under way wins.
    int32_t saved = Command_GetPendingRoom();
    Command_SetPendingRoom(kRoomNoChange);  // so that the events below run
    FX_CallLayerEffectMethods(room, "room_end");
    Run_PerformEventAll(7, 5);
    ApplyAndRemove(room);
    // Event 7, 3 runs only when the whole game ends, after the room's own 7, 5 and while its
    // instances still exist.
    if (gameEnd) {
        Run_PerformEventAll(7, 3);
        ApplyAndRemove(room);
    }
    Command_SetPendingRoom(saved);

    Particle_RoomEnd();
    VirtualKeys_ClearStates();
    // CollectPersistent walks the active and inactive lists, so activations still queued are
    // settled in them first.
    if (!g_RunPending.activation.empty()) {
        CRoom_UpdateActiveLists(room);
        g_RunPending.activation.clear();
    }
    CollectPersistent(room);
    // A persistent room outlives this function, and would otherwise still list instances that now
    // belong to the next room.
    if (room->persistent)
        for (CInstance* instance : g_RunRoom.carried) CRoom_RemoveInstance(room, instance);
    ApplyAndRemove(room);

    Instance_RefreshQueries();
    if (room->persistent) {
        // The instances resting in the room leave their objects' lists and the id table, so the
        // queries of the next room do not find them; entering the room again puts them back.
        // Deactivated ones too: left in the id table, they were found from other rooms and freed
        // twice at the game's end.
        for (auto* list : {&room->active, &room->inactive})
            for (CInstance* instance : *list) {
                const uint32_t carry = instance->m_instFlags & kCarryMask;
                if (carry == INSTANCE_PERSISTENT || (carry & (INSTANCE_DESTROYED | INSTANCE_DESTROY_PENDING))) continue;
                if (instance->m_object) instance->m_object->RemoveInstance(instance);
                Instance_RemoveId(instance);
            }
        Room_BuildLayerLists(room);
        // The tree is emptied because its instances now rest; Run_StartRoom adds the active ones
        // again on return.
        CollisionTree_Reset();
    } else {
        // Carried instances leave the room before it is freed.
        for (CInstance* instance : g_RunRoom.carried) CRoom_RemoveInstance(room, instance);
        Room_BuildLayerLists(room);
        CRoom_Free(room);
        delete room;
        // The null slot tells Run_StartRoom to build the room anew and run its creation events.
        if (g_RunRoom.currentIndex >= 0 && g_RunRoom.currentIndex < g_RunRoom.rooms.Length())
            g_RunRoom.rooms[g_RunRoom.currentIndex] = nullptr;
    }
    g_RunRoom.current = nullptr;
    g_RunPending.activation.clear();
}

// Enters a room, waking it if its slot is filled and building it otherwise. `first` is true only
// for the room that opens the game.
void Run_StartRoom(int32_t index, bool first) {
    // Cleared before any event runs, so a change requested during entry is still pending when this
    // returns.
    Command_SetPendingRoom(kRoomNoChange);
    if (first) IO_Clear();
    Particle_ClearEffectSystems();
    // The table only grows here: with 5 slots, index 7 makes it 8 long.
    if (g_RunRoom.rooms.Length() < index + 1) g_RunRoom.rooms.SetLength(index + 1);
    g_RunRoom.currentIndex = index;
    Run_SetCurrentRoom(index);

    CRoom* room = g_RunRoom.rooms[index];
    bool fresh = room == nullptr;
    if (!fresh) {
        // Undoes what Run_EndRoom did to a resting room. Active instances also go back into the
        // collision tree; the inactive ones below only lose the flag.
        for (CInstance* instance : room->active) {
            if (instance->m_object) instance->m_object->AddInstance(instance);
            Instance_AddId(instance);
            instance->m_instFlags &= ~uint32_t(INSTANCE_IN_COLLISION_INDEX);
            CollisionTree_AddInstance(instance);
        }
        for (CInstance* instance : room->inactive) {
            if (instance->m_object) instance->m_object->AddInstance(instance);
            Instance_AddId(instance);
            instance->m_instFlags &= ~uint32_t(INSTANCE_IN_COLLISION_INDEX);
        }
        CollisionTree_Rebuild();
    } else {
        room = new CRoom();
        g_RunRoom.rooms[index] = room;
        CRoom_Fill(room, index);
    }
    g_RunRoom.current = room;

    CollisionTree_Create();
    if (g_GameHeader.modernRuntime) CameraManager_RoomStart(room);
    Particle_RoomStart();
    Room_FitWindowToViews(room);

    PlaceCarried(room);
    // The room holds the instances now. Left in the list, they would be deleted by the next
    // Run_GameStart or Run_FreePersistentInstances.
    ResetCarry();
    Room_BuildLayerLists(room);

    // Instances of a woken room were created on its first entry, so neither their creation events
    // nor the room's creation code runs again.
    if (fresh) RunCreationEvents(room);
    ApplyAndRemove(room);
    if (first) {
        Run_PerformEventAll(7, 2);
        ApplyAndRemove(room);
    }
    // Room creation code comes after the instances' creation events, so it can use them, and
    // before event 7, 4.
    if (fresh && room->creationCode) RunRoomCreationCode(room);
    Run_PerformEventAll(7, 4);
    FX_CallLayerEffectMethods(room, "room_start");
    ApplyAndRemove(room);
}

// Used for the first start and for each restart. If the extensions fail to initialize, it returns
// before any room is entered.
void Run_GameStart() {
    tagIConsole* run = Runner_RunConsole();
    EffectsManager_Init();
    run->Output("Done g_EffectsManager.Init()\n");
    RenderStateManager_PopState();
    RenderStateManager_PushState();
    run->Output("Done RenderStateManager\n");
    Object_BuildLists();
    run->Output("Done ObjectLists\n");
    if (!Extension_Initialize()) return;
    run->Output("Done Extension_Initialize\n");
    g_RunRoom.rooms.SetLength(int32_t(Room_Table().size()));
    if (!g_RunRoom.carried.empty()) {
        run->Output("Doing Persistent Instances\n");
        // Persistent instances do not survive a restart; nothing else holds them now.
        for (CInstance* instance : g_RunRoom.carried) Instance_Delete(instance);
        g_RunRoom.carried.clear();
        run->Output("Done Persistent Instances\n");
    }
    // The layer names of the instances deleted above are still held and are freed here.
    ResetCarry();

    if (!g_RunTiming.debuggerWait) {
        // A room already requested is entered instead of the first one, and an end already
        // requested stops the game before any room exists.
        int32_t code = Command_GetPendingRoom();
        if (code == kRoomEndGame || code == kRoomEndAfterError) {
            Runner_ReleaseConsole()->Output("Game ended before loading first room\n");
            g_Win32.running = 0;
            return;
        }
        if (code == kRoomRestartGame || code == kRoomNoChange) code = Room_First();
        if (code < 0 || !Room_Exists(code)) {
            // Nothing to enter: a game without rooms ends as one whose first room ended it.
            Runner_ReleaseConsole()->Output("Game ended before loading first room\n");
            g_Win32.running = 0;
            return;
        }
        run->Output("About to startroom\n");
        Run_StartRoom(code, true);
        // A switch requested by the first room's own events is made at once. Other codes are
        // negative and stay pending for Run_HandleRoomChange.
        int32_t next = Command_GetPendingRoom();
        if (next >= 0) Run_SwitchRoom(next);
    }
    MemoryManager_ReportStats(nullptr, nullptr, false);
}

void Run_Start() {
    if (g_Win32.running != 1) {
        // Set before Run_GameStart, which may put it back to 0 when there is no room to enter.
        g_Win32.running = 1;
        Run_GameStart();
    }
    g_RunTiming.debuggerWait = false;
    g_RunTiming.timingWait = !g_Switches.wallpaper;
    g_RunStep.wallpaper = g_Switches.wallpaper;
    g_RunStep.pauseWhenInactive = g_Options.pauseWhileInactive;
    Run_ResetFrameTiming();
    Win32_ProcessMessages();
    tagIConsole* run = Runner_RunConsole();
    run->Output("**********************************.\n");
    run->Output("Entering main loop.\n");
    run->Output("**********************************.\n");
    MemoryManager_TraceEvent("Current Memory Stats");
    // Run_Step measures its first interval from here, so the time spent starting the game is not
    // counted as a step.
    g_RunStep.stepStart = Timing_Time();
    Profiler_SetClock(Timing_Time);
    if (!g_GameHeader.noDebugOutput)
        Profiler_Start(g_Switches.profileDumpFile.empty() ? nullptr : g_Switches.profileDumpFile.c_str(),
                       g_Switches.profileDumpFrames);
    else if (!g_Switches.profileDumpFile.empty())
        Runner_ReleaseConsole()->Output("-profiledump refused: the game was built without debug output, so it is "
                                        "not profiled and %s is not written\n",
                                        g_Switches.profileDumpFile.c_str());
    if (Debug_WaitRequested()) {
        g_RunTiming.debuggerWait = true;
        run->Output("...Waiting for debugger to connect...\n");
    }
}

// Ends the room with the game-end event, then empties the room table. The carried instances are
// left for Run_GameStart or Run_FreePersistentInstances to delete.
void Run_GameEnd() {
    try {
        Run_EndRoom(true);
        g_RunRoom.rooms.SetLength(0);
        g_RunRoom.current = nullptr;
        // Cursor, audio, render states, collision tree and effects are reset only once the
        // extensions have been finalized successfully.
        if (Extension_Finalize()) {
            Window_SetCursor(0);
            Audio_StopGame();
            Window_ResetMapping();
            RenderStateManager_InitDefaults();
            CollisionTree_Reset();
            EffectsManager_Reset();
            GC_Frame(4);
        }
    } catch (const QBTXLException& exception) {
        QBTXLException_ReportUnhandled(exception);
    }
}

bool Game_Prepare() {
    if (g_GameHeader.modernRuntime) {
        Draw_SetColour(g_Options.drawColour);
        GameSpeed_SetFPS(g_GameSpeed, g_GameHeader.gameSpeed);
    }
    Game_ResetGlobals();
    g_RunStep.stepCounter = 0;
    Window_SetCursor(g_Options.showCursor ? 0 : -1);
    return true;
}

void Run_FreePersistentInstances() {
    for (CInstance* instance : g_RunRoom.carried)
        if (instance && (!Run_IsRollbackActive() || instance->m_id != 0)) Instance_Delete(instance);
    ResetCarry();
    g_RunRoom.carried.shrink_to_fit();
    g_RunRoom.carriedLayers.shrink_to_fit();
}

void Run_FreeRooms() {
    CameraManager_ForgetRoom();  // its views go with the rooms
    g_RunRoom.rooms.SetLength(0);
    g_RunRoom.current = nullptr;
    g_RunRoom.currentIndex = -1;
    Command_SetPendingRoom(kRoomNoChange);
}

// ---- Built-ins ---------------------------------------------------------------------------------

void F_RoomGoto(RValue&, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    Command_RoomGoto(argc > 0 ? RValue_ToInt32(&args[0]) : -1);
}
void F_RoomGotoNext(RValue&, QBObjectBase*, QBObjectBase*, int, RValue*) { Command_RoomNext(); }
void F_RoomGotoPrevious(RValue&, QBObjectBase*, QBObjectBase*, int, RValue*) { Command_RoomPrevious(); }
void F_RoomNext(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue_SetReal(&result, Room_Next(argc > 0 ? RValue_ToInt32(&args[0]) : -1));
}
void F_RoomPrevious(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue_SetReal(&result, Room_Previous(argc > 0 ? RValue_ToInt32(&args[0]) : -1));
}
void F_RoomRestart(RValue&, QBObjectBase*, QBObjectBase*, int, RValue*) { Command_RoomGoto(g_RunRoom.currentIndex); }

void Run_InstallRoomTableServices() {
    Room_TableServices().duplicated = [](int32_t index) {
        const RoomData* room = Room_Get(index);
        for (int32_t i = 0; room && i < ROOM_SLOT_COUNT; ++i)
            if (CCamera* camera = CameraManager().GetCamera(room->views[i].camera)) camera->madeForRoom = false;
    };
}

void Run_RegisterRoomFunctions() {
    Run_InstallRoomTableServices();
    Function_Add("room_goto", F_RoomGoto, 1, true);
    Function_Add("room_goto_next", F_RoomGotoNext, 0, true);
    Function_Add("room_goto_previous", F_RoomGotoPrevious, 0, true);
    Function_Add("room_next", F_RoomNext, 1, true);
    Function_Add("room_previous", F_RoomPrevious, 1, true);
    Function_Add("room_restart", F_RoomRestart, 0, true);
}
