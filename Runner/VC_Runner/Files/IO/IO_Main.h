// The input layer: keyboard, mouse, gamepads and the on-screen keys, their per-step merge and
// the input event phases of the step.
#pragma once

void IO_Init();
void IO_Shutdown();
void IO_ClearInput();  // forgets the keys and buttons held (after an error, at the first room)
void IO_StepInput();          // the per-step merge, recording and playback
void IO_KeyboardEvents();
void IO_JoystickEvents();
void IO_MouseEvents();        // the gesture recogniser first
void PauseEvent_Step();
void VirtualKeys_Draw();
void VirtualKeys_ClearStates();
void Gamepad_Shutdown();
void Gamepad_PostDiscoveredEvents();
void InitFunctions_Gamepad();
