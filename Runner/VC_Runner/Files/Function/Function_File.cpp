/*
 * Backs the script built-ins for files, folders, file names, parameters and environment variables.
 * An opened file is held whole in memory as a LoadSaveFile: reads, writes and seeks work on that
 * buffer, and its changes reach storage when LoadSaveFile_Close hands them to LoadSave_WriteFile.
 * Scripts see integer ids that index two shared tables, s_text and s_binary, while one shared
 * list, s_find, serves the find calls. Names are first resolved against the save area and the
 * shipped files, and the resolved path is what gets opened. InitFunctions_File has to run before
 * scripts use these calls, since it empties the tables and registers the functions;
 * File_CloseAllBinary empties the tables again.
 */
#include "Function_File.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Code_Args.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_String.h"
#include "CommandLine.h"
#include "Console.h"
#include "Function_Csv.h"
#include "Function_Ini.h"
#include "LoadSave.h"
#include "LoadSave_Write.h"
#include "MemoryManager.h"
#include "Networking_Http.h"
#include "Function_DS_Json.h"
#include "Run_Zip.h"
#include "Support.h"
#include "Win32_Files.h"

namespace {

using Args = RValue*;

// ---- Whole-file handles ----------------------------------------------------------------------

bool HasLetter(const char* mode, char letter) { return std::strchr(mode, letter) != nullptr; }

// Takes over block: the bytes are copied into the file's own vector and the block is freed here,
// so the caller must not use it afterwards.
LoadSaveFile* NewFileFromBlock(uint8_t* block, int32_t size) {
    auto* file = new LoadSaveFile;
    file->bytes.assign(block, block + size);
    file->used = size;
    MemoryManager_Free(block);
    return file;
}

}  // namespace

// The mode letters pick what is loaded and whether the handle writes back. With 'r' or 'a' the
// existing bytes are loaded; "wb" and "wb+" skip that and start empty. A missing file gives null
// for a plain read, but a new empty handle for any writing mode, so "rw" both edits and creates.
// The caller owns the handle and ends it with LoadSaveFile_Close.
LoadSaveFile* LoadSaveFile_Open(const char* path, const char* mode) {
    if (!path || !mode) return nullptr;
    // A '+' alone also makes the handle writable, so every writing mode passes the target check
    // below.
    const bool write = HasLetter(mode, 'w') || HasLetter(mode, 'a') || HasLetter(mode, '+');
    // Refused at once rather than at the close, where the game could no longer tell. An empty
    // path is a name resolution refused: its handle is never written.
    if (const FileWriteStatus target = write && *path ? LoadSave_CheckWriteTarget(path) : FileWriteStatus::Ok;
        target != FileWriteStatus::Ok) {
        g_ErrorConsole->Output("Error! '%s' cannot be opened for writing (%s)\n", path, LoadSave_WriteStatusText(target));
        return nullptr;
    }
    LoadSaveFile* file = nullptr;
    if (HasLetter(mode, 'r') || HasLetter(mode, 'a')) {
        int32_t size = 0;
        uint8_t* block = LoadSave_ReadBundleFile(path, &size);
        if (!block) block = LoadSave_ReadSaveFile(path, &size, 0);
        if (block) {
            file = NewFileFromBlock(block, size);
            // A text file's byte-order mark is not part of its text.
            if (HasLetter(mode, 't') && size > 2 && file->bytes[0] == 0xEF && file->bytes[1] == 0xBB &&
                file->bytes[2] == 0xBF)
                file->position = 3;
        }
    }
    if (write) {
        // Append starts behind the loaded bytes, while "rw" stays at the position the loaded file
        // has, so its writes replace bytes from there on.
        if (file && HasLetter(mode, 'a')) file->position = int64_t(file->bytes.size());
        if (!file) file = new LoadSaveFile;
        // Close passes used as the length of bytes.data(), so it must not exceed the buffer. For a
        // loaded 10-byte file opened to append, position and used are both 10.
        file->used = std::min(std::max(file->used, file->position), int64_t(file->bytes.size()));
        // The path is recorded only for writing handles, and Close needs it to write anything
        // back.
        file->path = path;
        file->write = true;
    }
    return file;
}

// Accepts null, which lets callers close a slot without checking its handle. A writable handle
// with a path is written out before it is deleted; the pointer is dead afterwards, so callers
// clear or replace their slot.
void LoadSaveFile_Close(LoadSaveFile* file) {
    if (!file) return;
    static const uint8_t kNoBytes = 0;  // an empty file still hands the writer a real address
    if (file->write && !file->path.empty())
        LoadSave_WriteFile(file->path.c_str(), file->bytes.empty() ? &kNoBytes : file->bytes.data(),
                           int32_t(file->used), 0);
    delete file;
}

// Bytes come back signed: 0x41 gives 65 and 0x80 gives -128. The end of the file gives -1, and so
// does a stored 0xFF byte, so a caller that must tell them apart asks LoadSaveFile_AtEnd first.
int32_t LoadSaveFile_GetChar(LoadSaveFile* file) {
    if (file->position >= int64_t(file->bytes.size())) return int8_t(0xFF);
    return int8_t(file->bytes[size_t(file->position++)]);
}

// Returns the number of bytes copied, not of items as fread does, and a short read is allowed.
// With 10 bytes in the file and position 8, asking for one item of 4 copies 2 bytes, returns 2 and
// leaves the position at 10.
size_t LoadSaveFile_Read(LoadSaveFile* file, void* out, size_t size, size_t count) {
    const int64_t size64 = int64_t(file->bytes.size());
    if (file->position >= size64 || size == 0) return 0;
    const size_t n = std::min(size * count, size_t(size64 - file->position));
    std::memcpy(out, file->bytes.data() + file->position, n);
    file->position += int64_t(n);
    return n;
}

