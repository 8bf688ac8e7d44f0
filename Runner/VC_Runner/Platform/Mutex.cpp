/*
 * Builds locks and threads on std::mutex, std::thread and Linux scheduling calls. Thread_Start
 * fills a caller-owned record that the new thread goes on using, so the record must outlive it.
 * RequestQuit just raises a flag: the thread function has to poll QuitRequested and return, and
 * WaitForExit then joins it.
 */
#include "Mutex.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>

Mutex* Mutex_Create(Mutex* holder, const char* name) {
    Mutex_Init(holder, name);
    return holder;
}

void Mutex_Init(Mutex* holder, const char*) {
    // From the process heap: the tracked allocator itself needs locks.
    void* mem = std::malloc(sizeof(std::mutex));
    holder->m_pLock = new (mem) std::mutex();
}

void Mutex_Lock(Mutex* holder) { holder->m_pLock->lock(); }
void Mutex_Unlock(Mutex* holder) { holder->m_pLock->unlock(); }

// The mutex was built by placement new in malloc memory, so its destructor is called by hand and
// free takes the memory. Nulling the pointer makes a second delete do nothing.
void Mutex_Delete(Mutex* holder) {
    if (!holder->m_pLock) return;
    holder->m_pLock->~mutex();
    std::free(holder->m_pLock);
    holder->m_pLock = nullptr;
}

namespace {
thread_local int t_isMainThread = 0;

void ThreadApplyPriority(int priority) {
    // Per-thread nice values stand in for thread priorities; raising one may be refused.
    int nice = priority == 0 ? 5 : priority == 2 ? -10 : 0;
    // On Linux a thread id here changes that one thread's nice value. Priority 1 sets 0; a
    // priority of 7 is skipped and keeps the inherited value.
    if (priority >= 0 && priority <= 2) setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), nice);
}
}  // namespace

void Thread_MarkMainThread() { t_isMainThread = 1; }
bool Thread_IsMainThread() { return t_isMainThread == 1; }

unsigned Thread_AvailableCores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return unsigned(CPU_COUNT(&set));
    return std::max(std::thread::hardware_concurrency(), 1u);
}

bool Thread_Start(CThread* thread, ThreadFunction function, void* userData, const char* name, int priority) {
    // Filled before the thread exists: set later, m_running = 1 could overwrite the 0 of a
    // function that had already returned.
    thread->m_pFunction = function;
    thread->m_pUserData = userData;
    thread->m_running = 1;
    if (!thread->m_quitLock.m_pLock) Mutex_Init(&thread->m_quitLock, "TermMutex");
    char shortName[16] = {};
    if (name) std::strncpy(shortName, name, sizeof(shortName) - 1);  // the kernel keeps 15 characters
    try {
        auto* t = new std::thread([thread, priority, shortName]() {
            t_isMainThread = 0;
            if (shortName[0]) pthread_setname_np(pthread_self(), shortName);
            ThreadApplyPriority(priority);
            thread->m_pFunction(thread);
            __atomic_store_n(&thread->m_running, uint8_t(0), __ATOMIC_RELEASE);
        });
        thread->m_handle = t;
        return true;
    } catch (const std::system_error& e) {
        thread->m_lastError = uint32_t(e.code().value());
        thread->m_running = 0;
        return false;
    }
}

void CThread::WaitForExit() {
    auto* t = static_cast<std::thread*>(m_handle);
    if (!t) return;
    // Destroying a std::thread that is still joinable terminates the process, so the join comes
    // before the delete.
    if (t->joinable()) t->join();
    delete t;
    m_handle = nullptr;
}

void CThread::RequestQuit() {
    MutexScope lock(&m_quitLock);
    m_quit = 1;
}

bool CThread::QuitRequested() {
    MutexScope lock(&m_quitLock);
    return m_quit != 0;
}
