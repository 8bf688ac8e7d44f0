// Small support routines used across the engine.
#pragma once

#include <cstdint>

// The variable's value as a new tracked text (free it with MemoryManager_Free); null when
// the variable is not set.
char* Support_GetEnv(const char* name);

// The folder part of a path: everything before the last '\\' or '/', with that separator
// when keepSeparator is set. A new tracked text; the empty text when the path has no
// separator or the part is empty.
char* Support_GetFilePath(const char* path, bool keepSeparator);

// The smallest power of two not below the value, for 1 to 2^31; 0 for 0 and for values
// above 2^31, which have none in 32 bits.
uint32_t Support_NextPowerOfTwo(uint32_t value);

// A platform query that answers false here.
bool Support_AlwaysFalse();
