// The frame loop, the step and its update phases, room switching, game start, end and restart,
// and the game-speed clock, run against the shell's stand-ins with a traced order of services.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "PhaseTrace.h"
#include "ReplacedNeed.h"
#include "Runner_Wiring.h"
#include "Audio_Interface.h"
#include "Code_Error.h"
#include "Code_Main.h"
#include "Code_Object.h"
#include "Code_Record.h"
#include "CommandLine.h"
#include "DataFile_Container.h"
#include "DataFileWriter.h"
#include "Debug_Main.h"
#include "EffectsManager.h"
#include "Extension_Main.h"
#include "Function_Instance.h"
#include "Function_Math.h"
#include "Game_Load.h"
#include "GameChunks.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "Graphics_Support.h"
#include "IO_Main.h"
#include "Networking_Main.h"
#include "Object_Class.h"
#include "Object_Collision.h"
#include "Object_Event.h"
#include "Object_Main.h"
#include "Object_Motion.h"
#include "ObjectChunk.h"
#include "Particle_Main.h"
#include "PathChunk.h"
#include "Path_Main.h"
#include "Physics_Main.h"
#include "Profiler.h"
#include "Room_Class.h"
#include "Room_Layers.h"
#include "Room_Main.h"
#include "Run_Command.h"
#include "Run_CoreServices.h"
#include "Run_Frame.h"
#include "Run_Process.h"
#include "Run_Room.h"
#include "Run_Step.h"
#include "Runner_Startup.h"
#include "Runner_Wallpaper.h"
#include "ShellTestSupport.h"
#include "Sprite_Main.h"
#include "TimeLine_Main.h"
#include "Timing.h"
#include "Win32_Main.h"
#include "Win32_Window.h"
#include "Win32_WindowM.h"

