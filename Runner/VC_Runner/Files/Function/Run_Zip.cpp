/*
 * Extracts zip archives into a folder and builds new archives from lists of source files, both
 * offered to scripts as functions. Extraction from a path, from memory or on a job worker comes
 * down to ZipExtractEntries, which tests each entry's target path with Zip_IsPathInside before
 * writing it. Building is a chain: zip_save queues a load for each entry, the last ZipLoadCallback
 * starts ZipBuildJob, and that queues a write whose ZipWriteCallback ends the save. The QBZipFile
 * carries the state along this chain, and its saving flag refuses new entries and a second save
 * meanwhile. Background work reports through ZipPostFinalEvent, with status 0 or -1.
 */
#include "Run_Zip.h"

#include <zip.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "Buffer_Async.h"
#include "Buffer_Main.h"
#include "Code_GC.h"
#include "IBuffer.h"
#include "Code_Args.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Console.h"
#include "Function_Library.h"
#include "JobManager.h"
#include "LateLibraries.h"
#include "LoadSave.h"
#include "MemoryManager.h"
#include "Networking_Main.h"
#include "Run_Trace.h"

// A call of the zip library goes through the pointer of its name in ziplib, set when the first
// archive is opened or built: a game that makes none does not load the library, nor the
// cryptography library it brings in (1.4 MB resident).
namespace ziplib {
namespace {

// The list is expanded three times: to define the pointers, to name the calls to look up, and to
// store what was found. A call added here is therefore picked up by all three, in the same order.
#define ZIP_CALLS(X) \
    X(zip_close) X(zip_discard) X(zip_error_fini) X(zip_error_init) X(zip_fclose) X(zip_file_add) \
    X(zip_file_get_external_attributes) X(zip_fopen_index) X(zip_fread) X(zip_get_name) \
    X(zip_get_num_entries) X(zip_open) X(zip_open_from_source) X(zip_source_buffer) \
    X(zip_source_buffer_create) X(zip_source_close) X(zip_source_free) X(zip_source_keep) \
    X(zip_source_open) X(zip_source_read) X(zip_source_stat) X(zip_stat_index) X(zip_stat_init)
// For zip_close this gives a null pointer named zip_close with the type of the header's function.
// The decltype operand is not evaluated, so naming ::zip_close here creates no link dependency on
// the library.
#define ZIP_DEFINE(call) decltype(&::call) call = nullptr;
ZIP_CALLS(ZIP_DEFINE)
#undef ZIP_DEFINE

// False with the reason when the library or one of its calls is not there.
bool Loaded(std::string* why) {
    // Being static, the one load object is shared by all callers and constructed once, even when a
    // script call and a job worker arrive together.
    static LateLoad load;
    return load.Load(
        [](std::string* reason) {
#define ZIP_ENTRY(call) LateCall{0, #call},
            constexpr LateCall kCalls[] = {ZIP_CALLS(ZIP_ENTRY)};
#undef ZIP_ENTRY
            const char* const files[] = {TOLVANE_ZIP_LIBRARY};
            std::vector<void*> found;
            // The pointers are assigned after the whole list has resolved, so a failed lookup
            // leaves them as they were.
            if (!LateLibraries_Resolve("zip library", files, kCalls, &found, reason)) return false;
            size_t next = 0;
// Matches by position: the first name in ZIP_CALLS takes found[0], the second found[1], and so on.
// Both expansions must keep using the same list.
#define ZIP_SET(call) call = reinterpret_cast<decltype(call)>(found[next++]);
            ZIP_CALLS(ZIP_SET)
#undef ZIP_SET
            return true;
        },
        why);
}

// False, the console saying why, when the library cannot be used.
bool Ready() {
    // Must succeed before any call through a ziplib pointer, since those are null until loading
    // has worked. Each entry point into the library code below checks it first.
    std::string why;
    if (Loaded(&why)) return true;
    g_DebugConsole->Output("Zip archives cannot be used: %s\n", why.c_str());
    return false;
}

}  // namespace
}  // namespace ziplib

