/*
 * Checks how a game's stored options and the keys of an ini text end up in g_Options, in the
 * loader's shell and in the LoadSave sandbox switch. The load tests build a small data file in
 * memory, pass it to Load and compare the globals afterwards; the ini tests parse a text and hand
 * it to Game_ReadOptionsIni. These targets are global state, so a test sets up the values it
 * depends on before it loads.
 */
#include "LoaderTestSupport.h"

#include "LoadSave.h"

using namespace datafile;

namespace {

// Version 15 goes with the current option layout; the legacy test passes 4 along with its own
// field list.
std::vector<uint8_t> OptionsFile(const Options& o, uint8_t version = 15) {
    GameHeader h;
    h.version = version;
    DataFileWriter w;
    write_header(w, h);
    write_options(w, o);
    return w.finish();
}

}  // namespace

TEST_F(LoaderTest, CurrentLayoutOptionBitsAndConstants) {
    Options o;
    o.bits = 1u << 0 | 1u << 15 | 1u << 21 | 1u << 23 | 1u << 27 | 1u << 28;  // no cursor, no Alt+Enter, no copy-on-write
    o.value_a = 7;
    o.window_colour = 0x123456;
    // Names with the "@@" mark seen here fill typed fields and stay out of the constant lists, so
    // of six entries just "level" and "lives" remain, in file order.
    o.constants = {{"@@SleepMargin", "3"}, {"@@DrawColour", "0x00FF00"}, {"@@VersionMajor", "2"},
                   {"@@VersionRevision", "9"}, {"level", "forest"}, {"lives", "3"}};
    ASSERT_TRUE(Load(OptionsFile(o))) << Game_LastLoadError();
    const GameOptions& g = g_Options;
    EXPECT_TRUE(g.fullscreen);
    EXPECT_FALSE(g.showCursor);
    EXPECT_FALSE(g.altEnterSwitch);
    EXPECT_TRUE(g.pauseWhileInactive);
    EXPECT_TRUE(g.errorDisplaySwitch);
    EXPECT_TRUE(g.legacyCollisionRects);
    EXPECT_TRUE(g.fileSandboxOff);
    EXPECT_TRUE(LoadSave_SandboxOff());
    EXPECT_FALSE(g.arrayCopyOnWrite);
    EXPECT_TRUE(g.storedSwitches & 1u << 23);
    EXPECT_EQ(g.valueA, 7);
    EXPECT_EQ(g.windowColour, 0x123456u);
    EXPECT_EQ(g.sleepMargin, 3);
    EXPECT_EQ(LoaderShell().sleepMargin, 3);  // handed to the frame clock
    EXPECT_EQ(g.drawColour, 0x00FF00u);
    EXPECT_EQ(g.versionMajor, 2);
    EXPECT_EQ(g.versionRevision, 9);
    EXPECT_EQ(g.constantNames, (std::vector<std::string>{"level", "lives"}));
    EXPECT_EQ(g.constantValues, (std::vector<std::string>{"forest", "3"}));
    // The load switched the sandbox off inside LoadSave, outside g_Options, so it is put back for
    // the tests that follow.
    LoadSave_SetSandboxOff(false);
}

TEST_F(LoaderTest, LegacyLayoutOptionFields) {
    Options o;
    o.legacy = true;
    // Pairs of field position and value: 55 at position 20 comes back as valueA, 0xABCDEF at 32 as
    // windowColour.
    o.legacy_fields = {{0, 1}, {16, 0}, {20, 55}, {32, 0xABCDEF}, {60, 0}, {88, 1}, {128, 1}, {136, 1}};
    o.constants = {{"@@SleepMargin", "4"}, {"@@DrawColour", "255"}};
    g_Options.legacyCollisionRects = true;  // no legacy field: keeps its value
    ASSERT_TRUE(Load(OptionsFile(o, 4))) << Game_LastLoadError();
    const GameOptions& g = g_Options;
    EXPECT_TRUE(g.fullscreen);
    EXPECT_FALSE(g.showCursor);
    EXPECT_EQ(g.valueA, 55);
    EXPECT_EQ(g.windowColour, 0xABCDEFu);
    EXPECT_FALSE(g.altEnterSwitch);
    EXPECT_TRUE(g.pauseWhileInactive);
    EXPECT_TRUE(g.errorDisplaySwitch);
    EXPECT_FALSE(g.storedSwitches & 1u << 23);  // version 4: the field at 136 is not read
    EXPECT_TRUE(g.legacyCollisionRects);
    EXPECT_TRUE(g.arrayCopyOnWrite);
    EXPECT_EQ(g.drawColour, 255u);
    EXPECT_TRUE(g.constantNames.empty());
    EXPECT_TRUE(g.constantValues.empty());
}

