/*
 * Shares the source slots out over a few decoder threads kept in one process-wide COggAudio,
 * turning a slot into a thread (slot % threadCount) and a channel on it (slot / threadCount).
 * COggAudio_Setup has to run first. COggAudio_GetThread starts a thread on the first operation
 * that needs it, whereas COggAudio_FindChannel only looks. COggAudio_Update is the upkeep step: it
 * polls the started threads, releases voices whose channel is no longer busy and frees deleted
 * streams. DecompressOgg stands apart and turns a whole Ogg sound into a device buffer without a
 * thread.
 */
#include "Ogg_Audio.h"

#include <cstdio>

#include "Audio_Groups.h"
#include "QBOpenAL.h"
#include "Sound_Asset.h"
#include "Sound_System.h"

COggAudio& Audio_OggManager() {
    static COggAudio manager;
    return manager;
}

namespace {
// Gives the slot's thread only when it already runs, so a mere query does not start one.
COggThread* StartedThread(int32_t slot) {
    COggAudio& m = Audio_OggManager();
    if (slot < 0 || slot >= m.channelCount || m.threadCount <= 0) return nullptr;
    COggThread* t = m.threads[size_t(slot % m.threadCount)];
    return t && t->Started() ? t : nullptr;
}
}  // namespace

void COggAudio_Setup(int32_t threads, int32_t sources) {
    COggAudio& m = Audio_OggManager();
    // The old threads have to go first, since the new ones are appended to the same vector.
    COggAudio_Shutdown();
    m.threadCount = threads;
    // Rounds down so that the threads get equally many channels: 130 sources on 4 threads leave
    // 128, or 32 per thread, and slots 128 and 129 are refused. The thread count must not be 0, as
    // it divides here.
    m.channelCount = sources - sources % threads;
    for (int32_t i = 0; i < threads; ++i) m.threads.push_back(new COggThread);
}

void COggAudio_Shutdown() {
    COggAudio& m = Audio_OggManager();
    for (COggThread* t : m.threads) delete t;  // quits and joins
    m.threads.clear();
    m.threadCount = 0;
}

COggThread* COggAudio_GetThread(int32_t slot) {
    COggAudio& m = Audio_OggManager();
    if (slot < 0 || slot >= m.channelCount || m.threadCount <= 0) return nullptr;
    const int32_t k = slot % m.threadCount;
    COggThread* t = m.threads[size_t(k)];
    // The first use starts the thread, which is told its own number, the number of threads and its
    // share of channels. When Setup fails the caller gets null and has to skip its operation.
    if (!t->Started() && !t->Setup(k, m.threadCount, m.channelCount / m.threadCount)) return nullptr;
    return t;
}

SOggChannel* COggAudio_FindChannel(int32_t slot) {
    COggThread* t = StartedThread(slot);
    return t ? t->Channel(slot / Audio_OggManager().threadCount) : nullptr;
}

int32_t COggAudio::PlaySound(SoundAsset* sound, AudioVoice* voice) {
    if (!sound || !voice) return -1;
    // Only a sound streamed from a file needs a path; the other managed sounds keep their bytes in
    // compressedData.
    if (sound->streamedFromFile && sound->filePath.empty()) {
        std::printf("COggAudio::PlaySound- could not find audio file for sound %s\n", Sound_NameOf(sound->fileName).c_str());
        return -1;
    }
    const int32_t slot = voice->sourceSlot;
    if (slot < 0 || slot >= channelCount) return -1;
    COggThread* t = COggAudio_GetThread(slot);
    const int32_t channel = slot / threadCount;
    if (!t) return channel;
    // The voice's settings travel in one request, so the channel starts with its offset, loop
    // range and listener mask in place rather than through later commands.
    OggPlayRequest request;
    request.startSeconds = Audio_VoiceStartOffset(voice);
    request.loop = voice->loop != 0;
    request.loopCount = voice->loopCount;
    request.loopStart = voice->loopStart;
    request.loopEnd = voice->loopEnd;
    request.listenerMask = voice->listenerMask;
    t->Play(channel, sound, voice, request);
    return channel;
}

