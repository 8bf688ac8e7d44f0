// The runner's entry points into the sound system. Start-up status, queued hand-overs and the
// built-ins come with the interface layer; until then those stay empty.
#include "Audio_Interface.h"

#include "Audio_Groups.h"
#include "Sound_System.h"

void Audio_PostSystemStatus() {}

void Audio_Quit() {
    if (Audio_State().started) {
        Audio_Release();
    } else {
        AudioGroupTable_Free();
        Sound_FreeTables();
    }
}

void Audio_Interface_Update() {
    if (!Audio_State().started) return;
    Audio_Tick();
    Audio_ProcessGroupFiles();
}

void Audio_FlushQueued() {}

void Audio_StopGame() {
    if (Audio_State().started) Audio_StopAll(true);
}

void InitFunctions_Sound() {}
