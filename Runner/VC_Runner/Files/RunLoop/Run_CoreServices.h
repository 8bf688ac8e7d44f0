// What the frame loop and room switching call in the instance and event machinery that has no home of its own yet.
#pragma once

struct CInstance;

// --- Instances and events --------------------------------------------------------------
void Run_ResetRunState();

void Event_DispatchOutsideRoom();
void CInstance_ApplyFrictionGravity(CInstance* instance);
void CInstance_RunCreationCode(CInstance* instance, bool preCreate);
void Instance_RefreshQueries();