void COggAudio_Pause(int32_t slot) {
    COggThread* t = COggAudio_GetThread(slot);
    if (!t) return;
    const uint32_t s = Audio_SourceId(slot);
    int32_t state = 0;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    // alSourcePause has no effect on a source that is not playing, for instance before its first
    // buffers are queued, so in that case the wish is left with the channel.
    if (state == int32_t(AL_PLAYING))
        alSourcePause(s);
    else if (state != int32_t(AL_PAUSED))
        t->SetPendingPaused(slot / Audio_OggManager().threadCount, true);
}

void COggAudio_Resume(int32_t slot, const AudioVoice* voice) {
    COggThread* t = COggAudio_GetThread(slot);
    if (!t) return;
    const uint32_t s = Audio_SourceId(slot);
    int32_t state = 0;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    if (state == int32_t(AL_PAUSED)) {
        alPlayListenerMask(voice ? voice->listenerMask : 1);
        alSourcePlay(s);
    } else if (state != int32_t(AL_PLAYING)) {
        // Takes back a pause that was left pending because the source had not started.
        t->SetPendingPaused(slot / Audio_OggManager().threadCount, false);
    }
}

void COggAudio_Stop(int32_t slot) {
    if (COggThread* t = COggAudio_GetThread(slot)) t->StopChannel(slot / Audio_OggManager().threadCount);
}
void COggAudio_Seek(int32_t slot, float seconds) {
    if (COggThread* t = COggAudio_GetThread(slot)) t->Seek(slot / Audio_OggManager().threadCount, seconds);
}
void COggAudio_SetLooping(int32_t slot, bool loop) {
    if (COggThread* t = COggAudio_GetThread(slot)) t->SetLooping(slot / Audio_OggManager().threadCount, loop);
}
void COggAudio_SetLoopStart(int32_t slot, double seconds) {
    if (COggThread* t = COggAudio_GetThread(slot)) t->SetLoopStart(slot / Audio_OggManager().threadCount, seconds);
}
void COggAudio_SetLoopEnd(int32_t slot, double seconds) {
    if (COggThread* t = COggAudio_GetThread(slot)) t->SetLoopEnd(slot / Audio_OggManager().threadCount, seconds);
}

void COggAudio_Update(std::vector<AudioVoice*>& voices) {
    COggAudio& m = Audio_OggManager();
    for (int32_t k = 0; k < m.threadCount; ++k) {
        COggThread* t = m.threads[size_t(k)];
        if (!t->Started()) continue;
        t->Poll();
        for (int32_t c = 0; c < t->ChannelCount(); ++c) {
            // Reverses the slot mapping: with 4 threads, channel 1 of thread 2 is slot 1 * 4 + 2 =
            // 6. The index grows with c, so the first one past the voices ends the loop.
            const size_t index = size_t(c * m.threadCount + k);
            if (index >= voices.size()) break;
            AudioVoice* v = voices[index];
            // A voice played from a device buffer has a slot too but no stream, so an idle channel
            // says nothing about it.
            if (!v || !v->active || !v->managed) continue;
            bool busy;
            {
                // busy is read under the thread's mutex, which is let go before Audio_ReleaseVoice
                // runs.
                std::lock_guard lock(t->Mutex());
                busy = t->Channel(c)->busy;
            }
            if (!busy) Audio_ReleaseVoice(v);
        }
    }
    std::vector<SoundAsset*>& streams = Sound_Tables().streams;
    for (size_t i = streams.size(); i-- > 0;) {
        SoundAsset* s = streams[i];
        if (!s || !s->deleted) continue;
        bool playing = false;
        for (COggThread* t : m.threads) {
            if (!t->Started()) continue;
            std::lock_guard lock(t->Mutex());
            for (int32_t c = 0; c < t->ChannelCount(); ++c)
                if (t->Channel(c)->asset == s && t->Channel(c)->busy) playing = true;
        }
        if (!playing) {
            delete s;
            // The slot is emptied, not erased: a stream's index is 300000 plus its place here, and
            // the later ones must keep theirs.
            streams[i] = nullptr;
        }
    }
}

