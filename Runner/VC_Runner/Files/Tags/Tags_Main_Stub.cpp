// Until tags land: no asset carries a tag.
#include "Tags_Main.h"

int32_t* Tag_GetAssetIds(const char* const*, int32_t, int32_t, int32_t* count) {
    if (count) *count = 0;
    return nullptr;
}
const char** Tag_GetAssetNames(const char* const*, int32_t, int32_t* count) {
    if (count) *count = 0;
    return nullptr;
}
