// Writing files whole or not at all. Every file the engine writes for a game goes through one
// writer: the bytes go to a fresh file beside the target, which is flushed to the disk, checked
// and only then renamed over the target, so a kill, a full disk or a failed write leaves the old
// file as it was. Only regular files are replaced: a folder, pipe, device or link in the
// target's place is refused without being opened, and inside the save area no folder on the way
// is entered through a link.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

// Why a write left the file on disk as it was.
enum class FileWriteStatus : uint8_t {
    Ok,
    NoPath,          // no name, or one that names a folder
    NotAFile,        // a folder, pipe, device or socket has the name
    Link,            // a symbolic link has the name, or stands for a folder on the way
    FolderUnusable,  // a folder on the way is not a folder or cannot be made
    CannotCreate,    // the folder takes no new file
    WriteFailed,     // the disk refused the bytes (full, over a size limit, an I/O error)
    Unverified,      // the written file does not hold what was written
    CannotReplace,   // the written file could not take the old one's place
};
// The reason as a short text ("a link, which is never written through", ...).
const char* LoadSave_WriteStatusText(FileWriteStatus status);
// The error console's line for a file left as it was: the path, the reason and its detail
// (none when null).
void LoadSave_ReportNotWritten(const char* path, const char* why, const char* detail);

// Removes from the save area (its own folder) the fresh files that killed writes left: regular
// files with the names the writer gives them that no writer holds. Nothing else is touched.
// The number removed.
int LoadSave_RemoveStaleFreshFiles();

// Whether a file may be written at the path: Ok when the name is free or holds a regular file.
// Looks without opening, so a pipe never blocks the question.
FileWriteStatus LoadSave_CheckWriteTarget(const char* path);

// Makes the folder with its missing parents; inside the save area no folder is made or entered
// through a link. False when the folder cannot be had.
bool LoadSave_MakeFolder(const std::string& folder);

// The folder of the path opened as the writer opens it (inside the save area no link followed,
// nothing made) for the calls relative to it, and the last part of the path in *name; closed by
// the caller. -1 with the reason in *why.
int LoadSave_OpenFolderOf(const char* path, std::string* name, FileWriteStatus* why);

// Renames a file over what has the destination's name, which must be a regular file or nothing;
// no folder on the way is entered through a link inside the save area. False when not renamed.
bool LoadSave_RenameFile(const char* from, const char* to);

// One file written whole: Write as often as needed, then Commit. Dropped without a commit, or
// after any failure, it removes its fresh file and the old one stays. A failure is reported once
// on the error console with the path and the reason (an empty path, a name the resolution
// refused and reported, only fails). Missing folders on the way are made, unless makeFolders is
// false: the write then fails as on a folder that cannot be used.
class LoadSaveWriter {
public:
    explicit LoadSaveWriter(const char* path, bool makeFolders = true);
    ~LoadSaveWriter();
    LoadSaveWriter(const LoadSaveWriter&) = delete;
    LoadSaveWriter& operator=(const LoadSaveWriter&) = delete;

    FileWriteStatus Status() const { return status_; }
    bool Write(const void* bytes, size_t length);
    FileWriteStatus Commit();

private:
    void Fail(FileWriteStatus status, int error);
    void Abandon();

    std::string path_, name_, fresh_;
    int folder_ = -1, file_ = -1, lock_ = -1;
    uint64_t written_ = 0;
    mode_t keepMode_ = 0;
    bool keepsMode_ = false;
    FileWriteStatus status_ = FileWriteStatus::Ok;
};

// The bytes as the whole file at the path (no resolution: the caller's path is used as given).
FileWriteStatus LoadSave_WriteWhole(const char* path, const void* bytes, size_t length, bool makeFolders = true);
