/*
 * Answers the host's system services with plain POSIX and Linux calls. The methods keep no state
 * of their own, so they need no order of calls, though several build on one another: FullPath
 * joins relative paths to CurrentDirectory, UserDataDirectory and TemporaryDirectory read the
 * environment through GetEnv, and OSInfo hands the user's locale to HostLocale_Parse. Failures in
 * the path, file, process and library methods come back as an empty string, null or false, and
 * only LoadLibrary passes on a reason.
 */
#include "HostSystem_Posix.h"

#include "Clock.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

int64_t HostSystem_Posix::MonotonicMicroseconds() { return Clock_MonotonicMicroseconds(); }

void HostSystem_Posix::SleepMicroseconds(int64_t microseconds) { Clock_SleepMicroseconds(microseconds); }

int64_t HostSystem_Posix::WallClockSeconds() { return int64_t(std::time(nullptr)); }

// readlink writes no terminator and returns the length, so the string is built from that count;
// one byte of the buffer is left spare. A failed read gives an empty string.
std::string HostSystem_Posix::ExecutablePath() {
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, size_t(n)) : std::string();
}

std::string HostSystem_Posix::CurrentDirectory() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

// Makes an absolute path without touching the disk, so symbolic links are not resolved. With
// "/home/u" as current directory, "a/./b/../c" becomes "/home/u/a/c". An empty path stays empty
// rather than becoming the current directory.
std::string HostSystem_Posix::FullPath(const std::string& path) {
    if (path.empty()) return path;
    std::string joined = path[0] == '/' ? path : CurrentDirectory() + "/" + path;
    // Fold "." and ".." textually: the file need not exist yet.
    std::vector<std::string> parts;
    size_t start = 0;
    // The bound is inclusive so that the last part, which has no slash behind it, goes through the
    // same steps; start then ends at size + 1, which stops the loop.
    while (start <= joined.size()) {
        size_t end = joined.find('/', start);
        if (end == std::string::npos) end = joined.size();
        std::string part = joined.substr(start, end - start);
        if (part == "..") {
            // A ".." at the root has nothing to remove and is dropped, so "/../a" gives "/a".
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            // Skipping empty parts is what folds doubled and trailing slashes: "/a//b/" gives
            // "/a/b".
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string full;
    for (const std::string& part : parts) full += "/" + part;
    return full.empty() ? "/" : full;
}

// An unset variable gives nullopt and one set to nothing gives an empty string, so callers that
// treat both alike must test for both.
std::optional<std::string> HostSystem_Posix::GetEnv(const char* name) {
    const char* value = name ? std::getenv(name) : nullptr;
    if (!value) return std::nullopt;
    return std::string(value);
}

std::string HostSystem_Posix::UserDataDirectory(bool roaming) {
    const char* xdg = roaming ? "XDG_CONFIG_HOME" : "XDG_DATA_HOME";
    // Only an absolute path is accepted from the XDG variable; a relative or empty one falls
    // through to the default below HOME.
    if (auto dir = GetEnv(xdg); dir && !dir->empty() && (*dir)[0] == '/') return *dir;
    auto home = GetEnv("HOME");
    // Without HOME there is no default to build, and the caller gets an empty string.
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

// stat follows symbolic links, so a link to a regular file counts as a file, while a directory, a
// device or a dangling link does not.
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
        // lstat looks at the link itself, so a symbolic link is listed as neither directory nor
        // regular file and gets the system mark, even when it points to a directory. An entry that
        // vanished since readdir is skipped.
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
    // Other errors reach the fallback below: directories cannot be hard linked, and some file
    // systems have no hard links. The lstat there also finds a dangling link at the destination,
    // which stat would miss.
    if (errno == EEXIST) return false;
    struct stat st;
    if (lstat(to.c_str(), &st) == 0) return false;
    return rename(from.c_str(), to.c_str()) == 0;
}

// Both outputs are cleared first, so every early return leaves well-defined text. "pt_BR.UTF-8"
// gives "pt" and "BR", "de@euro" gives "de" and no region, and a null locale gives neither.
void HostLocale_Parse(const char* locale, std::string* language, std::string* region) {
    language->clear();
    region->clear();
    if (!locale) return;
    // language[_territory][.codeset][@modifier]; "C" and "POSIX" name no language.
    const char* p = locale;
    while (std::isalpha(static_cast<unsigned char>(*p))) ++p;
    size_t length = size_t(p - locale);
    // The length test is also what turns away "C" (1 letter) and "POSIX" (5).
    if (length < 2 || length > 3) return;
    std::string lang(locale, length);
    for (char& c : lang) c = char(std::tolower(static_cast<unsigned char>(c)));
    *language = lang;
    if (*p != '_') return;
    const char* start = ++p;
    while (std::isalnum(static_cast<unsigned char>(*p))) ++p;
    length = size_t(p - start);
    // Digits are allowed in the territory, so "es_419" gives region "419". A territory of another
    // length is dropped and the language kept.
    if (length < 2 || length > 3) return;
    std::string territory(start, length);
    for (char& c : territory) c = char(std::toupper(static_cast<unsigned char>(c)));
    *region = territory;
}

HostOSInfo HostSystem_Posix::OSInfo() {
    HostOSInfo info;
    struct utsname names;
    if (uname(&names) == 0) {
        info.sysname = names.sysname;
        info.release = names.release;
        info.version = names.version;
        info.machine = names.machine;
    }
    // The message locale as the user set it: LC_ALL wins, then LC_MESSAGES, then LANG.
    const char* locale = nullptr;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // A variable set to nothing counts as unset and the search goes on. One set to "C" ends
        // it, leaving language and region empty even if LANG names a language.
        if (value && *value) {
            locale = value;
            break;
        }
    }
    HostLocale_Parse(locale, &info.language, &info.region);
    return info;
}

// Lists one entry per address, not per interface: a card with an IPv4 and an IPv6 address appears
// twice under the same name.
std::vector<HostNetAdapter> HostSystem_Posix::NetworkAdapters() {
    std::vector<HostNetAdapter> adapters;
    struct ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return adapters;
    for (struct ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // An interface without an address has a null ifa_addr, which must be ruled out before the
        // family is read.
        if (!entry->ifa_addr || !entry->ifa_name) continue;
        const int family = entry->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        HostNetAdapter adapter;
        adapter.name = entry->ifa_name;
        adapter.up = (entry->ifa_flags & IFF_UP) && (entry->ifa_flags & IFF_RUNNING);
        adapter.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
        adapter.ipv6 = family == AF_INET6;
        char text[INET6_ADDRSTRLEN] = {};
        const void* address = family == AF_INET
                                  ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr)
                                  : static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr)->sin6_addr);
        if (inet_ntop(family, address, text, sizeof text)) adapter.address = text;
        adapters.push_back(std::move(adapter));
    }
    freeifaddrs(list);
    return adapters;
}

