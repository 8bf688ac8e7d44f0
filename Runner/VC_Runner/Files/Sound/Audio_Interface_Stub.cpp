// Until the audio engine lands: nothing plays, so there is nothing to update or stop.
#include "Audio_Interface.h"

void Audio_PostSystemStatus() {}
void Audio_Quit() {}
void Audio_Interface_Update() {}
void Audio_FlushQueued() {}
void Audio_StopGame() {}
void InitFunctions_Sound() {}
