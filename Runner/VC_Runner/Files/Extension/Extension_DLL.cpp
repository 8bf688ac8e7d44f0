#include "Extension_DLL.h"

#include <elf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Code_Args.h"
#include "Code_String.h"
#include "CommandLine.h"
#include "Console.h"
#include "Function_DS.h"
#include "Function_Library.h"
#include "HostSystem.h"
#include "Networking_Main.h"
#include "Run_Process.h"

namespace {

struct DllState {
    std::string folder;  // empty: the program's own folder
    std::vector<std::unique_ptr<DLL_RFunction>> functions;
    // A game defines thousands of functions at every start: each record is found by its library
    // and name, and a library's latest record by its path, without a walk over all of them.
    std::unordered_map<std::string, int32_t> byName;  // FunctionKey -> index in functions
    std::unordered_map<std::string, int32_t> latestOfLibrary;  // path -> index of its latest record
    std::vector<void*> exportLoads;  // the loads of single export calls, kept until the reset
    std::string inspectedPath, inspectedDiagnosis;
    int inspections = 0;
};

DllState& State() {
    static DllState state;
    return state;
}

std::string FunctionKey(const std::string& path, const char* function) {
    std::string key = path;
    key += '\0';
    key += function;
    return key;
}

// Closes a load that no function record holds.
void CloseUnlessHeld(void* module) {
    const auto& functions = State().functions;
    if (std::none_of(functions.begin(), functions.end(), [module](const auto& f) { return f->module == module; }))
        Host()->FreeLibrary(module);
}

constexpr uint32_t kOwnPeMachine = 0x8664;
#if defined(__aarch64__)
constexpr uint32_t kOwnElfMachine = EM_AARCH64;
#else
constexpr uint32_t kOwnElfMachine = EM_X86_64;
#endif

bool IsPlainFileName(const char* name) {
    return name && *name && !std::strchr(name, '/') && !std::strchr(name, '\\') && std::strcmp(name, ".") != 0 &&
           std::strcmp(name, "..") != 0;
}

bool FileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Calls try(candidate) with each file name a library name may have here, in the order they are
// tried, until one answers true: the name itself when it names a shared object, then the name cut
// at its first "." as "x.so", "libx.so" and the processor-suffixed forms, none twice. Every
// function of an extension resolves its library, so no list of names is built.
template <typename Try>
bool ForEachCandidate(const char* name, Try&& attempt) {
    const std::string_view text(name);
    const bool itself = text.ends_with(".so") || text.find(".so.") != std::string_view::npos;
    if (itself && attempt(name)) return true;
    const std::string_view base = text.substr(0, text.find('.'));
    for (const char* pattern : {"%.*s.so", "lib%.*s.so", "%.*s_x64.so", "lib%.*s_x64.so", "%.*s_arm64.so", "lib%.*s_arm64.so"}) {
        char candidate[1024];
        std::snprintf(candidate, sizeof candidate, pattern, int(base.size()), base.data());
        if (itself && text == candidate) continue;
        if (attempt(candidate)) return true;
    }
    return false;
}

uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

std::string InspectElf(const uint8_t* head, size_t got) {
    if (got < 20) return "The file is too small to be a valid shared object.";
    const uint32_t machine = head[5] == ELFDATA2MSB ? uint32_t(head[18] << 8 | head[19]) : U16(head + 18);
    const uint16_t type = U16(head + 16);
    if (machine != kOwnElfMachine)
        return Format("Machine type mismatch - library is type %u (%s), game is type %u (%s).", machine,
                      DLL_GetElfMachineName(machine), kOwnElfMachine, DLL_GetElfMachineName(kOwnElfMachine));
    if (type != ET_DYN) return "The file is an ELF program or object file, not a shared object.";
    return "";
}

std::string InspectPe(FILE* f, uint64_t size, const uint8_t* head, size_t got) {
    const uint16_t signature = U16(head);
    if (signature != 0x5A4D) {
        std::string text = Format("The file is not a valid DLL (expected a 0x5a4d signature, got 0x%04x).", signature);
        const uint16_t next = got >= 4 ? U16(head + 2) : 0;
        if (((signature == 0xFACE || signature == 0xFACF) && next == 0xFEED) || (signature == 0xFECA && next == 0xBEBA))
            text += " Looks like a Mac binary (DyLib).";
        return text;
    }
    if (got < 64) return "Couldn't read the PE offset from the file.";
    const uint32_t offset = U32(head + 60);
    uint8_t pe[6];
    if (uint64_t(offset) + 18 >= size || std::fseek(f, long(offset), SEEK_SET) != 0 || std::fread(pe, 1, 6, f) != 6)
        return Format("The file is not a valid DLL (file size of %lluB is too small to fit a PE header at reported offset "
                      "%u).",
                      static_cast<unsigned long long>(size), offset);
    const uint32_t peSignature = U32(pe);
    if (peSignature != 0x00004550)
        return Format("The file is not a valid DLL (expected PE header at offset %u to start with 0x00004550, got 0x%08x).",
                      offset, peSignature);
    const uint32_t machine = U16(pe + 4);
    if (machine == kOwnPeMachine)
        return "The file is a Windows library; this system loads shared objects (ELF).";
    const bool known = machine == 0x14C || machine == 0x200 || machine == 0x8664 || machine == 0xAA64;
    return Format("%s mismatch - DLL is type %u (%s), game is type %u (%s).", known ? "Machine type" : "Possible machine type",
                  machine, DLL_GetMachineName(machine), kOwnPeMachine, DLL_GetMachineName(kOwnPeMachine));
}

tagIConsole* ReleaseConsole() { return Runner_ReleaseConsole(); }
tagIConsole* RunConsole() { return Runner_RunConsole(); }

}  // namespace

