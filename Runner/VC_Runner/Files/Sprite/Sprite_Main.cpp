#include "Sprite_Main.h"
#include "Sprite_Runtime.h"

#include "Sprite_Async.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <memory_resource>
#include <new>
#include <string>

#include "Console.h"
#include "DataFile_Container.h"
#include "Hash.h"
#include "MemoryManager.h"
#include "SkeletonAnimation_Class.h"

namespace {

constexpr int32_t kMaxSpriteSide = 1 << 16;
constexpr uint32_t kEntryBytes = 22;
static_assert(sizeof(TexturePageEntry) == kEntryBytes);

// The loaded chunk's records share one block, so a load and a clear cost one allocation for
// them all; a record of the block is destroyed in place, one added later is deleted. The block
// is not zeroed first: every record is constructed in it.
struct ChunkBlock {
    CSprite* first = nullptr;
    size_t count = 0;
    bool Holds(const CSprite* s) const { return first && s >= first && s < first + count; }
    void Allocate(size_t n) {
        static_assert(alignof(CSprite) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
        first = nullptr;
        if (n && !(first = static_cast<CSprite*>(MemoryManager_Alloc(sizeof(CSprite) * n, __FILE__, __LINE__, false))))
            throw std::bad_alloc();
        count = n;
    }
    void Release() {
        MemoryManager_Free(first);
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

// The loaded sprites' frame entries: one block for the chunk instead of an allocation per
// sprite, handed out by moving a pointer. The block holds four entries a sprite; what does not
// fit (long animations, entries grown at run time) comes from further blocks. Nothing is given
// back before Release.
class EntryArena final : public std::pmr::memory_resource {
public:
    EntryArena() = default;
    EntryArena(const EntryArena&) = delete;
    EntryArena& operator=(const EntryArena&) = delete;
    ~EntryArena() override { Release(); }
    std::pmr::memory_resource* Start(size_t sprites) {
        Release();
        const size_t bytes = std::max<size_t>(sprites, 1) * 4 * sizeof(TexturePageEntry);
        if (!(m_block = static_cast<std::byte*>(MemoryManager_Alloc(bytes, __FILE__, __LINE__, false))))
            throw std::bad_alloc();
        m_next = m_block;
        m_end = m_block + bytes;
        return this;
    }
    // Once no sprite holds entries from it.
    void Release() {
        m_more.release();
        MemoryManager_Free(m_block);
        m_block = m_next = m_end = nullptr;
    }

private:
    void* do_allocate(size_t bytes, size_t align) override {
        const size_t skip = size_t(-reinterpret_cast<uintptr_t>(m_next)) & (align - 1);
        const size_t left = size_t(m_end - m_next);  // 0 without a block
        if (left < skip || left - skip < bytes) return More(bytes, align);
        std::byte* at = m_next + skip;
        m_next = at + bytes;
        return at;
    }
    [[gnu::noinline]] void* More(size_t bytes, size_t align) { return m_more.allocate(bytes, align); }
    void do_deallocate(void*, size_t, size_t) override {}
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

    std::byte* m_block = nullptr;
    std::byte* m_next = nullptr;
    std::byte* m_end = nullptr;
    std::pmr::monotonic_buffer_resource m_more;  // past the block
};

struct SpriteTable {
    EntryArena entries;  // before the sprites: it outlives them
    std::vector<SpritePtr> sprites;
    // The names of the sprites added one by one, from slot namesFrom (the loaded slots') on; the
    // map holds these same pointers. A load leaves it empty.
    std::vector<std::unique_ptr<char[]>> names;
    size_t namesFrom = 0;
    // Reached through Names(): the loaded records' names go in at the first lookup or change of
    // the names after the load, in the order the load would have entered them (most loads look
    // few sprites up by name, and hashing every name held the load up).
    CHashMap<const char*, int32_t, CHashTextKey> byName{8};
    bool named = true;  // byName holds the loaded records' names
};
// Every sprite query starts here, some for each instance each step: the table is made on first
// use out of line, so that the queries need no frame for its guard.
std::atomic<SpriteTable*> s_table{nullptr};
[[gnu::noinline]] SpriteTable& MakeTable() {
    static SpriteTable table;
    s_table.store(&table, std::memory_order_release);
    return table;
}
SpriteTable& Table() {
    SpriteTable* table = s_table.load(std::memory_order_acquire);
    return table ? *table : MakeTable();
}

std::string s_loadError;

CHashMap<const char*, int32_t, CHashTextKey>& Names() {
    SpriteTable& t = Table();
    if (!t.named) {
        t.named = true;
        // The load sized the map for its records: no insert grows it.
        for (size_t k = 0; k < s_block.count; ++k) t.byName.Insert(s_block.first[k].m_name, s_block.first[k].m_index);
    }
    return t.byName;
}

char* CopyName(const char* name) {
    const size_t n = std::strlen(name) + 1;
    char* copy = new char[n];
    std::memcpy(copy, name, n);
    return copy;
}

void PlaceInSlot(int32_t slot, CSprite* sprite, const char* name) {
    CHashMap<const char*, int32_t, CHashTextKey>& names = Names();  // before a record of the load can go
    SpriteTable& t = Table();
    char* copy = name ? CopyName(name) : nullptr;
    t.names[size_t(slot) - t.namesFrom].reset(copy);
    t.sprites[size_t(slot)].reset(sprite);
    if (sprite) {
        sprite->m_index = slot;
        sprite->m_name = copy;
    }
    if (copy) names.Insert(copy, slot);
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
    const uint8_t* p = file.data + at;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, p, kEntryBytes);  // the entry is the file's eleven u16 fields in order
    } else {
        auto field = [p](int k) { return DataFile_U16At(p + 2 * k); };
        out->x = field(0), out->y = field(1), out->width = field(2), out->height = field(3);
        out->xOffset = field(4), out->yOffset = field(5), out->cropWidth = field(6), out->cropHeight = field(7);
        out->frameWidth = field(8), out->frameHeight = field(9), out->texture = int16_t(field(10));
    }
    return true;
}

// count entry offsets; an offset of 0 is a frame with no picture.
bool ReadEntries(DataCursor& c, const DataFileView& file, uint32_t count, CSprite* s) {
    if (uint64_t(count) * 4 > c.Left()) return false;
    const uint8_t* offsets = c.Bytes(size_t(count) * 4);
    if (!offsets) return false;
    // Made at its size, each entry appended and read where it is kept.
    s->m_frameEntries.reserve(count);
    s->m_hasFrameEntries = true;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = DataFile_U32At(offsets + 4 * size_t(i));
        TexturePageEntry& entry = s->m_frameEntries.emplace_back();
        if (at != 0 && !ReadEntry(file, at, &entry)) return false;
    }
    return true;
}

bool ReadBitmap(DataCursor& c, const DataFileView& file, uint32_t frames, CSprite* s, uint32_t slot) {
    if (!ReadEntries(c, file, frames, s)) return Bad(slot, "has frame entries outside the file");
    s->m_frameCount = int32_t(frames);
    const uint8_t* count = c.Bytes(4);
    const int32_t masks = count ? int32_t(DataFile_U32At(count)) : 0;
    if (!count || masks < 0) return Bad(slot, "has a bad mask count");
    if (masks > 0) {
        const uint64_t bytes = uint64_t(masks) * s->MaskBytes();
        if (bytes > c.Left()) return Bad(slot, "has masks running past the end of the file");
        s->m_separateMasks = uint32_t(masks) == frames;
        s->m_chunkMasks = file.data + c.Position();
        c.Skip(size_t(bytes));
    }
    s->m_chunkMaskCount = masks;
    return true;
}

// Out of line: the loader's loop keeps its registers for the well-formed case.
[[gnu::noinline]] void ReportSkeletonFailure(const CSprite* s) {
    const char* last = Sprite_PayloadHooks().lastSkeletonError();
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
    if (p.formatVersion <= 3) {
        DataFile_Touch(p.json, c.Left());  // the hook reads the rest of the file in place
        s->m_skeletonComplete = Sprite_PayloadHooks().skeleton(s, p);
    }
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

// s is freshly made: nothing to clear.
bool LoadRecord(CSprite* s, const DataFileView& file, uint32_t at, bool layered, uint32_t slot, const char** name) {
    DataCursor c(file, at, file.size);
    // The fifteen fixed fields are checked once and read in place.
    const uint8_t* p = c.Bytes(15 * 4);
    if (!p) return Bad(slot, "runs past the end of the file");
    auto word = [p](int k) { return int32_t(DataFile_U32At(p + 4 * k)); };
    const uint32_t nameAt = uint32_t(word(0));
    s->m_width = word(1);
    s->m_height = word(2);
    const int32_t left = word(3), right = word(4), bottom = word(5), top = word(6);
    s->m_bbox = {float(left), float(top), float(right), float(bottom)};
    s->m_transparent = word(7) != 0;
    s->m_smooth = word(8) != 0;
    s->m_preload = word(9) != 0;
    s->m_bboxMode = word(10);
    s->m_collisionKind = word(11);
    s->m_originX = word(12);
    s->m_originY = word(13);
    const int32_t oldFrames = word(14);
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
    // The versioned fields likewise, with a layered bitmap's frame count after them.
    const uint8_t* head = c.Bytes(8);
    if (!head) return Bad(slot, "runs past the end of the file");
    const uint32_t version = DataFile_U32At(head);
    s->m_type = int32_t(DataFile_U32At(head + 4));
    uint32_t sequenceAt = 0, nineAt = 0, frames = 0;
    if (layered) {
        const size_t fields = 2 + (version >= 2) + (version >= 3) + (s->m_type == SPRITE_BITMAP);
        const uint8_t* q = c.Bytes(4 * fields);
        if (!q) return Bad(slot, "runs past the end of the file");
        s->m_playbackSpeed = DataFile_F32At(q);
        s->m_speedType = int32_t(DataFile_U32At(q + 4));
        if (version >= 2) sequenceAt = DataFile_U32At(q + 8);
        if (version >= 3) nineAt = DataFile_U32At(q + 12);
        if (s->m_type == SPRITE_BITMAP) frames = DataFile_U32At(q + 4 * (fields - 1));
    }
    bool ok = true;
    if (s->m_type == SPRITE_BITMAP) {
        ok = ReadBitmap(c, file, frames, s, slot);
    } else if (s->m_type == SPRITE_VECTOR) {
        const uint32_t mark = c.U32();
        if (mark >= 8 && (!c.Ok() || !ReadEntries(c, file, c.U32(), s)))
            return Bad(slot, "has vector fill entries outside the file");
        if (!c.Ok()) return Bad(slot, "runs past the end of the file");
        s->m_hasFrameEntries = mark >= 8;
        DataFile_Touch(file.data + c.Position(), c.Left());  // the hook reads the rest in place
        if (!Sprite_PayloadHooks().vector(s, file.data + c.Position(), c.Left()))
            return Bad(slot, "has a bad vector payload");
    } else if (s->m_type == SPRITE_SKELETON) {
        ok = ReadSkeleton(c, file, s, slot);
    }
    if (!ok) return false;
    if (sequenceAt != 0) {
        if (!file.Contains(sequenceAt, 4)) return Bad(slot, "has its sequence outside the file");
        if (!Sprite_PayloadHooks().sequence(s, file, sequenceAt + 4))
            return Bad(slot, "has a bad sequence");
    }
    if (nineAt != 0 && !ReadNineSlice(file, nineAt, s)) return Bad(slot, "has its nine-slice settings outside the file");
    return true;
}

}  // namespace

// ---- The table -----------------------------------------------------------------------------------

// Asked for each instance each step: a table not made yet holds no sprite (nothing to make for
// it), and a negative index compares as past the end.
CSprite* Sprite_Get(int32_t index) {
    const SpriteTable* t = s_table.load(std::memory_order_acquire);
    if (!t || uint64_t(int64_t(index)) >= t->sprites.size()) return nullptr;
    return t->sprites[size_t(index)].get();
}
bool Sprite_Exists(int32_t index) { return Sprite_Get(index) != nullptr; }

int32_t Sprite_FindByName(const char* name) {
    if (!name) return -1;
    const int32_t* slot = Names().Find(name);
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
    t.entries.Release();
    t.names.clear();
    t.namesFrom = 0;
    t.byName.Init(capacity);
    t.named = true;
}
}  // namespace