// Writes all of the bytes or none, and returns the byte count, with 0 for a refusal. Existing
// bytes are overwritten in place and the buffer grows only as needed: writing 4 bytes at position
// 3 of a 5-byte file makes it 7 bytes long.
size_t LoadSaveFile_Write(LoadSaveFile* file, const void* in, size_t size, size_t count) {
    const size_t n = size * count;
    // Dividing back detects a product that wrapped around size_t; otherwise a huge request would
    // pass as a small one.
    if (n == 0 || (count && n / count != size)) return 0;
    // Files of 2 GiB or more cannot be written back or read again: refuse to grow past that.
    if (file->position + int64_t(n) > kLoadSaveFileMaxSize) return 0;
    const size_t end = size_t(file->position) + n;
    // The resize may move the buffer, so the destination address is taken after it.
    if (end > file->bytes.size()) file->bytes.resize(end);
    std::memcpy(file->bytes.data() + file->position, in, n);
    file->position = int64_t(end);
    // used only moves up, so overwriting the middle of a file keeps its tail for the write at
    // close.
    file->used = std::max(file->used, file->position);
    return n;
}

// Line feeds go out as CR LF, and a pair already present in the text is kept as it is. "a\nb"
// becomes 4 bytes, and the returned count includes the added CR.
int32_t LoadSaveFile_WriteString(LoadSaveFile* file, const char* text) {
    if (!text || !*text) return 0;
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n' && (p == text || p[-1] != '\r')) out += '\r';
        out += *p;
    }
    return int32_t(LoadSaveFile_Write(file, out.data(), 1, out.size()));
}

// Reads one number and leaves the position just behind it, so repeated calls walk through a list.
// In " 12.5 7" the first call gives 12.5 and stops at position 5, the second gives 7. Text that is
// not a number gives 0.0 and stays unread, with only the white space before it skipped.
double LoadSaveFile_ReadReal(LoadSaveFile* file) {
    const int64_t size = int64_t(file->bytes.size());
    // Line breaks are skipped too, so a number may be found on a later line. strchr also matches
    // the string's own terminator, hence the extra test: without it a zero byte would count as
    // white space.
    while (file->position < size && std::strchr(" \t\n\v\f\r", file->bytes[size_t(file->position)]) &&
           file->bytes[size_t(file->position)] != 0)
        ++file->position;
    if (file->position >= size) return 0.0;
    // Parsed from a bounded, terminated copy: the parser never reads past the file's bytes.
    char text[512];
    // One place is kept for the terminator, so at most 511 bytes are looked at for a number.
    const size_t n = size_t(std::min<int64_t>(size - file->position, sizeof text - 1));
    std::memcpy(text, file->bytes.data() + file->position, n);
    text[n] = '\0';
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // strtod leaves end at the start when it converts nothing, which separates "no number" from a
    // real 0.
    if (end == text) return 0.0;
    file->position += end - text;
    return value;
}

// Origin 0 counts from the start, 1 from the current position and 2 from the end; any other value
// moves nothing. The target is clamped to the file: with 10 bytes, offset -3 from the end gives 7
// and offset 5 from the end gives 10. A seek therefore cannot leave a gap or a negative position,
// which the reads use as an index.
int64_t LoadSaveFile_Seek(LoadSaveFile* file, int64_t offset, int32_t origin) {
    const int64_t size = int64_t(file->bytes.size());
    int64_t base;
    switch (origin) {
        case 0: base = 0; break;
        case 1: base = file->position; break;
        case 2: base = size; break;
        default: return file->position;
    }
    file->position = std::clamp(base + offset, int64_t(0), size);
    return file->position;
}

int64_t LoadSaveFile_Tell(const LoadSaveFile* file) { return file->position; }
bool LoadSaveFile_AtEnd(const LoadSaveFile* file) { return file->position >= int64_t(file->bytes.size()); }
// The end of the file counts as the end of a line, so a last line without a break is recognised
// too. Nothing is consumed.
bool LoadSaveFile_AtLineEnd(const LoadSaveFile* file) {
    if (LoadSaveFile_AtEnd(file)) return true;
    const uint8_t c = file->bytes[size_t(file->position)];
    return c == '\r' || c == '\n';
}

