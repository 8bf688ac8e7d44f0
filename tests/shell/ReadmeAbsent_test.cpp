// The README's "What the system does not do" against the registered built-in table: the names of
// its first line are not registered, every other built-in it names is (a name ending in "_*"
// stands for a family of which at least one member is registered), and no registered built-in is
// bound to the not-implemented body, which would leave it out without the section saying so.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Code_Function.h"
#include "Code_GC.h"
#include "CommandLine.h"
#include "Game_Load.h"
#include "Runner_Startup.h"

namespace {

struct ReadmeNames {
    std::vector<std::string> absent;   // the first line of the section
    std::vector<std::string> present;  // every other line
};

// The section's bullet lines, each with its wrapped continuation lines joined on.
std::vector<std::string> SectionBullets(const std::string& readme) {
    std::istringstream in(readme);
    std::vector<std::string> bullets;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("## ", 0) == 0) {
            inside = line == "## What the system does not do";
            continue;
        }
        if (!inside) continue;
        if (line.rfind("- ", 0) == 0)
            bullets.push_back(line);
        else if (!bullets.empty() && line.rfind("  ", 0) == 0)
            bullets.back() += line;
    }
    return bullets;
}

// Quoted words shaped as built-in names (lower case, at least one underscore).
std::vector<std::string> BuiltinNames(const std::string& text) {
    static const std::regex quoted("`([a-z][a-z0-9]*(?:(?:_[a-z0-9]+)+(?:_\\*)?|_\\*))`");
    std::vector<std::string> names;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), quoted); it != std::sregex_iterator(); ++it)
        names.push_back((*it)[1]);
    return names;
}

ReadmeNames ReadReadme() {
    std::ifstream file(TOLVANE_README_PATH);
    std::stringstream text;
    text << file.rdbuf();
    ReadmeNames names;
    const std::vector<std::string> bullets = SectionBullets(text.str());
    for (size_t i = 0; i < bullets.size(); ++i) {
        std::vector<std::string> found = BuiltinNames(bullets[i]);
        auto& into = i == 0 ? names.absent : names.present;
        into.insert(into.end(), found.begin(), found.end());
    }
    return names;
}

class ReadmeAbsent : public ::testing::Test {
protected:
    void SetUp() override {
        Function_FreeTable();
        collecting = GC_IsEnabled();
        GC_SetEnabled(false);
        InitTXLFunctions();
        for (int i = 0; i < g_BuiltinFunctions.count; ++i) registered.insert(g_BuiltinFunctions.items[i].name);
    }
    void TearDown() override {
        g_Switches = RunSwitches{};
        g_GameHeader = GameHeaderInfo{};
        Function_FreeTable();
        GC_SetEnabled(collecting);
    }
    bool Registered(const std::string& name) const {
        if (name.size() < 2 || name.compare(name.size() - 2, 2, "_*") != 0) return registered.count(name) != 0;
        const std::string prefix = name.substr(0, name.size() - 1);
        const auto first = registered.lower_bound(prefix);
        return first != registered.end() && first->rfind(prefix, 0) == 0;
    }
    bool collecting = false;
    std::set<std::string> registered;
};

}  // namespace

TEST_F(ReadmeAbsent, TheSectionParses) {
    std::ifstream file(TOLVANE_README_PATH);
    ASSERT_TRUE(file.good()) << TOLVANE_README_PATH;
    const ReadmeNames names = ReadReadme();
    EXPECT_FALSE(names.absent.empty());
    EXPECT_FALSE(names.present.empty());
    const std::vector<std::string> sample = BuiltinNames("a `net_x`, `fam_*` and `a_b_*`, not `status`, `.y4m` or `https://`");
    EXPECT_EQ(sample, (std::vector<std::string>{"net_x", "fam_*", "a_b_*"}));
}

TEST_F(ReadmeAbsent, NamesSaidToBeAbsentAreNotRegistered) {
    for (const std::string& name : ReadReadme().absent) EXPECT_FALSE(Registered(name)) << name;
}

TEST_F(ReadmeAbsent, EveryOtherNamedBuiltinIsRegistered) {
    for (const std::string& name : ReadReadme().present) EXPECT_TRUE(Registered(name)) << name;
}

// Both kinds of game register their tables (the modern runtime's adds its own families).
TEST_F(ReadmeAbsent, NoRegisteredBuiltinIsLeftWithoutABody) {
    for (bool modern : {false, true}) {
        Function_FreeTable();
        g_GameHeader = GameHeaderInfo{};
        g_GameHeader.modernRuntime = modern;
        InitTXLFunctions();
        ASSERT_GT(g_BuiltinFunctions.count, 1000);
        for (int i = 0; i < g_BuiltinFunctions.count; ++i)
            EXPECT_NE(g_BuiltinFunctions.items[i].callback, Function_NotImplemented)
                << g_BuiltinFunctions.items[i].name << (modern ? " (modern runtime)" : "");
    }
}
