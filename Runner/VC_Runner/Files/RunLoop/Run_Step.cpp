#include "Run_Step.h"

#include <algorithm>
#include <bit>

#include "Audio_Interface.h"
#include "Code_GC.h"
#include "Debug_Main.h"
#include "EffectsManager.h"
#include "Game_Load.h"
#include "Graphics_Support.h"
#include "Graphics_Texture.h"
#include "Graphics_TextureGroup.h"
#include "IO_Main.h"
#include "Networking_Main.h"
#include "Object_Class.h"
#include "Object_Collision.h"
#include "Object_Event.h"
#include "Particle_Main.h"
#include "Path_Main.h"
#include "Physics_Main.h"
#include "Room_Class.h"
#include "Room_Elements.h"
#include "Room_Layers.h"
#include "Run_Command.h"
#include "Run_CoreServices.h"
#include "Run_Frame.h"
#include "Run_Game.h"
#include "Run_Room.h"
#include "Run_Trace.h"
#include "Sprite_Main.h"
#include "SpriteSequence.h"
#include "DirectX11/StateManagerM.h"
#include "TimeLine_Main.h"
#include "Timing.h"
#include "Win32_Window.h"


TOLVANE_NEEDS_TABLE(RunStepServices, Run_StepServices, "Step service", RUN_STEP_SERVICES)

namespace {

RunStepCallback s_stepCallback = nullptr;
void* s_stepContext = nullptr;

// A phase of another area, reported before it runs.
auto Traced(const char* name, void (*phase)()) {
    return [name, phase] {
        Run_Trace(name);
        phase();
    };
}

void DispatchSequenceEvent(CRoom* room, int32_t type, int32_t number) {
    Run_Trace("SequenceManager_DispatchEvent", type, number);
    SequenceManager_DispatchEvent(room, type, number);
}

bool RoomChangePending() { return Command_GetPendingRoom() != kRoomNoChange; }

// Runs a phase, applies what it queued; true when the update must stop.
template <typename Phase>
bool UpdatePhase(Phase&& phase) {
    phase();
    Run_ApplyPendingChanges();
    return RoomChangePending();
}

void Remove(std::vector<CInstance*>& list, CInstance* instance) {
    list.erase(std::remove(list.begin(), list.end(), instance), list.end());
}

bool FollowsPath(const CInstance* instance) {
    return instance->m_pathTimeline && instance->m_pathTimeline->pathIndex >= 0;
}

// The walks over the room's active list do little for each instance and wait on its lines: the
// state and position line, and the motion line, of the instance a few ahead are asked for at
// each step. In the loop itself: a function holding only the prefetches counts as one without
// effect, and its calls are dropped. The list holds no null instance.
constexpr size_t kActivePrefetchAhead = 8;
inline void PrefetchAhead(const std::vector<CInstance*>& active, size_t k) {
    if (k + kActivePrefetchAhead >= active.size()) return;
    const CInstance* ahead = active[k + kActivePrefetchAhead];
    __builtin_prefetch(&ahead->m_instFlags);
    __builtin_prefetch(&ahead->m_xPrevious);
}

// Whether friction or gravity differs from zero (a NaN does): a float is zero, of either sign,
// when its bits but the sign are, so one test of both fields' bits tells, without a compare of
// each as a float.
inline bool HasFrictionOrGravity(const CInstance* instance) {
    return ((std::bit_cast<uint32_t>(instance->m_friction) | std::bit_cast<uint32_t>(instance->m_gravity)) &
            0x7fffffffu) != 0;
}

// Friction, gravity, path following and speed for every instance of the room.
void MoveInstances(CRoom* room, bool pathsFollowed) {
    if (room->physicsWorld) {
        double rate = g_GameHeader.modernRuntime ? g_GameSpeed.fps.load() : room->speed;
        Run_Trace("PhysicsWorld_Step", int64_t(rate));
        PhysicsWorld_Step(room, rate, pathsFollowed);
        return;
    }
    // The phase's own pass value: instances made during it carry it and get no path-end event.
    int64_t pass = ++g_EventPassCounter;
    // Index walk: events may append instances.
    for (size_t i = 0; i < room->active.size(); ++i) {
        PrefetchAhead(room->active, i);
        CInstance* instance = room->active[i];
        if (instance->m_instFlags & (INSTANCE_DESTROYED | INSTANCE_DEACTIVATED)) continue;
        // Most instances have neither friction nor gravity: the call that would change nothing is
        // not made.
        if (HasFrictionOrGravity(instance)) CInstance_ApplyFrictionGravity(instance);
        if (FollowsPath(instance) && CInstance_StepPath(instance) && instance->m_creationPass < pass)
            Object_PerformEvent(instance, instance, 7, 8);
        instance->SetPosition(instance->m_x + instance->m_hspeed, instance->m_y + instance->m_vspeed);
    }
}

}  // namespace

