// The engine clock and the microsecond sleep used by the job workers and the collector thread.
#pragma once

#include <cstdint>

// Microseconds since start-up, from the monotonic clock.
int64_t Timing_Time();
// Sleeps the calling thread for about `microseconds`; the flag is accepted and not used.
void Timing_Sleep(int64_t microseconds, int flag = 0);
