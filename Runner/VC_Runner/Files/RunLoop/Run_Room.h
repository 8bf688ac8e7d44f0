// Room switching, game start, game end and restart, and the room built-ins.
#pragma once

#include <cstdint>

#include "Run_State.h"

struct CRoom;
struct CInstance;
struct RValue;
struct QBObjectBase;


bool Run_IsGameRunning();
void Run_SetGameRunning(bool running);

bool Run_HandleRoomChange();  // true when the game ends
void Run_SwitchRoom(int32_t index);
void Run_StartRoom(int32_t index, bool first);
void Run_EndRoom(bool gameEnd);
void Run_Start();
void Run_GameStart();
void Run_GameEnd();
bool Game_Prepare();
void Run_FreePersistentInstances();
// Shutdown: every room left in the table is freed and no room is current.
void Run_FreeRooms();

// Built-ins.
void F_RoomGoto(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void F_RoomGotoNext(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void F_RoomGotoPrevious(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void F_RoomNext(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void F_RoomPrevious(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void F_RoomRestart(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void Run_RegisterRoomFunctions();
// A duplicated room's cameras are no longer made for one room.
void Run_InstallRoomTableServices();
