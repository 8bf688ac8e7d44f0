// Room switching, game start, game end and restart, and the room built-ins.
#pragma once

#include <cstdint>
#include <vector>

struct CRoom;
struct CInstance;
struct RValue;
struct QBObjectBase;

constexpr int32_t kRoomNoChange = -1;
constexpr int32_t kRoomEndGame = -100;
constexpr int32_t kRoomRestartGame = -200;
constexpr int32_t kRoomEndAfterError = -400;

// Rooms entered so far by index; an entry stays null until its room is entered, and a
// persistent room keeps its entry after it is left.
class RoomTable {
public:
    // Shorter deletes the rooms past n; longer adds null entries; 0 frees the table.
    void SetLength(int32_t n);
    int32_t Length() const { return int32_t(m_rooms.size()); }
    CRoom*& operator[](int32_t i) { return m_rooms[size_t(i)]; }

private:
    std::vector<CRoom*> m_rooms;
};

struct RunRoomState {
    int32_t currentIndex = -1;       // the `room` variable
    CRoom* current = nullptr;
    RoomTable rooms;
    std::vector<CInstance*> carried;   // persistent instances crossing a room change
    std::vector<char*> carriedLayers;  // their layer names (owned), null for none
};
extern RunRoomState g_RunRoom;

CRoom* Run_GetCurrentRoom();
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
