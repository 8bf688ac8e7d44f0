// The game's own files under damage, run by the real program: a pipe, a link or a folder where
// the settings file goes, settings the player cannot read, a kill and a full disk in the middle of
// the settings write at the end of the game, and a pipe beside the save slot. The program never waits on what
// it cannot write, keeps the old file whole and does not say it saved when it did not.
//
// A full disk and a kill are the kernel's own: the child runs under a file size limit (128 KiB)
// that only the settings write reaches, and the signal of that limit either ends the child in the
// middle of the write or is ignored, so that the write fails as on a full disk.

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Frame_Log.h"
#include "Path_Recording.h"
#include "Program_Child.h"
#include "Slot_Map.h"
#include "Temp_Folder.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using namespace path_recording;

// Sanitizer builds run the game at a few dozen frames a second.
constexpr auto kRunTimeout = 300s;
constexpr int kShortRun = 30;  // frames: start-up, then the end of the game writes the settings
constexpr rlim_t kFileSizeLimit = 128 * 1024;

const char* const kSaved = "Saved settings successfully!!";
const char* const kNotSaved = "Settings not saved, the file on disk is unchanged: config.dat";

using frame_log::FileNames;
using frame_log::ReadFile;

// Settings the player had: a section of padding makes the text the game writes back larger than
// the file size limit, while the program's output stays far below it.
std::string OldSettings() {
    std::string text = "[File]\r\nautosave=\"0.000000\"\r\n[Padding]\r\n";
    for (int i = 0; i < 5000; ++i) text += "k" + std::to_string(i) + "=\"" + std::string(40, 'x') + "\"\r\n";
    return text;
}

// The file size limit and the way its signal is taken, for the children started meanwhile (a
// child the signal ends leaves no core file).
class ChildFileSizeLimit {
public:
    explicit ChildFileSizeLimit(bool signalIgnored) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        getrlimit(RLIMIT_CORE, &savedCore_);
        rlimit limit = saved_;
        limit.rlim_cur = kFileSizeLimit;
        setrlimit(RLIMIT_FSIZE, &limit);
        rlimit noCore = savedCore_;
        noCore.rlim_cur = 0;
        setrlimit(RLIMIT_CORE, &noCore);
        struct sigaction action {};
        action.sa_handler = signalIgnored ? SIG_IGN : SIG_DFL;
        sigaction(SIGXFSZ, &action, &savedAction_);
    }
    ~ChildFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        setrlimit(RLIMIT_CORE, &savedCore_);
        sigaction(SIGXFSZ, &savedAction_, nullptr);
    }

private:
    rlimit saved_{}, savedCore_{};
    struct sigaction savedAction_ {};
};

class SaveAreaE2e : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(temp_.path.empty()); }

    // The game's save area in a home; made on first use.
    fs::path Area(const std::string& home) {
        const fs::path area = temp_.path / home / "data" / "Tolvane";
        fs::create_directories(area);
        return area;
    }

    // The real game run headless for `frames` loop turns, on a recording when one is given, drawing
    // on the recording device (the files are the point, not the pixels); the driver's own shader
    // cache is off all the same, so no run could write a file but the game's own.
    pid_t Start(const std::string& home, int frames, const fs::path& recording = {}, uid_t user = 0) {
        Area(home);
        std::vector<std::string> args = {TOLVANE_PROGRAM, "-game", TOLVANE_GAME_DATA};
        if (!recording.empty()) args.insert(args.end(), {"-playback", recording.string()});
        return program_child::Start(temp_.path / home, args,
                                    {"TOLVANE_FRAMES=" + std::to_string(frames), "MESA_SHADER_CACHE_DISABLE=true",
                                     program_child::kNoPixels},
                                    user);
    }
    // True when the run ended by itself with exit code 0; its output in *output.
    bool Finish(pid_t pid, const std::string& home, std::string* output) {
        const bool ended = program_child::Finish(pid, kRunTimeout);
        *output = ReadFile(temp_.path / home / "output.txt");
        return ended;
    }

    // A short run over the old settings under the file size limit, its signal ignored or not.
    bool RunOverOldSettings(const std::string& home, bool signalIgnored, std::string* output) {
        std::ofstream(Area(home) / "config.dat", std::ios::binary) << OldSettings();
        pid_t pid;
        {
            ChildFileSizeLimit limit(signalIgnored);
            pid = Start(home, kShortRun);
        }
        return Finish(pid, home, output);
    }

    TempFolder temp_{"tolvane_savearea"};
};

