// The frame dump (TOLVANE_FRAME_DUMP) and the frame log (TOLVANE_FRAME_LOG) where they cannot be
// written, run by the real program: a pipe at both (the program never waits on one, and says
// why), a full disk under the dump (the frame dumped before stays whole, and the program says why)
// and under the log (the program says why).
//
// The full disk is the kernel's own: a small memory file system mounted in a mount namespace of
// its own, held by a keeper process and filled to its last block before the run; the test and the
// program reach it through the keeper's root (/proc/<keeper>/root).

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Frame_Log.h"
#include "GoldenImage.h"
#include "Program_Child.h"
#include "Temp_Folder.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Sanitizer builds run the game at a few dozen frames a second.
constexpr auto kRunTimeout = 300s;
// Frames: the start-up room's, all black; then the disclaimer has faded in, a larger picture.
constexpr int kBlackFrames = 5, kDisclaimerFrames = 120;

using frame_log::FileNames;
using frame_log::ReadFile;

bool DecodesWhole(const fs::path& png) {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    return golden::ReadPNG(png.string(), &rgba, &width, &height) && width > 0 && height > 0;
}

// A memory file system of 256 KiB at the mount point, in a mount namespace only its keeper is
// in: nothing else on the machine sees it, and it goes with the keeper.
class PrivateDisk {
public:
    explicit PrivateDisk(const fs::path& mountPoint) {
        fs::create_directories(mountPoint);
        const std::string target = mountPoint.string();
        int ready[2], hold[2];
        if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(hold, O_CLOEXEC) != 0) return;
        keeper_ = fork();
        if (keeper_ == 0) {
            close(ready[0]);
            close(hold[1]);
            const char mounted = unshare(CLONE_NEWNS) == 0 &&
                                 mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                                 mount("tolvane-disk", target.c_str(), "tmpfs", 0, "size=256k,mode=0755") == 0;
            char ignored;
            // Held until the test lets go (its end of the pipe closed).
            _exit(write(ready[1], &mounted, 1) == 1 && read(hold[0], &ignored, 1) >= 0 ? 0 : 1);
        }
        close(ready[1]);
        close(hold[0]);
        hold_ = hold[1];
        char mounted = 0;
        if (keeper_ > 0 && read(ready[0], &mounted, 1) == 1 && mounted)
            path_ = "/proc/" + std::to_string(keeper_) + "/root" + target;
        close(ready[0]);
    }
    ~PrivateDisk() {
        if (hold_ >= 0) close(hold_);
        if (keeper_ > 0) waitpid(keeper_, nullptr, 0);
    }
    PrivateDisk(const PrivateDisk&) = delete;
    PrivateDisk& operator=(const PrivateDisk&) = delete;

    // Empty when no file system could be mounted (no right to make a mount namespace here).
    const fs::path& Path() const { return path_; }

    // Every block taken by one file: true when the disk then refuses a byte more.
    bool Fill() const {
        const int fd = open((path_ / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        const std::vector<char> block(4096, 'x');
        while (write(fd, block.data(), block.size()) > 0) {
        }
        const bool full = errno == ENOSPC && write(fd, block.data(), 1) < 0;
        close(fd);
        return full;
    }

private:
    pid_t keeper_ = -1;
    int hold_ = -1;
    fs::path path_;
};

class FrameFilesE2e : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(temp_.path.empty()); }

    // The real game run headless for `frames` loop turns with `env` added; true when it ended by
    // itself within the timeout with exit code 0, its output in *output.
    bool Run(int frames, std::vector<std::string> env, std::string* output, std::chrono::seconds timeout = kRunTimeout) {
        const fs::path home = temp_.path / "home";
        fs::create_directories(home);
        env.insert(env.end(), {"TOLVANE_FRAMES=" + std::to_string(frames), "MESA_SHADER_CACHE_DISABLE=true"});
        const pid_t pid = program_child::Start(home, {TOLVANE_PROGRAM, "-game", TOLVANE_GAME_DATA}, env);
        const bool ended = program_child::Finish(pid, timeout);
        *output = ReadFile(home / "output.txt");
        return ended;
    }

    TempFolder temp_{"tolvane_framefiles"};
};