namespace {

// ---- The two file tables ---------------------------------------------------------------------

constexpr int kFileSlots = 32;  // ids 1 to 31

// The state doubles as the direction check: each text function names the state it needs, and
// kTextFree marks a slot that can be handed out.
enum TextState : int32_t { kTextFree = 0, kTextRead = 1, kTextWrite = 2 };
// The slot owns handle. state must leave kTextFree only together with a valid handle, since
// FreeTextSlot resets a free slot without deleting anything.
struct TextSlot {
    std::string path;
    LoadSaveFile* handle = nullptr;
    int32_t state = kTextFree;
};
// The slot owns handle. A mode of 0 makes byte writes do nothing, and a mode of 1 makes byte reads
// fail.
struct BinarySlot {
    std::string path;
    int32_t mode = 0;
    LoadSaveFile* handle = nullptr;
    bool used = false;
};
// Index 0 is never handed out, so script ids start at 1 and a 0 passed by mistake is rejected by
// the range checks.
TextSlot s_text[kFileSlots];
BinarySlot s_binary[kFileSlots];

// Binary files still open are written back; text files still open are dropped unwritten, as
// they would be had the game never closed them.
void ClearTables() {
    for (TextSlot& slot : s_text) {
        delete slot.handle;
        slot = TextSlot{};
    }
    for (BinarySlot& slot : s_binary) {
        LoadSaveFile_Close(slot.handle);
        slot = BinarySlot{};
    }
}

// Finds the lowest free id but does not claim it: the slot stays free until the caller sets its
// state. An open that fails halfway therefore has nothing to give back.
int32_t FreeTextSlot() {
    for (int32_t id = 1; id < kFileSlots; ++id)
        if (s_text[id].state == kTextFree) {
            s_text[id] = TextSlot{};  // a slot freed by close holds no handle
            return id;
        }
    Error_ReportText("Cannot open another file (maximum exceeded).");
    return -1;
}

// Works like FreeTextSlot, with the claim made when the caller sets used.
int32_t FreeBinarySlot() {
    for (int32_t id = 1; id < kFileSlots; ++id)
        if (!s_binary[id].used) {
            LoadSaveFile_Close(s_binary[id].handle);
            s_binary[id] = BinarySlot{};
            return id;
        }
    Error_ReportText("Cannot open another file (maximum exceeded).");
    return -1;
}

// Returns the resolved path, or an empty string when resolution gives none, which callers must
// test. The buffer starts zeroed and is then cut at the first zero, so the string's length matches
// the path and not the buffer.
std::string SavePath(const char* name, size_t size = 1024) {
    std::string out(size, '\0');
    LoadSave_ResolveSavePath(out.data(), size, name);
    out.resize(std::strlen(out.c_str()));
    return out;
}
std::string BundlePath(const char* name, size_t size = 1024) {
    std::string out(size, '\0');
    LoadSave_ResolveBundlePath(out.data(), size, name);
    out.resize(std::strlen(out.c_str()));
    return out;
}

// The file to read: the save area's copy first, then the shipped one; empty when neither.
std::string ReadPathOf(const char* name) {
    if (LoadSave_FileExists(name, 0)) return SavePath(name);
    if (LoadSave_BundleFileExists(name)) return BundlePath(name);
    return std::string();
}

void MakeFoldersOf(const std::string& path) { File_CreateParentDirectory(path.c_str()); }

// Turns a script's id into its slot, or reports error and returns null. The range is tested before
// the table is indexed. Callers set their default result beforehand, so on null they can simply
// return.
TextSlot* TextSlotIn(Args args, int32_t want, const char* error) {
    const int32_t id = Arg_GetInt32(args, 0);
    if (id < 1 || id >= kFileSlots || s_text[id].state != want || !s_text[id].handle) {
        Error_ReportText(error);
        return nullptr;
    }
    return &s_text[id];
}

// The binary counterpart of TextSlotIn. It does not look at the mode, so functions that depend on
// the direction test it themselves.
BinarySlot* BinarySlotIn(Args args, const char* error) {
    const int32_t id = Arg_GetInt32(args, 0);
    if (id < 1 || id >= kFileSlots || !s_binary[id].used || !s_binary[id].handle) {
        Error_ReportText(error);
        return nullptr;
    }
    return &s_binary[id];
}

// The text is passed as a C string, so it ends at the first zero byte it contains.
void SetText(RValue& result, const std::string& text) { RValue_SetString(&result, text.c_str()); }

// ---- Text files ------------------------------------------------------------------------------

int32_t TextOpen(int32_t id, const std::string& path, const char* mode, int32_t state) {
    s_text[id].path = path;
    s_text[id].handle = LoadSaveFile_Open(path.c_str(), mode);
    // The state is still kTextFree at this point, so a failed open leaves the id available.
    if (!s_text[id].handle) {
        g_DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", path.c_str());
        s_text[id].path.clear();
        return -1;
    }
    s_text[id].state = state;
    return id;
}

void F_FileTextOpenRead(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    // Failure is the preset result, so each early return below reports -1 to the script.
    RValue_SetReal(&result, -1);
    const char* name = Arg_GetString(args, 0);
    const int32_t id = FreeTextSlot();
    if (id < 0) return;
    const std::string path = ReadPathOf(name);
    // An empty path means the file is in neither place; it must stop here, since nothing could be
    // loaded from it.
    if (path.empty()) {
        g_DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", name);
        return;
    }
    RValue_SetReal(&result, TextOpen(id, path, "rt", kTextRead));
}

void F_FileTextOpenWrite(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_SetReal(&result, -1);
    const char* name = Arg_GetString(args, 0);
    const int32_t id = FreeTextSlot();
    if (id < 0) return;
    const std::string path = SavePath(name);
    // Folders are made at open time, while the text itself stays in memory until the file is
    // closed.
    MakeFoldersOf(path);
    RValue_SetReal(&result, TextOpen(id, path, "w", kTextWrite));
}

void F_FileTextOpenAppend(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_SetReal(&result, -1);
    const char* name = Arg_GetString(args, 0);
    const int32_t id = FreeTextSlot();
    if (id < 0) return;
    const std::string path = SavePath(name);
    // Only done while the save area has no copy yet; a later append then continues that copy and
    // does not start again from the shipped text.
    if (!path.empty() && !LoadSave_FileExists(name, 0) && LoadSave_BundleFileExists(name)) {
        // Appending to a shipped file continues a copy of it in the save area.
        int32_t size = 0;
        if (uint8_t* block = LoadSave_ReadBundleFile(name, &size)) {
            LoadSave_WriteFile(path.c_str(), block, size, 0);
            MemoryManager_Free(block);
        }
    }
    MakeFoldersOf(path);
    // The handle loads what the save area now holds and starts at its end. The slot's state is
    // kTextWrite, so the read functions reject this id in spite of the '+'.
    RValue_SetReal(&result, TextOpen(id, path, "a+", kTextWrite));
}

void F_FileTextOpenFromString(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_SetReal(&result, -1);
    const int32_t id = FreeTextSlot();
    if (id < 0) return;
    const char* text = RValue_GetString(&args[0]);
    if (RValue_Kind(&args[0]) != KIND_STRING) {
        g_DebugConsole->Output("ERROR!!! :: wrong type for filename\n");
        return;
    }
    auto* file = new LoadSaveFile;
    // The bytes are copied, so the file does not depend on the script's string after this call. A
    // null text gives an empty file that is at its end at once.
    if (text) file->bytes.assign(text, text + std::strlen(text));
    file->used = int64_t(file->bytes.size());
    s_text[id].handle = file;
    // This label sits in the slot only. The LoadSaveFile's own path stays empty, which is why
    // closing it writes nothing.
    s_text[id].path = "FileFromString";
    s_text[id].state = kTextRead;
    RValue_SetReal(&result, id);
}

void F_FileTextClose(RValue&, QBObjectBase*, QBObjectBase*, int, Args args) {
    const int32_t id = Arg_GetInt32(args, 0);
    if (id < 1 || id >= kFileSlots) {
        Error_ReportText("Trying to close text file that has not been opened.");
        return;
    }
    // Closing an id in range that is not open does no harm, because its handle is null. The close
    // comes before the reset, which would otherwise lose the only pointer to the file.
    TextSlot& slot = s_text[id];
    LoadSaveFile_Close(slot.handle);
    slot = TextSlot{};
}

// Stopping before the line end means that a script must call file_text_readln to move on. With
// "ab\r\ncd" the first call gives "ab", a second one gives an empty string, readln takes the
// "\r\n", and the next call gives "cd".
void F_FileTextReadString(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_SetString(&result, "");
    TextSlot* slot = TextSlotIn(args, kTextRead, "File is not opened for reading.");
    if (!slot) return;
    LoadSaveFile* file = slot->handle;
    // Up to the line end, which stays unread; 0xFF bytes are left out.
    const uint8_t* start = file->bytes.data() + std::min<int64_t>(file->position, int64_t(file->bytes.size()));
    const uint8_t* end = file->bytes.data() + file->bytes.size();
    const uint8_t* stop = start;
    while (stop < end && *stop != '\r' && *stop != '\n') ++stop;
    std::string text(start, stop);
    std::erase(text, char(0xFF));
    // The position moves by the raw length, not by text.size(), because the removed 0xFF bytes
    // have been consumed as well.
    file->position += stop - start;
    SetText(result, text);
}

// The returned text includes its line break: "ab\r\ncd" gives "ab\r\n" and then "cd". Only a line
// feed ends the line here, whereas F_FileTextReadString also stops at a lone CR.
void F_FileTextReadln(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_SetString(&result, "");
    TextSlot* slot = TextSlotIn(args, kTextRead, "File is not opened for reading.");
    if (!slot) return;
    LoadSaveFile* file = slot->handle;
    if (LoadSaveFile_AtEnd(file)) return;  // nothing left: the empty line, not a stray 0xFF
    // Everything up to and including the next line feed, or to the end.
    const uint8_t* start = file->bytes.data() + file->position;
    const size_t left = file->bytes.size() - size_t(file->position);
    const auto* lf = static_cast<const uint8_t*>(std::memchr(start, '\n', left));
    const size_t length = lf ? size_t(lf - start) + 1 : left;
    SetText(result, std::string(reinterpret_cast<const char*>(start), length));
    file->position += int64_t(length);
}

void F_FileTextReadReal(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_SetReal(&result, 0);
    if (TextSlot* slot = TextSlotIn(args, kTextRead, "File is not opened for reading."))
        RValue_SetReal(&result, LoadSaveFile_ReadReal(slot->handle));
}

// The result is true for an id that is not open for reading, so a script looping until the end of
// the file stops and does not spin.
void F_FileTextEof(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_SetBool(&result, true);
    if (TextSlot* slot = TextSlotIn(args, kTextRead, "File is not opened for reading."))
        RValue_SetBool(&result, LoadSaveFile_AtEnd(slot->handle));
}

// As with F_FileTextEof, a bad id answers true, so a loop that waits for the line end finishes.
void F_FileTextEoln(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_SetBool(&result, true);
    if (TextSlot* slot = TextSlotIn(args, kTextRead, "File is not opened for reading."))
        RValue_SetBool(&result, LoadSaveFile_AtLineEnd(slot->handle));
}

void F_FileTextWriteString(RValue&, QBObjectBase*, QBObjectBase*, int, Args args) {
    if (TextSlot* slot = TextSlotIn(args, kTextWrite, "File not opened for writing."))
        LoadSaveFile_WriteString(slot->handle, Arg_GetString(args, 1));
}

void F_FileTextWriteReal(RValue&, QBObjectBase*, QBObjectBase*, int, Args args) {
    if (TextSlot* slot = TextSlotIn(args, kTextWrite, "File not opened for writing.")) {
        char text[64];
        // The trailing space separates numbers written in a row, so that file_text_read_real can
        // take them apart. %g keeps six significant digits: 1234567 is written as "1.23457e+06 ".
        std::snprintf(text, sizeof text, "%g ", Arg_GetReal(args, 1));
        LoadSaveFile_WriteString(slot->handle, text);
    }
}

void F_FileTextWriteln(RValue&, QBObjectBase*, QBObjectBase*, int, Args args) {
    // LoadSaveFile_WriteString turns this into CR LF.
    if (TextSlot* slot = TextSlotIn(args, kTextWrite, "File not opened for writing."))
        LoadSaveFile_WriteString(slot->handle, "\n");
}

// ---- Binary files ----------------------------------------------------------------------------

void F_FileBinOpen(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_SetReal(&result, -1);
    const char* name = Arg_GetString(args, 0);
    const int32_t mode = Arg_GetInt32(args, 1);
    const int32_t id = FreeBinarySlot();
    if (id < 0) return;
    // An existing file is opened where it is found; a name found nowhere is placed in the save
    // area, so that the writing modes can create it.
    std::string path = ReadPathOf(name);
    if (path.empty()) path = SavePath(name);
    BinarySlot& slot = s_binary[id];
    slot.path = path;
    const char* letters = "rb";
    if (mode == 1 || mode == 2) {
        MakeFoldersOf(path);
        // Mode 1 starts from an empty file and mode 2 keeps the existing bytes, starting at the
        // front. Without a 1 or 2 the letters stay "rb", and a missing file then fails.
        letters = mode == 1 ? "wb" : "rw";
    }
    slot.handle = path.empty() ? nullptr : LoadSaveFile_Open(path.c_str(), letters);
    if (!slot.handle) {
        g_DebugConsole->Output("Error opening binary file %s\n", name);
        // Resetting the slot also drops the path stored above, and used was never set, so the id
        // stays free.
        slot = BinarySlot{};
        return;
    }
    slot.mode = mode;
    slot.used = true;
    RValue_SetReal(&result, id);
}

void F_FileBinRewrite(RValue&, QBObjectBase*, QBObjectBase*, int, Args args) {
    BinarySlot* slot = BinarySlotIn(args, "Trying to rewrite unopened file.");
    if (!slot) return;
    // Closing first writes back what a writable handle holds; the slot's path survives and is used
    // to open an empty file in its place. The mode becomes 1, so bytes can be written from here on
    // but not read, whatever the file was opened as.
    LoadSaveFile_Close(slot->handle);
    slot->handle = LoadSaveFile_Open(slot->path.c_str(), "wb+");
    slot->mode = 1;
}

void F_FileBinClose(RValue&, QBObjectBase*, QBObjectBase*, int, Args args) {
    BinarySlot* slot = BinarySlotIn(args, "Trying to close unopened file.");
    if (!slot) return;
    // Unlike file_text_close, closing an id that is not open is reported by BinarySlotIn, so a
    // second close raises the error.
    LoadSaveFile_Close(slot->handle);
    *slot = BinarySlot{};
}

void F_FileBinPosition(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    if (BinarySlot* slot = BinarySlotIn(args, "File is not opened."))
        RValue_SetReal(&result, double(LoadSaveFile_Tell(slot->handle)));
}

void F_FileBinSize(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    if (BinarySlot* slot = BinarySlotIn(args, "File is not opened.")) {
        // The size is found by seeking to the end, so the old position is saved and put back;
        // without that the next read or write would happen at the end. Bytes written but not yet
        // stored are counted.
        const int64_t at = LoadSaveFile_Tell(slot->handle);
        RValue_SetReal(&result, double(LoadSaveFile_Seek(slot->handle, 0, 2)));
        LoadSaveFile_Seek(slot->handle, at, 0);
    }
}

void F_FileBinSeek(RValue&, QBObjectBase*, QBObjectBase*, int, Args args) {
    if (BinarySlot* slot = BinarySlotIn(args, "File is not opened."))
        LoadSaveFile_Seek(slot->handle, Arg_GetInt32(args, 1), 0);
}

void F_FileBinReadByte(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_SetReal(&result, 0);
    BinarySlot* slot = BinarySlotIn(args, "File is not opened.");
    if (!slot) return;
    uint8_t byte = 0;
    // A file opened for writing only and a read at the end of the file are reported the same way,
    // and the result stays 0.
    if (slot->mode == 1 || LoadSaveFile_Read(slot->handle, &byte, 1, 1) != 1) {
        Error_ReportText("Error reading byte.");
        return;
    }
    RValue_SetReal(&result, byte);
}

void F_FileBinWriteByte(RValue&, QBObjectBase*, QBObjectBase*, int, Args args) {
    BinarySlot* slot = BinarySlotIn(args, "File is not opened.");
    // A file opened for reading ignores the write without an error.
    if (!slot || slot->mode == 0) return;
    // Only the low eight bits are kept: 256 writes 0 and -1 writes 255.
    const uint8_t byte = uint8_t(Arg_GetInt32(args, 1) & 0xFF);
    LoadSaveFile_Write(slot->handle, &byte, 1, 1);
}

// ---- Files as a whole and folders ------------------------------------------------------------

void F_FileExists(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    const char* name = Arg_GetString(args, 0);
    RValue_SetBool(&result, LoadSave_BundleFileExists(name) || LoadSave_FileExists(name, 0));
}

void F_FileDelete(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    const char* name = Arg_GetString(args, 0);
    // Looks in the save area only, so a file that exists just as a shipped one gives false and
    // stays.
    RValue_SetBool(&result, LoadSave_FileExists(name, 0) && LoadSave_DeleteFile(name));
}

void F_FileRename(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    const char* from = Arg_GetString(args, 0);
    const char* to = Arg_GetString(args, 1);
    if (!LoadSave_FileExists(from, 0)) return;
    // Both names are resolved in the save area, and an empty path on either side makes the result
    // false before anything is renamed.
    const std::string fromPath = SavePath(from, 2048), toPath = SavePath(to, 2048);
    RValue_SetBool(&result, !fromPath.empty() && !toPath.empty() && LoadSave_RenameFile(fromPath.c_str(), toPath.c_str()));
}

void F_FileCopy(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_SetReal(&result, -1);
    const char* source = Arg_GetString(args, 0);
    const char* destination = Arg_GetString(args, 1);
    const std::string from = ReadPathOf(source);
    const std::string to = SavePath(destination);
    FILE* in = from.empty() ? nullptr : LoadSave_OpenFile(from.c_str(), "rb");
    uint8_t* block = nullptr;
    int32_t size = 0;
    // Past this test exactly one source is set: in, or the memory block read from the bundle. The
    // copy loop and the clean-up below depend on that.
    if (!in && !(block = LoadSave_ReadBundleFile(source, &size))) {
        g_DebugConsole->Output("Unable to open source file %s\n", source);
        return;
    }
    // The copy replaces the destination only once it is whole, so a copy onto its own source
    // reads the source unchanged.
    LoadSaveWriter out(to.c_str());
    if (out.Status() != FileWriteStatus::Ok) {
        g_DebugConsole->Output("Unable to open destination file %s\n", destination);
        // The stream and the block are released by hand, so each return after this point has to do
        // it too.
        if (in) std::fclose(in);
        MemoryManager_Free(block);
        return;
    }
    bool ok = true;
    if (block) {
        ok = out.Write(block, size_t(size));
        MemoryManager_Free(block);
    } else {
        char chunk[65536];
        size_t n;
        while (ok && (n = std::fread(chunk, 1, sizeof chunk, in)) > 0) ok = out.Write(chunk, n);
        // fread returns 0 both at the end and on an error; without this test a source that failed
        // halfway would be committed as a shortened copy.
        ok = ok && !std::ferror(in);
        std::fclose(in);
    }
    // Commit is reached only if each write succeeded, and the result turns from -1 to 0 only if
    // the commit succeeds as well.
    if (ok && out.Commit() == FileWriteStatus::Ok) RValue_SetReal(&result, 0);
}

void F_DirectoryExists(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    const char* name = Arg_GetString(args, 0);
    // A folder counts if it exists in either place; the bundle is asked only when the save area
    // has none.
    bool exists = Directory_Exists(SavePath(name).c_str());
    if (!exists) {
        const std::string bundle = BundlePath(name);
        exists = !bundle.empty() && Directory_Exists(bundle.c_str());
    }
    RValue_SetBool(&result, exists);
}

void F_DirectoryCreate(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    const std::string path = SavePath(Arg_GetString(args, 0));
    if (!path.empty() && !LoadSave_MakeFolder(path)) g_DebugConsole->Output("Error creating directory %s\n", path.c_str());
    // The answer comes from looking at the folder afterwards, so one that existed already gives
    // true.
    RValue_SetBool(&result, Directory_Exists(path.c_str()));
}

void F_DirectoryDestroy(RValue&, QBObjectBase*, QBObjectBase*, int, Args args) {
    const std::string path = SavePath(Arg_GetString(args, 0));
    // Reached without a link inside the save area, so that none makes a folder outside it go.
    std::string name;
    FileWriteStatus why = FileWriteStatus::Ok;
    // Yields a descriptor for the parent folder and puts the last part of the path in name. The
    // removal works relative to that descriptor, which has to be closed here once it is done.
    const int folder = path.empty() ? -1 : LoadSave_OpenFolderOf(path.c_str(), &name, &why);
    if (folder < 0) return;
    Directory_RemoveRecursiveAt(folder, name.c_str());
    ::close(folder);
}

// Attribute bits: 1 read-only, 2 hidden, 4 system, 16 folder, 32 archive (every plain file).
constexpr int32_t kAttrReadOnly = 1, kAttrHidden = 2, kAttrSystem = 4, kAttrDirectory = 16, kAttrArchive = 32;
// The sum of the five bits above: 1 + 2 + 4 + 16 + 32 = 55, which is 0x37.
constexpr int32_t kAttrMask = 0x37;

// -1 when the path has no attributes. Links are looked at, not followed.
int32_t AttributesOf(const std::string& folder, const std::string& name) {
    struct stat st;
    // An empty folder means that name already is the full path.
    const std::string path = folder.empty() ? name : folder + "/" + name;
    if (path.empty() || lstat(path.c_str(), &st) != 0) return -1;
    int32_t attributes = 0;
    // Anything that is neither a folder nor a plain file, such as a link or a device, gets the
    // system bit.
    if (S_ISDIR(st.st_mode)) attributes |= kAttrDirectory;
    else if (S_ISREG(st.st_mode)) attributes |= kAttrArchive;
    else attributes |= kAttrSystem;
    // This looks at the owner's write permission, not at whether this process could write. A
    // write-protected plain file named ".cfg" ends up as 32 + 1 + 2 = 35.
    if ((st.st_mode & S_IWUSR) == 0) attributes |= kAttrReadOnly;
    const size_t slash = path.find_last_of('/');
    // A leading dot in the last part of the path means hidden. In "/a/.cfg" the last slash is at
    // 2, so the character at 3 is tested.
    if (path[slash == std::string::npos ? 0 : slash + 1] == '.') attributes |= kAttrHidden;
    return attributes;
}

void F_FileAttributes(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    const char* name = Arg_GetString(args, 0);
    const int32_t mask = Arg_GetInt32(args, 1);
    int32_t attributes = AttributesOf("", SavePath(name));
    if (attributes < 0) attributes = AttributesOf("", BundlePath(name));
    // The result is 0 for a missing file and also for one that has none of the bits asked for. A
    // read-only file with attributes 33 gives 32 for mask 32 and 0 for mask 2.
    RValue_SetReal(&result, attributes < 0 ? 0 : (mask & attributes & kAttrMask));
}

// There is a single search: starting a new one discards the old list. The names are collected in
// full at the start, so later changes on disk do not affect file_find_next. index is the entry
// returned last.
struct FileFindList {
    int32_t index = 0;
    std::vector<std::string> names;
    bool active = false;
} s_find;

// Lists the entries of the resolved pattern's folder whose names match its last part.
void FindIn(const std::string& pattern, int32_t mask) {
    if (pattern.empty()) return;
    const size_t slash = pattern.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : pattern.substr(0, slash == 0 ? 1 : slash);
    std::string wildcard = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    if (wildcard == "*.*") wildcard = "*";  // every name, with or without a dot
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> found;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // FNM_CASEFOLD ignores case, so "*.TXT" also finds "a.txt". Names with a leading dot match
        // "*" too, and the two self-references have to be excluded by hand.
        if (name == "." || name == ".." || fnmatch(wildcard.c_str(), name.c_str(), FNM_CASEFOLD) != 0) continue;
        const int32_t attributes = AttributesOf(folder, name);
        // An entry may vanish between readdir and lstat; it is then left out.
        if (attributes < 0) continue;
        // Folders are listed only if the mask has bit 16. Files are listed for mask 0, for 16
        // alone, or when they share a bit with the mask. With mask 2, ".cfg" (34) is taken and
        // "a.txt" (32) is not; with mask 16, folders and all files are.
        const bool taken = (attributes & kAttrDirectory)
                               ? (mask & kAttrDirectory) != 0
                               : (mask == 0 || mask == kAttrDirectory || (attributes & mask & kAttrMask) != 0);
        if (taken) found.push_back(name);
    }
    closedir(dir);
    // The system gives no order; a sorted listing is the same on every run.
    std::sort(found.begin(), found.end());
    // Names already in the list are skipped, so a file found in both places is returned once.
    // Sorting is done per folder: with b and c in the save area and a and c shipped, the order is
    // b, c, a.
    for (std::string& name : found)
        if (std::find(s_find.names.begin(), s_find.names.end(), name) == s_find.names.end())
            s_find.names.push_back(std::move(name));
}

