// The window-command wrappers: the shared buffer's layout and sizes, and what the library beside
// the game does with the commands; without it every call answers 0.
#include "ControllerWorld.h"
#include "HostSystem.h"
#include "Run_Process.h"
#include "Names.h"
#include "Facade.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {
txl::Builtin kPeek{"buffer_peek"};
constexpr int kU8 = 1, kS32 = 6, kU64 = 12;
constexpr int kMinimise = 61472, kClose = 61536, kRestore = 61728;

Value Buffer() { return G[v::__window_command_hook_buffer]; }
int64_t Size() { return bi::buffer_get_size(Buffer()).Int(); }
double Peek(int offset, int type) { return kPeek({Buffer(), offset, type}).Real(); }

void PostClose() {
    HostEvent close;
    close.type = HostEventType::Close;
    Host()->PostEvent(close);
}
}  // namespace

TEST(WindowCommands, TheBufferIsMadeWithTheFirstSizeAndOnlyGrows) {
    ControllerWorld world(true);
    ASSERT_TRUE(world->Boot()) << world->Log();
    scr::window_command_check(kRestore);
    EXPECT_EQ(Size(), 4);
    EXPECT_EQ(Peek(0, kS32), kRestore);
    scr::window_command_hook(kClose);
    EXPECT_EQ(Size(), 12);
    EXPECT_EQ(Peek(0, kU64), bi::int64(bi::window_handle()).Real());
    EXPECT_EQ(Peek(8, kS32), kClose);
    scr::window_command_check(kRestore);
    EXPECT_EQ(Size(), 12);  // never shrinks
    scr::window_get_background_redraw();
    EXPECT_EQ(Size(), 12);
}

// One argument: the flag is false and nothing follows it (a parameter left from an earlier call
// stays behind, within the 17 bytes sent); two: the flag and the parameter.
TEST(WindowCommands, RunWritesTheParameterOnlyWhenGiven) {
    ControllerWorld world(true);
    ASSERT_TRUE(world->Boot()) << world->Log();
    scr::window_command_run({kRestore, 1234});
    EXPECT_EQ(Size(), 17);
    EXPECT_EQ(Peek(8, kS32), kRestore);
    EXPECT_EQ(Peek(12, kU8), 1);
    EXPECT_EQ(Peek(13, kS32), 1234);
    scr::window_command_run(kRestore);
    EXPECT_EQ(Peek(12, kU8), 0);
    EXPECT_EQ(Peek(13, kS32), 1234);
}

// A hooked close request keeps the game running and is reported once.
TEST(WindowCommands, AHookedCloseIsReportedOnceInsteadOfClosing) {
    ControllerWorld world(true);
    ASSERT_TRUE(world->Boot()) << world->Log();
    EXPECT_EQ(scr::window_command_check(kClose).Real(), 0);
    EXPECT_EQ(scr::window_command_hook(kClose).Real(), 1);
    PostClose();
    world->Step(2);
    EXPECT_EQ(world->FramesRun(), 2) << "the close request ended the game";
    EXPECT_EQ(scr::window_command_check(kClose).Real(), 1);
    EXPECT_EQ(scr::window_command_check(kClose).Real(), 0);
    EXPECT_EQ(scr::window_command_check(kRestore).Real(), 0);
    EXPECT_EQ(scr::window_command_unhook(kClose).Real(), 1);
    PostClose();
    world->Step(3);
    EXPECT_LT(world->FramesRun(), 5) << "an unhooked close request ends the game";
}

// The library stays loaded when a second game boots in the same process: it starts afresh, with
// nothing hooked and no command received.
TEST(WindowCommands, ASecondBootStartsWithNothingHookedOrReceived) {
    {
        ControllerWorld world(true);
        ASSERT_TRUE(world->Boot()) << world->Log();
        scr::window_command_hook(kClose);
        scr::window_command_run(kRestore);
    }
    ControllerWorld world(true);
    ASSERT_TRUE(world->Boot()) << world->Log();
    EXPECT_EQ(scr::window_command_check(kRestore).Real(), 0);
    PostClose();
    world->Step(3);
    EXPECT_LT(world->FramesRun(), 3) << "the close stayed hooked from the earlier game";
}

TEST(WindowCommands, RunMinimisesTheWindow) {
    ControllerWorld world(true);
    ASSERT_TRUE(world->Boot()) << world->Log();
    ASSERT_TRUE(Host()->WindowState().exists);
    EXPECT_EQ(scr::window_command_run(kMinimise).Real(), 1);
    EXPECT_TRUE(Host()->WindowState().minimised);
}

// Without the libraries: every call answers 0, the buffer is still made and written.
TEST(WindowCommands, WithoutTheLibrariesEveryCallAnswersZero) {
    ControllerWorld world(false);
    ASSERT_TRUE(world->Boot()) << world->Log();
    EXPECT_EQ(scr::window_command_hook(kClose).Real(), 0);
    EXPECT_EQ(Size(), 12);
    EXPECT_EQ(Peek(8, kS32), kClose);
    EXPECT_EQ(scr::window_command_check(kClose).Real(), 0);
    EXPECT_EQ(scr::window_command_run(kMinimise).Real(), 0);
    EXPECT_EQ(scr::window_set_topmost(true).Real(), 0);
    EXPECT_EQ(scr::display_set_size({320, 240}).Real(), 0);
    EXPECT_EQ(scr::display_test_all({640, 480, 60, 32}).Real(), 0);
}

// The display wrappers reach the display-mode library: a mode the display lists is accepted.
TEST(WindowCommands, DisplayWrappersReachTheModeLibrary) {
    ControllerWorld world(true);
    ASSERT_TRUE(world->Boot()) << world->Log();
    EXPECT_EQ(scr::display_test_all({0, 0, 0, 0}).Real(), 1);  // nothing changes: always possible
    EXPECT_EQ(scr::display_set_frequency(0).Real(), 1);
}

// The library reads only the bytes it is told of: a size too small for a call's fields answers
// 0 (each buffer here is exactly as long as the size passed, so a read past it would show).
TEST(WindowCommandLibrary, NeverReadsPastTheSizeGiven) {
    const std::filesystem::path path =
        std::filesystem::path(TOLVANE_GAME_DATA_FILE).parent_path() / "libwindow_command_hook.so";
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    using Raw = double(const char*, double);
    struct Row {
        const char* function;
        size_t needs;  // the bytes its fields take
    };
    for (const Row& r : {Row{"window_command_hook_raw", 12}, Row{"window_command_check_raw", 4},
                         Row{"window_command_run_raw", 13}, Row{"window_command_set_active_raw", 13},
                         Row{"window_set_topmost_raw", 9}, Row{"window_get_topmost_raw", 8}}) {
        auto* call = reinterpret_cast<Raw*>(dlsym(module, r.function));
        ASSERT_NE(call, nullptr) << r.function;
        for (size_t size = 0; size < r.needs; ++size) {
            std::vector<char> bytes(size);
            EXPECT_EQ(call(size ? bytes.data() : nullptr, double(size)), 0) << r.function << " " << size;
        }
        std::vector<char> exact(r.needs, 0);
        EXPECT_NE(call(exact.data(), double(r.needs)), -1) << r.function;
    }
    auto* run = reinterpret_cast<Raw*>(dlsym(module, "window_command_run_raw"));
    std::vector<char> flagged(13, 0);
    flagged[12] = 1;  // a parameter follows, but the size leaves no room for it
    EXPECT_EQ(run(flagged.data(), 13), 0);
    EXPECT_EQ(run(nullptr, 1e300), 0);
    dlclose(module);
}
