#include "TestWorld.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "Code_Error.h"
#include "Code_Record.h"
#include "Facade_Registry.h"
#include "CommandLine.h"
#include "Extension_DLL.h"
#include "Function_Instance.h"
#include "GameChunks.h"
#include "GameHeader.h"
#include "DirectX11/StateManagerM.h"
#include "ObjectChunk.h"
#include "Runner_Startup.h"
#include "ScriptChunk.h"
#include "Timing.h"
#include "Win32_Main.h"

namespace {

struct EventName {
    const char* word;
    int32_t type;
};
constexpr EventName kEventNames[] = {{"Create", 0},    {"Destroy", 1},    {"Alarm", 2},      {"Step", 3},
                                     {"Collision", 4}, {"Keyboard", 5},   {"Mouse", 6},      {"Other", 7},
                                     {"Draw", 8},      {"KeyPress", 9},   {"KeyRelease", 10}, {"CleanUp", 12},
                                     {"Gesture", 13},  {"PreCreate", 14}};

// "<Event>_<n>" after the object's prefix, as the exported names spell events.
bool ParseEvent(const std::string& rest, datafile::ObjectEvent* out) {
    size_t underscore = rest.rfind('_');
    if (underscore == std::string::npos) return false;
    std::string word = rest.substr(0, underscore);
    for (const EventName& e : kEventNames)
        if (word == e.word) {
            out->type = e.type;
            out->subevent = std::atoi(rest.c_str() + underscore + 1);
            return true;
        }
    return false;
}

// Unless a test chose its own, the worlds of one test process keep their save area and settings
// in a folder of the process's own, removed at exit: tests running side by side never see each
// other's files, and none reach the user's.
std::string s_processHome;

void UseProcessDataHome() {
    static const bool once = [] {
        if (std::getenv("XDG_DATA_HOME")) return true;
        char pattern[] = "/tmp/tolvane_home_XXXXXX";
        if (!mkdtemp(pattern)) return true;
        s_processHome = pattern;
        setenv("XDG_DATA_HOME", (s_processHome + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (s_processHome + "/config").c_str(), 1);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(s_processHome, ignored);
        });
        return true;
    }();
    (void)once;
}

// The worlds' folders still standing. A death test's child runs its test from the start and ends
// in the runtime's std::exit, which skips the world's destructor: the folders go at exit then.
std::vector<std::string>& LiveFolders() {
    static std::vector<std::string>* folders = [] {
        auto* list = new std::vector<std::string>;
        std::atexit([] {
            std::error_code ignored;
            for (const std::string& f : LiveFolders()) std::filesystem::remove_all(f, ignored);
        });
        return list;
    }();
    return *folders;
}

}  // namespace

TestWorld::TestWorld(std::vector<WorldObject> objects) : m_objects(std::move(objects)) {
    // Frames run as fast as they compute: the frame waits are counted on the clock, not slept or
    // spun through, so the game still sees a frame's time pass each frame.
    m_host.SetUnthrottled(true);
    UseProcessDataHome();
    char pattern[] = "/tmp/tolvane_world_XXXXXX";
    m_folder = mkdtemp(pattern);
    m_path = m_folder + "/game.win";
    LiveFolders().push_back(m_folder);
}

TestWorld::~TestWorld() {
    Shutdown();
    // Whatever the case put beside the file (a link to the game's clips, files the game wrote)
    // goes with the folder; a link is removed, never followed.
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
    std::erase(LiveFolders(), m_folder);
}

int32_t TestWorld::ObjectIndex(const std::string& name) const {
    for (size_t i = 0; i < m_objects.size(); ++i)
        if (m_objects[i].name == name) return int32_t(i);
    return m_gameFile.empty() ? -1 : Object_FindByName(name.c_str());
}

bool TestWorld::WriteFile() {
    const std::vector<CompiledFunctionEntry>& functions = txl::CompiledFunctions();
    datafile::DataFileWriter w;
    datafile::GameHeader header;
    header.name = "world";
    header.room_order = {0};  // one empty room, so that frames run their phases
    header.runtime_generation = m_generation;
    if (m_optionFlags) header.option_flags = *m_optionFlags;
    if (m_windowSize) std::tie(header.window_width, header.window_height) = *m_windowSize;
    // Ids made at run time follow the room's placed ones, as in a game the tools write.
    if (m_room)
        for (const datafile::PlacedInstance& placed : m_room->instances)
            header.last_instance_id = std::max(header.last_instance_id, placed.id);
    datafile::write_header(w, header);
    // One code entry per registered function, in registry order: the code index is the row.
    datafile::CodeWriter code(true);
    for (const CompiledFunctionEntry& f : functions) code.add_entry(f.name, {});
    for (const std::string& name : m_extraCode) code.add_entry(name, {});
    code.write(w);
    std::vector<std::optional<datafile::ScriptEntry>> scripts;
    for (size_t i = 0; i < functions.size(); ++i)
        if (std::strncmp(functions[i].name, "txl_Script_", 11) == 0)
            scripts.push_back(datafile::ScriptEntry{functions[i].name + 11, uint32_t(i)});
    datafile::write_scripts(w, scripts);
    std::vector<std::optional<datafile::ObjectEntry>> objects;
    for (const WorldObject& o : m_objects) {
        datafile::ObjectEntry e;
        e.name = o.name;
        e.parent = o.parent.empty() ? -1 : ObjectIndex(o.parent);
        e.sprite = o.sprite;
        e.mask = o.mask;
        e.depth = o.depth;
        e.solid = o.solid;
        e.visible = o.visible;
        e.persistent = o.persistent;
        const std::string prefix = "txl_Object_" + o.name + "_";
        for (size_t i = 0; i < functions.size(); ++i) {
            std::string name = functions[i].name;
            datafile::ObjectEvent event;
            if (name.compare(0, prefix.size(), prefix) != 0 || !ParseEvent(name.substr(prefix.size()), &event)) continue;
            event.code_index = int32_t(i);
            e.events.push_back(event);
        }
        objects.push_back(e);
    }
    datafile::write_objects(w, objects, header.version);
    if (m_room)
        datafile::write_rooms(w, {*m_room});
    else
        datafile::write_stub_rooms(w, {"rm_world"});
    if (m_extraChunks) m_extraChunks(w);
    std::string error;
    return w.write_file(m_path, &error);
}

