/*
 * Unpacks zip archives into a folder, either during the call or on a job worker. The built-ins
 * resolve the script's names, and both ways end in ZipExtractEntries, which checks an entry's path
 * against the folder before it reads or writes that entry's data. The direct way opens the archive
 * from disk and returns its entry count. The asynchronous way hands an UnzipJob to ZipRunJob,
 * which loads the archive into memory, extracts it and posts an event with the request id and a
 * status of 0 or -1.
 */
#include "Run_Zip.h"

#include <zip.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "Buffer_Main.h"
#include "Code_Args.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Console.h"
#include "Function_Library.h"
#include "JobManager.h"
#include "LoadSave.h"
#include "MemoryManager.h"
#include "Networking_Main.h"
#include "Object_Main.h"
#include "Run_Room.h"
#include "Run_Trace.h"

namespace {

// Has to hold the folder, one separator, the entry name and the closing null, so the longest path
// extracted is 1,023 bytes.
constexpr size_t kZipPathMax = 1024;
constexpr int32_t kSaveLoadEvent = 'H';

bool ZipIsSeparator(char c) { return c == '/' || c == '\\'; }

// The folder's length without trailing separators.
size_t ZipFolderLength(const char* folder) {
    // "save//" gives 4, and "/" gives 0, which the callers treat as having no folder.
    size_t n = std::strlen(folder);
    while (n > 0 && ZipIsSeparator(folder[n - 1])) --n;
    return n;
}

// A relative path that names something below its start: no empty first component (an
// absolute path), no ".." component, no drive or stream colon, and at least one component
// other than ".".
bool ZipIsRelativeInside(const char* rest) {
    bool named = false;
    for (const char* part = rest;;) {
        const char* end = part;
        while (*end && !ZipIsSeparator(*end)) ++end;
        size_t n = size_t(end - part);
        // Only the first component is refused for being empty: "/a" fails here, while "a//b" and a
        // folder entry such as "a/" pass.
        if (part == rest && n == 0) return false;
        if (n == 2 && part[0] == '.' && part[1] == '.') return false;
        if (std::memchr(part, ':', n)) return false;
        // A lone "." does not count as a name, so "." and "./" end up false while "./a" is true.
        named = named || n > 1 || (n == 1 && part[0] != '.');
        if (!*end) return named;
        part = end + 1;
    }
}

// opened tells an archive that could not be read from one that is merely empty, since entries is 0
// for both.
struct UnzipOutcome {
    int32_t entries = 0;
    bool opened = false;
    bool failed = false;  // an entry could not be read or written
};

// Reads the whole entry; false on a short read, a damaged entry or more bytes than it declares.
// The block grows with the data, so a size the archive lies about costs no memory up front.
uint8_t* ZipReadEntry(zip_t* archive, zip_uint64_t index, size_t size) {
    zip_file_t* file = zip_fopen_index(archive, index, 0);
    if (!file) return nullptr;
    // Starts at no more than 1 MiB and doubles up to the declared size: an entry of 5 MiB goes
    // through 1, 2, 4 and 5 MiB, and only as data really arrives.
    size_t capacity = size < (size_t(1) << 20) ? size : (size_t(1) << 20);
    auto* block = static_cast<uint8_t*>(MemoryManager_Alloc(capacity, __FILE__, __LINE__, false));
    size_t got = 0;
    bool ok = true;
    while (got < size) {
        if (got == capacity) {
            capacity = capacity * 2 < size ? capacity * 2 : size;
            block = static_cast<uint8_t*>(MemoryManager_Realloc(block, capacity, __FILE__, __LINE__));
        }
        zip_int64_t n = zip_fread(file, block + got, capacity - got);
        if (n <= 0) {
            ok = false;
            break;
        }
        got += size_t(n);
    }
    // Reading on to the end is what makes the reader check the entry's checksum.
    uint8_t extra;
    // At a clean end this read returns 0. A result of 1 means more data than declared and -1 a
    // read or checksum error, so both refuse the entry.
    if (ok && zip_fread(file, &extra, 1) != 0) ok = false;
    zip_fclose(file);
    // The caller owns the returned block and frees it with MemoryManager_Free.
    if (ok) return block;
    MemoryManager_Free(block);
    return nullptr;
}

// names is one block of maxNames slots, each stride bytes wide. A longer text is cut to stride - 1
// bytes so that the closing null fits, and entries past the last slot are not recorded.
void ZipWriteName(char* names, size_t stride, int32_t index, int32_t maxNames, const char* text) {
    if (!names || stride == 0 || index >= maxNames) return;
    char* slot = names + size_t(index) * stride;
    size_t n = std::strlen(text);
    if (n >= stride) n = stride - 1;
    std::memcpy(slot, text, n);
    slot[n] = 0;
}

void ZipExtractEntries(zip_t* archive, const char* folder, int32_t maxNames, size_t stride, char* names,
                       UnzipOutcome* outcome) {
    zip_int64_t count = zip_get_num_entries(archive, 0);
    // This is the archive's own count, clamped to the int32_t range. Folders and skipped entries
    // are part of it, so it is not the number of files written.
    outcome->entries = count > INT32_MAX ? INT32_MAX : int32_t(count);
    const int folderLength = int(ZipFolderLength(folder));
    // Without a folder (one the save area refused) every entry is refused below: a failure.
    if (folderLength == 0) outcome->failed = true;
    for (int32_t i = 0; i < outcome->entries; ++i) {
        const char* name = zip_get_name(archive, zip_uint64_t(i), 0);
        char path[kZipPathMax];
        int n = std::snprintf(path, sizeof path, "%.*s/%s", folderLength, folder, name ? name : "");
        // A path that does not fit is never cut down to another name.
        bool accepted = name && n > 0 && size_t(n) < sizeof path && Zip_IsPathInside(folder, path);
        // A refused entry gets an empty name, which keeps slot i matched to archive entry i.
        ZipWriteName(names, stride, i, maxNames, accepted ? path : "");
        if (!accepted) {
            g_ErrorConsole->Output("UNZIP: Suspicious zip entry file will be ignored: %s\n", path);
            continue;
        }
        zip_stat_t stat;
        zip_stat_init(&stat);
        // The call can succeed without knowing the size, so the valid bit is tested before
        // stat.size is used.
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
            g_ErrorConsole->Output("UNZIP: Failed to read compressed file entry %s\n", path);
            outcome->failed = true;
            continue;
        }
        if (stat.size == 0) continue;  // folders
        // LoadSave_WriteFile takes the size as int32_t, so a larger entry is stopped before the
        // cast below.
        if (stat.size > uint64_t(INT32_MAX)) {
            g_ErrorConsole->Output("UNZIP: Compressed file entry too large to extract: %s\n", path);
            outcome->failed = true;
            continue;
        }
        uint8_t* bytes = ZipReadEntry(archive, zip_uint64_t(i), size_t(stat.size));
        if (!bytes) {
            // A damaged entry is left out rather than written short.
            g_ErrorConsole->Output("read underflow detected\n");
            g_ErrorConsole->Output("UNZIP: Failed to read compressed file entry %s\n", path);
            outcome->failed = true;
            continue;
        }
        if (!LoadSave_WriteFile(path, bytes, int32_t(stat.size), 0)) {
            g_ErrorConsole->Output("UNZIP: Failed to write compressed file entry :o\n");
            outcome->failed = true;
        }
        MemoryManager_Free(bytes);
    }
}

