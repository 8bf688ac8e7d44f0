// Sync groups: several streamed sounds ("tracks") decoded side by side and mixed, with a gain
// ramp per track, into one pair of buffers played by the group's own source, so layers of
// music stay aligned. Each group has a thread that serves it every 16 ms; tests run groups
// without threads and serve them with Audio_PumpSyncGroups.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <tremor/ivorbisfile.h>

#include "OggStream.h"

struct SoundAsset;

constexpr int32_t kSyncHalfBytes = 16384;

// Adds n samples of a track into the mix with its gain moving linearly from g0 to g1 across
// the chunk; sums saturate at -32767 and 32767.
void SyncGroup_MixChunk(int16_t* mix, const int16_t* track, int32_t n, float g0, float g1);

struct SyncTrack {
    OggVorbis_File file{};
    bool open = false;
    int32_t channels = 1;
    OggMemory memory;
    SoundAsset* asset = nullptr;
    SoundAsset* pendingAsset = nullptr;
    int32_t state = 0;  // 0 idle, 3 playing, 4 playing and looping, 5 ended
    bool busy = false;
    float gain = 1.0f;  // the gain the previous chunk ended on
    // The asset's gain as the game thread last published it (its ramp moves on that thread).
    std::atomic<float> publishedGain{1.0f};
    int64_t mixPosition = 0;
    int64_t trackTotal = 0;
    int32_t refills = 0;
    std::vector<uint8_t> decode = std::vector<uint8_t>(kSyncHalfBytes);

    void Close();
};

class COggSyncGroup {
public:
    explicit COggSyncGroup(bool loop) : m_loop(loop) {}
    ~COggSyncGroup() { Destroy(); }
    COggSyncGroup(const COggSyncGroup&) = delete;
    COggSyncGroup& operator=(const COggSyncGroup&) = delete;

    // Makes the tracks, the source and the buffers, and starts the thread unless threadless.
    bool Create(int32_t groupIndex, int32_t capacity, bool threadless);
    // The new track's index; a full group prints a warning and gives the track count.
    int32_t AddTrack(SoundAsset* asset);
    void Play();
    void Stop();
    void Pause();
    void Resume();
    int32_t GetStatus();
    int64_t GetMaxTrackLength();
    // Game thread, once a frame: hands each track's current asset gain to the group's thread.
    void PublishGains();
    // Prints collected error text; true when opening the tracks failed.
    bool CheckError();
    void Destroy();
    // One service pass; true when the group's thread should end.
    bool Tick();

    // Under the mutex: rate, channels (0 before the first track) and frames mixed so far.
    void ReadFormat(int32_t* rate, int32_t* channels, int64_t* position);
    uint32_t Source() const { return m_source; }
    // Frames held by the last n queued buffers.
    int64_t UnplayedFrames(int32_t buffers);
    bool Loop() const { return m_loop; }
    int32_t TrackCount();
    // Whether a track was given a sound of that audio group: its decoder may read the group's data.
    bool ReadsAudioGroup(int32_t audioGroup);
    int32_t Capacity() const { return int32_t(m_tracks.size()); }

private:
    void Run();
    bool OpenTracks();
    void MixStep();
    int32_t DecodeAndMix(SyncTrack& track);
    void UpdatePosition();
    void QueueHalf(uint32_t buffer, int32_t half);
    void UnqueueOne(uint32_t* id);
    void CloseTrack(SyncTrack& track);
    void StopSource();
    void AppendError(const char* format, ...) __attribute__((format(printf, 2, 3)));
    uint8_t* Half(int32_t h) { return m_mix.data() + size_t(h) * kSyncHalfBytes; }

    std::string m_errorText;
    bool m_hasError = false;
    bool m_failed = false;
    bool m_quitRequested = false;
    bool m_started = false;
    bool m_created = false;
    std::vector<std::unique_ptr<SyncTrack>> m_tracks;
    int32_t m_trackCount = 0;
    int32_t m_tickTracks = 0;  // the track count as the thread's pass saw it
    int32_t m_groupIndex = -1;
    int64_t m_position = 0;
    int32_t m_restarts = 0;
    int32_t m_rate = 0;
    int32_t m_channels = 0;
    std::mutex m_mutex;
    int32_t m_status = 0;  // 0 stopped, 1 playing, 2 paused
    std::thread m_thread;
    int32_t m_pendingCommand = 0;  // 0 none, 1 stop, 2 play, 3 pause, 4 resume
    bool m_loop;
    bool m_playedOnce = false;
    std::vector<uint8_t> m_mix;
    uint32_t m_buffers[2] = {0, 0};
    uint32_t m_source = 0;
    int32_t m_currentHalf = 0;
    int32_t m_chunkBytes = 0;           // the most bytes a track gave in the last mix
    std::deque<int32_t> m_queuedFrames;  // frames of each queued buffer, oldest first
};

// ---- The sound system's sync-group entry points --------------------------------------------
int32_t QBAL_SyncGroupCreate(bool loop);
void Audio_DestroySyncGroup(int32_t id);
int32_t Audio_PlayInSyncGroup(int32_t group, int32_t sound);
void Audio_StartSyncGroup(int32_t id);
void Audio_StopSyncGroup(int32_t id);
void Audio_PauseSyncGroup(int32_t id);
void Audio_ResumeSyncGroup(int32_t id);
bool Audio_IsSyncGroupPlaying(int32_t id);
bool Audio_IsSyncGroupPaused(int32_t id);
float Audio_GetSyncGroupPosition(int32_t id);
COggSyncGroup* Audio_GetSyncGroup(int32_t id);
int32_t Audio_CountSyncGroups();
// The frame's step: prints group errors and destroys groups whose tracks failed to open.
void Audio_UpdateSyncGroups();
// The sync group the debug overlay reports (-1: none).
void Audio_SetSyncGroupDebug(int32_t id);
int32_t Audio_SyncGroupDebugId();
// Whether any sync group holds a track of a sound in that audio group (it then stays loaded).
bool Audio_SyncGroupsReadAudioGroup(int32_t audioGroup);
// Destroys every group (shut-down, a change of the source count).
void Audio_FreeSyncGroups();
// Tests: groups made from now on run no thread; Audio_PumpSyncGroups serves each once.
void Audio_SetSyncGroupsThreadless(bool threadless);
void Audio_PumpSyncGroups();