void Sprite_ClearAll() { ClearTable(int(Table().byName.Capacity())); }

int32_t Sprite_Add(CSprite* sprite, const char* name) {
    SpriteTable& t = Table();
    const int32_t slot = int32_t(t.sprites.size());
    // A table of the game's tens of thousands of loaded slots grows by an eighth for the few
    // sprites a game adds, not to twice its size.
    if (t.sprites.size() == t.sprites.capacity()) t.sprites.reserve(t.sprites.size() + t.sprites.size() / 8 + 16);
    t.sprites.emplace_back();
    t.names.resize(t.sprites.size() - t.namesFrom);
    PlaceInSlot(slot, sprite, name);
    return slot;
}

void Sprite_Delete(int32_t index) {
    SpriteTable& t = Table();
    if (!Sprite_Exists(index)) return;
    if (const char* name = t.sprites[size_t(index)]->m_name) {
        CHashMap<const char*, int32_t, CHashTextKey>& names = Names();
        const int32_t* mapped = names.Find(name);
        if (mapped && *mapped == index) names.Delete(name);
    }
    t.sprites[size_t(index)].reset();
    if (size_t(index) >= t.namesFrom && size_t(index) - t.namesFrom < t.names.size())
        t.names[size_t(index) - t.namesFrom].reset();
}

