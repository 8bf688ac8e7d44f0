#include "Sprite_Main.h"
#include "Sprite_Runtime.h"

#include "Sprite_Async.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "Console.h"
#include "DataFile_Container.h"
#include "Hash.h"
#include "SkeletonAnimation_Class.h"

namespace {

constexpr int32_t kMaxSpriteSide = 1 << 16;
constexpr uint32_t kEntryBytes = 22;

// The loaded chunk's records share one block, so a load and a clear cost one allocation for
// them all; a record of the block is destroyed in place, one added later is deleted.
struct ChunkBlock {
    CSprite* first = nullptr;
    size_t count = 0;
    bool Holds(const CSprite* s) const { return first && s >= first && s < first + count; }
    void Release() {
        ::operator delete(first);
        first = nullptr;
        count = 0;
    }
};
ChunkBlock s_block;

struct SpriteFree {
    void operator()(CSprite* s) const {
        if (s_block.Holds(s)) s->~CSprite();
        else delete s;
    }
};
using SpritePtr = std::unique_ptr<CSprite, SpriteFree>;

struct SpriteTable {
    std::vector<SpritePtr> sprites;
    std::vector<std::unique_ptr<char[]>> names;  // of sprites added one by one; the map holds these same pointers
    std::unique_ptr<char[]> chunkNames;          // the loaded chunk's names, one block
    CHashMap<const char*, int32_t, CHashTextKey> byName{8};
};
SpriteTable& Table() {
    static SpriteTable table;
    return table;
}

SpritePayloadHooks s_hooks;
std::string s_loadError;

char* CopyName(const char* name) {
    const size_t n = std::strlen(name) + 1;
    char* copy = new char[n];
    std::memcpy(copy, name, n);
    return copy;
}

void PlaceInSlot(int32_t slot, CSprite* sprite, const char* name) {
    SpriteTable& t = Table();
    char* copy = name ? CopyName(name) : nullptr;
    t.names[size_t(slot)].reset(copy);
    t.sprites[size_t(slot)].reset(sprite);
    if (sprite) {
        sprite->m_index = slot;
        sprite->m_name = copy;
    }
    if (copy) t.byName.Insert(copy, slot);
}

// ---- The sprite chunk --------------------------------------------------------------------------

// A failed record: the reason is kept and the load stops.
bool Bad(uint32_t slot, const char* why) {
    char text[256];
    std::snprintf(text, sizeof text, "Malformed SPRT chunk: sprite %u %s", slot, why);
    s_loadError = text;
    return false;
}

bool ReadEntry(const DataFileView& file, uint32_t at, TexturePageEntry* out) {
    if (!file.Contains(at, kEntryBytes)) return false;
    DataCursor c(file, at, size_t(at) + kEntryBytes);
    out->x = c.U16(), out->y = c.U16(), out->width = c.U16(), out->height = c.U16();
    out->xOffset = c.U16(), out->yOffset = c.U16(), out->cropWidth = c.U16(), out->cropHeight = c.U16();
    out->frameWidth = c.U16(), out->frameHeight = c.U16(), out->texture = int16_t(c.U16());
    return c.Ok();
}

// count entry offsets; an offset of 0 is a frame with no picture.
bool ReadEntries(DataCursor& c, const DataFileView& file, uint32_t count, CSprite* s) {
    if (uint64_t(count) * 4 > c.Left()) return false;
    s->m_frameEntries.assign(count, TexturePageEntry{});
    s->m_hasFrameEntries = true;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = c.U32();
        if (at != 0 && !ReadEntry(file, at, &s->m_frameEntries[i])) return false;
    }
    return c.Ok();
}