TEST_F(LoaderTest, OptionsRunModesAndRefusedLayoutVersion) {
    Options o;
    // Bits 0 and 28 are also set in the first test, where fullscreen and fileSandboxOff come out
    // true; the two shell settings below must override them.
    o.bits = 1u | 1u << 28;
    LoaderShell().settings.inAWindow = true;
    LoaderShell().settings.wallpaper = true;
    ASSERT_TRUE(Load(OptionsFile(o)));
    EXPECT_FALSE(g_Options.fullscreen);
    EXPECT_FALSE(g_Options.fileSandboxOff);

    Options refused;
    refused.layout_version = 3;
    refused.value_a = 1;
    ASSERT_TRUE(Load(OptionsFile(refused)));  // refused, the load goes on
    // The stored 1 must not get through from a refused block.
    EXPECT_EQ(g_Options.valueA, 100);
}

TEST_F(LoaderTest, OptionsIniKeys) {
    OptionsIni ini;
    ini.Parse("; comment\n[Windows]\nSleepMargin=-5\nVertexBufferMethod=2\n"
              "[DEFAULT]\nOrientLandscape=False\nOrientPortrait=True\nOrientPortraitFlipped=0\nDebug=1\nTrace=0\n");
    Game_ReadOptionsIni(&ini);
    // A negative margin is raised to 0, here and in the shell.
    EXPECT_EQ(g_Options.sleepMargin, 0);
    EXPECT_EQ(g_Options.vertexBufferMethod, 2);
    EXPECT_FALSE(g_Options.orientLandscape);
    EXPECT_TRUE(g_Options.orientLandscapeFlipped);  // missing: unchanged
    EXPECT_TRUE(g_Options.orientPortrait);
    EXPECT_FALSE(g_Options.orientPortraitFlipped);
    EXPECT_EQ(LoaderShell().sleepMargin, 0);
    EXPECT_TRUE(LoaderShell().debugMode);
    EXPECT_FALSE(LoaderShell().scriptTrace);
}

// A margin or key given on the command line wins over the game's options and "options.ini".
TEST_F(LoaderTest, CommandLineSettingsWinOverTheGameOptions) {
    LoaderShell().settings.sleepMarginFromCommandLine = true;
    LoaderShell().settings.skipVertexBufferMethodKey = true;
    Options o;
    o.constants = {{"@@SleepMargin", "3"}};
    ASSERT_TRUE(Load(OptionsFile(o))) << Game_LastLoadError();
    EXPECT_EQ(g_Options.sleepMargin, 3);  // kept as the game's option
    OptionsIni ini;
    ini.Parse("[Windows]\nSleepMargin=7\nVertexBufferMethod=2\nAlternateSyncMethod=1\n[DEFAULT]\nTrace=1\n");
    Game_ReadOptionsIni(&ini);
    // The ini's 7 is ignored, so the 3 from the data file stands.
    EXPECT_EQ(g_Options.sleepMargin, 3);
    // Without the command line flag the shell would hold 3, as in the first test.
    EXPECT_EQ(LoaderShell().sleepMargin, -1);  // never handed on
    EXPECT_EQ(g_Options.vertexBufferMethod, 0);
    // Skipping one key leaves its neighbours in the same section working.
    EXPECT_EQ(g_Options.alternateSyncMethod, 1);
    EXPECT_TRUE(LoaderShell().scriptTrace);
}