void Sprite_FreeAll() {
    Sprite_AsyncShutdown();
    SpriteTable& t = Table();
    // Textures made for sprites at run time go before the device does.
    for (const SpritePtr& s : t.sprites)
        if (s) Sprite_FreeFrameTextures(s.get());
    t.sprites.clear();
    s_block.Release();
    t.entries.Release();
    t.names.clear();
    t.namesFrom = 0;
    t.byName.Init(8);
    t.named = true;
}

bool Sprite_GetSpeed(int32_t sprite, double* speed, int32_t* type) {
    const CSprite* s = Sprite_Get(sprite);
    if (!s) return false;
    *speed = s->m_playbackSpeed;
    *type = s->m_speedType;
    return true;
}

TOLVANE_NEEDS_TABLE(SpritePayloadHooks, Sprite_PayloadHooks, "Sprite payload hook", SPRITE_PAYLOAD_HOOKS)

void Sprite_InstallPayloadHooks() {
    SpritePayloadHooks& hooks = Sprite_PayloadHooks();
    hooks.vector = Sprite_VectorPayloadHook;
    hooks.skeleton = Sprite_SkeletonPayloadHook;
    hooks.lastSkeletonError = Sprite_SkeletonLastError;
}
const char* Sprite_LastLoadError() { return s_loadError.c_str(); }

