// Named locks and threads. A `Mutex` holds a pointer to its lock so that zero-filled records
// can carry one before it is created; the name documents the lock and is not stored.
#pragma once

#include <cstdint>
#include <mutex>

struct Mutex {
    std::mutex* m_pLock;
};

Mutex* Mutex_Create(Mutex* holder, const char* name);
void Mutex_Init(Mutex* holder, const char* name);
void Mutex_Lock(Mutex* holder);
void Mutex_Unlock(Mutex* holder);
void Mutex_Delete(Mutex* holder);

// Holds a Mutex for the lifetime of a scope.
class MutexScope {
public:
    explicit MutexScope(Mutex* m) : m_mutex(m) { Mutex_Lock(m_mutex); }
    ~MutexScope() { Mutex_Unlock(m_mutex); }
    MutexScope(const MutexScope&) = delete;
    MutexScope& operator=(const MutexScope&) = delete;

private:
    Mutex* m_mutex;
};

struct CThread;
using ThreadFunction = int (*)(CThread* thread);

// A thread record; zero-filled records are valid before Thread_Start.
struct CThread {
    void* m_handle;         // the running std::thread
    uint32_t m_lastError;   // errno-style code when creation failed
    uint8_t m_quit;         // set by the owner to ask the thread to end (under m_quitLock)
    uint8_t m_running;      // 1 from the start request until the thread function returns
    void* m_pUserData;
    ThreadFunction m_pFunction;
    Mutex m_quitLock;       // "TermMutex"

    void WaitForExit();
    void RequestQuit();
    bool QuitRequested();
};

// Priority: 0 below normal, 1 normal, 2 time-critical, anything else the default.
bool Thread_Start(CThread* thread, ThreadFunction function, void* userData, const char* name, int priority);

// The main-thread marker: 1 on the thread that called Thread_MarkMainThread, 0 on threads
// started through Thread_Start.
void Thread_MarkMainThread();
bool Thread_IsMainThread();

// The cores this process may run on (its affinity mask: a pinned or containerised process is
// given fewer than the machine has), at least 1.
unsigned Thread_AvailableCores();
