/*
 * Decodes several Ogg tracks in step and mixes them into one OpenAL source, so they share a single
 * play position. Callers add tracks and leave a command in a COggSyncGroup; Tick, run by the
 * group's own thread or by Audio_PumpSyncGroups, carries it out and refills two half buffers in
 * turn. The mutex guards the command, status, positions and error text, while decoding and most
 * source calls run outside it. Gains cross over through an atomic per track.
 * Audio_UpdateSyncGroups publishes those gains, prints collected errors and destroys a group whose
 * tracks could not be opened.
 */
#include "Audio_SyncGroup.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Audio_Groups.h"
#include "Ogg_Audio.h"
#include "QBOpenAL.h"
#include "Sound_System.h"

namespace {
// 16 ms between the starts of two passes, as long as a pass takes less than that.
constexpr int64_t kSyncServicePeriod = 16000000;  // ns
// Divides the engine's source count to give the track capacity of a group: 128 sources allow 32
// tracks.
constexpr int32_t kOggThreadCount = 4;

bool g_syncThreadless = false;
// The position in this list is the group's id. A destroyed group leaves a null entry, which keeps
// the other ids valid and is reused by the next creation.
std::vector<std::unique_ptr<COggSyncGroup>> g_groups;

int32_t GroupSourceState(uint32_t source) {
    int32_t state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}
}  // namespace

// Adds a track to the mix with a gain that runs in a line from g0 to g1. For n = 4, g0 = 0 and g1
// = 1 the gains are 0, 0.25, 0.5 and 0.75; g1 itself is where the next chunk starts, so the volume
// does not jump between chunks. n counts 16-bit samples, not bytes.
void SyncGroup_MixChunk(int16_t* mix, const int16_t* track, int32_t n, float g0, float g1) {
    for (int32_t i = 0; i < n; ++i) {
        const float g = (float(i) / float(n)) * (g1 - g0) + g0;
        // The sum is formed in float, so 30000 + 10000 reaches the limit below as 40000 and
        // becomes 32767 instead of wrapping to a negative sample.
        const float v = g * float(track[i]) + float(mix[i]);
        // Truncated toward zero, then held inside the symmetric 16-bit range.
        const float c = v > 32767.0f ? 32767.0f : v < -32767.0f ? -32767.0f : v;
        mix[i] = int16_t(c);
    }
}

void SyncTrack::Close() {
    // ov_clear also closes the file that ov_open took over. The busy flag is not reset here,
    // because it belongs to the mutex, which this method does not take.
    if (open) ov_clear(&file);
    file = OggVorbis_File{};
    open = false;
    state = 0;
    refills = 0;
}

// ---- The group ----------------------------------------------------------------------------

bool COggSyncGroup::Create(int32_t groupIndex, int32_t capacity, bool threadless) {
    m_groupIndex = groupIndex;
    // All tracks are made before the thread starts and the list does not grow afterwards, so the
    // mixing side can index it without the lock.
    for (int32_t i = 0; i < capacity; ++i) m_tracks.push_back(std::make_unique<SyncTrack>());
    m_mix.assign(size_t(2) * kSyncHalfBytes, 0);
    alGenSources(1, &m_source);
    // Silent until Tick has queued both halves and raises the gain just before it starts the
    // source.
    alSourcef(m_source, AL_GAIN, 0.0f);
    alSourcei(m_source, AL_DISTANCE_MODEL, 0);
    alSourcei(m_source, AL_SOURCE_DIRECT, 1);
    alGenBuffers(2, m_buffers);
    m_currentHalf = 0;
    m_created = true;
    if (threadless) return true;
    try {
        // Started last, because Run uses the source, the buffers and the tracks at once.
        m_thread = std::thread(&COggSyncGroup::Run, this);
    } catch (...) {
        std::printf("Error: Ogg sync thread was not created\n");
        alDeleteSources(1, &m_source);
        alDeleteBuffers(2, m_buffers);
        m_tracks.clear();
        m_mix.clear();
        // With this and m_started false, Destroy will not delete the source and buffers a second
        // time.
        m_created = false;
        return false;
    }
    m_started = true;
    return true;
}

