// Asset tags: the tags the game data gives each asset, and the lookups over them.
#pragma once

#include <cstdint>

// The indices of the assets of that type carrying any of the tags, as a new list (null when
// none; the caller frees it with free) and its count.
int32_t* Tag_GetAssetIds(const char* const* tags, int32_t tagCount, int32_t assetType, int32_t* count);
// The names of all assets carrying any of the tags, as a new list (null when none; the caller
// frees it with free) and its count.
const char** Tag_GetAssetNames(const char* const* tags, int32_t tagCount, int32_t* count);

// Gives an asset (kind, index, name) its tags, replacing any it had.
void Tag_SetAssetTags(int32_t assetType, int32_t index, const char* name, const char* const* tags, int32_t tagCount);
// The asset's tags (null when none) and their count; valid until the tags change.
const char* const* Tag_GetTagsOf(int32_t assetType, int32_t index, int32_t* count);
// Adds the tags the asset does not carry yet (in their order); the name is kept for a new asset.
void Tag_AddAssetTags(int32_t assetType, int32_t index, const char* name, const char* const* tags, int32_t tagCount);
// Takes those tags off the asset.
void Tag_RemoveAssetTags(int32_t assetType, int32_t index, const char* const* tags, int32_t tagCount);
// Takes every tag off the asset.
void Tag_ClearAssetTags(int32_t assetType, int32_t index);
void Tag_Clear();