void Run_TimerPush(uint32_t colour, const char* name) {
    Run_Trace(name);
    DebugTimer_Push(colour, name);
}

namespace {

// The sprite last looked up, for the next instance: most show the same sprite as the one before.
// It holds while nothing runs that could change the sprite table, an event or a sequence's step
// (Forget). No sprite has a negative index, which makes the empty entry a true one.
struct SpriteSeen {
    int32_t index = INT32_MIN;
    const CSprite* sprite = nullptr;

    const CSprite* Get(int32_t i) {
        if (i != index) {
            sprite = Sprite_Get(i);
            index = i;
        }
        return sprite;
    }
    // The frames an instance's sprite has as the instances count them (GetImageNumber), held as
    // the sprite is: a crowd of one sprite asks once a step.
    bool framesKnown = false;
    int32_t framesIndex = 0, frames = 0;
    int32_t FramesOf(const CInstance* instance) {
        if (!framesKnown || instance->m_spriteIndex != framesIndex) {
            frames = instance->GetImageNumber();
            framesIndex = instance->m_spriteIndex;
            framesKnown = true;
        }
        return frames;
    }
    void Forget() { *this = SpriteSeen{}; }
};

// Past either end of its `frames` frames the image wraps and the animation ends. Out of line:
// every instance's step comes here, and most images stay within their frames (WrapsImage).
[[gnu::noinline]] void WrapImage(CInstance* instance, int32_t frames) {
    float& i = instance->m_imageIndex;
    float n = float(frames);
    if (n <= 0) return;
    if (i >= n) {
        i -= n;
        Object_PerformAnimationEnd(instance);
    } else if (i < 0) {
        i += n;
        Object_PerformAnimationEnd(instance);
    }
}

// Whether WrapImage would do anything: false for an image within its frames.
inline bool WrapsImage(const CInstance* instance, int32_t frames) {
    const float i = instance->m_imageIndex;
    return !(i >= 0 && i < float(frames));
}

// The frame sequence's head moves instead of the image, when the sprite has a sequence that
// takes the step; its wrap is the animation's end. Out of line, with the frame the call needs:
// most sprites have no sequence, and their step then saves no registers.
[[gnu::noinline]] bool AnimateBySequence(CInstance* instance, const CSprite& sprite) {
    bool ended = false;
    if (!SpriteSequence_AnimateInstance(Run_GetCurrentRoom(), instance, double(sprite.m_playbackSpeed),
                                        sprite.m_speedType, g_GameSpeed.fps.load(), &ended))
        return false;
    if (ended) Object_PerformAnimationEnd(instance);
    return true;
}

// The sprite's speed and type scale the step, unless a frame sequence moves the image instead.
[[gnu::always_inline]] inline void AnimateBySprite(CInstance* instance, const CSprite& sprite, SpriteSeen& seen) {
    if (sprite.m_frameSequence) {
        bool moved = AnimateBySequence(instance, sprite);
        seen.Forget();
        if (moved) return;
    }
    float& i = instance->m_imageIndex;
    const double speed = double(sprite.m_playbackSpeed);
    if (sprite.m_speedType == kSpriteSpeedPerGameFrame) {
        i += float(instance->m_imageSpeed * speed);
    } else {
        double rate = g_GameSpeed.fps.load();
        if (rate != 0) i += float(instance->m_imageSpeed * speed / rate);
    }
    if (WrapsImage(instance, sprite.m_frameCount)) {
        WrapImage(instance, sprite.m_frameCount);
        seen.Forget();
    }
}

// One look at the sprite gives its speed, frame sequence and frame count; without one the image
// moves by image_speed alone. In line in the step's walk over every instance, which then saves
// the call's frame for each.
[[gnu::always_inline]] inline void AnimateInstance(CInstance* instance, SpriteSeen& seen) {
    const CSprite* sprite = g_GameHeader.modernRuntime ? seen.Get(instance->m_spriteIndex) : nullptr;
    if (sprite) return AnimateBySprite(instance, *sprite, seen);
    instance->m_imageIndex += instance->m_imageSpeed;
    const int32_t frames = seen.FramesOf(instance);
    if (frames > 0 && WrapsImage(instance, frames)) {
        WrapImage(instance, frames);
        seen.Forget();
    }
}

}  // namespace