int32_t COggSyncGroup::AddTrack(SoundAsset* asset) {
    std::lock_guard lock(m_mutex);
    const int32_t index = m_trackCount;
    if (m_trackCount >= int32_t(m_tracks.size())) {
        std::printf("Warning: Audio sync groups cannot contain more than %d tracks.\n", int32_t(m_tracks.size()));
        return index;
    }
    ++m_trackCount;
    // The first track sets the group's rate and channel count; Audio_PlayInSyncGroup compares
    // later sounds with them.
    if (m_rate == 0) m_rate = asset ? asset->sampleRate : 0;
    if (m_channels == 0) m_channels = asset && asset->channels == 1 ? 1 : 2;
    SyncTrack& t = *m_tracks[size_t(index)];
    t.busy = true;
    // Becomes the track's asset only when a play starts, so a track added to a playing group stays
    // silent until the next one.
    t.pendingAsset = asset;
    // The mixing side reads this atomic value instead of the asset's gain ramp, so it needs a
    // value before the first PublishGains.
    t.publishedGain.store(asset ? GainRamp_Get(&asset->gain) : 1.0f);
    return index;
}

bool COggSyncGroup::ReadsAudioGroup(int32_t audioGroup) {
    std::lock_guard lock(m_mutex);
    for (int32_t i = 0; i < m_trackCount; ++i) {
        const SyncTrack& t = *m_tracks[size_t(i)];
        // Both are checked: after a new asset is set, the decoder may still be reading the old
        // one.
        if ((t.pendingAsset && t.pendingAsset->group == audioGroup) || (t.asset && t.asset->group == audioGroup))
            return true;
    }
    return false;
}

void COggSyncGroup::PublishGains() {
    std::lock_guard lock(m_mutex);
    for (int32_t i = 0; i < m_trackCount; ++i) {
        SyncTrack& t = *m_tracks[size_t(i)];
        // The new value is the end of the next chunk's ramp, so a gain change is spread over one
        // half buffer.
        if (t.pendingAsset) t.publishedGain.store(GainRamp_Get(&t.pendingAsset->gain));
    }
}

void COggSyncGroup::Play() {
    std::lock_guard lock(m_mutex);
    // Commands are 1 stop, 2 play, 3 pause and 4 resume. There is one pending command, so a later
    // call replaces one that Tick has not taken yet: Pause followed at once by Resume arrives as
    // Resume alone.
    if (m_trackCount > 0) m_pendingCommand = 2;
}
void COggSyncGroup::Stop() {
    std::lock_guard lock(m_mutex);
    m_pendingCommand = 1;
}
void COggSyncGroup::Pause() {
    std::lock_guard lock(m_mutex);
    m_pendingCommand = 3;
}
void COggSyncGroup::Resume() {
    std::lock_guard lock(m_mutex);
    m_pendingCommand = 4;
}
int32_t COggSyncGroup::GetStatus() {
    std::lock_guard lock(m_mutex);
    // 0 is stopped, 1 playing and 2 paused.
    return m_status;
}
int32_t COggSyncGroup::TrackCount() {
    std::lock_guard lock(m_mutex);
    return m_trackCount;
}

int64_t COggSyncGroup::GetMaxTrackLength() {
    std::lock_guard lock(m_mutex);
    int64_t longest = 0;
    for (int32_t i = 0; i < m_trackCount; ++i) longest = std::max(longest, m_tracks[size_t(i)]->trackTotal);
    return longest;
}

void COggSyncGroup::ReadFormat(int32_t* rate, int32_t* channels, int64_t* position) {
    std::lock_guard lock(m_mutex);
    if (rate) *rate = m_rate;
    if (channels) *channels = m_channels;
    if (position) *position = m_position;
}

