// Tests watch the order of the frame phases through the run's trace hook: install a tracer in
// SetUp, remove it in TearDown. Entries read "phase a b".
#pragma once

#include <cstdint>
#include <string>

#include "Run_Trace.h"

inline void PhaseTrace_Install(RunTraceHook tracer) { Run_SetTraceHook(tracer); }
inline void PhaseTrace_Remove() { Run_SetTraceHook(nullptr); }

inline std::string PhaseTrace_Entry(const char* phase, int64_t a, int64_t b) {
    return std::string(phase) + " " + std::to_string(a) + " " + std::to_string(b);
}
