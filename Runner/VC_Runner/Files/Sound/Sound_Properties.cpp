// Setting and reading the properties of sounds and of playing instances.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Audio_Groups.h"
#include "Ogg_Audio.h"
#include "QBOpenAL.h"
#include "Sound_System.h"

namespace {
bool IsInstance(int32_t index) { return index >= kFirstInstance; }
// The test for changes that must reach a source: it accepts null, and turns away voices that are
// stopping or have no slot.
bool Live(const AudioVoice* v) { return v && v->active && v->stopping == 0 && v->sourceSlot >= 0; }

// Also hands over voices that are inactive or stopping, so f has to filter them itself.
template <typename F>
void ForVoicesOf(int32_t sound, F f) {
    for (AudioVoice* v : Audio_State().voices)
        if (v->sound == sound) f(v);
}

// A non-null result proves that v is not null, which callers rely on before they read v->sound. A
// voice whose sound is gone gives null.
SoundAsset* SoundOfInstance(const AudioVoice* v) { return v ? Sound_TableLookup(v->sound) : nullptr; }

void VoiceLoopStart(AudioVoice* v, const SoundAsset* s, double x) {
    if (!Live(v)) return;
    // The start may not pass the end, and an end of 0 means the sound's own: with length 10 and
    // loopEnd 4 a request for 6 becomes 4, and without a loopEnd it stays 6.
    const double e = v->loopEnd > 0 ? v->loopEnd : double(s->length);
    x = std::min(std::max(x, 0.0), e);
    v->loopStart = x;
    // A managed voice loops in its decoder channel, so the point goes there instead of to the
    // source.
    if (v->managed)
        COggAudio_SetLoopStart(v->sourceSlot, x);
    else
        alSourceLoopPoint(Audio_VoiceSource(v), AL_LOOP_START, x);
}

void VoiceLoopEnd(AudioVoice* v, const SoundAsset* s, double x) {
    if (!Live(v)) return;
    // Zero or less gives 0, which stands for no end of its own. With loopStart 2 and length 10, a
    // request for 1 becomes 2 and one for 12 becomes 10.
    x = std::min(std::max(x, x > 0 ? v->loopStart : 0.0), double(s->length));
    v->loopEnd = x;
    if (v->managed)
        COggAudio_SetLoopEnd(v->sourceSlot, x);
    else
        alSourceLoopPoint(Audio_VoiceSource(v), AL_LOOP_END, x);
}
}  // namespace

void Audio_SetGain(int32_t index, float gain, int32_t ms) {
    // Written so that NaN, which fails the comparison, becomes 0 like a negative gain.
    gain = gain > 0.0f ? gain : 0.0f;
    if (!IsInstance(index)) {
        SoundAsset* s = Audio_FindSound(index);
        if (!s) return;
        GainRamp_Set(&s->gain, gain, ms);
        // The flag keeps a sound from being listed twice when a new ramp is set before the last
        // one has finished.
        if (ms > 0 && !s->gainRamping) {
            s->gainRamping = true;
            Sound_Tables().rampingGains.push_back(index);
        }
        // An instant change is pushed to the sources at once, after the ramp has been set; a timed
        // one does not touch them here.
        if (ms == 0)
            ForVoicesOf(index, [](AudioVoice* v) {
                if (Live(v)) alSourcef(Audio_VoiceSource(v), AL_GAIN, Audio_VoiceGain(v));
            });
        return;
    }
    AudioVoice* v = Audio_FindVoice(index);
    if (!v) return;
    GainRamp_Set(&v->gain, gain, ms);
    if (ms == 0 && Live(v)) alSourcef(Audio_VoiceSource(v), AL_GAIN, Audio_VoiceGain(v));
}

float Audio_GetGain(int32_t index) {
    if (!IsInstance(index)) {
        const SoundAsset* s = Audio_FindSound(index);
        // This is the gain at the last ramp update, so during a fade it lies between the start and
        // the target.
        return s ? GainRamp_Get(&s->gain) : 0.0f;
    }
    const AudioVoice* v = Audio_FindVoice(index);
    return v ? GainRamp_Get(&v->gain) : 0.0f;
}

void Audio_SetPitch(int32_t index, float p) {
    if (!std::isnan(p)) p = std::min(std::max(p, 0.0039f), 256.0f);
    if (!IsInstance(index)) {
        SoundAsset* s = Audio_FindSound(index);
        if (!s) return;
        s->pitch = p;
        // Pitch has no ramp, so a change to the sound goes straight to the voices now playing it.
        ForVoicesOf(index, [](AudioVoice* v) {
            if (v->active && v->stopping == 0) alSourcef(Audio_VoiceSource(v), AL_PITCH, Audio_VoicePitch(v));
        });
        return;
    }
    AudioVoice* v = Audio_FindVoice(index);
    if (!v) return;
    v->pitch = p;
    if (v->sourceSlot >= 0) alSourcef(Audio_VoiceSource(v), AL_PITCH, Audio_VoicePitch(v));
}

