// What the platform says about itself (system, version, language, region, network, screen
// density, machine identity), opening web pages and files in the desktop's opener, and starting
// another game in a new process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

bool OS_IsNetworkConnected();
const char* OS_GetLanguage();  // at most 15 characters; valid until the next call
const char* OS_GetRegion();    // at most 15 characters; valid until the next call
double OS_GetVersion();        // major * 65536 + minor of the kernel release; -1 when unknown
float OS_GetDPIX();
float OS_GetDPIY();
std::string OS_ReadMachineGuid();  // "NOT SUPPORTED" when the machine has no identity to read

// The program that opens web pages and files on the desktop, started with the target as its one
// argument. Tests put their own in to see the argument vector; null restores the host's.
using UrlOpener = bool (*)(const std::vector<std::string>& argv);
void OS_SetUrlOpener(UrlOpener opener);
constexpr const char* kDesktopOpener = "xdg-open";
// Backslashes become slashes and every run of slashes shrinks to one, except the two after a
// scheme's colon.
std::string OpenURL_Normalise(const char* url);
// 0 when the opener started, 1 when it did not (with a line on the release console).
double OpenURL(const char* url);
// Opens a local file by its path, unchanged.
double OpenURL_File(const std::string& path);
// url_open's rules for one text: a saved or included file, or a URL with a protocol that is
// neither file nor javascript. Misuse raises the runtime error and gives 0.
double Url_Open(const char* text);

// Starts another game: program (empty: this program), arguments split on spaces, working folder
// relative to the current one. The runner block is published for it; false when it did not start.
bool Win32_StartChildGame(const char* program, const char* arguments, const char* workingFolder);