// Takes the mutex itself, so the decoding code calls it outside its own locked blocks. One message
// is cut at 511 characters.
void COggSyncGroup::AppendError(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::lock_guard lock(m_mutex);
    // A message that would bring the text to 2048 characters is dropped whole, yet the error flag
    // is still set.
    if (m_errorText.size() + std::strlen(text) < 2048) m_errorText += text;
    m_hasError = true;
}

bool COggSyncGroup::CheckError() {
    std::lock_guard lock(m_mutex);
    if (m_hasError) {
        std::printf("Error (thread index %d): ", m_groupIndex);
        std::printf("%s", m_errorText.c_str());
        m_errorText.clear();
        m_hasError = false;
    }
    // Returns the failure flag, not whether text was printed: a read error is only reported, while
    // a file that would not open costs the group its life.
    return m_failed;
}

void COggSyncGroup::Destroy() {
    if (m_started) {
        {
            std::lock_guard lock(m_mutex);
            m_quitRequested = true;
        }
        // Joined with the mutex released, since Tick needs it to see the request. The thread stops
        // the source and closes the tracks before it ends, and only then may the buffers be
        // deleted below.
        m_thread.join();
        m_started = false;
    } else if (m_created) {
        // Without a thread there is no last Tick to do this.
        StopSource();
    }
    if (!m_errorText.empty()) std::printf("%s", m_errorText.c_str());
    m_errorText.clear();
    m_hasError = false;
    if (m_created) {
        alDeleteBuffers(2, m_buffers);
        alDeleteSources(1, &m_source);
        // Clears an error left by the deletions, so that a later check does not report it for
        // another call.
        alGetError();
    }
    m_created = false;
    m_tracks.clear();
    m_mix.clear();
}

// The track's position stays: the group's position is how far its longest track got.
void COggSyncGroup::CloseTrack(SyncTrack& t) {
    t.Close();
    std::lock_guard lock(m_mutex);
    t.busy = false;
}

// Empties the queue and closes the tracks. The mutex has to be free, because UnqueueOne and
// CloseTrack lock it.
void COggSyncGroup::StopSource() {
    const int32_t state = GroupSourceState(m_source);
    if (state == int32_t(AL_PLAYING) || state == int32_t(AL_PAUSED)) alSourceStop(m_source);
    alSourcePlay(m_source);  // marks every queued buffer processed once stopped again
    alSourceStop(m_source);
    int32_t queued = 0;
    alGetSourcei(m_source, AL_BUFFERS_QUEUED, &queued);
    for (int32_t i = 0; i < queued; ++i) {
        uint32_t id = 0;
        // Goes through UnqueueOne so that the list of frame counts shrinks together with the
        // source's queue.
        UnqueueOne(&id);
    }
    for (int32_t i = 0; i < m_tickTracks && i < int32_t(m_tracks.size()); ++i)
        if (m_tracks[size_t(i)]->state != 0) CloseTrack(*m_tracks[size_t(i)]);
}

// Only what the tracks gave is queued: the last chunk of a group that ends is short, so
// the position never steps back over padding.
void COggSyncGroup::QueueHalf(uint32_t buffer, int32_t half) {
    const int32_t frameBytes = 2 * (m_channels == 1 ? 1 : 2);
    // Rounds down to whole frames: 4099 bytes of stereo, at 4 bytes a frame, become 4096.
    const int32_t bytes = m_chunkBytes / frameBytes * frameBytes;
    // Nothing is queued for an empty chunk, so the queue of a group whose tracks have ended can
    // run down to zero, which is what Tick waits for.
    if (bytes <= 0) return;
    alBufferData(buffer, m_channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, Half(half), bytes, m_rate);
    alSourceQueueBuffers(m_source, 1, &buffer);
    std::lock_guard lock(m_mutex);
    // Mirrors the source's queue, one frame count per buffer, oldest first.
    m_queuedFrames.push_back(bytes / frameBytes);
}