namespace {

// Room for the joined folder, separator, entry name and terminating zero. An entry whose path
// needs more is refused by ZipExtractEntries.
constexpr size_t kZipPathMax = 1024;
constexpr int32_t kSaveLoadEvent = 'H';
// Atomic because extractions on job workers read it while Zip_SetExtractLimit may be storing a new
// value.
std::atomic<uint64_t> s_extractLimit{kZipDefaultExtractLimit};

bool ZipIsSeparator(char c) { return c == '/' || c == '\\'; }

// The folder's length without trailing separators.
size_t ZipFolderLength(const char* folder) {
    // "out//" gives 3, while "/" and an empty string give 0, which callers treat as having no
    // folder.
    size_t n = std::strlen(folder);
    while (n > 0 && ZipIsSeparator(folder[n - 1])) --n;
    return n;
}

// A relative path that names something below its start: no empty first component (an
// absolute path), no ".." component, no drive or stream colon, and at least one component
// other than ".".
bool ZipIsRelativeInside(const char* rest) {
    // Walks the components one by one, accepting both kinds of slash on every platform. "a/../b",
    // "/a" and "c:x" are refused, as is "./" because it names nothing; "a//b" passes, since an
    // empty component is refused only at the start.
    bool named = false;
    for (const char* part = rest;;) {
        const char* end = part;
        while (*end && !ZipIsSeparator(*end)) ++end;
        size_t n = size_t(end - part);
        if (part == rest && n == 0) return false;
        if (n == 2 && part[0] == '.' && part[1] == '.') return false;
        if (std::memchr(part, ':', n)) return false;
        // Stays false for "." and for empty components. A longer name such as ".x" or "..." counts
        // as a real one, ".." having been refused above.
        named = named || n > 1 || (n == 1 && part[0] != '.');
        if (!*end) return named;
        part = end + 1;
    }
}

// Starts as a failure to open, so an early return needs no further assignment. The entries field
// counts what the archive lists, including entries that are refused or left out.
struct UnzipOutcome {
    int32_t entries = 0;
    bool opened = false;
    bool failed = false;  // an entry could not be read or written
};

// Reads the whole entry; false on a short read, a damaged entry or more bytes than it declares.
// The block grows with the data, so a size the archive lies about costs no memory up front.
uint8_t* ZipReadEntry(zip_t* archive, zip_uint64_t index, size_t size) {
    // On success the caller owns the returned block and releases it with MemoryManager_Free. The
    // size must be above zero, which ZipExtractEntries ensures by skipping empty entries.
    zip_file_t* file = ziplib::zip_fopen_index(archive, index, 0);
    if (!file) return nullptr;
    size_t capacity = size < (size_t(1) << 20) ? size : (size_t(1) << 20);
    auto* block = static_cast<uint8_t*>(MemoryManager_Alloc(capacity, __FILE__, __LINE__, false));
    size_t got = 0;
    bool ok = true;
    while (got < size) {
        if (got == capacity) {
            // Doubles up to the declared size: for 3 MiB the block goes from 1 MiB to 2 MiB and
            // then 3 MiB. Growth happens only after the previous block has been filled with real
            // data.
            capacity = capacity * 2 < size ? capacity * 2 : size;
            block = static_cast<uint8_t*>(MemoryManager_Realloc(block, capacity, __FILE__, __LINE__));
        }
        // One call may return fewer bytes than asked for, hence the loop. Zero means the data
        // ended before the declared size and a negative value is an error; both reject the entry.
        zip_int64_t n = ziplib::zip_fread(file, block + got, capacity - got);
        if (n <= 0) {
            ok = false;
            break;
        }
        got += size_t(n);
    }
    // Reading on to the end is what makes the reader check the entry's checksum.
    uint8_t extra;
    // Zero is the one good answer here: 1 means the entry holds more than it declared, and a
    // negative value reports an error such as a checksum mismatch.
    if (ok && ziplib::zip_fread(file, &extra, 1) != 0) ok = false;
    ziplib::zip_fclose(file);
    if (ok) return block;
    MemoryManager_Free(block);
    return nullptr;
}

void ZipWriteName(char* names, size_t stride, int32_t index, int32_t maxNames, const char* text) {
    // Slot i belongs to entry i. Indexes past the caller's table are dropped, and the stride test
    // keeps stride - 1 below from wrapping around.
    if (!names || stride == 0 || index >= maxNames) return;
    char* slot = names + size_t(index) * stride;
    // Leaves a byte for the terminator, so a long name is cut: with a stride of 4, "abcdef" is
    // stored as "abc". This affects the reported name, not the path written to disk.
    const size_t n = strnlen(text, stride - 1);
    std::memcpy(slot, text, n);
    slot[n] = 0;
}

void ZipExtractEntries(zip_t* archive, const char* folder, int32_t maxNames, size_t stride, char* names,
                       UnzipOutcome* outcome) {
    zip_int64_t count = ziplib::zip_get_num_entries(archive, 0);
    // Clamped because the loop index and the reported count are 32-bit.
    outcome->entries = count > INT32_MAX ? INT32_MAX : int32_t(count);
    const int folderLength = int(ZipFolderLength(folder));
    // Without a folder (one the save area refused) every entry is refused below: a failure.
    if (folderLength == 0) outcome->failed = true;
    uint64_t extracted = 0;
    for (int32_t i = 0; i < outcome->entries; ++i) {
        const char* name = ziplib::zip_get_name(archive, zip_uint64_t(i), 0);
        char path[kZipPathMax];
        // The folder goes in without its trailing separators, so exactly one slash is added. An
        // entry called "/x" becomes "out//x", whose empty first component makes Zip_IsPathInside
        // refuse it.
        int n = std::snprintf(path, sizeof path, "%.*s/%s", folderLength, folder, name ? name : "");
        // A path that does not fit is never cut down to another name.
        bool accepted = name && n > 0 && size_t(n) < sizeof path && Zip_IsPathInside(folder, path);
        ZipWriteName(names, stride, i, maxNames, accepted ? path : "");
        // A symbolic link entry would make a later entry write wherever it points.
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        // For entries made on Unix the upper 16 bits hold the file mode, and the mask 0170000
        // keeps its type. A link with mode 0120777 gives 0120000 and is refused; a regular file
        // with mode 0100644 gives 0100000 and passes.
        if (accepted && ziplib::zip_file_get_external_attributes(archive, zip_uint64_t(i), 0, &opsys, &attributes) == 0 &&
            opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & 0170000) == 0120000)
            accepted = false;
        // A refused entry is skipped without setting failed, so the rest of the archive can still
        // end with status 0. Its name slot is cleared, because a link had its path stored there
        // before the attribute check.
        if (!accepted) {
            ZipWriteName(names, stride, i, maxNames, "");
            g_DebugConsole->Output("UNZIP: Suspicious zip entry file will be ignored: %s\n", path);
            continue;
        }
        zip_stat_t stat;
        ziplib::zip_stat_init(&stat);
        // The size field has a meaning only when its bit is set in valid, and the checks below all
        // depend on it.
        if (ziplib::zip_stat_index(archive, zip_uint64_t(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
            g_DebugConsole->Output("UNZIP: Failed to read compressed file entry %s\n", path);
            outcome->failed = true;
            continue;
        }
        if (stat.size == 0) continue;  // folders
        // The whole extraction is bounded: a small archive may declare (and inflate to) any size.
        if (stat.size > s_extractLimit - extracted) {
            // The test compares with what is left instead of adding, as a sum with a huge declared
            // size could overflow. With a limit of 100 and 60 used, an entry of 40 fits and one of
            // 41 is left out, while later smaller entries may still fit.
            g_DebugConsole->Output("UNZIP: Archive expands beyond the extraction limit, entry left out: %s\n", path);
            outcome->failed = true;
            continue;
        }
        // Counted before the entry is read, so one that fails afterwards has still used its share
        // of the limit.
        extracted += stat.size;
        // LoadSave_WriteFile is given the length as an int32_t, so a larger size could not be
        // passed on intact.
        if (stat.size > uint64_t(INT32_MAX)) {
            g_DebugConsole->Output("UNZIP: Compressed file entry too large to extract: %s\n", path);
            outcome->failed = true;
            continue;
        }
        uint8_t* bytes = ZipReadEntry(archive, zip_uint64_t(i), size_t(stat.size));
        if (!bytes) {
            // A damaged entry is left out rather than written short.
            g_DebugConsole->Output("read underflow detected\n");
            g_DebugConsole->Output("UNZIP: Failed to read compressed file entry %s\n", path);
            outcome->failed = true;
            continue;
        }
        // A failed write is recorded and the loop goes on, so one bad entry does not stop the
        // others.
        if (!LoadSave_WriteFile(path, bytes, int32_t(stat.size), 0)) {
            g_DebugConsole->Output("UNZIP: Failed to write compressed file entry :o\n");
            outcome->failed = true;
        }
        MemoryManager_Free(bytes);
    }
}

// Works on the caller's bytes without copying them: the 0 passed when the source is created leaves
// ownership with the caller. They must stay valid until zip_discard below.
UnzipOutcome ZipExtractMemory(const void* bytes, size_t size, const char* folder) {
    UnzipOutcome outcome;
    if (!ziplib::Ready()) return outcome;
    zip_error_t error;
    ziplib::zip_error_init(&error);
    zip_source_t* source = ziplib::zip_source_buffer_create(bytes, size, 0, &error);
    zip_t* archive = source ? ziplib::zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    ziplib::zip_error_fini(&error);
    if (!archive) {
        // A successful open hands the source over to the archive. After a failed one it still
        // belongs to this function and has to be freed here.
        if (source) ziplib::zip_source_free(source);
        return outcome;
    }
    outcome.opened = true;
    ZipExtractEntries(archive, folder, 0, 0, nullptr, &outcome);
    // Closes without writing anything back, which is enough for an archive that was just read.
    ziplib::zip_discard(archive);
    return outcome;
}

// ---- Asynchronous extraction ---------------------------------------------------------------

struct UnzipJob {
    int32_t id;
    char* archivePath;
    char* folder;
};

// Shared by asynchronous extraction and zip_save, so both report to scripts with the same two
// keys. The id is the one returned when the work was started, and status is 0 for success or -1
// for failure.
void ZipPostFinalEvent(int32_t id, int32_t status) {
    Run_Trace("id", id);
    Run_Trace("status", status);
    int32_t map = DS_Map_CreateFromPairs(2, "id", double(id), static_cast<const char*>(nullptr), "status",
                                         double(status), static_cast<const char*>(nullptr));
    Run_Trace("Async_PostMapEvent", map, kSaveLoadEvent);
    Async_PostMapEvent(map, kSaveLoadEvent);
}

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
        g_DebugConsole->Output("Couldn't load zip file: %s\n", job->archivePath);
        status = -1;
    } else {
        UnzipOutcome outcome = ZipExtractMemory(block, size_t(size), job->folder);
        // Can be released here because ZipExtractMemory has already discarded the archive that was
        // reading from it.
        MemoryManager_Free(block);
        if (!outcome.opened) g_DebugConsole->Output("Unable to open %s for decompression\n", job->archivePath);
        // One unreadable or unwritten entry is enough for -1, even when the other files were
        // extracted and stay on disk.
        if (!outcome.opened || outcome.failed) status = -1;
    }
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

// Zero restores the default instead of forbidding extraction.
void Zip_SetExtractLimit(uint64_t bytes) { s_extractLimit = bytes ? bytes : kZipDefaultExtractLimit; }

// Compares the folder without regard to case and then requires a separator right after it. For
// folder "save/out", "save/out/a.txt" passes on to the component check as "a.txt", while
// "save/outer/a.txt" fails because an 'e' follows the prefix. It is a test on the text alone and
// does not look at the disk.
bool Zip_IsPathInside(const char* folder, const char* path) {
    if (!folder || !path) return false;
    size_t n = ZipFolderLength(folder);
    if (n == 0 || std::strlen(path) <= n || strncasecmp(folder, path, n) != 0 || !ZipIsSeparator(path[n])) return false;
    return ZipIsRelativeInside(path + n + 1);
}

// Returns the number of entries in the archive, not of files written, and 0 when it cannot be
// opened. When names_out is given, slot i receives the path of entry i, or an empty string if that
// entry was refused.
int32_t Zip_UnzipToFolder(const char* archive_path, const char* folder, int32_t max_names, size_t name_stride,
                          char* names_out) {
    int error = 0;
    zip_t* archive = archive_path && folder && ziplib::Ready() ? ziplib::zip_open(archive_path, ZIP_RDONLY, &error) : nullptr;
    if (!archive) {
        g_DebugConsole->Output("Unable to open %s for decompression\n", archive_path ? archive_path : "");
        return 0;
    }
    UnzipOutcome outcome;
    ZipExtractEntries(archive, folder, max_names, name_stride, names_out, &outcome);
    ziplib::zip_discard(archive);
    return outcome.entries;
}

// Returns the archive's entry count like Zip_UnzipToFolder, and 0 for a null folder or an archive
// that does not open.
int32_t Zip_UnzipMemoryToFolder(const void* bytes, size_t size, const char* folder) {
    return folder ? ZipExtractMemory(bytes, size, folder).entries : 0;
}

int32_t Zip_UnzipAsync(const char* archive_path, const char* folder) {
    if (BufferAsync_InGroup()) {
        Error_Report("zip_unzip_async() not supported within buffer_async_group_begin()/buffer_async_group_end() block");
        return -1;
    }
    auto* job = new UnzipJob{Async_TakeRequestId(), String_Duplicate(archive_path ? archive_path : ""),
                             String_Duplicate(folder ? folder : "")};
    // Copied before the job is queued: once AddJob has succeeded, the worker may already have run
    // ZipRunJob and deleted the job.
    int32_t id = job->id;
    if (!g_JobManager || g_JobManager->AddJob(ZipRunJob, "Unzip", job) < 0) {
        g_DebugConsole->Output("Unable to start job to unzip %s\n", job->archivePath);
        // The id is still returned, so a failed start is reported like a failed extraction,
        // through an event with status -1. The job was not taken over and is destroyed here.
        ZipPostFinalEvent(id, -1);
        ZipDestroyJob(job);
    }
    return id;
}


// ---- Building archives ---------------------------------------------------------------------

namespace {

// ZipArg relies on this value before its static_cast, so an object of another type must not carry
// it.
constexpr int32_t kZipObjectKind = 28;

// Must remain plain data, since F_ZipAddFile moves the array with MemoryManager_Realloc. The two
// strings are owned copies, and buffer is -1 whenever no source data is held.
struct ZipEntry {
    char* name;
    char* source;
    int32_t buffer;
};

// A script's archive under construction: entries are added while idle; a save loads every
// source file, builds the archive on a job worker and writes it, ending in one event.
struct QBZipFile : QBDeletedWhenFreed {
    QBZipFile() {
        m_kind = kZipObjectKind;
        Register();
    }
    ~QBZipFile() override {
        for (int32_t i = 0; i < entryCount; ++i) {
            MemoryManager_Free(entries[i].name);
            MemoryManager_Free(entries[i].source);
            if (entries[i].buffer >= 0) Buffer_Free(entries[i].buffer);
        }
        MemoryManager_Free(entries);
        MemoryManager_Free(outputPath);
        if (zipBuffer >= 0) Buffer_Free(zipBuffer);
        if (scratchBuffer >= 0) Buffer_Free(scratchBuffer);
    }

