/*
 * Builds small game files in memory with DataFileWriter, runs them through the loader and checks
 * the state it leaves behind. Most tests pass the bytes to Load or FirstPass, then read
 * g_GameHeader, Game_Tables() and the captured log. NeedObserver and NeedFault objects stand in at
 * the loader's service calls; their lambdas capture nothing, so whatever they record or return by
 * address is static and has to be reset by the test. Chunk readers and the host are installed
 * globally, and the tests that install them put them back at the end. The last three tests go
 * through RunnerLoadGame with paths on disk instead.
 */
#include "LoaderTestSupport.h"

#include "HostSystem.h"
#include "HostSystem_Headless.h"
#include "LoadSave.h"
#include "ReplacedNeed.h"

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace datafile;

namespace {

// A game whose one chunk is the header, enough for tests that look at nothing else.
std::vector<uint8_t> HeaderFile(const GameHeader& h) {
    DataFileWriter w;
    write_header(w, h);
    return w.finish();
}

// RecordChunk has no place to carry state of its own, so the tags it sees go into this static
// list. It outlives a test, so clear it before a load.
std::vector<std::string>& Visited() {
    static std::vector<std::string> tags;
    return tags;
}
// Returning true reports success, so a recorded chunk cannot be what fails the pass.
bool RecordChunk(const DataChunk& chunk, const DataFileView&) {
    Visited().push_back(chunk.TagText());
    return true;
}

}  // namespace

// Each field group is read from a certain version on: 8 for window size and options, 10 for
// display name, 12 for feature bits, 14 for speed, 15 for the current code layout. Below that the
// loader must give its default. The written values differ from those defaults, so a version 7 file
// must yield 800 x 480 although the writer was handed 640 x 360.
TEST_F(LoaderTest, HeaderFieldsPerDataFormatVersion) {
    float speedSet = 0;
    static float* speed = &speedSet;
    const NeedObserver<Game_Services, &GameLoaderServices::setGameSpeed> setGameSpeedObserver{[](float fps) { *speed = fps; }};
    for (int version : {7, 8, 10, 12, 14, 15}) {
        SCOPED_TRACE(version);
        // Without this reset version 15 could pass on the 30 left behind by version 14.
        speedSet = 0;
        GameHeader h;
        h.version = uint8_t(version);
        h.window_width = 640;
        h.window_height = 360;
        h.option_flags = 0x41;
        h.display_name = "Shown";
        h.feature_bits = 5;
        h.game_speed = 30;
        h.game_id = 77;
        h.last_instance_id = 123;
        h.room_order = {2, 0, 1};
        ASSERT_TRUE(Load(HeaderFile(h))) << Game_LastLoadError();
        const GameHeaderInfo& g = g_GameHeader;
        EXPECT_EQ(g.version, version);
        EXPECT_EQ(g.name, "Tolvane");
        EXPECT_EQ(g.gameId, 77u);
        EXPECT_EQ(g.lastInstanceId, 123u);
        EXPECT_TRUE(g.modernRuntime);
        EXPECT_EQ(g.windowWidth, version >= 8 ? 640 : 800);
        EXPECT_EQ(g.windowHeight, version >= 8 ? 360 : 480);
        EXPECT_EQ(g.optionFlags, version >= 8 ? 0x41u : 2u);
        EXPECT_EQ(g.displayName, version >= 10 ? "Shown" : "");
        // Before version 12 every feature bit counts as set, not as clear.
        EXPECT_EQ(g.featureBits, version >= 12 ? 5u : ~uint64_t{0});
        EXPECT_EQ(g.gameSpeed, version >= 14 ? 30.0f : 0.0f);
        EXPECT_EQ(speedSet, version >= 14 ? 30.0f : 0.0f);
        EXPECT_EQ(g.currentCodeLayout, version >= 15);
        EXPECT_EQ(g.roomOrder, (std::vector<uint32_t>{2, 0, 1}));
    }
}

TEST_F(LoaderTest, FirstPassTakesEveryHeaderTagAndRegistersTheBuiltIns) {
    static int registered = 0;
    registered = 0;
    const NeedObserver<Game_Services, &GameLoaderServices::initFunctions> initFunctionsObserver{[] { ++registered; }};
    for (const char* tag : {"GEN7", "GENL", "GEN8"}) {
        GameHeader h;
        h.tag = tag;
        // A different name per round shows that the header was read again, not left over from the
        // tag before.
        h.name = tag;
        ASSERT_TRUE(FirstPass(HeaderFile(h)));
        EXPECT_EQ(g_GameHeader.name, tag);
    }
    // One registration for each of the three first passes.
    EXPECT_EQ(registered, 3);
}

