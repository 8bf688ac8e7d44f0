// The raw monotonic clock and sleep of the lowest layer. The engine clock with its sleep
// margin and message pumping (Timing_*) is the shell's and is built on these.
#pragma once

#include <cstdint>

// Microseconds of the monotonic clock.
int64_t Clock_MonotonicMicroseconds();
// Sleeps the calling thread for about `microseconds`; a signal does not lengthen the wait.
void Clock_SleepMicroseconds(int64_t microseconds);
