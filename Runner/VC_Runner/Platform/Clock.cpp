#include "Clock.h"

#include <cerrno>
#include <ctime>

int64_t Clock_MonotonicMicroseconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

void Clock_SleepMicroseconds(int64_t microseconds) {
    if (microseconds <= 0) return;
    // An absolute deadline, so a signal that interrupts the wait does not lengthen it.
    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    int64_t ns = deadline.tv_nsec + (microseconds % 1000000) * 1000;
    deadline.tv_sec += time_t(microseconds / 1000000 + ns / 1000000000);
    deadline.tv_nsec = long(ns % 1000000000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}
