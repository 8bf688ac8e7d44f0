/*
 * Runs one turn of the game: it advances the clocks, waits out the rest of the frame's time, then
 * updates audio, steps, draws and handles a room change under the buffer mutex. The wait is
 * measured from the end of the previous wait, so the work of a frame shortens the next wait. Spare
 * time goes to jobs, then to deferred frees, and only the remainder is slept. Pacing comes from
 * the game-speed clock for modern-runtime games and from the room's speed otherwise. g_RunTiming
 * carries the timestamps from one frame to the next, so Run_ResetFrameTiming must set them before
 * a fresh run.
 */
#include "Run_Frame.h"

#include <algorithm>
#include <cmath>

#include "Audio_Interface.h"
#include "Buffer_Main.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_Object.h"
#include "CommandLine.h"
#include "Debug_Main.h"
#include "Function_Math.h"
#include "Game_Load.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/WindowModeM.h"
#include "Graphics_RoomDraw.h"
#include "HostSystem.h"
#include "IO_Main.h"
#include "JobManager.h"
#include "Mutex.h"
#include "Nursery.h"
#include "Object_Main.h"
#include "Profiler.h"
#include "Room_Class.h"
#include "Run_Command.h"
#include "Run_Process.h"
#include "Run_Room.h"
#include "Run_Step.h"
#include "Run_Trace.h"
#include "TimeLine_Main.h"
#include "Timing.h"
#include "Win32_Window.h"
#include "Win32_WindowM.h"

void Win32_ProcessMessages() {
    if (!Win32_IsMainThread()) return;
    IHostSystem* host = Host();
    HostEvent event;
    while (host->PollEvent(&event)) {
        if (event.type == HostEventType::Quit) {
            g_Win32.running = 0;
            g_Win32.quitReceived = 1;
            // Events behind a Quit stay in the host's queue for a later call.
            break;
        }
        if (event.type == HostEventType::User) Win32_HandleThreadMessage(event.code, event.wparam, event.lparam);
        else Win32_WindowProc(event);
    }
}


// At 60 fps each tick moves the position on by 16666 µs from the last scheduled one, so a late
// frame does not shift the schedule. With no rate set, the real clock is used.
void GameSpeed_Tick(GameSpeedClock& clock) {
    double fps = clock.fps.load();
    int64_t last = clock.lastTick.load();
    // A set rate keeps a fixed schedule, whenever the tick actually runs.
    int64_t position = fps > 0 ? last + int64_t(1000000.0 / fps) : Timing_Time();
    int64_t delta = position - last;
    clock.lastDelta = delta;
    // The last tick moves on even while paused, so the paused time is not added in one lump on
    // resuming.
    if (!clock.paused.load()) clock.accumulated += delta;
    clock.lastTick = position;
}