UnzipOutcome ZipExtractMemory(const void* bytes, size_t size, const char* folder) {
    UnzipOutcome outcome;
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves ownership of bytes with the caller, and libzip reads from them in place, so
    // they must stay valid until zip_discard below.
    zip_source_t* source = zip_source_buffer_create(bytes, size, 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        // Opening takes over the source only when it succeeds, so after a failure it is still ours
        // to free.
        if (source) zip_source_free(source);
        return outcome;
    }
    outcome.opened = true;
    ZipExtractEntries(archive, folder, 0, 0, nullptr, &outcome);
    // Closes without writing anything back and releases the source along with the archive.
    zip_discard(archive);
    return outcome;
}

// ---- Asynchronous extraction ---------------------------------------------------------------

struct UnzipJob {
    int32_t id;
    char* archivePath;
    char* folder;
};

// Gives scripts the outcome of one request: status 0 when the archive was opened and no entry
// failed, otherwise -1. The map's id is the value Zip_UnzipAsync returned, which lets a script
// match the event to its call.
void ZipPostFinalEvent(int32_t id, int32_t status) {
    Run_Trace("id", id);
    Run_Trace("status", status);
    int32_t map = DS_Map_CreateFromPairs(2, "id", double(id), static_cast<const char*>(nullptr), "status",
                                         double(status), static_cast<const char*>(nullptr));
    Run_Trace("Async_PostMapEvent", map, kSaveLoadEvent);
    Async_PostMapEvent(map, kSaveLoadEvent);
}

// The two strings come from String_Duplicate and the record from new, hence the two ways of
// freeing.
void ZipDestroyJob(UnzipJob* job) {
    MemoryManager_Free(job->archivePath);
    MemoryManager_Free(job->folder);
    delete job;
}