namespace {

std::vector<std::string> s_trace;
std::function<void(const std::string&)> s_onTrace;
HostSystem_Headless* s_host = nullptr;

void Record(const char* service, int64_t a, int64_t b) {
    std::string entry = PhaseTrace_Entry(service, a, b);
    s_trace.push_back(entry);
    if (s_onTrace) s_onTrace(entry);
}

// Event entries: type * 1000 + number, then the instance id.
std::string Event(int32_t type, int32_t number, int32_t id) {
    return "Object_PerformEvent " + std::to_string(type * 1000 + number) + " " + std::to_string(id);
}

RoomInstanceData Placed(int32_t id, bool persistent = false, const std::string& layer = "", double depth = 0) {
    RoomInstanceData placed;
    placed.id = id;
    placed.persistent = persistent;
    placed.layer = layer;
    placed.depth = depth;
    return placed;
}

class RunLoop : public HeadlessHostTest {
protected:
    void SetUp() override {
        HeadlessHostTest::SetUp();
        // Without the program's root set the collector would take the effects' dummy instance
        // that a game start makes: these tests free what they start themselves.
        collecting = GC_IsEnabled();
        GC_SetEnabled(false);
        s_host = &host;
        host.UseManualClock(1000000);
        Timing_Init();
        // Spinning out a sleep moves the manual clock on.
        Timing_SetMessagePump([] { s_host->AdvanceClock(100); });
        g_Win32 = Win32_ProcessState{};
        g_Win32.mainThread = std::this_thread::get_id();
        g_Win32.running = 1;
        Runner_InstallWiring();  // the program's answers to every area's needs, as a booted run has them
        g_GameHeader = GameHeaderInfo{};
        g_RunTiming = RunFrameTiming{};
        g_RunStep = RunStepState{};
        savedDisplay = Display_State();
        GameSpeed_SetFPS(g_GameSpeed, 0);
        Room_Table() = {Room("rm_a"), Room("rm_b"), Room("rm_c")};
        Room_LoadOrder({0, 1, 2}, 15);
        Command_SetPendingRoom(kRoomNoChange);
        s_trace.clear();
        s_onTrace = nullptr;
        PhaseTrace_Install(Record);
    }
    void TearDown() override {
        PhaseTrace_Remove();
        s_onTrace = nullptr;
        Run_FreePersistentInstances();
        Run_FreeRooms();
        EffectsManager_Reset();
        GC_SetEnabled(collecting);
        Room_Table().clear();
        Room_LoadOrder({}, 15);
        Display_State() = savedDisplay;
        GameSpeed_SetFPS(g_GameSpeed, 0);
        Timing_SetMessagePump(nullptr);
        g_Win32 = Win32_ProcessState{};
        g_RunTiming = RunFrameTiming{};  // a debugger wait a case set would skip the next run's steps
        g_RunStep = RunStepState{};
        HeadlessHostTest::TearDown();
    }
    static RoomData Room(const char* name) {
        RoomData data;
        data.name = name;
        return data;
    }
    static size_t Count(const std::string& entry) { return size_t(std::count(s_trace.begin(), s_trace.end(), entry)); }
    static bool Has(const std::string& prefix) {
        return std::any_of(s_trace.begin(), s_trace.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
    }
    // The first trace position of each entry, which must rise.
    static void ExpectOrder(const std::vector<std::string>& entries) {
        size_t at = 0;
        for (const std::string& entry : entries) {
            auto found = std::find(s_trace.begin() + long(at), s_trace.end(), entry);
            ASSERT_NE(found, s_trace.end()) << "missing or out of order: " << entry;
            at = size_t(found - s_trace.begin());
        }
    }
    void StartGame() {
        Run_GameStart();
        s_trace.clear();
    }

    DisplayState savedDisplay;
    bool collecting = false;
};

TEST_F(RunLoop, StepRunsThePhasesInTheirOrderThenDrawsAndCollects) {
    StartGame();
    Run_Step();
    ExpectOrder({"IO_StepInput 0 0", "SequenceManager_DispatchEvent 3 1", "Run_DispatchStepEvent 1 0",
                 "Network_DispatchAsync 0 0", "TimeSource_Step 0 0", "Event_DispatchAlarms 0 0",
                 "IO_KeyboardEvents 0 0", "IO_JoystickEvents 0 0", "IO_MouseEvents 0 0",
                 "SequenceManager_DispatchEvent 3 0", "Run_DispatchStepEvent 0 0", "Sequence_Broadcasts 0 0",
                 "Event_DispatchOutsideRoom 0 0", "Async_DispatchRequests 0 0", "Event_DispatchCollisions 0 0",
                 "SequenceManager_DispatchEvent 3 2", "Run_DispatchStepEvent 2 0", "Particle_Update 0 0",
                 "DrawRoom 0 0", "Garbage Collector 0 0"});
    EXPECT_FALSE(Has("Timeline_Step"));  // no instance runs a timeline
    EXPECT_FALSE(Has("Wallpaper_NetworkUpdate"));
    EXPECT_EQ(g_RunStep.stepCounter, 1);
}

// In wallpaper mode the update ends with the link's step, which the wiring installs as a need of
// the step: the shell's own, not a pointer it may or may not have set.
TEST_F(RunLoop, AWallpaperUpdateEndsWithTheLinkStepTheWiringInstalled) {
    EXPECT_EQ(Run_StepServices().wallpaperUpdate, &Wallpaper_NetworkUpdate);
    static int linkSteps;
    linkSteps = 0;
    const NeedObserver<Run_StepServices, &RunStepServices::wallpaperUpdate> link{[] { ++linkSteps; }};
    StartGame();
    g_RunStep.wallpaper = true;
    Run_Step();
    ExpectOrder({"Particle_Update 0 0", "Wallpaper_NetworkUpdate 0 0", "DrawRoom 0 0"});
    EXPECT_EQ(linkSteps, 1);
}

TEST_F(RunLoop, TimelinesRunOnlyWhenAnInstanceHasOneAndPhysicsReplacesMotionAndCollisions) {
    Room_Table()[0].physicsWorld = true;
    Room_Table()[0].speed = 30;
    Room_Table()[0].instances = {Placed(7)};
    StartGame();
    Instance_Find(7)->m_instFlags |= INSTANCE_TIMELINE_RUNNING;
    Run_Step();
    ExpectOrder({"Network_DispatchAsync 0 0", "Timeline_Step 0 0", "TimeSource_Step 0 0"});
    EXPECT_TRUE(Has("PhysicsWorld_Step 30"));  // a legacy game steps its world at the room speed
    EXPECT_FALSE(Has("Event_DispatchCollisions"));
}

TEST_F(RunLoop, RoomGotoInBeginStepSkipsEveryLaterPhaseAndTheDrawThenSwitchesAtFrameEnd) {
    Room_Table()[0].instances = {Placed(5)};
    Room_Table()[1].instances = {Placed(6)};
    StartGame();
    s_onTrace = [](const std::string& e) {
        if (e == "Run_DispatchStepEvent 1 0") Command_RoomGoto(1);
    };
    Run_Frame();
    for (const char* skipped : {"Network_DispatchAsync", "TimeSource_Step", "Event_DispatchAlarms", "IO_KeyboardEvents",
                                "Run_DispatchStepEvent 0", "Event_DispatchCollisions", "Run_DispatchStepEvent 2",
                                "DrawRoom"})
        EXPECT_FALSE(Has(skipped)) << skipped;
    EXPECT_EQ(Count("Garbage Collector 0 0"), 1u) << "only the empty first collector phase runs";
    ExpectOrder({"Audio_Interface_Update 0 0", "Run_DispatchStepEvent 1 0", "End_Frame 0 0", Event(7, 5, 5),
                 Event(0, 0, 6), Event(7, 4, 6), "Debug_Update 0 0"});
    EXPECT_EQ(g_RunRoom.currentIndex, 1);
    EXPECT_EQ(Command_GetPendingRoom(), kRoomNoChange);
    EXPECT_EQ(Instance_Find(5), nullptr);  // a room that is not persistent is freed when left
}

TEST_F(RunLoop, PendingRoomCodesEndRestartOrSwitch) {
    struct Case {
        int32_t code;
        bool ends;
        int32_t room;
    };
    for (Case c : {Case{kRoomNoChange, false, 0}, Case{kRoomEndGame, true, 0}, Case{kRoomEndAfterError, true, 0},
                   Case{kRoomRestartGame, false, 0}, Case{2, false, 2}}) {
        Room_Table()[0].instances = {Placed(5)};
        g_Win32.running = 1;
        StartGame();
        Command_SetPendingRoom(c.code);
        EXPECT_EQ(Run_HandleRoomChange(), c.ends) << c.code;
        EXPECT_EQ(g_Win32.running, c.ends ? 0 : 1) << c.code;
        EXPECT_EQ(g_RunRoom.currentIndex, c.room) << c.code;
        if (c.code == kRoomRestartGame) {
            // Game end events, rooms freed, and the first room's Game Start in the same call.
            ExpectOrder({Event(7, 5, 5), Event(7, 3, 5), Event(0, 0, 5), Event(7, 2, 5), Event(7, 4, 5)});
            EXPECT_EQ(Command_GetPendingRoom(), kRoomNoChange);
        }
        Run_FreeRooms();
    }
}

TEST_F(RunLoop, RestartDropsPersistentInstancesAndStartsTheFirstRoomAfresh) {
    Room_Table()[0].instances = {Placed(5, true)};
    Room_Table()[1].instances = {Placed(6)};
    StartGame();
    Run_SwitchRoom(1);
    CInstance* carried = Instance_Find(5);
    ASSERT_NE(carried, nullptr);
    Command_SetPendingRoom(kRoomRestartGame);
    EXPECT_FALSE(Run_HandleRoomChange());
    EXPECT_NE(run.text.find("Doing Persistent Instances\nDone Persistent Instances\n"), std::string::npos);
    EXPECT_EQ(g_RunRoom.currentIndex, 0);
    ASSERT_EQ(g_RunRoom.current->active.size(), 1u);
    EXPECT_EQ(Count(Event(0, 0, 5)), 1u);  // made again from the room, with its Create event
    EXPECT_EQ(Count(Event(7, 3, 5)), 1u);  // after its Game End event
}

TEST_F(RunLoop, GameEndingCodeLeavesTheFrameWithoutTheDebuggerPoll) {
    StartGame();
    s_onTrace = [](const std::string& e) {
        if (e == "Run_DispatchStepEvent 0 0") Command_SetPendingRoom(kRoomEndGame);
    };
    EXPECT_EQ(Run_Frame(), 60);
    EXPECT_EQ(g_Win32.running, 0);
    EXPECT_FALSE(Has("Debug_Update"));
    EXPECT_TRUE(Has("End_Frame 1"));  // a game-level code still presents the frame
}

TEST_F(RunLoop, UnknownRoomIsReportedAndEndsTheGame) {
    StartGame();
    std::string message;
    try {
        Command_RoomGoto(99);
    } catch (const QBTXLException& e) {
        message = e.what();
    }
    EXPECT_EQ(message, "Unexisting room number: 99");
    EXPECT_EQ(Command_GetPendingRoom(), kRoomEndAfterError);
    Command_RoomGoto(1);  // no request replaces the end
    EXPECT_EQ(Command_GetPendingRoom(), kRoomEndAfterError);
    EXPECT_NE(run.text.find("Unable to change room when exiting the game\n"), std::string::npos);
}

TEST_F(RunLoop, GameEndedBeforeTheFirstRoom) {
    Command_SetPendingRoom(kRoomEndGame);
    Run_GameStart();
    EXPECT_NE(release.text.find("Game ended before loading first room\n"), std::string::npos);
    EXPECT_EQ(g_Win32.running, 0);
    EXPECT_EQ(g_RunRoom.current, nullptr);
    EXPECT_EQ(run.text, "Done g_EffectsManager.Init()\nDone RenderStateManager\nDone ObjectLists\nDone Extension_Initialize\n");
    // The collision-pair pass logs its timing on the debug console, the release console.
    EXPECT_NE(release.text.find("CreateColPairs took "), std::string::npos) << release.text;
}

TEST_F(RunLoop, FirstRoomCreationCodeGoingElsewhereStartsTheSecondRoomInGameStart) {
    Room_Table()[0].creationCode = true;
    s_onTrace = [](const std::string& e) {
        if (e == "CRoom_RunCreationCode 0 -2") Command_RoomGoto(2);  // run as room creation code
    };
    g_CurrentEventType = 5;
    Run_GameStart();
    EXPECT_TRUE(Has("CRoom_RunCreationCode 0 -2"));
    EXPECT_EQ(g_CurrentEventType, 5);
    EXPECT_EQ(g_RunRoom.currentIndex, 2);
    EXPECT_EQ(Command_GetPendingRoom(), kRoomNoChange);
}

TEST_F(RunLoop, PersistentInstanceGetsALayerOfItsNameInTheNextRoom) {
    Room_Table()[0].layers = {"Instances"};
    Room_Table()[0].instances = {Placed(5, true, "Instances", 25), Placed(6)};
    StartGame();
    CInstance* carried = Instance_Find(5);
    EXPECT_EQ(carried->m_depth, 0.0f);  // on its layer it has the layer's depth
    carried->m_depth = 25.0f;           // a depth it holds as it leaves
    Run_SwitchRoom(1);
    CRoom* room = g_RunRoom.current;
    ASSERT_NE(room, nullptr);
    ASSERT_EQ(room->active.size(), 1u);
    EXPECT_EQ(room->active[0], carried);
    CLayer* layer = Layer_FindByName(room, "Instances");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->depth, 25);
    EXPECT_EQ(carried->m_layer, layer->id);
    EXPECT_EQ(Count(Event(0, 0, 5)), 0u);  // no second Create event
    EXPECT_EQ(Count(Event(7, 4, 5)), 1u);  // but the Room Start event
    EXPECT_EQ(Instance_Find(6), nullptr);
}

TEST_F(RunLoop, PersistentRoomKeepsItsInstancesAndRunsNoCreateOnReturn) {
    Room_Table()[0].persistent = true;
    Room_Table()[0].instances = {Placed(5)};
    Run_GameStart();
    CInstance* kept = Instance_Find(5);
    EXPECT_EQ(Count(Event(0, 0, 5)), 1u);
    Run_SwitchRoom(1);
    EXPECT_EQ(Instance_Find(5), nullptr);  // out of the id table while the room rests
    Run_SwitchRoom(0);
    ASSERT_NE(g_RunRoom.current, nullptr);
    ASSERT_EQ(g_RunRoom.current->active.size(), 1u);
    EXPECT_EQ(g_RunRoom.current->active[0], kept);
    EXPECT_EQ(Instance_Find(5), kept);
    EXPECT_EQ(Count(Event(0, 0, 5)), 1u);
    EXPECT_EQ(Count(Event(7, 4, 5)), 2u);
}

// While a persistent room rests, its instances are out of their objects' lists: the next room's
// instance counts do not see them, and entering the room again puts them back once.
TEST_F(RunLoop, InstancesRestingInALeftPersistentRoomLeaveTheirObjectsLists) {
    datafile::ObjectEntry entry;
    entry.name = "obj_a";
    datafile::DataFileWriter writer;
    datafile::write_objects(writer, {entry}, 15);
    const std::vector<uint8_t> file = writer.finish();
    bool loaded = false;
    DataFile_WalkChunks(file.data(), file.size(), [&](const DataChunk& chunk) {
        if (chunk.tag == DataFile_Tag("OBJT"))
            loaded = Object_LoadChunk(chunk.payload, chunk.size, file.data(), file.size(), 15);
    });
    ASSERT_TRUE(loaded);
    CObject* object = Object_Find(0);
    ASSERT_NE(object, nullptr);
    Room_Table()[0].persistent = true;
    Room_Table()[0].instances = {Placed(5)};
    Room_Table()[1].instances = {Placed(6)};
    Run_GameStart();
    EXPECT_EQ(Command_InstanceNumber(0), 1);
    Run_SwitchRoom(1);
    EXPECT_EQ(Command_InstanceNumber(0), 1);  // the instance of room 1 alone
    EXPECT_EQ(object->m_instances.Count(), 1);
    EXPECT_EQ(object->m_allInstances.Count(), 1);
    Run_SwitchRoom(0);
    EXPECT_EQ(Command_InstanceNumber(0), 1);  // room 1 was freed; 5 is back once
    EXPECT_EQ(object->m_instances.Count(), 1);
    EXPECT_EQ(object->m_instances.First()->item, Instance_Find(5));
    Run_FreeRooms();
    Object_FreeAll();
}

// A deactivated instance rests with its persistent room and is still deactivated on return.
TEST_F(RunLoop, DeactivatedInstanceRestsWithItsPersistentRoom) {
    const KeptNeeds<Instance_Services> kept;  // the frame loop's own answers for the case
    Run_InstallInstanceServices();
    Room_Table()[0].persistent = true;
    Room_Table()[0].instances = {Placed(5), Placed(6)};
    StartGame();
    CInstance* sleeper = Instance_Find(6);
    ASSERT_NE(sleeper, nullptr);
    sleeper->Deactivate();
    Run_ApplyPendingChanges();
    ASSERT_EQ(g_RunRoom.current->inactive.size(), 1u);
    Run_SwitchRoom(1);
    EXPECT_EQ(Instance_Find(6), nullptr);  // resting with its room, like the active one
    EXPECT_EQ(Instance_Count(), 0);
    Run_SwitchRoom(0);
    EXPECT_EQ(Instance_Count(), 2);
    ASSERT_EQ(g_RunRoom.current->active.size(), 1u);
    ASSERT_EQ(g_RunRoom.current->inactive.size(), 1u);
    EXPECT_EQ(g_RunRoom.current->inactive[0], sleeper);
    EXPECT_NE(sleeper->m_instFlags & INSTANCE_DEACTIVATED, 0u);
    Run_SwitchRoom(1);
    Run_SwitchRoom(0);
    EXPECT_EQ(g_RunRoom.current->inactive.size(), 1u);
    EXPECT_EQ(Instance_Find(6), sleeper);
}

TEST_F(RunLoop, CarriedInstanceMeetingItsIdInAPersistentRoomHandsOverItsState) {
    Room_Table()[0].persistent = true;
    Room_Table()[0].instances = {Placed(5)};
    Room_Table()[1].instances = {Placed(5, true)};
    StartGame();
    CInstance* resting = Instance_Find(5);
    Run_SwitchRoom(1);
    Instance_Find(5)->m_x = 42;
    Run_SwitchRoom(0);
    ASSERT_EQ(g_RunRoom.current->active.size(), 1u);
    EXPECT_EQ(g_RunRoom.current->active[0], resting);
    EXPECT_EQ(Instance_Find(5), resting);
    EXPECT_EQ(resting->m_x, 42);
    EXPECT_NE(resting->m_instFlags & INSTANCE_CARRIED, 0u);
}

TEST_F(RunLoop, RoomOrderBuiltinsAnswerMinusOnePastTheEnds) {
    StartGame();
    RValue result{};
    RValue arg{};
    struct Case {
        void (*builtin)(RValue&, QBObjectBase*, QBObjectBase*, int, RValue*);
        int32_t room;
        double expected;
    };
    for (Case c : {Case{F_RoomNext, 0, 1}, Case{F_RoomNext, 2, -1}, Case{F_RoomNext, 9, -1}, Case{F_RoomPrevious, 1, 0},
                   Case{F_RoomPrevious, 0, -1}}) {
        RValue_InitReal(&arg, c.room);
        c.builtin(result, nullptr, nullptr, 1, &arg);
        EXPECT_EQ(RValue_ToReal(&result), c.expected) << c.room;
    }
    Run_SwitchRoom(2);
    try {
        F_RoomGotoNext(result, nullptr, nullptr, 0, nullptr);
    } catch (const QBTXLException& e) {
        EXPECT_STREQ(e.what(), "Moving to next room after the last room.");
    }
    EXPECT_EQ(Command_GetPendingRoom(), kRoomEndAfterError);
}

TEST_F(RunLoop, MotionMovesInstancesAndEndsPathsOnlyOfInstancesThatExistedBeforeIt) {
    Room_Table()[0].instances = {Placed(5), Placed(6)};
    StartGame();
    CInstance* old = Instance_Find(5);
    CInstance* fresh = Instance_Find(6);
    // Path 0, loaded from the writer's chunk and reached through the path area's own installer:
    // from (0, 0) to (100, 0); both instances are at its end and move on.
    struct LoadedPath {
        const KeptNeeds<Motion_PathServices> kept;
        std::vector<uint8_t> file;
        bool loaded = false;
        LoadedPath() {
            datafile::DataFileWriter w;
            datafile::PathEntry line;
            line.name = "pth_line";
            line.points = {{0, 0, 100}, {100, 0, 100}};
            datafile::write_paths(w, {line});
            file = w.finish();
            DataFile_WalkChunks(file.data(), file.size(), [&](const DataChunk& chunk) {
                if (chunk.tag == DataFile_Tag("PATH")) loaded = Path_LoadChunk(chunk, {file.data(), file.size()});
            });
            Path_Init();
        }
        ~LoadedPath() { Path_FreeAll(); }
    } path;
    ASSERT_TRUE(path.loaded);
    for (CInstance* instance : {old, fresh}) {
        instance->SetPathIndex(0);
        instance->SetPathPosition(1);
        instance->SetPathSpeed(1);
        instance->SetPathScale(1);
        instance->m_x = 10;
        instance->m_hspeed = 2;
        instance->m_vspeed = -1;
    }
    // The pass value of the motion phase, after those of begin step, alarms and step: made during it.
    fresh->m_creationPass = g_EventPassCounter + 4;
    Run_Step();
    EXPECT_EQ(Count(Event(7, 8, 5)), 1u);
    EXPECT_EQ(Count(Event(7, 8, 6)), 0u);
    EXPECT_EQ(old->m_xPrevious, 10);
    EXPECT_EQ(old->m_x, 100);  // placed by the path; its speed is spent
    EXPECT_EQ(old->m_y, 0);
    EXPECT_EQ(old->m_pathTimeline->pathPositionPrevious, 1);
}

TEST_F(RunLoop, InstancesQueueChangesInThePendingListsAndLeaveThemWhenDeleted) {
    const KeptNeeds<Instance_Services> kept;  // the frame loop's own answers for the case
    Run_InstallInstanceServices();
    Room_Table()[0].instances = {Placed(5), Placed(6)};
    StartGame();
    CInstance* changed = Instance_Find(5);
    CInstance* gone = Instance_Find(6);
    for (CInstance* instance : {changed, gone}) instance->ChangeObject(0);
    gone->Deactivate();
    gone->Deactivate();
    EXPECT_EQ(g_RunPending.objectChange, (std::vector<CInstance*>{changed, gone}));
    EXPECT_EQ(g_RunPending.activation, std::vector<CInstance*>{gone});  // queued once

    Instance_Delete(gone);
    EXPECT_EQ(g_RunPending.objectChange, std::vector<CInstance*>{changed});
    EXPECT_TRUE(g_RunPending.activation.empty());
    EXPECT_EQ(g_RunRoom.current->active, std::vector<CInstance*>{changed});
    Run_ApplyPendingChanges();
    EXPECT_TRUE(g_RunPending.objectChange.empty());
    EXPECT_EQ(changed->m_instFlags & INSTANCE_OBJECT_CHANGE_PENDING, 0u);
}

TEST_F(RunLoop, AnimationWrapsAndRunsAnimationEndOnce) {
    auto* s = new CSprite;
    s->m_frameCount = 4;
    const int32_t sprite = Sprite_Add(s, "spr_four");
    CInstance* instance = Instance_Create(0, 0, 0, 3);
    instance->SetSpriteIndex(sprite);
    instance->m_imageIndex = 3.5f;
    instance->m_imageSpeed = 1;
    Run_AnimateInstance(instance);
    EXPECT_FLOAT_EQ(instance->m_imageIndex, 0.5f);
    EXPECT_EQ(Count(Event(7, 7, 3)), 1u);
    instance->m_imageSpeed = -1;
    Run_AnimateInstance(instance);
    EXPECT_FLOAT_EQ(instance->m_imageIndex, 3.5f);
    EXPECT_EQ(Count(Event(7, 7, 3)), 2u);
    Instance_Delete(instance);
    Sprite_ClearAll();
}

// A sprite's playback speed scales image_speed, per game frame or per second of the game's rate;
// an instance whose sprite is missing moves by image_speed alone. Four frames, wrapping as above.
TEST_F(RunLoop, AnimationStepsBySpriteSpeedAndType) {
    struct Case {
        const char* name;
        bool inTable;
        float playbackSpeed;
        int32_t speedType;
        double fps;
        float imageSpeed, start, expected;
        size_t ends;
    };
    const Case cases[] = {
        {"no sprite", false, 0, 0, 60, 0.75f, 1, 1.75f, 0},
        {"per game frame", true, 0.5f, kSpriteSpeedPerGameFrame, 60, 2, 1, 2, 0},
        {"per game frame past the end", true, 3, kSpriteSpeedPerGameFrame, 60, 1, 2.5f, 1.5f, 1},
        {"per second", true, 30, kSpriteSpeedPerSecond, 60, 1, 1, 1.5f, 0},
        {"per second backwards past the start", true, 30, kSpriteSpeedPerSecond, 60, -1, 0.25f, 3.75f, 1},
        {"per second without a rate", true, 30, kSpriteSpeedPerSecond, 0, 1, 1, 1, 0},
    };
    const GameHeaderInfo header = g_GameHeader;
    g_GameHeader.modernRuntime = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t sprite = 7;  // past the table's end
        if (c.inTable) {
            auto* s = new CSprite;
            s->m_playbackSpeed = c.playbackSpeed;
            s->m_speedType = c.speedType;
            s->m_frameCount = 4;
            sprite = Sprite_Add(s, "spr_animated");
        }
        GameSpeed_SetFPS(g_GameSpeed, c.fps);
        CInstance* instance = Instance_Create(0, 0, 0, 3);
        instance->SetSpriteIndex(sprite);
        instance->m_imageIndex = c.start;
        instance->m_imageSpeed = c.imageSpeed;
        const size_t before = Count(Event(7, 7, 3));
        Run_AnimateInstance(instance);
        EXPECT_FLOAT_EQ(instance->m_imageIndex, c.expected);
        EXPECT_EQ(Count(Event(7, 7, 3)) - before, c.ends);
        Instance_Delete(instance);
        Sprite_ClearAll();
    }
    GameSpeed_SetFPS(g_GameSpeed, 0);
    g_GameHeader = header;
}

