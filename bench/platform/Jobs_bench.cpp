// Round trip of one job: queued by the main thread, run, seen done by the main thread.
#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "JobManager.h"

namespace {

std::atomic<int> g_benchDone{0};
void BenchJob(void*) { g_benchDone.fetch_add(1, std::memory_order_release); }

// A worker thread, woken from its idle sleep by the queued job.
void BM_JobManager_WorkerRoundTrip(benchmark::State& state) {
    JobManager jobs;
    jobs.Init(1);
    jobs.StartThreads();
    for (auto _ : state) {
        int target = g_benchDone.load() + 1;
        jobs.AddJob(BenchJob, "bench", nullptr);
        while (g_benchDone.load(std::memory_order_acquire) < target) {
        }
    }
    jobs.StopThreads();
}

// The shared worker, run by the main thread.
void BM_JobManager_SharedRoundTrip(benchmark::State& state) {
    JobManager jobs;
    jobs.Init(1);
    for (auto _ : state) {
        jobs.AddJob(BenchJob, "bench", nullptr, -1, nullptr, 0, true);
        jobs.RunJobsUntil(1000);
    }
}

// Baseline: a dedicated thread woken through a condition variable.
void BM_CondVarThread_RoundTrip(benchmark::State& state) {
    std::mutex m;
    std::condition_variable cv;
    int pending = 0;
    bool quit = false;
    std::thread worker([&] {
        std::unique_lock lock(m);
        for (;;) {
            cv.wait(lock, [&] { return pending > 0 || quit; });
            if (quit) return;
            --pending;
            BenchJob(nullptr);
        }
    });
    for (auto _ : state) {
        int target = g_benchDone.load() + 1;
        {
            std::lock_guard lock(m);
            ++pending;
        }
        cv.notify_one();
        while (g_benchDone.load(std::memory_order_acquire) < target) {
        }
    }
    {
        std::lock_guard lock(m);
        quit = true;
    }
    cv.notify_one();
    worker.join();
}

// Baseline of the shared worker: the job through a locked queue and run on the same thread.
void BM_Baseline_LockedQueueRoundTrip(benchmark::State& state) {
    std::mutex m;
    std::deque<void (*)(void*)> queue;
    for (auto _ : state) {
        {
            std::lock_guard lock(m);
            queue.push_back(BenchJob);
        }
        void (*job)(void*) = nullptr;
        {
            std::lock_guard lock(m);
            job = queue.front();
            queue.pop_front();
        }
        job(nullptr);
    }
}
BENCHMARK(BM_Baseline_LockedQueueRoundTrip);

BENCHMARK(BM_JobManager_WorkerRoundTrip)->UseRealTime();
BENCHMARK(BM_JobManager_SharedRoundTrip);
BENCHMARK(BM_CondVarThread_RoundTrip)->UseRealTime();

}  // namespace
