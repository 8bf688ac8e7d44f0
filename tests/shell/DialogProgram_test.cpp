// The desktop's dialogs through the child dialog program: the argument vector the game's texts
// become, the answers read back from its output and exit status, and the child itself run and
// read without waiting. The real program needs a display (the window end-to-end test runs it);
// here a stand-in script of the same name answers, to see what it was given and to hold its
// answer back while the game goes on.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "HostDialogProgram.h"
#include "ScopedEnv.h"

namespace fs = std::filesystem;

namespace {

using Args = std::vector<std::string>;

HostDialog Dialog(HostDialogKind kind, std::string caption, std::string prompt, std::string defaultText,
                  std::string filter = {}, std::string folder = {}) {
    HostDialog d;
    d.kind = kind;
    d.caption = std::move(caption);
    d.prompt = std::move(prompt);
    d.defaultText = std::move(defaultText);
    d.filter = std::move(filter);
    d.folder = std::move(folder);
    return d;
}

TEST(DialogProgramArguments, EachKindBecomesItsOwnArgumentsWithTheTextsWhole) {
    struct Case {
        const char* name;
        HostDialog dialog;
        Args expected;
    };
    const Case cases[] = {
        // The entry's label would take an underscore as its access key's mark.
        {"entry", Dialog(HostDialogKind::Input, "Mein Spiel", "Dein Name, _bitte_ <b>", "Zoë ß"),
         {"zenity", "--title=Mein Spiel", "--entry", "--text=Dein Name, __bitte__ <b>", "--entry-text=Zoë ß"}},
        // Texts that look like markup or like options are shown as they are.
        {"question", Dialog(HostDialogKind::Question, "T", "Quit & <lose> it? --help", ""),
         {"zenity", "--title=T", "--question", "--no-markup", "--text=Quit & <lose> it? --help"}},
        {"message", Dialog(HostDialogKind::Message, "T", "Saved.", ""),
         {"zenity", "--title=T", "--info", "--no-markup", "--text=Saved."}},
        {"login", Dialog(HostDialogKind::Login, "T", "pw", "bob"),
         {"zenity", "--title=T", "--forms", "--text=", "--add-entry=Username", "--add-password=Password",
          "--separator=\x1f"}},
        {"open in a folder", Dialog(HostDialogKind::OpenFile, "Pick one", "", "my save.dat", "Saves|*.dat;*.sav|All|*.*", "/home/zoë/Spiele"),
         {"zenity", "--title=Pick one", "--file-selection", "--filename=/home/zoë/Spiele/my save.dat",
          "--file-filter=Saves | *.dat *.sav", "--file-filter=All | *.*"}},
        // No title: the picker's own; a folder that ends in its separator gets no second one.
        {"save", Dialog(HostDialogKind::SaveFile, "", "", "", "Text|*.txt", "/tmp/"),
         {"zenity", "--file-selection", "--save", "--confirm-overwrite", "--filename=/tmp/", "--file-filter=Text | *.txt"}},
        {"open with nothing", Dialog(HostDialogKind::OpenFile, "", "", ""), {"zenity", "--file-selection"}},
    };
    for (const Case& c : cases) EXPECT_EQ(HostDialogProgram_Arguments(c.dialog), c.expected) << c.name;
}

TEST(DialogProgramFilters, PairsOfDescriptionAndPatternsAndTheSavedExtension) {
    const std::vector<HostDialogFilter> filters = HostDialogProgram_Filters("Text files|*.txt; *.log|All|*.*|Odd");
    ASSERT_EQ(filters.size(), 2u);  // the description without patterns is dropped
    EXPECT_EQ(filters[0].description, "Text files");
    EXPECT_EQ(filters[0].patterns, (Args{"*.txt", "*.log"}));
    EXPECT_EQ(filters[1].patterns, (Args{"*.*"}));
    struct Case {
        const char* filter;
        const char* extension;
    };
    for (Case c : {Case{"Text|*.txt;*.log", "txt"}, Case{"All|*.*", ""}, Case{"Any|*", ""}, Case{"", ""},
                   Case{"Saves|save*.dat", "dat"}, Case{"|", ""}})
        EXPECT_EQ(HostDialogProgram_DefaultExtension(c.filter), c.extension) << c.filter;
}

int Exited(int code) { return W_EXITCODE(code, 0); }

TEST(DialogProgramAnswers, TheOutputAndExitStatusOfEachKind) {
    struct Case {
        const char* name;
        HostDialog dialog;
        int status;
        std::string output;
        bool answered;
        HostDialogAnswer expected;
    };
    const HostDialog entry = Dialog(HostDialogKind::Input, "T", "Name", "def");
    const HostDialog login = Dialog(HostDialogKind::Login, "T", "secret", "bob");
    const HostDialog save = Dialog(HostDialogKind::SaveFile, "", "", "", "Text|*.txt");
    const Case cases[] = {
        {"typed", entry, Exited(0), "Zoë und Jürgen\n", true, {true, "Zoë und Jürgen", ""}},
        {"typed nothing", entry, Exited(0), "\n", true, {true, "", ""}},
        {"cancelled", entry, Exited(1), "", true, {false, "", ""}},
        {"timed out", entry, Exited(5), "", true, {false, "", ""}},
        {"failed", entry, Exited(255), "", false, {false, "", ""}},
        {"killed", entry, SIGKILL, "", false, {false, "", ""}},
        {"yes", Dialog(HostDialogKind::Question, "T", "?", ""), Exited(0), "", true, {true, "", ""}},
        {"no", Dialog(HostDialogKind::Question, "T", "?", ""), Exited(1), "", true, {false, "", ""}},
        {"message closed", Dialog(HostDialogKind::Message, "T", "!", ""), Exited(1), "", true, {true, "", ""}},
        {"login", login, Exited(0), "zoë\x1fp|w\n", true, {true, "zoë", "p|w"}},
        {"login left as offered", login, Exited(0), "\x1f\n", true, {true, "bob", "secret"}},
        {"login cancelled", login, Exited(1), "", true, {false, "", ""}},
        {"open", Dialog(HostDialogKind::OpenFile, "", "", ""), Exited(0), "/tmp/a b/ß.txt\n", true, {true, "/tmp/a b/ß.txt", ""}},
        {"open nothing", Dialog(HostDialogKind::OpenFile, "", "", ""), Exited(0), "", true, {false, "", ""}},
        {"saved without extension", save, Exited(0), "/tmp/mein spiel ä\n", true, {true, "/tmp/mein spiel ä.txt", ""}},
        {"saved with one", save, Exited(0), "/tmp/notes.md\n", true, {true, "/tmp/notes.md", ""}},
        {"saved in a dotted folder", save, Exited(0), "/tmp/v1.2/notes\n", true, {true, "/tmp/v1.2/notes.txt", ""}},
    };
    for (const Case& c : cases) {
        HostDialogAnswer answer{true, "stale", "stale"};
        std::string why;
        EXPECT_EQ(HostDialogProgram_ReadAnswer(c.dialog, c.status, c.output, &answer, &why), c.answered) << c.name;
        EXPECT_EQ(answer.ok, c.expected.ok) << c.name;
        EXPECT_EQ(answer.text, c.expected.text) << c.name;
        EXPECT_EQ(answer.password, c.expected.password) << c.name;
        EXPECT_EQ(why.empty(), c.answered) << c.name << ": " << why;
    }
}

// A folder put first on PATH holding a stand-in dialog program: it writes its arguments one per
// line, waits until the test lets it go, then prints the answer file and exits with its code.
class DialogProgramChild : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tolvane_dialog_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        const fs::path script = folder_ / kHostDialogProgram;
        std::ofstream(script) << "#!/bin/sh\n"
                                 "for a in \"$0\" \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << (folder_ / "args.new").string() << "\"\n"
                                 "mv \"" << (folder_ / "args.new").string() << "\" \"" << (folder_ / "args").string() << "\"\n"
                                 "while [ ! -e \"" << (folder_ / "go").string() << "\" ]; do sleep 0.01; done\n"
                                 "cat \"" << (folder_ / "answer").string() << "\"\n"
                                 "exit $(cat \"" << (folder_ / "code").string() << "\")\n";
        fs::permissions(script, fs::perms::owner_all);
        path_.emplace("PATH", (folder_.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "")).c_str());
    }
    void TearDown() override {
        path_.reset();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    void Answer(const std::string& output, int code) {
        std::ofstream(folder_ / "answer") << output;
        std::ofstream(folder_ / "code") << code;
        std::ofstream(folder_ / "go") << "";
    }
    // The arguments the stand-in wrote, once it has written them.
    Args Received() {
        Args lines;
        for (int i = 0; i < 2000 && !fs::exists(folder_ / "args"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::ifstream in(folder_ / "args");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    fs::path folder_;
    std::optional<ScopedEnv> path_;
};

TEST_F(DialogProgramChild, AnAnswerHeldBackLeavesPollsUnansweredUntilItComes) {
    const HostDialog dialog = Dialog(HostDialogKind::Input, "Spiel", "Wer bist du?", "niemand");
    HostDialogProgram program;
    std::string why;
    ASSERT_TRUE(program.Start(dialog, &why)) << why;
    // The program is looked for on PATH: its name comes first as PATH found it.
    Args expected = HostDialogProgram_Arguments(dialog);
    expected[0] = (folder_ / kHostDialogProgram).string();
    EXPECT_EQ(Received(), expected);
    HostDialogAnswer answer;
    bool answered = false;
    // The stand-in waits for the test: each poll returns at once without an answer.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(program.Poll(&answer, &answered, &why));
    EXPECT_TRUE(program.Running());

    Answer("Zoë Ärger\n", 0);
    bool ended = false;
    for (int i = 0; i < 2000 && !ended; ++i) {
        ended = program.Poll(&answer, &answered, &why);
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(ended);
    EXPECT_TRUE(answered) << why;
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.text, "Zoë Ärger");
    EXPECT_FALSE(program.Running());
}

TEST_F(DialogProgramChild, WaitReadsTheAnswerAndStopEndsAnOpenDialog) {
    const HostDialog save = Dialog(HostDialogKind::SaveFile, "Save", "", "x", "Text|*.txt", "/tmp");
    HostDialogProgram program;
    std::string why;
    ASSERT_TRUE(program.Start(save, &why)) << why;
    Answer("/tmp/mein spiel\n", 0);
    HostDialogAnswer answer;
    bool answered = false;
    program.Wait(&answer, &answered, &why);
    EXPECT_TRUE(answered) << why;
    EXPECT_EQ(answer.text, "/tmp/mein spiel.txt");

    // An open dialog whose request went away is ended, not left on the desktop.
    fs::remove(folder_ / "go");
    ASSERT_TRUE(program.Start(save, &why)) << why;
    EXPECT_TRUE(program.Running());
    program.Stop();
    EXPECT_FALSE(program.Running());
    EXPECT_FALSE(program.Poll(&answer, &answered, &why));
}

// The program ends with what started it (in the game the main thread, so the process): a game
// that is killed or crashes leaves no dialog open on the desktop.
TEST_F(DialogProgramChild, TheProgramEndsWithTheThreadThatStartedIt) {
    HostDialogProgram program;
    std::string why;
    bool started = false;
    std::thread([&] { started = program.Start(Dialog(HostDialogKind::Input, "T", "", ""), &why); }).join();
    ASSERT_TRUE(started) << why;
    // The stand-in waits for an answer that never comes.
    HostDialogAnswer answer;
    bool answered = true, ended = false;
    for (int i = 0; i < 2000 && !ended; ++i) {
        ended = program.Poll(&answer, &answered, &why);
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(ended);
    EXPECT_FALSE(answered);
    EXPECT_EQ(why, "the dialog program ended by signal 9");
}

TEST_F(DialogProgramChild, AProgramThatFailsSaysHow) {
    HostDialogProgram program;
    std::string why;
    ASSERT_TRUE(program.Start(Dialog(HostDialogKind::Input, "T", "", ""), &why)) << why;
    Answer("", 255);
    HostDialogAnswer answer;
    bool answered = true;
    program.Wait(&answer, &answered, &why);
    EXPECT_FALSE(answered);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(why, "the dialog program zenity failed (exit code 255)");
}

TEST(DialogProgramMissing, AMissingProgramIsNamedWithWhereToGetIt) {
    char pattern[] = "/tmp/tolvane_nodialog_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string why;
    {
        ScopedEnv path("PATH", pattern);  // a folder with nothing in it
        HostDialogProgram program;
        EXPECT_FALSE(program.Start(Dialog(HostDialogKind::Input, "T", "", ""), &why));
        EXPECT_FALSE(program.Running());
    }
    rmdir(pattern);
    EXPECT_EQ(why, "the dialog program zenity is not installed (the package zenity installs it)");
}

}  // namespace