void Run_AnimateInstance(CInstance* instance) {
    SpriteSeen seen;
    AnimateInstance(instance, seen);
}

void Run_ApplyPendingChanges() {
    RunPendingLists& p = g_RunPending;
    CRoom* room = Run_GetCurrentRoom();
    if (!p.activation.empty()) {
        if (room) CRoom_UpdateActiveLists(room);
        p.activation.clear();
    }
    if (!p.objectChange.empty()) {
        for (CInstance* instance : p.objectChange) {
            instance->ApplyObjectChange();
            instance->m_instFlags &= ~uint32_t(INSTANCE_OBJECT_CHANGE_PENDING);
        }
        p.objectChange.clear();
    }
    if (!p.depthChange.empty()) {
        if (room)
            for (CInstance* instance : p.depthChange) Room_ReplaceForDepth(room, instance);
        p.depthChange.clear();
    }
    if (!p.particleDepth.empty()) {
        for (int32_t id : p.particleDepth) ParticleSystem_ReplaceForDepth(id);
        p.particleDepth.clear();
    }
    Audio_FlushQueued();
}

void Run_Update() {
    Run_TimerPush(0xff00ff00, "Update");
    struct Pop {
        ~Pop() { DebugTimer_Pop(); }
    } pop;
    CRoom* room = Run_GetCurrentRoom();
    if (!room) return;

    bool timelines = false, paths = false;
    SpriteSeen seen;
    // Index walk: an Animation End event may create instances.
    for (size_t k = 0; k < room->active.size(); ++k) {
        PrefetchAhead(room->active, k);
        CInstance* instance = room->active[k];
        instance->m_xPrevious = instance->m_x;
        instance->m_yPrevious = instance->m_y;
        if (FollowsPath(instance)) {
            instance->m_pathTimeline->pathPositionPrevious = instance->m_pathTimeline->pathPosition;
            paths = true;
        }
        AnimateInstance(instance, seen);
        timelines |= (instance->m_instFlags & INSTANCE_TIMELINE_RUNNING) != 0;
    }
    CRoom_UpdateLayerElements(room, GameSpeed_GetFPS(g_GameSpeed));
    Room_UpdateLayerEffects(room);  // before the Step events: a switch made there shows next frame

    if (UpdatePhase([&] {
            DispatchSequenceEvent(room, 3, 1);
            Run_DispatchStepEvent(1);
        }))
        return;
    if (UpdatePhase(Traced("Network_DispatchAsync", Network_DispatchAsync))) return;
    if (timelines && UpdatePhase(Traced("Timeline_Step", Timeline_Step))) return;
    if (UpdatePhase(Traced("TimeSource_Step", TimeSource_Step))) return;
    if (UpdatePhase(Event_DispatchAlarms)) return;
    if (UpdatePhase(Traced("IO_KeyboardEvents", IO_KeyboardEvents))) return;
    if (UpdatePhase(Traced("IO_JoystickEvents", IO_JoystickEvents))) return;
    if (UpdatePhase(Traced("IO_MouseEvents", IO_MouseEvents))) return;
    if (UpdatePhase([&] {
            EffectsManager_StepLayerEffects(room);
            Sequence_Update();
            DispatchSequenceEvent(room, 3, 0);
            Run_DispatchStepEvent(0);
        }))
        return;
    Run_Trace("Sequence_Broadcasts");
    Sequence_Broadcasts();
    if (UpdatePhase([&] { MoveInstances(room, paths); })) return;
    if (UpdatePhase(Event_DispatchOutsideRoom)) return;
    if (UpdatePhase(Traced("Async_DispatchRequests", Async_DispatchRequests))) return;
    if (!room->physicsWorld && UpdatePhase(Event_DispatchCollisions)) return;
    if (UpdatePhase([&] {
            DispatchSequenceEvent(room, 3, 2);
            Run_DispatchStepEvent(2);
        }))
        return;
    Run_Trace("Particle_Update");
    Particle_Update();
    if (g_RunStep.wallpaper) {
        Run_Trace("Wallpaper_NetworkUpdate");
        Run_StepServices().wallpaperUpdate();
    }
}