// The step's walk looks an instance's sprite up again after an event: one that deletes the sprite
// leaves the next instance of that sprite to move by image_speed alone.
TEST_F(RunLoop, AnimationEndThatDeletesTheSpriteLeavesTheNextInstanceWithout) {
    const GameHeaderInfo header = g_GameHeader;
    g_GameHeader.modernRuntime = true;
    auto* s = new CSprite;
    s->m_playbackSpeed = 0.5f;
    s->m_speedType = kSpriteSpeedPerGameFrame;
    s->m_frameCount = 4;
    const int32_t sprite = Sprite_Add(s, "spr_animated");
    Room_Table()[0].instances = {Placed(5), Placed(6)};
    StartGame();
    CInstance* ending = Instance_Find(5);
    CInstance* next = Instance_Find(6);
    for (CInstance* instance : {ending, next}) {
        instance->SetSpriteIndex(sprite);
        instance->m_imageSpeed = 1;
    }
    ending->m_imageIndex = 3.5f;
    next->m_imageIndex = 0;
    ASSERT_EQ(g_RunRoom.current->active, (std::vector<CInstance*>{ending, next}));
    s_onTrace = [sprite](const std::string& e) {
        if (e == Event(7, 7, 5)) Sprite_Delete(sprite);
    };
    Run_Update();
    EXPECT_EQ(Count(Event(7, 7, 5)), 1u);
    EXPECT_FLOAT_EQ(ending->m_imageIndex, 0);
    EXPECT_FLOAT_EQ(next->m_imageIndex, 1);  // not 0.5, by the deleted sprite's speed
    Sprite_ClearAll();
    g_GameHeader = header;
}