void COggSyncGroup::UnqueueOne(uint32_t* id) {
    alSourceUnqueueBuffers(m_source, 1, id);
    std::lock_guard lock(m_mutex);
    if (!m_queuedFrames.empty()) m_queuedFrames.pop_front();
}

int64_t COggSyncGroup::UnplayedFrames(int32_t buffers) {
    std::lock_guard lock(m_mutex);
    int64_t frames = 0;
    // Counts from the newest entry back, because the unplayed buffers are the last ones queued.
    // With 4096 and 1000 in the list, one buffer gives 1000 and two give 5096.
    for (size_t i = m_queuedFrames.size(); buffers > 0 && i-- > 0; --buffers) frames += m_queuedFrames[i];
    return frames;
}

void COggSyncGroup::UpdatePosition() {
    std::lock_guard lock(m_mutex);
    int64_t longest = 0, furthest = 0;
    for (int32_t i = 0; i < m_trackCount; ++i) {
        longest = std::max(longest, m_tracks[size_t(i)]->trackTotal);
        furthest = std::max(furthest, m_tracks[size_t(i)]->mixPosition);
    }
    // This is how far mixing got, not what has been heard; Audio_GetSyncGroupPosition takes off
    // the audio still queued. Tracks at 1000 and 3000 frames give 3000, capped at the longest
    // track's length.
    m_position = std::min(longest, furthest);
}

// Fills up to one half buffer from the track, adds it to the current half and returns the bytes
// decoded. 0 means the track ended or failed.
int32_t COggSyncGroup::DecodeAndMix(SyncTrack& t) {
    int32_t filled = 0;
    // ov_read may return far less than it was asked for, so it is called until the half is full or
    // the stream ends.
    while (filled < kSyncHalfBytes) {
        int bitstream = 0;
        const long r = ov_read(&t.file, reinterpret_cast<char*>(t.decode.data() + filled), kSyncHalfBytes - filled,
                               &bitstream);
        // The partial chunk is discarded, and the 0 makes MixStep close this track while the
        // others play on.
        if (r < 0) {
            AppendError("ov_read returned %ld -> %s\n", r, Ogg_ErrorString(int32_t(r)));
            return 0;
        }
        if (r == 0) {
            // A track of no frames cannot loop: there is no start to go back to.
            if (!m_loop || t.trackTotal <= 0) break;
            // At the end of a track of 48000 frames the decoder stands at 48000, and the remainder
            // 0 sends it back to the start.
            const int s = ov_pcm_seek(&t.file, ov_pcm_tell(&t.file) % t.trackTotal);
            if (s != 0) {
                AppendError("ov_pcm_seek returned %d -> %s\n", s, Ogg_ErrorString(s));
                break;
            }
            // Goes on filling the same half from the new place, so a loop has no gap in it.
            continue;
        }
        filled += int32_t(r);
    }
    if (filled <= 0) return 0;
    const float g1 = t.publishedGain.load();
    SyncGroup_MixChunk(reinterpret_cast<int16_t*>(Half(m_currentHalf)),
                       reinterpret_cast<const int16_t*>(t.decode.data()), filled / 2, t.gain, g1);
    t.gain = g1;
    {
        std::lock_guard lock(m_mutex);
        // Bytes to frames: 4096 bytes of stereo are 1024 frames. A looping track's position then
        // wraps at its length, as its decoder did.
        t.mixPosition += filled / (2 * t.channels);
        if (m_loop && t.trackTotal > 0) t.mixPosition %= t.trackTotal;
    }
    return filled;
}