void Run_DoUpdate(void*) { Run_Update(); }

void Run_CollectorPhase(void*) {
    Run_TimerPush(0xff0000ff, "Garbage Collector");
    DebugTimer_Pop();
    RenderStateManager_ResetDeviceStates();
}

void Run_InputPhase(void*) {
    Run_TimerPush(0xffff0000, "IO&Quibo");
    Run_Trace("IO_StepInput");
    IO_StepInput();
    PauseEvent_Step();
    DebugTimer_Pop();
}

namespace {
// The room the frame's sweep last passed over: with no instance marked since, the sweep of that
// room would pass over its lists for nothing.
const CRoom* s_sweptRoom = nullptr;

void RemoveMarkedInstances(CRoom* room) {
    if (room == s_sweptRoom && g_InstanceDestroyedCount == 0) return;
    CRoom_RemoveMarkedInstances(room);
    g_InstanceDestroyedCount = 0;
    s_sweptRoom = room;
}
}  // namespace

void Run_DrawAndScrollPhase(void*) {
    CRoom* room = Run_GetCurrentRoom();
    Run_TimerPush(0xff00ffff, "Draw");
    TextureLoadManager_Update();
    if (room) RemoveMarkedInstances(room);
    if (Run_DrawEventEnabled()) {
        if (room) {
            Run_Trace("DrawRoom", room->index);
            DrawRoom(room);
        }
        Run_ApplyPendingChanges();
    }
    DebugTimer_Pop();
    Run_TimerPush(0xffffff00, "Scroll");
    if (room) CRoom_ScrollBackgrounds(room);
    Run_StepServices().videoUpdate();
    Run_ApplyPendingChanges();
    ++g_RunStep.stepCounter;
    DebugTimer_Pop();
}

void Run_FrameCollection(void*) {
    Run_TimerPush(0xff0000ff, "Garbage Collector");
    GC_Frame(-1);
    DebugTimer_Pop();
}

void Run_Step() {
    if (s_stepCallback) {
        s_stepCallback(s_stepContext);
        return;
    }
    int64_t now = Timing_Time();
    g_RunStep.stepInterval = now - g_RunStep.stepStart;
    g_RunStep.stepStart = now;
    Run_CollectorPhase(nullptr);
    Game_ApplyQueuedLoad();
    Run_InputPhase(nullptr);
    if (g_RunStep.pauseWhenInactive && !Win32_IsGameWindowActive()) return;
    Run_Update();
    if (RoomChangePending()) return;
    Run_DrawAndScrollPhase(nullptr);
    if (RoomChangePending()) return;
    Run_FrameCollection(nullptr);
}

void Run_SetStepCallback(RunStepCallback callback, void* context) {
    s_stepCallback = callback;
    s_stepContext = context;
}
void* Run_GetStepCallbackContext() { return s_stepContext; }

