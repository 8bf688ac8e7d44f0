// Until the input layer lands: no device reports anything, so there is nothing to merge or
// dispatch.
#include "IO_Main.h"

void IO_Init() {}
void IO_Shutdown() {}
void IO_ClearInput() {}
void IO_StepInput() {}
void IO_KeyboardEvents() {}
void IO_JoystickEvents() {}
void IO_MouseEvents() {}
void PauseEvent_Step() {}
void VirtualKeys_Draw() {}
void VirtualKeys_ClearStates() {}
void Gamepad_Shutdown() {}
void Gamepad_PostDiscoveredEvents() {}
void InitFunctions_Gamepad() {}