bool ReadBitmap(DataCursor& c, const DataFileView& file, uint32_t frames, CSprite* s, uint32_t slot) {
    if (!ReadEntries(c, file, frames, s)) return Bad(slot, "has frame entries outside the file");
    s->m_frameCount = int32_t(frames);
    const int32_t masks = c.I32();
    if (!c.Ok() || masks < 0) return Bad(slot, "has a bad mask count");
    if (masks > 0) {
        const uint64_t bytes = uint64_t(masks) * s->MaskBytes();
        if (bytes > c.Left()) return Bad(slot, "has masks running past the end of the file");
        s->m_separateMasks = uint32_t(masks) == frames;
        s->m_chunkMasks = file.data + c.Position();
        c.Skip(size_t(bytes));
    }
    s->m_chunkMaskCount = masks;
    s->ComputeCullRadius();
    return true;
}

void ReportSkeletonFailure(const CSprite* s) {
    const char* last = s_hooks.lastSkeletonError ? s_hooks.lastSkeletonError() : Skeleton_LastError();
    char text[1024];
    std::snprintf(text, sizeof text, "Spine Error Detected: %s - %s\n", s->m_name ? s->m_name : "", last ? last : "");
    static const char kBar[] = "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n";
    static_assert(sizeof kBar == 79, "77 marks and a line feed");
    g_DebugConsole->Output("%s%s%s%s%s", kBar, kBar, text, kBar, kBar);
    Skeleton_RecordError(text);
}

bool ReadSkeleton(DataCursor& c, const DataFileView& file, CSprite* s, uint32_t slot) {
    const uint32_t pages = c.U32();
    if (!c.Ok() || !ReadEntries(c, file, pages, s)) return Bad(slot, "has skeleton pages outside the file");
    s->m_frameCount = kSpriteSkeletonFrames;
    SkeletonPayload p{};
    p.formatVersion = c.U32();
    c.U32();
    p.jsonLength = c.U32();
    p.atlasLength = c.U32();
    uint64_t records = 0;
    if (p.formatVersion <= 1) c.Skip(12);
    else if (p.formatVersion <= 3) records = uint64_t(c.U32()) * 12;
    if (!c.Ok() || uint64_t(p.jsonLength) + p.atlasLength + records > c.Left())
        return Bad(slot, "has skeleton texts running past the end of the file");
    p.json = file.data + c.Position();
    p.atlas = p.json + p.jsonLength;
    p.pages = p.atlas + p.atlasLength;
    p.pagesLength = c.Left() - p.jsonLength - p.atlasLength;
    s->m_skeletonComplete = p.formatVersion <= 3 && s_hooks.skeleton && s_hooks.skeleton(s, p);
    return true;
}

bool ReadNineSlice(const DataFileView& file, uint32_t at, CSprite* s) {
    if (!file.Contains(at, 40)) return false;
    DataCursor c(file, at, size_t(at) + 40);
    NineSliceSettings nine;
    nine.left = c.I32(), nine.top = c.I32(), nine.right = c.I32(), nine.bottom = c.I32();
    nine.enabled = c.U32() != 0;
    for (int32_t& mode : nine.tileModes) mode = c.I32();
    if (!c.Ok()) return false;
    s->SetNineSlice(CNineSliceData::CopyOf(nine));
    return true;
}

