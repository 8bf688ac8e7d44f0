/*
 * Keeps the audio groups and moves each through unloaded, loading, loaded and unloading. A load
 * request reads the file into a pending list; the file pass checks it and starts a loader thread,
 * and the table update sees the finished flag, joins the thread and queues the loaded event for a
 * file pass to post. An unload stops the group's voices, then the update waits until nothing reads
 * the file's memory before passing it on to be freed. Group 0 counts as loaded throughout and
 * stays out of this cycle.
 */
#include "Audio_Groups.h"
#include "Audio_SyncGroup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "DataFile_Container.h"
#include "Game_Load.h"
#include "LoadSave.h"
#include "MemoryManager.h"
#include "Ogg_Audio.h"
#include "QBOpenAL.h"
#include "Sound_System.h"

namespace {

// A group file read into memory but not yet checked. It owns data until a load takes it over or
// the block is freed.
struct PendingGroupFile {
    std::string fileName;
    uint8_t* data = nullptr;
    size_t size = 0;
    int32_t group = 0;
};

struct AudioGroupTable {
    // A group's number is its position here, so single groups are not removed.
    std::vector<AudioGroup*> groups;
    std::deque<int32_t> loaded;
    // File blocks no group uses any more, freed by the next Audio_ProcessGroupFiles.
    std::deque<uint8_t*> release;
    std::deque<PendingGroupFile> pending;  // newest first
};

AudioGroupTable& Table() {
    static AudioGroupTable table;
    return table;
}

AudioGroupLoadedPoster s_poster = nullptr;
bool s_loadersRefused = false;

// Indexed by AudioGroupState, so the order must match the enum.
const char* const kStateNames[] = {"Unloaded", "Loading...", "Loaded", "Unloading..."};

AudioGroup* Find(int32_t g) {
    AudioGroupTable& t = Table();
    return g >= 0 && g < int32_t(t.groups.size()) ? t.groups[size_t(g)] : nullptr;
}


void ReleaseDeviceBuffers(AudioGroup* group) {
    if (!group->sounds) return;
    for (int32_t i = 0; i < group->soundCount; ++i) {
        SoundAsset* s = group->sounds[i];
        if (!s) continue;
        if (s->deviceBuffer > 0 && alIsBuffer(uint32_t(s->deviceBuffer))) {
            const uint32_t id = uint32_t(s->deviceBuffer);
            alDeleteBuffers(1, &id);
        }
        // The asset outlives its buffer; -1 keeps a later pass from deleting an id that OpenAL may
        // have given out again.
        s->deviceBuffer = -1;
    }
}

void CountLoaded(AudioGroup* group) {
    ++group->loadedCount;
    // Whole percent, rounded down: 3 of 7 sounds give 300 / 7 = 42. This runs on the loader thread
    // while the main thread reads progress, hence the atomic.
    group->progress.exchange(group->soundCount > 0 ? uint32_t(group->loadedCount * 100 / uint32_t(group->soundCount)) : 100);
}

void StartLoader(AudioGroup* group) {
    // Assigning over a std::thread that is still joinable ends the program, so an earlier load's
    // thread is joined first.
    if (group->loader.joinable()) group->loader.join();
    // Cleared before the thread starts, or the update would take the last load's flag for this
    // one's.
    group->loadFinished.exchange(false);
    try {
        // Takes the same path as a std::thread that cannot start.
        if (s_loadersRefused) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        group->loader = std::thread([group] {
            Audio_LoadGroupSounds(int32_t(group->index));
            // Set last, as the main thread takes it to mean that the pass over the sounds is over.
            group->loadFinished.exchange(true);
        });
    } catch (const std::system_error& e) {
        std::printf("%s\n", e.what());
        group->loaderStarted = false;
        return;
    }
    group->loaderStarted = true;
}

}  // namespace

void Audio_SetGroupLoadedPoster(AudioGroupLoadedPoster poster) { s_poster = poster; }
void AudioGroup_SetLoadersRefused(bool refused) { s_loadersRefused = refused; }

int32_t AudioGroup_Count() { return int32_t(Table().groups.size()); }

