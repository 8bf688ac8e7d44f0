// The game's own world for tests: a data file the build wrote from game/assets, booted headless
// through the real loader and start-up (global scripts included) by the test world. Objects are
// found by their names in the loaded game. The game's native libraries lie beside its data file,
// where the program finds them: the world's copy of the file gets them beside it too.
//
// GameWorld boots the test program's world: the game with the tests' overlay (tests/game/assets:
// the test objects, whose code the test programs link, and an empty first room, so a test creates
// what it needs), cut down to the objects the program names (tolvane_game_world in
// tests/game/CMakeLists.txt: those objects and families, their parents and collision partners;
// every object keeps its index). A program that names none boots the whole tests' data file.
// ShippedGameWorld boots the file the game ships, as the program runs it.
//
// Draws go to the recording device unless the test (or TOLVANE_GRAPHICS) chose one: a game test
// reads the game's state, and an OpenGL context and its shaders made anew per boot would be most
// of the boot. A test that reads pixels boots a PixelGameWorld (or sets g_GraphicsBackend first).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "DirectX11/Graphics_DisplayM.h"
#include "Graphics_DrawState.h"
#include "TestWorld.h"

#ifndef TOLVANE_TEST_WORLD_FILE
#define TOLVANE_TEST_WORLD_FILE TOLVANE_TEST_GAME_DATA_FILE
#endif

class GameWorld : public TestWorld {
public:
    explicit GameWorld(const std::string& dataFile = TOLVANE_TEST_WORLD_FILE,
                       const std::string& libraries = std::filesystem::path(TOLVANE_TEST_GAME_DATA_FILE).parent_path(),
                       bool recording = true)
        : TestWorld({}) {
        UseGameFile(dataFile);
        namespace fs = std::filesystem;
        std::error_code ec;
        const fs::path folder = fs::path(FilePath()).parent_path();
        // Linked rather than copied where the file system allows: every world of a test program
        // places them, and a copy is a write of each library per case.
        for (const fs::directory_entry& e : fs::directory_iterator(libraries, ec)) {
            if (e.path().extension() != ".so") continue;
            const fs::path placed = folder / e.path().filename();
            fs::create_hard_link(e.path(), placed, ec);
            if (ec) fs::copy_file(e.path(), placed, ec);
            if (!ec) m_libraries.push_back(placed);
        }
        if (recording && g_GraphicsBackend == HostBackend::Auto && !std::getenv("TOLVANE_GRAPHICS")) {
            g_GraphicsBackend = HostBackend::Recording;
            m_choseDevice = true;
        }
    }
    ~GameWorld() {
        std::error_code ec;
        for (const std::filesystem::path& p : m_libraries) std::filesystem::remove(p, ec);
        if (m_choseDevice && g_GraphicsBackend == HostBackend::Recording) g_GraphicsBackend = HostBackend::Auto;
    }
    // Before Boot: the game without its libraries, as a player's copy that lacks them.
    void RemoveLibraries() {
        std::error_code ec;
        for (const std::filesystem::path& p : m_libraries) std::filesystem::remove(p, ec);
        m_libraries.clear();
    }

private:
    std::vector<std::filesystem::path> m_libraries;
    bool m_choseDevice = false;
};

// While it lives, every draw reaches the device, in view or not: for a test of what a draw asks,
// run outside the room's own pass, whose view would leave out what lies past it.
class EveryDrawAsked {
public:
    EveryDrawAsked() : m_was(g_CullSuppressed) { g_CullSuppressed = true; }
    ~EveryDrawAsked() { g_CullSuppressed = m_was; }
    EveryDrawAsked(const EveryDrawAsked&) = delete;
    EveryDrawAsked& operator=(const EveryDrawAsked&) = delete;

private:
    bool m_was;
};

// The same world on the device the program would choose (headless OpenGL here), for a test that
// reads back what was drawn.
class PixelGameWorld : public GameWorld {
public:
    PixelGameWorld() : GameWorld(TOLVANE_TEST_WORLD_FILE, std::filesystem::path(TOLVANE_TEST_GAME_DATA_FILE).parent_path(), false) {}
};

// A fixture's first base: its worlds are built for the headless OpenGL device (a world chooses
// its device when built, before any SetUp), and the next fixture's are left to choose again.
struct OnTheHeadlessDevice {
    OnTheHeadlessDevice() { g_GraphicsBackend = HostBackend::OpenGLHeadless; }
    ~OnTheHeadlessDevice() { g_GraphicsBackend = HostBackend::Auto; }
    OnTheHeadlessDevice(const OnTheHeadlessDevice&) = delete;
    OnTheHeadlessDevice& operator=(const OnTheHeadlessDevice&) = delete;
};

// The game as it ships: build/game/data.win, its first room and all. On the recording device as
// every game test that reads no pixels (the headless OpenGL device rasterises every step, twenty
// times the rest of such a test's time), unless `programsDevice`: the device the program would
// choose, for the start-up as the program runs it.
class ShippedGameWorld : public GameWorld {
public:
    explicit ShippedGameWorld(bool programsDevice = false)
        : GameWorld(TOLVANE_GAME_DATA_FILE, std::filesystem::path(TOLVANE_GAME_DATA_FILE).parent_path(),
                    !programsDevice) {}
};
