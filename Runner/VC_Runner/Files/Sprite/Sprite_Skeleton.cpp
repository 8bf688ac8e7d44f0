// Skeleton sprites out of the sprite chunk: the payload's texts become the sprite's skeleton data.
#include <cstring>
#include <string>
#include <vector>

#include "Sprite_Main.h"

namespace {
std::string s_lastError;

int32_t Word(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
}  // namespace

const char* Sprite_SkeletonLastError() { return s_lastError.c_str(); }

bool Sprite_SkeletonPayloadHook(CSprite* sprite, const SkeletonPayload& p) {
    s_lastError.clear();
    if (!sprite || p.formatVersion > 3) return false;
    // The stored texts stay as they are in the game data; the reader unscrambles copies.
    std::vector<uint8_t> json(p.json, p.json + p.jsonLength), atlas(p.atlas, p.atlas + p.atlasLength);
    std::vector<SkeletonPageValues> pages;
    auto entry = [&](size_t i) -> const TexturePageEntry* {
        return i < sprite->m_frameEntries.size() ? &sprite->m_frameEntries[i] : nullptr;
    };
    if (p.formatVersion <= 1) {
        // The single page's third value, width and height precede the texts.
        const uint8_t* words = p.json - 12;
        pages.push_back({Word(words + 4), Word(words + 8), Word(words), entry(0)});
    } else {
        // The page count stands just before the texts; the reader checked its records fit.
        const size_t count = size_t(uint32_t(Word(p.json - 4)));
        for (size_t i = 0; i < count && (i + 1) * 12 <= p.pagesLength; ++i) {
            const uint8_t* r = p.pages + i * 12;
            pages.push_back({Word(r), Word(r + 4), Word(r + 8), entry(i)});
        }
    }
    auto data = std::make_unique<CSkeletonSpriteData>();
    const bool ok = data->LoadFromChunk(json.data(), uint32_t(json.size()), atlas.data(), uint32_t(atlas.size()), pages);
    if (!ok) {
        s_lastError = data->Error();
        return false;
    }
    sprite->m_skeleton = std::move(data);
    return true;
}
