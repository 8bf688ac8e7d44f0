#include "LoadSave_Write.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "Console.h"
#include "HostSystem.h"
#include "LoadSave.h"

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
// The longest part of the target's name a fresh file's name repeats: names stay within the
// system's 255 bytes with the suffix added.
constexpr size_t kFreshNameStem = 200;
constexpr int kFreshNameTries = 16;

// A fresh file's name: the target's name, the program's mark, eight letters and digits, the
// end. The mark is what tells a leftover of ours from a game's own file of a like shape
// ("notes.abcdefgh.tmp", "save.20270101.tmp"), which start-up must never remove.
constexpr const char* kFreshMark = ".tolvane-";
constexpr size_t kFreshSuffixLength = 8;
constexpr const char* kFreshEnd = ".tmp";

// Eight letters and digits nobody can guess, for a fresh file's name.
std::string FreshSuffix() {
    static std::atomic<uint64_t> s_counter{0};
    uint64_t bits = 0;
    if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) != ssize_t(sizeof bits))
        bits = (uint64_t(getpid()) << 40) ^ (s_counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
    static const char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string out;
    for (size_t i = 0; i < kFreshSuffixLength; ++i, bits /= 36) out += kDigits[bits % 36];
    return out;
}

// Makes a folder and its missing parents as the system finds them, links followed: only for
// the save area itself and for places outside it.
void MakeFolders(const std::string& folder) {
    if (folder.empty() || Host()->FileExists(folder)) return;
    for (size_t at = folder.find('/', 1);; at = folder.find('/', at + 1)) {
        Host()->MakeDirectory(folder.substr(0, at));
        if (at == std::string::npos) break;
    }
}