// Without sprites of the table's, the step's walk takes each instance's frame count from the
// instances' own answer, per sprite, and again after an event: the first sprite's count is not the
// second's, and the Animation End of the second's first instance changes it for the next one.
int32_t s_spriteFrames[2];

TEST_F(RunLoop, AnimationFrameCountsAreEachSpritesAndAskedAgainAfterAnEvent) {
    s_spriteFrames[0] = 4;
    s_spriteFrames[1] = 2;
    const NeedFault<Instance_Services, &InstanceServices::spriteFrameCount> spriteFrameCountFault{
        [](int32_t sprite) { return sprite == 0 || sprite == 1 ? s_spriteFrames[sprite] : -1; }};
    Room_Table()[0].instances = {Placed(5), Placed(6), Placed(7)};
    StartGame();
    struct Case {
        int32_t id, sprite;
        float start, expected;
        size_t ends;
    };
    const Case cases[] = {
        {5, 0, 0, 1, 0},       // four frames
        {6, 1, 1.5f, 0.5f, 1},  // two: past the end
        {7, 1, 2.5f, 3.5f, 0},  // six, since the Animation End before
    };
    for (const Case& c : cases) {
        CInstance* instance = Instance_Find(c.id);
        ASSERT_NE(instance, nullptr);
        instance->SetSpriteIndex(c.sprite);
        instance->m_imageIndex = c.start;
        instance->m_imageSpeed = 1;
    }
    ASSERT_EQ(g_RunRoom.current->active, (std::vector<CInstance*>{Instance_Find(5), Instance_Find(6), Instance_Find(7)}));
    s_onTrace = [](const std::string& e) {
        if (e == Event(7, 7, 6)) s_spriteFrames[1] = 6;
    };
    Run_Update();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_FLOAT_EQ(Instance_Find(c.id)->m_imageIndex, c.expected);
        EXPECT_EQ(Count(Event(7, 7, c.id)), c.ends);
    }
}

