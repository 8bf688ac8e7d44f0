/*
 * Owns the sound records in four tables and prepares them for playing. Loading goes in steps:
 * Sound_LoadChunk adds records from the SOND entries, the AUDO payload then points them at their
 * bytes in the file data, and SoundAsset_LoadData makes a device buffer or leaves the compressed
 * bytes for the stream decoder. Attaching copies nothing, so the file data must outlive the
 * records' use of it. The gain ramps and aligned blocks are helpers that do not touch the tables.
 */
#include "Sound_Asset.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Audio_Groups.h"
#include "Code_Error.h"
#include "DataFile_Container.h"
#include "Game_Load.h"
#include "LoadSave.h"
#include "Ogg_Audio.h"
#include "QBOpenAL.h"
#include "WAV_Data.h"

int64_t Audio_Now() { return QBOpenAL_Now(); }

// ---- GainRamp -----------------------------------------------------------------------------

void GainRamp_Init(GainRamp* r, float v) {
    *r = GainRamp{};
    // With endTime still 0, GainRamp_Update takes its settled branch and leaves the value as it
    // is.
    r->current = r->start = r->target = v;
}

float GainRamp_Get(const GainRamp* r) { return r->current; }

void GainRamp_Set(GainRamp* r, float t, int64_t ms) {
    const int64_t now = Audio_Now();
    r->target = t;
    // No duration means an instant change. Setting endTime to now also ends a ramp under way,
    // which would otherwise move current again at the next update.
    if (ms <= 0) {
        r->current = t;
        r->endTime = now;
        return;
    }
    // Starts from the present value, not the old target, so a ramp changed midway goes on without
    // a jump.
    r->start = r->current;
    r->delta = t - r->start;
    r->startTime = now;
    // Kept as a factor per nanosecond: for 500 ms it is 2e-9, so 250 ms later x is 250000000 *
    // 2e-9 = 0.5, and a ramp from 1 to 0 stands at 0.5.
    r->inverseDuration = float(1.0 / (double(ms) * 1e6));
    r->endTime = now + ms * 1000000;
}

void GainRamp_Update(GainRamp* r, int64_t now) {
    if (now < r->endTime) {
        float x = float(now - r->startTime) * r->inverseDuration;
        // The caller's clock reading may be older than startTime, which would make x negative; the
        // clamp keeps current between start and target.
        x = x < 0.0f ? 0.0f : x > 1.0f ? 1.0f : x;
        r->current = x * r->delta + r->start;
    } else {
        // Taking target itself avoids the rounding error of x * delta + start.
        r->current = r->target;
    }
}

// ---- Tables -------------------------------------------------------------------------------

SoundTables& Sound_Tables() {
    static SoundTables tables;
    return tables;
}

// Pointers to these sounds held elsewhere, such as a stream channel's asset, dangle afterwards, so
// nothing may still be playing from them.
void Sound_FreeTables() {
    SoundTables& t = Sound_Tables();
    for (auto* table : {&t.assets, &t.bufferSounds, &t.playQueues, &t.streams}) {
        for (SoundAsset* s : *table) delete s;
        table->clear();
    }
    t.names.clear();
    t.rampingGains.clear();
    t.nameIndex.Forget();
    t.firstFreeAsset = 0;
}

namespace {
// The quotient picks the table and the remainder the slot: 200003 / 100000 = 2 gives playQueues,
// slot 3. The result is null for a negative index, a slot past the end or an empty slot.
SoundAsset* Lookup(int32_t index, bool report) {
    if (index < 0) return nullptr;
    SoundTables& t = Sound_Tables();
    std::vector<SoundAsset*>* table = &t.assets;
    switch (index / kSoundIndexSpan) {
    case 1: table = &t.bufferSounds; break;
    case 2: table = &t.playQueues; break;
    case 3: table = &t.streams; break;
    default: break;
    }
    const size_t slot = size_t(index % kSoundIndexSpan);
    if (slot >= table->size()) {
        if (report) std::printf("invalid vector subscript\n");
        return nullptr;
    }
    SoundAsset* s = (*table)[slot];
    // A deleted stream stays in its table until COggAudio_Update can free it, but lookups already
    // hide it.
    if (s && table == &t.streams && s->deleted) return nullptr;
    return s;
}
}  // namespace

SoundAsset* Audio_FindSound(int32_t index) { return Lookup(index, true); }
SoundAsset* Sound_TableLookup(int32_t index) { return Lookup(index, false); }

bool Audio_IsPlayQueue(int32_t index) { return index >= kFirstPlayQueue && index < kFirstStream; }