void DLL_SetLibraryFolder(const std::string& folder) { State().folder = folder; }
const std::string& DLL_ProgramFolder() {
    static const std::string folder = [] {
        char self[4096];
        const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
        if (n <= 0) return std::string();
        std::string path(self, size_t(n));
        return path.substr(0, path.rfind('/') + 1);
    }();
    return folder;
}
// Never the game file's folder: a game run from a folder anyone could write to would run that
// folder's code.
const std::string& DLL_LibraryFolder() {
    DllState& s = State();
    return s.folder.empty() ? DLL_ProgramFolder() : s.folder;
}

int DLL_InspectionCount() { return State().inspections; }

const char* DLL_GetMachineName(uint32_t machine) {
    static const std::pair<uint32_t, const char*> kNames[] = {
        {0x1, "TARGET_HOST"},  {0x14C, "x86/I386"},   {0x162, "R3000"},      {0x166, "R4000"},     {0x168, "R10000"},
        {0x169, "WCEMIPSV2"},  {0x184, "ALPHA"},      {0x1A2, "SH3"},        {0x1A3, "SH3DSP"},    {0x1A4, "SH3E"},
        {0x1A6, "SH4"},        {0x1A8, "SH5"},        {0x1C0, "ARM"},        {0x1C2, "THUMB"},     {0x1C4, "ARMNT"},
        {0x1D3, "AM33"},       {0x1F0, "POWERPC"},    {0x1F1, "POWERPCFP"},  {0x200, "IA64"},      {0x266, "MIPS16"},
        {0x284, "ALPHA64"},    {0x366, "MIPSFPU"},    {0x466, "MIPSFPU16"},  {0x520, "TRICORE"},   {0xCEF, "CEF"},
        {0xEBC, "EBC"},        {0x8664, "x64/AMD64"}, {0x9041, "M32R"},      {0xAA64, "ARM64"},    {0xC0EE, "CEE"}};
    for (const auto& [code, name] : kNames)
        if (code == machine) return name;
    return "Unknown";
}

const char* DLL_GetElfMachineName(uint32_t machine) {
    switch (machine) {
        case EM_386: return "x86/I386";
        case EM_ARM: return "ARM";
        case EM_X86_64: return "x64/AMD64";
        case EM_AARCH64: return "ARM64";
        case EM_PPC64: return "POWERPC64";
        case EM_RISCV: return "RISCV";
        default: return "Unknown";
    }
}