TEST_F(RunLoop, PauseWhileInactiveSkipsEventsAndDrawButNotAudioOrDebugger) {
    StartGame();
    g_RunStep.pauseWhenInactive = true;  // the headless window is not focused
    Run_Frame();
    EXPECT_TRUE(Has("Audio_Interface_Update"));
    EXPECT_TRUE(Has("Debug_Update"));
    EXPECT_FALSE(Has("Run_DispatchStepEvent"));
    EXPECT_FALSE(Has("DrawRoom"));
}

TEST_F(RunLoop, WindowResetCountdownAppliesTheSizeThenResetsAndTheDebuggerWaitSkipsTheStep) {
    StartGame();
    Window_State().displayResetCountdown = 3;
    for (int i = 0; i < 3; ++i) Run_Frame();
    EXPECT_EQ(Count("Graphics_ApplyPendingWindowSize 0 0"), 2u);
    EXPECT_EQ(Count("GR_D3D_Reset 0 0"), 1u);
    EXPECT_EQ(Window_State().displayResetCountdown, 0);

    s_trace.clear();
    g_RunTiming.debuggerWait = true;
    Run_Frame();
    EXPECT_TRUE(Has("Audio_Interface_Update"));
    EXPECT_TRUE(Has("Debug_Update"));
    EXPECT_FALSE(Has("IO_StepInput"));
    EXPECT_FALSE(Has("End_Frame"));
}

