// The program's support services: crash handling, the temporary folder, the runner block and
// the video playback's per-step update.
#pragma once

void CrashHandler_Install();
void Win32_InitTemporaryDirectory();
void Win32_FreeSupportState();
void RunnerBlock_Init();
void Video_Update();