bool LoadRecord(CSprite* s, const DataFileView& file, uint32_t at, bool layered, uint32_t slot, const char** name) {
    s->Clear();
    DataCursor c(file, at, file.size);
    const uint32_t nameAt = c.U32();
    s->m_width = c.I32();
    s->m_height = c.I32();
    const int32_t left = c.I32(), right = c.I32(), bottom = c.I32(), top = c.I32();
    s->m_bbox = {float(left), float(top), float(right), float(bottom)};
    s->m_transparent = c.U32() != 0;
    s->m_smooth = c.U32() != 0;
    s->m_preload = c.U32() != 0;
    s->m_bboxMode = c.I32();
    s->m_collisionKind = c.I32();
    s->m_originX = c.I32();
    s->m_originY = c.I32();
    const int32_t oldFrames = c.I32();
    if (!c.Ok()) return Bad(slot, "runs past the end of the file");
    if (!file.String(nameAt, name) || !*name) return Bad(slot, "has a bad name");
    if (s->m_width < 0 || s->m_height < 0 || s->m_width > kMaxSpriteSide || s->m_height > kMaxSpriteSide)
        return Bad(slot, "has a bad size");
    s->m_loadedFromData = true;
    if (oldFrames != -1) {
        uint32_t frames = uint32_t(oldFrames);
        if (layered && frames == 0) frames = c.U32();
        if (!c.Ok()) return Bad(slot, "runs past the end of the file");
        return ReadBitmap(c, file, frames, s, slot);
    }
    const uint32_t version = c.U32();
    s->m_type = c.I32();
    uint32_t sequenceAt = 0, nineAt = 0;
    if (layered) {
        s->m_playbackSpeed = c.F32();
        s->m_speedType = c.I32();
        if (version >= 2) sequenceAt = c.U32();
        if (version >= 3) nineAt = c.U32();
    }
    if (!c.Ok()) return Bad(slot, "runs past the end of the file");
    bool ok = true;
    if (s->m_type == SPRITE_BITMAP) {
        const uint32_t frames = layered ? c.U32() : 0;
        if (!c.Ok()) return Bad(slot, "runs past the end of the file");
        ok = ReadBitmap(c, file, frames, s, slot);
    } else if (s->m_type == SPRITE_VECTOR) {
        const uint32_t mark = c.U32();
        if (mark >= 8 && (!c.Ok() || !ReadEntries(c, file, c.U32(), s)))
            return Bad(slot, "has vector fill entries outside the file");
        if (!c.Ok()) return Bad(slot, "runs past the end of the file");
        s->m_hasFrameEntries = mark >= 8;
        if (s_hooks.vector && !s_hooks.vector(s, file.data + c.Position(), c.Left()))
            return Bad(slot, "has a bad vector payload");
    } else if (s->m_type == SPRITE_SKELETON) {
        ok = ReadSkeleton(c, file, s, slot);
    }
    if (!ok) return false;
    if (sequenceAt != 0) {
        if (!file.Contains(sequenceAt, 4)) return Bad(slot, "has its sequence outside the file");
        if (s_hooks.sequence && !s_hooks.sequence(s, file, sequenceAt + 4))
            return Bad(slot, "has a bad sequence");
    }
    if (nineAt != 0 && !ReadNineSlice(file, nineAt, s)) return Bad(slot, "has its nine-slice settings outside the file");
    return true;
}

}  // namespace

// ---- The table -----------------------------------------------------------------------------------

CSprite* Sprite_Get(int32_t index) {
    SpriteTable& t = Table();
    return index >= 0 && size_t(index) < t.sprites.size() ? t.sprites[size_t(index)].get() : nullptr;
}
bool Sprite_Exists(int32_t index) { return Sprite_Get(index) != nullptr; }

int32_t Sprite_FindByName(const char* name) {
    if (!name) return -1;
    const int32_t* slot = Table().byName.Find(name);
    return slot ? *slot : -1;
}

const char* Sprite_GetName(int32_t index) {
    const CSprite* s = Sprite_Get(index);
    return s && s->m_name ? s->m_name : "<undefined>";
}

int32_t Sprite_Count() { return int32_t(Table().sprites.size()); }

int32_t Sprite_CountUsed() {
    int32_t used = 0;
    for (const auto& s : Table().sprites) used += s != nullptr;
    return used;
}

void Sprite_ListIds(std::vector<int32_t>* out) {
    const auto& sprites = Table().sprites;
    for (size_t i = 0; i < sprites.size(); ++i)
        if (sprites[i]) out->push_back(int32_t(i));
}

namespace {
void ClearTable(int capacity) {
    SpriteTable& t = Table();
    t.sprites.clear();
    s_block.Release();
    t.names.clear();
    t.chunkNames.reset();
    t.byName.Init(capacity);
}
}  // namespace

