// What the start-up, the frame loop and room switching call in the script runtime and in the
// instance and event machinery that has no home of its own yet.
#pragma once

struct CInstance;

// --- Script runtime core ---------------------------------------------------------------
void Runtime_SetErrorReportHook(void (*hook)(const char* text));
void ErrorForm_Create();
void ErrorForm_ClearShown();
void MemoryStats_Start();
void Debug_ResetBreakpoints();
void MemoryManager_TraceEvent(const char* text);
void MemoryManager_ReportFrameStats();

// --- Instances and events --------------------------------------------------------------
void Run_ResetRunState();
// The room and pending-room answers that event dispatch asks for; installed when the program
// starts.
void Runner_InstallEventServices();

void Event_DispatchOutsideRoom();
void CInstance_ApplyFrictionGravity(CInstance* instance);
void CInstance_RunCreationCode(CInstance* instance, bool preCreate);
void Instance_RefreshQueries();
