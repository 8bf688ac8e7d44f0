/*
 * Checks the order in which queued jobs run, how tokens hold jobs back, and the thread, mutex and
 * clock calls. The SharedJobs tests drive the shared worker by hand on the test's own thread, so
 * their jobs can append to a plain global vector and the order is exact. The threaded tests start
 * real workers and count in atomics instead. A token lives while its creator or a job given it
 * holds a reference, and a job that depends on it waits until the last reference is gone.
 */
#include "JobManager.h"

#include <gtest/gtest.h>

#include <thread>
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <string>
#include <vector>

#include "CaptureConsole.h"
#include "Mutex.h"
#include "Clock.h"

namespace {

std::vector<int> g_ran;
void RecordJob(void* arg) { g_ran.push_back(int(reinterpret_cast<intptr_t>(arg))); }
void* Tag(int n) { return reinterpret_cast<void*>(intptr_t(n)); }

// A manager without worker threads: every job goes to the shared worker the main thread runs.
class SharedJobs : public ::testing::Test {
protected:
    void SetUp() override {
        g_ran.clear();
        jobs.Init(1);
    }
    JobManager jobs;
};

TEST(JobManager, WorkerCountLeavesTwoHardwareThreads) {
    EXPECT_EQ(JobManager::WorkerCountFor(0), 1);
    EXPECT_EQ(JobManager::WorkerCountFor(1), 1);
    EXPECT_EQ(JobManager::WorkerCountFor(2), 1);
    EXPECT_EQ(JobManager::WorkerCountFor(3), 1);
    EXPECT_EQ(JobManager::WorkerCountFor(8), 6);
}

// A process pinned to fewer cores than the machine has (taskset, a container's CPU set) sizes
// its pool by the cores it may use: 13 workers on two cores only take turns.
TEST(JobManager, WorkersAreCountedFromTheCoresTheProcessMayUse) {
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(Thread_AvailableCores(), unsigned(CPU_COUNT(&before)));
    // Core 0 may lie outside the allowed set, and the system refuses a mask with no allowed core,
    // so the test pins itself to the first core it already has.
    int first = 0;
    while (!CPU_ISSET(first, &before)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const unsigned pinned = Thread_AvailableCores();
    JobManager jobs;
    jobs.Init();
    const int workers = jobs.WorkerCount();
    // The results are kept in locals so that the old mask goes back first; otherwise the later
    // tests would run pinned to one core.
    ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(pinned, 1u);
    EXPECT_EQ(workers, 1);
}

TEST_F(SharedJobs, BlockedJobStaysAtHeadWhileARunnableOneRuns) {
    int32_t token = jobs.CreateToken();
    // The job holds no token itself (-1) and waits for the one in the list; the last argument
    // sends it to the shared worker.
    jobs.AddJob(RecordJob, "a", Tag(1), -1, &token, 1, true);
    jobs.AddJob(RecordJob, "b", Tag(2), -1, nullptr, 0, true);
    JobWorker* shared = jobs.SharedWorker();
    EXPECT_TRUE(shared->RunOne());
    EXPECT_EQ(g_ran, std::vector<int>{2});
    ASSERT_EQ(shared->queued.load(), 1u);
    EXPECT_EQ(shared->At(0)->argument, Tag(1));
    EXPECT_FALSE(shared->RunOne()) << "nothing runnable while the token lives";
    jobs.ReleaseTaskToken(token);
    EXPECT_TRUE(shared->RunOne());
    EXPECT_EQ(g_ran, (std::vector<int>{2, 1}));
    EXPECT_TRUE(shared->RunOne()) << "an empty queue reports success";
}

TEST_F(SharedJobs, TokensOfJobsHoldTheirDependentsBack) {
    int32_t token = jobs.CreateToken();
    jobs.AddJob(RecordJob, "wait", Tag(2), -1, &token, 1, true);
    jobs.AddJob(RecordJob, "holder", Tag(1), token, nullptr, 0, true);
    jobs.ReleaseTaskToken(token);  // the creator's reference; the holder job keeps it alive
    EXPECT_TRUE(jobs.TokenExists(token));
    // One call runs both: the holder goes first although it was queued second, and its end drops
    // the token's last reference, which frees the waiting job.
    EXPECT_EQ(jobs.RunJobsUntil(1000000) > 0, true);
    EXPECT_EQ(g_ran, (std::vector<int>{1, 2}));
    EXPECT_FALSE(jobs.TokenExists(token));
}

TEST_F(SharedJobs, DependencyOnARemovedTokenRunsAtOnce) {
    int32_t token = jobs.CreateToken();
    jobs.ReleaseTaskToken(token);
    // A token that no longer exists counts as a dependency already met, so a job may be queued
    // after the work it waits for has finished.
    jobs.AddJob(RecordJob, "j", Tag(7), -1, &token, 1, true);
    EXPECT_TRUE(jobs.SharedWorker()->RunOne());
    EXPECT_EQ(g_ran, std::vector<int>{7});
}

TEST_F(SharedJobs, TokenErrorTexts) {
    ConsoleCapture errors(g_ErrorConsole);
    int32_t token = jobs.CreateToken();
    jobs.AcquireTaskToken(token);
    jobs.ReleaseTaskToken(token);
    EXPECT_TRUE(jobs.TokenExists(token));
    jobs.ReleaseTaskToken(token);
    EXPECT_FALSE(jobs.TokenExists(token));
    EXPECT_EQ(errors.Text(), "");
    jobs.ReleaseTaskToken(token);
    jobs.AcquireTaskToken(token);
    EXPECT_EQ(errors.Text(), "JobManager::ReleaseTaskToken() - token " + std::to_string(token) +
                                 " doesn't exist\nJobManager::AcquireTaskToken() - token " + std::to_string(token) +
                                 " doesn't exist\n");
}

TEST_F(SharedJobs, RingGrowthKeepsTheOrderOfAWrappedRing) {
    JobWorker* shared = jobs.SharedWorker();
    for (int i = 0; i < 5; ++i) jobs.AddJob(RecordJob, "", Tag(i), -1, nullptr, 0, true);
    for (int i = 0; i < 5; ++i) shared->RunOne();
    g_ran.clear();
    // The first five jobs moved the head on by five places, so seven more run past the end of the
    // eight-place ring (5 + 7 = 12) and the tail comes round below the head.
    for (int i = 0; i < 7; ++i) jobs.AddJob(RecordJob, "", Tag(10 + i), -1, nullptr, 0, true);
    EXPECT_LT(shared->tail, shared->head) << "the ring has wrapped";
    EXPECT_EQ(shared->capacity, 8u);
    // The eighth waiting job doubles the ring. Growth has to unroll the wrapped part, or the jobs
    // would come out in slot order instead of the order they were queued in.
    jobs.AddJob(RecordJob, "", Tag(17), -1, nullptr, 0, true);
    EXPECT_EQ(shared->capacity, 16u);
    EXPECT_EQ(shared->peak, 8u);
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(shared->At(i)->argument, Tag(10 + int(i)));
    jobs.RunJobsUntil(1000000);
    EXPECT_EQ(g_ran, (std::vector<int>{10, 11, 12, 13, 14, 15, 16, 17}));
}

TEST_F(SharedJobs, RunJobsUntilReturnsTheUnusedBudget) {
    EXPECT_EQ(jobs.RunJobsUntil(5000), 5000) << "nothing queued: the whole budget is left";
    jobs.AddJob(RecordJob, "", Tag(1), -1, nullptr, 0, true);
    int64_t left = jobs.RunJobsUntil(1000000);
    EXPECT_GT(left, 0);
    EXPECT_LE(left, 1000000);
    int32_t token = jobs.CreateToken();
    jobs.AddJob(RecordJob, "", Tag(2), -1, &token, 1, true);
    EXPECT_EQ(jobs.RunJobsUntil(2000), 0) << "a blocked job uses the budget up";
    jobs.ReleaseTaskToken(token);
    jobs.RunJobsUntil(1000000);
    EXPECT_EQ(g_ran, (std::vector<int>{1, 2}));
}

TEST_F(SharedJobs, NullFunctionIsRefused) {
    EXPECT_EQ(jobs.AddJob(nullptr, "", nullptr), -1);
    EXPECT_EQ(jobs.SharedWorker()->queued.load(), 0u);
    int64_t a = jobs.AddJob(RecordJob, "", Tag(1), -1, nullptr, 0, true);
    int64_t b = jobs.AddJob(RecordJob, "", Tag(2), -1, nullptr, 0, true);
    EXPECT_EQ(b, a + 1);
}

std::atomic<int> g_done{0};
std::atomic<int> g_orderErrors{0};
std::atomic<bool> g_firstFinished{false};

void CountJob(void*) { g_done.fetch_add(1); }
void SlowFirstJob(void*) {
    // The sleep keeps the token alive while the dependents are queued, so a worker that ignored
    // the token would start one too early.
    Clock_SleepMicroseconds(2000);
    g_firstFinished.store(true);
    g_done.fetch_add(1);
}
void AfterFirstJob(void*) {
    if (!g_firstFinished.load()) g_orderErrors.fetch_add(1);
    g_done.fetch_add(1);
}

TEST(JobManagerThreads, WorkersRunJobsAndHonourTokens) {
    JobManager jobs;
    jobs.Init(3);
    jobs.StartThreads();
    g_done = 0;
    int32_t token = jobs.CreateToken();
    jobs.AddJob(SlowFirstJob, "first", nullptr, token);
    // The first job now holds the only reference, so the token goes when that job ends.
    jobs.ReleaseTaskToken(token);
    for (int i = 0; i < 5; ++i) jobs.AddJob(AfterFirstJob, "after", nullptr, -1, &token, 1);
    for (int i = 0; i < 200; ++i) jobs.AddJob(CountJob, "count", nullptr);
    // These go to the shared worker, which the RunJobsUntil calls below run; with the others the
    // total is 1 + 5 + 200 + 10 = 216.
    for (int i = 0; i < 10; ++i) jobs.AddJob(CountJob, "shared", nullptr, -1, nullptr, 0, true);
    // Twenty seconds at most: a lost job then fails the count instead of hanging the test.
    int64_t deadline = Clock_MonotonicMicroseconds() + 20000000;
    while (g_done.load() < 216 && Clock_MonotonicMicroseconds() < deadline) jobs.RunJobsUntil(1000);
    jobs.StopThreads();
    EXPECT_EQ(g_done.load(), 216);
    EXPECT_EQ(g_orderErrors.load(), 0);
    EXPECT_FALSE(jobs.TokenExists(token));
}

// An idle worker sleeps on its wake-up rather than polling: a job queued then wakes it, and a
// stop request wakes it too (a missed wake-up would leave either waiting for ever).
TEST(JobManagerThreads, IdleWorkersAreWokenByJobsAndByTheStop) {
    JobManager jobs;
    jobs.Init(2);
    jobs.StartThreads();
    g_done = 0;
    for (int round = 1; round <= 20; ++round) {
        // Waiting until each worker sleeps means the next job has to wake one, rather than being
        // picked up by a worker still on its way to sleep.
        for (int i = 0; i < jobs.WorkerCount(); ++i)
            while (!jobs.Worker(i)->sleeping.load()) std::this_thread::yield();
        EXPECT_EQ(jobs.Worker(0)->status.load(), kJobWorkerIdle);
        jobs.AddJob(CountJob, "wake", nullptr);
        while (g_done.load() < round) std::this_thread::yield();
    }
    for (int i = 0; i < jobs.WorkerCount(); ++i)
        while (!jobs.Worker(i)->sleeping.load()) std::this_thread::yield();
    jobs.StopThreads();
    EXPECT_EQ(g_done.load(), 20);
}

int NameAndMarker(CThread* t) {
    auto* out = static_cast<std::string*>(t->m_pUserData);
    // Linux keeps 15 characters of a thread's name and a closing null, so the 17 of "Job Worker
    // Thread" come back as "Job Worker Thre".
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    *out = std::string(name) + (Thread_IsMainThread() ? ":main" : ":worker");
    return 0;
}

TEST(Thread, StartsNamedThreadsOffTheMainThread) {
    Thread_MarkMainThread();
    EXPECT_TRUE(Thread_IsMainThread());
    CThread thread{};
    std::string seen;
    ASSERT_TRUE(Thread_Start(&thread, NameAndMarker, &seen, "Job Worker Thread", 1));
    // The thread writes to seen without a lock, so it may be read only after the thread has ended.
    thread.WaitForExit();
    EXPECT_EQ(seen, "Job Worker Thre:worker");
    EXPECT_EQ(thread.m_running, 0);
    EXPECT_FALSE(thread.QuitRequested());
    thread.RequestQuit();
    EXPECT_TRUE(thread.QuitRequested());
    Mutex_Delete(&thread.m_quitLock);
}

TEST(Mutex, NamedLockGuardsACounter) {
    Mutex m{};
    EXPECT_EQ(Mutex_Create(&m, "TestMutex"), &m);
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                // The counter is a plain int: without the lock, increments from two threads could
                // overlap and the total fall short of 4 x 10,000.
                MutexScope lock(&m);
                ++counter;
            }
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(counter, 40000);
    Mutex_Delete(&m);
    EXPECT_EQ(m.m_pLock, nullptr);
}

TEST(Clock, AdvancesAcrossASleep) {
    int64_t t0 = Clock_MonotonicMicroseconds();
    Clock_SleepMicroseconds(1000);
    // Only a lower bound is checked, as a sleep may last longer than asked.
    EXPECT_GE(Clock_MonotonicMicroseconds() - t0, 1000);
}

}  // namespace