void Sprite_ClearAll() { ClearTable(int(Table().byName.Capacity())); }

int32_t Sprite_Add(CSprite* sprite, const char* name) {
    SpriteTable& t = Table();
    const int32_t slot = int32_t(t.sprites.size());
    t.sprites.emplace_back();
    t.names.emplace_back();
    PlaceInSlot(slot, sprite, name);
    return slot;
}

void Sprite_Delete(int32_t index) {
    SpriteTable& t = Table();
    if (!Sprite_Exists(index)) return;
    if (const char* name = t.sprites[size_t(index)]->m_name) {
        const int32_t* mapped = t.byName.Find(name);
        if (mapped && *mapped == index) t.byName.Delete(name);
    }
    t.sprites[size_t(index)].reset();
    t.names[size_t(index)].reset();
}

void Sprite_FreeAll() {
    Sprite_AsyncShutdown();
    SpriteTable& t = Table();
    // Textures made for sprites at run time go before the device does.
    for (const SpritePtr& s : t.sprites)
        if (s) Sprite_FreeFrameTextures(s.get());
    t.sprites.clear();
    s_block.Release();
    t.names.clear();
    t.chunkNames.reset();
    t.byName.Init(8);
}

bool Sprite_GetSpeed(int32_t sprite, double* speed, int32_t* type) {
    const CSprite* s = Sprite_Get(sprite);
    if (!s) return false;
    *speed = s->m_playbackSpeed;
    *type = s->m_speedType;
    return true;
}

SpritePayloadHooks& Sprite_PayloadHooks() { return s_hooks; }
const char* Sprite_LastLoadError() { return s_loadError.c_str(); }

bool Sprite_LoadChunk(const DataChunk& chunk, const DataFileView& file, bool layered) {
    s_loadError.clear();
    DataCursor list(file, chunk);
    const uint32_t count = list.Count(4);
    if (!list.Ok()) {
        Sprite_ClearAll();
        s_loadError = "Malformed SPRT chunk: its count runs past the chunk";
        return false;
    }
    // One record per slot with an offset: empty slots take no room in the block, nor in the map.
    const size_t listAt = list.Position();
    size_t used = 0;
    for (uint32_t i = 0; i < count; ++i) used += list.U32() != 0;
    list.Seek(listAt);
    // Sized once for the sprites present: no rehash while the names go in.
    ClearTable(int(std::min<size_t>(used, 1u << 20)) * 2);
    SpriteTable& t = Table();
    t.sprites.resize(count);
    t.names.resize(count);
    // The names stay in the file until every record has read well, then move into one block.
    std::vector<const char*> names(count, nullptr);
    size_t nameBytes = 0;
    static_assert(alignof(CSprite) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    s_block.first = used ? static_cast<CSprite*>(::operator new(sizeof(CSprite) * used)) : nullptr;
    s_block.count = used;
    size_t placed = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = list.U32();
        if (at == 0) continue;
        t.sprites[i].reset(new (s_block.first + placed++) CSprite());
        if (!LoadRecord(t.sprites[i].get(), file, at, layered, i, &names[i])) {
            Sprite_ClearAll();
            return false;
        }
        nameBytes += std::strlen(names[i]) + 1;
        t.sprites[i]->m_index = int32_t(i);
    }
    t.chunkNames.reset(new char[nameBytes ? nameBytes : 1]);
    char* at = t.chunkNames.get();
    for (uint32_t i = 0; i < count; ++i) {
        CSprite* s = t.sprites[i].get();
        if (!s) continue;
        const size_t n = std::strlen(names[i]) + 1;
        std::memcpy(at, names[i], n);
        s->m_name = at;
        t.byName.Insert(at, int32_t(i));
        at += n;
        if (s->m_type == SPRITE_SKELETON && !s->m_skeletonComplete) ReportSkeletonFailure(s);
    }
    return true;
}