bool AudioGroup_LoadChunk(const DataChunk& chunk, const DataFileView& file) {
    DataCursor c(file, chunk);
    const uint32_t count = c.Count(4);
    for (uint32_t i = 0; c.Ok() && i < count; ++i) {
        const char* name = c.String();
        if (!name) return Game_LoadError("Malformed AGRP chunk: group %u has no name\n", i);
        // Groups are numbered by their order in the chunk, so skipping an entry would renumber
        // those after it.
        AudioGroupTable_AddGroup(name);
    }
    return c.Ok() || Game_LoadError("Malformed AGRP chunk: its count runs past the chunk\n");
}

AudioGroup* AudioGroupTable_AddGroup(const char* name) {
    auto* g = new AudioGroup;
    g->index = uint32_t(Table().groups.size());
    g->name = name ? name : "";
    GainRamp_Init(&g->gain, 1.0f);
    Table().groups.push_back(g);
    return g;
}

void AudioGroupTable_PrepareLists() {
    AudioGroupTable& t = Table();
    if (t.groups.empty()) return;
    const int32_t n = int32_t(t.groups.size());
    const std::vector<SoundAsset*>& assets = Sound_Tables().assets;
    // The first pass counts, so that the second can allocate each list once at its full size. The
    // counts are not reset here, so the lists are to be built once for a table.
    for (SoundAsset* s : assets)
        if (s && s->group >= 0 && s->group < n) ++t.groups[size_t(s->group)]->soundCount;
    for (SoundAsset* s : assets) {
        if (!s || s->group < 0 || s->group >= n) continue;
        AudioGroup* g = t.groups[size_t(s->group)];
        if (!g->sounds)
            g->sounds = static_cast<SoundAsset**>(Audio_AlignedAlloc(sizeof(SoundAsset*) * size_t(g->soundCount), 8));
        // listed is the next free slot and ends equal to soundCount when the list could be
        // allocated.
        if (g->sounds && g->listed < g->soundCount) g->sounds[g->listed++] = s;
    }
}

void Audio_PrepareGroups() {
    AudioGroupTable_PrepareLists();
    for (SoundAsset* s : Sound_Tables().assets)
        if (s) SoundAsset_LoadData(s, 0);
}

bool Audio_GroupLoad(int32_t g) {
    if (g == 0 || g >= AudioGroup_Count() || AudioGroup_IsLoaded(g) || AudioGroup_IsLoading(g)) return false;
    char name[128];
    std::snprintf(name, sizeof name, "audiogroup%d.dat", g);
    int32_t size = 0;
    uint8_t* data = LoadSave_ReadBundleFile(name, &size);
    if (!data) {
        std::printf("Failed to load %s\n", name);
        return false;
    }
    // The state stays unloaded until the file pass runs, so true means that the file was read, not
    // that loading has begun.
    Table().pending.push_front(PendingGroupFile{name, data, size_t(size < 0 ? 0 : size), g});
    return true;
}

void Audio_ProcessGroupFiles() {
    AudioGroupTable& t = Table();
    while (!t.pending.empty()) {
        PendingGroupFile f = std::move(t.pending.front());
        t.pending.pop_front();
        // The header and the AUDO payload must lie inside the file: a short or cut file is a
        // format error, not a read past its end.
        const uint32_t tag = f.size >= 12 ? Sound_ReadU32(f.data + 8) : 0;
        const uint32_t size = f.size >= 16 ? Sound_ReadU32(f.data + 12) : 0;
        // A file under 16 bytes has size 0 and fails before the subtraction, which therefore
        // cannot wrap. A file of 1,016 bytes may claim a payload of at most 1,000.
        if (tag == DataFile_Tag("AUDO") && size != 0 && size <= f.size - 16) {
            Audio_AttachAudoPayload(f.group, f.data, f.size, 16);
            if (!AudioGroup_StartLoad(f.group, f.data, f.size)) MemoryManager_Free(f.data);
        } else {
            std::printf("Format error loading %s, id=%08x, size=%08x\n", f.fileName.c_str(), tag, size);
            MemoryManager_Free(f.data);
        }
    }
    while (!t.loaded.empty()) {
        const int32_t g = AudioGroupTable_PopLoaded();
        if (s_poster) s_poster(g);
    }
    while (!t.release.empty()) {
        MemoryManager_Free(t.release.front());
        t.release.pop_front();
    }
}

