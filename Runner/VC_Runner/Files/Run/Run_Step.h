// The game step inside a frame and the update with its fixed order of phases. After every
// phase the changes it queued are applied and the update stops once a room change is pending.
#pragma once

#include <cstdint>
#include <vector>

struct CInstance;

// Changes queued by event code during a phase, applied by Run_ApplyPendingChanges.
struct RunPendingLists {
    std::vector<CInstance*> activation;    // active state changed
    std::vector<CInstance*> objectChange;  // object changed
    std::vector<CInstance*> depthChange;   // depth changed
    std::vector<int32_t> particleDepth;    // particle systems whose depth changed
};
extern RunPendingLists g_RunPending;

struct RunStepState {
    int32_t stepCounter = 0;    // incremented after each draw and scroll
    int64_t stepInterval = 0;   // µs between the starts of two steps
    int64_t stepStart = 0;
    int64_t frameNumber = 0;    // the rollback layer's
    int64_t rollbackFrame = 0;
    int32_t rollbackActive = 0;
    bool pauseWhenInactive = false;  // the option
    bool wallpaper = false;
};
extern RunStepState g_RunStep;

using RunStepCallback = void (*)(void* context);

void Run_Step();
void Run_Update();
void Run_DoUpdate(void* context);  // the update alone, for the rollback layer
void Run_ApplyPendingChanges();
// Pieces of the step for the rollback layer.
void Run_CollectorPhase(void* context);
void Run_InputPhase(void* context);
void Run_DrawAndScrollPhase(void* context);
void Run_FrameCollection(void* context);

void Run_SetStepCallback(RunStepCallback callback, void* context);
void* Run_GetStepCallbackContext();
void Run_SetFrameNumber(int64_t frame);
int64_t Run_GetFrameNumber();
void Run_SetRollbackFrame(int64_t frame);
int64_t Run_GetRollbackFrame();
void Run_SetRollbackActive(int32_t active);
int32_t Run_IsRollbackActive();

// Takes an instance out of the pending lists (and the room's lists while activations wait).
void Run_RemoveInstanceFromLists(CInstance* instance);
void Run_ClearPendingLists();  // the object-change and depth-change lists
// Gives instances the pending lists: they queue their activation, object and layer changes here
// and leave the lists when deleted.
void Run_InstallInstanceServices();
// The per-instance image animation, with the Animation End event when it wraps.
void Run_AnimateInstance(CInstance* instance);

// Opens a timed section of the frame (closed by DebugTimer_Pop), reported as a phase.
void Run_TimerPush(uint32_t colour, const char* name);
