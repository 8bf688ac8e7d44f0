// A small game world for tests: its objects are written with the data-file writer (their
// events are the façade's registered functions), the runner boots headless through the
// shell's start-up sequence, frames are stepped through the shell's main loop, and variables
// are read back. Every game test builds on it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CaptureConsole.h"
#include "Code_Object.h"
#include "Facade.h"
#include "Object_Class.h"
#include "Object_Main.h"
#include "HostSystem_Headless.h"
#include "RoomChunk.h"

struct WorldObject {
    explicit WorldObject(std::string objectName, std::string parentName = {})
        : name(std::move(objectName)), parent(std::move(parentName)) {}
    std::string name;  // its events are the registered txl_Object_<name>_<Event>_<n> functions
    std::string parent;  // empty: none
    int32_t sprite = -1, mask = -1, depth = 0;
    bool solid = false, visible = true, persistent = false;
};

class TestWorld {
public:
    explicit TestWorld(std::vector<WorldObject> objects);
    ~TestWorld();  // shuts the runner down
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    // Writes the data file and runs the start-up sequence. False when the runner refused to
    // start (a load failure, an unresolved name); Log() says why.
    bool Boot();
    bool Booted() const { return m_booted; }
    // Before Boot: the data file also has a code entry of this name (after the registry's).
    void AddCodeEntry(std::string name) { m_extraCode.push_back(std::move(name)); }
    // Before Boot: the game's one room is this one (placed instances and all) instead of an
    // empty stand-in.
    void UseRoom(datafile::RoomEntry room) { m_room = std::move(room); }
    // Before Boot: more chunks for the data file (written after the rooms).
    void AddChunks(std::function<void(datafile::DataFileWriter& writer)> write) { m_extraChunks = std::move(write); }
    // Before Boot: runs after the runner's wiring and before its check, to inject a fault.
    void BeforeStart(void (*inject)()) { m_beforeStart = inject; }
    // Before Boot: boot this data file (the game's own, say) instead of writing one; objects are
    // then found by name in the loaded game.
    void UseGameFile(std::string path) { m_gameFile = std::move(path); }
    // Before Boot: the header's runtime generation (2, the current runtime, unless set).
    void UseRuntimeGeneration(uint32_t generation) { m_generation = generation; }
    // Before Boot: the header's option flags (the writer's unless set).
    void UseOptionFlags(uint32_t flags) { m_optionFlags = flags; }
    // Before Boot: the header's window size (the writer's unless set).
    void UseWindowSize(uint32_t width, uint32_t height) { m_windowSize = {width, height}; }
    // Before Boot: the runner runs on this host (a started window host, say) instead of the
    // world's headless one; it must outlive the world.
    void UseHost(IHostSystem* host) { m_useHost = host; }

    int32_t ObjectIndex(const std::string& name) const;
    // A new instance of the object; its Create event runs.
    CInstance* Create(float x, float y, const std::string& object);
    // Runs an event of the instance's object (own or inherited) with the instance as self and other.
    void RunEvent(CInstance* instance, int32_t type, int32_t subevent);
    // Runs that many turns of the shell's main loop (each a Run_Frame).
    void Step(int32_t frames);
    int64_t FramesRun() const;

    txl::Value Get(CInstance* instance, const txl::VariableName& name) const;
    txl::Value Global(const txl::VariableName& name) const;
    // What the runner wrote to its consoles.
    // What the runner wrote to its consoles, both in the order written.
    const std::string& Log() const { return m_log; }
    const std::string& FilePath() const { return m_path; }

private:
    bool WriteFile();
    bool CopyGameFile();
    void Shutdown();
    void RestoreProcess();

    std::vector<WorldObject> m_objects;
    std::vector<std::string> m_extraCode;
    std::optional<datafile::RoomEntry> m_room;
    std::function<void(datafile::DataFileWriter&)> m_extraChunks;
    void (*m_beforeStart)() = nullptr;
    uint32_t m_generation = 2;
    std::optional<uint32_t> m_optionFlags;
    std::optional<std::pair<uint32_t, uint32_t>> m_windowSize;
    std::string m_folder, m_path, m_gameFile;
    bool m_booted = false;
    bool m_started = false;
    HostSystem_Headless m_host;
    IHostSystem* m_useHost = nullptr;
    CaptureConsole m_release, m_run;
    std::string m_log;
    tagIConsole* m_savedRelease = nullptr;
    tagIConsole* m_savedRun = nullptr;
};

// One booted world for a whole suite whose cases leave no state behind: booted in the suite's
// SetUpTestSuite, shut down in its TearDownTestSuite.
class SuiteWorld {
public:
    // prepare runs before the boot (extra chunks, a room).
    void Boot(std::vector<WorldObject> objects, const std::function<void(TestWorld&)>& prepare = {}) {
        m_world = std::make_unique<TestWorld>(std::move(objects));
        if (prepare) prepare(*m_world);
        m_booted = m_world->Boot();
    }
    void Shutdown() { m_world.reset(); }
    bool Booted() const { return m_booted; }
    TestWorld& operator*() const { return *m_world; }
    TestWorld* operator->() const { return m_world.get(); }

private:
    std::unique_ptr<TestWorld> m_world;
    bool m_booted = false;
};
