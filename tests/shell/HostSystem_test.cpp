/*
 * Pins down how a host behaves: first a headless one that keeps window, clipboard, display and
 * gamepad state in memory, then an SDL one on SDL's dummy video driver. Input takes one path in
 * the headless tests: an event is queued, PollEvent hands it out, and the key, mouse or window
 * state changes at that moment. The fixture supplies the host and the captured log text. Tests of
 * host selection and of the SDL host use process-wide settings, so environment variables go
 * through scoped objects and an installed host is taken out again before its test ends.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "HostSystem_SDL.h"
#include "ScopedEnv.h"
#include "ShellTestSupport.h"

namespace {

// The key number is written to both key and button, so one helper serves keyboard and mouse
// events. MakeEvent(MouseDown, 1, 30, 40) is therefore button 1 at (30, 40).
HostEvent MakeEvent(HostEventType type, int32_t key = 0, int32_t x = 0, int32_t y = 0) {
    HostEvent e;
    e.type = type;
    e.key = key;
    e.button = key;
    e.x = x;
    e.y = y;
    return e;
}

}  // namespace

using HeadlessHost = HeadlessHostTest;

TEST_F(HeadlessHost, QueuedEventsComeOutInOrderAndDriveTheInputState) {
    // Three events are queued before any is polled, so the checks below can tell the time of
    // queuing from the time of delivery.
    host.QueueEvent(MakeEvent(HostEventType::KeyDown, 0x41));
    host.QueueEvent(MakeEvent(HostEventType::MouseDown, 1, 30, 40));
    host.QueueEvent(MakeEvent(HostEventType::KeyUp, 0x41));
    EXPECT_EQ(host.PendingEvents(), 3u);
    EXPECT_FALSE(host.IsKeyDown(0x41));  // state follows the events handed out, not those queued

    HostEvent e;
    ASSERT_TRUE(host.PollEvent(&e));
    EXPECT_EQ(e.type, HostEventType::KeyDown);
    EXPECT_TRUE(host.IsKeyDown(0x41));
    ASSERT_TRUE(host.PollEvent(&e));
    int32_t x, y;
    // The mouse position comes from the MouseDown event itself; no separate move event is needed
    // to bring the pointer to (30, 40).
    host.MousePosition(&x, &y);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    // The buttons come back as a bit mask indexed by button number: button 1 sets bit 1, so 1 << 1
    // gives 2.
    EXPECT_EQ(host.MouseButtons(), 2u);
    ASSERT_TRUE(host.PollEvent(&e));
    EXPECT_FALSE(host.IsKeyDown(0x41));
    EXPECT_FALSE(host.PollEvent(&e));

    host.QueueEvent(MakeEvent(HostEventType::KeyDown, 0x20));
    host.QueueEvent(MakeEvent(HostEventType::FocusLost));
    // Draining the queue matters here: the key goes down with the first event and is released by
    // FocusLost, with no KeyUp in between.
    while (host.PollEvent(&e)) {
    }
    EXPECT_FALSE(host.IsKeyDown(0x20));  // nothing stays held once the window loses focus
    // Key numbers outside the table, below zero or too large, must read as not held instead of
    // indexing past its ends.
    EXPECT_FALSE(host.IsKeyDown(-1));
    EXPECT_FALSE(host.IsKeyDown(4096));
}

TEST_F(HeadlessHost, WindowKeepsWhatItWasAskedToBe) {
    EXPECT_FALSE(host.WindowState().exists);
    // Setting a title with no window has to be harmless. The window made later takes its title
    // from the description.
    host.SetWindowTitle("ignored without a window");
    HostWindowDesc desc;
    desc.title = "Game";
    desc.width = 1280;
    desc.height = 720;
    desc.resizable = true;
    // The error text is optional: a null pointer is accepted here, while the failing call at the
    // end passes a string to receive the reason.
    ASSERT_TRUE(host.CreateMainWindow(desc, nullptr));
    host.SetWindowTitle("Renamed");
    host.SetWindowRect({10, 20, 640, 360});
    host.SetWindowFullscreen(true);
    host.FocusWindow();
    host.SetCursorVisible(false);
    HostWindowState w = host.WindowState();
    EXPECT_TRUE(w.exists && w.visible && w.fullscreen && w.focused && w.resizable && !w.cursorVisible);
    EXPECT_EQ(w.title, "Renamed");
    EXPECT_EQ(w.rect, (HostRect{10, 20, 640, 360}));
    // A Resized event carries only a size. Once polled, it changes 640x360 to 800x600 and leaves
    // the position at (10, 20), so the rectangle mixes the old origin with the new size.
    host.QueueEvent([] {
        HostEvent e;
        e.type = HostEventType::Resized;
        e.width = 800;
        e.height = 600;
        return e;
    }());
    HostEvent e;
    host.PollEvent(&e);
    EXPECT_EQ(host.WindowState().rect, (HostRect{10, 20, 800, 600}));
    // The second destroy finds no window and must not count, which is why one creation is matched
    // by exactly one destruction below.
    host.DestroyMainWindow();
    host.DestroyMainWindow();
    EXPECT_FALSE(host.WindowState().exists);
    EXPECT_EQ(host.WindowCreations(), 1);
    EXPECT_EQ(host.WindowDestructions(), 1);
    host.FailWindowCreation(true);
    std::string why;
    EXPECT_FALSE(host.CreateMainWindow(desc, &why));
    EXPECT_EQ(why, "the headless host was told to fail it");
}

TEST_F(HeadlessHost, MessageBoxesAreLoggedAndAnsweredWithinTheirButtons) {
    EXPECT_EQ(host.MessageBox("Game", "Saved", HostMessageBoxKind::Info), HostMessageBoxResult::Ok);
    // The prepared answer stays in force for the later boxes. No is valid for YesNo, but OkCancel
    // has no such button and falls back to Cancel, and the Warning box falls back to Ok.
    host.SetMessageBoxAnswer(HostMessageBoxResult::No);
    EXPECT_EQ(host.MessageBox("Game", "Quit?", HostMessageBoxKind::YesNo), HostMessageBoxResult::No);
    EXPECT_EQ(host.MessageBox("Game", "Go on?", HostMessageBoxKind::OkCancel), HostMessageBoxResult::Cancel);
    EXPECT_EQ(host.MessageBox("Game", "Note", HostMessageBoxKind::Warning), HostMessageBoxResult::Ok);
    ASSERT_EQ(host.MessageBoxes().size(), 4u);
    EXPECT_EQ(host.MessageBoxes()[1].text, "Quit?");
    // Each box also writes one "title: text" line to the log, in call order, whatever its kind or
    // answer.
    EXPECT_EQ(release.text, "Game: Saved\nGame: Quit?\nGame: Go on?\nGame: Note\n");
}

TEST_F(HeadlessHost, ClipboardDisplaysAndGamepads) {
    EXPECT_FALSE(host.HasClipboardText());
    EXPECT_TRUE(host.SetClipboardText("copied"));
    EXPECT_TRUE(host.HasClipboardText());
    EXPECT_EQ(host.ClipboardText(), "copied");

    ASSERT_EQ(host.DisplayCount(), 1);
    HostDisplay d;
    // Display indices start at 0, so with one display index 1 is refused. After SetDisplays
    // replaces the list with two, the same index works.
    ASSERT_TRUE(host.Display(0, &d));
    EXPECT_EQ(d.bounds.w, 1920);
    EXPECT_FALSE(host.Display(1, &d));
    HostDisplay second;
    second.bounds = {1920, 0, 2560, 1440};
    second.refreshRate = 144;
    host.SetDisplays({d, second});
    ASSERT_TRUE(host.Display(1, &d));
    EXPECT_EQ(d.refreshRate, 144);

    HostGamepadRaw pad;
    pad.connected = true;
    pad.name = "Pad";
    pad.axisCount = 2;
    // -32768 is the lowest 16-bit value and must come back unchanged: raw readings are neither
    // scaled nor clamped to a symmetric range.
    pad.axes[1] = -32768;
    pad.buttons = 0b101;
    // Filling an empty slot also queues a GamepadAdded event whose device is the slot number.
    // Clearing connected on the same slot later queues GamepadRemoved.
    host.SetGamepad(3, pad);
    HostEvent e;
    ASSERT_TRUE(host.PollEvent(&e));
    EXPECT_EQ(e.type, HostEventType::GamepadAdded);
    EXPECT_EQ(e.device, 3);
    HostGamepadRaw read;
    ASSERT_TRUE(host.GamepadRaw(3, &read));
    EXPECT_EQ(read.axes[1], -32768);
    EXPECT_EQ(read.buttons, 0b101u);
    // Slot 2 is within range but has no pad, while kHostGamepadSlots is one past the last slot;
    // both must answer false.
    EXPECT_FALSE(host.GamepadRaw(2, &read));
    EXPECT_FALSE(host.GamepadRaw(kHostGamepadSlots, &read));
    host.SetGamepadRumble(3, 0.5f, 1.0f);
    EXPECT_EQ(host.GamepadRumble(3).high, 1.0f);
    pad.connected = false;
    host.SetGamepad(3, pad);
    ASSERT_TRUE(host.PollEvent(&e));
    EXPECT_EQ(e.type, HostEventType::GamepadRemoved);
}

TEST_F(HeadlessHost, ManualClockAdvancesOnlyBySleepsAndWaits) {
    host.UseManualClock(500);
    EXPECT_EQ(host.MonotonicMicroseconds(), 500);
    host.SleepMicroseconds(250);
    EXPECT_EQ(host.MonotonicMicroseconds(), 750);
    // With nothing queued the wait times out, and the manual clock moves by the whole timeout: 33
    // ms is 33000 microseconds. With an event pending, the second wait returns at once and the
    // clock stays put.
    EXPECT_FALSE(host.WaitEvent(33));
    EXPECT_EQ(host.MonotonicMicroseconds(), 750 + 33000);
    host.QueueEvent(MakeEvent(HostEventType::Close));
    EXPECT_TRUE(host.WaitEvent(33));
    EXPECT_EQ(host.MonotonicMicroseconds(), 750 + 33000);
}

// The clock is read from other threads while the main one sleeps and advances it: each reader
// sees it only move forward, and the time it ends at is every advance and sleep added up.
TEST_F(HeadlessHost, AManualClockReadFromAnotherThreadOnlyMovesForward) {
    host.UseManualClock(1000);
    std::atomic<bool> done{false};
    bool backwards = false;
    int64_t first = 0, last = 0;
    std::thread reader([&] {
        // The reader starts after the clock is set to 1000, so its first reading cannot be lower.
        // The later comparisons are each made against the previous reading, so equal values are
        // allowed and a single step back is remembered.
        first = last = host.MonotonicMicroseconds();
        while (!done) {
            const int64_t now = host.MonotonicMicroseconds();
            backwards = backwards || now < last;
            last = now;
        }
    });
    for (int i = 0; i < 10000; ++i) {
        // Each round adds 1 by advancing and 2 by sleeping, so 10000 rounds add 30000 to the
        // starting 1000. Only the sleeps count as slept time, which gives 20000.
        host.AdvanceClock(1);
        host.SleepMicroseconds(2);
    }
    done = true;
    // first, last and backwards are plain variables shared with the reader. Joining the thread
    // before reading them is what keeps these checks free of a data race.
    reader.join();
    EXPECT_FALSE(backwards);
    EXPECT_GE(first, 1000);
    EXPECT_LE(last, 31000);
    EXPECT_EQ(host.MonotonicMicroseconds(), 31000);
    EXPECT_EQ(host.SleptMicroseconds(), 20000);
}

TEST_F(HeadlessHost, FilesAndPaths) {
    TempFolder dir;
    // Dot segments and doubled slashes are resolved in the text of the path, and going up from the
    // root stays at the root. A relative name is placed under the current directory.
    EXPECT_EQ(host.FullPath("/a/./b/../c//d.win"), "/a/c/d.win");
    EXPECT_EQ(host.FullPath("/.."), "/");
    EXPECT_EQ(host.FullPath("x.win"), host.FullPath(host.CurrentDirectory()) + "/x.win");

    dir.Write("from.txt", "from");
    dir.Write("to.txt", "to");
    // A move onto an existing name fails and leaves both files as they were, which is why the same
    // source can still be moved to a new name next.
    EXPECT_FALSE(host.MoveFile(dir.path + "/from.txt", dir.path + "/to.txt"));
    EXPECT_EQ(dir.Read("to.txt"), "to");  // never replaced
    EXPECT_TRUE(host.MoveFile(dir.path + "/from.txt", dir.path + "/moved.txt"));
    EXPECT_FALSE(host.FileExists(dir.path + "/from.txt"));
    EXPECT_TRUE(host.FileExists(dir.path + "/moved.txt"));
    EXPECT_FALSE(host.FileExists(dir.path));  // a folder is not a file

    dir.Write(".hidden", "");
    ASSERT_TRUE(host.MakeDirectory(dir.path + "/sub"));
    // Making a folder that already exists reports false, so a caller cannot read false as proof
    // that the folder is absent.
    EXPECT_FALSE(host.MakeDirectory(dir.path + "/sub"));
    std::vector<HostDirEntry> entries;
    ASSERT_TRUE(host.ListDirectory(dir.path, &entries));
    // The four entries are to.txt, moved.txt, .hidden and sub. The "." and ".." entries must be
    // left out, or the count would be 6.
    EXPECT_EQ(entries.size(), 4u);
    for (const HostDirEntry& e : entries) {
        EXPECT_EQ(e.hidden, e.name == ".hidden") << e.name;
        EXPECT_EQ(e.directory, e.name == "sub") << e.name;
    }
    EXPECT_FALSE(host.ListDirectory(dir.path + "/missing", &entries));
}

TEST_F(HeadlessHost, UserFoldersFollowTheXdgVariables) {
    {
        // The flag picks the folder: false reads the data variable, true the configuration one. A
        // relative configuration path is not accepted, so the answer is built from HOME plus
        // /.config.
        ScopedEnv data("XDG_DATA_HOME", "/data/home");
        ScopedEnv config("XDG_CONFIG_HOME", "relative/ignored");
        ScopedEnv home("HOME", "/home/player");
        EXPECT_EQ(host.UserDataDirectory(false), "/data/home");
        EXPECT_EQ(host.UserDataDirectory(true), "/home/player/.config");
    }
    ScopedEnv tmp("TMPDIR", "/var/tmp/");
    // The trailing slash is dropped, so callers can append "/name" without doubling it.
    EXPECT_EQ(host.TemporaryDirectory(), "/var/tmp");
}

TEST_F(HeadlessHost, NativeLibrariesLoadAndReportFailures) {
    std::string error;
    EXPECT_EQ(host.LoadLibrary("libdoes_not_exist_tolvane.so", &error), nullptr);
    EXPECT_NE(error.find("libdoes_not_exist_tolvane.so"), std::string::npos);
    void* libm = host.LoadLibrary("libm.so.6", &error);
    ASSERT_NE(libm, nullptr);
    // The symbol comes back as an untyped pointer, so the caller has to cast it to the function's
    // exact signature before calling it.
    auto cosine = reinterpret_cast<double (*)(double)>(host.FindSymbol(libm, "cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(host.FindSymbol(libm, "no_such_symbol_here"), nullptr);
    host.FreeLibrary(libm);
    // A null handle must find nothing. glibc's dlsym takes null as a search of the whole process,
    // where cos could well be found.
    EXPECT_EQ(host.FindSymbol(nullptr, "cos"), nullptr);
}

TEST(HostSelection, EnvironmentOverridesThenSwitchThenDisplay) {
    struct Case {
        const char* forced;
        bool headlessSwitch;
        const char* display;
        const char* wayland;
        HostKind expected;
    } cases[] = {
        {nullptr, false, nullptr, nullptr, HostKind::Headless},
        {nullptr, false, ":0", nullptr, HostKind::SDL},
        {nullptr, false, nullptr, "wayland-0", HostKind::SDL},
        {nullptr, true, ":0", nullptr, HostKind::Headless},
        {"sdl", true, nullptr, nullptr, HostKind::SDL},
        {"headless", false, ":0", nullptr, HostKind::Headless},
        {"bogus", false, "", nullptr, HostKind::Headless},
    };
    // The variable is asked first, then the switch, then the display. With "sdl" forced, the
    // switch loses even without a display; an unknown value such as "bogus" does not force
    // anything and leaves the choice to the later steps.
    for (const Case& c : cases) {
        ScopedEnv forced("TOLVANE_HOST", c.forced);
        ScopedEnv display("DISPLAY", c.display);
        ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
        EXPECT_EQ(Host_Choose(c.headlessSwitch), c.expected)
            << (c.forced ? c.forced : "-") << " " << c.headlessSwitch << " " << (c.display ? c.display : "-");
    }
}

TEST(HostSelection, InstalledHostWinsUntilRemoved) {
    HostSystem_Headless mine;
    IHostSystem* before = Host();
    // Host() hands out the very pointer installed here, and it points to a local object.
    // Installing null before the test returns keeps later callers from reaching a destroyed host.
    Host_Install(&mine);
    EXPECT_EQ(Host(), &mine);
    EXPECT_TRUE(Host_IsChosen());
    Host_Install(nullptr);
    EXPECT_EQ(Host(), before);
}

TEST(SdlHost, VirtualKeysOfCommonKeysComeFromTheirScancodes) {
    // Letters and digits map to their ASCII codes, and F1 to F12 run from 0x70 to 0x70 + 11 =
    // 0x7B. Left shift gives the left-hand code 0xA0, and keypad 5 has its own code apart from the
    // digit row. Unknown, negative and too large scancodes all give 0.
    const std::pair<int32_t, int32_t> keys[] = {
        {SDL_SCANCODE_A, 0x41}, {SDL_SCANCODE_Z, 0x5A}, {SDL_SCANCODE_0, 0x30}, {SDL_SCANCODE_1, 0x31},
        {SDL_SCANCODE_F1, 0x70}, {SDL_SCANCODE_F12, 0x7B}, {SDL_SCANCODE_LEFT, 0x25}, {SDL_SCANCODE_SPACE, 0x20},
        {SDL_SCANCODE_RETURN, 0x0D}, {SDL_SCANCODE_ESCAPE, 0x1B}, {SDL_SCANCODE_LSHIFT, 0xA0},
        {SDL_SCANCODE_KP_5, 0x65}, {SDL_SCANCODE_UNKNOWN, 0}, {-1, 0}, {100000, 0},
    };
    for (auto [sdl, vk] : keys) EXPECT_EQ(HostSDL_VirtualKey(sdl), vk) << sdl;
}

TEST(SdlHost, WindowAndPostedEventsOnTheDummyVideoDriver) {
    // SDL reads this variable when its video part starts, so it has to be set before Start.
    ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
    HostSystem_SDL host;
    std::string error;
    if (!host.Start(&error)) GTEST_SKIP() << "SDL cannot start: " << error;
    HostWindowDesc desc;
    desc.title = "Dummy";
    desc.width = 320;
    desc.height = 200;
    ASSERT_TRUE(host.CreateMainWindow(desc, nullptr)) << SDL_GetError();
    HostWindowState w = host.WindowState();
    EXPECT_TRUE(w.exists);
    EXPECT_EQ(w.title, "Dummy");
    EXPECT_EQ(w.rect.w, 320);
    EXPECT_NE(host.NativeWindow(), nullptr);

    HostEvent posted;
    posted.type = HostEventType::User;
    posted.code = 7;
    posted.wparam = 11;
    host.PostEvent(posted);
    // A timeout of 0 is enough because the event is already posted, and waiting does not use it
    // up: the loop below still has to find it.
    EXPECT_TRUE(host.WaitEvent(0));
    HostEvent e;
    bool found = false;
    // Creating the window may have queued events of its own, so the loop drains everything and
    // looks for the user event instead of expecting it first.
    while (host.PollEvent(&e))
        if (e.type == HostEventType::User) found = e.code == 7 && e.wparam == 11;
    EXPECT_TRUE(found);
    host.DestroyMainWindow();
    EXPECT_FALSE(host.WindowState().exists);

    // The dummy driver has no OpenGL: a window for it is refused with SDL's reason.
    desc.opengl = true;
    // The reason is compared with SDL's current error, so no other SDL call may come between the
    // failed creation and that comparison.
    std::string why;
    EXPECT_FALSE(host.CreateMainWindow(desc, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(why, SDL_GetError());
}