void F_FileFindFirst(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    const char* pattern = Arg_GetString(args, 0);
    const int32_t mask = Arg_GetInt32(args, 1);
    s_find = FileFindList{};
    // The save area goes first, which puts its names ahead of those found only among the shipped
    // files.
    FindIn(SavePath(pattern), mask);
    FindIn(BundlePath(pattern), mask);
    s_find.active = !s_find.names.empty();
    RValue_SetString(&result, s_find.active ? s_find.names[0].c_str() : "");
}

void F_FileFindNext(RValue& result, QBObjectBase*, QBObjectBase*, int, Args) {
    RValue_SetString(&result, "");
    if (!s_find.active) return;
    // The first name was returned by file_find_first, so the index moves before it is used. Past
    // the last name the result stays the empty string, which tells the script to stop.
    ++s_find.index;
    if (s_find.index >= 0 && size_t(s_find.index) < s_find.names.size())
        RValue_SetString(&result, s_find.names[size_t(s_find.index)].c_str());
}

void F_FileFindClose(RValue&, QBObjectBase*, QBObjectBase*, int, Args) { s_find = FileFindList{}; }

// ---- File names ------------------------------------------------------------------------------

void SetTracked(RValue& result, char* text) {
    // text is a memory manager block that this helper takes over. The result is set from it before
    // it is freed.
    RValue_SetString(&result, text ? text : "");
    MemoryManager_Free(text);
}

