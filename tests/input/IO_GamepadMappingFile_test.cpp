// "gamecontrollerdb.txt" at start-up: from the save area, else beside the game; what a file of bad
// lines costs to report, and the files that are not read, each with the console line saying why.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Console.h"
#include "IO_GamepadMapping.h"
#include "LoadSave.h"

// Every byte the program's formatting produces, kept or cut: vsnprintf answers the length of its
// whole output however little of it fits, and formatting it costs that much. The C library's
// own entry point does the work.
extern "C" int __vsnprintf(char* out, size_t size, const char* format, va_list args);
namespace {
std::atomic<size_t> g_formattedBytes{0};
}  // namespace
extern "C" int vsnprintf(char* out, size_t size, const char* format, va_list args) {
    const int written = __vsnprintf(out, size, format, args);
    if (written > 0) g_formattedBytes += size_t(written);
    return written;
}

namespace {

namespace fs = std::filesystem;

// The debug console's lines, one a write.
struct LineConsole : tagIConsole {
    bool Init() override { return true; }
    const char* Output(const char* format, ...) override __attribute__((format(printf, 2, 3))) {
        char line[4096];
        va_list args;
        va_start(args, format);
        std::vsnprintf(line, sizeof line, format, args);
        va_end(args);
        lines.emplace_back(line);
        return nullptr;
    }
    std::vector<std::string> lines;
};

const std::string kRow = "0300000001000000a000000000000000,File Pad,a:b3,platform:Linux,";
const char* const kGuid = "0300000001000000a000000000000000";

// A game folder and a save area of its own; the debug console kept line by line.
class MappingFile : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tolvane_mappings_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        GameDir() = root_ + "/game/";
        SaveDir() = root_ + "/save/";
        fs::create_directories(GameDir());
        fs::create_directories(SaveDir());
        LoadSave_SetDirectories(GameDirOf, SaveDirOf);
        saved_ = g_DebugConsole;
        g_DebugConsole = &console_;
    }
    void TearDown() override {
        g_DebugConsole = saved_;
        Gamepad_FreeMappingDatabase();
        LoadSave_SetDirectories(nullptr, nullptr);
        fs::remove_all(root_);
    }

    static std::string& GameDir() {
        static std::string dir;
        return dir;
    }
    static std::string& SaveDir() {
        static std::string dir;
        return dir;
    }
    static const std::string& GameDirOf() { return GameDir(); }
    static const std::string& SaveDirOf() { return SaveDir(); }
    static void Write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // The lines that name the file as not read.
    std::vector<std::string> Refusals() const {
        std::vector<std::string> found;
        for (const std::string& line : console_.lines)
            if (line.rfind("Gamepad mappings: ", 0) == 0) found.push_back(line);
        return found;
    }
    std::string Said() const {
        std::string all;
        for (const std::string& line : console_.lines) all += line;
        return all;
    }

    std::string root_;
    LineConsole console_;
    tagIConsole* saved_ = nullptr;
};

// Each bad line names the rest of the file from that line on, as far as the console keeps a
// message: a file of 20,000 of them formats about a kilobyte a line, not the rest of the file
// each time (which is 2.8 GB for these 280 KB, and minutes of start-up).
TEST_F(MappingFile, AFileOfBadLinesCostsWhatTheConsoleKeepsOfEachLine) {
    constexpr int kBadLines = 20000;
    std::string text;
    for (int i = 0; i < kBadLines; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "bad line %05d\n", i);
        text += line;
    }
    text += kRow + "\n";
    Write(GameDir() + "gamecontrollerdb.txt", text);

    const size_t before = g_formattedBytes;
    Gamepad_LoadMappingDatabase();
    const size_t formatted = g_formattedBytes - before;

    const GamepadMapping* m = Gamepad_FindMapping(kGuid);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->name, "File Pad");
    // A little over the kilobyte kept, formatted by the message and again by the console that
    // writes it.
    EXPECT_LE(formatted, size_t(kBadLines) * 3 * kConsoleOutputLimit);

    // The messages are the ones the console kept before: the rest of the text, cut where the
    // console cuts a message.
    std::vector<std::string> messages;
    for (const std::string& line : console_.lines)
        if (line.rfind("Unable to parse mapping string - ", 0) == 0) messages.push_back(line);
    ASSERT_EQ(messages.size(), size_t(kBadLines));
    for (int i : {0, kBadLines - 80, kBadLines - 1}) {
        const size_t at = size_t(i) * 15;
        const std::string whole = "Unable to parse mapping string - " + text.substr(at) + "\n";
        EXPECT_EQ(messages[size_t(i)], whole.substr(0, kConsoleOutputLimit - 1)) << i;
    }
    EXPECT_EQ(messages.back(), "Unable to parse mapping string - bad line 19999\n" + kRow + "\n\n");
}

// A file that is not read says why on the console and adds nothing; a file in the save area
// is the one read even when it cannot be, and a file of 4 MiB is read.
TEST_F(MappingFile, AFileThatIsNotReadSaysWhy) {
    struct Case {
        const char* name;
        bool inSaveArea;
        void (*make)(const std::string& path);
        const char* said;  // nullptr: read
    };
    const Case cases[] = {
        {"larger than 4 MiB", false,
         [](const std::string& path) {
             Write(path, kRow + "\n");
             ASSERT_EQ(truncate(path.c_str(), (4 << 20) + 1), 0);
         },
         "the file is larger than 4 MiB"},
        {"4 MiB", false,
         [](const std::string& path) {
             std::string text = kRow + "\n";
             text.resize(size_t(4) << 20, '\n');
             Write(path, text);
         },
         nullptr},
        {"a pipe", false, [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
         "not a regular file"},
        {"a folder", false, [](const std::string& path) { fs::create_directory(path); }, "not a regular file"},
        {"a pipe in the save area", true, [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
         "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (c.inSaveArea ? SaveDir() : GameDir()) + "gamecontrollerdb.txt";
        fs::remove_all(GameDir() + "gamecontrollerdb.txt");
        fs::remove_all(SaveDir() + "gamecontrollerdb.txt");
        // Beside the game a file that would be read, unless the save area has one.
        if (c.inSaveArea) Write(GameDir() + "gamecontrollerdb.txt", kRow + "\n");
        c.make(path);
        console_.lines.clear();
        Gamepad_FreeMappingDatabase();

        const int32_t added = Gamepad_LoadMappingFile("gamecontrollerdb.txt");
        if (c.said) {
            EXPECT_EQ(added, 0);
            EXPECT_EQ(Refusals(), std::vector<std::string>{"Gamepad mappings: " + path + " is not read: " + c.said + "\n"})
                << Said();
        } else {
            EXPECT_EQ(added, 1);
            EXPECT_TRUE(Refusals().empty()) << Said();
        }
        EXPECT_EQ(Gamepad_FindMapping(kGuid) != nullptr, c.said == nullptr);
    }
    // No file at all says nothing.
    fs::remove_all(GameDir() + "gamecontrollerdb.txt");
    fs::remove_all(SaveDir() + "gamecontrollerdb.txt");
    console_.lines.clear();
    EXPECT_EQ(Gamepad_LoadMappingFile("gamecontrollerdb.txt"), 0);
    EXPECT_TRUE(console_.lines.empty()) << Said();
}

}  // namespace