bool Sprite_LoadChunk(const DataChunk& chunk, const DataFileView& file, bool layered) {
    s_loadError.clear();
    DataCursor list(file, chunk);
    const uint32_t count = list.Count(4);
    const uint8_t* offsets = list.Bytes(size_t(count) * 4);
    if (!offsets) {
        Sprite_ClearAll();
        s_loadError = "Malformed SPRT chunk: its count runs past the chunk";
        return false;
    }
    // One record per slot with an offset: empty slots take no room in the block, nor in the map.
    const size_t used = DataFile_CountOffsets(offsets, count);
    // Sized once for the sprites present: no rehash while the names go in.
    ClearTable(int(std::min<size_t>(used, 1u << 20)) * 2);
    SpriteTable& t = Table();
    t.sprites.resize(count);
    t.namesFrom = count;
    s_block.Allocate(used);
    std::pmr::memory_resource* entries = t.entries.Start(used);
    // A loaded sprite's name is its text in the game data, which outlives the sprite as its
    // masks and payloads do.
    size_t placed = 0;
    bool ok = true;
    DataFile_ForEachOffset(offsets, count, [&](uint32_t i, uint32_t at) {
        if (!ok) return;
        CSprite* s = new (s_block.first + placed++) CSprite(entries);
        t.sprites[i].reset(s);
        const char* name = nullptr;
        if (!(ok = LoadRecord(s, file, at, layered, i, &name))) return;
        s->m_index = int32_t(i);
        s->m_name = name;
    });
    if (!ok) {
        Sprite_ClearAll();
        return false;
    }
    // The block holds the records in slot order. A bitmap's cull radius (conversions and a square
    // root, each waiting for the last) is worked out here: among the record's reads it held them
    // up. Their names go into the map at its first use.
    for (size_t k = 0; k < s_block.count; ++k) {
        CSprite* s = s_block.first + k;
        if (s->m_type == SPRITE_BITMAP) s->ComputeCullRadius();
        if (s->m_type == SPRITE_SKELETON && !s->m_skeletonComplete) ReportSkeletonFailure(s);
    }
    t.named = s_block.count == 0;
    return true;
}
