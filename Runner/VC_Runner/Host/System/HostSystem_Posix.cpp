#include "HostSystem_Posix.h"

#include "Clock.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

int64_t HostSystem_Posix::MonotonicMicroseconds() { return Clock_MonotonicMicroseconds(); }

void HostSystem_Posix::SleepMicroseconds(int64_t microseconds) { Clock_SleepMicroseconds(microseconds); }

int64_t HostSystem_Posix::WallClockSeconds() { return int64_t(std::time(nullptr)); }

std::string HostSystem_Posix::ExecutablePath() {
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, size_t(n)) : std::string();
}

std::string HostSystem_Posix::CurrentDirectory() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

std::string HostSystem_Posix::FullPath(const std::string& path) {
    if (path.empty()) return path;
    std::string joined = path[0] == '/' ? path : CurrentDirectory() + "/" + path;
    // Fold "." and ".." textually: the file need not exist yet.
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= joined.size()) {
        size_t end = joined.find('/', start);
        if (end == std::string::npos) end = joined.size();
        std::string part = joined.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string full;
    for (const std::string& part : parts) full += "/" + part;
    return full.empty() ? "/" : full;
}

std::optional<std::string> HostSystem_Posix::GetEnv(const char* name) {
    const char* value = name ? std::getenv(name) : nullptr;
    if (!value) return std::nullopt;
    return std::string(value);
}

std::string HostSystem_Posix::UserDataDirectory(bool roaming) {
    const char* xdg = roaming ? "XDG_CONFIG_HOME" : "XDG_DATA_HOME";
    if (auto dir = GetEnv(xdg); dir && !dir->empty() && (*dir)[0] == '/') return *dir;
    auto home = GetEnv("HOME");
    if (!home || home->empty()) return std::string();
    return *home + (roaming ? "/.config" : "/.local/share");
}

std::string HostSystem_Posix::TemporaryDirectory() {
    if (auto dir = GetEnv("TMPDIR"); dir && !dir->empty()) {
        while (dir->size() > 1 && dir->back() == '/') dir->pop_back();
        return *dir;
    }
    return "/tmp";
}

bool HostSystem_Posix::FileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool HostSystem_Posix::ListDirectory(const std::string& path, std::vector<HostDirEntry>* out) {
    out->clear();
    DIR* dir = opendir(path.empty() ? "." : path.c_str());
    if (!dir) return false;
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat st;
        std::string full = (path.empty() ? std::string(".") : path) + "/" + name;
        if (lstat(full.c_str(), &st) != 0) continue;
        HostDirEntry entry;
        entry.name = name;
        entry.directory = S_ISDIR(st.st_mode);
        entry.system = !S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode);
        entry.readOnly = (st.st_mode & S_IWUSR) == 0;  // the owner may not write: read-only
        entry.hidden = name[0] == '.';
        out->push_back(std::move(entry));
    }
    closedir(dir);
    return true;
}

bool HostSystem_Posix::MakeDirectory(const std::string& path) { return mkdir(path.c_str(), 0777) == 0; }

bool HostSystem_Posix::MoveFile(const std::string& from, const std::string& to) {
    // A hard link fails when the destination exists, so nothing is ever overwritten.
    if (link(from.c_str(), to.c_str()) == 0) {
        unlink(from.c_str());
        return true;
    }
    if (errno == EEXIST) return false;
    struct stat st;
    if (lstat(to.c_str(), &st) == 0) return false;
    return rename(from.c_str(), to.c_str()) == 0;
}

void* HostSystem_Posix::LoadLibrary(const char* path, std::string* error) {
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!library && error) {
        const char* text = dlerror();
        *error = text ? text : "unknown error";
    }
    return library;
}

void* HostSystem_Posix::FindSymbol(void* library, const char* name) {
    return library && name ? dlsym(library, name) : nullptr;
}

void HostSystem_Posix::FreeLibrary(void* library) {
    if (library) dlclose(library);
}
