// The game's own world for tests: the data file the build wrote from game/assets, booted headless
// through the real loader and start-up (global scripts included) by the test world. Objects are
// found by their names in the loaded game.
#pragma once

#include "TestWorld.h"

class GameWorld : public TestWorld {
public:
    GameWorld() : TestWorld({}) { UseGameFile(TOLVANE_GAME_DATA_FILE); }
};