TEST_F(LoaderTest, InAWindowClearsFullscreenInBothPasses) {
    LoaderShell().settings.inAWindow = true;
    GameHeader h;
    h.option_flags = 0x41;
    ASSERT_TRUE(FirstPass(HeaderFile(h)));
    EXPECT_EQ(g_GameHeader.optionFlags, 0x40u);
    // The first pass has already cleared bit 0x1, so it is set again by hand; the next check then
    // passes only if LoadGameData clears it too.
    g_GameHeader.optionFlags = 0x41;
    ASSERT_TRUE(LoadGameData());
    EXPECT_EQ(g_GameHeader.optionFlags, 0x40u);
}

// The size field holds the file size less its 8 leading bytes. A good file of 100 bytes stores 92;
// with one byte appended it has 101, and the stored 92 is now the size less 9.
TEST_F(LoaderTest, SizeMismatchFailsTheLoadWithTheReport) {
    std::vector<uint8_t> file = HeaderFile({});
    file.push_back(0);
    EXPECT_FALSE(Load(file));
    const std::string expected = "Error attempting to load wad file with unexpected size " + std::to_string(file.size()) +
                                 " szFORM " + std::to_string(file.size() - 9) + "\n";
    EXPECT_EQ(LoaderReported(), expected);
}

TEST_F(LoaderTest, EveryTagReachesItsReaderAndUnknownTagsFailThePass) {
    // Recorders replace the second-pass readers of these three tags. The table is global, so the
    // loop at the end of the test restores the null reader.
    for (const char* tag : {"SOND", "OBJT", "ROOM"}) Game_SetChunkReader(GamePass::Second, DataFile_TagOf(tag), RecordChunk);
    Visited().clear();
    DataFileWriter w;
    write_header(w, {});
    w.chunk("SOND").u32(1);
    w.chunk("YYYY");  // empty: skipped before dispatch
    w.chunk("OBJT").u32(2);
    w.chunk("ZZZZ").u32(3);
    GameHeader old;
    old.tag = "GEN7";
    write_header(w, old);  // only the first pass takes it
    w.chunk("ROOM").u32(5);
    w.chunk("NINE").u32(6);
    EXPECT_FALSE(Load(w.finish()));
    // ROOM comes after both unknown tags, ZZZZ and GEN7, so an unknown tag fails the pass without
    // ending it early.
    EXPECT_EQ(Visited(), (std::vector<std::string>{"SOND", "OBJT", "ROOM"}));
    const std::string& log = release.Text();
    EXPECT_NE(log.find("unknown Chunk ZZZZ:" + std::to_string(int(DataFile_Tag("ZZZZ"))) + "\n"), std::string::npos);
    EXPECT_NE(log.find("unknown Chunk GEN7:"), std::string::npos);
    EXPECT_EQ(log.find("YYYY"), std::string::npos);
    EXPECT_NE(log.find("Nine-slice resource type not handled yet\n"), std::string::npos);
    for (const char* tag : {"SOND", "OBJT", "ROOM"})
        Game_SetChunkReader(GamePass::Second, DataFile_TagOf(tag), Game_NullChunkReader);
}