// On a job worker: read the archive, extract it, post the final event. An archive without
// files posts its event at once like any other.
void ZipRunJob(void* argument) {
    auto* job = static_cast<UnzipJob*>(argument);
    int32_t status = 0;
    int32_t size = 0;
    uint8_t* block = LoadSave_ReadWholeFile(job->archivePath, &size);
    if (!block) {
        g_ErrorConsole->Output("Couldn't load zip file: %s\n", job->archivePath);
        status = -1;
    } else {
        UnzipOutcome outcome = ZipExtractMemory(block, size_t(size), job->folder);
        // The archive was read straight out of this block, so it is freed only once
        // ZipExtractMemory has closed it.
        MemoryManager_Free(block);
        if (!outcome.opened) g_ErrorConsole->Output("Unable to open %s for decompression\n", job->archivePath);
        if (!outcome.opened || outcome.failed) status = -1;
    }
    // Reached on success and failure alike, so a job that runs posts one final event. The job is
    // destroyed afterwards because its id is still needed here.
    ZipPostFinalEvent(job->id, status);
    ZipDestroyJob(job);
}

// The archive as for reading: the save area when it is there, else a shipped file, else the
// save area. Empty when refused.
void ZipResolveArchive(char* out, size_t outSize, const char* name) {
    if (!LoadSave_FileExists(name, 0) && LoadSave_BundleFileExists(name)) LoadSave_ResolveBundlePath(out, outSize, name);
    else LoadSave_ResolveSavePath(out, outSize, name);
}

}  // namespace

bool Zip_IsPathInside(const char* folder, const char* path) {
    if (!folder || !path) return false;
    size_t n = ZipFolderLength(folder);
    // The length test comes first so that path[n] and the text after it lie within the string. The
    // separator test keeps a sibling out: with folder "save", "saves/a" fails at its fifth byte.
    // Letter case is ignored in the folder part.
    if (n == 0 || std::strlen(path) <= n || strncasecmp(folder, path, n) != 0 || !ZipIsSeparator(path[n])) return false;
    return ZipIsRelativeInside(path + n + 1);
}

// Returns the archive's entry count even when some entries were skipped or failed, and 0 when the
// archive cannot be opened or an argument is null. With names_out null no names are recorded.
int32_t Zip_UnzipToFolder(const char* archive_path, const char* folder, int32_t max_names, size_t name_stride,
                          char* names_out) {
    int error = 0;
    zip_t* archive = archive_path && folder ? zip_open(archive_path, ZIP_RDONLY, &error) : nullptr;
    if (!archive) {
        g_ErrorConsole->Output("Unable to open %s for decompression\n", archive_path ? archive_path : "");
        return 0;
    }
    UnzipOutcome outcome;
    ZipExtractEntries(archive, folder, max_names, name_stride, names_out, &outcome);
    zip_discard(archive);
    return outcome.entries;
}

int32_t Zip_UnzipMemoryToFolder(const void* bytes, size_t size, const char* folder) {
    return folder ? ZipExtractMemory(bytes, size, folder).entries : 0;
}

int32_t Zip_UnzipAsync(const char* archive_path, const char* folder) {
    // Tested before a request id is taken or a job allocated, so this refusal returns -1 with
    // nothing to undo and no event.
    if (BufferAsync_InGroup()) {
        Error_Report("zip_unzip_async() not supported within buffer_async_group_begin()/buffer_async_group_end() block");
        return -1;
    }
    auto* job = new UnzipJob{Async_TakeRequestId(), String_Duplicate(archive_path ? archive_path : ""),
                             String_Duplicate(folder ? folder : "")};
    // Copied before the job is queued, because a worker may finish and delete the job before
    // AddJob returns.
    int32_t id = job->id;
    if (!g_JobManager || g_JobManager->AddJob(ZipRunJob, "Unzip", job) < 0) {
        g_ErrorConsole->Output("Unable to start job to unzip %s\n", job->archivePath);
        // No worker will run this job, so its final event is posted and its memory freed here. The
        // script still gets a valid id and learns of the failure through the event.
        ZipPostFinalEvent(id, -1);
        ZipDestroyJob(job);
    }
    return id;
}

// ---- Built-ins -----------------------------------------------------------------------------

void F_ZipUnzip(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    RValue_SetReal(&result, 0);
    char archive[2048], folder[2048];
    // The archive may come from the save area or the shipped files, but the target folder is
    // resolved in the save area only.
    ZipResolveArchive(archive, sizeof archive, Arg_GetString(args, 0));
    LoadSave_ResolveSavePath(folder, sizeof folder, Arg_GetString(args, 1));
    RValue_SetReal(&result, Zip_UnzipToFolder(archive, folder, 0, 0, nullptr));
}

void F_ZipUnzipAsync(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    RValue_SetReal(&result, -1);
    char archive[2048], folder[2048];
    ZipResolveArchive(archive, sizeof archive, Arg_GetString(args, 0));
    LoadSave_ResolveSavePath(folder, sizeof folder, Arg_GetString(args, 1));
    RValue_SetReal(&result, Zip_UnzipAsync(archive, folder));
}

void Zip_RegisterFunctions() {
    Function_Add("zip_unzip", F_ZipUnzip, 2, true);
    Function_Add("zip_unzip_async", F_ZipUnzipAsync, 2, true);
}