std::string DLL_InspectFile(const char* path) {
    struct stat st;
    if (stat(path, &st) != 0) return "File doesn't exist.";
    if (S_ISDIR(st.st_mode)) return "Path points to a directory, not a file.";
    if (!S_ISREG(st.st_mode)) return "Couldn't open the file for inspection.";
    FILE* f = std::fopen(path, "rb");
    if (!f) return "Couldn't open the file for inspection.";
    std::unique_ptr<FILE, int (*)(FILE*)> hold(f, std::fclose);
    const uint64_t size = uint64_t(st.st_size);
    if (size == 0) return "The file is empty.";
    if (size <= 64) return "The file is too small to be a valid DLL.";
    uint8_t head[64];
    const size_t got = std::fread(head, 1, sizeof head, f);
    if (got < 2) return "Couldn't check the PE signature for the file.";
    if (got >= 4 && std::memcmp(head, ELFMAG, SELFMAG) == 0) return InspectElf(head, got);
    return InspectPe(f, size, head, got);
}

namespace {

// The path a plain library name loads from: the first candidate file that exists, else the name
// itself in the library folder.
std::string ResolveLibrary(const char* name) {
    const std::string& folder = DLL_LibraryFolder();
    if (folder.empty()) return {};  // never the loader's own search path
    std::string path = folder;
    const auto within = [&](const char* file) {
        path.resize(folder.size());
        path += file;
    };
    if (ForEachCandidate(name, [&](const char* candidate) {
            within(candidate);
            return FileExists(path);
        }))
        return path;
    within(name);
    return path;
}

}  // namespace

bool DLL_LibraryExists(const char* name) {
    return IsPlainFileName(name) && !DLL_LibraryFolder().empty() && FileExists(ResolveLibrary(name));
}

void* DLL_Load(const char* name, const char* functionName, bool reuse, std::string* outPath) {
    DllState& s = State();
    if (g_Switches.wallpaper) {
        RunConsole()->Output("Unable to load DLL %s in Live Wallpaper\n", name ? name : "");
        return nullptr;
    }
    if (!IsPlainFileName(name)) {
        RunConsole()->Output("Native library \"%s\" for function \"%s\" is not a plain file name in the program's folder\n",
                             name ? name : "", functionName ? functionName : "");
        return nullptr;
    }
    const std::string path = ResolveLibrary(name);
    if (outPath) *outPath = path;
    if (path.empty()) {
        RunConsole()->Output("Native library \"%s\" for function \"%s\" is not loaded: the program's folder is unknown\n",
                             name, functionName ? functionName : "");
        return nullptr;
    }
    if (reuse)
        if (auto latest = s.latestOfLibrary.find(path); latest != s.latestOfLibrary.end())
            if (void* module = s.functions[size_t(latest->second)]->module) return module;
    // Opened by the host; the path is always a file in the library folder, never a name the
    // system's search path would resolve.
    std::string why;
    if (void* module = Host()->LoadLibrary(path.c_str(), &why)) return module;
    const int code = FileExists(path) ? ENOEXEC : ENOENT;
    if (path != s.inspectedPath) {
        s.inspectedPath = path;
        s.inspectedDiagnosis = DLL_InspectFile(path.c_str());
        ++s.inspections;
    }
    const std::string& diagnosis = s.inspectedDiagnosis;
    RunConsole()->Output("LoadLibraryW(\"%s\") for function \"%s\" failed with error code %d (\"%s\")%s%s\n", path.c_str(),
                         functionName ? functionName : "", code, why.empty() ? "?" : why.c_str(),
                         diagnosis.empty() ? "" : ". ", diagnosis.c_str());
    return nullptr;
}

void* DLL_FindEntryPoint(void* module, const char* path, const char* name, int32_t* decoration, int argCount,
                         const int32_t* argKinds) {
    if (void* entry = Host()->FindSymbol(module, name)) {
        *decoration = 0;
        return entry;
    }
    int bytes = 0;
    for (int i = 0; i < argCount && i < 16; ++i) bytes += argKinds && argKinds[i] ? 4 : 8;
    char decorated[1100];
    std::snprintf(decorated, sizeof decorated, "_%s@%d", name, bytes);
    if (void* entry = Host()->FindSymbol(module, decorated)) {
        *decoration = 1;
        return entry;
    }
    std::snprintf(decorated, sizeof decorated, "?%s@@YAXAEAURValue@@PEAVCInstance@@1HPEAU1@@Z", name);
    if (void* entry = Host()->FindSymbol(module, decorated)) {
        *decoration = 2;
        return entry;
    }
    if (argKinds) {
        std::string kinds;
        for (int i = 0; i < argCount && i < 16; ++i) kinds += (i ? ", " : "") + std::to_string(argKinds[i]);
        RunConsole()->Output("Could not find function \"%s\" in \"%s\" with argument types [%s].\n", name, path,
                             kinds.c_str());
    }
    return nullptr;
}