    int32_t asyncId = -1;
    int32_t level = 0;
    int32_t entryCount = 0;
    // Loads still outstanding in the current save. The callback that brings it to zero decides
    // whether the archive is built.
    std::atomic<int32_t> pending{0};
    // Set by zip_save and cleared by ZipEndSave. While it is set the entries array must not move,
    // because callbacks and the worker go through it.
    std::atomic<uint8_t> saving{0};
    char* outputPath = nullptr;
    int32_t zipBuffer = -1;
    int32_t scratchBuffer = -1;
    // Reset to 0 by zip_save; any failing step sets -1 and later steps do not clear it, so the
    // final event reports the first failure too.
    std::atomic<int32_t> status{0};
    int64_t context = 0;
    ZipEntry* entries = nullptr;
};

// Gives null for anything other than a zip object, including an object of another kind, so callers
// need a single check.
QBZipFile* ZipArg(const RValue* value) {
    QBObjectBase* object = RValue_Kind(value) == KIND_OBJECT ? value->obj : nullptr;
    return object && object->m_kind == kZipObjectKind ? static_cast<QBZipFile*>(object) : nullptr;
}

void ZipReleaseBuffer(int32_t* index) {
    // The buffer may already have been deleted elsewhere, hence the lookup. Setting the index to
    // -1 allows repeated calls, which happen when ZipBuildJob has released the entries before
    // ZipEndSave does.
    if (*index >= 0 && Buffer_Get(*index)) Buffer_Free(*index);
    *index = -1;
}

// The save is over: every buffer it made goes, the object leaves the roots.
void ZipEndSave(QBZipFile* zip) {
    ZipReleaseBuffer(&zip->zipBuffer);
    ZipReleaseBuffer(&zip->scratchBuffer);
    for (int32_t i = 0; i < zip->entryCount; ++i) ZipReleaseBuffer(&zip->entries[i].buffer);
    zip->saving = 0;
    // Comes last: without the root the collector may destroy the object, so callers must not use
    // zip after this function returns.
    GCRoots_Remove(zip);
}

void ZipFinish(QBZipFile* zip) {
    ZipPostFinalEvent(zip->asyncId, zip->status == 0 ? 0 : -1);
    ZipEndSave(zip);
}

// The bytes of every source buffer into an archive held in memory, then copied into the zip
// buffer. False on failure, with its message.
bool ZipBuild(QBZipFile* zip) {
    IBuffer* out = Buffer_Get(zip->zipBuffer);
    if (!out || !Buffer_Get(zip->scratchBuffer)) {
        g_DebugConsole->Output("Couldn't save buffers for zip: %s\n", zip->outputPath);
        return false;
    }
    if (!ziplib::Ready()) {
        g_DebugConsole->Output("Couldn't start creation of zip: %s\n", zip->outputPath);
        return false;
    }
    zip_error_t error;
    ziplib::zip_error_init(&error);
    zip_source_t* storage = ziplib::zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = storage ? ziplib::zip_open_from_source(storage, ZIP_TRUNCATE, &error) : nullptr;
    ziplib::zip_error_fini(&error);
    if (!archive) {
        if (storage) ziplib::zip_source_free(storage);
        g_DebugConsole->Output("Couldn't start creation of zip: %s\n", zip->outputPath);
        return false;
    }
    // Closing the archive drops its own reference to the storage. The extra one taken here keeps
    // the finished bytes readable afterwards, and the zip_source_free at the end gives it back.
    ziplib::zip_source_keep(storage);
    for (int32_t i = 0; i < zip->entryCount; ++i) {
        IBuffer* source = Buffer_Get(zip->entries[i].buffer);
        if (!source) continue;
        // The library reads m_data when the archive is closed, not here. The source buffers must
        // therefore stay alive and unchanged until zip_close, which is why ZipBuildJob releases
        // them after ZipBuild.
        zip_source_t* data = ziplib::zip_source_buffer(archive, source->m_data, zip_uint64_t(source->m_usedSize), 0);
        if (!data) continue;
        // With the overwrite flag, a second entry of the same name replaces the earlier one. The
        // archive takes over the data source on success; after a failure it must be freed here.
        if (ziplib::zip_file_add(archive, zip->entries[i].name, data, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) ziplib::zip_source_free(data);
    }
    bool ok = ziplib::zip_close(archive) == 0;
    if (!ok) {
        // A failed close leaves the archive open, so it has to be discarded explicitly.
        ziplib::zip_discard(archive);
    } else {
        zip_stat_t stat;
        // WriteBytes takes a 32-bit length, so an archive above INT32_MAX bytes counts as a
        // failure.
        ok = ziplib::zip_source_stat(storage, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) && stat.size <= uint64_t(INT32_MAX) &&
             ziplib::zip_source_open(storage) == 0;
        if (ok) {
            std::vector<uint8_t> bytes(size_t(stat.size));
            ok = ziplib::zip_source_read(storage, bytes.data(), stat.size) == zip_int64_t(stat.size);
            ziplib::zip_source_close(storage);
            out->m_position = 0;
            if (ok && !bytes.empty()) ok = out->WriteBytes(bytes.data(), int32_t(bytes.size()), 1) == int32_t(bytes.size());
        }
    }
    ziplib::zip_source_free(storage);
    if (!ok) g_DebugConsole->Output("Couldn't finish creation of zip: %s\n", zip->outputPath);
    return ok;
}

// Last step of a save that reached the write: it records the result, posts the event and releases
// everything, so zip must not be used after ZipFinish.
int32_t ZipWriteCallback(HTTP_REQ_CONTEXT* base, void* userData, int32_t* map) {
    *map = -1;
    auto* request = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(base);
    auto* zip = static_cast<QBZipFile*>(userData);
    if (request->fileStatus != 1) {
        g_DebugConsole->Output("Couldn't write file: %s\n", zip->outputPath);
        zip->status = -1;
    }
    ZipFinish(zip);
    return -1;
}

// On a job worker: build, then queue the write of the archive.
void ZipBuildJob(void* argument) {
    auto* zip = static_cast<QBZipFile*>(argument);
    bool ok = ZipBuild(zip);
    for (int32_t i = 0; i < zip->entryCount; ++i) ZipReleaseBuffer(&zip->entries[i].buffer);
    // Once the write is queued, ZipWriteCallback owns the end of the save and may already have
    // run. That is why the code below tests the local ok and leaves zip alone on success.
    if (ok && BufferAsync_QueueSave(zip->zipBuffer, zip->outputPath, 0, -1, ZipWriteCallback, zip, 0, false, "") < 0) {
        g_DebugConsole->Output("Unable to start job to write zip file %s\n", zip->outputPath);
        ok = false;
    }
    if (!ok) {
        zip->status = -1;
        ZipFinish(zip);
    }
}

// Runs once for each queued load. With three entries pending goes 3, 2, 1, 0, and the last call
// either starts the build or ends the save.
int32_t ZipLoadCallback(HTTP_REQ_CONTEXT* base, void* userData, int32_t* map) {
    *map = -1;
    auto* request = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(base);
    auto* zip = static_cast<QBZipFile*>(userData);
    for (BufferAsyncItem* item = request->items; item; item = item->next) {
        BufferAsync_ReleaseRef(item->buffer);
        bool gone = !Buffer_Get(item->buffer);
        if (request->fileStatus != 1) g_DebugConsole->Output("Couldn't load file: %s to add to zip: %s\n", item->file, zip->outputPath);
        if (gone) g_DebugConsole->Output("Couldn't load file: %s, as buffer %d no longer exists\n", item->file, item->buffer);
        if (request->fileStatus != 1 || gone) zip->status = -1;
    }
    // Even after a failure the remaining loads are waited for, as their callbacks still use zip
    // and its buffers.
    if (--zip->pending > 0) return -1;
    // On success the worker owns the rest of the save, so nothing here may touch zip afterwards. A
    // failed load skips the build and falls through to the final event with -1.
    if (zip->status == 0 && g_JobManager && g_JobManager->AddJob(ZipBuildJob, "ZipBuild", zip) >= 0) return -1;
    if (zip->status == 0) g_DebugConsole->Output("Unable to start job to write zip file %s\n", zip->outputPath);
    zip->status = -1;
    ZipFinish(zip);
    return -1;
}

void F_ZipCreate(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue_SetReal(&result, -1);
    int32_t level = 0;
    if (argc > 0) {
        level = RValue_ToInt32(&args[0]);
        if (level < 0 || level > 9) {
            g_DebugConsole->Output("zip_create() - compression level must be between 0 and 9 but specified value was %d - reverting to default\n", level);
            // An out-of-range level is reported and replaced, and the object is still created.
            level = 0;
        }
    }
    auto* zip = new QBZipFile();
    zip->level = level;
    RValue made;
    RValue_InitObject(&made, zip);
    made.flags = 0;
    RValue_CopyInto(&result, &made);
}

void F_ZipAddFile(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue_SetReal(&result, -1);
    if (argc < 3) return Error_Report("zip_add_file() - wrong number of arguments passed to function");
    QBZipFile* zip = ZipArg(&args[0]);
    if (!zip) return Error_Report("zip_add_file() - first argument should be zip file object");
    if (RValue_Kind(&args[1]) != KIND_STRING) return Error_Report("zip_add_file() - second argument should be path to destination location in zip file");
    if (RValue_Kind(&args[2]) != KIND_STRING) return Error_Report("zip_add_file() - third argument should be path to source file");
    // Growing the array could move it while a load callback or the worker is reading it.
    if (zip->saving) return Error_Report("zip_add_file() - can't add new file as specified zip file is currently being saved");
    zip->entries = static_cast<ZipEntry*>(
        MemoryManager_Realloc(zip->entries, sizeof(ZipEntry) * size_t(zip->entryCount + 1), __FILE__, __LINE__));
    const char* name = RValue_GetString(&args[1]);
    const char* source = RValue_GetString(&args[2]);
    // Copies both strings, since the object outlives the script's arguments. The source file is
    // not opened until zip_save, so a missing one shows up there as a failed load.
    zip->entries[zip->entryCount++] = {String_Duplicate(name ? name : ""), String_Duplicate(source ? source : ""), -1};
    RValue_SetReal(&result, 0);
}

void F_ZipSave(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue_SetReal(&result, -1);
    if (BufferAsync_InGroup()) return Error_Report("zip_save() not supported within buffer_async_group_begin()/buffer_async_group_end() block");
    if (argc != 2) return Error_Report("zip_save() - wrong number of arguments passed to function");
    QBZipFile* zip = ZipArg(&args[0]);
    if (!zip) return Error_Report("zip_save() - first argument should be zip file object");
    if (RValue_Kind(&args[1]) != KIND_STRING) return Error_Report("zip_save() - second argument should be output path");
    if (zip->saving) return Error_Report("zip_save() - can't trigger save as a save of the specified zip file is currently in progress");
    zip->status = 0;
    zip->context = 0;
    // Keeps the object alive while callbacks and the worker hold plain pointers to it, even if the
    // script drops its last reference. ZipEndSave undoes this.
    GCRoots_Add(zip);
    MemoryManager_Free(zip->outputPath);
    const char* path = RValue_GetString(&args[1]);
    zip->outputPath = String_Duplicate(path ? path : "");
    zip->saving = 1;
    zip->zipBuffer = Buffer_Create(0, BUFFER_GROW, 1);
    zip->scratchBuffer = Buffer_Create(0, BUFFER_GROW, 1);
    IBuffer* out = Buffer_Get(zip->zipBuffer);
    IBuffer* scratch = Buffer_Get(zip->scratchBuffer);
    if (!out || !scratch) {
        zip->saving = 0;
        GCRoots_Remove(zip);
        return Error_Report("zip_save() - couldn't create buffer for output zip");
    }
    for (int32_t i = 0; i < zip->entryCount; ++i) ZipReleaseBuffer(&zip->entries[i].buffer);
    // Kept from scripts while the jobs use them; released with the save.
    ++out->m_asyncRefs;
    ++scratch->m_asyncRefs;
    // Set to the full count before the first load is queued, so that an early callback cannot
    // reach zero while entries are still waiting to be queued.
    zip->pending = zip->entryCount;
    int32_t queued = 0;
    zip->asyncId = -1;
    for (int32_t i = 0; i < zip->entryCount; ++i) {
        ZipEntry& entry = zip->entries[i];
        entry.buffer = Buffer_Create(0, BUFFER_GROW, 1);
        int32_t id = BufferAsync_QueueLoad(entry.buffer, entry.source, 0, -1, ZipLoadCallback, zip, 0, false, "");
        if (id < 0) {
            --zip->pending;
            ZipReleaseBuffer(&entry.buffer);
            continue;
        }
        // The id of the first queued load stands for the whole save: the script gets it as the
        // result and finds it again in the final event.
        if (queued++ == 0) zip->asyncId = id;
    }
    // With no entries, or when no load could be queued, no callback will come to end the save. It
    // is ended here, without an event, and the result stays -1.
    if (queued == 0) {
        ZipEndSave(zip);
        return;
    }
    RValue_SetReal(&result, zip->asyncId);
}

}  // namespace

void Zip_RegisterArchiveFunctions() {
    // The -1 goes with the optional level argument, for which F_ZipCreate looks at argc itself.
    Function_Add("zip_create", F_ZipCreate, -1, true);
    Function_Add("zip_add_file", F_ZipAddFile, 3, true);
    Function_Add("zip_save", F_ZipSave, 2, true);
}

// ---- Built-ins -----------------------------------------------------------------------------

void F_ZipUnzip(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    RValue_SetReal(&result, 0);
    char archive[2048], folder[2048];
    ZipResolveArchive(archive, sizeof archive, Arg_GetString(args, 0));
    // If the save area refuses the folder the string is empty, and ZipExtractEntries then refuses
    // every entry, so nothing is written.
    LoadSave_ResolveSavePath(folder, sizeof folder, Arg_GetString(args, 1));
    RValue_SetReal(&result, Zip_UnzipToFolder(archive, folder, 0, 0, nullptr));
}

void F_ZipUnzipAsync(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    RValue_SetReal(&result, -1);
    char archive[2048], folder[2048];
    ZipResolveArchive(archive, sizeof archive, Arg_GetString(args, 0));
    LoadSave_ResolveSavePath(folder, sizeof folder, Arg_GetString(args, 1));
    // The local buffers can go out of scope at once because Zip_UnzipAsync copies both paths into
    // the job.
    RValue_SetReal(&result, Zip_UnzipAsync(archive, folder));
}

void Zip_RegisterFunctions() {
    Function_Add("zip_unzip", F_ZipUnzip, 2, true);
    Function_Add("zip_unzip_async", F_ZipUnzipAsync, 2, true);
}
