// The settings file: Game Start reads it over the defaults (ranges kept), Game End and user
// event 6 write it back as the ini writer prints numbers, and the debug switch is never written.
#include "Code_Main.h"
#include "Code_String.h"
#include "ControllerTools.h"
#include "Names.h"
#include "Object_Main.h"
#include "Facade.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace {
txl::Builtin kIniOpen{"ini_open"}, kIniClose{"ini_close"}, kIniReadString{"ini_read_string"},
    kIniSectionExists{"ini_section_exists"}, kIniKeyExists{"ini_key_exists"},
    kTextOpenWrite{"file_text_open_write"}, kTextWrite{"file_text_write_string"}, kTextClose{"file_text_close"},
    kDirectoryCreate{"directory_create"}, kDirectoryDestroy{"directory_destroy"};

constexpr int kGameStart = 2, kGameEnd = 3, kSaveEvent = 16;

class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world->Boot()) << world->Log();
        if (bi::file_exists("config.dat").Truthy()) bi::file_delete("config.dat");
        controller = world->Create(0, 0, "obj_controller");
    }
    // The save area is the process's: a file left here would be read by the next test's boot.
    void TearDown() override {
        if (bi::file_exists("config.dat").Truthy()) bi::file_delete("config.dat");
    }
    void Run(int subevent) { world->RunEvent(controller, EVENT_OTHER, subevent); }
    // The file as the game's ini layer finds it: bare name, save area first.
    void WriteConfig(const std::string& text) {
        const Value f = kTextOpenWrite("config.dat");
        kTextWrite({f, text.c_str()});
        kTextClose(f);
    }
    // The text stored under the key, "" when there is none.
    std::string Stored(const char* section, const char* key) {
        kIniOpen("config.dat");
        const Value stored = kIniReadString({section, key, ""});
        const char* read = RValue_GetString(stored.Raw());
        const std::string text = read ? read : "<not a text>";
        kIniClose();
        return text;
    }
    bool HasSection(const char* section) {
        kIniOpen("config.dat");
        const bool has = kIniSectionExists(section).Truthy();
        kIniClose();
        return has;
    }
    bool HasKey(const char* section, const char* key) {
        kIniOpen("config.dat");
        const bool has = kIniKeyExists({section, key}).Truthy();
        kIniClose();
        return has;
    }
    double KeyBinding(int action) { return kArrayGet({world->Global(v::key), action}).Real(); }
    double PadBinding(int action) { return kArrayGet({world->Global(v::button), action}).Real(); }
    double Own(const txl::VariableName& name) { return world->Get(controller, name).Real(); }
    double Global(const txl::VariableName& name) { return world->Global(name).Real(); }

    ControllerWorld world{false};
    CInstance* controller = nullptr;
};

const double kDefaultKeys[10] = {38, 40, 37, 39, 32, 88, 16, 90, 8, 13};
const double kDefaultButtons[10] = {32781, 32782, 32783, 32784, 32769, 32771, 32770, 32772, 32777, 32778};
const char* const kWrittenSections[] = {"Display", "Audio", "Input", "File", "Keyboard", "Gamepad"};
}  // namespace

// No file: every default, as plain numbers; the display mode and the room change are armed.
TEST_F(Settings, WithoutAFileTheDefaultsApply) {
    Run(kGameStart);
    struct {
        const txl::VariableName* name;
        bool own;
        double value;
    } const expected[] = {
        {&v::fullscreen, true, 0}, {&v::filter, true, 0},        {&v::vsync, true, 0},
        {&v::graphiclevel, false, 3}, {&v::shakes, false, 1},    {&v::music_volume, false, 1},
        {&v::sound_volume, false, 1}, {&v::ambient_volume, false, 1}, {&v::sfx, false, 1},
        {&v::vibrations, false, 1}, {&v::analog, false, 1},      {&v::autosave, false, 0},
        {&v::smartpause, false, 1}, {&v::debugenable, false, 0},
    };
    for (size_t row = 0; row < std::size(expected); ++row) {
        const Value value = expected[row].own ? world->Get(controller, *expected[row].name)
                                              : world->Global(*expected[row].name);
        EXPECT_FALSE(kIsBool(value).Truthy()) << row;
        EXPECT_EQ(value.Real(), expected[row].value) << row;
    }
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(KeyBinding(i), kDefaultKeys[i]) << i;
        EXPECT_EQ(PadBinding(i), kDefaultButtons[i]) << i;
    }
    txl::Instance self{nullptr};
    TXL_WITH(Id(controller)) {
        EXPECT_EQ(Value(self.alarm[5]).Real(), 1);
        EXPECT_EQ(Value(self.alarm[4]).Real(), 10);
    }
    EXPECT_FALSE(bi::file_exists("config.dat").Truthy());  // reading writes nothing
}

// Game End writes every section but the debug one, each number with six decimals.
TEST_F(Settings, GameEndWritesEverySectionButDebugWithSixDecimals) {
    Run(kGameStart);
    G[v::music_volume] = 0.35;
    G[v::shakes] = true;  // an option menu may leave a boolean: it is written as 1
    Run(kGameEnd);
    for (const char* section : kWrittenSections) EXPECT_TRUE(HasSection(section)) << section;
    EXPECT_FALSE(HasSection("Debug"));
    EXPECT_EQ(Stored("Audio", "music"), "0.350000");
    EXPECT_EQ(Stored("Display", "shakes"), "1.000000");
    EXPECT_EQ(Stored("Display", "graphics"), "3.000000");
    EXPECT_EQ(Stored("File", "smartpause"), "1.000000");
    EXPECT_EQ(Stored("Keyboard", "start"), "13.000000");
    EXPECT_EQ(Stored("Gamepad", "up"), "32781.000000");
    EXPECT_NE(world->Log().find("Saved settings successfully!!"), std::string::npos);
}