void F_FilenameName(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    SetTracked(result, Filename_GetName(Arg_GetString(args, 0)));
}
void F_FilenameExt(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    SetTracked(result, Filename_GetExtension(Arg_GetString(args, 0)));
}
void F_FilenameDrive(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    SetTracked(result, Filename_GetDrive(Arg_GetString(args, 0)));
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The folder part of name, looked up in the save area and among the shipped files when the
// name has none of its own.
std::string FolderOf(const char* name, bool keepSeparator) {
    char* part = Support_GetFilePath(name, keepSeparator);
    // The path is copied into a string before the block it came from is released; the same holds
    // for the second lookup below.
    std::string folder = part;
    MemoryManager_Free(part);
    if (!folder.empty()) return folder;
    // Reached for a bare file name. If the file exists in neither place there is no folder to
    // give, and the result is empty.
    const std::string full = ReadPathOf(name);
    if (full.empty()) return std::string();
    part = Support_GetFilePath(full.c_str(), keepSeparator);
    folder = part;
    MemoryManager_Free(part);
    return folder;
}

void F_FilenameDir(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_SetString(&result, "");
    // A string argument is fetched directly, so a null pointer in it can be seen and reported
    // below.
    const char* name = RValue_Kind(&args[0]) == KIND_STRING ? RValue_GetString(&args[0]) : Arg_GetString(args, 0);
    if (!name) {
        Error_ReportText("null string passed to filename_dir");
        return;
    }
    std::string folder = FolderOf(name, false);
    // The folder is returned without its last separator, in contrast to F_FilenamePath.
    if (!folder.empty() && IsSeparator(folder.back())) folder.pop_back();
    SetText(result, folder);
}

void F_FilenamePath(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_SetString(&result, "");
    const char* name = RValue_Kind(&args[0]) == KIND_STRING ? RValue_GetString(&args[0]) : Arg_GetString(args, 0);
    if (!name) {
        Error_ReportText("null string passed to filename_path");
        return;
    }
    if (!*name) return;
    std::string folder = FolderOf(name, true);
    if (folder.empty()) return;
    // A result that is not empty ends in a separator, so a script can append a file name directly.
    if (!IsSeparator(folder.back())) folder += '/';
    SetText(result, folder);
}

void F_FilenameChangeExt(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_SetString(&result, "");
    const char* path = Arg_GetString(args, 0);
    const char* ext = Arg_GetString(args, 1);
    if (!path) return;
    const std::string p = path, e = ext ? ext : "";
    const size_t dot = p.find_last_of('.');
    // Everything from the last dot on is replaced: "save.dat" with ".bak" gives "save.bak", and
    // with an empty extension "save". A path without a dot gets one when ext lacks it, so "save"
    // with "bak" also gives "save.bak".
    if (dot != std::string::npos) SetText(result, p.substr(0, dot) + e);
    else if (!e.empty() && e[0] != '.') SetText(result, p + "." + e);
    else SetText(result, p + e);
}

// ---- Parameters and environment --------------------------------------------------------------

void F_ParameterCount(RValue& result, QBObjectBase*, QBObjectBase*, int, Args) {
    RValue_SetReal(&result, Parameter_GetCount());
}

void F_ParameterString(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    const char* token = Win32_ParameterString(Arg_GetInt32(args, 0));
    // An index without a parameter gives an empty string.
    RValue_SetString(&result, token ? token : "");
}

void F_EnvironmentGetVariable(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    SetTracked(result, Support_GetEnv(Arg_GetString(args, 0)));
}

}  // namespace

