#include "Win32_CrashStack.h"

#include <dwarf.h>
#include <elfutils/libdwfl.h>

#include <algorithm>
#include <csetjmp>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <execinfo.h>
#include <pthread.h>
#include <unistd.h>

namespace {

constexpr unsigned kNamingSeconds = 5;
constexpr int kGuarded[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGALRM};

sigjmp_buf s_naming;
volatile sig_atomic_t s_namingActive = 0;
struct sigaction s_before[sizeof kGuarded / sizeof kGuarded[0]];

void Line(int fd, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Line(int fd, const char* format, ...) {
    char text[1400];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n <= 0) return;
    size_t left = std::min(size_t(n), sizeof text - 1);
    const char* at = text;
    while (left > 0) {
        const ssize_t written = ::write(fd, at, left);
        if (written <= 0) return;
        at += written;
        left -= size_t(written);
    }
}

// A fault or the alarm while naming: back to the writer, which gives up on names.
void OnNamingFailed(int, siginfo_t*, void*) {
    if (s_namingActive) siglongjmp(s_naming, 1);
    ::_exit(1);
}

void Guard() {
    struct sigaction action{};
    action.sa_sigaction = OnNamingFailed;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < sizeof kGuarded / sizeof kGuarded[0]; ++i) sigaction(kGuarded[i], &action, &s_before[i]);
    alarm(kNamingSeconds);
}

void Unguard() {
    alarm(0);
    for (size_t i = 0; i < sizeof kGuarded / sizeof kGuarded[0]; ++i) sigaction(kGuarded[i], &s_before[i], nullptr);
}

const Dwfl_Callbacks kCallbacks = {dwfl_linux_proc_find_elf, dwfl_standard_find_debuginfo, nullptr, nullptr};

// The modules as mapped now: libraries loaded since start-up are among them.
Dwfl* ReportProcess() {
    Dwfl* dwfl = dwfl_begin(&kCallbacks);
    if (!dwfl) return nullptr;
    if (dwfl_linux_proc_report(dwfl, ::getpid()) != 0 || dwfl_report_end(dwfl, nullptr, nullptr) != 0) {
        dwfl_end(dwfl);
        return nullptr;
    }
    return dwfl;
}

// The source line of an address. The library finds the unit through the address table, which
// clang does not write: then the units are searched for the one that holds the address.
bool SourceLine(Dwfl_Module* module, Dwarf_Addr pc, const char** file, int* number) {
    if (Dwfl_Line* line = dwfl_module_getsrc(module, pc)) {
        *file = dwfl_lineinfo(line, nullptr, number, nullptr, nullptr, nullptr);
        return *file != nullptr;
    }
    Dwarf_Addr bias = 0;
    Dwarf* dwarf = dwfl_module_getdwarf(module, &bias);
    if (!dwarf) return false;
    const Dwarf_Addr address = pc - bias;
    Dwarf_CU* unit = nullptr;
    Dwarf_Die unitDie;
    uint8_t unitType = 0;
    while (dwarf_get_units(dwarf, unit, &unit, nullptr, &unitType, &unitDie, nullptr) == 0) {
        if ((unitType != DW_UT_compile && unitType != DW_UT_partial) || dwarf_haspc(&unitDie, address) <= 0) continue;
        Dwarf_Line* line = dwarf_getsrc_die(&unitDie, address);
        if (!line) return false;
        *file = dwarf_linesrc(line, nullptr, nullptr);
        return *file != nullptr && dwarf_lineno(line, number) == 0;
    }
    return false;
}

const char* BaseName(const char* path) {
    const char* slash = path ? std::strrchr(path, '/') : nullptr;
    return slash ? slash + 1 : path ? path : "?";
}

// pc: the address looked up (a return address less one, so that the call's line is found).
void WriteNamed(int fd, int index, Dwfl* dwfl, uintptr_t address, uintptr_t pc) {
    Dwfl_Module* module = dwfl ? dwfl_addrmodule(dwfl, Dwarf_Addr(pc)) : nullptr;
    if (!module) {
        Line(fd, "#%-2d 0x%016lx\n", index, static_cast<unsigned long>(address));
        return;
    }
    const char* moduleName = dwfl_module_info(module, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    GElf_Off offset = 0;
    GElf_Sym symbol;
    const char* name = dwfl_module_addrinfo(module, Dwarf_Addr(pc), &offset, &symbol, nullptr, nullptr, nullptr);
    int status = -1;
    char* demangled = name ? abi::__cxa_demangle(name, nullptr, nullptr, &status) : nullptr;
    const char* shown = status == 0 && demangled ? demangled : name ? name : "??";
    char where[1100] = "";
    const char* file = nullptr;
    int number = 0;
    if (SourceLine(module, Dwarf_Addr(pc), &file, &number)) std::snprintf(where, sizeof where, " at %s:%d", file, number);
    Line(fd, "#%-2d 0x%016lx %s+0x%lx%s in %s\n", index, static_cast<unsigned long>(address), shown,
         static_cast<unsigned long>(offset + (address - pc)), where, BaseName(moduleName));
    std::free(demangled);
}

}  // namespace

void CrashStack_Prepare() {
    // The library's own start-up (its first session, the ELF library's version handshake) happens
    // here rather than in the handler.
    if (Dwfl* dwfl = ReportProcess()) dwfl_end(dwfl);
}

void CrashStack_Write(int fd, void* const* frames, int count, const void* faultAddress) {
    int first = 0;
    if (faultAddress)
        for (int i = 0; i < count; ++i)
            if (frames[i] == faultAddress) {
                first = i;
                break;
            }
    // Written before a name is looked up, read after a jump back: volatile.
    volatile int next = first;
    Dwfl* volatile dwfl = nullptr;
    Guard();
    if (sigsetjmp(s_naming, 1) == 0) {
        // The handler's own signal is blocked while it runs: a fault while naming must reach the
        // guard (the jump back restores the mask saved above).
        sigset_t guarded;
        sigemptyset(&guarded);
        for (int signal : kGuarded) sigaddset(&guarded, signal);
        pthread_sigmask(SIG_UNBLOCK, &guarded, nullptr);
        s_namingActive = 1;
        dwfl = ReportProcess();
        for (; next < count; next = next + 1) {
            const uintptr_t address = reinterpret_cast<uintptr_t>(frames[next]);
            // Only the faulting frame holds the very instruction; the others hold where a call returns.
            const uintptr_t pc = next == first && faultAddress ? address : address - 1;
            WriteNamed(fd, next - first, dwfl, address, pc);
        }
        s_namingActive = 0;
    } else {
        s_namingActive = 0;
        Line(fd, "(naming the frames failed; the rest as addresses)\n");
        if (next < count) backtrace_symbols_fd(frames + next, count - next, fd);
    }
    Unguard();
    // The session is not ended after a failure: its state is not to be trusted.
    if (dwfl && next >= count) dwfl_end(dwfl);
}
