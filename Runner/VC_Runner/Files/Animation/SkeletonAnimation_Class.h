// Skeleton sprites, and the errors their loading met (reported once start-up ends).
#pragma once

#include <cstdint>

int32_t Skeleton_ErrorCount();
const char* Skeleton_LastError();
// Counts one failed skeleton and keeps its text as the last error.
void Skeleton_RecordError(const char* text);
void Skeleton_ResetErrors();
