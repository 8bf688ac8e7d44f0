/*
 * Feeds command lines to the parser, as one text or as a vector of arguments, and checks what
 * comes out of it. Results land in shared state and not in a return value: the global g_Switches,
 * the parameter list read by index, and the sleep margin kept by the timing code. A parse puts
 * back just some of the settings, so the fixture starts each test from fresh switches, and the
 * table test does the same again for each row. The last test also asks for argument counts by
 * switch name, without parsing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "Timing.h"

namespace {

// Copies the current parameter list so that it can be compared in one go. The loop must stop at
// the count: an index past the end yields null, and a std::string cannot be built from null.
std::vector<std::string> Parameters() {
    std::vector<std::string> out;
    for (int32_t i = 0; i < Win32_ParameterCount(); ++i) out.push_back(Win32_ParameterString(i));
    return out;
}

// One row of the table test: the text to parse and a check that receives the switches as they
// stand after that parse.
struct SwitchCase {
    const char* what;
    std::string line;
    std::function<void(const RunSwitches&)> check;
    // When true, a game path is already set before the parse starts. The default lets the other
    // rows leave it out.
    bool dataWinBesideProgram = false;
};

class CommandLineTest : public ::testing::Test {
protected:
    // The sleep margin is not part of RunSwitches, so assigning fresh switches does not bring it
    // back and it needs a reset of its own.
    void SetUp() override {
        g_Switches = RunSwitches{};
        Timing_SetSleepMargin(10);
    }
};

}  // namespace

// Arguments of the process stay one value each: quotes and spaces inside a value never make
// further switches, and the parameter list holds them as given.
TEST_F(CommandLineTest, ArgumentVectorValuesStayOneValueEach) {
    // The third value carries the spellings of two switches between quotes, and the last value is
    // empty. Splitting the values again at quotes or spaces would turn on noAudio or logOutput.
    const std::vector<std::string> arguments = {"/bin/Tolvane", "-game", "a\" -noaudio -output \"x", "-trace", ""};
    Win32_ParseArguments(arguments);
    EXPECT_EQ(g_Switches.gameFilePath, arguments[2]);
    EXPECT_FALSE(g_Switches.noAudio);
    EXPECT_FALSE(g_Switches.logOutput);
    EXPECT_TRUE(g_Switches.scriptTrace);
    // The program name and the empty last argument both count, which makes five.
    ASSERT_EQ(Win32_ParameterCount(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Win32_ParameterString(i), arguments[size_t(i)]);
}

TEST_F(CommandLineTest, SwitchesSetTheirRunSettings) {
    const SwitchCase cases[] = {
        {"quoted path with spaces", "prog -game \"/my games/data.win\"",
         [](const RunSwitches& s) { EXPECT_EQ(s.gameFilePath, "/my games/data.win"); }},
        {"unquoted non-ASCII ends the argument", "prog -game caf\xC3\xA9.win",
         [](const RunSwitches& s) { EXPECT_EQ(s.gameFilePath, "caf"); }},
        {"quoted non-ASCII stays whole", "prog -game \"caf\xC3\xA9.win\"",
         [](const RunSwitches& s) { EXPECT_EQ(s.gameFilePath, "caf\xC3\xA9.win"); }},
        {"missing closing quote takes the rest", "prog -game \"a b -debug",
         [](const RunSwitches& s) {
             // With no closing quote the value runs to the end of the line, so "-debug" becomes
             // part of the path and is not seen as a switch.
             EXPECT_EQ(s.gameFilePath, "a b -debug");
             EXPECT_FALSE(s.debugMode);
         }},
        {"missing last argument is empty", "prog -game",
         [](const RunSwitches& s) { EXPECT_EQ(s.gameFilePath, ""); }},
        {"an argument is taken even when it looks like a switch", "prog -game -debug",
         [](const RunSwitches& s) {
             // The token after -game is taken whatever it looks like, so debugMode stays off.
             EXPECT_EQ(s.gameFilePath, "-debug");
             EXPECT_FALSE(s.debugMode);
         }},
        {"-debug before -game", "prog -debug -game g.win",
         [](const RunSwitches& s) {
             // -debug works here because no game path is set yet when the parser reaches it. The
             // next two rows have a path by then, one from an earlier -game and one set before the
             // parse, and there it does nothing.
             EXPECT_TRUE(s.debugMode);
             EXPECT_EQ(s.debugOverlayMask, 0x40000002u);
             EXPECT_EQ(s.debugOverlayMask2, 0x40000002u);
             EXPECT_TRUE(s.physicsAssertHandler);
         }},
        {"-debug after -game", "prog -game g.win -debug",
         [](const RunSwitches& s) {
             EXPECT_FALSE(s.debugMode);
             EXPECT_EQ(s.debugOverlayMask, 0u);
         }},
        {"-debug with data.win beside the program", "prog -debug",
         [](const RunSwitches& s) { EXPECT_FALSE(s.debugMode); }, true},
        {"-monitor number", "prog -monitor 2",
         [](const RunSwitches& s) {
             EXPECT_EQ(s.monitorMode, MONITOR_NUMBERED);
             EXPECT_EQ(s.monitorNumber, 2);
         }},
        {"-monitor span", "prog -monitor span", [](const RunSwitches& s) { EXPECT_EQ(s.monitorMode, MONITOR_SPAN); }},
        {"-monitor main", "prog -monitor main",
         [](const RunSwitches& s) {
             EXPECT_EQ(s.monitorMode, MONITOR_MAIN);
             // The words span and main pick a mode without a number; for main the number reads -1.
             EXPECT_EQ(s.monitorNumber, -1);
         }},
        {"-profiledump takes a file and a frame count", "prog -profiledump prof.txt 120 -trace",
         [](const RunSwitches& s) {
             EXPECT_EQ(s.profileDumpFile, "prof.txt");
             EXPECT_EQ(s.profileDumpFrames, 120);
             // -trace follows the two arguments directly. It is recognised only if -profiledump
             // takes exactly two tokens, no more and no fewer.
             EXPECT_TRUE(s.scriptTrace);
         }},
        {"-sleepmargin", "prog -sleepmargin 4",
         [](const RunSwitches& s) {
             // The margin is read from the timing code because the switches only record that it
             // was given. The loop sets 10 before the parse, so 4 must come from the switch.
             EXPECT_EQ(Timing_GetSleepMargin(), 4);
             EXPECT_TRUE(s.sleepMarginFromCommandLine);
         }},
        {"-headless", "prog -headless",
         [](const RunSwitches& s) {
             // One switch turns on all five settings, including minidumps, though not the full
             // kind.
             EXPECT_TRUE(s.headless && s.noMainLoop && s.minidumps && s.errorDialogsSuppressed && s.garbageCollectionOff);
             EXPECT_FALSE(s.fullMinidump);
         }},
        {"-fullminidump and -minidumpdir", "prog -fullminidump -minidumpdir /tmp/dumps",
         [](const RunSwitches& s) {
             // -fullminidump also turns on plain minidumps; the line has no -minidump.
             EXPECT_TRUE(s.minidumps && s.fullMinidump);
             EXPECT_EQ(s.minidumpFolder, "/tmp/dumps");
         }},
        {"-audiodebug adds the audio window", "prog -audiodebug",
         [](const RunSwitches& s) { EXPECT_EQ(s.debugOverlayMask, 0x40000010u); }},
        {"recording, playback and the log files", "prog -record r.rec -playback p.rec -output o.txt -debugoutput d.txt",
         [](const RunSwitches& s) {
             EXPECT_TRUE(s.inputRecording && s.inputPlayback && s.logOutput && s.debugOutput);
             EXPECT_EQ(s.recordFile, "r.rec");
             EXPECT_EQ(s.playbackFile, "p.rec");
             EXPECT_EQ(s.outputFile, "o.txt");
             EXPECT_EQ(s.debugOutputFile, "d.txt");
         }},
        {"flags without arguments", "prog -trace -vmtrace -ext -noerrors -oldexec -noaudio -inawindow -outputdebugstring "
                                    "-steam -networkdebug -nodirectinput -wallpaper",
         [](const RunSwitches& s) {
             EXPECT_TRUE(s.scriptTrace && s.vmTrace && s.extensionCallsOff && s.noAudio && s.inAWindow);
             EXPECT_TRUE(s.outputDebugString && s.platformStore && s.networkDebug && s.noDirectInput && s.wallpaper);
             // These two settings say what is enabled, so -noerrors and -oldexec clear them where
             // the other switches of this row set a flag.
             EXPECT_FALSE(s.errorDisplayEnabled);
             EXPECT_FALSE(s.codeExecutionEnabled);
         }},
        {"-exit, -dir and -qbdebugpath keep their texts", "prog -exit next.win -dir d -qbdebugpath q",
         [](const RunSwitches& s) {
             EXPECT_EQ(s.exitGamePath, "next.win");
             EXPECT_EQ(s.dirText, "d");
             EXPECT_EQ(s.qbdebugPath, "q");
         }},
        {"options keys skipped", "prog -novb -manualvsync",
         [](const RunSwitches& s) { EXPECT_TRUE(s.skipVertexBufferMethodKey && s.skipAlternateSyncMethodKey); }},
        {"switches are case-sensitive whole tokens", "prog -Headless -headlessx --headless",
         [](const RunSwitches& s) { EXPECT_FALSE(s.headless); }},
        {"control bytes and tabs separate", "prog\t-trace\x01-noaudio",
         [](const RunSwitches& s) { EXPECT_TRUE(s.scriptTrace && s.noAudio); }},
    };
    for (const SwitchCase& c : cases) {
        // Adds the row's name to a failure message, also for checks that fail inside the row's
        // lambda.
        SCOPED_TRACE(c.what);
        // SetUp runs once for the whole table, so without this reset a switch set by one row would
        // still be set in the next.
        g_Switches = RunSwitches{};
        Timing_SetSleepMargin(10);
        // Must come after the reset, which would wipe the path, and before the parse, which looks
        // at it when it meets -debug.
        if (c.dataWinBesideProgram) g_Switches.gameFilePath = "/games/data.win";
        Win32_ParseCommandLine(c.line.c_str());
        c.check(g_Switches);
    }
}

TEST_F(CommandLineTest, ParameterListHoldsEveryTokenProgramFirst) {
    // The quoted value is one token without its quotes, and the two trailing spaces add no empty
    // token.
    Win32_ParseCommandLine("/opt/tolvane/Tolvane -game \"a b.win\" extra  ");
    EXPECT_EQ(Parameters(), (std::vector<std::string>{"/opt/tolvane/Tolvane", "-game", "a b.win", "extra"}));
    // An empty pair of quotes does make a token, so the list has two entries and index 2 is the
    // first one past its end.
    Win32_ParseCommandLine("prog \"\"");
    EXPECT_EQ(Parameters(), (std::vector<std::string>{"prog", ""}));
    EXPECT_EQ(Win32_ParameterString(2), nullptr);
    EXPECT_EQ(Win32_ParameterString(-1), nullptr);
}

TEST_F(CommandLineTest, DefaultsResetOnEveryParseOthersPersist) {
    Win32_ParseCommandLine("prog -oldexec -ext -noaudio -inawindow -record r -playback p -audiodebug -trace -debug");
    ASSERT_TRUE(g_Switches.noAudio && g_Switches.debugMode);
    // g_Switches is deliberately not replaced between the two parses, so whatever changes here was
    // put back by the parser itself.
    Win32_ParseCommandLine("prog");
    EXPECT_TRUE(g_Switches.codeExecutionEnabled);
    EXPECT_FALSE(g_Switches.extensionCallsOff || g_Switches.noAudio || g_Switches.inAWindow || g_Switches.debugMode);
    EXPECT_FALSE(g_Switches.inputRecording || g_Switches.inputPlayback);
    EXPECT_EQ(g_Switches.debugOverlayMask, 0u);
    EXPECT_TRUE(g_Switches.scriptTrace);  // not a per-parse default

    Win32_ParseCommandLine("prog -noaudio");
    int32_t count = Win32_ParameterCount();
    // A null text puts the defaults back but leaves the parameter list of the previous parse, here
    // "prog" and "-noaudio", as it was.
    Win32_ParseCommandLine(nullptr);  // defaults only
    EXPECT_FALSE(g_Switches.noAudio);
    EXPECT_EQ(Win32_ParameterCount(), count);
}

// A value longer than the token buffer is never cut into another value: the line is refused
// with a message and no switch of it applies, whether it came as text or as an argument vector.
// Lines with more tokens than the list holds keep the first ones.
TEST_F(CommandLineTest, OverlongTokensRefuseTheLineAndTooManyTokensAreCut) {
    // With the slash this is 5001 bytes, above the limit of 4095. In the line below it is argument
    // 3, counting the program as 0.
    const std::string longPath = "/" + std::string(5000, 'a');
    std::string line = "prog -noaudio -game " + longPath;
    Win32_ParseCommandLine(line.c_str());
    EXPECT_FALSE(g_Switches.gameFilePath);
    // -noaudio stands before the overlong token and is still not applied: a refused line has no
    // partial effect.
    EXPECT_FALSE(g_Switches.noAudio);
    EXPECT_NE(g_Switches.commandLineError.find("Command-line argument 3 is longer than 4095 bytes"), std::string::npos)
        << g_Switches.commandLineError;
    // A refused line leaves the list empty, without even the program name, unlike a null text,
    // which keeps the old list.
    EXPECT_EQ(Win32_ParameterCount(), 0);

    Win32_ParseArguments({"prog", "-noaudio", "-game", longPath});
    EXPECT_FALSE(g_Switches.gameFilePath);
    EXPECT_FALSE(g_Switches.noAudio);
    EXPECT_NE(g_Switches.commandLineError.find("argument 3 is longer"), std::string::npos);

    // Exactly the longest token that fits is kept whole.
    Win32_ParseArguments({"prog", "-game", std::string(kCommandLineTokenSize - 1, 'b')});
    // A line that parses also clears the message left by the refused one before it.
    EXPECT_EQ(g_Switches.commandLineError, "");
    EXPECT_EQ(g_Switches.gameFilePath->size(), kCommandLineTokenSize - 1);

    // The line has 152 tokens: prog, x0 to x149, and -trace. Token xN sits at index N + 1, so x98
    // at the last index, 99, means that the list holds 100 entries.
    line = "prog";
    for (int i = 0; i < 150; ++i) line += " x" + std::to_string(i);
    line += " -trace";
    Win32_ParseCommandLine(line.c_str());
    EXPECT_EQ(Win32_ParameterCount(), kCommandLineMaxParameters);
    EXPECT_STREQ(Win32_ParameterString(kCommandLineMaxParameters - 1), "x98");
    EXPECT_TRUE(g_Switches.scriptTrace);  // switches past the list's end still count
}

TEST_F(CommandLineTest, EverySwitchIsRecognisedWithItsArgumentCount) {
    // Pairs each switch with the number of tokens it takes after itself. A wrong count would make
    // the parser read a value as a switch, or swallow a switch as a value.
    const std::pair<const char*, int32_t> switches[] = {
        {"-debug", 0}, {"-trace", 0}, {"-vmtrace", 0}, {"-ext", 0}, {"-noerrors", 0}, {"-oldexec", 0},
        {"-noaudio", 0}, {"-inawindow", 0}, {"-minidump", 0}, {"-fullminidump", 0}, {"-outputdebugstring", 0},
        {"-minidumpdir", 1}, {"-game", 1}, {"-exit", 1}, {"-dir", 1}, {"-qbdebugpath", 1}, {"-record", 1},
        {"-steam", 0}, {"-audiodebug", 0}, {"-networkdebug", 0}, {"-playback", 1}, {"-output", 1},
        {"-debugoutput", 1}, {"-headless", 0}, {"-profiledump", 2}, {"-sleepmargin", 1}, {"-nodirectinput", 0},
        {"-wallpaper", 0}, {"-monitor", 1}, {"-software", 0}, {"-intel", 0}, {"-vanillaGFX", 0}, {"-multivb", 0},
        {"-novb", 0}, {"-compresstextures", 0}, {"-manualvsync", 0}, {"-runTest", 0},
    };
    for (const auto& [name, arguments] : switches) EXPECT_EQ(Win32_SwitchArgumentCount(name), arguments) << name;
    // Unknown names give -1, which keeps them apart from switches that take no argument and give
    // 0. Case matters: "-vanillaGFX" is in the table and this spelling is not.
    EXPECT_EQ(Win32_SwitchArgumentCount("-vanillagfx"), -1);
    EXPECT_EQ(Win32_SwitchArgumentCount("data.win"), -1);

    // A switch with no effect does not swallow the next token.
    Win32_ParseCommandLine("prog -software -noaudio");
    EXPECT_TRUE(g_Switches.noAudio);
}