TEST_F(LoaderTest, ListsFeaturesAndTexturePagesPatchedByTextures) {
    static int created = 0;
    created = 0;
    // Texture ids are handed out as 40, 41 and so on, which keeps them apart from the texture
    // indexes 0 and 1 that the pages start with.
    const NeedObserver<Game_Services, &GameLoaderServices::textureCreate> textureCreateObserver{[](const uint8_t* image, uint32_t, bool, int32_t, int32_t) {
        EXPECT_EQ(image, nullptr);
        return 40 + created++;
    }};
    DataFileWriter w;
    write_header(w, {});
    write_index_list(w, "GLOB", {3, 1});
    write_index_list(w, "GMEN", {7});
    write_features(w, {"alpha", "beta"});
    // Pages 0 and 1 name the two textures below; -1 and 5 name none and must keep their value.
    write_texture_pages(w, {{0}, {1}, {-1}, {5}});
    Texture t;
    t.width = 64;
    t.height = 32;
    t.group = 9;
    write_textures(w, {t, {}});
    ASSERT_TRUE(Load(w.finish())) << Game_LastLoadError();
    const GameLoadTables& tables = Game_Tables();
    EXPECT_EQ(tables.globalInitCode, (std::vector<uint32_t>{3, 1}));
    EXPECT_EQ(tables.gameEndCode, (std::vector<uint32_t>{7}));
    ASSERT_EQ(tables.featureNames.size(), 2u);
    EXPECT_STREQ(tables.featureNames[1], "beta");
    ASSERT_EQ(tables.textures.size(), 2u);
    EXPECT_EQ(tables.textures[0].id, 40);
    EXPECT_EQ(tables.textures[0].width, 64);
    EXPECT_EQ(tables.textures[0].height, 32);
    EXPECT_EQ(tables.textures[0].group, 9u);
    // Taken after the load, because the ids are patched into the loaded bytes themselves.
    const std::vector<uint8_t> file = Loaded();
    // The index is 16 bits wide at offset 20 of a page. The cast drops the upper half of the word
    // read, so 0xFFFF comes back as -1 whatever follows it.
    auto pageTexture = [&](size_t i) { return int16_t(mutate::get_u32(file, tables.texturePages[i] + 20)); };
    EXPECT_EQ(pageTexture(0), 40);
    EXPECT_EQ(pageTexture(1), 41);
    EXPECT_EQ(pageTexture(2), -1);
    EXPECT_EQ(pageTexture(3), 5);
    // Logged at least twice, as two pages point at no loaded texture.
    size_t first = release.Text().find("what!!!!\n");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(release.Text().find("what!!!!\n", first + 1), std::string::npos);
}

TEST_F(LoaderTest, BindsTheCompiledCodeDescriptorNames) {
    // Takes id 0, so that draw_thing gets 1 and a correct binding can't be mistaken for a zero.
    Function_Add("first_builtin", nullptr, 0, false);
    Function_Add("draw_thing", nullptr, 1, false);
    // The starting ids differ from the expected results where binding must change them: score must
    // leave 5, and the missing function must go from 0 to -1. User variables keep their ids.
    static VariableNameRecord global{"score", 5}, user{"hp", 100003}, user2{"speed", 100001};
    static VariableNameRecord* variables[] = {&global, &user, &user2, nullptr};
    static FunctionNameRecord call{"draw_thing", -1}, missing{"no_such_function", 0};
    static FunctionNameRecord* functions[] = {&call, &missing, nullptr};
    static FunctionNameRecord scriptRecord{"", -1};
    // The name lists end at a null pointer, while this array is measured by functionCount. The
    // second entry has no record to fill in, which the loader must tolerate.
    static CompiledFunctionEntry entries[] = {{"draw_thing", nullptr, &scriptRecord}, {"none", nullptr, nullptr}};
    static CompiledCodeLinks links{};
    links.variableNames = variables;
    links.functionNames = functions;
    links.functions = entries;
    links.functionCount = 2;
    const NeedFault<Game_Services, &GameLoaderServices::compiledCode> compiledCodeFault{[] { return &links; }};
    ASSERT_TRUE(Load(HeaderFile({}))) << Game_LastLoadError();
    EXPECT_GE(global.id, 0);
    EXPECT_NE(global.id, 5);
    EXPECT_EQ(user.id, 100003);
    EXPECT_EQ(call.id, 1);
    EXPECT_EQ(missing.id, -1);
    // Bound through the name of its entry, draw_thing, hence the same id as the call record.
    EXPECT_EQ(scriptRecord.id, 1);
    const GameLoadTables& t = Game_Tables();
    // User ids count from 100000, so 100003 lands at index 3 and the table needs 4 slots. Index 0
    // has no variable and stays null.
    EXPECT_EQ(t.highestUserVariable, 4);
    ASSERT_EQ(t.userVariableNames.size(), 4u);
    EXPECT_STREQ(t.userVariableNames[3], "hp");
    EXPECT_STREQ(t.userVariableNames[1], "speed");
    EXPECT_EQ(t.userVariableNames[0], nullptr);
}