// On true the group owns data; on false the caller still does and must free it. A group without
// sounds is refused.
bool AudioGroup_StartLoad(int32_t g, uint8_t* data, size_t size) {
    AudioGroup* group = Find(g);
    if (!group || group->soundCount <= 0 || group->state != kGroupUnloaded) return false;
    group->fileData = data;
    group->fileSize = size;
    group->state = kGroupLoading;
    std::printf("Audio group %d -> %s\n", g, kStateNames[kGroupLoading]);
    // Reset before the loader starts, since the loader counts these up from another thread.
    group->loadedCount = 0;
    group->progress.store(0);
    StartLoader(group);
    // With no thread the sounds load here and the caller waits. The state still changes in the
    // next update, just as after a threaded load.
    if (!group->loaderStarted) {
        Audio_LoadGroupSounds(g);
        group->loadFinished.exchange(true);
    }
    return true;
}

void Audio_LoadGroupSounds(int32_t g) {
    AudioGroup* group = Find(g);
    for (SoundAsset* s : Sound_Tables().assets) {
        if (!s || s->group != g) continue;
        SoundAsset_LoadData(s, g);
        if (group) CountLoaded(group);
    }
}

void AudioGroup_SetState(AudioGroup* group, int32_t s) {
    // Returning on an unchanged state keeps the loaded event from being queued twice.
    if (!group || group->state == s) return;
    group->state = s;
    std::printf("Audio group %d -> %s\n", int32_t(group->index), kStateNames[s & 3]);
    if (s == kGroupLoaded) {
        // The thread raises its flag as its last step, so after that this join hardly waits.
        if (group->loader.joinable()) group->loader.join();
        Table().loaded.push_back(int32_t(group->index));
    }
}

void AudioGroupTable_Update() {
    AudioGroupTable& t = Table();
    // Starts at 1, as group 0 is never unloaded; the gain loop below does include it.
    for (size_t i = 1; i < t.groups.size(); ++i) {
        AudioGroup* g = t.groups[i];
        if (!g) continue;
        // Tested again at each update: the group stays in unloading for as long as something still
        // plays or decodes from it.
        if (g->state == kGroupUnloading && Audio_GroupIsIdle(int32_t(i))) {
            ReleaseDeviceBuffers(g);
            t.release.push_back(g->fileData);
            g->fileData = nullptr;
            g->fileSize = 0;
            g->state = kGroupUnloaded;
            g->progress.store(0);
            std::printf("Audio group %d -> %s\n", int32_t(i), kStateNames[kGroupUnloaded]);
        } else if (g->state == kGroupLoading && g->loadFinished.load()) {
            AudioGroup_SetState(g, kGroupLoaded);
        }
    }
    // One reading of the clock for all groups, so that ramps set together stay together.
    const int64_t now = Audio_Now();
    for (AudioGroup* g : t.groups)
        if (g) GainRamp_Update(&g->gain, now);
}

bool Audio_GroupUnload(int32_t g) {
    AudioGroup* group = g > 0 ? Find(g) : nullptr;
    if (!group || group->state != kGroupLoaded) return false;
    group->state = kGroupUnloading;
    std::printf("Audio group %d -> %s\n", g, kStateNames[kGroupUnloading]);
    // Stopping the voices frees nothing yet; the file's memory stays until the update finds the
    // group idle.
    Audio_StopGroup(g);
    return true;
}

bool Audio_GroupIsIdle(int32_t g) {
    for (AudioVoice* v : Audio_State().voices) {
        if (!v || !v->active) continue;
        // Only numbers below kFirstInstance are looked up in the sound table; a voice with any
        // other sound counts for no group.
        const SoundAsset* s = v->sound < kFirstInstance ? Sound_TableLookup(v->sound) : nullptr;
        if (s && s->group == g) return false;
    }
    // A stream channel or a sync-group track may still decode from the group's memory after its
    // voice let go.
    return !COggAudio_GroupInUse(g) && !Audio_SyncGroupsReadAudioGroup(g);
}