TEST_F(RunLoop, CoveredWallpaperStopsFramesAndRestartsWithinTenFramesOfShowing) {
    StartGame();
    g_Switches.wallpaper = true;
    host.CreateMainWindow(HostWindowDesc{}, nullptr);
    host.ShowWindow(false);
    Run_Frame();
    EXPECT_FALSE(Has("Audio_Interface_Update"));
    host.ShowWindow(true);
    int32_t hiddenFrames = 0;
    while (!Has("Audio_Interface_Update") && hiddenFrames < 20) {
        Run_Frame();
        ++hiddenFrames;
    }
    EXPECT_EQ(hiddenFrames, 10);
    g_Switches.wallpaper = false;
    host.DestroyMainWindow();
}

// ---- Game speed and pacing ------------------------------------------------------------------

void SetSpeed(double value, double type) {
    RValue result{}, args[2]{};
    RValue_InitReal(&args[0], value);
    RValue_InitReal(&args[1], type);
    F_GameSetSpeed(result, nullptr, nullptr, 2, args);
}

double GetSpeed(double type) {
    RValue result{}, arg{};
    RValue_InitReal(&arg, type);
    F_GameGetSpeed(result, nullptr, nullptr, 1, &arg);
    return RValue_ToReal(&result);
}

TEST_F(RunLoop, GameSpeedInFramesAndMicroseconds) {
    SetSpeed(30, 0);
    EXPECT_EQ(GetSpeed(0), 30);
    EXPECT_NEAR(GetSpeed(1), 33333.33, 0.01);
    SetSpeed(16666, 1);
    EXPECT_NEAR(g_GameSpeed.fps.load(), 60.0024, 0.0001);
    SetSpeed(50, 7);  // another type changes nothing
    EXPECT_NEAR(g_GameSpeed.fps.load(), 60.0024, 0.0001);

    std::string message;
    try {
        SetSpeed(-1, 0);
    } catch (const QBTXLException& e) {
        message = e.what();
    }
    EXPECT_EQ(message, "game_set_speed() - game time can't run backwards");
    EXPECT_NEAR(g_GameSpeed.fps.load(), 60.0024, 0.0001);

    SetSpeed(0, 0);
    EXPECT_EQ(GetSpeed(0), 0);
    EXPECT_EQ(GameSpeed_GetFPS(g_GameSpeed), 30);  // free-running, before the first tick
    host.AdvanceClock(20000);
    GameSpeed_Tick(g_GameSpeed);
    EXPECT_EQ(GameSpeed_GetFPS(g_GameSpeed), 50);
}