// Opens every track from its start and mixes the first half buffer. The first one that cannot be
// opened ends the attempt; Tick then closes those already open.
bool COggSyncGroup::OpenTracks() {
    m_chunkBytes = 0;
    for (int32_t i = 0; i < m_tickTracks; ++i) {
        SyncTrack& t = *m_tracks[size_t(i)];
        if (!t.asset) continue;
        // Starts the ramp at the present gain, so a new play does not slide in from the last
        // chunk's volume.
        t.gain = t.publishedGain.load();
        int r = -1;
        if (t.asset->streamedFromFile && !t.asset->filePath.empty()) {
            FILE* f = std::fopen(t.asset->filePath.c_str(), "rb");
            r = f ? ov_open(f, &t.file, nullptr, 0) : -1;
            // ov_open takes over the file only on success; after a failure it still has to be
            // closed here.
            if (f && r < 0) std::fclose(f);
        } else if (t.asset->compressedData) {
            // The reader lives in the track because the callbacks use its address for as long as
            // the stream is open.
            t.memory = OggMemory{t.asset->compressedData, t.asset->compressedSize, 0};
            r = ov_open_callbacks(&t.memory, &t.file, nullptr, 0, Ogg_MemoryCallbacks());
        }
        if (r < 0) {
            t.file = OggVorbis_File{};
            AppendError("failed to open stream file!");
            return false;
        }
        t.open = true;
        // 3 plays once and 4 loops. Tick counts 1 to 4 as active, and MixStep sets 5 at the end.
        t.state = 3 + (m_loop ? 1 : 0);
        {
            std::lock_guard lock(m_mutex);
            t.busy = true;
            t.mixPosition = 0;
        }
        const vorbis_info* info = ov_info(&t.file, -1);
        t.channels = info && info->channels == 2 ? 2 : 1;
        {
            std::lock_guard lock(m_mutex);
            // A negative result, as for a stream that cannot seek, becomes 0, which also turns
            // looping off for this track.
            t.trackTotal = std::max<int64_t>(0, ov_pcm_total(&t.file, -1));
        }
        const int32_t got = DecodeAndMix(t);
        // The chunk is as long as the longest track's share; shorter ones leave the rest as
        // silence.
        m_chunkBytes = std::max(m_chunkBytes, got);
        if (got < 1) {
            CloseTrack(t);
            std::lock_guard lock(m_mutex);
            t.mixPosition = 0;
        }
    }
    UpdatePosition();
    return true;
}

void COggSyncGroup::MixStep() {
    m_chunkBytes = 0;
    for (int32_t i = 0; i < m_tickTracks; ++i) {
        SyncTrack& t = *m_tracks[size_t(i)];
        bool busy;
        {
            std::lock_guard lock(m_mutex);
            busy = t.busy;
        }
        if (!busy || !t.open) continue;
        ++t.refills;
        // Brings the decoder to the recorded position when they differ. A looping track that ended
        // exactly with the last chunk has position 0 while its decoder is still at the end.
        if (ov_pcm_tell(&t.file) != t.mixPosition && t.mixPosition <= t.trackTotal) ov_pcm_seek(&t.file, t.mixPosition);
        const int32_t got = DecodeAndMix(t);
        m_chunkBytes = std::max(m_chunkBytes, got);
        // A last chunk that is merely short still counts as data; the track ends on the following
        // pass, when nothing is left.
        if (got <= 0) t.state = 5;
        if (t.state == 5) CloseTrack(t);
    }
    UpdatePosition();
}