// "a.b.ogg" gives "a.b"; a name without a dot comes back whole.
std::string Sound_NameOf(const std::string& fileName) {
    const size_t dot = fileName.rfind('.');
    return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

int32_t Audio_AddSound(const SoundEntry& e) {
    auto* s = new SoundAsset;
    s->fileName = e.fileName ? e.fileName : "";
    if (e.filePath) s->filePath = e.filePath;
    GainRamp_Init(&s->gain, 1.0f);
    GainRamp_Set(&s->gain, e.volume, 0);
    s->audioIndex = e.audioIndex;
    s->group = e.group;
    s->deviceBuffer = 0;
    // A length that is not above 0 counts as unknown, and Audio_GetLength works it out when asked.
    s->length = -1.0f;
    // Flags outside these cases leave the three booleans false, and SoundAsset_LoadData then
    // treats the bytes as WAV data.
    if (e.flags >= 1 && e.flags <= 100) {
        s->streamedFromFile = s->decodedWhilePlaying = true;
    } else if (e.flags == 102) {
        s->decodedWhilePlaying = true;
    } else if (e.flags == 103) {
        s->decodedWhenLoaded = true;
    }
    SoundTables& t = Sound_Tables();
    // The search starts at the first slot that may be empty, so adding many sounds in turn does
    // not rescan the taken ones. An empty slot is reused before the table grows.
    size_t slot = std::min(t.firstFreeAsset, t.assets.size());
    while (slot < t.assets.size() && t.assets[slot]) ++slot;
    if (slot == t.assets.size()) t.assets.push_back(nullptr);
    // names runs parallel to assets, so both must be at least as long before the slot is written.
    if (t.names.size() < t.assets.size()) t.names.resize(t.assets.size());
    t.assets[slot] = s;
    t.firstFreeAsset = slot + 1;
    t.names[slot] = Sound_NameOf(s->fileName);
    t.nameIndex.Forget();
    return int32_t(slot);
}

SoundAsset* Audio_AttachAudioData(int32_t group, uint32_t audioIndex, const uint8_t* entry) {
    for (SoundAsset* s : Sound_Tables().assets) {
        if (s && s->group == group && s->audioIndex == audioIndex) {
            s->data = entry;
            return s;
        }
    }
    return nullptr;
}


bool Audio_AttachAudoPayload(int32_t group, const uint8_t* base, size_t size, size_t payload) {
    // The first test keeps size - payload from wrapping below zero in the second.
    if (payload > size || size - payload < 4) return false;
    const uint32_t count = Sound_ReadU32(base + payload);
    // Dividing the room avoids overflow in count * 4: with size 100 and payload 20, 76 bytes are
    // left after the count, which allows 19 entries.
    if (count > (size - payload - 4) / 4) return false;
    // The group's sounds by their entry index, found in one pass (the first of an index, as
    // Audio_AttachAudioData finds it); a sound whose index names no entry gets none.
    std::vector<SoundAsset*> byIndex(count, nullptr);
    for (SoundAsset* s : Sound_Tables().assets)
        if (s && s->group == group && s->audioIndex < count && !byIndex[s->audioIndex]) byIndex[s->audioIndex] = s;
    for (uint32_t i = 0; i < count; ++i) {
        if (!byIndex[i]) continue;
        // The offset table follows the count, but the offsets in it are measured from base, not
        // from the payload.
        const uint32_t offset = Sound_ReadU32(base + payload + 4 + size_t(i) * 4);
        const uint8_t* entry = nullptr;
        // An entry is used only when its count and all its bytes lie inside the data.
        if (offset != 0 && offset <= size && size - offset >= 4 && Sound_ReadU32(base + offset) <= size - offset - 4)
            entry = base + offset;
        // An unusable entry also clears what was attached before; SoundAsset_LoadData then skips
        // the sound.
        byIndex[i]->data = entry;
    }
    return true;
}

void SoundAsset_LoadData(SoundAsset* s, int32_t g) {
    if (!s || !s->data) return;
    // Without audio groups the sound is put in group 0 and loaded whatever g is; with them, only
    // sounds of group g go on.
    if (AudioGroup_Count() == 0) {
        s->group = 0;
    } else if (s->group != g) {
        return;
    }
    if (s->streamedFromFile) return;
    const uint32_t n = Sound_ReadU32(s->data);
    const uint8_t* bytes = s->data + 4;
    if (s->decodedWhenLoaded) {
        s->compressedData = bytes;
        s->compressedSize = n;
        const uint32_t buffer = DecompressOgg(s);
        // A failed decode leaves deviceBuffer at its earlier value.
        if (buffer != 0) {
            s->deviceBuffer = int32_t(buffer);
            alBufferOwnData(buffer);
        }
        return;
    }
    if (s->decodedWhilePlaying) {
        // Only the pointer is kept, so the decoder reads straight from the file data while the
        // sound plays.
        s->compressedData = bytes;
        s->compressedSize = n;
        return;
    }
    const uint32_t buffer = WAV_CreateBuffer(bytes, n);
    if (alGetError() == AL_NO_ERROR && buffer != 0) s->deviceBuffer = int32_t(buffer);
}

// ---- Chunk readers ------------------------------------------------------------------------

bool Sound_LoadChunk(const DataChunk& chunk, const DataFileView& file) {
    DataCursor c(file, chunk);
    const uint32_t count = c.Count(4);
    if (!c.Ok()) return Game_LoadError("Malformed SOND chunk: its count runs past the chunk\n");
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t offset = c.U32();
        if (offset == 0) continue;
        DataCursor e(file, offset, size_t(offset) + 36);
        if (!file.Contains(offset, 36)) return Game_LoadError("Malformed SOND chunk: entry %u runs past the file\n", i);
        // The record is nine 4-byte fields, 36 bytes in all, read strictly in order, so the skips
        // must stay to keep the later fields aligned.
        e.Skip(4);
        const int32_t flags = e.I32();
        e.Skip(4);
        const uint32_t nameOffset = e.U32();
        e.Skip(4);
        const float volume = e.F32();
        e.Skip(4);
        const int32_t group = e.I32();
        const uint32_t audioIndex = e.U32();
        const char* name = nullptr;
        if (nameOffset == 0 || !file.String(nameOffset, &name) || !name)
            return Game_LoadError("Malformed SOND chunk: entry %u has no file name\n", i);
        SoundEntry entry{name, nullptr, flags, volume, group, audioIndex};
        char path[1024];
        if (flags == 100) {
            LoadSave_ResolveBundlePath(path, sizeof path, name);
            if (!LoadSave_BundleFileExists(path)) {
                Error_Report("Failed to find streamed sound with path '%s'\n", path);
                continue;
            }
            // path lives only for this pass of the loop; Audio_AddSound copies it into the
            // record's own string.
            entry.filePath = path;
        }
        Audio_AddSound(entry);
    }
    return true;
}