TEST_F(RunLoop, SchedulerResolutionBuiltins) {
    RValue result{}, arg{};
    RValue_InitReal(&arg, 2);
    F_SchedulerResolutionSet(result, nullptr, nullptr, 1, &arg);
    F_SchedulerResolutionGet(result, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(RValue_ToReal(&result), 2);
    RValue_InitReal(&arg, 0);
    F_SchedulerResolutionSet(result, nullptr, nullptr, 1, &arg);
    F_SchedulerResolutionGet(result, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(RValue_ToReal(&result), -1);
    EXPECT_NE(release.text.find("Unsetting previous scheduler resolution of 2\n"), std::string::npos);
}

TEST_F(RunLoop, ClockTicksKeepAFixedScheduleWhileARateIsSet) {
    GameSpeed_SetFPS(g_GameSpeed, 50);
    int64_t start = g_GameSpeed.lastTick.load();
    host.AdvanceClock(123456);  // however late the ticks run
    GameSpeed_Tick(g_GameSpeed);
    GameSpeed_Tick(g_GameSpeed);
    EXPECT_EQ(g_GameSpeed.lastTick.load(), start + 40000);
    EXPECT_EQ(g_GameSpeed.accumulated.load(), 40000);
    g_GameSpeed.paused = 1;
    GameSpeed_Tick(g_GameSpeed);
    EXPECT_EQ(g_GameSpeed.accumulated.load(), 40000);
    EXPECT_EQ(g_GameSpeed.lastDelta.load(), 20000);
}

TEST_F(RunLoop, VerticalBlankPacesARateThatDividesTheRefreshElseTheLoopSleeps) {
    g_GameHeader.modernRuntime = true;
    StartGame();
    struct Case {
        double fps;
        float refresh;
        bool fallback;
        int32_t swapInterval;
        bool sleeps;
    };
    for (Case c : {Case{60, 60, false, 1, false}, Case{30, 60, false, 2, false}, Case{60, 120, false, 2, false},
                   Case{45, 60, false, 1, true}, Case{60, 60, true, 0, true}}) {
        DisplayState& display = Display_State();
        display = DisplayState{0, true, c.fallback, c.refresh};
        GameSpeed_SetFPS(g_GameSpeed, c.fps);
        Run_ResetFrameTiming();
        int64_t slept = host.SleptMicroseconds();
        Run_Frame();
        EXPECT_EQ(display.swapInterval, c.swapInterval) << c.fps << " on " << c.refresh;
        EXPECT_EQ(host.SleptMicroseconds() > slept, c.sleeps) << c.fps << " on " << c.refresh;
        EXPECT_EQ(g_RunTiming.targetRate, int32_t(c.fps));
    }
}

TEST_F(RunLoop, FreeRunningClockAndLateFramesDoNotWait) {
    g_GameHeader.modernRuntime = true;
    StartGame();
    Display_State().vblankFallback = true;
    SetSpeed(0, 0);
    int64_t slept = host.SleptMicroseconds();
    EXPECT_EQ(Run_Frame(), 30);  // 1,000,000 / last delta, 30 before the clock has moved
    EXPECT_EQ(host.SleptMicroseconds(), slept);
    EXPECT_EQ(g_RunTiming.targetRate, 60);

    SetSpeed(60, 0);
    Run_ResetFrameTiming();
    host.AdvanceClock(50000);  // the previous frame ran past its budget
    Run_Frame();
    EXPECT_EQ(host.SleptMicroseconds(), slept);
}

TEST_F(RunLoop, ASlowClockWaitsAtMostOneSecond) {
    g_GameHeader.modernRuntime = true;
    StartGame();
    Display_State().vblankFallback = true;
    SetSpeed(0.5, 0);  // below one frame a second
    Run_ResetFrameTiming();
    Run_Frame();
    EXPECT_LE(g_RunTiming.lastWait, 1000000 + 200);
    EXPECT_GE(g_RunTiming.lastWait, 1000000);
}

TEST_F(RunLoop, DeferredFreesUseOnlyTheTimeLeft) {
    EXPECT_EQ(Run_FreeDeferredObjects(0), 0);
    EXPECT_EQ(Run_FreeDeferredObjects(-5), 0);
    EXPECT_EQ(Run_FreeDeferredObjects(1000), 1000);  // nothing queued, the manual clock stood still

    QBObjectBase_FreePools();
    std::vector<QBObjectBase*> objects;
    for (int i = 0; i < 20; ++i) objects.push_back(QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false));
    for (QBObjectBase* object : objects) QBObjectBase_FreeObject(object, false);
    ASSERT_EQ(QBObjectBase_PoolCount(OBJECT_KIND_STRUCT), 20);
    EXPECT_EQ(Run_FreeDeferredObjects(0), 0);
    EXPECT_EQ(QBObjectBase_PoolCount(OBJECT_KIND_STRUCT), 20);  // no time, nothing freed
    EXPECT_EQ(Run_FreeDeferredObjects(1000), 1000);
    EXPECT_EQ(QBObjectBase_PoolCount(OBJECT_KIND_STRUCT), 0);
}

TEST_F(RunLoop, ProfilerFrameStartOpensAFrameOnlyWhileEnabledAndNotSuspended) {
    ProfilerState& profiler = Profiler_Get();
    profiler = ProfilerState{};
    host.AdvanceClock(500);  // a frame start at clock 0 would read as none
    Profiler_BeginFrame();
    EXPECT_FALSE(g_RunTiming.profiling);
    profiler.enabled = true;
    profiler.ownTime = 77;
    profiler.stackCount = 3;
    Profiler_BeginFrame();
    EXPECT_TRUE(g_RunTiming.profiling);
    EXPECT_EQ(g_RunTiming.previousProfilerOwnTime, 77);
    EXPECT_EQ(profiler.stackCount, 0);
    EXPECT_EQ(profiler.accumulatedFrameTime, 0);  // the first profiled frame adds nothing
    host.AdvanceClock(1000);
    Profiler_BeginFrame();
    EXPECT_EQ(profiler.accumulatedFrameTime, 1000);
    profiler.suspended = true;
    Profiler_BeginFrame();
    EXPECT_FALSE(g_RunTiming.profiling);
    EXPECT_EQ(profiler.frameStartTime, 0);
    profiler = ProfilerState{};
}

// ---- The whole program ------------------------------------------------------------------------

// The compiled code of the writer's minimal game: its two events, which do nothing here.
void MinimalGameEvent(QBObjectBase*, QBObjectBase*) {}
CompiledFunctionEntry s_minimalGameCode[] = {
    {"txl_Object_obj_player_Create_0", reinterpret_cast<void (*)()>(MinimalGameEvent), nullptr},
    {"txl_Object_obj_player_Step_0", reinterpret_cast<void (*)()>(MinimalGameEvent), nullptr},
};
void InstallMinimalGameCode() { g_CompiledCode = CompiledCode{s_minimalGameCode, 2, nullptr, nullptr, 0}; }

// An error that nothing catches ends the process from inside its report (std::exit): the
// audio thread stops before the process's static objects go, and nothing is left allocated
// that the leak check finds.
RValue* FailingGlobalScript(QBObjectBase*, QBObjectBase*, RValue* result, int, RValue**) {
    Error_Report("nothing catches this");
    return result;
}
CompiledFunctionEntry s_failingGameCode[] = {
    {"txl_GlobalScript_fail", reinterpret_cast<void (*)()>(FailingGlobalScript), nullptr},
};

// The death test's child runs the test from its start, so it makes a folder of its own; the
// report's std::exit skips the folder's destructor, so the child removes it on its way out.
std::string s_childFolder;

void RunFailingGame(const std::string& line, const std::string& folder) {
    s_childFolder = folder;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(s_childFolder, ignored);
    });
    dup2(STDERR_FILENO, STDOUT_FILENO);  // the report's console lines, where the death test reads
    HostSystem_Headless host;
    Host_Install(&host);
    g_Switches = RunSwitches{};
    g_Win32 = Win32_ProcessState{};
    RunnerGame game;
    game.installCode = [] { g_CompiledCode = CompiledCode{s_failingGameCode, 1, nullptr, nullptr, 0}; };
    Win32_RunFrames(line.c_str(), 30, game);
    std::exit(7);  // not reached: the report ends the process
}

