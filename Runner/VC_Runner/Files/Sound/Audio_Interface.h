// The audio engine's interface to the runner: start-up status, the per-frame update, stopping
// the game's sounds and the audio built-ins' registration.
#pragma once

void Audio_PostSystemStatus();
void Audio_Quit();
void Audio_Interface_Update();
void Audio_FlushQueued();
void Audio_StopGame();
void InitFunctions_Sound();