int32_t DLL_Define(const char* library, const char* function, bool, int argCount, const int32_t* argKinds,
                   bool returnsString) {
    DllState& s = State();
    if (argCount > 16) {
        ReleaseConsole()->Output("ERROR :: DLL_Define :: function %s has too many parameters (limit 16) - has %d\n", function,
                                 argCount);
        return -1;
    }
    if (argCount < 0) argCount = 0;
    if (argCount > 4)
        for (int i = 0; i < argCount; ++i)
            if (argKinds && argKinds[i]) {
                ReleaseConsole()->Output(
                    "ERROR :: DLL_Define :: function %s has more than 4 parameters and they are not all numbers\n", function);
                return -1;
            }
    std::string path;
    void* module = DLL_Load(library, function, true, &path);
    if (!module) return -1;
    std::string key = FunctionKey(path, function);
    auto known = s.byName.find(key);
    int32_t index = known != s.byName.end() ? known->second : -1;
    if (index < 0) {
        auto record = std::make_unique<DLL_RFunction>();
        record->module = module;
        record->libraryPath = path;
        record->functionName = function;
        record->entry = DLL_FindEntryPoint(module, path.c_str(), function, &record->decoration, argCount, argKinds);
        if (!record->entry) {
            CloseUnlessHeld(module);
            return -1;
        }
        s.functions.push_back(std::move(record));
        index = int32_t(s.functions.size() - 1);
        s.byName.emplace(std::move(key), index);
        s.latestOfLibrary[path] = index;
    }
    DLL_RFunction& f = *s.functions[size_t(index)];
    if (f.module != module) {
        // A freed record comes back with the new load, which may lie elsewhere: its entry is
        // looked up afresh.
        void* entry = DLL_FindEntryPoint(module, path.c_str(), function, &f.decoration, argCount, argKinds);
        if (!entry) {
            CloseUnlessHeld(module);
            return -1;
        }
        f.entry = entry;
    }
    f.module = module;
    f.argCount = argCount;
    for (int i = 0; i < 16; ++i) f.argKinds[i] = argKinds && i < argCount ? argKinds[i] : 0;
    f.returnsString = returnsString;
    if (std::strstr(function, "RegisterCallbacks")) {
        using Register = void (*)(void*, void*, void*, void*);
        reinterpret_cast<Register>(f.entry)(reinterpret_cast<void*>(&Async_PostMapEvent),
                                            reinterpret_cast<void*>(&DS_Map_CreateFromPairs),
                                            reinterpret_cast<void*>(&DS_Map_AddNumber),
                                            reinterpret_cast<void*>(&DS_Map_AddString));
    }
    return index;
}

// ---- Calls ----------------------------------------------------------------------------------
//
// Each argument must travel in the register class of its declared type, so every combination
// of up to four number-or-text arguments, and every count of five to sixteen numbers, is its own
// typed call, for a number and for a text result.

namespace {

template <typename R, typename... A>
R CallMixed(void* entry, const double* numbers, char* const* texts, const int32_t* kinds, int count, A... args) {
    constexpr int i = int(sizeof...(A));
    if constexpr (i < 4) {
        if (i < count) {
            if (kinds[i]) return CallMixed<R>(entry, numbers, texts, kinds, count, args..., static_cast<const char*>(texts[i]));
            return CallMixed<R>(entry, numbers, texts, kinds, count, args..., numbers[i]);
        }
    }
    return reinterpret_cast<R (*)(A...)>(entry)(args...);
}

template <typename R, size_t... I>
R CallNumbersN(void* entry, const double* n, std::index_sequence<I...>) {
    return reinterpret_cast<R (*)(decltype(I, 0.0)...)>(entry)(n[I]...);
}

template <typename R, int N = 5>
R CallNumbers(void* entry, const double* numbers, int count) {
    if constexpr (N <= 16) {
        if (count == N) return CallNumbersN<R>(entry, numbers, std::make_index_sequence<N>{});
        return CallNumbers<R, N + 1>(entry, numbers, count);
    } else {
        return R{};
    }
}

template <typename R>
R CallEntry(const DLL_RFunction& f, const double* numbers, char* const* texts) {
    if (f.argCount <= 4) return CallMixed<R>(f.entry, numbers, texts, f.argKinds, f.argCount);
    return CallNumbers<R>(f.entry, numbers, f.argCount);
}

using BuiltinShape = void (*)(RValue*, QBObjectBase*, QBObjectBase*, int, RValue*);

}  // namespace

