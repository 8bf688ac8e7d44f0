// Job workers: a pool of threads with per-worker job rings, task tokens through which a job can
// wait for others, and one shared worker without a thread whose jobs the main thread runs in
// the spare time at the end of every frame.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "Hash.h"
#include "Mutex.h"

using JobFunction = void (*)(void* argument);

struct Job {
    int64_t id;
    JobFunction function;
    void* argument;
    int32_t token;           // -1 for none; held until the job has run
    int32_t* dependencies;   // tokens that must all be gone before the job runs
    int32_t dependencyCount;
};

enum JobWorkerStatus : int32_t { kJobWorkerReady = 1, kJobWorkerIdle = 2 };

class JobManager;

struct JobWorker {
    CThread* thread;  // null for the shared worker
    Job** queue;      // ring
    uint32_t head;
    uint32_t tail;
    std::atomic<uint32_t> queued;
    uint32_t capacity;
    uint32_t peak;
    int32_t index;    // -1 for the shared worker
    std::atomic<int32_t> status;
    std::atomic<int64_t> currentJob;  // -1 when none
    Mutex lock;       // "JobWorker"
    JobManager* manager;

    // An idle worker thread sleeps on `wake` until a job is queued for it, a task token goes
    // away or it is asked to quit; a waker bumps `wakeSignal` under `wakeLock`.
    std::atomic<bool> sleeping{false};
    std::atomic<uint32_t> wakeSignal{0};
    std::mutex wakeLock;
    std::condition_variable wake;

    // Runs the first runnable job; false only when jobs are queued and none can run.
    bool RunOne();
    // Wakes the thread when it sleeps; `always` also when it is about to (quit requests).
    void Wake(bool always = false);
    // Job order from head to tail (for inspection).
    Job* At(uint32_t position) const { return queue[(head + position) % capacity]; }
};

class JobManager {
public:
    // max(cores - 2, 1).
    static int WorkerCountFor(unsigned hardwareThreads);

    // Creates max(available cores - 2, 1) workers, or `workers` when given (tests).
    void Init(int workers = -1);
    void StartThreads();
    // Asks every worker thread to end and waits for it; queued jobs stay queued.
    void StopThreads();
    ~JobManager();

    int32_t CreateToken();
    void AcquireTaskToken(int32_t token);
    void ReleaseTaskToken(int32_t token);
    bool TokenExists(int32_t token);

    // Queues a job and returns its id, or -1 without a function. The tag is not used.
    int64_t AddJob(JobFunction function, const char* tag, void* argument, int32_t token = -1,
                   const int32_t* dependencies = nullptr, int32_t dependencyCount = 0, bool shared = false);
    // The main thread runs shared jobs until none is left or the budget has passed; returns
    // the unused microseconds.
    int64_t RunJobsUntil(int64_t budgetMicroseconds);

    int WorkerCount() const { return m_workerCount; }
    JobWorker* Worker(int i) { return m_workers[i]; }
    JobWorker* SharedWorker() { return &m_shared; }

private:
    friend struct JobWorker;
    bool DependenciesDone(const Job* job);
    // Drops one count under m_lock; true when the token is gone.
    bool ReleaseTokenLocked(int32_t token);
    JobWorker* ChooseWorker(bool shared);

    JobWorker** m_workers = nullptr;
    int m_workerCount = 0;
    JobWorker m_shared{};
    std::atomic<int32_t> m_nextToken{0};
    CHashMap<int32_t, int32_t>* m_tokens = nullptr;
    Mutex m_lock{};  // "JobManager"
};

int JobWorker_ThreadMain(CThread* thread);

// The process's job manager, made during start-up.
extern JobManager* g_JobManager;
