/*
 * Runs queued jobs on worker threads and, for shared jobs, on the thread that calls RunJobsUntil.
 * AddJob pushes a job into one worker's ring and wakes that worker; its thread takes the first job
 * whose dependency tokens are all gone, runs it and releases the job's own token, which can
 * unblock jobs in other rings. Tokens are reference counts in one map guarded by m_lock, while
 * each ring has its own lock, taken before m_lock when both are held. Init must come before
 * StartThreads, AddJob and the token calls.
 */
#include "JobManager.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "Console.h"
#include "MemoryManager.h"
#include "Clock.h"

JobManager* g_JobManager = nullptr;

namespace {
std::atomic<int64_t> s_nextJobId{0};
// A worker whose queued jobs all wait on tokens looks again after this long even when no
// release wakes it.
constexpr int64_t kWorkerBlockedMicros = 250;
constexpr int kWorkerSpins = 2048;

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Worker choice only needs a spread, not quality: a per-thread xorshift seeded from its address.
uint32_t JobRandom() {
    thread_local uint32_t state = 0;
    // Zero means not seeded yet; xorshift never leaves zero, so the low bit is set to keep the
    // seed non-zero.
    if (!state) state = uint32_t(uintptr_t(&state) >> 4) | 1u;
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

void JobWorkerInit(JobWorker* w, JobManager* manager, int index, bool withThread) {
    w->thread = withThread
                    ? static_cast<CThread*>(MemoryManager_Alloc(sizeof(CThread), __FILE__, __LINE__, true))
                    : nullptr;
    if (w->thread) Mutex_Init(&w->thread->m_quitLock, "TermMutex");
    w->capacity = 8;
    w->queue = static_cast<Job**>(MemoryManager_Alloc(sizeof(Job*) * w->capacity, __FILE__, __LINE__, true));
    w->head = w->tail = 0;
    w->queued.store(0);
    w->peak = 0;
    w->index = index;
    w->status.store(kJobWorkerReady);
    w->currentJob.store(-1);
    Mutex_Init(&w->lock, "JobWorker");
    w->manager = manager;
}

void JobFree(Job* job) {
    MemoryManager_Free(job->dependencies);
    MemoryManager_Free(job);
}

void JobWorkerRelease(JobWorker* w) {
    // Jobs still queued are freed without being run; the worker's thread must have ended before
    // this.
    for (uint32_t n = w->queued.load(); n; --n) {
        JobFree(w->queue[w->head]);
        w->head = (w->head + 1) % w->capacity;
    }
    MemoryManager_Free(w->queue);
    Mutex_Delete(&w->lock);
    if (w->thread) {
        Mutex_Delete(&w->thread->m_quitLock);
        MemoryManager_Free(w->thread);
    }
}

void JobWorkerPush(JobWorker* w, Job* job) {
    MutexScope lock(&w->lock);
    uint32_t queued = w->queued.load();
    // Growing while one slot is still free keeps a full ring from looking empty (head == tail):
    // with 8 slots, the push that finds 7 jobs queued first doubles the ring to 16.
    if (queued + 1 >= w->capacity) {
        uint32_t old = w->capacity;
        uint32_t grown = old ? old * 2 : 2;
        w->queue = static_cast<Job**>(MemoryManager_Realloc(w->queue, sizeof(Job*) * grown, __FILE__, __LINE__));
        // A wrapped ring moves its first `tail` entries past the old end to stay in order.
        if (w->tail < w->head) {
            // With old capacity 8, head 5 and tail 4, entries 0 to 3 move to 8 to 11 and tail
            // becomes 12.
            std::memcpy(w->queue + old, w->queue, sizeof(Job*) * w->tail);
            w->tail += old;
        }
        w->capacity = grown;
    }
    w->queue[w->tail] = job;
    w->tail = (w->tail + 1) % w->capacity;
    uint32_t now = w->queued.fetch_add(1) + 1;
    w->peak = std::max(w->peak, now);
}

// Sleeps until woken or, with a timeout, until it has passed. The signal is read before the
// last look at the queue and the quit flag, so a job queued after that look always wakes it.
void JobWorkerSleep(JobWorker* w, CThread* thread, int64_t timeoutMicros) {
    // Jobs often come in bursts: look for the next one for a few microseconds before paying
    // for a sleep and a wake-up.
    if (timeoutMicros == 0)
        for (int spin = 0; spin < kWorkerSpins && w->queued.load(std::memory_order_relaxed) == 0; ++spin) CpuRelax();
    uint32_t seen = w->wakeSignal.load();
    // The flag goes up before the queue is looked at, and a pusher raises queued before it reads
    // the flag: either this thread sees the job or the pusher sees a sleeper to wake.
    w->sleeping.store(true);
    if (w->queued.load() == 0 || timeoutMicros > 0) {
        if (!thread->QuitRequested()) {
            std::unique_lock<std::mutex> guard(w->wakeLock);
            auto woken = [&] { return w->wakeSignal.load() != seen; };
            if (timeoutMicros > 0)
                w->wake.wait_for(guard, std::chrono::microseconds(timeoutMicros), woken);
            else
                w->wake.wait(guard, woken);
        }
    }
    w->sleeping.store(false);
}
}  // namespace

int JobManager::WorkerCountFor(unsigned hardwareThreads) {
    // 8 cores give 6 workers; 1 to 3 cores give 1.
    return std::max(int(hardwareThreads) - 2, 1);
}

void JobManager::Init(int workers) {
    m_workerCount = workers > 0 ? workers : WorkerCountFor(Thread_AvailableCores());
    m_workers = static_cast<JobWorker**>(
        MemoryManager_Alloc(sizeof(JobWorker*) * size_t(m_workerCount), __FILE__, __LINE__, true));
    for (int i = 0; i < m_workerCount; ++i) {
        m_workers[i] = new JobWorker();
        JobWorkerInit(m_workers[i], this, i, true);
    }
    JobWorkerInit(&m_shared, this, -1, false);
    m_tokens = new CHashMap<int32_t, int32_t>(8);
    Mutex_Init(&m_lock, "JobManager");
}

void JobManager::StartThreads() {
    for (int i = 0; i < m_workerCount; ++i) {
        JobWorker* w = m_workers[i];
        if (w->thread && !w->thread->m_handle)
            Thread_Start(w->thread, JobWorker_ThreadMain, w, "Job Worker Thread", 1);
    }
}

void JobManager::StopThreads() {
    for (int i = 0; i < m_workerCount; ++i)
        if (CThread* t = m_workers[i]->thread) {
            // The quit flag goes up before the signal, so a worker about to sleep either sees the
            // flag or finds the signal changed. A job in progress finishes first, and the wait
            // lasts that long.
            t->RequestQuit();
            m_workers[i]->Wake(true);
            t->WaitForExit();
            t->m_quit = 0;
        }
}

JobManager::~JobManager() {
    StopThreads();
    for (int i = 0; i < m_workerCount; ++i) {
        JobWorkerRelease(m_workers[i]);
        delete m_workers[i];
    }
    MemoryManager_Free(m_workers);
    if (m_tokens) JobWorkerRelease(&m_shared);
    delete m_tokens;
    Mutex_Delete(&m_lock);
}

int32_t JobManager::CreateToken() {
    MutexScope lock(&m_lock);
    int32_t token = m_nextToken.load();
    // Ids wrap from INT32_MAX to 0 and stay non-negative, since AddJob takes a negative token as
    // none.
    m_nextToken.store(token == INT32_MAX ? 0 : token + 1);
    // The creator holds the first count. Two jobs added with the token raise it to 3, their ends
    // bring it back to 1, and the creator's release removes it.
    m_tokens->Insert(token, 1);
    return token;
}

// These reports are programming errors of the caller; they print and carry on.
void JobManager::AcquireTaskToken(int32_t token) {
    MutexScope lock(&m_lock);
    int32_t* count = m_tokens->Find(token);
    if (!count) {
        g_ErrorConsole->Output("JobManager::AcquireTaskToken() - token %d doesn't exist\n", token);
        return;
    }
    ++*count;
}

void JobManager::ReleaseTaskToken(int32_t token) {
    bool gone = false;
    {
        MutexScope lock(&m_lock);
        gone = ReleaseTokenLocked(token);
    }
    // Jobs that waited on the token may run now.
    if (gone)
        for (int i = 0; i < m_workerCount; ++i) m_workers[i]->Wake();
}

bool JobManager::ReleaseTokenLocked(int32_t token) {
    int32_t* count = m_tokens->Find(token);
    if (!count) {
        g_ErrorConsole->Output("JobManager::ReleaseTaskToken() - token %d doesn't exist\n", token);
    } else if (*count == 1) {
        m_tokens->Delete(token);
        return true;
    } else if (*count < 1) {
        g_ErrorConsole->Output(
            "JobManager::ReleaseTaskToken() - token %d has invalid refcount %d - have you missed an acquire?\n", token,
            *count - 1);
    } else {
        --*count;
    }
    return false;
}

bool JobManager::TokenExists(int32_t token) {
    MutexScope lock(&m_lock);
    return m_tokens->Find(token) != nullptr;
}

bool JobManager::DependenciesDone(const Job* job) {
    if (!job->dependencyCount) return true;
    MutexScope lock(&m_lock);
    // Only presence in the map blocks a job, so an id that was never created counts as done.
    for (int32_t i = 0; i < job->dependencyCount; ++i)
        if (m_tokens->Find(job->dependencies[i])) return false;
    return true;
}

JobWorker* JobManager::ChooseWorker(bool shared) {
    if (m_workerCount == 0 || shared) return &m_shared;
    int candidates = std::min(m_workerCount, 8);
    JobWorker* best = nullptr;
    uint32_t bestQueued = UINT32_MAX;
    for (int i = 0; i < candidates; ++i) {
        // Up to 8 workers are all looked at; with more, 8 random picks, possibly repeated, replace
        // the full scan. The counts are read without the ring locks, so they may be out of date.
        JobWorker* w = m_workerCount <= 8 ? m_workers[i] : m_workers[JobRandom() % uint32_t(m_workerCount)];
        uint32_t q = w->queued.load(std::memory_order_relaxed);
        if (q == 0) return w;
        if (q < bestQueued) {
            best = w;
            bestQueued = q;
        }
    }
    return best;
}

int64_t JobManager::AddJob(JobFunction function, const char*, void* argument, int32_t token,
                           const int32_t* dependencies, int32_t dependencyCount, bool shared) {
    if (!function) return -1;
    JobWorker* w = ChooseWorker(shared);
    auto* job = static_cast<Job*>(MemoryManager_Alloc(sizeof(Job), __FILE__, __LINE__, true));
    job->id = s_nextJobId.fetch_add(1) + 1;
    job->function = function;
    job->argument = argument;
    job->token = token;
    // Taken before the push, so the count already covers the job when a worker gets it.
    if (token >= 0) AcquireTaskToken(token);
    if (dependencies && dependencyCount > 0) {
        size_t bytes = sizeof(int32_t) * size_t(dependencyCount);
        job->dependencies = static_cast<int32_t*>(MemoryManager_Alloc(bytes, __FILE__, __LINE__, false));
        std::memcpy(job->dependencies, dependencies, bytes);
        job->dependencyCount = dependencyCount;
    }
    // Read before the push: from then on a worker may run and free the job at any moment.
    int64_t id = job->id;
    JobWorkerPush(w, job);
    if (w->thread) w->Wake();
    return id;
}

bool JobWorker::RunOne() {
    if (queued.load() == 0) return true;
    Job* job = nullptr;
    {
        // The ring lock covers only the choice and the removal; the job runs without it, so it may
        // itself add jobs to this worker.
        MutexScope guard(&lock);
        uint32_t n = queued.load();
        uint32_t at = head;
        for (uint32_t k = 0; k < n; ++k, at = (at + 1) % capacity)
            if (manager->DependenciesDone(queue[at])) {
                job = queue[at];
                break;
            }
        if (!job) return false;
        // The blocked job at head takes the runnable one's place, so it stays next in line.
        if (at != head) queue[at] = queue[head];
        head = (head + 1) % capacity;
        queued.fetch_sub(1);
    }
    currentJob.store(job->id);
    job->function(job->argument);
    // Released after the function returns, so jobs that depend on the token start only once this
    // work is finished.
    if (job->token >= 0) manager->ReleaseTaskToken(job->token);
    currentJob.store(-1);
    JobFree(job);
    return true;
}

void JobWorker::Wake(bool always) {
    if (!always && !sleeping.load()) return;
    {
        std::lock_guard<std::mutex> guard(wakeLock);
        // Bumped under wakeLock so it cannot fall between the sleeper's check of the signal and
        // its wait, where the notification would be lost.
        wakeSignal.fetch_add(1);
    }
    wake.notify_one();
}

int JobWorker_ThreadMain(CThread* thread) {
    auto* w = static_cast<JobWorker*>(thread->m_pUserData);
    for (;;) {
        if (thread->QuitRequested()) return 0;
        if (w->queued.load() > 0) {
            w->status.store(kJobWorkerReady);
            if (w->RunOne()) continue;
            // A token released after RunOne's check but before the sleeping flag is up wakes
            // nobody here; the timeout bounds that delay.
            JobWorkerSleep(w, thread, kWorkerBlockedMicros);
        } else {
            w->status.store(kJobWorkerIdle);
            JobWorkerSleep(w, thread, 0);
        }
    }
}

int64_t JobManager::RunJobsUntil(int64_t budget) {
    if (m_shared.queued.load() == 0) return std::max<int64_t>(budget, 0);
    int64_t start = Clock_MonotonicMicroseconds();
    int64_t elapsed = 0;
    while (m_shared.queued.load() > 0 && elapsed < budget) {
        m_shared.RunOne();
        // Time is counted even when RunOne found only blocked jobs, so the budget still ends the
        // loop. A started job is not cut short: with a budget of 1000, a job taking 1500 leaves 0
        // to return.
        elapsed = Clock_MonotonicMicroseconds() - start;
    }
    return std::max<int64_t>(budget - elapsed, 0);
}
