#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Console.h"
#include "HostSystem.h"
#include "HostSystem_Headless.h"
#include "LoadSave.h"
#include "Run_Zip.h"

namespace {

std::string s_saveArea;  // ends in '/'
const std::string& FuzzSaveArea() { return s_saveArea; }

// The save area is the run's own: it goes when the run ends.
void FuzzRemoveSaveArea() {
    std::error_code ignored;
    if (!s_saveArea.empty()) std::filesystem::remove_all(s_saveArea, ignored);
}

std::string FuzzSlashes(std::string text) {
    for (char& c : text)
        if (c == '\\') c = '/';
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_DebugConsole = g_NullConsole;
    g_ErrorConsole = g_NullConsole;
    static HostSystem_Headless host;
    Host_Install(&host);
    char pattern[] = "/tmp/tolvane_fuzz_zip_XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    s_saveArea = std::string(pattern) + "/";
    std::atexit(FuzzRemoveSaveArea);
    LoadSave_SetDirectories(nullptr, FuzzSaveArea);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    // As text "folder\0path": an accepted path folds to a place below the folder.
    std::string text(reinterpret_cast<const char*>(data), size);
    size_t cut = text.find('\0');
    if (cut != std::string::npos) {
        std::string folder = text.substr(0, cut), path = text.substr(cut + 1);
        if (path.find('\0') == std::string::npos && !folder.empty() && folder[0] == '/' &&
            Zip_IsPathInside(folder.c_str(), path.c_str())) {
            std::string base = Host()->FullPath(FuzzSlashes(folder));
            std::string full = Host()->FullPath(FuzzSlashes(path));
            // The check is case-blind on the folder; compare the folded tail only.
            if (base != "/" && (full.size() <= base.size() || full[base.size()] != '/')) __builtin_trap();
        }
    }
    // As an archive: extract it and make sure the save area holds nothing but the target.
    std::string target = s_saveArea + "out";
    Zip_UnzipMemoryToFolder(data, size, target.c_str());
    for (const auto& entry : std::filesystem::directory_iterator(s_saveArea))
        if (entry.path().filename() != "out") __builtin_trap();
    std::filesystem::remove_all(target);
    return 0;
}
