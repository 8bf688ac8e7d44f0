/*
 * Holds the run's shared globals and the small functions that read and write them. A room request
 * enters through Command_RoomGoto, is stored by Command_SetPendingRoom, which also tells the event
 * code, and stays until another call replaces it. Once an end code is pending, Command_RoomGoto
 * refuses further requests.
 */
#include "Run_State.h"

#include <algorithm>

#include "Code_Error.h"
#include "Console.h"
#include "Object_Event.h"
#include "Room_Class.h"
#include "Room_Main.h"
#include "Timing.h"

GameSpeedClock g_GameSpeed;
RunFrameTiming g_RunTiming;
RunRoomState g_RunRoom;
RunPendingLists g_RunPending;
RunStepState g_RunStep;
RunCommandState g_RunCommand;

namespace {
int32_t s_pendingRoom = kRoomNoChange;
}  // namespace

double GameSpeed_GetFPS(const GameSpeedClock& clock) {
    double fps = clock.fps.load();
    if (fps > 0) return fps;
    int64_t delta = clock.lastDelta.load();
    // With no rate set, the rate follows from the last tick's length in µs: 20000 gives 50.
    return delta < 1 ? 30.0 : 1000000.0 / double(delta);
}

void GameSpeed_SetFPS(GameSpeedClock& clock, double fps) {
    clock.fps = fps;
    clock.accumulated = 0;
    clock.lastTick = fps > 0 ? Timing_Time() : 0;
    clock.lastDelta = 0;
    clock.paused = 0;
}

void RoomTable::SetLength(int32_t n) {
    // A negative length counts as 0. Going from 5 to 3 frees and deletes rooms 3 and 4 before the
    // resize drops their pointers.
    n = std::max(n, 0);
    for (size_t i = size_t(n); i < m_rooms.size(); ++i) {
        if (!m_rooms[i]) continue;
        CRoom_Free(m_rooms[i]);
        delete m_rooms[i];
    }
    m_rooms.resize(size_t(n), nullptr);
    if (n == 0) m_rooms.shrink_to_fit();
}

CRoom* Run_GetCurrentRoom() { return g_RunRoom.current; }

void Run_SetFrameNumber(int64_t frame) { g_RunStep.frameNumber = frame; }
int64_t Run_GetFrameNumber() { return g_RunStep.frameNumber; }
void Run_SetRollbackFrame(int64_t frame) { g_RunStep.rollbackFrame = frame; }
int64_t Run_GetRollbackFrame() { return g_RunStep.rollbackFrame; }
void Run_SetRollbackActive(int32_t active) { g_RunStep.rollbackActive = active; }
int32_t Run_IsRollbackActive() { return g_RunStep.rollbackActive; }

bool Command_GameIsEnding() { return s_pendingRoom == kRoomEndGame || s_pendingRoom == kRoomEndAfterError; }
int32_t Command_GetPendingRoom() { return s_pendingRoom; }
void Command_SetPendingRoom(int32_t code) {
    s_pendingRoom = code;
    Event_PendingRoomMoved();
}

void Command_RoomGoto(int32_t room) {
    if (Command_GameIsEnding()) {
        g_ErrorConsole->Output("Unable to change room when exiting the game\n");
        return;
    }
    g_RunCommand.transitionKind = 0;
    Command_SetPendingRoom(room);
    if (!Room_Exists(room)) {
        // From here Command_GameIsEnding is true, so a later goto cannot replace the code.
        Command_SetPendingRoom(kRoomEndAfterError);  // before the report, which does not return
        Error_Report("Unexisting room number: %d", room);
    }
}
