// Folders and file names for the shell and the file built-ins: existence, creation with parents,
// removal with contents, the private temporary and cache folders, and the pieces of a file name.
// Paths are UTF-8; a backslash in a name separates as a slash does.
#pragma once

#include <cstdint>

bool Directory_Exists(const char* path);
// True for an existing file that is neither a folder nor a device.
bool File_Exists(const char* path);
bool Directory_Create(const char* path);
// Creates the folder with its missing parents; an existing folder counts as success.
bool Directory_CreateRecursive(const char* path);
// Removes the folder with everything in it, depth first. Symbolic links are removed as links,
// never followed, and a path that is itself a link is refused.
bool Directory_RemoveRecursive(const char* path);
// As above for the folder of that name in an open folder (AT_FDCWD: the current one).
bool Directory_RemoveRecursiveAt(int folder, const char* name);

// The temporary folder: a new private folder (0700, unpredictable name) made at pre-
// initialisation and removed with its contents at shutdown.
void Win32_InitTemporaryDirectory();
void Directory_RemoveTemporary();
const char* Win32_GetTemporaryDirectory();  // null when it was not made
// The cache folder: <XDG cache>/<game name>/, made private on first use and refused when it
// already exists as someone else's or as a link. Null with no game name or on failure.
const char* Win32_GetCacheDirectory();
// Forgets both folders (removing the temporary one) and releases the runner block.
void Win32_FreeSupportState();

// A new tracked text (MemoryManager_Free) holding the current folder.
char* Win32_GetCurrentDirectory();
// New tracked texts: the drive part (always empty here: paths have no drive letters), the
// extension from the last dot (dot included, empty without one), the name after the last
// separator (the whole text without one).
char* Filename_GetDrive(const char* name);
char* Filename_GetExtension(const char* name);
char* Filename_GetName(const char* name);
// 0 on success.
int32_t File_Rename(const char* from, const char* to);
