// Until skeleton sprites land: no skeleton is built, and the sprite chunk records each one
// that therefore failed.
#include "SkeletonAnimation_Class.h"

#include <string>

namespace {
int32_t s_errorCount = 0;
std::string s_lastError;
}  // namespace

int32_t Skeleton_ErrorCount() { return s_errorCount; }
const char* Skeleton_LastError() { return s_lastError.c_str(); }
void Skeleton_RecordError(const char* text) {
    ++s_errorCount;
    s_lastError = text ? text : "";
}
void Skeleton_ResetErrors() {
    s_errorCount = 0;
    s_lastError.clear();
}