int32_t AudioGroupTable_PopLoaded() {
    AudioGroupTable& t = Table();
    if (t.loaded.empty()) return -1;
    const int32_t g = t.loaded.front();
    t.loaded.pop_front();
    return g;
}

void AudioGroupTable_Free() {
    AudioGroupTable& t = Table();
    for (AudioGroup* g : t.groups) {
        if (!g) continue;
        // The loader still writes to the group, and destroying a joinable std::thread ends the
        // program, so it is joined before anything is freed.
        if (g->loader.joinable()) g->loader.join();
        if (g->fileData) {
            ReleaseDeviceBuffers(g);
            // Only listed here; the loop at the end frees it along with blocks left from earlier
            // unloads.
            t.release.push_back(g->fileData);
        }
        Audio_AlignedFree(g->sounds);
        delete g;
    }
    t.groups.clear();
    t.loaded.clear();
    for (PendingGroupFile& f : t.pending) MemoryManager_Free(f.data);
    t.pending.clear();
    for (uint8_t* block : t.release) MemoryManager_Free(block);
    t.release.clear();
}

bool AudioGroup_IsLoaded(int32_t g) {
    if (g == 0) return true;
    const AudioGroup* group = Find(g);
    return group && group->state == kGroupLoaded;
}

bool AudioGroup_IsLoading(int32_t g) {
    const AudioGroup* group = g > 0 ? Find(g) : nullptr;
    return group && group->state == kGroupLoading;
}

double AudioGroup_GetProgress(int32_t g) {
    if (g == 0) return 100.0;
    const AudioGroup* group = Find(g);
    if (!group) return 0.0;
    if (group->state == kGroupLoaded) return 100.0;
    // This can reach 100 while the group is still loading, so AudioGroup_IsLoaded is the test for
    // readiness.
    if (group->state == kGroupLoading) return double(group->progress.load());
    return 0.0;
}

const char* AudioGroup_GetName(int32_t g) {
    const AudioGroup* group = Find(g);
    // Points into the group's own string, so it is valid only until the table is freed.
    return group ? group->name.c_str() : "<undefined>";
}

float AudioGroup_GetGain(int32_t g) {
    const AudioGroup* group = Find(g);
    return group ? GainRamp_Get(&group->gain) : 1.0f;
}

void AudioGroup_SetGain(int32_t g, float gain, int32_t ms) {
    // A negative or NaN gain becomes 0, and a negative time becomes 0.
    if (AudioGroup* group = Find(g)) GainRamp_Set(&group->gain, gain > 0.0f ? gain : 0.0f, ms > 0 ? ms : 0);
}

int32_t AudioGroup_GetSoundCount(int32_t g) {
    const AudioGroup* group = Find(g);
    return group ? group->soundCount : 0;
}

std::vector<int32_t> Audio_GetGroupSounds(int32_t g) {
    std::vector<int32_t> out;
    const std::vector<SoundAsset*>& assets = Sound_Tables().assets;
    for (size_t i = 0; i < assets.size(); ++i)
        if (assets[i] && assets[i]->group == g) out.push_back(int32_t(i));
    return out;
}

void Audio_StopGroup(int32_t g) {
    for (AudioVoice* v : Audio_State().voices) {
        if (!v || !v->active) continue;
        const SoundAsset* s = v->sound < kFirstInstance ? Sound_TableLookup(v->sound) : nullptr;
        if (s && s->group == g) Audio_StopVoice(v, false);
    }
}

int32_t Audio_GetGroupOf(int32_t x) {
    int32_t sound = x;
    // Numbers from kFirstInstance up name a playing voice, which is first traced to its sound; one
    // that is not found gives -1.
    if (x >= kFirstInstance) {
        const AudioVoice* v = Audio_FindVoice(x);
        if (!v) return -1;
        sound = v->sound;
    }
    const SoundAsset* s = Sound_TableLookup(sound);
    return s ? s->group : -1;
}
