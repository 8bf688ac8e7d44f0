// The OS queries and the desktop opener. Nothing here goes through a shell: programs are started
// with their argument vector as it is.
#include "Win32_OS.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "Code_Error.h"
#include "Console.h"
#include "HostSystem.h"
#include "LoadSave.h"
#include "Win32_Support.h"

namespace {

char s_language[16];
char s_region[16];
UrlOpener s_opener = nullptr;

bool HostOpener(const std::vector<std::string>& argv) { return Host()->SpawnDetached(argv); }

// Cuts at 15 bytes to leave room for the terminator; taking the array by reference keeps sizeof at
// 16 instead of a pointer's size.
void CopyShort(char (&out)[16], const std::string& text) {
    std::snprintf(out, sizeof out, "%.15s", text.c_str());
}

// A text shorter than the prefix fails at its terminator, so nothing beyond it is read.
bool StartsWithNoCase(const char* text, const char* prefix) {
    for (; *prefix; ++text, ++prefix)
        if (std::tolower(static_cast<unsigned char>(*text)) != std::tolower(static_cast<unsigned char>(*prefix)))
            return false;
    return true;
}

}  // namespace

bool OS_IsNetworkConnected() {
    for (const HostNetAdapter& adapter : Host()->NetworkAdapters())
        if (adapter.up && !adapter.loopback) return true;
    return false;
}

const char* OS_GetLanguage() {
    CopyShort(s_language, Host()->OSInfo().language);
    return s_language;
}

const char* OS_GetRegion() {
    CopyShort(s_region, Host()->OSInfo().region);
    return s_region;
}

double OS_GetVersion() {
    const std::string release = Host()->OSInfo().release;
    int major = 0, minor = 0;
    // Both numbers must be present and fit 16 bits, which keeps the minor from spilling into the
    // major. A release of 6.8.0 gives 6 * 65536 + 8 = 393224.
    if (std::sscanf(release.c_str(), "%d.%d", &major, &minor) != 2 || major < 0 || minor < 0 || major > 65535 ||
        minor > 65535)
        return -1;
    return double(major) * 65536 + minor;
}

static float MainDisplayDPI() {
    HostDisplay display;
    return Host()->Display(0, &display) && display.dpi > 0 ? display.dpi : 96.0f;
}

float OS_GetDPIX() { return MainDisplayDPI(); }
float OS_GetDPIY() { return MainDisplayDPI(); }

std::string OS_ReadMachineGuid() {
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        FILE* file = std::fopen(path, "rb");
        if (!file) continue;
        char text[128] = {};
        const size_t length = std::fread(text, 1, sizeof text - 1, file);
        std::fclose(file);
        std::string id(text, length);
        while (!id.empty() && std::isspace(static_cast<unsigned char>(id.back()))) id.pop_back();
        // A file that is empty or holds only white space counts as missing, and the next path is
        // tried.
        if (!id.empty()) return id;
    }
    return "NOT SUPPORTED";
}

void OS_SetUrlOpener(UrlOpener opener) { s_opener = opener; }

std::string OpenURL_Normalise(const char* url) {
    std::string text = url ? url : "";
    for (char& c : text)
        if (c == '\\') c = '/';
    size_t at = 0;
    while ((at = text.find("//", at)) != std::string::npos) {
        if (at == 0 || text[at - 1] != ':') text.erase(at, 1);
        else at += 2;
    }
    return text;
}

static double Open(const std::string& target) {
    UrlOpener opener = s_opener ? s_opener : HostOpener;
    // The target is a single element of the argument vector, so spaces do not split it. 0 means
    // only that the opener started, not that it could show the target.
    if (opener({kDesktopOpener, target})) return 0;
    g_DebugConsole->Output("OpenURL: could not start %s.\n", kDesktopOpener);
    return 1;
}

double OpenURL(const char* url) { return Open(OpenURL_Normalise(url)); }

// A local path goes to the opener as it is: a "file:/" prefix and the slash collapsing of web
// addresses would turn an absolute path into a host name.
double OpenURL_File(const std::string& path) { return Open(path); }

double Url_Open(const char* text) {
    if (!text) return 0;
    const char* colon = std::strchr(text, ':');
    // A colon after a single character, as in C:\notes.txt, is read as a drive and not as a
    // protocol, so such a text is looked up as a file.
    if (!colon || colon == text + 1) {
        char path[4096] = {};
        if (LoadSave_FileExists(text, 0)) LoadSave_ResolveSavePath(path, sizeof path, text);
        else if (LoadSave_BundleFileExists(text)) LoadSave_ResolveBundlePath(path, sizeof path, text);
        else {
            Error_Report("Protocol missing from URL. Should start with http, https, mailto etc or reference a saved "
                         "or included file.");
            return 0;
        }
        // An empty path after resolving means there is nothing to open. 0 is also the result of a
        // successful start, so callers cannot tell the two apart.
        return path[0] ? OpenURL_File(Host()->FullPath(path)) : 0;
    }
    if (StartsWithNoCase(text, "file:/") || StartsWithNoCase(text, "javascript:")) {
        Error_Report("Requested URI protocol is not supported.");
        return 0;
    }
    return OpenURL(text);
}

bool Win32_StartChildGame(const char* program, const char* arguments, const char* workingFolder) {
    if (!program) return false;
    IHostSystem* host = Host();
    std::vector<std::string> argv;
    argv.push_back(*program ? std::string(program) : host->ExecutablePath());
    if (arguments) {
        const char* p = arguments;
        while (*p) {
            while (*p == ' ') ++p;
            const char* start = p;
            while (*p && *p != ' ') ++p;
            // Quotes have no meaning here: "b c" is split into two arguments that keep their quote
            // marks. The length test drops the empty piece left by trailing spaces.
            if (p > start) argv.emplace_back(start, size_t(p - start));
        }
    }
    std::string folder = host->CurrentDirectory();
    if (workingFolder && *workingFolder) {
        folder = workingFolder[0] == '/' ? std::string(workingFolder) : folder + "/" + workingFolder;
        g_DebugConsole->Output("Setting workingdir to %s\n", folder.c_str());
    }
    // Published before the start, since the new process may run at once; a failed start takes it
    // back, while a successful one leaves it published.
    RunnerBlock_Publish();
    if (!host->SpawnDetached(argv, folder)) {
        g_DebugConsole->Output("Starting %s failed.\n", argv[0].c_str());
        RunnerBlock_Unpublish();
        return false;
    }
    return true;
}
