// The sprite built-ins: queries and changes of sprites, run-time sprites, texture residency.
#pragma once

// version2: the game data carries the playback-speed fields (the speed built-ins exist).
void InitFunctions_Sprite(bool version2);