float Audio_GetPitch(int32_t index) {
    if (!IsInstance(index)) {
        const SoundAsset* s = Audio_FindSound(index);
        return s ? s->pitch : 1.0f;
    }
    const AudioVoice* v = Audio_FindVoice(index);
    return v ? v->pitch : 1.0f;
}

void Audio_SetTrackPosition(int32_t index, float t) {
    // Negative values and NaN both become 0.
    t = t > 0.0f ? t : 0.0f;
    if (Audio_IsPlayQueue(index)) {
        std::printf("Error: audio_sound_set_track_position not supported on sound queues.\n");
        return;
    }
    if (!IsInstance(index)) {
        SoundAsset* s = Audio_FindSound(index);
        // For a sound this only sets where later plays begin; voices already sounding are not
        // moved. A position at or past the end is ignored, and so is any position while the length
        // is unknown, since that reads as -1.
        if (s && t < Audio_GetLength(index)) s->startPosition = t;
        return;
    }
    AudioVoice* v = Audio_FindVoice(index);
    if (!v) return;
    // A managed voice has to seek in its decoder, because its source holds only the buffers queued
    // so far.
    if (v->managed) {
        COggAudio_Seek(v->sourceSlot, t);
    } else if (Audio_IsVoicePlaying(v)) {
        alSourcef(Audio_VoiceSource(v), AL_SEC_OFFSET, t);
        Audio_CheckALError("Set track position failed");
    }
}

float Audio_GetTrackPosition(int32_t index) {
    AudioVoice* v = nullptr;
    if (Audio_IsPlayQueue(index)) {
        // A play queue has no position of its own, so a voice playing it answers instead.
        v = Audio_FindVoiceOfSound(index);
    } else if (!IsInstance(index)) {
        const SoundAsset* s = Audio_FindSound(index);
        // A sound that is not an instance reports its start offset, not the progress of a voice.
        return s ? s->startPosition : 0.0f;
    } else {
        v = Audio_FindVoice(index);
    }
    SoundAsset* s = SoundOfInstance(v);
    if (!s) return 0.0f;
    const uint32_t source = Audio_VoiceSource(v);
    if (!s->Managed()) {
        float seconds = 0.0f;
        alGetSourcef(source, AL_SEC_OFFSET, &seconds);
        return seconds;
    }
    if (v->stoppedByRequest) return 0.0f;
    // The sample rate may not have been read yet, and the result is divided by it.
    if (s->sampleRate <= 0) COggAudio_ReadInfo(s);
    SOggChannel* channel = COggAudio_FindChannel(v->sourceSlot);
    COggThread* thread = COggAudio_GetThread(v->sourceSlot);
    if (!channel || !thread || s->sampleRate <= 0) return 0.0f;
    std::deque<OggPositionList> lists;
    int32_t offset = 0, queued = 0, processed = 0;
    {
        // The positions and the source's counters are read under one lock, so that they describe
        // the same moment. The list is copied so that the sums below need no lock.
        std::lock_guard lock(thread->Mutex());
        lists = channel->bufferPositions;
        alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
        alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
        alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    }
    if (lists.empty()) return 0.0f;
    // bufferPositions has a list per queued buffer, oldest first, so skipping the processed ones
    // finds the buffer now heard. A count past the end falls back to the last list.
    const OggPositionList& list = size_t(processed) < lists.size() ? lists[size_t(processed < 0 ? 0 : processed)] : lists.back();
    std::pair<int64_t, int64_t> pair{0, 0};
    // An entry pairs a sample offset with the stream position heard there, and the last one not
    // past the offset wins. With entries (0, 94000) and (2000, 0), as after a loop back to the
    // start, offset 6800 gives 0 + 6800 - 2000 = 4800 samples, or 0.1 s at 48000 Hz.
    for (const auto& entry : list)
        if (entry.first <= offset) pair = entry;
    return float(double(pair.second + offset - pair.first) / double(s->sampleRate));
}

