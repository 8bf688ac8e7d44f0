/*
 * Turns script requests to change room, restart or end the game into a pending room value, which
 * is acted on later rather than inside the calling event. Ending the game first runs the game-end
 * scripts, guarded by two flags in g_RunCommand: one stops re-entry, the other stops a second run
 * of the list. The same state holds the captions as counted strings, so resetting it has to
 * release them first. The registered built-ins are thin wrappers that unpack arguments and pass
 * them to these commands or to the save and load code.
 */
#include "Run_Command.h"

#include "Code_Args.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_Object.h"
#include "Code_Record.h"
#include "Code_String.h"
#include "Console.h"
#include "Debug_Main.h"
#include "Function_Math.h"
#include "Game_Load.h"
#include "Object_Main.h"
#include "Room_Main.h"
#include "Run_Game.h"
#include "Run_Process.h"
#include "Run_Room.h"


namespace {

// Clears the pointer after the release, so a caption that is already null or released can be
// passed again without a second release.
void ReleaseCaption(RefString*& caption) {
    if (caption) RefString_Release(caption);
    caption = nullptr;
}

// A request for the room beside the current one; past the end of the order the game ends
// rather than wrapping round.
void RequestNeighbourRoom(int32_t end, int32_t (*neighbour)(int32_t), const char* error) {
    if (Command_GameIsEnding()) {
        // An ending game stays ending: the end code is never replaced, not even by -400.
        g_ErrorConsole->Output("Unable to change room when exiting the game\n");
        return;
    }
    if (g_RunCommand.currentRoom == end) {
        // The pending value is recorded before the error is reported, so the request is in place
        // whatever the report leads to.
        Command_SetPendingRoom(kRoomEndAfterError);
        Error_Report("%s", error);
        return;
    }
    Command_RoomGoto(neighbour(g_RunCommand.currentRoom));
}

}  // namespace

void RunCommand_Init() {
    // Starting from a shutdown makes a repeated call release the old captions instead of losing
    // them.
    RunCommand_Shutdown();
    g_RunCommand.captionHealth = RefString_Create("Health: ");
}

void RunCommand_Shutdown() {
    ReleaseCaption(g_RunCommand.captionScore);
    ReleaseCaption(g_RunCommand.captionLives);
    ReleaseCaption(g_RunCommand.captionHealth);
    // Must follow the releases: the assignment overwrites the caption pointers, and their
    // references could no longer be given back.
    g_RunCommand = RunCommandState{};
    g_DrawEventEnabled = true;
    Command_SetPendingRoom(kRoomNoChange);
}

void Game_ResetGlobals() {
    g_RunCommand.score = 0;
    g_RunCommand.lives = -1;
    g_RunCommand.transitionKind = 0;
    g_RunCommand.cursorSprite = -1;
}


void Command_RoomNext() { RequestNeighbourRoom(Room_Last(), Room_Next, "Moving to next room after the last room."); }
void Command_RoomPrevious() {
    RequestNeighbourRoom(Room_First(), Room_Previous, "Moving to previous room before the first room.");
}
void Room_GotoNext() { Command_RoomNext(); }

void Command_GameRestart() {
    Command_SetPendingRoom(kRoomRestartGame);
    if (g_GameHeader.modernRuntime && !g_GameHeader.noDebugOutput) Debug_AddLogLine(2, "Game restarted");
}

void Game_RunEndScripts() {
    // With a debug restart requested, neither the scripts run nor is the end of the game recorded
    // here.
    if (g_DebugRestartRequested) return;
    g_RunCommand.gameEndRunning = true;
    // A destructor clears the flag, so it is also reset when a script leaves by an exception. Left
    // set, it would make each later Game_End return early.
    struct Clear {
        ~Clear() { g_RunCommand.gameEndRunning = false; }
    } clear;
    if (!g_RunCommand.gameEndScriptsDone) {
        // Marked first: a script that fails part way does not run the list again.
        g_RunCommand.gameEndScriptsDone = true;
        for (uint32_t index : Game_Tables().gameEndCode) {
            CCode code(int32_t(index), 0);
            RValue result{};
            Code_ExecuteReport(g_GlobalObject, g_GlobalObject, &code, &result, 0);
            RValue_Free(&result);
        }
    }
    // Stands outside the once-only check: a later call skips the scripts but still asks for the
    // end.
    Command_SetPendingRoom(kRoomEndGame);
}

void Game_End(int argc, RValue* args) {
    // Stored before the re-entry check, so game_end(3) called from a game-end script still changes
    // the exit code that the outer call prints.
    if (argc >= 1) g_Win32.exitCode = RValue_ToInt32(&args[0]);
    if (g_RunCommand.gameEndRunning) return;  // a game-end script called game_end
    Game_RunEndScripts();
    g_ErrorConsole->Output("###game_end###%d\n", g_Win32.exitCode);
}

void Run_SetCurrentRoom(int32_t room) { g_RunCommand.currentRoom = room; }
bool Run_DrawEventEnabled() { return g_DrawEventEnabled; }

// ---- Built-ins ---------------------------------------------------------------------------------

void F_GameEnd(RValue&, QBObjectBase*, QBObjectBase*, int argc, RValue* args) { Game_End(argc, args); }
void F_GameRestart(RValue&, QBObjectBase*, QBObjectBase*, int, RValue*) { Command_GameRestart(); }
void F_GameLoad(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) { Game_LoadFromFile(Arg_GetString(args, 0)); }
void F_GameLoadBuffer(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    // The result tells whether the load was queued, not whether the save was readable; the record
    // is only read when Game_ApplyQueuedLoad runs.
    RValue_SetBool(&result, Game_LoadFromBuffer(Arg_GetInt32(args, 0)));
}
void F_GameSave(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) { Game_SaveToFile(Arg_GetString(args, 0)); }
void F_GameSaveBuffer(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    RValue_SetBool(&result, Game_SaveToBuffer(Arg_GetInt32(args, 0)));
}
void F_GameChange(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    Game_Change(Arg_GetString(args, 0), Arg_GetString(args, 1));
}

void RunCommand_RegisterFunctions() {
    Function_Add("game_end", F_GameEnd, -1, true);
    Function_Add("game_restart", F_GameRestart, 0, true);
    Function_Add("game_load", F_GameLoad, 1, true);
    Function_Add("game_load_buffer", F_GameLoadBuffer, 1, true);
    Function_Add("game_save", F_GameSave, 1, true);
    Function_Add("game_save_buffer", F_GameSaveBuffer, 1, true);
    Function_Add("game_change", F_GameChange, 2, true);
}
