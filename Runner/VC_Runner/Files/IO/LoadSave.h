// The one file-path layer: names given by scripts and loaders resolve to the read path beside
// the game or to the per-user save area, and anything else is refused unless an allow rule
// admits it or the game's options turn the sandbox off. Paths are UTF-8, '/' separated; a
// backslash in a name is taken as a separator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

struct AllowRule {
    AllowRule* next;
    char* path;  // owned copy
    bool wildcard;  // true: admits every path beginning with path; false: the one path, any case
};
extern AllowRule* LoadSave_ReadAllowList;
extern AllowRule* LoadSave_SaveAllowList;

// Where the two places are: the program directory (the game file's folder) and the save
// directory, both ending in '/'. The shell installs its own; the defaults are the game file's
// folder and no save area.
void LoadSave_SetDirectories(const std::string& (*programDirectory)(), const std::string& (*saveDirectory)());
const std::string& LoadSave_ProgramDirectory();
const std::string& LoadSave_SaveDirectory();
// The sandbox-off option (forced off in wallpaper mode by the options reader).
void LoadSave_SetSandboxOff(bool off);
bool LoadSave_SandboxOff();

// Resolution into a caller's buffer; a path that does not fit is refused (empty), never cut.
int32_t LoadSave_ResolveBundlePath(char* out, size_t outSize, const char* name);
int32_t LoadSave_ResolveSavePath(char* out, size_t outSize, const char* name);

// Files read whole are never larger than this (sizes are handed on as int32); nothing a game
// reads comes near it.
constexpr size_t kLoadSaveMaxWholeFile = 0x7FFF0000;

// Why a whole-file read gave nothing.
// A read in the save area never goes through a link (Link), as no write there does.
enum class FileReadStatus : uint8_t { Ok, Missing, Unreadable, NotAFile, TooLarge, ReadError, Link };
// The reason as a short text ("no such file", "a folder, not a file", ...).
const char* LoadSave_ReadStatusText(FileReadStatus status);

// Reads a regular file of at most limit bytes whole, followed by extra zero bytes (MemoryManager
// block, freed by the caller). Folders, devices and pipes are refused without waiting on them;
// the size is checked before anything is read. Null with the reason in *status on failure.
uint8_t* LoadSave_ReadFileLimited(const char* path, size_t limit, size_t extra, size_t* outSize,
                                  FileReadStatus* status);

// A regular file of at most limit bytes held open for reads at offsets, and its size (also of a
// file too large); -1 with the reason on failure. Several threads may read one descriptor at
// once. Closed by the caller (LoadSave_CloseFile).
int LoadSave_OpenFileForReading(const char* path, size_t limit, uint64_t* outSize, FileReadStatus* status);
// Reads exactly length bytes at offset; false on an error or an early end.
bool LoadSave_ReadFileAt(int fd, void* out, size_t length, uint64_t offset);
void LoadSave_CloseFile(int fd);

// The file's bytes followed by one zero byte (MemoryManager block, freed by the caller), or null.
// outSize (when given) is set only on success.
uint8_t* LoadSave_ReadWholeFile(const char* path, int32_t* outSize);
// As above with extra zero bytes after the data instead of one, and a 64-bit size.
uint8_t* LoadSave_ReadWholeFileReserve(const char* path, size_t* outSize, size_t extra);
uint8_t* LoadSave_ReadBundleFile(const char* name, int32_t* outSize);
uint8_t* LoadSave_ReadSaveFile(const char* name, int32_t* outSize, int32_t context);
// Reads on a job worker; the callback (on the worker) owns the block. False when not queued.
bool LoadSave_ReadBundleFileAsync(const char* name, void (*callback)(uint8_t* block, int32_t size, void* user),
                                  void* user);

bool LoadSave_FileExists(const char* name, int32_t context);
bool LoadSave_BundleFileExists(const char* name);
bool LoadSave_FileExistsRaw(const char* path);
bool LoadSave_DeleteFile(const char* name);
// The bytes as the whole file of that name in the save area, through the one writer
// (LoadSave_Write.h): false, with the reason on the error console, when the old file stays.
bool LoadSave_WriteFile(const char* name, const void* bytes, int32_t length, int32_t context);
// A stream on a regular file only (no resolution, fopen's modes): a pipe, device or folder is
// refused without waiting on it, and a mode that writes never follows a link (nor one that reads
// in the save area). Null on failure, with the reason in *why when given ("not a regular file",
// the system's text).
// Whole files are written through LoadSave_WriteFile, which never leaves one half written.
FILE* LoadSave_OpenFile(const char* path, const char* mode, const char** why = nullptr);
// Creates the folder of the path with its missing parents.
void File_CreateParentDirectory(const char* path);

const char* LoadSave_AddAllowedPath(AllowRule** list, const char* path, bool wildcard);
bool LoadSave_IsAllowedByWildcard(const AllowRule* list, const char* path);
bool LoadSave_IsAllowedPath(const AllowRule* list, const char* path);
void LoadSave_FreeAllowLists();