bool AudioData_LoadChunk(const DataChunk& chunk, const DataFileView& file) {
    // The whole file is passed as base because entry offsets count from its start. Only sounds
    // already in the table can be matched, so SOND has to be read before AUDO.
    if (!Audio_AttachAudoPayload(0, file.data, file.size, chunk.offset) || chunk.size < 4)
        return Game_LoadError("Malformed AUDO chunk: its count runs past the chunk\n");
    return true;
}

void Sound_InstallChunkReaders() {
    Game_SetChunkReader(GamePass::Second, DataFile_Tag("SOND"), Sound_LoadChunk);
    Game_SetChunkReader(GamePass::Second, DataFile_Tag("AUDO"), AudioData_LoadChunk);
    Game_SetChunkReader(GamePass::Second, DataFile_Tag("AGRP"), AudioGroup_LoadChunk);
}

// ---- Aligned blocks -----------------------------------------------------------------------

void* Audio_AlignedAlloc(size_t size, size_t alignment) {
    if (size == 0) return nullptr;
    // The extra room covers the rounding and the 8 bytes that hold the pointer to free.
    uint8_t* whole = static_cast<uint8_t*>(std::malloc(size + alignment + 8));
    if (!whole) return nullptr;
    uintptr_t at = reinterpret_cast<uintptr_t>(whole) + 8;
    // Rounds up, which needs a power of two: a block at 0x1010 with alignment 32 gives 0x1018,
    // then 0x1020, and the malloc pointer is stored at 0x1018.
    if (alignment != 0) at = (at + alignment - 1) & ~uintptr_t(alignment - 1);
    std::memcpy(reinterpret_cast<void*>(at - 8), &whole, sizeof whole);
    std::memset(reinterpret_cast<void*>(at), 0, size);
    return reinterpret_cast<void*>(at);
}

void Audio_AlignedFree(void* block) {
    if (!block) return;
    void* whole;
    // Reads back the pointer stored just before the block, so only blocks from Audio_AlignedAlloc
    // may be passed.
    std::memcpy(&whole, static_cast<uint8_t*>(block) - 8, sizeof whole);
    std::free(whole);
}
