// The instance services still without a home of their own.
#include "Code_Record.h"
#include "Object_Boundary.h"
#include "Object_Class.h"
#include "Object_Event.h"
#include "Room_Class.h"
#include "Run_Command.h"
#include "Run_Process.h"
#include "Run_CoreServices.h"
#include "Run_Room.h"
#include "Run_Trace.h"

// --- Instances and events --------------------------------------------------------------
void Run_ResetRunState() { Run_ForgetProgramPath(); }

void Event_DispatchOutsideRoom() {
    Run_Trace("Event_DispatchOutsideRoom");
    Run_CheckBoundaries();
}
void CInstance_ApplyFrictionGravity(CInstance* instance) { instance->StepMotion(); }
// Runs one of the instance's two code blocks with the instance as both self and other. The trace
// is written even when the instance has no such code, so it records the call rather than an
// execution.
void CInstance_RunCreationCode(CInstance* instance, bool preCreate) {
    Run_Trace(preCreate ? "PreCreationCode" : "CreationCode", instance->m_id);
    CCode* code = preCreate ? instance->m_preCreationCode : instance->m_creationCode;
    if (!code) return;
    RValue result;
    Code_Execute(instance, instance, code, &result, 0);
    // The code's return value is not used, but it may own a string or other storage.
    RValue_Free(&result);
}
void Instance_RefreshQueries() {}