namespace {

int32_t RoomSpeed() {
    CRoom* room = Run_GetCurrentRoom();
    if (!room) return 60;
    // The correction is written back to the room, so later readers also see a speed of at least 1.
    if (room->speed < 1) room->speed = 1;
    return room->speed;
}

// Holds the buffer mutex for a scope, so early returns and exceptions release it too. It does
// nothing while no mutex exists.
struct FrameLock {
    FrameLock() {
        if (g_pBufferMutex) Mutex_Lock(g_pBufferMutex);
    }
    ~FrameLock() {
        if (g_pBufferMutex) Mutex_Unlock(g_pBufferMutex);
    }
    FrameLock(const FrameLock&) = delete;
    FrameLock& operator=(const FrameLock&) = delete;
};

// The present paces the frame when the rate divides the refresh rate closely enough.
int64_t ChooseSwapInterval(bool clockRunning, int32_t rate, int64_t wait) {
    DisplayState& display = Display_State();
    if (g_RunTiming.timingMethod != kTimingVBlank || display.vblankFallback) return wait;
    display.swapInterval = display.vblankEnabled ? 1 : 0;
    if (!clockRunning) return wait;
    double ratio = double(display.refreshRate) / double(rate);
    double nearest = std::round(ratio);
    if (std::fabs(ratio - nearest) < 0.1 && nearest < 5) {
        display.swapInterval = std::max(display.swapInterval, int32_t(nearest));
        return 0;
    }
    return wait;
}

void WaitForFrame(bool clockRunning, int32_t rate, int64_t wait) {
    wait = ChooseSwapInterval(clockRunning, rate, wait);
    Run_TimerPush(0xff804040, "TimingWait");
    if (g_RunTiming.profiling) Profiler_Push(0, 1);  // "RoomSpeedSync"
    int64_t start = Timing_Time();
    // Each stage receives what the one before left over: the jobs return the unused time, the
    // frees reduce it further, and the spin sleep takes the rest.
    int64_t left = g_JobManager ? g_JobManager->RunJobsUntil(wait) : wait;
    if (left > 0) left = Run_FreeDeferredObjects(left);
    Timing_SleepMicroseconds(left, true);
    g_RunTiming.lastWait = Timing_Time() - start;
    if (g_RunTiming.profiling) Profiler_Pop();
    DebugTimer_Pop();
}

// Wallpaper mode: a covered window stops drawing; the test runs every 60 frames while it is
// visible and every 10 while it is hidden.
bool WallpaperHidden() {
    int32_t every = g_RunTiming.wallpaperHidden ? 10 : 60;
    // The counter is tested before it is raised, so a count of 0 checks at once and the next check
    // comes at a multiple of the current period.
    if (g_RunTiming.wallpaperFrames++ % every == 0) g_RunTiming.wallpaperHidden = Win32_IsWindowCovered();
    return g_RunTiming.wallpaperHidden;
}

int32_t RunFrameBody() {
    Nursery_Reset();
    Profiler_BeginFrame();

    int64_t now = Timing_Time();
    // The game's own time: a game restarted under a replay clock starts its count again.
    const int64_t gameNow = Timing_GameTime();
    // Clamped because a game clock may be replaced or start again at a lower value; time sources
    // then see no time pass instead of a negative step.
    g_RunTiming.frameDelta = std::max<int64_t>(0, gameNow - g_RunTiming.previousFrameTime);
    g_RunTiming.previousFrameTime = gameNow;
    // Keeps the elapsed time below from going negative when the clock has been set back.
    g_RunTiming.lastFrameStart = std::min(g_RunTiming.lastFrameStart, now);
    TimeSource_AddTime(g_RunTiming.frameDelta);

    bool clockRunning = true;
    int32_t rate;
    if (g_GameHeader.modernRuntime) {
        GameSpeed_Tick(g_GameSpeed);
        clockRunning = g_GameSpeed.fps.load() > 0;
        rate = clockRunning ? int32_t(GameSpeed_GetFPS(g_GameSpeed)) : 60;
    } else {
        rate = RoomSpeed();
    }
    if (rate < 1) rate = 1;  // a clock slower than one frame a second still waits a second at most
    g_RunTiming.targetRate = rate;
    g_RunTiming.wallSeconds = Host()->WallClockSeconds();

    int64_t used = now - g_RunTiming.lastFrameStart;
    // Takes out the profiler's own cost in the previous frame, so profiling does not eat into the
    // wait.
    if (g_RunTiming.profiling) used -= g_RunTiming.previousProfilerOwnTime;
    int64_t wait = 0;
    // At rate 60 with 5000 µs used, 16666 - 5000 leaves 11666 µs. A frame that overran gets 0, and
    // the excess is not carried over to later frames.
    if (clockRunning) wait = std::clamp(1000000 / int64_t(rate) - used, int64_t{0}, int64_t{1000000});
    g_RunTiming.lastWait = 0;
    if (g_RunTiming.timingWait && g_RunTiming.timingMethod != kTimingNoWait) WaitForFrame(clockRunning, rate, wait);

    // Tested after the wait, because messages pumped during it can stop the game; no step must run
    // then.
    if (g_Win32.running != 1) {
        Profiler_EndFrame();
        return 60;
    }

    int64_t start = Timing_Time();
    // Taken after the wait, so the next frame counts only the work done from here on.
    g_RunTiming.lastFrameStart = start;
    if (start - g_RunTiming.secondStart >= 1000000) {
        g_RunTiming.measuredFps = g_RunTiming.framesThisSecond;
        g_RunTiming.framesThisSecond = 0;
        g_RunTiming.secondStart = start;
    }
    ++g_RunTiming.framesThisSecond;

    if (g_Switches.wallpaper && WallpaperHidden()) return 60;

    {
        FrameLock lock;
        Run_Trace("Audio_Interface_Update");
        Audio_Interface_Update(1.0 / double(rate));
        // While the debugger waits, audio and the debugger are still updated but the game neither
        // steps nor draws.
        if (!g_RunTiming.debuggerWait) {
            // Size changes and device resets are done before Start_Frame, while this turn's
            // drawing has not begun.
            switch (Window_DisplayResetTick()) {
            case DisplayResetStep::ApplySize:
                Run_Trace("Graphics_ApplyPendingWindowSize");
                Graphics_ApplyPendingWindowSize();
                break;
            case DisplayResetStep::Reset:
                Run_Trace("GR_D3D_Reset");
                GR_D3D_Reset();
                break;
            case DisplayResetStep::None: break;
            }
            Start_Frame();
            if (g_RunTiming.profiling) Profiler_Push(0, 2);  // "DoAStep"
            Run_Step();
            g_RunTiming.lastClearTime = RoomDraw_TakeClearTime();
            if (g_RunTiming.profiling) Profiler_Pop();
            VirtualKeys_Draw();
            {
                // With a room index pending, the frame is closed without being presented.
                // Disabling the draw event has the same effect.
                bool present = Command_GetPendingRoom() < 0 && Run_DrawEventEnabled();
                Run_Trace("End_Frame", present);
                End_Frame(present);
            }
            // The lock is released on this return, and frameCounter does not count the frame that
            // changed rooms.
            if (Run_HandleRoomChange()) return 60;
        }
        Profiler_EndFrame();
        Run_Trace("Debug_Update");
        Debug_Update();
    }

    ++g_RunTiming.frameCounter;
    return Run_TargetRate();
}

}  // namespace