// One service pass: takes the pending command, carries it out, then refills finished buffers.
// Returns true only when the group has been stopped for good and should not be run again.
bool COggSyncGroup::Tick() {
    int32_t command = 0;
    bool quit = false;
    {
        std::lock_guard lock(m_mutex);
        command = m_pendingCommand;
        // The count is fixed for the pass, so a track added meanwhile waits for the next one.
        m_tickTracks = m_trackCount;
        m_pendingCommand = 0;
        // A failed group ends its own thread this way, and the join in Destroy then returns at
        // once.
        quit = m_quitRequested || m_failed;
    }
    const int32_t state = GroupSourceState(m_source);
    if (quit) {
        StopSource();
        return true;
    }
    // Play on a source that is playing or paused is ignored; the group has to be stopped or played
    // out first.
    if (command == 2 && (state == int32_t(AL_INITIAL) || state == int32_t(AL_STOPPED))) {
        std::fill(m_mix.begin(), m_mix.end(), uint8_t(0));
        {
            std::lock_guard lock(m_mutex);
            for (int32_t i = 0; i < m_tickTracks; ++i) {
                SyncTrack& t = *m_tracks[size_t(i)];
                // Closed directly, because CloseTrack would lock the mutex that is already held
                // here.
                if (t.open) t.Close();
                if (t.pendingAsset) t.asset = t.pendingAsset;
                t.mixPosition = 0;
            }
            m_position = 0;
        }
        m_currentHalf = 0;
        if (!OpenTracks()) {
            for (int32_t i = 0; i < m_tickTracks; ++i)
                if (m_tracks[size_t(i)]->open) CloseTrack(*m_tracks[size_t(i)]);
            std::lock_guard lock(m_mutex);
            m_failed = true;
            return false;
        }
        QueueHalf(m_buffers[0], 0);
        // Both halves are filled before the start, so the second is ready when the first has
        // played.
        m_currentHalf = 1;
        MixStep();
        QueueHalf(m_buffers[1], 1);
        alSourcef(m_source, AL_GAIN, 1.0f);
        alSourcePlay(m_source);
        // Half 0 plays out first and is therefore the first to be refilled.
        m_currentHalf = 0;
        m_playedOnce = false;
        std::lock_guard lock(m_mutex);
        m_status = 1;
    } else if (command == 1) {
        // Runs before the lock below because it takes the mutex itself.
        StopSource();
        std::lock_guard lock(m_mutex);
        for (int32_t i = 0; i < m_tickTracks; ++i) m_tracks[size_t(i)]->mixPosition = 0;
        m_position = 0;
        m_status = 0;
    } else if (command == 3 && GetStatus() == 1) {
        // Taken by the group, not only by a source that happens to be playing: a source that
        // just ran dry would lose the pause, and the next pass would start it again.
        if (state == int32_t(AL_PLAYING)) alSourcePause(m_source);
        std::lock_guard lock(m_mutex);
        m_status = 2;
    } else if (command == 4 && GetStatus() == 2) {
        alSourcePlay(m_source);
        std::lock_guard lock(m_mutex);
        m_status = 1;
    }
    // A stopped or paused group gets no refills, so a pause keeps its queue and its tracks'
    // places.
    if (GetStatus() != 1) return false;
    bool active = false;
    {
        std::lock_guard lock(m_mutex);
        for (int32_t i = 0; i < m_tickTracks; ++i)
            active = active || (m_tracks[size_t(i)]->state >= 1 && m_tracks[size_t(i)]->state <= 4);
    }
    int32_t processed = 0;
    alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
    if (active) {
        for (int32_t i = 0; i < processed; ++i) {
            uint32_t id = 0;
            UnqueueOne(&id);
            // Mixing adds to what is there, so the old audio has to be wiped before each refill.
            std::memset(Half(m_currentHalf), 0, kSyncHalfBytes);
            MixStep();
            QueueHalf(id, m_currentHalf);
            m_currentHalf ^= 1;
        }
        // Asked again because the source may have run out since the state was read at the top.
        const int32_t now = GroupSourceState(m_source);
        if (now != int32_t(AL_PLAYING) && now != int32_t(AL_PAUSED)) {
            // Ran dry while tracks remain: start again (the first start of a play is not a restart).
            alSourcePlay(m_source);
            if (m_playedOnce) ++m_restarts;
            m_playedOnce = true;
        }
    } else {
        // With no track left, the finished buffers are only taken off.
        for (int32_t i = 0; i < processed; ++i) {
            uint32_t id = 0;
            UnqueueOne(&id);
        }
        int32_t queued = 0;
        alGetSourcei(m_source, AL_BUFFERS_QUEUED, &queued);
        // The status falls to stopped once the last buffer has left the queue, so the tail of the
        // sound is heard and still counts as playing.
        if (queued == 0) {
            std::lock_guard lock(m_mutex);
            m_status = 0;
        }
    }
    return false;
}

