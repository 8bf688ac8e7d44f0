// Asset tags: the tags the game data gives each asset, and the lookups over them.
#pragma once

#include <cstdint>

// The indices of the assets of that type carrying any of the tags, as a new list (null when
// none; the caller frees it) and its count.
int32_t* Tag_GetAssetIds(const char* const* tags, int32_t tagCount, int32_t assetType, int32_t* count);
// The names of all assets carrying any of the tags, as a new list (null when none; the caller
// frees it) and its count.
const char** Tag_GetAssetNames(const char* const* tags, int32_t tagCount, int32_t* count);
