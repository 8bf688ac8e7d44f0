/*
 * Counts microseconds from a monotonic reading taken during static initialisation, and sleeps
 * through signal interruptions.
 */
#include "Timing.h"

#include <cerrno>
#include <ctime>

namespace {
int64_t TimingNowMicros() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}
const int64_t s_timingStart = TimingNowMicros();
}  // namespace

int64_t Timing_Time() { return TimingNowMicros() - s_timingStart; }

void Timing_Sleep(int64_t microseconds, int) {
    if (microseconds <= 0) return;
    timespec ts{time_t(microseconds / 1000000), long(microseconds % 1000000) * 1000};
    // An interrupted sleep leaves the remaining time in ts, so the retry waits only that.
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &ts, &ts) == EINTR) {
    }
}