// Read at the end of the frame, so a speed or room changed during the step already shows in the
// returned rate.
int32_t Run_TargetRate() {
    if (g_GameHeader.modernRuntime) return int32_t(GameSpeed_GetFPS(g_GameSpeed));
    return Run_GetCurrentRoom() ? RoomSpeed() : 60;
}

// An exception thrown in the frame unwinds out of RunFrameBody first, so the buffer mutex is
// already released when it is reported.
int32_t Run_Frame() {
    try {
        return RunFrameBody();
    } catch (const QBTXLException& exception) {
        QBTXLException_ReportUnhandled(exception);
    }
}

void Run_ResetFrameTiming() {
    int64_t now = Timing_Time();
    g_RunTiming.lastFrameStart = now;
    // This field holds game time while the others hold engine time; mixing the two would give a
    // false first delta when a game clock is set.
    g_RunTiming.previousFrameTime = Timing_GameTime();
    g_RunTiming.secondStart = now;
    g_RunTiming.framesThisSecond = 0;
}

void Profiler_BeginFrame() {
    ProfilerState& profiler = Profiler_Get();
    if (!profiler.enabled || profiler.suspended) {
        g_RunTiming.profiling = false;
        // Zero marks that there is no previous frame, so the time spent disabled or suspended is
        // not added to the accumulated frame time.
        profiler.frameStartTime = 0;
        return;
    }
    g_RunTiming.profiling = true;
    profiler.frameOpen = true;
    // Saved before the reset below, since RunFrameBody subtracts it from the time used.
    g_RunTiming.previousProfilerOwnTime = profiler.ownTime;
    profiler.ownTime = 0;
    profiler.stackCount = 0;
    profiler.currentEntry = 0;
    int64_t now = Timing_Time();
    if (profiler.frameStartTime != 0) profiler.accumulatedFrameTime += now - profiler.frameStartTime;
    profiler.frameStartTime = now;
}

namespace {
struct FreeBudget {
    int64_t start;
    int64_t budget;
};
bool FreeBudgetLeft(void* user) {
    auto* b = static_cast<FreeBudget*>(user);
    return Timing_Time() - b->start < b->budget;
}
}  // namespace

// The budget lives on this stack frame and the callback reads it through a plain pointer, so it is
// valid only during the trim call. A deletion may overrun the budget, hence the floor of 0.
int64_t Run_FreeDeferredObjects(int64_t budget) {
    if (budget <= 0) return 0;
    FreeBudget b{Timing_Time(), budget};
    QBObjectBase_TrimPools(FreeBudgetLeft, &b);
    return std::max<int64_t>(0, budget - (Timing_Time() - b.start));
}

// ---- Built-ins ---------------------------------------------------------------------------------

void F_GameGetSpeed(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    double fps = g_GameSpeed.fps.load();
    int32_t type = argc > 0 ? RValue_ToInt32(&args[0]) : 0;
    // A speed of 60 returns 60 for type 0 and about 16666.67 µs per frame for other types. A
    // stopped clock returns 0, which also avoids dividing by zero.
    double value = fps <= 0 ? 0 : type == 0 ? fps : 1000000.0 / fps;
    RValue_SetReal(&result, value);
}

void F_GameSetSpeed(RValue&, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    double value = argc > 0 ? RValue_ToReal(&args[0]) : 0;
    int32_t type = argc > 1 ? RValue_ToInt32(&args[1]) : 0;
    if (value < 0) {
        Error_Report("game_set_speed() - game time can't run backwards");
        return;
    }
    // Zero is handled before the types, as type 1 would divide by it. For type 1 the value is µs
    // per frame, so 20000 sets 50 fps; other types leave the speed unchanged.
    if (value == 0) GameSpeed_SetFPS(g_GameSpeed, 0);
    else if (type == 0) GameSpeed_SetFPS(g_GameSpeed, value);
    else if (type == 1) GameSpeed_SetFPS(g_GameSpeed, 1000000.0 / value);
}

void F_SchedulerResolutionGet(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue*) {
    RValue_SetReal(&result, Win32_GetSchedulerResolution());
}

void F_SchedulerResolutionSet(RValue&, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    Win32_SetSchedulerResolution(argc > 0 ? RValue_ToInt32(&args[0]) : 0);
}

void F_Sleep(RValue&, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    double ms = argc > 0 ? RValue_ToReal(&args[0]) : 0;
    // Fractions of a millisecond count: 2.5 becomes 2500 µs. The sleep spins, so messages are
    // pumped while it polls.
    Timing_SleepMicroseconds(int64_t(ms * 1000.0), true);
}

void Run_RegisterFrameFunctions() {
    Function_Add("game_get_speed", F_GameGetSpeed, 2, true);
    Function_Add("game_set_speed", F_GameSetSpeed, 2, true);
    Function_Add("scheduler_resolution_get", F_SchedulerResolutionGet, 0, true);
    Function_Add("scheduler_resolution_set", F_SchedulerResolutionSet, 1, true);
    Function_Add("sleep", F_Sleep, 1, true);
}
