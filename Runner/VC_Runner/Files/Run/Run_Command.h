// Deferred game and room commands: script code never switches rooms or ends the game in the
// middle of an event; it records the pending room change, which the frame loop acts on at its
// room-switch point. Also the game state the command module owns (score, lives, health and
// their captions, ...), read and written through the built-in variables.
#pragma once

#include <cstdint>

struct RValue;
struct RefString;
struct QBObjectBase;

// Pending room change codes besides a room index (see also Run_Room.h).
constexpr int32_t kRoomLoadGame = -300;

struct RunCommandState {
    double score = 0;
    double lives = -1;
    double health = 100.0;
    bool showScore = true;
    bool showLives = false;
    bool showHealth = false;
    bool showScoreSet = false;  // a script wrote show_score (kept with the saved game)
    RefString* captionScore = nullptr;   // no text until a script sets one
    RefString* captionLives = nullptr;
    RefString* captionHealth = nullptr;  // "Health: "
    int32_t cursorSprite = -1;
    int32_t gameId = 0;
    int32_t transitionKind = 0;
    int32_t currentRoom = -1;      // the room the commands work on (Run_SetCurrentRoom)
    bool gameEndRunning = false;   // the game-end scripts are running
    bool gameEndScriptsDone = false;  // they ran: at most once per run of the program
};
extern RunCommandState g_RunCommand;

// Sets the initial state (pre-initialisation); Shutdown frees the captions and resets it.
void RunCommand_Init();
void RunCommand_Shutdown();
// The game-level reset before the first room: score 0, lives -1, transition kind 0, cursor -1.
void Game_ResetGlobals();

// -1 none, a room index, or one of the codes -100 end, -200 restart, -300 load, -400 end
// after an error. Once the game is ending no room request replaces the code.
int32_t Command_GetPendingRoom();
void Command_SetPendingRoom(int32_t code);
void Command_RoomGoto(int32_t room);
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
