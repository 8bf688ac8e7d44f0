// The pending room change and its requests, game_end with the game-end scripts, game_restart
// and the game_change stand-in.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Code_Error.h"
#include "Code_Object.h"
#include "Code_Record.h"
#include "Debug_Main.h"
#include "Function_Math.h"
#include "Game_Load.h"
#include "Object_Main.h"
#include "Room_Class.h"
#include "Room_Main.h"
#include "Run_Command.h"
#include "Run_Game.h"
#include "Run_Process.h"
#include "Run_Room.h"
#include "ShellTestSupport.h"
#include "Win32_Main.h"

namespace {

// The end scripts are plain functions with no access to the fixture, so they report through these
// two variables. They outlive a single test, which is why SetUp empties them.
std::vector<std::string> s_ran;
QBObjectBase* s_self = nullptr;

void EndScriptA(QBObjectBase* self, QBObjectBase*) {
    s_ran.push_back("a");
    s_self = self;
}
// A game-end script that ends the game itself, with its own code.
void EndScriptB(QBObjectBase*, QBObjectBase*) {
    s_ran.push_back("b");
    RValue code{};
    RValue_InitReal(&code, 9);
    // This call arrives while the outer Game_End is still running its scripts, so it exercises
    // re-entry: the code 9 must stick, and the list of scripts must not start over.
    Game_End(1, &code);
}

// Gives each test three rooms in the order 0, 1, 2 with room 0 current, so going back from 0 or on
// from 2 runs off an end, and a compiled code table whose two rows are the end scripts above.
class RunCommand : public HeadlessHostTest {
protected:
    void SetUp() override {
        HeadlessHostTest::SetUp();
        RunCommand_Init();
        g_Win32 = Win32_ProcessState{};
        g_GameHeader = GameHeaderInfo{};
        Room_Table().assign(3, RoomData{});
        Room_LoadOrder({0, 1, 2}, 15);
        Run_SetCurrentRoom(0);
        // The cast only stores the function: it has to be called through its real two-argument
        // signature.
        rows = {{"txl_GameEnd_a", reinterpret_cast<void (*)()>(EndScriptA), nullptr},
                {"txl_GameEnd_b", reinterpret_cast<void (*)()>(EndScriptB), nullptr}};
        // The global table keeps a bare pointer into rows, so rows must not be resized while it is
        // set, and TearDown clears it before the fixture is destroyed.
        g_CompiledCode = {rows.data(), int32_t(rows.size()), nullptr, nullptr, 0};
        g_CompiledCodePresent = true;
        s_ran.clear();
        s_self = nullptr;
    }
    void TearDown() override {
        Game_EditTables().gameEndCode.clear();
        g_CompiledCode = {nullptr, 0, nullptr, nullptr, 0};
        g_CompiledCodePresent = false;
        g_DebugRestartRequested = false;
        RunCommand_Shutdown();
        Room_Table().clear();
        Room_LoadOrder({}, 15);
        g_Win32 = Win32_ProcessState{};
        HeadlessHostTest::TearDown();
    }
    // The text of the error a request raised, or "" when it raised none.
    template <typename Request>
    static std::string ErrorOf(Request request) {
        // Only QBTXLException is turned into text; any other exception leaves the helper and fails
        // the test.
        try {
            request();
        } catch (const QBTXLException& e) {
            return e.what();
        }
        return "";
    }