// A private copy, so that nothing the run does touches the build's file.
bool TestWorld::CopyGameFile() {
    // A copy, not a link: the world's file is its own. The file system copies it, which beats a
    // stream copy through the sanitizer's checked buffers at every boot.
    std::error_code ec;
    std::filesystem::copy_file(m_gameFile, m_path, std::filesystem::copy_options::overwrite_existing, ec);
    return !ec;
}

namespace {
// The world whose run an unhandled error ends: its log goes to the test's output first, as the
// program's console would show it, since the process ends inside the error's report.
const TestWorld* s_runningWorld = nullptr;

void ReportAndRelease() {
    if (s_runningWorld) std::fprintf(stderr, "%s", s_runningWorld->Log().c_str());
    Win32_ReleaseBeforeExit();
}
}  // namespace

bool TestWorld::Boot() {
    // The registry's order decides the code indices the file is written with.
    txl::Install();
    if (m_gameFile.empty() ? !WriteFile() : !CopyGameFile()) return false;
    m_savedRelease = g_DebugConsole;
    m_savedRun = g_ErrorConsole;
    g_DebugConsole = &m_release;
    g_ErrorConsole = &m_run;
    m_release.alsoTo = m_run.alsoTo = &m_log;
    Host_Install(m_useHost ? m_useHost : &m_host);
    g_Switches = RunSwitches{};
    g_Win32 = Win32_ProcessState{};
    g_Win32.mainThread = std::this_thread::get_id();
    // The host is chosen already; the -headless switch would also drop the main loop.
    g_Win32.commandLine = "Tolvane -game \"" + m_path + "\"";
    // The program's own steps before the boot.
    if (!Win32_PrepareRun()) {
        RestoreProcess();
        return false;
    }
    s_runningWorld = this;
    Error_SetBeforeProcessExit(ReportAndRelease);
    m_started = true;
    // The program loads native libraries from its own folder; a world's tests put theirs in the
    // world's folder, which stands for it.
    DLL_SetLibraryFolder(m_folder + "/");
    RunnerGame game;
    game.installCode = txl::Install;
    game.beforeStart = m_beforeStart;
    if (!Runner_Boot(game)) {
        m_started = false;  // nothing was initialised
        RestoreProcess();
        return false;
    }
    m_booted = g_Win32.exitCode == 0 && m_run.text.find("Run_Start\n") != std::string::npos;
    return m_booted;
}

void TestWorld::Shutdown() {
    if (!m_started) return;
    m_started = m_booted = false;
    Runner_ShutdownInput();
    Runner_Shutdown();
    Win32_ResetRunState();
    RestoreProcess();
}

void TestWorld::RestoreProcess() {
    if (s_runningWorld == this) s_runningWorld = nullptr;
    DLL_SetLibraryFolder("");
    if (Win32_GetSchedulerResolution() >= 0) Win32_SetSchedulerResolution(0);  // as the program's end
    Host_Install(nullptr);
    g_DeviceDataMajorVersion = 2;  // as the header of a current game sets it
    g_DebugConsole = m_savedRelease;
    g_ErrorConsole = m_savedRun;
}

CInstance* TestWorld::Create(float x, float y, const std::string& object) {
    // The runner's own creation path: the instance joins the room and its events run.
    if (CInstance* instance = Command_CreateInstance(ObjectIndex(object), x, y, 0, nullptr, nullptr)) return instance;
    CInstance* instance = Instance_Create(x, y, ObjectIndex(object));  // no room yet
    RunEvent(instance, EVENT_CREATE, 0);
    return instance;
}

void TestWorld::RunEvent(CInstance* instance, int32_t type, int32_t subevent) {
    CEvent* event = instance->m_object ? instance->m_object->FindEvent(type, subevent) : nullptr;
    if (!event || !event->code) return;
    RValue result;
    RValue_InitUndefined(&result);
    result.flags = 0;
    Code_ExecuteReport(instance, instance, event->code, &result, 0);
    RValue_Free(&result);
}

void TestWorld::Step(int32_t frames) {
    if (frames <= 0) return;
    g_Win32.running = 1;
    g_Win32.frameLimit = int32_t(g_Win32.loopTurns) + frames;
    Win32_MainLoop();
    g_Win32.frameLimit = -1;
}

int64_t TestWorld::FramesRun() const { return g_Win32.loopTurns; }

txl::Value TestWorld::Get(CInstance* instance, const txl::VariableName& name) const {
    return txl::Member(instance, name.id).Get();
}

txl::Value TestWorld::Global(const txl::VariableName& name) const { return txl::Member(g_GlobalObject, name.id).Get(); }
