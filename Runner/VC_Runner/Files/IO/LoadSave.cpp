/*
 * Turns the names a game passes in into real paths, then opens, reads, writes, tests or deletes
 * what lies there. A name goes first through one of two resolvers, for bundle files or for save
 * files, which fill the caller's buffer and leave it empty when they refuse. The file functions
 * treat an empty path as a missing file, so a refusal needs no check in between. The resolvers
 * share the two directory functions, the sandbox switch and the two allow lists, which must be set
 * before names are resolved. Blocks handed out come from MemoryManager and belong to the receiver.
 */
#include "LoadSave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <cwctype>

#include "Console.h"
#include "Game_Load.h"
#include "HostSystem.h"
#include "JobManager.h"
#include "LoadSave_Write.h"
#include "MemoryManager.h"

// Heads of two linked lists, one for bundle names and one for save names. An empty list admits
// nothing.
AllowRule* LoadSave_ReadAllowList = nullptr;
AllowRule* LoadSave_SaveAllowList = nullptr;

namespace {

// Without the shell's own: the game file's folder once known, else the current folder.
const std::string& LoadSaveDefaultProgramDirectory() {
    // Assigned again at each call, because the working directory may become known only later. The
    // returned reference is to this one string, so the next call changes what an earlier caller
    // holds.
    static std::string dir;
    const char* working = Game_WorkingDirectory();
    dir = working ? working : Host()->CurrentDirectory() + "/";
    return dir;
}
const std::string& LoadSaveNoSaveDirectory() {
    static const std::string none;
    return none;
}

// The resolvers append the rest of a path directly to these directories, so a directory returned
// here must end in a separator. An empty save directory means there is no save area, and save
// names are then not redirected.
const std::string& (*s_programDirectory)() = LoadSaveDefaultProgramDirectory;
const std::string& (*s_saveDirectory)() = LoadSaveNoSaveDirectory;
bool s_sandboxOff = false;

std::string LoadSaveSlashes(const char* name) {
    std::string s = name;
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

// True when path lies in folder: a byte prefix ending at a separator.
bool LoadSaveInFolder(const std::string& path, const std::string& folder) {
    // With folder "/a/b", the path "/a/b/c" passes because its byte 4 is the separator, while
    // "/a/bc" fails there. The size test comes before the index, so a path equal to the folder
    // also passes. An empty folder contains nothing.
    if (folder.empty() || path.compare(0, folder.size(), folder) != 0) return false;
    return folder.back() == '/' || path.size() == folder.size() || path[folder.size()] == '/';
}

// The rest of path after folder, without a leading separator.
std::string LoadSaveRest(const std::string& path, const std::string& folder) {
    // Expects a path already found to lie in folder, since substr throws when the start is past
    // the end. "/a/b//c" after "/a/b" gives "c", and the folder itself gives an empty rest.
    size_t at = folder.size();
    while (at < path.size() && path[at] == '/') ++at;
    return path.substr(at);
}

// The result is handed back unchanged even when the path is refused for its length, so callers
// must look at out[0] and not at the return value. A buffer of 2048 holds at most 2047 bytes of
// path.
int32_t LoadSaveDeliver(char* out, size_t outSize, const std::string& path, int32_t result) {
    if (outSize == 0) return result;
    if (path.size() >= outSize) {
        out[0] = 0;  // a path that does not fit is refused, never cut
        return result;
    }
    std::memcpy(out, path.c_str(), path.size() + 1);
    return result;
}

// One code point of UTF-8 (1 to 4 bytes); advances p. Bad bytes read as themselves.
uint32_t LoadSaveNextCodePoint(const unsigned char*& p) {
    uint32_t c = *p++;
    // The lead byte tells how many bytes follow, and the mask then drops its length bits. For C3
    // A9, extra is 1, C3 & 1F gives 3, and 3 << 6 | 29 gives E9.
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (extra) c &= 0x3F >> extra;
    // A terminating zero is not a continuation byte, so a sequence cut short stops here and p
    // stays within the string. The caller must not start at the terminator, as the first byte is
    // taken unconditionally.
    for (; extra > 0 && (*p & 0xC0) == 0x80; --extra) c = c << 6 | (*p++ & 0x3F);
    return c;
}

bool LoadSaveRuleAdmits(const AllowRule* rule, const char* path) {
    const auto* r = reinterpret_cast<const unsigned char*>(rule->path);
    const auto* p = reinterpret_cast<const unsigned char*>(path);
    // A wildcard rule is a case-sensitive prefix: "/data/" admits "/data/x" but not "/Data/x". The
    // path may go on after the rule ends, but not the other way round.
    if (rule->wildcard) {
        while (*r) {
            if (!*p || LoadSaveNextCodePoint(r) != LoadSaveNextCodePoint(p)) return false;
        }
        return true;
    }
    // A plain rule must match the whole path, ignoring case as the current locale's towlower does.
    // Code points are compared rather than bytes, so letters outside ASCII can fold too.
    while (*r && *p)
        if (std::towlower(wint_t(LoadSaveNextCodePoint(r))) != std::towlower(wint_t(LoadSaveNextCodePoint(p))))
            return false;
    // Both must end together, otherwise a rule would also admit paths that merely start with it.
    return !*r && !*p;
}

}  // namespace

void LoadSave_SetDirectories(const std::string& (*programDirectory)(), const std::string& (*saveDirectory)()) {
    // Passing null puts the default back.
    s_programDirectory = programDirectory ? programDirectory : LoadSaveDefaultProgramDirectory;
    s_saveDirectory = saveDirectory ? saveDirectory : LoadSaveNoSaveDirectory;
}
const std::string& LoadSave_ProgramDirectory() { return s_programDirectory(); }
const std::string& LoadSave_SaveDirectory() { return s_saveDirectory(); }
void LoadSave_SetSandboxOff(bool off) { s_sandboxOff = off; }
bool LoadSave_SandboxOff() { return s_sandboxOff; }

int32_t LoadSave_ResolveBundlePath(char* out, size_t outSize, const char* name) {
    // Emptied first, so that any way out without a delivery reads as a refusal. Only a null name
    // returns -1; a refused one returns 0 with an empty path.
    if (outSize) out[0] = 0;
    if (!name) return -1;
    IHostSystem* host = Host();
    const std::string full = host->FullPath(LoadSaveSlashes(name));
    const std::string current = host->FullPath(host->CurrentDirectory());
    const std::string& program = LoadSave_ProgramDirectory();
    const char* working = Game_WorkingDirectory();
    // A path in the current folder is carried over to the program directory unless it is already
    // there. With current folder "/run" and program directory "/run/game/", "/run/a.txt" becomes
    // "/run/game/a.txt", while "/run/game/a.txt" stays.
    if (LoadSaveInFolder(full, current)) {
        if (LoadSaveInFolder(full, program)) return LoadSaveDeliver(out, outSize, full, 0);
        return LoadSaveDeliver(out, outSize, program + LoadSaveRest(full, current), 0);
    }
    if (working && LoadSaveInFolder(full, working))
        return LoadSaveDeliver(out, outSize, program + LoadSaveRest(full, working), 0);
    // Anything outside those folders is delivered as it stands, and only with the sandbox off or a
    // rule in the read list.
    if (s_sandboxOff || LoadSave_IsAllowedPath(LoadSave_ReadAllowList, full.c_str()))
        return LoadSaveDeliver(out, outSize, full, 0);
    return 0;
}

int32_t LoadSave_ResolveSavePath(char* out, size_t outSize, const char* name) {
    if (outSize) out[0] = 0;
    // Unlike a bundle name, an empty name is turned down here with -1 too.
    if (!name || !*name) return -1;
    IHostSystem* host = Host();
    const std::string& save = LoadSave_SaveDirectory();
    const std::string n = LoadSaveSlashes(name);
    const bool absolute = n[0] == '/';
    // A relative name always expands inside the save area.
    const std::string full = host->FullPath(absolute ? n : save + n);
    // Worked out before the redirection, which wins over an allow rule but warns when it overrides
    // one.
    const bool admitted = LoadSave_IsAllowedPath(LoadSave_SaveAllowList, full.c_str());
    // With save area "/save/" and current folder "/run", the absolute "/run/a/b.txt" becomes
    // "/save/a/b.txt". A relative name whose full path leaves the save area is not mapped back, as
    // the last two branches want an absolute name; it then needs a rule of its own.
    if (!s_sandboxOff && !save.empty()) {
        std::string redirected;
        const std::string current = host->FullPath(host->CurrentDirectory());
        const char* working = Game_WorkingDirectory();
        // The save area is tested first: a save area inside the current folder keeps its paths.
        if (LoadSaveInFolder(full, save)) redirected = full;
        else if (absolute && LoadSaveInFolder(full, current)) redirected = save + LoadSaveRest(full, current);
        else if (absolute && working && LoadSaveInFolder(full, working)) redirected = save + LoadSaveRest(full, working);
        if (!redirected.empty()) {
            // Delivered before the warning, which prints the path from out.
            LoadSaveDeliver(out, outSize, redirected, 0);
            if (admitted) g_ErrorConsole->Output("Warning! Save location - redirected to: '%s'\n", out);
            return 0;
        }
    }
    // Reached with the sandbox off, without a save area, or for a path in none of the folders
    // above. A refusal is reported on the console and leaves out empty, yet still returns 0.
    if (s_sandboxOff || admitted) return LoadSaveDeliver(out, outSize, full, 0);
    g_ErrorConsole->Output("Error! not allowing file operation with filename '%s'.\n", full.c_str());
    return 0;
}

namespace {

constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

// Opens for reading without blocking (a pipe with no writer must not hang the open). Inside the
// save area a read takes the writer's way: no folder on the way and not the file itself is
// reached through a link, so a link there never brings in a file from outside. -1 with errno
// (ELOOP for a link) on failure.
int LoadSaveOpenForReading(const std::string& path) {
    const std::string& save = LoadSave_SaveDirectory();
    // The save folder itself has no file name to split off, so it is opened plainly, like any path
    // outside the area.
    if (!LoadSaveInFolder(path, save) || path.size() <= save.size())
        return ::open(path.c_str(), kReadFlags);
    std::string leaf;
    FileWriteStatus why = FileWriteStatus::Ok;
    const int folder = LoadSave_OpenFolderOf(path.c_str(), &leaf, &why);
    if (folder < 0) {
        // The caller judges a failure by errno alone, so the status is translated into it. Reasons
        // other than a link all become ENOENT and so read as a missing file.
        errno = why == FileWriteStatus::Link ? ELOOP : ENOENT;
        return -1;
    }
    // Opened relative to the folder just reached, so the way there is not walked a second time.
    // O_NOFOLLOW makes a link as the last part fail.
    const int fd = ::openat(folder, leaf.c_str(), kReadFlags | O_NOFOLLOW);
    // Kept across the close, which may overwrite errno.
    const int error = errno;
    ::close(folder);
    errno = error;
    return fd;
}

// Opens as above and checks the kind and size of what was opened; -1 with the reason on
// failure. A "\\" separates as "/" does, as in every file function.
int LoadSaveOpenRegular(const char* path, size_t limit, uint64_t* outSize, FileReadStatus* status) {
    *status = FileReadStatus::Missing;
    // A name refused by a resolver arrives here as an empty path and counts as missing.
    if (!path || !*path) return -1;
    const int fd = LoadSaveOpenForReading(LoadSaveSlashes(path));
    if (fd < 0) {
        *status = errno == ENOENT || errno == ENOTDIR ? FileReadStatus::Missing
                  : errno == EISDIR                  ? FileReadStatus::NotAFile
                  : errno == ELOOP                   ? FileReadStatus::Link
                                                     : FileReadStatus::Unreadable;
        return -1;
    }
    struct stat info;
    // Asks the open descriptor and not the path, so the file checked is the one that will be read
    // even if the name is replaced meanwhile. A folder can open for reading without an error and
    // is turned away by the kind test.
    if (::fstat(fd, &info) != 0) {
        *status = FileReadStatus::Unreadable;
    } else if (!S_ISREG(info.st_mode)) {
        *status = FileReadStatus::NotAFile;
    } else if (uint64_t(info.st_size) > limit) {
        *status = FileReadStatus::TooLarge;
        *outSize = uint64_t(info.st_size);
    } else {
        *status = FileReadStatus::Ok;
        *outSize = uint64_t(info.st_size);
        // The descriptor now belongs to the caller. The other outcomes fall through to the close
        // below.
        return fd;
    }
    ::close(fd);
    return -1;
}

// Reads exactly length bytes; false on an error or an early end.
bool LoadSaveReadAll(int fd, uint8_t* out, size_t length) {
    while (length > 0) {
        // A read may return fewer bytes than asked, so the loop continues from where it stopped. A
        // signal's interruption is retried, and 0 before length is reached means the file has
        // become shorter since it was measured.
        const ssize_t got = ::read(fd, out, length);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        out += got;
        length -= size_t(got);
    }
    return true;
}

}  // namespace

int LoadSave_OpenFileForReading(const char* path, size_t limit, uint64_t* outSize, FileReadStatus* status) {
    FileReadStatus local;
    uint64_t size = 0;
    // The caller's limit can lower the general maximum but not raise it. For a file that is too
    // large outSize still gets the real size; for other failures it gets 0.
    const int fd = LoadSaveOpenRegular(path, std::min(limit, kLoadSaveMaxWholeFile), &size, status ? status : &local);
    if (outSize) *outSize = size;
    return fd;
}

bool LoadSave_ReadFileAt(int fd, void* out, size_t length, uint64_t offset) {
    auto* to = static_cast<uint8_t*>(out);
    while (length > 0) {
        // pread leaves the descriptor's own position alone, so calls may read in any order. A
        // range reaching past the end gives false, though out may already be partly filled.
        const ssize_t got = ::pread(fd, to, length, off_t(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        to += got;
        offset += uint64_t(got);
        length -= size_t(got);
    }
    return true;
}

void LoadSave_CloseFile(int fd) {
    if (fd >= 0) ::close(fd);
}

const char* LoadSave_ReadStatusText(FileReadStatus status) {
    switch (status) {
        case FileReadStatus::Ok: return "read";
        case FileReadStatus::Missing: return "no such file";
        case FileReadStatus::Unreadable: return "the file cannot be opened for reading";
        case FileReadStatus::NotAFile: return "not a regular file";
        case FileReadStatus::Link: return "a symbolic link in the save area, which is never read through";
        case FileReadStatus::TooLarge: return "the file is too large";
        case FileReadStatus::ReadError: return "the file could not be read";
    }
    return "unknown";
}

uint8_t* LoadSave_ReadFileLimited(const char* path, size_t limit, size_t extra, size_t* outSize,
                                  FileReadStatus* status) {
    FileReadStatus local;
    FileReadStatus& why = status ? *status : local;
    uint64_t size = 0;
    const int fd = LoadSaveOpenRegular(path, std::min(limit, kLoadSaveMaxWholeFile), &size, &why);
    if (fd < 0) return nullptr;
    // The extra bytes follow the content and are zeroed, but are not counted in outSize. Ten bytes
    // with extra 1 take a block of 11 whose last byte is 0, which lets text be used as a C string.
    auto* block = static_cast<uint8_t*>(MemoryManager_Alloc(size_t(size) + extra, __FILE__, __LINE__, false));
    std::memset(block + size, 0, extra);
    if (!LoadSaveReadAll(fd, block, size_t(size))) {
        MemoryManager_Free(block);
        block = nullptr;
        // The open had already set the status to Ok, so a failed read must replace it.
        why = FileReadStatus::ReadError;
    }
    ::close(fd);
    // On failure outSize keeps whatever the caller had in it.
    if (block && outSize) *outSize = size_t(size);
    return block;
}

uint8_t* LoadSave_ReadWholeFileReserve(const char* path, size_t* outSize, size_t extra) {
    return LoadSave_ReadFileLimited(path, kLoadSaveMaxWholeFile, extra, outSize, nullptr);
}

uint8_t* LoadSave_ReadWholeFile(const char* path, int32_t* outSize) {
    size_t size = 0;
    uint8_t* block = LoadSave_ReadWholeFileReserve(path, &size, 1);
    if (block && outSize) *outSize = int32_t(size);
    return block;
}

uint8_t* LoadSave_ReadBundleFile(const char* name, int32_t* outSize) {
    char path[2048];
    // The return value can be ignored: a refused name leaves path empty, and the read then returns
    // null.
    LoadSave_ResolveBundlePath(path, sizeof path, name);
    return LoadSave_ReadWholeFile(path, outSize);
}

uint8_t* LoadSave_ReadSaveFile(const char* name, int32_t* outSize, int32_t) {
    char path[2048];
    LoadSave_ResolveSavePath(path, sizeof path, name);
    return LoadSave_ReadWholeFile(path, outSize);
}

namespace {
// Holds its own copy of the path, because the buffer it was resolved into is gone by the time the
// job runs.
struct LoadSaveAsyncRead {
    std::string path;
    void (*callback)(uint8_t*, int32_t, void*);
    void* user;
};
void LoadSaveAsyncJob(void* argument) {
    auto* job = static_cast<LoadSaveAsyncRead*>(argument);
    int32_t size = 0;
    uint8_t* block = LoadSave_ReadWholeFile(job->path.c_str(), &size);
    // A failed read reaches the callback as null with size 0. Otherwise the block passes to the
    // callback, which has to free it; only the job record is deleted here.
    job->callback(block, block ? size : 0, job->user);
    delete job;
}
}  // namespace

bool LoadSave_ReadBundleFileAsync(const char* name, void (*callback)(uint8_t*, int32_t, void*), void* user) {
    if (!name || !callback || !g_JobManager) return false;
    char path[2048];
    // Resolved before the job is queued, so the directories and rules in force at the call decide.
    // A refused or missing file still returns true and is reported through the callback.
    LoadSave_ResolveBundlePath(path, sizeof path, name);
    auto* job = new LoadSaveAsyncRead{path, callback, user};
    // A job that was not accepted remains ours to delete, and its callback is not run.
    if (g_JobManager->AddJob(LoadSaveAsyncJob, "LoadSave", job) == -1) {
        delete job;
        return false;
    }
    return true;
}

bool LoadSave_FileExistsRaw(const char* path) {
    if (!path || !*path) return false;
    // Without blocking: a pipe with no writer exists and must not hang the question. A link in
    // the save area is no file there, as no read goes through it.
    const int fd = LoadSaveOpenForReading(path);
    // Existence is judged by whether it opens for reading, so a file without read permission
    // answers false.
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool LoadSave_FileExists(const char* name, int32_t) {
    char path[2048];
    LoadSave_ResolveSavePath(path, sizeof path, name);
    return LoadSave_FileExistsRaw(path);
}

bool LoadSave_BundleFileExists(const char* name) {
    char path[2048];
    LoadSave_ResolveBundlePath(path, sizeof path, name);
    return LoadSave_FileExistsRaw(path);
}

bool LoadSave_DeleteFile(const char* name) {
    char path[2048];
    LoadSave_ResolveSavePath(path, sizeof path, name);
    std::string leaf;
    FileWriteStatus why = FileWriteStatus::Ok;
    // Relative to its folder, reached without a link inside the save area: a link on the way
    // never makes a file outside the area go.
    const int folder = path[0] ? LoadSave_OpenFolderOf(path, &leaf, &why) : -1;
    if (folder < 0) return false;
    // Removes the entry itself, so a link as the last part goes while its target stays. When the
    // system answers that it is a folder, the second call removes it only if it is empty.
    const bool removed = ::unlinkat(folder, leaf.c_str(), 0) == 0 ||
                         (errno == EISDIR && ::unlinkat(folder, leaf.c_str(), AT_REMOVEDIR) == 0);
    ::close(folder);
    return removed;
}

bool LoadSave_WriteFile(const char* name, const void* bytes, int32_t length, int32_t) {
    char path[2048];
    LoadSave_ResolveSavePath(path, sizeof path, name);
    // A negative length must stop here, because the cast to size_t would make it enormous.
    if (!path[0] || length < 0) return false;
    return LoadSave_WriteWhole(path, bytes, size_t(length)) == FileWriteStatus::Ok;
}

// Takes a path as it stands, without resolving it or consulting the allow lists, so names from the
// game must be resolved first. The reason in why is for immediate use, as strerror may reuse its
// text.
FILE* LoadSave_OpenFile(const char* path, const char* mode, const char** why) {
    auto refuse = [why](const char* reason) -> FILE* {
        if (why) *why = reason;
        return nullptr;
    };
    if (!path || !mode) return refuse(LoadSave_WriteStatusText(FileWriteStatus::NoPath));
    const bool plus = std::strchr(mode, '+') != nullptr;
    const bool write = plus || std::strchr(mode, 'w') || std::strchr(mode, 'a');
    // "r+" gives O_RDWR, "w" gives O_WRONLY with O_CREAT, and "a+" gives O_RDWR with O_CREAT and
    // O_APPEND. O_TRUNC is left out on purpose; the truncation comes further down.
    int flags = plus ? O_RDWR : write ? O_WRONLY : O_RDONLY;
    if (std::strchr(mode, 'w') || std::strchr(mode, 'a')) flags |= O_CREAT;
    if (std::strchr(mode, 'a')) flags |= O_APPEND;
    // Never waits on a pipe or device, and a write never goes through a link (nor a read in the
    // save area): only a regular file is handed back, truncated for "w" only once it is known to
    // be one.
    if (write) flags |= O_NOFOLLOW;
    const int fd = write ? ::open(path, flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666) : LoadSaveOpenForReading(path);
    struct stat info;
    if (fd < 0) {
        // A pipe without a reader refuses a write's open (no such device): said as what it is.
        const int error = errno;
        // lstat looks at the entry without following it, so a link or pipe can be named as the
        // cause. The open's error was saved first, since this call may change errno.
        const bool there = ::lstat(path, &info) == 0;
        if (there && S_ISLNK(info.st_mode)) return refuse(LoadSave_WriteStatusText(FileWriteStatus::Link));
        if (there && !S_ISREG(info.st_mode)) return refuse(LoadSave_WriteStatusText(FileWriteStatus::NotAFile));
        return refuse(std::strerror(error));
    }
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    const int status = regular ? ::fcntl(fd, F_GETFL) : -1;
    // Non-blocking mode was wanted only for the open and is taken off again. The tests run left to
    // right, so ftruncate is reached only for a regular file whose flags are already restored.
    if (!regular || status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0 ||
        (std::strchr(mode, 'w') && ::ftruncate(fd, 0) != 0)) {
        // Taken before the close, which could change errno.
        const char* reason = regular ? std::strerror(errno) : LoadSave_WriteStatusText(FileWriteStatus::NotAFile);
        ::close(fd);
        return refuse(reason);
    }
    // From here the stream owns the descriptor and fclose closes both. If fdopen fails, the
    // descriptor is still ours to close.
    FILE* file = ::fdopen(fd, mode);
    if (!file) {
        const char* reason = std::strerror(errno);
        ::close(fd);
        return refuse(reason);
    }
    return file;
}

void File_CreateParentDirectory(const char* path) {
    if (!path) return;
    const std::string p = LoadSaveSlashes(std::string(path).substr(0, 2047).c_str());
    const size_t cut = p.find_last_of('/');
    // "a/b/c.txt" makes "a/b". A bare "c.txt" has no folder, and for "/c.txt" the folder is the
    // root, so neither makes anything.
    if (cut == std::string::npos || cut == 0) return;
    LoadSave_MakeFolder(p.substr(0, cut));
}

const char* LoadSave_AddAllowedPath(AllowRule** list, const char* path, bool wildcard) {
    if (!list || !path) return nullptr;
    auto* rule = static_cast<AllowRule*>(MemoryManager_Alloc(sizeof(AllowRule), __FILE__, __LINE__, true));
    size_t n = std::strlen(path) + 1;
    rule->path = static_cast<char*>(MemoryManager_Alloc(n, __FILE__, __LINE__, false));
    std::memcpy(rule->path, path, n);
    rule->wildcard = wildcard;
    // Put at the front, which is harmless because one matching rule is enough whatever the order.
    // The list owns both the rule and its copy of the path, so the returned pointer lasts until
    // the lists are freed.
    rule->next = *list;
    *list = rule;
    return rule->path;
}

bool LoadSave_IsAllowedByWildcard(const AllowRule* list, const char* path) {
    // Plain rules are passed over, even one that names this very path. A null path is admitted by
    // none.
    for (const AllowRule* r = list; r && path; r = r->next)
        if (r->wildcard && LoadSaveRuleAdmits(r, path)) return true;
    return false;
}

bool LoadSave_IsAllowedPath(const AllowRule* list, const char* path) {
    for (const AllowRule* r = list; r && path; r = r->next)
        if (LoadSaveRuleAdmits(r, path)) return true;
    return false;
}

void LoadSave_FreeAllowLists() {
    for (AllowRule** list : {&LoadSave_ReadAllowList, &LoadSave_SaveAllowList}) {
        // The head moves on before the rule is freed, since next could not be read afterwards.
        // Both lists end up null and can be filled again.
        while (AllowRule* r = *list) {
            *list = r->next;
            MemoryManager_Free(r->path);
            MemoryManager_Free(r);
        }
    }
}
