// A game folder (the current folder) and a save area side by side in a fresh private folder,
// with the file family registered, and readers and writers of the files in both places.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "BuiltinCalls.h"
#include "CaptureConsole.h"
#include "Function_DS.h"
#include "Function_File.h"
#include "Function_Ini.h"
#include "LoadSave.h"

namespace filetest {

// A function-local static handed out by reference: SetUp assigns through it, and the plain
// functions below can read it without a fixture object.
inline std::string& SaveDir() {
    static std::string dir;
    return dir;
}
inline std::string& GameDir() {
    static std::string dir;
    return dir;
}
// These match the callback shape that LoadSave_SetDirectories takes. They return the shared string
// itself, so a call sees the folder of the test now running.
inline const std::string& SaveDirOf() { return SaveDir(); }
inline const std::string& GameDirOf() { return GameDir(); }

// The path goes into a shell command between single quotes, so it must contain none itself. The
// temporary stream closes at the end of its statement, so the bytes can be read back at once.
inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::system(("mkdir -p \"$(dirname '" + path + "')\"").c_str());
    std::ofstream(path, std::ios::binary) << bytes;
}
// A missing file reads as empty text, so use Exists where the difference matters.
inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
// lstat looks at the link itself, so a link counts as existing even when its target is gone.
inline bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

class FileTest : public BuiltinTest {
protected:
    void SetUp() override {
        BuiltinTest::SetUp();
        // mkdtemp overwrites the X's in place, so this must be a writable array and not a pointer
        // to a literal.
        char pattern[] = "/tmp/tolvane_file_XXXXXX";
        root = mkdtemp(pattern);
        GameDir() = root + "/game/";
        SaveDir() = root + "/save/Game/";
        std::system(("mkdir -p '" + GameDir() + "' '" + SaveDir() + "'").c_str());
        char cwd[4096];
        saved = getcwd(cwd, sizeof cwd);
        ASSERT_EQ(chdir(GameDir().c_str()), 0);
        LoadSave_SetDirectories(GameDirOf, SaveDirOf);
        LoadSave_SetSandboxOff(false);
        InitFunctions_File();
    }
    void TearDown() override {
        File_CloseAllBinary();
        Ini_Close();
        DS_FreeAllGrids();
        LoadSave_SetDirectories(nullptr, nullptr);
        LoadSave_FreeAllowLists();
        // The current folder lies inside root, so step out before the tree is removed.
        EXPECT_EQ(chdir(saved.c_str()), 0);
        std::system(("rm -rf '" + root + "'").c_str());
        BuiltinTest::TearDown();
    }
    std::string Game(const std::string& name) const { return GameDir() + name; }
    std::string SaveArea(const std::string& name) const { return SaveDir() + name; }

    std::string root, saved;
    ConsoleCapture release{g_DebugConsole};
};

// Deterministic mutations of a seed text: flipped bytes, inserted and removed runs, cuts.
inline std::string Mutate(std::string text, std::mt19937& random, const std::string& alphabet) {
    const int edits = 1 + int(random() % 6);
    for (int e = 0; e < edits; ++e) {
        // The position may equal the size, which is valid for insert and erase; the flip wraps it
        // to 0.
        const size_t at = text.empty() ? 0 : random() % (text.size() + 1);
        switch (random() % 4) {
            case 0:
                if (!text.empty()) text[at % text.size()] = alphabet[random() % alphabet.size()];
                break;
            case 1: text.insert(at, 1 + random() % 4, alphabet[random() % alphabet.size()]); break;
            case 2: text.erase(at, random() % 5); break;
            default: text.resize(at); break;
        }
    }
    return text;
}

}  // namespace filetest
