// Files for scripts: numbered text and binary file handles over whole-file buffers, the file
// system built-ins (existence, copies, folders, listings, attributes, file names), the
// command-line parameters and the environment. The family's registration installs the ini,
// CSV and zip names as well.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// An open file: the whole file in memory; reads, writes and seeks work on the bytes, and a file
// opened for writing is written back (into the save area) when it is closed.
struct LoadSaveFile {
    std::vector<uint8_t> bytes;  // the file's length as read, grown by writes past the end
    int64_t position = 0;
    int64_t used = 0;  // bytes written back on close
    std::string path;  // empty: never written
    bool write = false;
};

// Never larger than a whole-file read can be: sizes are handed on as int32.
constexpr int64_t kLoadSaveFileMaxSize = 0x7FFF0000;

// Mode letters r, w, a, + and t anywhere in the text. Null when the mode only reads and
// nothing could be read.
LoadSaveFile* LoadSaveFile_Open(const char* path, const char* mode);
void LoadSaveFile_Close(LoadSaveFile* file);
// One byte; at the end 0xFF.
int32_t LoadSaveFile_GetChar(LoadSaveFile* file);
size_t LoadSaveFile_Read(LoadSaveFile* file, void* out, size_t size, size_t count);
size_t LoadSaveFile_Write(LoadSaveFile* file, const void* in, size_t size, size_t count);
// Writes text with every bare LF turned into CR LF; the bytes written.
int32_t LoadSaveFile_WriteString(LoadSaveFile* file, const char* text);
double LoadSaveFile_ReadReal(LoadSaveFile* file);
// origin 0 start, 1 current, 2 end, else only the position; the result is the new position.
int64_t LoadSaveFile_Seek(LoadSaveFile* file, int64_t offset, int32_t origin);
int64_t LoadSaveFile_Tell(const LoadSaveFile* file);
bool LoadSaveFile_AtEnd(const LoadSaveFile* file);
bool LoadSaveFile_AtLineEnd(const LoadSaveFile* file);

// At shutdown: closes every binary file (writing those open for writing) and drops every
// text file unwritten.
void File_CloseAllBinary();

// Token index of the command line as a new tracked text, or null outside 0 .. count-1.
int32_t Parameter_GetCount();
char* Parameter_GetString(int32_t index);

void InitFunctions_File();
