// Unpacking zip archives into a folder: at once, or on a job worker ending in an asynchronous
// save/load event whose map holds "id" and "status" (0, or -1 after any failure).
#pragma once

#include <cstddef>
#include <cstdint>

struct RValue;
struct QBObjectBase;

// Accepts path when it is folder, a separator and a relative path that never climbs out of
// the folder: no ".." component, no absolute or drive start, either separator counting.
bool Zip_IsPathInside(const char* folder, const char* path);

// Extracts every entry to folder/name; returns the number of entries in the archive, or 0 when
// it cannot be opened. With names_out, the destination of entry i (below max_names) is written
// at names_out + i * name_stride, cut to fit the stride (empty for a refused entry).
int32_t Zip_UnzipToFolder(const char* archive_path, const char* folder, int32_t max_names, size_t name_stride,
                          char* names_out);
// The same for an archive already in memory (the bytes stay the caller's).
int32_t Zip_UnzipMemoryToFolder(const void* bytes, size_t size, const char* folder);

// What one extraction writes at most, all entries together; entries past it are left out.
constexpr uint64_t kZipDefaultExtractLimit = uint64_t(1) << 30;
// Tests lower it; 0 restores the default.
void Zip_SetExtractLimit(uint64_t bytes);

// Starts the extraction on a job worker; the request id, or -1 inside an asynchronous buffer group.
int32_t Zip_UnzipAsync(const char* archive_path, const char* folder);

// The built-ins (archive, folder), both resolved in the save area.
void F_ZipUnzip(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void F_ZipUnzipAsync(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void Zip_RegisterFunctions();
// zip_create, zip_add_file and zip_save: archives built from files, saved in the background.
void Zip_RegisterArchiveFunctions();
