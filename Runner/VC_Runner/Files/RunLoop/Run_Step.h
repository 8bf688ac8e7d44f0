// The game step inside a frame and the update with its fixed order of phases. After every
// phase the changes it queued are applied and the update stops once a room change is pending.
#pragma once

#include <cstdint>

#include "Needs.h"
#include "Run_State.h"

struct CInstance;

// What the step runs of areas beside the loop's own, handed in by the program's wiring so that a
// run without them does not start: the video player's update, once a step after the scroll, and
// the wallpaper link's, once an update in wallpaper mode after the particles.
#define RUN_STEP_SERVICES(NEED, OBSERVER) \
    NEED(void, videoUpdate, ())           \
    NEED(void, wallpaperUpdate, ())
struct RunStepServices {
    RUN_STEP_SERVICES(TOLVANE_NEED_MEMBER, TOLVANE_NEED_MEMBER)
};
RunStepServices& Run_StepServices();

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