void COggSyncGroup::Run() {
    for (;;) {
        const int64_t t0 = QBOpenAL_Now();
        if (Tick()) return;
        const int64_t wait = t0 + kSyncServicePeriod - QBOpenAL_Now();
        // Sleeps for the rest of the period: a pass of 5 ms is followed by 11 ms. After a pass of
        // 20 ms the rest is negative and a full 16 ms is used.
        std::this_thread::sleep_for(std::chrono::nanoseconds(wait > 0 && wait <= kSyncServicePeriod ? wait : kSyncServicePeriod));
    }
}

// ---- Entry points -------------------------------------------------------------------------

namespace {
int32_t s_debugGroup = -1;
}  // namespace
void Audio_SetSyncGroupDebug(int32_t id) { s_debugGroup = id; }
int32_t Audio_SyncGroupDebugId() { return s_debugGroup; }

bool Audio_SyncGroupsReadAudioGroup(int32_t audioGroup) {
    for (const auto& group : g_groups)
        if (group && group->ReadsAudioGroup(audioGroup)) return true;
    return false;
}

COggSyncGroup* Audio_GetSyncGroup(int32_t id) {
    return id >= 0 && size_t(id) < g_groups.size() ? g_groups[size_t(id)].get() : nullptr;
}

int32_t Audio_CountSyncGroups() {
    int32_t n = 0;
    for (const auto& g : g_groups) n += g ? 1 : 0;
    return n;
}

int32_t QBAL_SyncGroupCreate(bool loop) {
    size_t slot = 0;
    while (slot < g_groups.size() && g_groups[slot]) ++slot;
    if (slot == g_groups.size()) g_groups.emplace_back();
    g_groups[slot] = std::make_unique<COggSyncGroup>(loop);
    // At least one track, since 3 sources divided by 4 would give 0.
    const int32_t capacity = std::max(1, Audio_State().sourceCount / kOggThreadCount);
    g_groups[slot]->Create(int32_t(slot), capacity, g_syncThreadless);
    Audio_CheckALError("QBAL_SyncGroupCreate");
    return int32_t(slot);
}

void Audio_DestroySyncGroup(int32_t id) {
    if (COggSyncGroup* g = Audio_GetSyncGroup(id)) {
        // Has to come before the reset: it joins the thread, and a std::thread destroyed while
        // still joinable ends the program.
        g->Destroy();
        g_groups[size_t(id)].reset();
    }
}

int32_t Audio_PlayInSyncGroup(int32_t group, int32_t sound) {
    SoundAsset* record = Sound_TableLookup(sound);
    const char* name = Audio_GetName(sound);
    if (!name) name = "";
    if (!record) {
        std::printf("Error: no sound exists for soundid %d\n", sound);
        return -1;
    }
    if (!record->Managed()) {
        std::printf("Error: cannot play uncompressed sounds in a sync group\n");
        return -1;
    }
    if (!AudioGroup_IsLoaded(record->group)) {
        std::printf("%s: Audio Group %d is not loaded\n", name, record->group);
        return -1;
    }
    COggSyncGroup* g = Audio_GetSyncGroup(group);
    if (!g) return 0;
    int32_t rate = 0, channels = 0;
    g->ReadFormat(&rate, &channels, nullptr);
    // The rate and channels may be unknown until the stream's header is read, and the comparisons
    // below need them.
    if (record->sampleRate <= 0) COggAudio_ReadInfo(record);
    const int32_t r = record->sampleRate, f = record->channels;
    // A rate of 0 means that no track has set it yet, so the first sound is accepted. After one at
    // 44100 Hz, a sound at 48000 Hz is refused.
    if (rate > 0 && rate != r) {
        std::printf("Error: Cannot mix assets of differing sample rates in a sync group.\nNote: Sync group %d uses "
                    "assets with a sample rate of %dHz, but asset %s has a sample rate of %dHz\n",
                    group, rate, name, r);
        return -1;
    }
    if (channels > 0 && channels != f) {
        std::printf("Error: Cannot mix assets of differing channel formats in a sync group.\nNote: Sync group %d uses "
                    "assets with %d channel(s), but asset %s has %d channel(s)\n",
                    group, channels, name, f);
        return -1;
    }
    return g->AddTrack(record);
}

