// Until skeleton sprites land: none is loaded, so none failed.
#include "SkeletonAnimation_Class.h"

int32_t Skeleton_ErrorCount() { return 0; }
const char* Skeleton_LastError() { return ""; }