float Audio_GetLength(int32_t index) {
    SoundAsset* s = IsInstance(index) ? SoundOfInstance(Audio_FindVoice(index)) : Audio_FindSound(index);
    if (!s) return -1.0f;
    // The length is worked out once and then kept; until that succeeds, later calls try again.
    if (s->length > 0) return s->length;
    if (s->Managed()) {
        COggAudio_ReadInfo(s);
    } else if (s->deviceBuffer > 0) {
        const uint32_t b = uint32_t(s->deviceBuffer);
        int32_t size = 0, bits = 0, channels = 0, frequency = 0;
        alGetBufferi(b, AL_SIZE, &size);
        alGetBufferi(b, AL_BITS, &bits);
        alGetBufferi(b, AL_CHANNELS, &channels);
        alGetBufferi(b, AL_FREQUENCY, &frequency);
        // One check covers the four queries above, as the error stays set until it is read.
        if (alGetError() != AL_NO_ERROR) return -1.0f;
        // Bytes to frames to seconds: 176400 bytes of 16-bit stereo are 176400 / 2 / 2 = 44100
        // frames, which is 1 second at 44100 Hz. The tests also keep the divisors from being 0.
        if (channels > 0 && bits >= 8 && frequency > 0) s->length = float(size / channels / (bits / 8)) / float(frequency);
    }
    return s->length;
}

void Audio_SetLoop(int32_t instance, bool loop) {
    if (!IsInstance(instance)) return;
    AudioVoice* v = Audio_FindVoice(instance);
    // SoundOfInstance comes first because it also rules out a null voice, which the next test
    // reads.
    if (!SoundOfInstance(v) || Audio_IsPlayQueue(v->sound) || !Live(v)) return;
    v->loop = loop ? 1 : 0;
    // v->loop is stored in both cases, so Audio_GetLoop need not ask the channel or the source.
    if (v->managed)
        COggAudio_SetLooping(v->sourceSlot, loop);
    else
        alSourcei(Audio_VoiceSource(v), AL_LOOPING, loop ? 1 : 0);
}

void Audio_SetLowpass(int32_t instance, float cutoff, float resonance) {
    if (!IsInstance(instance)) return;
    AudioVoice* v = Audio_FindVoice(instance);
    if (!Live(v)) return;
    alSourceLowpass(Audio_VoiceSource(v), cutoff, resonance);
}

bool Audio_GetLoop(int32_t instance) {
    if (!IsInstance(instance)) return false;
    const AudioVoice* v = Audio_FindVoice(instance);
    return SoundOfInstance(v) && !Audio_IsPlayQueue(v->sound) && Live(v) && v->loop != 0;
}

void Audio_SetLoopStart(int32_t index, double t) {
    if (IsInstance(index)) {
        AudioVoice* v = Audio_FindVoice(index);
        SoundAsset* s = SoundOfInstance(v);
        if (s && !Audio_IsPlayQueue(v->sound)) VoiceLoopStart(v, s, t);
        return;
    }
    SoundAsset* s = Audio_FindSound(index);
    if (!s || Audio_IsPlayQueue(index)) return;
    // The limit below falls back to the length, so it is fetched before it is used.
    if (s->length <= 0) Audio_GetLength(index);
    // Because of this limit the order of calls matters: to move a loop from 2..5 to 7..9 the end
    // must be set first, or the start stops at 5.
    const double e = s->loopEnd > 0 ? s->loopEnd : double(s->length);
    s->loopStart = std::min(std::max(t, 0.0), e);
    // The voices start from the sound's clamped value, but VoiceLoopStart limits it again by a
    // voice's own end, so they may end up with different points.
    ForVoicesOf(index, [s](AudioVoice* v) { VoiceLoopStart(v, s, s->loopStart); });
}

void Audio_SetLoopEnd(int32_t index, double t) {
    if (IsInstance(index)) {
        AudioVoice* v = Audio_FindVoice(index);
        SoundAsset* s = SoundOfInstance(v);
        if (s && !Audio_IsPlayQueue(v->sound)) VoiceLoopEnd(v, s, t);
        return;
    }
    SoundAsset* s = Audio_FindSound(index);
    if (!s || Audio_IsPlayQueue(index)) return;
    if (s->length <= 0) Audio_GetLength(index);
    // A positive end is raised to the start, so to move a loop to an earlier range the start must
    // be set first: with a start of 2, an end of 1.5 becomes 2.
    s->loopEnd = std::min(std::max(t, t > 0 ? s->loopStart : 0.0), double(s->length));
    ForVoicesOf(index, [s](AudioVoice* v) { VoiceLoopEnd(v, s, s->loopEnd); });
}

