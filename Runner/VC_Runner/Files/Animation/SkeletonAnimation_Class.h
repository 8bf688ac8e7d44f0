// Skeleton sprites, and the errors their loading met (reported once start-up ends).
#pragma once

#include <cstdint>

int32_t Skeleton_ErrorCount();
const char* Skeleton_LastError();
