// The game's extension packages: their functions bound to native libraries and their options.
#pragma once

#include <cstdint>

#include "Code_Main.h"

// Runs every package's initialisation function; false when one fails.
bool Extension_Initialize();
// Runs every package's finalisation function; false when one fails.
bool Extension_Finalize();

// Installs the EXTN chunk's reader for the first pass over the game file.
void Extension_InstallChunkReader();
// Binds every function of every native file and hands each library that asks for it the runner
// interface table (and the display entry). Called right after the chunk is read.
void Extension_Setup();
// Extension function id: calls it when bound to a native function; false otherwise.
bool Extension_CallById(QBObjectBase* self, QBObjectBase* other, int32_t id, int argc, RValue* args, RValue* result);
// Drops every package and binding (tests).
void Extension_Reset();

// The first of the "|"-separated library names that exists in the program's folder gets its
// export called with the text; the result of that call (0 or -1), or -1 after a console line when
// none exists.
int32_t Extension_RunPreGraphicsInit(const char* files, const char* exportName, const char* text);

// The six extension_* built-ins (always registered).
void Extension_RegisterPackageFunctions();
// external_define, external_call and external_free (not for a game that turns them off).
void Extension_RegisterExternalFunctions();

// The entry a library exports to be handed the display layer: it receives one function that
// sets the display mode (width, height, refresh, depth, flags; 0 or less keeps a part) and
// answers 1 or 0.
using ExtensionDisplaySetMode = int32_t (*)(int32_t, int32_t, int32_t, int32_t, int32_t);
constexpr const char* kExtensionDisplayAttach = "TolvaneDisplayAttach";

// The entry a library exports to be handed the window: the close request's filter (the runner
// asks it on each close request; nonzero keeps the window open) and the window's minimising.
struct ExtensionWindowHost {
    void (*setCloseFilter)(int32_t (*filter)());
    void (*minimise)();
};
// It is called as void(const void*), pointing at an ExtensionWindowHost.
constexpr const char* kExtensionWindowAttach = "TolvaneWindowAttach";
// A library that exports this entry is handed the engine's audio table, which the shell installs
// (the audio engine lies beside this area, not beneath it).
constexpr const char* kExtensionAudioAttach = "TolvaneAudioAttach";
void Extension_SetAudioHost(const void* host);