    std::vector<CompiledFunctionEntry> rows;
};

TEST_F(RunCommand, LaterRoomRequestWinsUntilTheGameEnds) {
    // A nonzero kind set beforehand shows that a room request puts it back to 0.
    g_RunCommand.transitionKind = 5;
    Command_RoomGoto(2);
    EXPECT_EQ(g_RunCommand.transitionKind, 0);
    Command_RoomGoto(1);
    EXPECT_EQ(Command_GetPendingRoom(), 1);
    Game_End(0, nullptr);
    EXPECT_EQ(Command_GetPendingRoom(), kRoomEndGame);
    // Neither a room nor a neighbour request replaces the end, not even with an error.
    Command_RoomGoto(2);
    // Room 2 is the last one, so a next-room request from here would normally raise an error; the
    // pending end has to be noticed first.
    Run_SetCurrentRoom(2);
    EXPECT_EQ(ErrorOf(Command_RoomNext), "");
    EXPECT_EQ(Command_GetPendingRoom(), kRoomEndGame);
    // The game-end line and the refusals, all on the run console.
    EXPECT_EQ(run.text, "###game_end###0\nUnable to change room when exiting the game\nUnable to change room when exiting the game\n");
}

TEST_F(RunCommand, BadRequestsRaiseTheirErrorAndEndTheGame) {
    struct Case {
        int32_t current;
        void (*request)();
        const char* error;
    };
    // Lambdas without captures convert to plain function pointers, so requests that need an
    // argument share the table with those passed by name.
    for (Case c : {Case{0, [] { Command_RoomGoto(7); }, "Unexisting room number: 7"},
                   Case{0, [] { Command_RoomGoto(-1); }, "Unexisting room number: -1"},
                   Case{2, Command_RoomNext, "Moving to next room after the last room."},
                   Case{0, Command_RoomPrevious, "Moving to previous room before the first room."}}) {
        // Without this reset, the end left pending by the previous case could satisfy the last
        // check on its own.
        Command_SetPendingRoom(kRoomNoChange);
        Run_SetCurrentRoom(c.current);
        EXPECT_EQ(ErrorOf(c.request), c.error);
        EXPECT_EQ(Command_GetPendingRoom(), kRoomEndAfterError) << c.error;
    }
    Command_SetPendingRoom(kRoomNoChange);
    Run_SetCurrentRoom(1);
    Room_GotoNext();
    EXPECT_EQ(Command_GetPendingRoom(), 2);
    // Neighbours are counted from the current room, not the pending one: from room 1 with 2
    // pending, previous gives 0, where counting from 2 would give 1.
    Command_RoomPrevious();
    EXPECT_EQ(Command_GetPendingRoom(), 0);
}

TEST_F(RunCommand, GameEndRunsTheEndScriptsOnceWithTheGlobalObjectAndSetsTheExitCode) {
    Game_EditTables().gameEndCode = {0, 1};
    RValue code{};
    RValue_InitReal(&code, 3);
    Game_End(1, &code);
    // Script b's own game_end sets its code but runs nothing and prints nothing.
    EXPECT_EQ(s_ran, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(s_self, g_GlobalObject);
    // The outer call passed 3, then script b's nested call set 9, and the outer call does not put
    // 3 back. The console line also shows 9, so it is printed after the scripts have run.
    EXPECT_EQ(g_Win32.exitCode, 9);
    EXPECT_EQ(run.text, "###game_end###9\n");
    EXPECT_EQ(Command_GetPendingRoom(), kRoomEndGame);
    EXPECT_FALSE(g_RunCommand.gameEndRunning);

    // A second call runs no script and asks for the end again.
    Command_SetPendingRoom(kRoomNoChange);
    Game_End(1, &code);
    EXPECT_EQ(s_ran.size(), 2u);
    EXPECT_EQ(Command_GetPendingRoom(), kRoomEndGame);
    // The console text accumulates; the second line shows 3 because no script ran this time to
    // replace the code.
    EXPECT_EQ(run.text, "###game_end###9\n###game_end###3\n");
}

TEST_F(RunCommand, DebuggerRestartKeepsGameEndFromEndingTheGame) {
    Game_EditTables().gameEndCode = {0};
    g_DebugRestartRequested = true;
    Game_End(0, nullptr);
    EXPECT_TRUE(s_ran.empty());
    EXPECT_EQ(Command_GetPendingRoom(), kRoomNoChange);
    g_DebugRestartRequested = false;
    Game_End(0, nullptr);
    // The call held back by the restart request did not use up the single run of the scripts, so
    // script a still runs here.
    EXPECT_EQ(s_ran.size(), 1u);
    EXPECT_EQ(Command_GetPendingRoom(), kRoomEndGame);
}

TEST_F(RunCommand, RestartIsARequestAndTheStateStartsAfresh) {
    Command_GameRestart();
    EXPECT_EQ(Command_GetPendingRoom(), kRoomRestartGame);
    g_RunCommand.score = 40;
    g_RunCommand.lives = 2;
    Game_ResetGlobals();
    EXPECT_EQ(g_RunCommand.score, 0);
    EXPECT_EQ(g_RunCommand.lives, -1);
    // Also drops the restart request still pending from the start of the test.
    RunCommand_Init();
    EXPECT_EQ(Command_GetPendingRoom(), kRoomNoChange);
    EXPECT_EQ(g_RunCommand.health, 100.0);
    // An assertion that stops the test, since the next line reads through the pointer.
    ASSERT_NE(g_RunCommand.captionHealth, nullptr);
    EXPECT_STREQ(g_RunCommand.captionHealth->text, "Health: ");
    EXPECT_EQ(g_RunCommand.captionScore, nullptr);
}

TEST_F(RunCommand, GameChangeRestartsThisProgramInTheGivenFolder) {
    TempFolder folder;
    std::filesystem::create_directory(folder.File("next"));
    std::filesystem::path saved = std::filesystem::current_path();
    // The relative name "next" is resolved against the working directory, so that must be the
    // temporary folder first.
    std::filesystem::current_path(folder.path);
    Game_Change("next", "-game other.win");
    std::filesystem::path now = std::filesystem::current_path();
    // The working directory belongs to the whole process, so it is put back before the checks and
    // before the temporary folder goes out of scope.
    std::filesystem::current_path(saved);
    EXPECT_EQ(now, std::filesystem::path(folder.File("next")));
    EXPECT_EQ(g_Win32.commandLine, "-game other.win");
    EXPECT_EQ(g_Win32.restart, 1);
    EXPECT_EQ(Command_GetPendingRoom(), kRoomEndGame);
    EXPECT_NE(release.text.find("Setting workingdir to " + folder.File("next")), std::string::npos);
}

}  // namespace