void Audio_StartSyncGroup(int32_t id) {
    if (COggSyncGroup* g = Audio_GetSyncGroup(id)) g->Play();
}
void Audio_StopSyncGroup(int32_t id) {
    if (COggSyncGroup* g = Audio_GetSyncGroup(id)) g->Stop();
}
void Audio_PauseSyncGroup(int32_t id) {
    if (COggSyncGroup* g = Audio_GetSyncGroup(id)) g->Pause();
}
void Audio_ResumeSyncGroup(int32_t id) {
    if (COggSyncGroup* g = Audio_GetSyncGroup(id)) g->Resume();
}
bool Audio_IsSyncGroupPlaying(int32_t id) {
    COggSyncGroup* g = Audio_GetSyncGroup(id);
    const int32_t status = g ? g->GetStatus() : 0;
    // A paused group still counts as playing.
    return status == 1 || status == 2;
}
bool Audio_IsSyncGroupPaused(int32_t id) {
    COggSyncGroup* g = Audio_GetSyncGroup(id);
    return g && g->GetStatus() == 2;
}

float Audio_GetSyncGroupPosition(int32_t id) {
    COggSyncGroup* g = Audio_GetSyncGroup(id);
    if (!g) return -1.0f;
    int32_t rate = 0, channels = 0;
    int64_t position = 0;
    g->ReadFormat(&rate, &channels, &position);
    // Without a first track there is no rate to turn frames into seconds, so the answer is -1, as
    // for a missing group.
    if (rate <= 0 || channels <= 0) return -1.0f;
    int32_t offset = 0, queued = 0, processed = 0;
    alGetSourcei(g->Source(), AL_SAMPLE_OFFSET, &offset);
    alGetSourcei(g->Source(), AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(g->Source(), AL_BUFFERS_PROCESSED, &processed);
    // With 30000 frames mixed, two unplayed buffers of 8192 and an offset of 1000, the position is
    // 30000 + 1000 - 16384 = 14616 frames, or 0.3045 s at 48000 Hz.
    const int64_t unplayed = queued - processed;
    // The buffers not yet played to their end, by what each holds (the last may be short).
    int64_t p = position + offset - (unplayed < 1 ? 0 : g->UnplayedFrames(int32_t(unplayed)));
    // Queued audio can be longer than a looping track: wrap as often as it takes.
    const int64_t longest = g->GetMaxTrackLength();
    // For p = -2500 and a length of 1000 the remainder is -500, and adding the length gives 500.
    if (g->Loop() && p < 0 && longest > 0) p = (p % longest + longest) % longest;
    return float(double(p) / double(rate));
}

void Audio_UpdateSyncGroups() {
    for (size_t i = 0; i < g_groups.size(); ++i) {
        if (!g_groups[i]) continue;
        // Destroying a group only empties its entry, so the loop's index and the other ids stay
        // right.
        if (g_groups[i]->CheckError())
            Audio_DestroySyncGroup(int32_t(i));
        else
            g_groups[i]->PublishGains();
    }
}

void Audio_FreeSyncGroups() {
    // The threads are joined here, before clear destroys the groups.
    for (auto& g : g_groups)
        if (g) g->Destroy();
    g_groups.clear();
}

// Read when a group is created, so groups that already exist keep the way they run.
void Audio_SetSyncGroupsThreadless(bool threadless) { g_syncThreadless = threadless; }

// Meant for groups made without a thread: Tick uses decoder and buffer state outside the mutex, so
// a group may be run from one place only.
void Audio_PumpSyncGroups() {
    for (auto& g : g_groups)
        if (g) g->Tick();
}