TEST_F(LoaderTest, PrepareGameStopsAtAFailingStepWithItsMessage) {
    HostSystem_Headless host;
    Host_Install(&host);
    ConsoleCapture run(g_ErrorConsole);
    const NeedFault<Game_Services, &GameLoaderServices::objectPrepare> objectPrepareFault{[] { return false; }};
    EXPECT_FALSE(PrepareGame());
    ASSERT_EQ(host.MessageBoxes().size(), 1u);
    EXPECT_EQ(host.MessageBoxes()[0].text, "Failed to compile the actions in the objects.");
    EXPECT_NE(run.Text().find("Object_Prepare() \n"), std::string::npos);
    // Checked before the second run, because the capture keeps adding to the same text.
    EXPECT_EQ(run.Text().find("Finished PrepareGame() \n"), std::string::npos);
    // The failing override is still in scope here; the newer one takes precedence.
    const NeedFault<Game_Services, &GameLoaderServices::objectPrepare> objectPrepareFault2{[] { return true; }};
    EXPECT_TRUE(PrepareGame());
    EXPECT_NE(run.Text().find("Finished PrepareGame() \n"), std::string::npos);
    // The host lives on this test's stack, so the global pointer must not outlast it.
    Host_Install(nullptr);
}

// RunnerLoadGame reads the file, "options.ini" beside it and the debug-info file.
TEST_F(LoaderTest, RunnerLoadGameReadsTheFileOptionsAndDebugInfo) {
    // A writable array, since mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/tolvane_loader_XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const std::vector<uint8_t> game = HeaderFile({});
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // loader opens the file.
    std::ofstream(folder + "/game.win", std::ios::binary).write(reinterpret_cast<const char*>(game.data()), game.size());
    std::ofstream(folder + "/options.ini") << "[DEFAULT]\nOrientPortrait=False\n";
    DataFileWriter debug;
    Chunk& dbgi = debug.chunk("DBGI");
    // The words form two counted lists: 2 entries with the indexes 1 and 0, then 2 offsets, 0 and
    // 8.
    dbgi.u32(2).u32(1).u32(0).u32(2).u32(0).u32(8);  // two code entries; offsets: none, 8
    const std::vector<uint8_t> debugFile = debug.finish();
    std::ofstream(folder + "/game.qbdebug", std::ios::binary)
        .write(reinterpret_cast<const char*>(debugFile.data()), debugFile.size());

    // Only the game's path is set; the options and debug files must be found from it.
    LoaderShell().settings.gameFilePath = folder + "/game.win";
    RunnerLoadGame();
    EXPECT_EQ(Game_FileSize(), game.size());
    EXPECT_EQ(std::vector<uint8_t>(Game_FileData(), Game_FileData() + Game_FileSize()), game);
    EXPECT_EQ(std::string(Game_WorkingDirectory()), folder + "/");
    EXPECT_FALSE(g_Options.orientPortrait);
    EXPECT_NE(DebugInfo_GetEntry(0), nullptr);  // index 1 -> offset 8
    EXPECT_EQ(DebugInfo_GetEntry(1), nullptr);  // index 0 -> offset 0
    // Numbers past the last entry or below zero give null.
    EXPECT_EQ(DebugInfo_GetEntry(2), nullptr);
    EXPECT_EQ(DebugInfo_GetEntry(-1), nullptr);
    std::system(("rm -rf '" + folder + "'").c_str());
}

// The working directory ends at the path's last "/", also when a "\\" follows it (the file
// functions read that one as a separator too, so the game is still found).
TEST_F(LoaderTest, TheWorkingDirectoryEndsAtTheLastForwardSlash) {
    char pattern[] = "/tmp/tolvane_loader_XXXXXX";
    const std::string folder = mkdtemp(pattern);
    mkdir((folder + "/sub").c_str(), 0755);
    const std::vector<uint8_t> game = HeaderFile({});
    std::ofstream(folder + "/sub/game.win", std::ios::binary).write(reinterpret_cast<const char*>(game.data()), game.size());

    // The file lies in sub, yet the expected directory is its parent, because the last forward
    // slash stands before sub.
    LoaderShell().settings.gameFilePath = folder + "/sub\\game.win";
    RunnerLoadGame();
    EXPECT_EQ(Game_FileSize(), game.size());
    EXPECT_EQ(std::string(Game_WorkingDirectory()), folder + "/");
    std::system(("rm -rf '" + folder + "'").c_str());
}

TEST_F(LoaderTest, MissingGameFileFailsTheLoadAndSaysSo) {
    LoaderShell().settings.gameFilePath = "/nonexistent/tolvane/data.win";
    LoaderShell().settings.headless = true;
    // Hides the release capture the other tests read; the check below looks at this one.
    ConsoleCapture release(g_DebugConsole);
    EXPECT_FALSE(RunnerLoadGame());
    EXPECT_NE(release.Text().find("Unable to find game!!: /nonexistent/tolvane/data.win: no such file\n"), std::string::npos)
        << release.Text();
}
