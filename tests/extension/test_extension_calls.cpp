// Binding and calling native library functions: every call shape, the limits of a definition,
// the runner interface table a library receives, the -ext switch, missing libraries, the
// plain-name rule and the display-mode library.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <dlfcn.h>
#include <unistd.h>

#include "CaptureConsole.h"
#include "CommandLine.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_Services.h"
#include "Extension_DLL.h"
#include "Extension_Interface.h"
#include "Extension_Main.h"
#include "ExtensionTestSupport.h"
#include "Game_Load.h"
#include "Game_Options.h"
#include "HostDisplayModes.h"
#include "HostSystem_Headless.h"
#include "LoadSave.h"
#include "ReplacedNeed.h"

using namespace exttest;

namespace {

class ExtensionCalls : public testing::Test {
protected:
    void SetUp() override {
        DLL_SetLibraryFolder(TEST_LIBRARY_DIR);
        g_Switches.extensionCallsOff = false;
    }
    void TearDown() override {
        Extension_Reset();
        DLL_SetLibraryFolder("");
        g_Switches.extensionCallsOff = false;
        HostDisplay_Reset();
    }

    // Defines the export with kinds ('s' text, 'n' number) and calls it with the values.
    Val Call(const char* name, const std::string& kinds, bool returnsText, std::vector<Val> args) {
        int32_t flags[16] = {};
        for (size_t i = 0; i < kinds.size(); ++i) flags[i] = kinds[i] == 's';
        const int32_t index = DLL_Define("exttest.dll", name, false, int(kinds.size()), flags, returnsText);
        EXPECT_GE(index, 0) << name;
        std::vector<RValue> raw;
        for (const Val& a : args) raw.push_back(a.v);
        Val result;
        DLL_Call(nullptr, nullptr, index, int(raw.size()), raw.data(), &result.v);
        return result;
    }
    double Number(const char* name) { return Call(name, "", false, {}).v.real; }
};

TEST_F(ExtensionCalls, EveryArgumentShapeArrivesInOrderAndType) {
    struct Case {
        const char* name;
        std::string kinds;
        bool text;
        std::vector<Val> args;
        std::string expected;
    } cases[] = {
        {"t_none", "", false, {}, "42"},
        {"t_none_text", "", true, {}, "none"},
        {"t_n", "n", false, {Val(3.5)}, "7"},
        {"t_s", "s", true, {Val("a")}, "'a'"},
        {"t_ns", "ns", true, {Val(1.0), Val("b")}, "1,'b'"},
        {"t_sn", "sn", true, {Val("c"), Val(2.0)}, "'c',2"},
        {"t_nn", "nn", false, {Val(10.0), Val(4.0)}, "6"},
        {"t_snsn", "snsn", true, {Val("w"), Val(1.0), Val("x"), Val(2.0)}, "'w',1,'x',2"},
        {"t_nsns", "nsns", true, {Val(3.0), Val("y"), Val(4.0), Val("z")}, "3,'y',4,'z'"},
        // A text where a number is declared arrives as 0; a number where a text is declared as null.
        {"t_nsns", "nsns", true, {Val("no"), Val(5.0), Val(6.0), Val("q")}, "0,null,6,'q'"},
        {"t_nnns", "nnns", false, {Val(1.0), Val(2.0), Val(3.0), Val("four")}, "10"},
        {"t_n5", "nnnnn", false, {Val(1.0), Val(2.0), Val(3.0), Val(4.0), Val(5.0)}, "54321"},
        {"t_n16", std::string(16, 'n'), true,
         {Val(0.0), Val(1.0), Val(2.0), Val(3.0), Val(4.0), Val(5.0), Val(6.0), Val(7.0), Val(8.0), Val(9.0), Val(10.0),
          Val(11.0), Val(12.0), Val(13.0), Val(14.0), Val(15.0)},
         "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15"},
        {"t_null_text", "", true, {}, ""},
    };
    for (Case& c : cases) {
        Val r = Call(c.name, c.kinds, c.text, c.args);
        if (c.text) {
            EXPECT_EQ(RValue_Kind(&r.v), KIND_STRING) << c.name;
            EXPECT_EQ(r.Text(), c.expected) << c.name;
        } else {
            char text[64];
            std::snprintf(text, sizeof text, "%g", r.v.real);
            EXPECT_EQ(text, c.expected) << c.name;
        }
    }
}

TEST_F(ExtensionCalls, DefinitionsOutsideTheLimitsAreRefusedBeforeLoading) {
    ConsoleCapture release(g_DebugConsole), run(g_ErrorConsole);
    const int32_t numbers[17] = {};
    EXPECT_EQ(DLL_Define("nowhere.dll", "wide", false, 17, numbers, false), -1);
    EXPECT_EQ(release.Text(), "ERROR :: DLL_Define :: function wide has too many parameters (limit 16) - has 17\n");
    const int32_t oneText[16] = {0, 0, 0, 1};
    EXPECT_EQ(DLL_Define("nowhere.dll", "mixed", false, 5, oneText, false), -1);
    EXPECT_NE(release.Text().find("function mixed has more than 4 parameters and they are not all numbers\n"),
              std::string::npos);
    EXPECT_EQ(run.Text(), "");  // no library was looked for
}

TEST_F(ExtensionCalls, RedefiningKeepsTheIndexAndAWrongCountCallsNothing) {
    const int32_t kinds[16] = {};
    const int32_t first = DLL_Define("exttest.dll", "t_nn", false, 2, kinds, false);
    const int32_t again = DLL_Define("exttest.dll", "t_nn", false, 2, kinds, true);
    EXPECT_EQ(first, again);
    EXPECT_TRUE(DLL_GetFunction(first)->returnsString);
    Val a(1.0), result;
    DLL_Call(nullptr, nullptr, first, 1, &a.v, &result.v);
    EXPECT_EQ(RValue_Kind(&result.v), KIND_NUMBER);
    EXPECT_EQ(result.v.real, 0);
    // An unknown export is a failure with its argument kinds named.
    ConsoleCapture run(g_ErrorConsole);
    EXPECT_EQ(DLL_Define("exttest.dll", "no_such", false, 2, kinds, false), -1);
    EXPECT_NE(run.Text().find("Could not find function \"no_such\" in \""), std::string::npos);
    EXPECT_NE(run.Text().find("with argument types [0, 0].\n"), std::string::npos);
}

TEST_F(ExtensionCalls, TheExtSwitchCallsNothing) {
    g_Switches.extensionCallsOff = true;
    Val r = Call("t_none", "", false, {});
    EXPECT_EQ(r.v.real, 0);
}

TEST_F(ExtensionCalls, FreeingALibraryMakesItsFunctionsAnswerZero) {
    const int32_t kinds[16] = {};
    const int32_t index = DLL_Define("exttest.dll", "t_none", false, 0, kinds, false);
    DLL_Free("exttest.dll");
    EXPECT_EQ(DLL_GetFunction(index)->module, nullptr);
    Val result;
    DLL_Call(nullptr, nullptr, index, 0, nullptr, &result.v);
    EXPECT_EQ(result.v.real, 0);
    EXPECT_EQ(Number("t_none"), 42);  // defining again loads it again
    // The new load may lie elsewhere: the record takes the entry of the new load.
    const DLL_RFunction* again = DLL_GetFunction(index);
    ASSERT_NE(again->module, nullptr);
    EXPECT_EQ(again->entry, dlsym(again->module, "t_none"));
}

TEST_F(ExtensionCalls, RegisterCallbacksFunctionsGetTheFourEntriesOnEveryDefinition) {
    const int32_t kinds[16] = {};
    const int32_t first = DLL_Define("exttest.dll", "t_RegisterCallbacks", false, 0, kinds, false);
    EXPECT_EQ(DLL_Define("exttest.dll", "t_RegisterCallbacks", false, 0, kinds, false), first);
    EXPECT_EQ(Number("t_registered"), 2);
}

// Only a plain file name in the library folder is ever loaded.
TEST_F(ExtensionCalls, LibrariesLoadOnlyByPlainNameFromTheProgramFolder) {
    const int32_t kinds[16] = {};
    for (const char* name : {"../exttest.dll", "/tmp/exttest.dll", "sub\\exttest.dll", "..", ""}) {
        ConsoleCapture run(g_ErrorConsole);
        EXPECT_EQ(DLL_Define(name, "t_none", false, 0, kinds, false), -1) << name;
        EXPECT_NE(run.Text().find("is not a plain file name"), std::string::npos) << name;
    }
    std::string path;
    void* module = DLL_Load("exttest.dll", "t_none", true, &path);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(path, std::string(TEST_LIBRARY_DIR) + "libexttest.so");
    dlclose(module);  // the library's state starts afresh for the next test that loads it
}

// The host in use for a case, with what it was asked of native libraries; `refusal` is the reason
// it gives for every load once set.
class LibraryHost : public HostSystem_Headless {
public:
    LibraryHost() { Host_Install(this); }
    ~LibraryHost() override { Host_Install(nullptr); }
    void* LoadLibrary(const char* path, std::string* error) override {
        loads.push_back(path);
        if (refusal.empty()) return HostSystem_Headless::LoadLibrary(path, error);
        *error = refusal;
        return nullptr;
    }
    void* FindSymbol(void* library, const char* name) override {
        symbols.push_back(name);
        return HostSystem_Headless::FindSymbol(library, name);
    }
    void FreeLibrary(void* library) override {
        frees.push_back(library);
        HostSystem_Headless::FreeLibrary(library);
    }
    std::vector<std::string> loads, symbols;
    std::vector<void*> frees;
    std::string refusal;
};

// The loader opens, searches and lets go of libraries through the host alone, by their paths in
// the library folder; a load the host refuses is said with the host's reason.
TEST_F(ExtensionCalls, LibrariesGoThroughTheHostsDoor) {
    LibraryHost host;
    const std::string path = std::string(TEST_LIBRARY_DIR) + "libexttest.so";
    const int32_t kinds[16] = {};
    const int32_t index = DLL_Define("exttest.dll", "t_none", false, 0, kinds, false);
    ASSERT_GE(index, 0);
    EXPECT_EQ(host.loads, std::vector<std::string>{path});
    EXPECT_EQ(host.symbols, std::vector<std::string>{"t_none"});
    void* const module = DLL_GetFunction(index)->module;
    DLL_Free("exttest.dll");
    EXPECT_EQ(host.frees, std::vector<void*>{module});

    host.refusal = "refused by the host";
    ConsoleCapture run(g_ErrorConsole);
    EXPECT_EQ(DLL_Define("exttest.dll", "t_n", false, 1, kinds, false), -1);
    EXPECT_EQ(host.loads, (std::vector<std::string>{path, path}));
    const std::string said = "LoadLibraryW(\"" + path + "\") for function \"t_n\" failed with error code 8";
    EXPECT_NE(run.Text().find(said + " (\"refused by the host\")"), std::string::npos) << run.Text();
    // Names that are not plain file names never reach the host.
    EXPECT_EQ(DLL_Define("../exttest.dll", "t_n", false, 1, kinds, false), -1);
    EXPECT_EQ(host.loads.size(), 2u);
}

// With no folder named, libraries load from the running program's own folder (here the test
// program's, beside which the test library is built), never from the game file's folder: a
// library put beside the game is not found, and the path tried is in the program's folder.
TEST_F(ExtensionCalls, ALibraryBesideTheGameFileIsNeverLoaded) {
    char pattern[] = "/tmp/tolvane_extgame_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    static std::string s_gameFolder;
    s_gameFolder = std::string(pattern) + "/";
    std::filesystem::copy_file(std::string(TEST_LIBRARY_DIR) + "libexttest.so", s_gameFolder + "libplanted.so");
    LoadSave_SetDirectories([]() -> const std::string& { return s_gameFolder; }, nullptr);
    DLL_SetLibraryFolder("");
    ASSERT_EQ(std::filesystem::canonical(DLL_LibraryFolder()), std::filesystem::canonical(TEST_LIBRARY_DIR));
    EXPECT_FALSE(DLL_LibraryExists("planted.dll"));
    {
        ConsoleCapture run(g_ErrorConsole);
        std::string path;
        EXPECT_EQ(DLL_Load("planted.dll", "t_none", false, &path), nullptr);
        EXPECT_EQ(path, DLL_LibraryFolder() + "planted.dll");
        EXPECT_NE(run.Text().find("File doesn't exist."), std::string::npos) << run.Text();
    }
    std::string path;
    void* module = DLL_Load("exttest.dll", "t_none", true, &path);
    EXPECT_NE(module, nullptr);
    EXPECT_EQ(path, DLL_LibraryFolder() + "libexttest.so");
    if (module) dlclose(module);
    LoadSave_SetDirectories(nullptr, nullptr);
    std::filesystem::remove_all(pattern);
}

// A game file naming the test library: binding, the initialisation with the table, and the table's slots.
class ExtensionSetup : public ExtensionCalls {
protected:
    void Load(const std::string& file) {
        datafile::ExtensionPackage p;
        p.name = "exttest";
        p.version = "3.1";
        p.options = {datafile::ExtensionOption{"rate", "1.5", 1}, datafile::ExtensionOption{"name", "x", 2}};
        datafile::ExtensionFile f;
        f.file_name = file;
        auto add = [&](const char* name, int32_t id, std::vector<int32_t> kinds, int32_t ret) {
            datafile::ExtensionFunction fn;
            fn.name = name;
            fn.external_name = name;
            fn.id = id;
            fn.arg_kinds = kinds;
            fn.return_kind = ret;
            f.functions.push_back(fn);
        };
        add("t_table_size", 0, {}, 2);
        add("t_initialised", 1, {}, 2);
        add("t_slot_is_null", 2, {2}, 2);
        add("t_word_at", 3, {2}, 2);
        add("t_base64", 4, {1, 2}, 1);
        add("t_option_real", 5, {1, 1}, 2);
        add("t_version", 6, {1}, 1);
        add("t_mutex", 7, {}, 2);
        add("t_print", 8, {1}, 2);
        p.files.push_back(f);
        std::string error;
        ASSERT_TRUE(LoadChunk(ChunkFile({p}), &error)) << error;
        Extension_Setup();
    }
    Val ById(int32_t id, std::vector<Val> args) {
        std::vector<RValue> raw;
        for (const Val& a : args) raw.push_back(a.v);
        Val result;
        EXPECT_TRUE(Extension_CallById(nullptr, nullptr, id, int(raw.size()), raw.data(), &result.v));
        return result;
    }
};

TEST_F(ExtensionSetup, TheLibraryReceivesTheTableOnceWithItsSlots) {
    Load("exttest.dll");
    EXPECT_EQ(ById(0, {}).v.real, 800);
    EXPECT_EQ(ById(1, {}).v.real, 1);
    EXPECT_EQ(ById(2, {Val(31.0)}).v.real, 1);  // slot 31 is empty
    for (double slot : {0.0, 30.0, 32.0, 53.0, 56.0, 99.0}) EXPECT_EQ(ById(2, {Val(slot)}).v.real, 0) << slot;
    EXPECT_EQ(ById(3, {Val(54.0)}).v.real, 0);  // the data word kept at 0
    // Base64 of three bytes needs eight bytes of output.
    EXPECT_EQ(ById(4, {Val("abc"), Val(8.0)}).Text(), "YWJj");
    EXPECT_EQ(ById(4, {Val("abc"), Val(7.0)}).Text(), "false");
    EXPECT_EQ(ById(5, {Val("exttest"), Val("rate")}).v.real, 1.5);
    EXPECT_EQ(ById(5, {Val("nothing"), Val("rate")}).v.real, 0);
    EXPECT_EQ(ById(6, {Val("exttest")}).Text(), "3.1");
    EXPECT_EQ(ById(7, {}).v.real, 1);
    ConsoleCapture run(g_ErrorConsole);
    ById(8, {Val("hi")});
    EXPECT_EQ(run.Text(), "lib says hi\n");
    // Ids without a binding are not calls.
    Val result;
    EXPECT_FALSE(Extension_CallById(nullptr, nullptr, 9, 0, nullptr, &result.v));
    EXPECT_FALSE(Extension_CallById(nullptr, nullptr, -1, 0, nullptr, &result.v));
}

// The outside audio and window-command libraries are not part of this system: their functions
// bind to nothing and answer 0.
TEST_F(ExtensionSetup, FunctionsOfAMissingLibraryAnswerZero) {
    ConsoleCapture run(g_ErrorConsole);
    ASSERT_TRUE(LoadChunk(ChunkFile({datafile::single_function_package("audio", "fmodtxs.dll", "FMODTXS_Init", {2})})));
    Extension_Setup();
    Val result = ById(0, {Val(1.0)});
    EXPECT_EQ(RValue_Kind(&result.v), KIND_NUMBER);
    EXPECT_EQ(result.v.real, 0);
    EXPECT_NE(run.Text().find("for function \"FMODTXS_Init\" failed with error code"), std::string::npos);
    EXPECT_NE(run.Text().find("File doesn't exist."), std::string::npos);
}

// The display-mode library: display_set_all through the display layer, flags masked to test and
// full screen.
TEST_F(ExtensionSetup, TheDisplayModeLibrarySetsModesOfTheList) {
    DLL_SetLibraryFolder(VIDMODE_LIBRARY_DIR);
    ASSERT_TRUE(LoadChunk(
        ChunkFile({datafile::single_function_package("vidmode", "vidmode.dll", "display_set_all", {2, 2, 2, 2, 2})})));
    Extension_Setup();
    HostDisplay_Reset();
    const HostDisplayMode start = HostDisplay_Current();
    const HostDisplayMode other = HostDisplay_Modes().back();
    ASSERT_FALSE(other == start);
    auto set = [&](double w, double h, double r, double d, double flags) {
        return ById(0, {Val(w), Val(h), Val(r), Val(d), Val(flags)}).v.real;
    };
    EXPECT_EQ(set(other.width, other.height, 0, 0, 2), 1);  // a test changes nothing
    EXPECT_EQ(HostDisplay_Current(), start);
    EXPECT_EQ(set(123, 45, 0, 0, 0), 0);  // not a mode of the list
    EXPECT_EQ(set(other.width, other.height, 0, 0, 1 | 4), 1);  // the save-to-settings bit is dropped
    EXPECT_EQ(HostDisplay_Current(), other);
    EXPECT_EQ(set(0, 0, 0, 0, 0), 1);  // all zero keeps the mode
    EXPECT_EQ(HostDisplay_Current(), other);
}

// The options file names a library for the pre-graphics call: only a plain name beside the
// program is taken; later names are not tried once one exists.
TEST_F(ExtensionCalls, PreGraphicsInitTakesTheFirstPlainNameThatExists) {
    ConsoleCapture release(g_DebugConsole);
    EXPECT_EQ(Extension_RunPreGraphicsInit("../exttest.dll|/tmp/exttest.dll|missing.dll|exttest.dll", "PreGraphicsInitialisation", "arg"), 0);
    Val text = Call("t_last_text", "", true, {});
    EXPECT_EQ(text.Text(), "pre:arg");
    EXPECT_EQ(Extension_RunPreGraphicsInit("../exttest.dll|gone.dll", "PreGraphicsInitialisation", ""), -1);
    EXPECT_EQ(release.Text(), "Failed to initialized extension, tried files: ../exttest.dll|gone.dll.\n");
}

// The reset unloads whatever the area loaded, the pre-graphics call's library too: the next run
// loads it afresh, so its initialisation happens once more and only once.
TEST_F(ExtensionCalls, TheResetUnloadsEveryLibraryTheAreaLoaded) {
    const std::string path = std::string(TEST_LIBRARY_DIR) + "libexttest.so";
    auto loaded = [&] {
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (module) dlclose(module);
        return module != nullptr;
    };
    ASSERT_FALSE(loaded());
    EXPECT_EQ(Extension_RunPreGraphicsInit("exttest.dll", "PreGraphicsInitialisation", "arg"), 0);
    EXPECT_EQ(Call("t_last_text", "", true, {}).Text(), "pre:arg");  // one library, kept loaded
    EXPECT_TRUE(loaded());
    Extension_Reset();
    EXPECT_FALSE(loaded());
}

TEST_F(ExtensionCalls, TheOptionsFileCallsThePreGraphicsExportOfEachSection) {
    static std::vector<std::string> s_calls;
    s_calls.clear();
    const NeedObserver<Game_Services, &GameLoaderServices::preGraphicsInit> preGraphicsInitObserver{[](const char* files, const char* exportName, const char* text) {
        s_calls.push_back(std::string(files) + ";" + exportName + ";" + text);
    }};
    OptionsIni ini;
    ini.Parse("[First]\nPreGraphicsInitFile=a.dll|b.dll\nPreGraphicsInitArg=one\n[Windows]\nSleepMargin=3\n"
              "[Second]\nPreGraphicsInitFile=c.dll\n");
    Game_ReadOptionsIni(&ini);
    EXPECT_EQ(s_calls, (std::vector<std::string>{"c.dll;PreGraphicsInitialisation;",
                                                 "a.dll|b.dll;PreGraphicsInitialisation;one"}));
}

}  // namespace

