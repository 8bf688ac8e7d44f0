// Counts heap allocations made while a benchmark runs (not in sanitizer builds, whose own
// allocator must stay in place).
#pragma once

#include <cstdint>

uint64_t AllocationCount();