namespace {

// The stand-in room keeps its instances in vectors, while walks over a room follow m_roomNext:
// the links are laid along the vector when a walk starts. Walks start many times a frame over
// lists that did not change, and laying the links writes a line of every instance: the order
// last laid is kept and the links are laid again only once the list differs from it. Nothing
// else writes the links, so they hold while no instance was deleted (a new one may take its
// address) and laying the other list took no instance of this one over (checked then).
class RoomListLinks {
public:
    CInstance* First(const std::vector<CInstance*>& list, RoomListLinks& other) {
        if (!Laid() || list != m_laid) {
            Lay(list);
            m_laid = list;
            m_kept = true;
            m_deletions = g_InstanceDeletions;
            if (other.Laid() && !other.Intact()) other.m_kept = false;
        }
        return list.empty() ? nullptr : list.front();
    }
    // The order the links were last laid along, while they hold.
    const std::vector<CInstance*>* Laid() const {
        return m_kept && m_deletions == g_InstanceDeletions ? &m_laid : nullptr;
    }

private:
    static void Lay(const std::vector<CInstance*>& list) {
        CInstance* previous = nullptr;
        for (CInstance* instance : list) {
            instance->m_roomPrev = previous;
            if (previous) previous->m_roomNext = instance;
            previous = instance;
        }
        if (previous) previous->m_roomNext = nullptr;
    }
    bool Intact() const {
        const CInstance* previous = nullptr;
        for (const CInstance* instance : m_laid) {
            if (instance->m_roomPrev != previous || (previous && previous->m_roomNext != instance)) return false;
            previous = instance;
        }
        return !previous || !previous->m_roomNext;
    }

    std::vector<CInstance*> m_laid;
    uint64_t m_deletions = 0;
    bool m_kept = false;
};

RoomListLinks s_activeLinks, s_inactiveLinks;

}  // namespace

void Run_RemoveInstanceFromLists(CInstance* instance) {
    if (!g_RunPending.activation.empty()) {
        Remove(g_RunPending.activation, instance);
        if (CRoom* room = Run_GetCurrentRoom()) {
            Remove(room->active, instance);
            Remove(room->inactive, instance);
        }
    }
    Remove(g_RunPending.depthChange, instance);
    Remove(g_RunPending.objectChange, instance);
    // Its layer element would otherwise point at a deleted instance.
    if (CRoom* room = Run_GetCurrentRoom(); room && (instance->m_instFlags & INSTANCE_ON_LAYER))
        Room_RemoveInstanceFromLayer(room, instance);
}

namespace {
void AppendOnce(std::vector<CInstance*>& list, CInstance* instance) {
    if (std::find(list.begin(), list.end(), instance) == list.end()) list.push_back(instance);
}
void VisitEach(const std::vector<CInstance*>& list, void (*visit)(CInstance*, void*), void* user) {
    for (CInstance* instance : list) visit(instance, user);
}
}  // namespace

void Run_InstallInstanceServices() {
    InstanceServices& services = Instance_Services();
    services.roomActiveFirst = [] {
        CRoom* room = Run_GetCurrentRoom();
        return room ? s_activeLinks.First(room->active, s_inactiveLinks) : nullptr;
    };
    services.roomInactiveFirst = [] {
        CRoom* room = Run_GetCurrentRoom();
        return room ? s_inactiveLinks.First(room->inactive, s_activeLinks) : nullptr;
    };
    services.roomInactiveLaid = [](size_t* count) -> CInstance* const* {
        const std::vector<CInstance*>* laid = s_inactiveLinks.Laid();
        *count = laid ? laid->size() : 0;
        return laid ? laid->data() : nullptr;
    };
    services.roomInactiveAsleep = [] {
        CRoom* room = Run_GetCurrentRoom();
        return room && room->inactiveSortedAt == g_InstanceWakes;
    };
    services.removeFromRunLists = Run_RemoveInstanceFromLists;
    services.addPendingActivation = [](CInstance* instance) { AppendOnce(g_RunPending.activation, instance); };
    // The instance's pending flag already keeps it to one entry.
    services.addPendingObjectChange = [](CInstance* instance) { g_RunPending.objectChange.push_back(instance); };
    services.addPendingLayerChange = [](CInstance* instance) { AppendOnce(g_RunPending.depthChange, instance); };
    services.forEachPendingObjectChange = [](void (*visit)(CInstance*, void*), void* user) {
        VisitEach(g_RunPending.objectChange, visit, user);
    };
    services.forEachPendingActivation = [](void (*visit)(CInstance*, void*), void* user) {
        VisitEach(g_RunPending.activation, visit, user);
    };
}

void Run_ClearPendingLists() {
    g_RunPending.objectChange.clear();
    g_RunPending.depthChange.clear();
}