namespace {

// The script built-ins over the same machinery, called as scripts call them.
class ExtensionBuiltins : public ExtensionSetup {
protected:
    void SetUp() override {
        ExtensionSetup::SetUp();
        static bool registered = false;
        if (!registered) {
            Extension_RegisterPackageFunctions();
            Extension_RegisterExternalFunctions();
            registered = true;
        }
        m_extensionFind.Replace(Extension_FindFunctionId);
        m_extensionCall.Replace(Extension_CallById);
    }
    Val Builtin(const char* name, std::vector<Val> args) {
        int id = -1;
        EXPECT_TRUE(Function_Find(name, &id)) << name;
        std::vector<RValue*> pointers;
        for (Val& a : args) pointers.push_back(&a.v);
        Val result;
        Function_CallByIndex(nullptr, nullptr, result.v, int(pointers.size()), id, pointers.data());
        return result;
    }
    NeedFault<Runtime_Hooks, &RuntimeHooks::extensionFind> m_extensionFind;
    NeedFault<Runtime_Hooks, &RuntimeHooks::extensionCall> m_extensionCall;
};

TEST_F(ExtensionBuiltins, PackagesAndExternalFunctionsAnswerScripts) {
    Load("exttest.dll");
    EXPECT_EQ(Builtin("extension_exists", {Val("exttest")}).v.real, 1);
    EXPECT_EQ(Builtin("extension_exists", {Val("")}).v.real, 0);
    EXPECT_EQ(Builtin("extension_get_version", {Val("exttest")}).Text(), "3.1");
    EXPECT_EQ(Builtin("extension_get_option_value", {Val("exttest"), Val("rate")}).v.real, 1.5);
    EXPECT_EQ(Builtin("extension_get_option_count", {Val("exttest")}).v.real, 2);
    // A package function resolves by name to its id past the built-ins and is called through it.
    EXPECT_EQ(Builtin("t_table_size", {}).v.real, 800);

    const int32_t index = int32_t(
        Builtin("external_define", {Val("exttest.dll"), Val("t_ns"), Val(0.0), Val(1.0), Val(2.0), Val(2.0), Val(1.0)})
            .v.real);
    ASSERT_GE(index, 0);
    EXPECT_EQ(Builtin("external_call", {Val(double(index)), Val(7.0), Val("t")}).Text(), "7,'t'");
    EXPECT_EQ(Builtin("external_call", {Val(-1.0)}).v.real, -1);
    // Five numbers (type 0) bind; the same five with one typed 2 are refused as a runtime error.
    auto defineFive = [&](double secondType) {
        return Builtin("external_define", {Val("exttest.dll"), Val("t_n5"), Val(0.0), Val(0.0), Val(5.0), Val(0.0),
                                           Val(secondType), Val(0.0), Val(0.0), Val(0.0)});
    };
    const int32_t five = int32_t(defineFive(0).v.real);
    ASSERT_GE(five, 0);
    EXPECT_EQ(Builtin("external_call", {Val(double(five)), Val(1.0), Val(2.0), Val(3.0), Val(4.0), Val(5.0)}).v.real,
              54321);
    try {
        defineFive(2);
        ADD_FAILURE() << "no error was reported";
    } catch (const QBTXLException& e) {
        EXPECT_NE(std::string(e.what()).find("DLL functions with more than 4 arguments cannot have string arguments"),
                  std::string::npos);
    }
}

}  // namespace

// The table's path entries answer true with the resolved path in the caller's buffer, false when
// it does not fit.
TEST(RunnerInterfaceTable, PathEntriesResolveIntoTheCallersBuffer) {
    static std::string dir;
    char pattern[] = "/tmp/tolvane_ext_XXXXXX";
    dir = std::string(mkdtemp(pattern)) + "/";
    LoadSave_SetDirectories([]() -> const std::string& { return dir; }, []() -> const std::string& { return dir; });
    QBRunnerInterface table;
    RunnerInterface_Fill(&table);
    using PathEntry = bool (*)(char*, int32_t, const char*);
    for (size_t slot : {62u, 64u}) {  // bundle path, save path
        const PathEntry entry = reinterpret_cast<PathEntry>(table.slots[slot]);
        char out[1024];
        ASSERT_TRUE(entry(out, sizeof out, "notes.txt")) << slot;
        EXPECT_EQ(std::string(out), dir + "notes.txt") << slot;
        EXPECT_FALSE(entry(out, 8, "notes.txt")) << slot;
    }
    LoadSave_SetDirectories(nullptr, nullptr);
    rmdir(dir.c_str());
}
