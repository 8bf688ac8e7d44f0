#include "Extension_Main.h"

#include <string>
#include <vector>

#include "Code_Args.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_String.h"
#include "CommandLine.h"
#include "Console.h"
#include "Extension_Class.h"
#include "Extension_DLL.h"
#include "Extension_Interface.h"
#include "Game_Load.h"
#include "HostDisplayModes.h"
#include "HostSystem.h"
#include "Run_Process.h"
#include "Script_Main.h"

namespace {

constexpr const char* kSkippedFolder = "QuiboGames";

struct Binding {
    int32_t dllIndex = -1;
    int32_t kind = -1;  // 0: a native library function
    CExtensionFunction* function = nullptr;
};
std::vector<Binding> s_bindings;

bool IsScriptFile(const std::string& fileName) {
    const size_t dot = fileName.rfind('.');
    return dot != std::string::npos && fileName.compare(dot + 1, 3, "txl") == 0;
}

int32_t DisplaySetMode(int32_t width, int32_t height, int32_t refresh, int32_t depth, int32_t flags) {
    return HostDisplay_SetMode(width, height, refresh, depth, flags) ? 1 : 0;
}

void MinimiseWindow() { Host()->MinimiseWindow(); }
const ExtensionWindowHost kWindowHost{Win32_SetCloseFilter, MinimiseWindow};
const void* s_audioHost = nullptr;

bool ReadChunk(const DataChunk& chunk, const DataFileView& file) {
    if (chunk.size == 0) return true;
    std::string error;
    if (!Extension_LoadChunk(file.data, file.size, chunk.offset, chunk.size, &error))
        return Game_LoadError("Malformed EXTN chunk: %s\n", error.c_str());
    Extension_Setup();
    return true;
}

bool RunPass(bool initialise) {
    for (const auto& package : Extension_Packages()) {
        if (!package) continue;
        for (const auto& file : package->files) {
            const std::string& name = initialise ? file->initName : file->finalName;
            if (name.empty()) continue;
            int32_t script = Script_FindId(("txl_Script_" + name).c_str());
            if (script < 0) script = Script_FindId(name.c_str());
            RValue result;
            RValue_InitUndefined(&result);
            if (script >= 0) {
                const bool ok = Script_Perform(script >= 100000 ? script - 100000 : script, nullptr, nullptr, 0, &result, nullptr);
                RValue_Free(&result);
                if (!ok) {
                    Error_Report("%s", g_LastErrorText && g_LastErrorText->text ? g_LastErrorText->text : "");
                    return false;
                }
                continue;
            }
            const CExtensionFunction* f = package->FindFunction(name.c_str());
            if (!f) {
                Error_Report(initialise ? "Could not locate initialization function %s" : "Could not locate finalization function %s",
                             name.c_str());
                return false;
            }
            Extension_CallById(nullptr, nullptr, f->id, 0, nullptr, &result);
            RValue_Free(&result);
        }
    }
    return true;
}

}  // namespace

void Extension_InstallChunkReader() { Game_SetChunkReader(GamePass::First, DataFile_Tag("EXTN"), ReadChunk); }

void Extension_Setup() {
    auto& packages = Extension_Packages();
    int32_t largest = 0;
    for (const auto& p : packages)
        if (p && p->folder != kSkippedFolder)
            for (const auto& file : p->files)
                for (const auto& f : file->functions) largest = std::max(largest, f->id);
    s_bindings.assign(size_t(largest) + 1, Binding{});
    static const char* const kInitialiseNames[] = {
        "?QBExtensionInitialise@@YAXPEBUQBRunnerInterface@@_K@Z", "?QBExtensionInitialise@@YA_NPEBUQBRunnerInterface@@_K@Z",
        "?QBExtensionInitialise@@YANPEBUQBRunnerInterface@@_K@Z", "QBExtensionInitialise"};
    for (const auto& p : packages) {
        if (!p || p->folder == kSkippedFolder) continue;
        for (const auto& file : p->files) {
            if (IsScriptFile(file->fileName)) continue;
            for (const auto& f : file->functions) {
                f->package = p.get();
                int32_t kinds[kExtensionMaxArgs] = {};
                for (int a = 0; a < kExtensionMaxArgs; ++a) kinds[a] = f->ArgKind(a) == kExtensionArgKindString ? 1 : 0;
                Binding& b = s_bindings[size_t(f->id)];
                b.function = f.get();
                b.dllIndex = DLL_Define(file->fileName.c_str(), f->externalName.c_str(), f->callingKind != 12, f->argCount,
                                        kinds, f->returnKind == kExtensionArgKindString);
                b.kind = 0;
            }
            for (const char* name : kInitialiseNames) {
                const int32_t index = DLL_Define(file->fileName.c_str(), name, false, 0, nullptr, false);
                if (index < 0) continue;
                QBRunnerInterface table;
                RunnerInterface_Fill(&table);
                reinterpret_cast<void (*)(const void*, uint64_t)>(DLL_GetFunction(index)->entry)(
                    &table, kRunnerInterfaceSize);
                break;
            }
            // The display layer is handed over by one narrow entry rather than the fixed table.
            const int32_t attach = DLL_Define(file->fileName.c_str(), kExtensionDisplayAttach, false, 0, nullptr, false);
            if (attach >= 0)
                reinterpret_cast<void (*)(ExtensionDisplaySetMode)>(DLL_GetFunction(attach)->entry)(DisplaySetMode);
            // The window and the audio go to a library that loads and asks for them; a missing one
            // has been reported already.
            if (!DLL_LibraryExists(file->fileName.c_str())) continue;
            const int32_t window = DLL_Define(file->fileName.c_str(), kExtensionWindowAttach, false, 0, nullptr, false);
            if (window >= 0)
                reinterpret_cast<void (*)(const void*)>(DLL_GetFunction(window)->entry)(&kWindowHost);
            const int32_t audio = DLL_Define(file->fileName.c_str(), kExtensionAudioAttach, false, 0, nullptr, false);
            if (audio >= 0 && s_audioHost)
                reinterpret_cast<void (*)(const void*)>(DLL_GetFunction(audio)->entry)(s_audioHost);
        }
    }
}

void Extension_SetAudioHost(const void* host) { s_audioHost = host; }

bool Extension_CallById(QBObjectBase* self, QBObjectBase* other, int32_t id, int argc, RValue* args, RValue* result) {
    if (id < 0 || size_t(id) >= s_bindings.size() || s_bindings[size_t(id)].kind != 0) return false;
    DLL_Call(self, other, s_bindings[size_t(id)].dllIndex, argc, args, result);
    return true;
}

bool Extension_Initialize() { return RunPass(true); }
bool Extension_Finalize() { return RunPass(false); }

void Extension_Reset() {
    s_bindings.clear();
    Extension_ClearPackages();
    DLL_Reset();
}

int32_t Extension_RunPreGraphicsInit(const char* files, const char* exportName, const char* text) {
    const std::string list = files ? files : "";
    size_t start = 0;
    while (start <= list.size()) {
        const size_t bar = list.find('|', start);
        const std::string name = list.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        // Only a plain file name beside the program: the options file cannot point at native
        // code anywhere else.
        if (!name.empty() && name.find_first_of("/\\") == std::string::npos && name != "." && name != "..") {
            if (DLL_LibraryExists(name.c_str()))
                return DLL_CallStringExport(name.c_str(), exportName, text ? text : "");
        }
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    Runner_ReleaseConsole()->Output("Failed to initialized extension, tried files: %s.\n", list.c_str());
    return -1;
}
