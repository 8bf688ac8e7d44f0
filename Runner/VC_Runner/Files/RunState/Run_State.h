// The state of a run that the frame loop and the built-ins share: the game-speed clock and the
// frame timing, the rooms entered and the current one, the step's pending lists and counters,
// the game's score, lives and health, and the pending room change. It sits beneath both, so
// that the built-ins read and write it without standing on the frame loop.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

struct CRoom;
struct CInstance;
struct RefString;

// ---- The clock and the frame timing (the frame loop, Run_Frame.h) ----------------------------

// The modern runtime's clock: a rate in frames per second (0 or below: free-running).
struct GameSpeedClock {
    std::atomic<int64_t> accumulated{0};  // µs of the ticks while not paused
    std::atomic<int64_t> lastTick{0};     // engine-clock time, or the fixed schedule position
    std::atomic<int32_t> paused{0};
    std::atomic<double> fps{0};
    std::atomic<int64_t> lastDelta{0};
};
extern GameSpeedClock g_GameSpeed;

double GameSpeed_GetFPS(const GameSpeedClock& clock);  // 30 before the first free-running tick
void GameSpeed_SetFPS(GameSpeedClock& clock, double fps);

enum TimingMethod : int32_t { kTimingSleep = 0, kTimingVBlank = 1, kTimingNoWait = 2 };

struct RunFrameTiming {
    int64_t lastFrameStart = 0;      // µs: when the previous frame's work began
    int64_t previousFrameTime = 0;   // µs
    int64_t frameDelta = 0;          // µs, added to the global time sources
    int32_t targetRate = 60;
    int64_t wallSeconds = 0;
    int32_t measuredFps = 0;         // frames of the last completed second
    int32_t framesThisSecond = 0;
    int64_t secondStart = 0;         // µs
    int32_t frameCounter = 0;
    bool profiling = false;          // the profiler records this frame
    int64_t previousProfilerOwnTime = 0;
    bool timingWait = true;          // cleared in wallpaper mode and by the debugger
    int32_t timingMethod = kTimingVBlank;
    bool debuggerWait = false;       // the step is skipped while set
    int32_t wallpaperFrames = 0;
    bool wallpaperHidden = false;
    int64_t lastWait = 0;            // µs the last frame waited (sleep, jobs and frees)
    int64_t lastClearTime = 0;       // µs the last frame's draw spent clearing targets
};
extern RunFrameTiming g_RunTiming;

// ---- Rooms (the room switch, Run_Room.h) ------------------------------------------------------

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

// ---- The step (Run_Step.h) ----------------------------------------------------------------------

// Changes queued by event code during a phase, applied by Run_ApplyPendingChanges.
struct RunPendingLists {
    std::vector<CInstance*> activation;    // active state changed
    std::vector<CInstance*> objectChange;  // object changed
    std::vector<CInstance*> depthChange;   // depth changed
    std::vector<int32_t> particleDepth;    // particle systems whose depth changed
};
extern RunPendingLists g_RunPending;

struct RunStepState {
    int32_t stepCounter = 0;    // incremented after each draw and scroll
    int64_t stepInterval = 0;   // µs between the starts of two steps
    int64_t stepStart = 0;
    int64_t frameNumber = 0;    // the rollback layer's
    int64_t rollbackFrame = 0;
    int32_t rollbackActive = 0;
    bool pauseWhenInactive = false;  // the option
    bool wallpaper = false;
};
extern RunStepState g_RunStep;
void Run_SetFrameNumber(int64_t frame);
int64_t Run_GetFrameNumber();
void Run_SetRollbackFrame(int64_t frame);
int64_t Run_GetRollbackFrame();
void Run_SetRollbackActive(int32_t active);
int32_t Run_IsRollbackActive();

// ---- Game state and the pending room change (the commands, Run_Command.h) -----------------------

// Pending room change codes besides a room index (with the room codes above).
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

// -1 none, a room index, or one of the codes -100 end, -200 restart, -300 load, -400 end
// after an error. Once the game is ending no room request replaces the code.
int32_t Command_GetPendingRoom();
void Command_SetPendingRoom(int32_t code);
bool Command_GameIsEnding();  // the end or the end after an error is pending
void Command_RoomGoto(int32_t room);
