#include "Win32_Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Console.h"
#include "Game_Load.h"
#include "HostSystem.h"
#include "LoadSave.h"
#include "MemoryManager.h"
#include "Support.h"
#include "Win32_Support.h"

namespace {

std::string s_temporaryDirectory;  // with its trailing '/', empty until made
std::string s_cacheDirectory;

std::string Slashes(const char* path) {
    std::string s = path ? path : "";
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

char* CopyText(const std::string& text) {
    auto* copy = static_cast<char*>(MemoryManager_Alloc(text.size() + 1, __FILE__, __LINE__, false));
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

const char* GameNameOrDefault() { return g_GameHeader.name.empty() ? "Tarnix" : g_GameHeader.name.c_str(); }

// Removes what the open folder descriptor holds, depth first, without following links: every
// entry is looked at with its own lstat-like query and a link is unlinked as a link.
bool RemoveContents(int folder) {
    DIR* dir = fdopendir(folder);
    if (!dir) {
        ::close(folder);
        return false;
    }
    bool ok = true;
    while (dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        struct stat st;
        if (fstatat(dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            ok = false;
            break;
        }
        if (S_ISDIR(st.st_mode)) {
            int child = openat(dirfd(dir), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child < 0 || !RemoveContents(child) || unlinkat(dirfd(dir), name, AT_REMOVEDIR) != 0) {
                ok = false;
                break;
            }
        } else if (unlinkat(dirfd(dir), name, 0) != 0) {
            ok = false;
            break;
        }
    }
    closedir(dir);
    return ok;
}

// A folder that is ours alone: a real folder (not a link), owned by this user, that nobody
// else may write into.
bool IsPrivateFolder(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    return st.st_uid == geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

bool Directory_Exists(const char* path) {
    struct stat st;
    return path && *path && stat(Slashes(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool File_Exists(const char* path) {
    struct stat st;
    return path && *path && stat(Slashes(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Directory_Create(const char* path) {
    return path && *path && mkdir(Slashes(path).c_str(), 0777) == 0;
}

bool Directory_CreateRecursive(const char* path) {
    if (!path || !*path) return false;
    if (Directory_Exists(path)) return true;
    char* parent = Support_GetFilePath(path, false);
    const bool parentOk = !*parent || Directory_CreateRecursive(parent);
    MemoryManager_Free(parent);
    if (!parentOk) return false;
    if (Directory_Create(path) || errno == EEXIST) return true;
    g_DebugConsole->Output("Error creating directory %s\n", path);
    return false;
}

bool Directory_RemoveRecursive(const char* path) {
    return path && *path && Directory_RemoveRecursiveAt(AT_FDCWD, Slashes(path).c_str());
}

bool Directory_RemoveRecursiveAt(int folder, const char* name) {
    if (!name || !*name) return false;
    // O_NOFOLLOW: a name that is itself a link is refused rather than emptying its target.
    int fd = openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    if (!RemoveContents(fd)) return false;
    return unlinkat(folder, name, AT_REMOVEDIR) == 0;
}

void Win32_InitTemporaryDirectory() {
    if (!s_temporaryDirectory.empty()) return;
    // mkdtemp makes a new folder of mode 0700 under an unpredictable name: nobody else can have
    // made it first or look into it.
    std::string pattern = Host()->TemporaryDirectory() + "/" + GameNameOrDefault() + ".XXXXXX";
    if (pattern.size() >= 4096) {
        g_DebugConsole->Output("Unable to create temporary directory - buffer too short for GetTempPath() path\n");
        return;
    }
    std::string buffer = pattern;
    if (!mkdtemp(buffer.data())) {
        g_DebugConsole->Output("Unable to create temporary directory %s (%u)\n", pattern.c_str(), unsigned(errno));
        return;
    }
    s_temporaryDirectory = buffer + "/";
    // A run that ends without the shutdown sequence (a load failure's exit) removes it too.
    static const bool removeAtExit = std::atexit(Directory_RemoveTemporary) == 0;
    (void)removeAtExit;
    LoadSave_AddAllowedPath(&LoadSave_ReadAllowList, s_temporaryDirectory.c_str(), true);
    LoadSave_AddAllowedPath(&LoadSave_SaveAllowList, s_temporaryDirectory.c_str(), true);
}

void Directory_RemoveTemporary() {
    if (s_temporaryDirectory.empty()) return;
    Directory_RemoveRecursive(s_temporaryDirectory.substr(0, s_temporaryDirectory.size() - 1).c_str());
    s_temporaryDirectory.clear();
}

const char* Win32_GetTemporaryDirectory() {
    return s_temporaryDirectory.empty() ? nullptr : s_temporaryDirectory.c_str();
}

const char* Win32_GetCacheDirectory() {
    if (!s_cacheDirectory.empty()) return s_cacheDirectory.c_str();
    if (g_GameHeader.name.empty()) return nullptr;
    IHostSystem* host = Host();
    std::string base;
    if (auto xdg = host->GetEnv("XDG_CACHE_HOME"); xdg && !xdg->empty() && (*xdg)[0] == '/') {
        base = *xdg;
    } else if (auto home = host->GetEnv("HOME"); home && !home->empty()) {
        base = *home + "/.cache";
    } else {
        g_DebugConsole->Output("Unable to create cache directory - GetTempPath() failed with error %u\n", 0u);
        return nullptr;
    }
    const std::string folder = base + "/" + g_GameHeader.name;
    // The cache base is shared by the user's programs; only the game's own folder must be private.
    if (!Directory_CreateRecursive(base.c_str()) ||
        (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) || !IsPrivateFolder(folder)) {
        g_DebugConsole->Output("Unable to create cache directory %s (%u)\n", folder.c_str(), unsigned(errno));
        return nullptr;
    }
    s_cacheDirectory = folder + "/";
    LoadSave_AddAllowedPath(&LoadSave_ReadAllowList, s_cacheDirectory.c_str(), true);
    LoadSave_AddAllowedPath(&LoadSave_SaveAllowList, s_cacheDirectory.c_str(), true);
    return s_cacheDirectory.c_str();
}

void Win32_FreeSupportState() {
    Directory_RemoveTemporary();
    s_cacheDirectory.clear();
    RunnerBlock_Release();
}

char* Win32_GetCurrentDirectory() { return CopyText(Host()->CurrentDirectory()); }

char* Filename_GetDrive(const char*) { return CopyText(""); }

char* Filename_GetExtension(const char* name) {
    // '.', '/' and '\\' never occur inside a multi-byte UTF-8 sequence: a byte search finds
    // the same place a code-point search does.
    const char* dot = name ? std::strrchr(name, '.') : nullptr;
    return CopyText(dot ? dot : "");
}

char* Filename_GetName(const char* name) {
    const char* start = name ? name : "";
    for (const char* p = start; *p; ++p)
        if (*p == '/' || *p == '\\') start = p + 1;
    return CopyText(start);
}

int32_t File_Rename(const char* from, const char* to) {
    if (!from || !to) return -1;
    return std::rename(Slashes(from).c_str(), Slashes(to).c_str()) == 0 ? 0 : -1;
}