TEST(RunProgramDeathTest, AnUnhandledErrorStopsTheAudioAndExitsWithOneLeakingNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempFolder folder;
    // A game whose one start-up script fails.
    datafile::DataFileWriter w;
    datafile::GameHeader header;
    header.name = "game";
    header.room_order = {0};
    datafile::write_header(w, header);
    datafile::CodeWriter code(header.version >= 15);
    const uint32_t script = code.add_entry("txl_GlobalScript_fail", {});
    code.write(w);
    datafile::write_index_list(w, "GLOB", {script});
    w.chunk("OBJT").u32(0);
    datafile::write_stub_rooms(w, {"room0"});
    std::string error;
    ASSERT_TRUE(w.write_file(folder.File("data.win"), &error)) << error;
    const std::string line = "Tolvane -headless -game " + folder.File("data.win");
    for (int run = 0; run < 5; ++run) {
        EXPECT_EXIT(RunFailingGame(line, folder.path), ::testing::ExitedWithCode(1), "nothing catches this");
    }
}

TEST(RunProgram, MinimalGameRunsFramesHeadlessAndExitsZero) {
    HostSystem_Headless host;
    Host_Install(&host);
    CaptureConsole release, run;
    tagIConsole* savedError = g_ErrorConsole;
    tagIConsole* savedDebug = g_DebugConsole;
    g_DebugConsole = &release;
    g_ErrorConsole = &run;
    TempFolder folder;
    datafile::DataFileWriter w;
    datafile::write_minimal_game(w);
    std::string error;
    ASSERT_TRUE(w.write_file(folder.File("data.win"), &error)) << error;
    g_Switches = RunSwitches{};
    g_Win32 = Win32_ProcessState{};

    RunnerGame game;
    game.installCode = InstallMinimalGameCode;
    EXPECT_EQ(Win32_RunFrames(("Tolvane -game " + folder.File("data.win")).c_str(), 3, game), 0);
    EXPECT_EQ(g_Win32.loopTurns, 3);
    EXPECT_NE(run.text.find("About to startroom\n"), std::string::npos);
    EXPECT_NE(run.text.find("Entering main loop.\n"), std::string::npos);
    EXPECT_EQ(release.text.find("Game ended before loading first room"), std::string::npos);
    EXPECT_EQ(g_RunRoom.current, nullptr);  // the game end freed the rooms

    g_ErrorConsole = savedError;
    g_DebugConsole = savedDebug;
    Host_Install(nullptr);
}

}  // namespace