int32_t Parameter_GetCount() { return Win32_ParameterCount(); }

// Returns a copy from the memory manager that the caller must free with MemoryManager_Free, or
// null when there is no parameter at index.
char* Parameter_GetString(int32_t index) {
    const char* token = Win32_ParameterString(index);
    if (!token) return nullptr;
    // The terminator is counted, so the copy below brings it along.
    const size_t n = std::strlen(token) + 1;
    auto* copy = static_cast<char*>(MemoryManager_Alloc(n, __FILE__, __LINE__, false));
    std::memcpy(copy, token, n);
    return copy;
}

// Covers more than binary files: open text files are dropped as well, and the running search is
// forgotten. Ids held by scripts are invalid afterwards.
void File_CloseAllBinary() {
    ClearTables();
    s_find = FileFindList{};
}

// The order is the built-in table's: compiled code calls built-ins by index.
void InitFunctions_File() {
    // Starts from empty tables; if files are still open when this runs again, they are handled as
    // in File_CloseAllBinary.
    ClearTables();
    // The number is how many arguments the script passes, and it must cover each index the
    // function reads from args. Inserting or removing an entry here shifts the index of all later
    // ones.
    Function_Add("file_bin_open", F_FileBinOpen, 2, true);
    Function_Add("file_bin_rewrite", F_FileBinRewrite, 1, true);
    Function_Add("file_bin_close", F_FileBinClose, 1, true);
    Function_Add("file_bin_position", F_FileBinPosition, 1, true);
    Function_Add("file_bin_size", F_FileBinSize, 1, true);
    Function_Add("file_bin_seek", F_FileBinSeek, 2, true);
    Function_Add("file_bin_read_byte", F_FileBinReadByte, 1, true);
    Function_Add("file_bin_write_byte", F_FileBinWriteByte, 2, true);
    Function_Add("file_text_open_from_string", F_FileTextOpenFromString, 1, true);
    Function_Add("file_text_open_read", F_FileTextOpenRead, 1, true);
    Function_Add("file_text_open_write", F_FileTextOpenWrite, 1, true);
    Function_Add("file_text_open_append", F_FileTextOpenAppend, 1, true);
    Function_Add("file_text_close", F_FileTextClose, 1, true);
    Function_Add("file_text_read_string", F_FileTextReadString, 1, true);
    Function_Add("file_text_read_real", F_FileTextReadReal, 1, true);
    Function_Add("file_text_readln", F_FileTextReadln, 1, true);
    Function_Add("file_text_eof", F_FileTextEof, 1, true);
    Function_Add("file_text_eoln", F_FileTextEoln, 1, true);
    Function_Add("file_text_write_string", F_FileTextWriteString, 2, true);
    Function_Add("file_text_write_real", F_FileTextWriteReal, 2, true);
    Function_Add("file_text_writeln", F_FileTextWriteln, 1, true);
    Function_Add("file_exists", F_FileExists, 1, true);
    Function_Add("file_delete", F_FileDelete, 1, true);
    Function_Add("file_rename", F_FileRename, 2, true);
    Function_Add("file_copy", F_FileCopy, 2, true);
    Function_Add("directory_exists", F_DirectoryExists, 1, true);
    Function_Add("directory_create", F_DirectoryCreate, 1, true);
    Function_Add("directory_destroy", F_DirectoryDestroy, 1, true);
    Function_Add("file_find_first", F_FileFindFirst, 2, true);
    Function_Add("file_find_next", F_FileFindNext, 0, true);
    Function_Add("file_find_close", F_FileFindClose, 0, true);
    Function_Add("file_attributes", F_FileAttributes, 2, true);
    Function_Add("filename_name", F_FilenameName, 1, true);
    Function_Add("filename_path", F_FilenamePath, 1, true);
    Function_Add("filename_dir", F_FilenameDir, 1, true);
    Function_Add("filename_drive", F_FilenameDrive, 1, true);
    Function_Add("filename_ext", F_FilenameExt, 1, true);
    Function_Add("filename_change_ext", F_FilenameChangeExt, 2, true);
    Function_Add("parameter_count", F_ParameterCount, 0, true);
    Function_Add("parameter_string", F_ParameterString, 1, true);
    Function_Add("environment_get_variable", F_EnvironmentGetVariable, 1, true);
    // These groups register after the entries above, so the order of the calls is part of the
    // table's order too.
    Ini_RegisterFunctions();
    Http_RegisterFunctions();
    Json_RegisterFunctions();
    Zip_RegisterFunctions();
    Zip_RegisterArchiveFunctions();
    Csv_RegisterFunctions();
}