// What takes the settings file's place is refused as it is: the game ends at once (a pipe
// without a reader no longer holds it), nothing is written through the link, and the game does
// not say it saved.
TEST_F(SaveAreaE2e, WhatIsNoRegularFileInPlaceOfTheSettingsIsLeftAsItIsAndTheGameEnds) {
    const fs::path outside = temp_.path / "outside.txt";
    std::ofstream(outside) << "not the game's";
    struct Case {
        const char* home;
        const char* reason;
        void (*make)(const fs::path& file, const fs::path& outside);
        bool (*unchanged)(const fs::path& file, const fs::path& outside);
    } cases[] = {
        {"pipe", "not a regular file",
         [](const fs::path& file, const fs::path&) { ASSERT_EQ(mkfifo(file.c_str(), 0644), 0); },
         [](const fs::path& file, const fs::path&) { return fs::is_fifo(fs::symlink_status(file)); }},
        {"link", "a symbolic link, which is never written through",
         [](const fs::path& file, const fs::path& outside) { fs::create_symlink(outside, file); },
         [](const fs::path& file, const fs::path& outside) {
             return fs::is_symlink(fs::symlink_status(file)) && ReadFile(outside) == "not the game's";
         }},
        {"folder", "not a regular file", [](const fs::path& file, const fs::path&) { fs::create_directory(file); },
         [](const fs::path& file, const fs::path&) { return fs::is_directory(fs::symlink_status(file)) && fs::is_empty(file); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.home);
        const fs::path file = Area(c.home) / "config.dat";
        c.make(file, outside);
        std::string output;
        ASSERT_TRUE(Finish(Start(c.home, kShortRun), c.home, &output)) << output;
        EXPECT_NE(output.find("'" + file.string() + "' was not written (" + c.reason + ")"), std::string::npos) << output;
        EXPECT_NE(output.find(kNotSaved), std::string::npos) << output;
        EXPECT_EQ(output.find(kSaved), std::string::npos) << output;
        EXPECT_TRUE(c.unchanged(file, outside));
        EXPECT_EQ(FileNames(Area(c.home)), std::vector<std::string>{"config.dat"});
    }
}

// The program killed in the middle of the settings write: the old file is whole, and what was
// cut lies beside it under a name of its own.
TEST_F(SaveAreaE2e, AKillDuringTheSettingsWriteKeepsTheOldFileWhole) {
    std::string output;
    EXPECT_FALSE(RunOverOldSettings("killed", false, &output)) << output;
    EXPECT_EQ(output.find(kSaved), std::string::npos) << output;
    EXPECT_TRUE(ReadFile(Area("killed") / "config.dat") == OldSettings()) << "the settings file was cut";
    const std::vector<std::string> names = FileNames(Area("killed"));
    ASSERT_EQ(names.size(), size_t(2)) << output;
    EXPECT_EQ(names[0], "config.dat");
    EXPECT_EQ(names[1].rfind("config.dat.", 0), size_t(0)) << names[1];
    EXPECT_EQ(fs::file_size(Area("killed") / names[1]), kFileSizeLimit);  // the write the kill cut
    // The next start removes what the kill left, and that only.
    ASSERT_TRUE(Finish(Start("killed", kShortRun), "killed", &output)) << output;
    EXPECT_NE(output.find(kSaved), std::string::npos) << output;
    EXPECT_EQ(FileNames(Area("killed")), std::vector<std::string>{"config.dat"});
}

// Settings the player's copy cannot read (the file's mode lets nobody read it): the game plays
// with the defaults, but does not put them in the file's place at its end, and says why. Root
// reads any file, so the game runs as a user who is not root.
TEST_F(SaveAreaE2e, SettingsThatCannotBeReadAreKeptAndTheGameSaysWhyItDidNotSave) {
    constexpr uid_t kPlayer = 65534;
    const fs::path file = Area("unread") / "config.dat";
    std::ofstream(file, std::ios::binary) << OldSettings();
    fs::permissions(temp_.path, fs::perms(0755));
    for (const auto& entry : fs::recursive_directory_iterator(temp_.path / "unread"))
        ASSERT_EQ(lchown(entry.path().c_str(), kPlayer, kPlayer), 0);
    ASSERT_EQ(lchown((temp_.path / "unread").c_str(), kPlayer, kPlayer), 0);
    ASSERT_EQ(chmod(file.c_str(), 0), 0);
    std::string output;
    ASSERT_TRUE(Finish(Start("unread", kShortRun, {}, kPlayer), "unread", &output)) << output;
    EXPECT_NE(output.find("'" + file.string() + "' was not written (it could not be read"), std::string::npos)
        << output;
    EXPECT_NE(output.find(kNotSaved), std::string::npos) << output;
    EXPECT_EQ(output.find(kSaved), std::string::npos) << output;
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::none);
    EXPECT_TRUE(ReadFile(file) == OldSettings()) << "the settings file was replaced";
    EXPECT_EQ(FileNames(Area("unread")), std::vector<std::string>{"config.dat"});
}