bool COggAudio_GroupInUse(int32_t group) {
    for (COggThread* t : Audio_OggManager().threads) {
        if (!t->Started()) continue;
        std::lock_guard lock(t->Mutex());
        for (int32_t c = 0; c < t->ChannelCount(); ++c) {
            const SOggChannel* ch = t->Channel(c);
            // A busy channel is judged by pendingAsset when that is set and by asset otherwise; an
            // idle one counts for no group, even if it still points at a sound.
            const SoundAsset* a = ch->busy ? (ch->pendingAsset ? ch->pendingAsset : ch->asset) : nullptr;
            if (a && a->group == group) return true;
        }
    }
    return false;
}

void COggAudio_ReadInfo(SoundAsset* sound) {
    if (!sound || sound->decoder) return;  // a decoder's stream came with its rate and length
    if (sound->streamedFromFile && sound->filePath.empty()) {
        std::printf("Warning: No path found for asset '%s'\n", Sound_NameOf(sound->fileName).c_str());
        return;
    }
    Ogg_ReadStreamInfo(sound);
}

// Returns the new device buffer, or 0 on failure. On success the sample block is not freed here:
// SoundAsset_LoadData calls alBufferOwnData on the buffer it gets.
uint32_t DecompressOgg(SoundAsset* sound) {
    if (!sound || !sound->compressedData || sound->compressedSize == 0) return 0;
    const std::string name = Sound_NameOf(sound->fileName);
    std::printf("Decoding ogg %s ...\n", name.c_str());
    OggMemory memory{sound->compressedData, sound->compressedSize, 0};
    OggVorbis_File file{};
    const int r = ov_open_callbacks(&memory, &file, nullptr, 0, Ogg_MemoryCallbacks());
    if (r < 0) {
        std::printf("Error %d opening ogg stream for %s\n", r, name.c_str());
        return 0;
    }
    const vorbis_info* vi = ov_info(&file, -1);
    const int channels = vi ? vi->channels : 1;
    const int32_t rate = vi ? int32_t(vi->rate) : 0;
    const ogg_int64_t frames = ov_pcm_total(&file, -1);
    // A stream that claims more than the layer can hold, or nothing, is not decoded.
    const long long size = frames > 0 ? (long long)frames * (channels == 1 ? 2 : 4) : 0;
    // Samples are 16-bit, so 1000 stereo frames take 4000 bytes and 1000 mono frames 2000. The
    // upper limit keeps the byte count within the int32_t passed to alBufferData.
    uint8_t* block = size > 0 && size <= 0x7FFFFFFF ? static_cast<uint8_t*>(std::calloc(1, size_t(size))) : nullptr;
    if (!block) {
        std::printf("ERROR: failed to allocate buffer of %lld bytes for sound %s\n", size, name.c_str());
        ov_clear(&file);
        return 0;
    }
    long long read = 0;
    while (read < size) {
        int bitstream = 0;
        // Asks for at most 65536 bytes at a time and for no more than the block has left, so the
        // decoder cannot write past its end.
        const long want = long(size - read < 0x10000 ? size - read : 0x10000);
        const long n = ov_read(&file, reinterpret_cast<char*>(block + read), int(want), &bitstream);
        // 0 is the end of the stream and a negative value an error. Either ends the loop, and what
        // was decoded so far is still used.
        if (n == 0) break;
        if (n < 0) {
            std::printf("ov_read error: %ld\n", n);
            break;
        }
        read += n;
    }
    if (read != size) std::printf("Ogg unexpected decompressed size: %d (expected: %lld)\n", int32_t(read), size);
    uint32_t buffer = 0;
    alGenBuffers(1, &buffer);
    // Only the bytes really decoded are handed over, so a short stream gives a shorter sound, not
    // a silent tail.
    alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, block, int32_t(read), rate);
    Audio_CheckALError("DecompressOgg: alBufferData");
    ov_clear(&file);
    // With no usable buffer to pass on, the block has to be freed here.
    if (read == 0 || !alIsBuffer(buffer)) {
        alDeleteBuffers(1, &buffer);
        std::free(block);
        return 0;
    }
    return buffer;
}