bool HostSystem_Posix::SpawnDetached(const std::vector<std::string>& argv, const std::string& workingDirectory) {
    if (argv.empty() || argv[0].empty()) return false;
    std::vector<char*> pointers;
    // The pointers refer to the strings in argv, which outlive the spawn call; the list must end
    // in a null pointer.
    for (const std::string& arg : argv) pointers.push_back(const_cast<char*>(arg.c_str()));
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    // The directory changes in the child only; this process keeps its own.
    if (!workingDirectory.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
    pid_t child = 0;
    // The p variant searches PATH when argv[0] holds no slash.
    const int failed = posix_spawnp(&child, argv[0].c_str(), &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return false;
    // Reaped when it ends, so that no zombie stays behind; the opener returns at once anyway.
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
    return true;
}

void* HostSystem_Posix::LoadLibrary(const char* path, std::string* error) {
    // RTLD_NOW makes a library with unresolved functions fail here instead of at a later call, and
    // RTLD_LOCAL keeps its symbols from resolving those of other libraries.
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!library && error) {
        // dlerror describes the latest failure and clears it when read, so it is called once and
        // its result kept.
        const char* text = dlerror();
        *error = text ? text : "unknown error";
    }
    return library;
}

void* HostSystem_Posix::FindSymbol(void* library, const char* name) {
    // A null handle is stopped here because dlsym would take it as a request to search the whole
    // process.
    return library && name ? dlsym(library, name) : nullptr;
}

void HostSystem_Posix::FreeLibrary(void* library) {
    if (library) dlclose(library);
}