// A settings file the engine cannot write (a folder has its name) is not reported saved.
TEST_F(Settings, AWriteThatFailsIsNotReportedSaved) {
    Run(kGameStart);
    ASSERT_TRUE(kDirectoryCreate("config.dat").Truthy());
    Run(kGameEnd);
    kDirectoryDestroy("config.dat");
    EXPECT_EQ(world->Log().find("Saved settings successfully!!"), std::string::npos) << world->Log();
    EXPECT_NE(world->Log().find("Settings not saved, the file on disk is unchanged: config.dat"), std::string::npos)
        << world->Log();
}

// A file with only the up key binds action 0 to W and leaves the rest at their defaults.
TEST_F(Settings, OneEntryChangesOnlyItsBinding) {
    WriteConfig("[Keyboard]\r\nup=\"87\"\r\n");
    Run(kGameStart);
    EXPECT_EQ(KeyBinding(0), 87);
    for (int i = 1; i < 10; ++i) EXPECT_EQ(KeyBinding(i), kDefaultKeys[i]) << i;
    EXPECT_EQ(Global(v::music_volume), 1);
}

// The debug switch is read on every start and never written, so a hand-set 1 stays.
TEST_F(Settings, TheDebugSwitchIsReadButNeverWritten) {
    WriteConfig("[Debug]\r\noverlay=\"1\"\r\n");
    Run(kGameStart);
    EXPECT_EQ(Global(v::debugenable), 1);
    G[v::debugenable] = 0;
    Run(kSaveEvent);
    Run(kGameEnd);
    EXPECT_EQ(Stored("Debug", "overlay"), "1");
}

// The on-demand save leaves smart pause as the file has it; Game End writes it.
TEST_F(Settings, TheOnDemandSaveLeavesSmartPause) {
    Run(kGameStart);
    G[v::smartpause] = 0;
    Run(kSaveEvent);
    EXPECT_TRUE(HasKey("Display", "size"));
    EXPECT_FALSE(HasKey("File", "smartpause"));
    EXPECT_EQ(Stored("File", "autosave"), "0.000000");
    Run(kGameEnd);
    EXPECT_EQ(Stored("File", "smartpause"), "0.000000");
}

// Values from a corrupt or hand-edited file are kept in range: the window scale is 1x or 2x,
// volumes stay within 0 to 1, the graphics level within 0 to 4, and a binding no key or button
// can make falls back to its default.
TEST_F(Settings, ValuesReadAreKeptInRange) {
    struct {
        const char* file;
        const txl::VariableName* name;  // null: the binding of `action`
        bool own;
        int action;   // keyboard 0..9, pad 10..19
        double expected;
    } const cases[] = {
        {"[Display]\r\nsize=\"2\"\r\n", &v::filter, true, 0, 0},
        {"[Display]\r\nsize=\"1.5\"\r\n", &v::filter, true, 0, 0},
        {"[Display]\r\nsize=\"-3\"\r\n", &v::filter, true, 0, 0},
        {"[Display]\r\nsize=\"1\"\r\n", &v::filter, true, 0, 1},
        {"[Display]\r\nsize=\"0.5\"\r\n", &v::filter, true, 0, 0.5},
        {"[Display]\r\ngraphics=\"9\"\r\n", &v::graphiclevel, false, 0, 4},
        {"[Display]\r\ngraphics=\"-1\"\r\n", &v::graphiclevel, false, 0, 0},
        {"[Audio]\r\nmusic=\"7\"\r\n", &v::music_volume, false, 0, 1},
        {"[Audio]\r\nsound=\"-2\"\r\n", &v::sound_volume, false, 0, 0},
        {"[Audio]\r\nambience=\"0.25\"\r\n", &v::ambient_volume, false, 0, 0.25},
        {"[Audio]\r\nmusic=\"1e999\"\r\n", &v::music_volume, false, 0, 1},
        {"[Keyboard]\r\ndown=\"-5\"\r\n", nullptr, false, 1, 40},
        {"[Keyboard]\r\nleft=\"1e9\"\r\n", nullptr, false, 2, 37},
        {"[Keyboard]\r\nright=\"1e999\"\r\n", nullptr, false, 3, 39},
        {"[Gamepad]\r\nup=\"5\"\r\n", nullptr, false, 10, 32781},
        {"[Gamepad]\r\naction0=\"32770\"\r\n", nullptr, false, 14, 32770},
    };
    for (size_t row = 0; row < std::size(cases); ++row) {
        const auto& c = cases[row];
        WriteConfig(c.file);
        Run(kGameStart);
        const double got = c.name ? (c.own ? Own(*c.name) : Global(*c.name))
                                  : (c.action < 10 ? KeyBinding(c.action) : PadBinding(c.action - 10));
        EXPECT_EQ(got, c.expected) << row;
    }
}
