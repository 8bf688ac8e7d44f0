// The audio built-ins: the sound family's registration in its fixed order.
#pragma once

#include <cstdint>

// Registers every audio built-in in order with its argument count. Names whose bodies are still
// to come are bound to the not-implemented body so that no later built-in moves.
void InitFunctions_Sound();

// The debug overlay's audio flag word (audio_debug, audio_sync_group_debug).
uint32_t Audio_DebugFlags();