void DLL_Call(QBObjectBase* self, QBObjectBase* other, int32_t index, int argc, RValue* args, RValue* result) {
    DllState& s = State();
    RValue_Free(result);
    RValue_InitReal(result, 0);
    if (index < 0 || size_t(index) >= s.functions.size()) return;
    const DLL_RFunction& f = *s.functions[size_t(index)];
    if (!f.module || !f.entry) return;
    if (f.decoration == 2) {
        if (!g_Switches.extensionCallsOff) reinterpret_cast<BuiltinShape>(f.entry)(result, self, other, argc, args);
        return;
    }
    if (argc != f.argCount) return;
    double numbers[16] = {};
    char* texts[16] = {};
    for (int i = 0; i < argc && i < 16; ++i) {
        switch (RValue_Kind(&args[i])) {
            case KIND_NUMBER:
            case KIND_INT32:
            case KIND_INT64:
            case KIND_BOOL:
            case KIND_REF: numbers[i] = Arg_GetReal(args, i); break;
            case KIND_PTR: texts[i] = static_cast<char*>(args[i].ptr); break;
            case KIND_STRING: texts[i] = args[i].str ? args[i].str->text : nullptr; break;
            default: break;
        }
    }
    if (g_Switches.extensionCallsOff) return;
    if (f.returnsString) {
        const char* text = CallEntry<const char*>(f, numbers, texts);
        RValue_SetString(result, text);
    } else {
        RValue_SetReal(result, CallEntry<double>(f, numbers, texts));
    }
}

void DLL_Free(const char* library) {
    if (!library) return;
    // Records keep the resolved path; a script names the library as it defined it.
    const std::string resolved = IsPlainFileName(library) ? ResolveLibrary(library) : std::string(library);
    bool unloaded = false;
    for (auto& f : State().functions)
        if ((f->libraryPath == library || f->libraryPath == resolved) && f->module) {
            if (!unloaded) Host()->FreeLibrary(f->module);
            unloaded = true;
            f->module = nullptr;
        }
}

int32_t DLL_CallStringExport(const char* library, const char* exportName, const char* text) {
    std::string path;
    void* module = DLL_Load(library, exportName, false, &path);
    if (!module) return -1;
    // Kept loaded: what the export set up lasts until the functions of the library load.
    State().exportLoads.push_back(module);
    const int32_t kinds[16] = {1};
    int32_t decoration = 0;
    void* entry = DLL_FindEntryPoint(module, path.c_str(), exportName, &decoration, 1, kinds);
    if (!entry) return -1;
    reinterpret_cast<void (*)(const char*)>(entry)(text);
    return 0;
}

const DLL_RFunction* DLL_GetFunction(int32_t index) {
    DllState& s = State();
    return index >= 0 && size_t(index) < s.functions.size() ? s.functions[size_t(index)].get() : nullptr;
}

int32_t DLL_FunctionCount() { return int32_t(State().functions.size()); }

void DLL_Reset() {
    DllState& s = State();
    std::vector<void*> modules;
    for (auto& f : s.functions)
        if (f->module && std::find(modules.begin(), modules.end(), f->module) == modules.end()) modules.push_back(f->module);
    for (void* m : modules) Host()->FreeLibrary(m);
    for (void* m : s.exportLoads) Host()->FreeLibrary(m);
    s.exportLoads.clear();
    s.functions.clear();
    s.byName.clear();
    s.latestOfLibrary.clear();
    s.inspectedPath.clear();
    s.inspectedDiagnosis.clear();
    s.inspections = 0;
}
