// The tags of the assets, as the game data or the game gives them, and the lookups over them.
#include "Tags_Main.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One asset, identified by type and index together. The views point into the strings of tags, so
// they must be rebuilt after each change to that list.
struct TaggedAsset {
    int32_t type;
    int32_t index;
    std::string name;
    std::vector<std::string> tags;
    std::vector<const char*> views;  // the tags as C texts
};
std::vector<TaggedAsset> s_assets;

// True at the first match, so an asset carrying several of the tags is still listed once. Null
// entries match nothing.
bool Carries(const TaggedAsset& a, const char* const* tags, int32_t tagCount) {
    for (int32_t i = 0; i < tagCount; ++i)
        for (const std::string& t : a.tags)
            if (tags[i] && t == tags[i]) return true;
    return false;
}

TaggedAsset* Find(int32_t assetType, int32_t index) {
    for (TaggedAsset& a : s_assets)
        if (a.type == assetType && a.index == index) return &a;
    return nullptr;
}

void RefreshViews(TaggedAsset* asset) {
    asset->views.clear();
    for (const std::string& t : asset->tags) asset->views.push_back(t.c_str());
}

}  // namespace

// Adds to what the asset has. The name is used only when the asset is new; a known asset keeps its
// own.
void Tag_AddAssetTags(int32_t assetType, int32_t index, const char* name, const char* const* tags, int32_t tagCount) {
    TaggedAsset* asset = Find(assetType, index);
    if (!asset) {
        s_assets.push_back({assetType, index, name ? name : "", {}, {}});
        asset = &s_assets.back();
    }
    for (int32_t i = 0; tags && i < tagCount; ++i) {
        if (!tags[i]) continue;
        bool carried = false;
        // Checked against the growing list, so a tag repeated within the call is also added once.
        for (const std::string& t : asset->tags) carried = carried || t == tags[i];
        if (!carried) asset->tags.emplace_back(tags[i]);
    }
    RefreshViews(asset);
}

void Tag_RemoveAssetTags(int32_t assetType, int32_t index, const char* const* tags, int32_t tagCount) {
    TaggedAsset* asset = Find(assetType, index);
    if (!asset) return;
    // Runs from the back, because erasing shifts the later tags down. It goes on after a match,
    // since Tag_SetAssetTags can store the same tag twice.
    for (int32_t i = 0; tags && i < tagCount; ++i)
        for (size_t k = asset->tags.size(); tags[i] && k-- > 0;)
            if (asset->tags[k] == tags[i]) asset->tags.erase(asset->tags.begin() + long(k));
    RefreshViews(asset);
}

void Tag_ClearAssetTags(int32_t assetType, int32_t index) {
    if (TaggedAsset* asset = Find(assetType, index)) {
        asset->tags.clear();
        RefreshViews(asset);
    }
}

// Replaces name and tags, keeping repeated tags as given. The old tags are dropped before the new
// are copied, so the texts passed in must not be this asset's own.
void Tag_SetAssetTags(int32_t assetType, int32_t index, const char* name, const char* const* tags, int32_t tagCount) {
    TaggedAsset* asset = Find(assetType, index);
    if (!asset) {
        s_assets.push_back({assetType, index, {}, {}, {}});
        asset = &s_assets.back();
    }
    asset->name = name ? name : "";
    asset->tags.clear();
    for (int32_t i = 0; tags && i < tagCount; ++i)
        if (tags[i]) asset->tags.emplace_back(tags[i]);
    RefreshViews(asset);
}

// An asset without tags is answered like an unknown one: null and a count of 0. The array belongs
// to the store and holds until the asset's tags change or the store is cleared.
const char* const* Tag_GetTagsOf(int32_t assetType, int32_t index, int32_t* count) {
    for (const TaggedAsset& a : s_assets)
        if (a.type == assetType && a.index == index && !a.views.empty()) {
            if (count) *count = int32_t(a.views.size());
            return a.views.data();
        }
    if (count) *count = 0;
    return nullptr;
}

void Tag_Clear() { s_assets.clear(); }

// The ids come in the order the assets were first stored, in a malloc block that the caller owns.
// No match gives null and a count of 0.
int32_t* Tag_GetAssetIds(const char* const* tags, int32_t tagCount, int32_t assetType, int32_t* count) {
    std::vector<int32_t> ids;
    for (const TaggedAsset& a : s_assets)
        if (a.type == assetType && Carries(a, tags, tagCount)) ids.push_back(a.index);
    if (count) *count = int32_t(ids.size());
    if (ids.empty()) return nullptr;
    auto* out = static_cast<int32_t*>(std::malloc(ids.size() * sizeof(int32_t)));
    std::memcpy(out, ids.data(), ids.size() * sizeof(int32_t));
    return out;
}

// Searches assets of every type. Only the array is the caller's; the names still point into the
// store, so they must be used before it changes.
const char** Tag_GetAssetNames(const char* const* tags, int32_t tagCount, int32_t* count) {
    std::vector<const char*> names;
    for (const TaggedAsset& a : s_assets)
        if (Carries(a, tags, tagCount)) names.push_back(a.name.c_str());
    if (count) *count = int32_t(names.size());
    if (names.empty()) return nullptr;
    auto* out = static_cast<const char**>(std::malloc(names.size() * sizeof(const char*)));
    std::memcpy(out, names.data(), names.size() * sizeof(const char*));
    return out;
}