// A write the disk refuses half-way: the old file stays whole, no fresh file is left, the game
// goes on to its end and says the settings were not saved.
TEST_F(SaveAreaE2e, AFullDiskKeepsTheOldSettingsAndTheGameSaysTheyWereNotSaved) {
    std::string output;
    ASSERT_TRUE(RunOverOldSettings("full", true, &output)) << output;
    EXPECT_NE(output.find("was not written (the disk refused the bytes"), std::string::npos) << output;
    EXPECT_NE(output.find(kNotSaved), std::string::npos) << output;
    EXPECT_EQ(output.find(kSaved), std::string::npos) << output;
    EXPECT_TRUE(ReadFile(Area("full") / "config.dat") == OldSettings()) << "the settings file was cut";
    EXPECT_EQ(FileNames(Area("full")), std::vector<std::string>{"config.dat"});
}

// A pipe beside the slot, named as the fresh copy of the slot once was, neither freezes the
// autosave after the first level's goal nor is written to: the slot is written, the pipe left as
// it is, and the game plays on to the end of the path (from a new game's slot).
TEST_F(SaveAreaE2e, APipeBesideTheSlotFreezesNeitherTheAutosaveNorTheGame) {
    const fs::path recording = temp_.path / "path.rec";
    {
        const std::string records = Recording(NewPlayersPath(), kNewPlayersPathTurns);
        std::ofstream(recording, std::ios::binary).write(records.data(), std::streamsize(records.size()));
    }
    ASSERT_TRUE(slot_map::WriteSlot(Area("pipe")));
    const std::string slot = ReadFile(Area("pipe") / "ZPLSave1.sav");
    std::ofstream(Area("pipe") / "config.dat") << "[File]\nautosave=\"1.000000\"\n";
    const fs::path pipe = Area("pipe") / "ZPLSave1.sav.new";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    std::string output;
    ASSERT_TRUE(Finish(Start("pipe", kNewPlayersPathTurns, recording), "pipe", &output)) << output;
    EXPECT_EQ(output.find("Save slot not written"), std::string::npos) << output;
    EXPECT_NE(ReadFile(Area("pipe") / "ZPLSave1.sav"), slot) << "the autosave wrote no slot";
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(pipe)));
    EXPECT_NE(output.find(kSaved), std::string::npos) << output;  // and the settings at the end
}

}  // namespace
