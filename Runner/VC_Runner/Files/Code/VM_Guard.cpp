// The native stack guard of the interpreter: a run of byte code can recurse through built-ins
// into the interpreter again until the thread's stack is gone. The fault that follows is caught
// on a stack of its own and reported instead of ending the process without a word.
#include "VM_Exec.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kAltStackSize = 64 * 1024;
constexpr uintptr_t kGuardReach = 256 * 1024;  // how far below the stack's end a fault counts as overflow

thread_local bool t_installed = false;
thread_local uintptr_t t_stackLow = 0;
thread_local uintptr_t t_stackHigh = 0;
// The thread's signal stack, given up when the thread ends.
struct AltStack {
    void* memory = nullptr;
    ~AltStack() {
        if (!memory) return;
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
        std::free(memory);
    }
};
thread_local AltStack t_altStack;
struct sigaction g_Previous;
bool g_HandlerInstalled = false;

void WriteAll(int fd, const char* text) {
    size_t length = std::strlen(text);
    while (length > 0) {
        ssize_t n = write(fd, text, length);
        if (n <= 0) return;
        text += n;
        length -= static_cast<size_t>(n);
    }
}

void OnFault(int signal, siginfo_t* info, void* context) {
    auto address = reinterpret_cast<uintptr_t>(info->si_addr);
    bool overflow = g_VMCurrent && t_stackLow != 0 && address < t_stackHigh && address + kGuardReach >= t_stackLow &&
                    address < t_stackLow + kGuardReach;
    if (overflow) {
        // Only async-signal-safe calls from here on.
        WriteAll(STDOUT_FILENO, "Stack Overflow detected!!! exiting...\n");
        WriteAll(STDERR_FILENO, "Stack overflow detected - ");
        WriteAll(STDERR_FILENO, g_VMCurrent->name ? g_VMCurrent->name : "");
        WriteAll(STDERR_FILENO, "\n");
        _exit(1);
    }
    // Not ours: hand the fault on to whoever handled it before.
    if (g_Previous.sa_flags & SA_SIGINFO) {
        if (g_Previous.sa_sigaction) {
            g_Previous.sa_sigaction(signal, info, context);
            return;
        }
    } else if (g_Previous.sa_handler != SIG_DFL && g_Previous.sa_handler != SIG_IGN) {
        g_Previous.sa_handler(signal);
        return;
    }
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);
}

}  // namespace

void VM_InstallStackGuard() {
    if (t_installed) return;
    t_installed = true;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        void* base = nullptr;
        size_t size = 0;
        if (pthread_attr_getstack(&attributes, &base, &size) == 0) {
            t_stackLow = reinterpret_cast<uintptr_t>(base);
            t_stackHigh = t_stackLow + size;
        }
        pthread_attr_destroy(&attributes);
    }
    // Each thread needs its own stack to report on; it lives as long as the thread.
    t_altStack.memory = std::malloc(kAltStackSize);
    stack_t alternate{};
    alternate.ss_sp = t_altStack.memory;
    alternate.ss_size = kAltStackSize;
    if (alternate.ss_sp) sigaltstack(&alternate, nullptr);
    if (!g_HandlerInstalled) {
        g_HandlerInstalled = true;
        struct sigaction action {};
        action.sa_sigaction = OnFault;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        sigaction(SIGSEGV, &action, &g_Previous);
    }
}
