// Stand-ins for the hooks between the media areas, for tests without a booted world: sequences
// make no instances, the audio engine posts nowhere, no surface exists for the buffers and room
// views get no cameras. Image loads build sprites and sprites read their payloads with the sprite
// area's own code where it is linked in (no sprite exists otherwise), but read no frame sequences.
#pragma once

// Fills the needs nobody installed. Every test program does this before its cases run.
void StandIn_FillMediaHooks();
