// The game's name lists as the build writes them: each library's list holds the objects its code
// names, with their indices from the object tables, and is rewritten only when those change; the
// whole game's list and the tests' list hold every object.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A small game folder of its own per test (the real façade's headers in it, for its macros), under
// one of this process's own: two runs of the suite at once must not share one.
class GameNames : public testing::Test {
protected:
    void SetUp() override {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        root = fs::path(testing::TempDir()) / ("game_names." + std::to_string(getpid())) /
               (std::string(info->test_suite_name()) + "." + info->name());
        fs::remove_all(root);
        fs::create_directories(root / "game" / "facade");
        for (const auto& entry : fs::directory_iterator(TOLVANE_FACADE_DIR))
            if (entry.path().extension() == ".h") fs::copy_file(entry.path(), root / "game" / "facade" / entry.path().filename());
    }
    void TearDown() override {
        fs::remove_all(root);
        std::error_code notEmpty;  // another test's folder may still be in it
        fs::remove(root.parent_path(), notEmpty);
    }

    fs::path Write(const std::string& relative, const std::string& text) const {
        const fs::path path = root / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
        return path;
    }
    static std::string Read(const fs::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Runs the lister; false when it fails.
    bool Run(const std::string& arguments) const {
        const std::string command = std::string("\"") + TOLVANE_PYTHON_EXE + "\" \"" + TOLVANE_GAMENAMES_SCRIPT + "\" " + arguments;
        return std::system(command.c_str()) == 0;
    }
    // The library list of one source under game/, over the tables.
    bool ListLibrary(const fs::path& source, const std::vector<fs::path>& tables, const fs::path& out,
                     const std::string& more = "") const {
        std::string arguments = "library --out \"" + out.string() + "\" --stamp \"" + out.string() + ".stamp\" --game \"" +
                                (root / "game").string() + "\" --include \"" + (root / "game").string() + "\"" + more;
        for (const fs::path& table : tables) arguments += " --objects \"" + table.string() + "\"";
        return Run(arguments + " \"" + source.string() + "\"");
    }
    // The obj:: lines of a written list.
    static std::set<std::string> ObjectLines(const std::string& list) {
        std::set<std::string> lines;
        std::istringstream in(list);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("inline constexpr int32_t ", 0) == 0) lines.insert(line);
        return lines;
    }
    static std::string Index(const std::string& name, int index) {
        return "inline constexpr int32_t " + name + " = " + std::to_string(index) + ";";
    }

    fs::path root;
};

constexpr const char* kTable =
    "# index  name  parent= sprite= events=\n"
    "3 obj_used sprite=spr_used\n"
    "7 obj_header events=Create_0\n"
    "12 obj_partner\n"
    "20 obj_unused\n"
    "41 obj_quoted\n";

TEST_F(GameNames, ALibraryListsTheObjectsItsCodeNamesAtTheirIndicesAndNoOther) {
    Write("game/objects/fam/Fam.h", "#pragma once\ninline int HeaderObject() { return obj::obj_header; }\n");
    const struct {
        const char* name;
        const char* code;
        std::set<std::string> expected;
    } cases[] = {
        {"named in the code", "int f() { return obj::obj_used; }\n", {Index("obj_used", 3)}},
        {"named in a game header it includes", "#include \"objects/fam/Fam.h\"\n", {Index("obj_header", 7)}},
        {"the other object of a collision event", "TXL_COLLISION(obj_used, obj_partner) {}\n", {Index("obj_partner", 12)}},
        {"in comments and texts only", "// obj::obj_used\n/* obj::obj_header */\nconst char* t = \"obj::obj_quoted\";\n", {}},
        {"named but in no table (left to the compiler)", "int f() { return obj::obj_nowhere; }\n", {}},
        {"several, each once",
         "#include \"objects/fam/Fam.h\"\nint f() { return obj::obj_used + obj::obj_used; }\nTXL_COLLISION(obj_x, obj_partner) {}\n",
         {Index("obj_used", 3), Index("obj_header", 7), Index("obj_partner", 12)}},
    };
    const fs::path table = Write("objects.txt", kTable);
    int n = 0;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const fs::path source = Write("game/objects/fam/obj_" + std::to_string(n) + ".cpp", test.code);
        const fs::path out = root / "out" / std::to_string(n++) / "Names.h";
        ASSERT_TRUE(ListLibrary(source, {table}, out));
        const std::string list = Read(out);
        EXPECT_EQ(ObjectLines(list), test.expected);
        EXPECT_EQ(list.find("Objects.h"), std::string::npos) << "a list that includes every object";
    }
}

