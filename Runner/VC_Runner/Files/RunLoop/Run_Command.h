// Deferred game and room commands: script code never switches rooms or ends the game in the
// middle of an event; it records the pending room change, which the frame loop acts on at its
// room-switch point. Also the game state the command module owns (score, lives, health and
// their captions, ...), read and written through the built-in variables.
#pragma once

#include <cstdint>

#include "Run_State.h"

struct RValue;
struct RefString;
struct QBObjectBase;


// Sets the initial state (pre-initialisation); Shutdown frees the captions and resets it.
void RunCommand_Init();
void RunCommand_Shutdown();
// The game-level reset before the first room: score 0, lives -1, transition kind 0, cursor -1.
void Game_ResetGlobals();

void Command_RoomNext();
void Command_RoomPrevious();
void Command_GameRestart();
// Runs the game-end scripts (once per run) and requests the end of the game.
void Game_RunEndScripts();
// game_end for compiled code: [exit code].
void Game_End(int argc, RValue* args);
// room_goto_next for compiled code.
void Room_GotoNext();

void Run_SetCurrentRoom(int32_t room);
bool Run_DrawEventEnabled();

// Built-ins of the game family.
void F_GameEnd(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void F_GameRestart(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void F_GameLoad(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void F_GameLoadBuffer(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void F_GameSave(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void F_GameSaveBuffer(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void F_GameChange(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void RunCommand_RegisterFunctions();
