// Crash handling end to end: a child process installs the handler and fails; it must print the
// report lines, leave a text report named by a UUID and end with exit code 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "Win32_Crash.h"

namespace {

struct ChildRun {
    int exitCode = -1;
    std::string output;
};

ChildRun RunChild(const std::string& mode, const std::string& folder) {
    int pipeFds[2];
    EXPECT_EQ(pipe(pipeFds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        // The sanitizers keep out of the way of the handler under test.
        setenv("ASAN_OPTIONS", "handle_segv=0:handle_sigbus=0:handle_sigill=0:handle_sigfpe=0:detect_leaks=0", 1);
        // A crash skips the exit that removes the program's temporary folder: it goes in the case's own.
        setenv("TMPDIR", folder.c_str(), 1);
        execl(TOLVANE_CRASH_CHILD, TOLVANE_CRASH_CHILD, mode.c_str(), folder.c_str(), nullptr);
        _exit(127);
    }
    close(pipeFds[1]);
    ChildRun run;
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) run.output.append(buffer, size_t(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// How a child fails, and what its report's native stack must name: the function that faulted
// first, and main below it where the stack is not too deep to reach it.
struct Fault {
    const char* mode;
    const char* faulting;  // the innermost frame's function; null: a system library's
    bool reachesMain;
    friend void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.mode; }
};

class Crash : public ::testing::TestWithParam<Fault> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tolvane_crash_XXXXXX";
        folder = mkdtemp(pattern);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string folder;
};

TEST_P(Crash, PrintsTheScriptStackWritesAUuidNamedReportAndExitsWithOne) {
    const std::string reports = folder + "/dumps/";  // created by the handler, one level
    const ChildRun run = RunChild(GetParam().mode, reports);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    const std::string expectedStart =
        "\nException detected during headless!\nTXL stack frame is!\ntxl_Script_outer (line 3)\ntxl_Script_inner (line 9)\n"
        "Failing function is\ntxl_Script_inner\nCreateMiniDump called...\nminidump - ";
    EXPECT_EQ(run.output.substr(0, expectedStart.size()), expectedStart);

    std::smatch found;
    const std::regex uuid("minidump - ([0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12})\n");
    ASSERT_TRUE(std::regex_search(run.output, found, uuid)) << run.output;
    const std::string path = reports + found[1].str() + ".txt";
    EXPECT_NE(run.output.find("Minidump created.\nMinidump filepath is " + path + ".\n"), std::string::npos) << run.output;
    EXPECT_TRUE(std::regex_search(run.output, std::regex("Exception happened code=[0-9a-f]{8} address=")));

    const std::string report = ReadFile(path);
    EXPECT_NE(report.find("Crash report " + found[1].str()), std::string::npos);
    EXPECT_NE(report.find("txl_Script_inner (line 9)"), std::string::npos);
    const size_t native = report.find("Native call stack:\n");
    ASSERT_NE(native, std::string::npos) << report;
    // Frames by name, not module offsets; the handler's own frames are left out.
    const std::string stack = report.substr(native);
    if (GetParam().faulting)
        EXPECT_TRUE(std::regex_search(stack, std::regex(std::string("\n#0 +0x[0-9a-f]+ ") + GetParam().faulting + "\\+0x")))
            << report;
    EXPECT_EQ(GetParam().reachesMain, std::regex_search(stack, std::regex("\n#[0-9]+ +0x[0-9a-f]+ main\\+0x"))) << report;
    EXPECT_EQ(stack.find("OnFault"), std::string::npos) << report;
    EXPECT_EQ(stack.find("(+0x"), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(Faults, Crash,
                         ::testing::Values(Fault{"wild", "main", true},
                                           Fault{"overflow", "\\(anonymous namespace\\)::Recurse\\(int\\)", false},
                                           Fault{"bus", nullptr, true}),
                         [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.mode); });

TEST(CrashReportPath, OneSeparatorBetweenFolderAndName) {
    struct Case {
        const char* folder;
        const char* expected;
    };
    for (Case c : {Case{"/saves", "/saves/u.txt"}, Case{"/saves/", "/saves/u.txt"}, Case{"C:\\saves\\", "C:\\saves\\u.txt"}}) {
        char path[256];
        CrashHandler_ReportPath(path, sizeof path, c.folder, "u");
        EXPECT_STREQ(path, c.expected);
    }
}

TEST_F(Crash, AReportThatCannotBeCreatedIsSaidAndStillExitsWithOne) {
    std::ofstream(folder + "/file") << "x";  // a file where the folder should be
    const ChildRun run = RunChild("wild", folder + "/file/inside");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("CreateFile " + folder + "/file/inside/"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("failed. Error: "), std::string::npos);
}

}  // namespace