// A test program's own list: the headers of the folders it follows (the tests' own) count as the
// game's do; a header outside them and the game's names nothing.
TEST_F(GameNames, ATestProgramsListFollowsTheHeadersOfItsFoldersAndNoOthers) {
    Write("tests/fam/FamWorld.h", "#pragma once\ninline int WorldObject() { return obj::obj_header; }\n");
    Write("other/Other.h", "#pragma once\ninline int OtherObject() { return obj::obj_unused; }\n");
    const fs::path source = Write("tests/fam/Fam_test.cpp",
                                  "#include \"FamWorld.h\"\n#include \"Other.h\"\nint f() { return obj::obj_used; }\n");
    const fs::path table = Write("objects.txt", kTable);
    const std::string other = " --include \"" + (root / "other").string() + "\"";
    const struct {
        const char* name;
        std::string options;
        std::set<std::string> expected;
    } cases[] = {
        {"following the tests' folder", other + " --follow \"" + (root / "tests").string() + "\"",
         {Index("obj_used", 3), Index("obj_header", 7)}},
        {"following none", other, {Index("obj_used", 3)}},
    };
    int n = 0;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const fs::path out = root / "out" / std::to_string(n++) / "Names.h";
        ASSERT_TRUE(ListLibrary(source, {table}, out, test.options));
        EXPECT_EQ(ObjectLines(Read(out)), test.expected);
    }
}

// The list's file is left as it was (its time included) unless what it holds changes, so a row
// recompiles only the libraries that name its object.
TEST_F(GameNames, ARowRewritesOnlyTheListsOfTheLibrariesThatNameItsObject) {
    const struct {
        const char* name;
        const char* row;  // appended to the table
        bool rewritten;
        const char* index;  // the named object's line afterwards
    } cases[] = {
        {"a new object no code names", "50 obj_new family=hazards\n", false, "inline constexpr int32_t obj_used = 3;"},
        {"an object no code names at another index", "21 obj_unused\n", false, "inline constexpr int32_t obj_used = 3;"},
        {"the named object at another index", "", true, "inline constexpr int32_t obj_used = 4;"},
    };
    const fs::path source = Write("game/objects/fam/obj_user.cpp", "int f() { return obj::obj_used; }\n");
    const fs::path out = root / "out" / "Names.h";
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const fs::path table = Write("objects.txt", kTable);
        ASSERT_TRUE(ListLibrary(source, {table}, out));
        const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
        fs::last_write_time(out, old);
        std::string edited = std::string(kTable) + test.row;
        if (test.rewritten) edited.replace(edited.find("3 obj_used"), 10, "4 obj_used");
        if (std::string(test.row).rfind("21 ", 0) == 0) edited.replace(edited.find("20 obj_unused"), 13, "");
        Write("objects.txt", edited);
        ASSERT_TRUE(ListLibrary(source, {table}, out));
        EXPECT_EQ(fs::last_write_time(out) != old, test.rewritten);
        EXPECT_EQ(ObjectLines(Read(out)), std::set<std::string>{test.index});
    }
}

// The lists of those who see the whole game hold every object, a name in two tables once at its
// first table's index (the tests' overlay adds objects, it does not move the game's).
TEST_F(GameNames, TheWholeGamesAndTheTestsListsHoldEveryObjectAtItsFirstTablesIndex) {
    const fs::path game = Write("objects.txt", kTable);
    const fs::path overlay = Write("overlay.txt", "90 obj_probe\n5 obj_used\n");
    const fs::path source = Write("game/objects/fam/obj_user.cpp", "int f() { return obj::obj_used; }\n");
    const fs::path library = root / "out" / "fam" / "Names.h";
    ASSERT_TRUE(ListLibrary(source, {game}, library));
    const fs::path whole = root / "out" / "Names.h";
    ASSERT_TRUE(Run("union --header \"" + whole.string() + "\" --source \"" + (root / "out" / "Names.cpp").string() +
                    "\" --objects \"" + game.string() + "\" \"" + library.string() + "\""));
    const std::set<std::string> every = {Index("obj_used", 3), Index("obj_header", 7), Index("obj_partner", 12),
                                         Index("obj_unused", 20), Index("obj_quoted", 41)};
    EXPECT_EQ(ObjectLines(Read(whole)), every);
    EXPECT_EQ(ObjectLines(Read(root / "out" / "Names.cpp")), std::set<std::string>{}) << "indices belong in the headers";

    const fs::path tests = root / "tests" / "Names.h";
    const fs::path testSource = Write("tests/Probe_test.cpp", "int g() { return obj::obj_probe; }\n");
    ASSERT_TRUE(Run("tests --header \"" + tests.string() + "\" --source \"" + (root / "tests" / "Names.cpp").string() +
                    "\" --game-list \"" + whole.string() + "\" --game \"" + (root / "game").string() + "\" --objects \"" +
                    game.string() + "\" --objects \"" + overlay.string() + "\" \"" + testSource.string() + "\""));
    std::set<std::string> withOverlay = every;
    withOverlay.insert(Index("obj_probe", 90));
    EXPECT_EQ(ObjectLines(Read(tests)), withOverlay);
}

}  // namespace