// The kind of what has the name in the folder: Ok when it is free (exists false) or a regular
// file (its stat in *st).
FileWriteStatus TargetKind(int folder, const char* name, struct stat* st, bool* exists) {
    *exists = false;
    if (fstatat(folder, name, st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? FileWriteStatus::Ok
               : errno == ENOTDIR ? FileWriteStatus::FolderUnusable
                                  : FileWriteStatus::CannotCreate;
    *exists = true;
    if (S_ISLNK(st->st_mode)) return FileWriteStatus::Link;
    if (!S_ISREG(st->st_mode)) return FileWriteStatus::NotAFile;
    return FileWriteStatus::Ok;
}

// The folder and the name of a path; false when the path names no file.
bool SplitPath(const std::string& path, std::string* folder, std::string* name) {
    const size_t slash = path.find_last_of('/');
    *name = slash == std::string::npos ? path : path.substr(slash + 1);
    *folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    return !name->empty() && *name != "." && *name != "..";
}

// The folder opened for the calls relative to it. Inside the save area every folder below the
// area itself is entered without following a link (and made when missing, with create); the
// area itself, and a place outside it that a rule or the sandbox switch admits, are taken as
// the system finds them. -1 with the reason on failure.
int OpenFolder(const std::string& folder, bool create, FileWriteStatus* why, int* error) {
    const std::string& save = LoadSave_SaveDirectory();
    const std::string whole = folder.back() == '/' ? folder : folder + "/";
    const bool inSave = !save.empty() && whole.compare(0, save.size(), save) == 0;
    const std::string base = inSave ? save : whole;
    int fd = ::open(base.c_str(), kFolderFlags);
    if (fd < 0 && errno == ENOENT && create) {
        MakeFolders(base.substr(0, base.size() - 1));
        fd = ::open(base.c_str(), kFolderFlags);
    }
    if (fd < 0) {
        *error = errno;
        *why = FileWriteStatus::FolderUnusable;
        return -1;
    }
    if (!inSave) return fd;
    for (size_t at = save.size(); at < whole.size();) {
        const size_t end = whole.find('/', at);
        const std::string part = whole.substr(at, end - at);
        at = end + 1;
        if (part.empty() || part == ".") continue;
        int next = part == ".." ? -1 : ::openat(fd, part.c_str(), kFolderFlags | O_NOFOLLOW);
        if (next < 0 && part != ".." && errno == ENOENT && create) {
            if (::mkdirat(fd, part.c_str(), 0777) == 0 || errno == EEXIST)
                next = ::openat(fd, part.c_str(), kFolderFlags | O_NOFOLLOW);
        }
        if (next < 0) {
            const int failed = errno;
            struct stat st;
            const bool link = ::fstatat(fd, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
            *error = link || part == ".." ? 0 : failed;
            *why = link ? FileWriteStatus::Link : FileWriteStatus::FolderUnusable;
            ::close(fd);
            return -1;
        }
        ::close(fd);
        fd = next;
    }
    return fd;
}

// The one line a refusal or a failure writes.
void Report(const std::string& path, FileWriteStatus status, int error) {
    char text[128] = "";
    LoadSave_ReportNotWritten(path.c_str(), LoadSave_WriteStatusText(status),
                              error ? strerror_r(error, text, sizeof text) : nullptr);
}

// A name the writer gives its fresh files: a target's name, the mark, the suffix, the end.
bool IsFreshName(const char* name) {
    const size_t length = std::strlen(name), mark = std::strlen(kFreshMark), end = std::strlen(kFreshEnd);
    if (length < 1 + mark + kFreshSuffixLength + end || std::strcmp(name + length - end, kFreshEnd) != 0) return false;
    const char* suffix = name + length - end - kFreshSuffixLength;
    if (std::strncmp(suffix - mark, kFreshMark, mark) != 0) return false;
    for (size_t i = 0; i < kFreshSuffixLength; ++i)
        if (!((suffix[i] >= 'a' && suffix[i] <= 'z') || (suffix[i] >= '0' && suffix[i] <= '9'))) return false;
    return true;
}

}  // namespace

void LoadSave_ReportNotWritten(const char* path, const char* why, const char* detail) {
    g_ErrorConsole->Output("Error! '%s' was not written (%s%s%s): the file there is left as it was\n", path ? path : "",
                           why, detail ? ": " : "", detail ? detail : "");
}

const char* LoadSave_WriteStatusText(FileWriteStatus status) {
    switch (status) {
        case FileWriteStatus::Ok: return "written";
        case FileWriteStatus::NoPath: return "no file name";
        case FileWriteStatus::NotAFile: return "not a regular file";
        case FileWriteStatus::Link: return "a symbolic link, which is never written through";
        case FileWriteStatus::FolderUnusable: return "its folder cannot be used";
        case FileWriteStatus::CannotCreate: return "its folder takes no new file";
        case FileWriteStatus::WriteFailed: return "the disk refused the bytes";
        case FileWriteStatus::Unverified: return "the file did not hold what was written";
        case FileWriteStatus::CannotReplace: return "the new file could not replace the old one";
    }
    return "unknown";
}

bool LoadSave_MakeFolder(const std::string& folder) {
    FileWriteStatus why = FileWriteStatus::Ok;
    int error = 0;
    const int fd = folder.empty() ? -1 : OpenFolder(folder, true, &why, &error);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

int LoadSave_OpenFolderOf(const char* path, std::string* name, FileWriteStatus* why) {
    std::string folder;
    int error = 0;
    *why = FileWriteStatus::NoPath;
    if (!path || !SplitPath(path, &folder, name)) return -1;
    return OpenFolder(folder, false, why, &error);
}

bool LoadSave_RenameFile(const char* from, const char* to) {
    std::string fromName, toName;
    FileWriteStatus why = FileWriteStatus::Ok;
    const int fromFolder = LoadSave_OpenFolderOf(from, &fromName, &why);
    const int toFolder = fromFolder < 0 ? -1 : LoadSave_OpenFolderOf(to, &toName, &why);
    bool renamed = false;
    if (toFolder >= 0) {
        struct stat st;
        bool exists = false;
        why = TargetKind(toFolder, toName.c_str(), &st, &exists);
        renamed = why == FileWriteStatus::Ok && ::renameat(fromFolder, fromName.c_str(), toFolder, toName.c_str()) == 0;
    }
    if (why == FileWriteStatus::Link || why == FileWriteStatus::NotAFile) Report(to ? to : "", why, 0);
    if (fromFolder >= 0) ::close(fromFolder);
    if (toFolder >= 0) ::close(toFolder);
    return renamed;
}

FileWriteStatus LoadSave_CheckWriteTarget(const char* path) {
    std::string folder, name;
    if (!path || !SplitPath(path, &folder, &name)) return FileWriteStatus::NoPath;
    struct stat st;
    bool exists = false;
    return TargetKind(AT_FDCWD, path, &st, &exists);
}

LoadSaveWriter::LoadSaveWriter(const char* path, bool makeFolders) : path_(path ? path : "") {
    // No path at all is a name the resolution refused, and said so.
    if (path_.empty()) {
        status_ = FileWriteStatus::NoPath;
        return;
    }
    std::string folder;
    if (!SplitPath(path_, &folder, &name_)) {
        Fail(FileWriteStatus::NoPath, 0);
        return;
    }
    FileWriteStatus why = FileWriteStatus::Ok;
    int error = 0;
    folder_ = OpenFolder(folder, makeFolders, &why, &error);
    if (folder_ < 0) {
        Fail(why, error);
        return;
    }
    struct stat st;
    bool exists = false;
    why = TargetKind(folder_, name_.c_str(), &st, &exists);
    if (why != FileWriteStatus::Ok) {
        Fail(why, 0);
        return;
    }
    // A replaced file keeps its permissions; a new one gets the usual ones.
    keepsMode_ = exists;
    keepMode_ = st.st_mode & 07777;
    // A fresh name made exclusively: never an existing file, pipe or link.
    for (int attempt = 0; attempt < kFreshNameTries && file_ < 0; ++attempt) {
        fresh_ = name_.substr(0, kFreshNameStem) + kFreshMark + FreshSuffix() + kFreshEnd;
        file_ = ::openat(folder_, fresh_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
        if (file_ < 0 && errno != EEXIST) break;
    }
    if (file_ < 0) {
        const int error = errno;
        fresh_.clear();
        Fail(error == ENOSPC || error == EDQUOT ? FileWriteStatus::WriteFailed : FileWriteStatus::CannotCreate, error);
        return;
    }
    // Held until the fresh file has its final name or is gone: a copy starting meanwhile takes
    // it for one in use, never for the leftover of a killed write.
    lock_ = ::dup(file_);
    if (lock_ >= 0) ::flock(lock_, LOCK_EX | LOCK_NB);
}

LoadSaveWriter::~LoadSaveWriter() { Abandon(); }

bool LoadSaveWriter::Write(const void* bytes, size_t length) {
    const auto* from = static_cast<const uint8_t*>(bytes);
    while (status_ == FileWriteStatus::Ok && length > 0) {
        const ssize_t put = ::write(file_, from, length);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            Fail(FileWriteStatus::WriteFailed, put < 0 ? errno : ENOSPC);
            break;
        }
        from += put;
        length -= size_t(put);
        written_ += uint64_t(put);
    }
    return status_ == FileWriteStatus::Ok;
}

FileWriteStatus LoadSaveWriter::Commit() {
    if (status_ != FileWriteStatus::Ok || file_ < 0) return status_;  // failed, or committed already
    if (::fsync(file_) != 0) {
        Fail(FileWriteStatus::WriteFailed, errno);
        return status_;
    }
    struct stat st;
    if (::fstat(file_, &st) != 0 || uint64_t(st.st_size) != written_) {
        Fail(FileWriteStatus::Unverified, 0);
        return status_;
    }
    // The game must be able to read back what it wrote: the owner always may.
    if (keepsMode_) ::fchmod(file_, keepMode_ | S_IRUSR | S_IWUSR);
    const int fd = file_;
    file_ = -1;
    if (::close(fd) != 0) {
        Fail(FileWriteStatus::WriteFailed, errno);
        return status_;
    }
    // Looked at again: what took the name meanwhile is refused as it would have been at first.
    bool exists = false;
    if (const FileWriteStatus now = TargetKind(folder_, name_.c_str(), &st, &exists); now != FileWriteStatus::Ok) {
        Fail(now, 0);
        return status_;
    }
    // The rename replaces the name itself: it never writes through a link that took it.
    if (::renameat(folder_, fresh_.c_str(), folder_, name_.c_str()) != 0) {
        Fail(FileWriteStatus::CannotReplace, errno);
        return status_;
    }
    fresh_.clear();
    ::fsync(folder_);  // the new name on the disk too
    Abandon();
    return status_;
}

void LoadSaveWriter::Fail(FileWriteStatus status, int error) {
    if (status_ == FileWriteStatus::Ok) {
        status_ = status;
        Report(path_, status, error);
    }
    Abandon();
}

void LoadSaveWriter::Abandon() {
    if (file_ >= 0) ::close(file_);
    file_ = -1;
    if (!fresh_.empty() && folder_ >= 0) ::unlinkat(folder_, fresh_.c_str(), 0);
    fresh_.clear();
    if (lock_ >= 0) ::close(lock_);
    lock_ = -1;
    if (folder_ >= 0) ::close(folder_);
    folder_ = -1;
}

FileWriteStatus LoadSave_WriteWhole(const char* path, const void* bytes, size_t length, bool makeFolders) {
    LoadSaveWriter writer(path, makeFolders);
    if (length > 0) writer.Write(bytes, length);
    return writer.Commit();
}

int LoadSave_RemoveStaleFreshFiles() {
    const std::string& save = LoadSave_SaveDirectory();
    const int folder = save.empty() ? -1 : ::open(save.c_str(), kFolderFlags);
    const int listed = folder < 0 ? -1 : ::dup(folder);
    DIR* dir = listed < 0 ? nullptr : ::fdopendir(listed);
    if (!dir && listed >= 0) ::close(listed);
    int removed = 0;
    while (dir) {
        const dirent* entry = ::readdir(dir);
        if (!entry) break;
        // Regular files only (nothing else is even opened), never through a link, and only one
        // no writer holds.
        struct stat st;
        if (!IsFreshName(entry->d_name) || ::fstatat(folder, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode))
            continue;
        const int fd = ::openat(folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) continue;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::unlinkat(folder, entry->d_name, 0) == 0)
            ++removed;
        ::close(fd);
    }
    if (dir) ::closedir(dir);
    if (folder >= 0) ::close(folder);
    return removed;
}