namespace {
// A sound's stored loop point, or a live instance's own.
double LoopPoint(int32_t index, double SoundAsset::*ofSound, double AudioVoice::*ofVoice) {
    if (!IsInstance(index)) {
        const SoundAsset* s = Audio_FindSound(index);
        return s ? s->*ofSound : 0.0;
    }
    const AudioVoice* v = Audio_FindVoice(index);
    // An instance that is stopping reads as 0, although its voice still holds the value.
    return Live(v) ? v->*ofVoice : 0.0;
}
}  // namespace

double Audio_GetLoopStart(int32_t index) { return LoopPoint(index, &SoundAsset::loopStart, &AudioVoice::loopStart); }
double Audio_GetLoopEnd(int32_t index) { return LoopPoint(index, &SoundAsset::loopEnd, &AudioVoice::loopEnd); }

void Audio_SetInstanceListenerMask(int32_t instance, uint32_t mask) {
    if (!IsInstance(instance)) return;
    AudioVoice* v = Audio_FindVoice(instance);
    if (!v) return;
    // The voice keeps a copy, as COggAudio_Resume passes it on again when it restarts the source.
    v->listenerMask = mask;
    alSourceListenerMask(Audio_VoiceSource(v), mask);
}

uint32_t Audio_GetInstanceListenerMask(int32_t instance) {
    const AudioVoice* v = IsInstance(instance) ? Audio_FindVoice(instance) : nullptr;
    // An unknown instance reports mask 1, the same value COggAudio_Resume uses when it has no
    // voice.
    return v ? v->listenerMask : 1u;
}

bool Audio_IsVoicePlaying(const AudioVoice* v) {
    const SoundAsset* s = SoundOfInstance(v);
    if (!v || !v->active || !s) return false;
    // A stream's source can be idle while the decoder fills its buffers, so its state proves
    // nothing. An active managed voice counts as playing until COggAudio_Update releases it.
    if (s->Managed()) return true;
    int32_t state = 0;
    alGetSourcei(Audio_VoiceSource(v), AL_SOURCE_STATE, &state);
    // A paused voice still counts as playing; Audio_IsPaused tells the two apart.
    return state == int32_t(AL_PLAYING) || state == int32_t(AL_PAUSED);
}

bool Audio_Exists(int32_t index) {
    if (!IsInstance(index)) return Audio_FindSound(index) != nullptr;
    return Audio_IsVoicePlaying(Audio_FindVoice(index));
}

bool Audio_IsPlaying(int32_t index) {
    if (IsInstance(index)) return Audio_IsVoicePlaying(Audio_FindVoice(index));
    // A voice that is stopping no longer counts for its sound, though it still does when asked for
    // by its own instance index.
    for (AudioVoice* v : Audio_State().voices)
        if (v->sound == index && v->stopping == 0 && Audio_IsVoicePlaying(v)) return true;
    return false;
}

bool Audio_IsPaused(int32_t index) {
    auto paused = [](const AudioVoice* v) {
        int32_t state = 0;
        alGetSourcei(Audio_VoiceSource(v), AL_SOURCE_STATE, &state);
        return state == int32_t(AL_PAUSED);
    };
    if (IsInstance(index)) {
        const AudioVoice* v = Audio_FindVoice(index);
        return v && paused(v);
    }
    // One paused voice is enough, even while others of the same sound go on playing.
    for (AudioVoice* v : Audio_State().voices)
        if (v->sound == index && v->active && paused(v)) return true;
    return false;
}

int32_t Audio_GetType(int32_t index) {
    const SoundAsset* s = Audio_FindSound(IsInstance(index) ? index % kSoundIndexSpan : index);
    return s ? (s->streamedFromFile ? 1 : 0) : -1;
}

const char* Audio_GetName(int32_t index) {
    // An instance goes by the name of its sound, so its index is first swapped for the sound's.
    if (IsInstance(index)) {
        const AudioVoice* v = Audio_FindVoice(index);
        if (!v) return nullptr;
        index = v->sound;
    }
    const std::vector<std::string>& names = Sound_Tables().names;
    // The pointer leads into the names table, so it must not be kept across Audio_AddSound or
    // Sound_FreeTables, which can move or free the strings.
    return index >= 0 && size_t(index) < names.size() ? names[size_t(index)].c_str() : nullptr;
}

int32_t Audio_FindSoundByName(const char* name) {
    SoundTables& t = Sound_Tables();
    const std::vector<std::string>& names = t.names;
    // The index is built from names and reused between calls, so code that changes names has to
    // call nameIndex.Forget, as Audio_AddSound does, or the search may answer from old entries.
    return t.nameIndex.Find(names.data(), int32_t(names.size()), name,
                            [&](int32_t i) { return names[size_t(i)].c_str(); });
}