// A pipe at both, with nobody reading: the program does not wait on either, says why it writes
// neither, and leaves the pipes as they were.
TEST_F(FrameFilesE2e, PipesAtTheDumpAndTheLogHoldNothingUpAndAreSaidToBeNoFiles) {
    const fs::path dump = temp_.path / "dump.pipe", log = temp_.path / "log.pipe";
    ASSERT_EQ(mkfifo(dump.c_str(), 0644), 0);
    ASSERT_EQ(mkfifo(log.c_str(), 0644), 0);
    std::string output;
    ASSERT_TRUE(Run(kBlackFrames, {"TOLVANE_FRAME_DUMP=" + dump.string(), "TOLVANE_FRAME_LOG=" + log.string()},
                    &output, 120s))
        << "the program waited on a pipe, or failed\n"
        << output;
    EXPECT_NE(output.find("Error! '" + dump.string() + "' was not written (not a regular file)"), std::string::npos)
        << output;
    EXPECT_NE(output.find("Unable to open the frame log file " + log.string() + ": not a regular file"),
              std::string::npos)
        << output;
    EXPECT_TRUE(fs::is_fifo(dump));
    EXPECT_TRUE(fs::is_fifo(log));
}

// A disk that fills up under the dump: the frame dumped last before stays whole, byte for byte,
// no fresh file is left beside it, and the program says why no later frame was dumped.
TEST_F(FrameFilesE2e, TheFrameDumpedBeforeAFullDiskStaysWholeAndTheProgramSaysWhy) {
    const PrivateDisk disk(temp_.path / "disk");
    if (disk.Path().empty()) GTEST_SKIP() << "no memory file system of its own could be mounted here";
    const fs::path dump = disk.Path() / "frame.png";
    std::string output;
    ASSERT_TRUE(Run(kBlackFrames, {"TOLVANE_FRAME_DUMP=" + dump.string()}, &output)) << output;
    ASSERT_TRUE(DecodesWhole(dump)) << output;
    const std::string before = ReadFile(dump);

    ASSERT_TRUE(disk.Fill());
    ASSERT_TRUE(Run(kDisclaimerFrames, {"TOLVANE_FRAME_DUMP=" + dump.string()}, &output)) << output;
    EXPECT_NE(output.find("Error! '" + dump.string() +
                          "' was not written (the disk refused the bytes: No space left on device)"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("No more frames are dumped to '" + dump.string() + "'"), std::string::npos) << output;
    const std::string after = ReadFile(dump);
    EXPECT_TRUE(after == before) << "the frame dumped before was cut or replaced: " << after.size() << " bytes, "
                                 << before.size() << " before";
    EXPECT_TRUE(DecodesWhole(dump));
    EXPECT_EQ(FileNames(disk.Path()), (std::vector<std::string>{"filler", "frame.png"}));
}

// A full disk under the log: the program says why no frame is logged.
TEST_F(FrameFilesE2e, AFrameLogOnAFullDiskIsSaidNotToBeWritten) {
    const PrivateDisk disk(temp_.path / "disk");
    if (disk.Path().empty()) GTEST_SKIP() << "no memory file system of its own could be mounted here";
    ASSERT_TRUE(disk.Fill());
    const fs::path log = disk.Path() / "frames.txt";
    std::string output;
    ASSERT_TRUE(Run(kBlackFrames, {"TOLVANE_FRAME_LOG=" + log.string(), program_child::kNoPixels}, &output)) << output;
    EXPECT_NE(output.find("Unable to write the frame log file " + log.string() +
                          ": No space left on device; no more frames are logged"),
              std::string::npos)
        << output;
}

}  // namespace
