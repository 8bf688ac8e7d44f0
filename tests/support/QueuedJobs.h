// How many jobs wait in the job workers' queues: a test that expects a reader to hand none out
// reads it after the read.
#pragma once

#include <cstddef>

#include "JobManager.h"

inline size_t QueuedJobs() {
    size_t queued = 0;
    for (int i = 0; i < g_JobManager->WorkerCount(); ++i) queued += g_JobManager->Worker(i)->queued.load();
    return queued;
}
