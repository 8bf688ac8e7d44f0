/*
 * Runs sound playback on top of OpenAL: a fixed pool of AL sources is handed to voices, and a play
 * request becomes a configured source plus an instance number. Audio_PlaySound obtains a voice
 * from Audio_AllocateVoice, fills it in, copies its settings to the source and starts it through
 * AL or the Ogg manager. Audio_Tick then moves ramps, fades, emitter positions and listener values
 * forward, so it has to run regularly. State lives in the object behind Audio_State. Audio_Init
 * must come before playback, and Audio_Release tears down what it built.
 */
#include "Sound_System.h"

#include <cmath>
#include <cstdio>

#include "Audio_Buffers.h"
#include "Audio_Groups.h"
#include "Audio_SyncGroup.h"
#include "Ogg_Audio.h"
#include "QBOpenAL.h"
#include "QBOpenAL_Device.h"

// The state is a function-local static, so it is built on the first call and callers share that
// one object by reference.
SoundSystemState& Audio_State() {
    static SoundSystemState state;
    return state;
}

int32_t Audio_SourceCount() { return int32_t(Audio_State().sourceIds.size()); }
// A slot outside the list yields 0, which also covers the time after DeleteSources has emptied the
// list.
uint32_t Audio_SourceId(int32_t slot) {
    const SoundSystemState& st = Audio_State();
    return slot >= 0 && size_t(slot) < st.sourceIds.size() ? st.sourceIds[size_t(slot)] : 0;
}
uint32_t Audio_VoiceSource(const AudioVoice* v) { return v ? Audio_SourceId(v->sourceSlot) : 0; }

namespace {
constexpr int32_t kOggThreads = 4;
// Given to a voice that is fading out, so that it ranks below ordinary priorities when
// Audio_AllocateVoice looks for a voice to take over.
constexpr float kFadePriority = -1000000000.0f;

bool IsPlayQueue(int32_t sound) { return Audio_IsPlayQueue(sound); }

int32_t SourceState(const AudioVoice* v) {
    // Starts at 0, which matches none of the AL states, so a query that writes nothing reads as
    // neither playing, paused nor stopped.
    int32_t state = 0;
    alGetSourcei(Audio_VoiceSource(v), AL_SOURCE_STATE, &state);
    return state;
}

// Replaces the id list and sizes the Ogg manager for the same n sources, so a voice's sourceSlot
// means the same channel in both. Old sources must already be deleted, because assign overwrites
// their ids.
void GenerateSources(int32_t n) {
    SoundSystemState& st = Audio_State();
    st.sourceCount = n;
    st.voiceLimit = n - 1;
    st.sourceIds.assign(size_t(n), 0);
    alGenSources(n, st.sourceIds.data());
    if (uint32_t e = alGetError()) std::printf("OpenAL error: %d (%s)\n", int32_t(e), "Generating AL sources");
    COggAudio_Setup(kOggThreads, n);
    st.voiceLimit = n;
}

void DeleteSources() {
    SoundSystemState& st = Audio_State();
    if (st.sourceIds.empty()) return;
    // Buffers are detached first so that no source still refers to one when it is deleted.
    // Clearing the ids afterwards makes a second call return at once.
    for (uint32_t id : st.sourceIds) alSourcei(id, AL_BUFFER, 0);
    alDeleteSources(int32_t(st.sourceIds.size()), st.sourceIds.data());
    if (uint32_t e = alGetError()) std::printf("OpenAL error: %d (%s)\n", int32_t(e), "Deleting AL sources");
    st.sourceIds.clear();
}

// Frees the voice objects themselves, so pointers held elsewhere, such as in emitter voice lists,
// must be dropped or no longer used by then.
void FreeVoices() {
    for (AudioVoice* v : Audio_State().voices) delete v;
    Audio_State().voices.clear();
}

// Drains the processed buffers of a voice's source (play queues keep theirs in the queue).
void DrainProcessed(const AudioVoice* v) {
    const uint32_t s = Audio_VoiceSource(v);
    int32_t processed = 0;
    alGetSourcei(s, AL_BUFFERS_PROCESSED, &processed);
    // Takes off exactly the number of buffers reported as processed, one at a time, since AL
    // refuses to unqueue a buffer it has not finished. The ids are discarded.
    for (int32_t i = 0; i < processed; ++i) {
        uint32_t b = 0;
        alSourceUnqueueBuffers(s, 1, &b);
    }
}

void ApplyPosition(uint32_t s, float maxDistance, const float* position, const float* velocity, float reference,
                   float factor) {
    alSourcef(s, AL_MAX_DISTANCE, maxDistance);
    // Turning relative mode off makes the position a world position. It must be set each time,
    // because the source may last have served a non-positional sound that turned it on.
    alSourcei(s, AL_SOURCE_RELATIVE, 0);
    alSource3f(s, AL_POSITION, position[0], position[1], position[2]);
    alSource3f(s, AL_VELOCITY, velocity[0], velocity[1], velocity[2]);
    alSourcef(s, AL_REFERENCE_DISTANCE, reference);
    alSourcef(s, AL_ROLLOFF_FACTOR, factor);
    alSourcei(s, AL_DISTANCE_MODEL, Audio_FalloffModelToAL());
}

// Copies the voice's settings to its source before playback. Gain, pitch, start offset and loop
// values are read from the voice, so Audio_PlaySound must fill those fields and v->emitter
// beforehand.
void ConfigureSource(AudioVoice* v, const SoundAsset* sound, const SoundPlayParams& p, AudioEmitter* emitter) {
    const uint32_t s = Audio_VoiceSource(v);
    if (sound->Managed()) {
        // The Ogg manager feeds a streamed sound, so source looping left over from an earlier
        // sound is switched off here.
        alSourcei(s, AL_LOOPING, 0);
    } else if (!IsPlayQueue(v->sound)) {
        // The buffer goes on before the offset and loop points, as those refer to positions within
        // it. Play queues skip this branch because their buffers are queued on the source, and
        // setting AL_BUFFER would replace that queue.
        alSourcei(s, AL_BUFFER, sound->deviceBuffer > 0 ? sound->deviceBuffer : 0);
        alSourcef(s, AL_SEC_OFFSET, Audio_VoiceStartOffset(v));
        alSourcei(s, AL_LOOPING, v->loop);
        if (v->loop) alSourcei(s, AL_LOOP_COUNT, v->loopCount);
        alSourceLoopPoint(s, AL_LOOP_START, v->loopStart);
        alSourceLoopPoint(s, AL_LOOP_END, v->loopEnd);
    }
    alSourcef(s, AL_GAIN, Audio_VoiceGain(v));
    alSourcef(s, AL_PITCH, Audio_VoicePitch(v));
    AudioBusGraph* graph = AudioBusGraph_Get();
    // The emitter's own bus wins, then the graph's main bus, and with no graph the source gets a
    // null bus.
    AudioBusNode* bus = emitter && emitter->GetBus() ? emitter->GetBus() : graph ? graph->GetMainBus() : nullptr;
    alSourceBus(s, bus);
    alPlayListenerMask(v->listenerMask);
    // Kind 1 takes a fixed position from the request with zero velocity; kind 2 takes position,
    // velocity and falloff from the emitter.
    if (p.kind == 1) {
        const float still[3] = {0, 0, 0};
        ApplyPosition(s, p.maxDistance, p.position, still, p.referenceDistance, p.factor);
    } else if (p.kind == 2 && emitter) {
        ApplyPosition(s, emitter->maxDistance, emitter->position, emitter->velocity, emitter->referenceDistance,
                      emitter->factor);
    } else {
        alSourcef(s, AL_MAX_DISTANCE, 100000.0f);
        // Without a position the source sits at the listener's own origin, so its distance stays
        // zero wherever the listener moves.
        alSourcei(s, AL_SOURCE_RELATIVE, 1);
        alSource3f(s, AL_POSITION, 0, 0, 0);
        alSource3f(s, AL_VELOCITY, 0, 0, 0);
    }
}

// Starts playback by one of three routes: a play queue's source plays what is already queued, a
// managed sound goes to the Ogg manager, and other sounds need a device buffer. The voice becomes
// active only if its route succeeded.
bool StartVoice(AudioVoice* v, SoundAsset* sound) {
    const uint32_t s = Audio_VoiceSource(v);
    bool started = false;
    if (IsPlayQueue(v->sound)) {
        alPlayListenerMask(v->listenerMask);
        alSourcePlay(s);
        started = true;
    } else if (sound->Managed()) {
        started = Audio_OggManager().PlaySound(sound, v) != -1;
    } else if (sound->deviceBuffer > 0) {
        alBufferName(uint32_t(sound->deviceBuffer), Audio_GetName(v->sound) ? Audio_GetName(v->sound) : "");
        alSourcePlay(s);
        started = true;
    }
    if (started) {
        v->stoppedByRequest = false;
        v->managed = sound->Managed();
        v->active = true;
    } else if (v->emitter) {
        // A failed start undoes the AddVoice done by Audio_PlaySound, so the emitter keeps no
        // pointer to a voice that never played.
        v->emitter->RemoveVoice(v);
        v->emitter = nullptr;
    }
    return started;
}

// Streamed voices are paused by the Ogg manager through their slot number. For the rest only a
// source that is really playing is paused, so a finished or already paused one is left as it is.
void PauseVoice(AudioVoice* v) {
    if (!v || !v->active) return;
    if (!Sound_TableLookup(v->sound)) return;
    if (v->managed) return COggAudio_Pause(v->sourceSlot);
    if (SourceState(v) != int32_t(AL_PLAYING)) return;
    alSourcePause(Audio_VoiceSource(v));
    if (uint32_t e = alGetError()) std::printf("Error pausing sound %d error code %d\n", v->sound, int32_t(e));
}

void ResumeVoice(AudioVoice* v) {
    if (!v || !v->active) return;
    if (!Sound_TableLookup(v->sound)) return;
    if (v->managed) return COggAudio_Resume(v->sourceSlot, v);
    if (SourceState(v) != int32_t(AL_PAUSED)) return;
    // The listener mask is supplied again because it is set ahead of each alSourcePlay, not
    // remembered from the first start.
    alPlayListenerMask(v->listenerMask);
    alSourcePlay(Audio_VoiceSource(v));
    if (uint32_t e = alGetError()) std::printf("Error resuming sound %d error code %d\n", v->sound, int32_t(e));
}
}  // namespace

// ---- Start-up, tick and shut-down ---------------------------------------------------------

uint32_t Audio_CheckALError(const char* tag) {
    // alGetError also clears the stored error, so this call both reports and resets it. A later
    // check then speaks only about the AL calls made in between.
    const uint32_t e = alGetError();
    if (e != AL_NO_ERROR) {
        if (tag)
            std::printf("OpenAL error: %d (%s)\n", int32_t(e), tag);
        else
            std::printf("OpenAL error: %d\n", int32_t(e));
    }
    return e;
}

// The AL layer is opened first because the sources, the distance model and the bus graph build on
// it. An existing bus graph or listener object is kept, but the listener's values return to their
// defaults.
void Audio_Init() {
    SoundSystemState& st = Audio_State();
    QBOpenAL_Init(nullptr, nullptr);
    Audio_CheckALError("Initialising AL");
    if (!AudioBusGraph_Get()) AudioBusGraph_Create();
    if (!st.listener) st.listener = new AudioListener;
    // Audio_Release puts voiceLimit back to kInitialSourceCount - 1, so a restart asks for
    // kInitialSourceCount sources here.
    GenerateSources(st.voiceLimit + 1);
    alDistanceModel(AL_INVERSE_DISTANCE);
    *st.listener = AudioListener{};
    Audio_CheckALError("Audio_Init");
    st.started = true;
}

// Advances the whole system by one step. The clock is taken before the group and gain ramps so
// that they work from the same time, and the listener is applied before voices and emitters are
// refreshed.
void Audio_Tick() {
    SoundSystemState& st = Audio_State();
    ALContext* context = alcGetCurrentContext();
    // After a device change the context is detached from the closed device before a new one is
    // opened. The bus graph is then told the new frequency and channel count.
    if (QBOpenAL_DeviceChanged() && context && alcGetContextsDevice(context)) {
        alcCloseDevice(alcGetContextsDevice(context));
        alcSetContextsDevice(context, nullptr);
        ALCdevice_struct* device = QBOpenAL_OpenDevice();
        alcSetContextsDevice(context, device);
        if (AudioBusGraph* graph = AudioBusGraph_Get())
            graph->NotifyDeviceChanged(DeviceFormat{int32_t(device->frequency), device->channelCount});
    }
    SoundEndQueue_Get().Collect();
    st.audioClock = Audio_Now();
    QBOpenAL_SetUpdateTime(st.audioClock);
    AudioGroupTable_Update();
    AudioListener_Apply();
    if (uint32_t e = alGetError()) std::printf("OpenAL error: %d (%s)\n", int32_t(e), "Audio_Tick Start");
    COggAudio_Update(st.voices);
    Audio_UpdateSyncGroups();
    std::vector<int32_t>& ramping = Sound_Tables().rampingGains;
    // Finished or vanished sounds are removed by moving the last entry into their place, so the
    // index stays put to examine the moved one. With entries 7, 9, 12 and 7 finished, the list
    // becomes 12, 9 and index 0 is read again.
    for (size_t i = 0; i < ramping.size();) {
        SoundAsset* s = Sound_TableLookup(ramping[i]);
        if (s) GainRamp_Update(&s->gain, st.audioClock);
        if (s && st.audioClock < s->gain.endTime) {
            ++i;
            continue;
        }
        if (s) s->gainRamping = false;
        ramping[i] = ramping.back();
        ramping.pop_back();
    }
    for (AudioVoice* v : st.voices) {
        // A soft stop counts ticks. Stopping goes from 1 to 2 on the first tick; on the second it
        // becomes 3 and the voice is stopped for real, having spent the time between at zero gain.
        // A streamed voice still at 3 on the third tick returns to 0.
        if (v->stopping != 0) {
            const int32_t c = v->stopping;
            v->stopping = c + 1 > 3 ? 0 : c + 1;
            if (c + 1 <= 3 && c == 2) Audio_StopVoice(v, true);
        } else if (v->active) {
            GainRamp_Update(&v->gain, st.audioClock);
            // Gain is rewritten each tick, which also carries changes in the sound's, emitter's or
            // group's gain to a playing voice.
            if (v->active && v->stopping == 0 && v->sourceSlot >= 0)
                alSourcef(Audio_VoiceSource(v), AL_GAIN, Audio_VoiceGain(v));
        }
    }
    for (size_t e = 0; e < st.emitters.size(); ++e) {
        AudioEmitter* emitter = st.emitters[e];
        if (!emitter || !emitter->inUse) continue;
        const size_t n = emitter->voices.size();
        // The size is checked again on each round besides the count taken at the start, so a list
        // that shrinks meanwhile is not read past its end.
        for (size_t i = 0; i < n && i < emitter->voices.size(); ++i) {
            AudioVoice* v = emitter->voices[i];
            if (!v) continue;
            const SoundAsset* sound = Sound_TableLookup(v->sound);
            bool plays = v->active && sound;
            // For a streamed voice the active flag alone decides. For others the source is asked,
            // because a buffer can play to its end without anything here being told.
            if (plays && !sound->Managed()) {
                const int32_t state = SourceState(v);
                plays = state == int32_t(AL_PLAYING) || state == int32_t(AL_PAUSED);
            }
            if (plays) {
                const uint32_t s = Audio_VoiceSource(v);
                // This is where positions and velocities stored by the emitter setters reach
                // voices that are already playing.
                alSource3f(s, AL_POSITION, emitter->position[0], emitter->position[1], emitter->position[2]);
                alSource3f(s, AL_VELOCITY, emitter->velocity[0], emitter->velocity[1], emitter->velocity[2]);
                if (uint32_t err = alGetError()) std::printf("Error updating audio emitter %d\n", int32_t(err));
            } else {
                v->active = false;
                v->stopping = 0;
                v->stoppedByRequest = false;
                v->emitter = nullptr;
                // The slot is emptied instead of erased, so the indexes of this loop stay valid
                // and AddVoice can fill it later.
                emitter->voices[i] = nullptr;
            }
        }
    }
    Audio_DrainPlayQueues();
    if (uint32_t e = alGetError()) std::printf("OpenAL error: %d (%s)\n", int32_t(e), "Audio_Tick End");
}

// Shuts down in dependency order: voices stop while their sounds and emitters still exist, then
// streaming and sync groups end, then the device and sources go. Voice objects are deleted only
// after their last users, and the context last of the AL objects.
void Audio_Release() {
    SoundSystemState& st = Audio_State();
    for (AudioVoice* v : st.voices) Audio_StopVoice(v, true);
    COggAudio_Shutdown();
    Audio_FreeSyncGroups();
    Audio_ReleaseRunTimeSounds();
    ALContext* context = alcGetCurrentContext();
    if (context) {
        alcCloseDevice(alcGetContextsDevice(context));
        alcSetContextsDevice(context, nullptr);
    }
    DeleteSources();
    delete st.listener;
    st.listener = nullptr;
    AudioGroupTable_Free();
    for (AudioEmitter* e : st.emitters) delete e;
    st.emitters.clear();
    Sound_FreeTables();
    FreeVoices();
    SoundEndQueue_Get().Reset();
    // The returned entries are thrown away, so ended sounds still waiting are not reported after a
    // restart.
    SoundEndQueue_Get().Take();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    // The next game's start opens the audio layer again.
    QBOpenAL_ForgetInit();
    AudioBusGraph_Destroy();
    st.sourceCount = kInitialSourceCount;
    st.voiceLimit = kInitialSourceCount - 1;
    st.started = false;
}

// Changing the count rebuilds the pool: all voices are stopped and deleted, so instance numbers
// handed out earlier no longer find anything. Asking for the current count returns early and
// leaves playing sounds alone.
void Audio_SetChannelCount(int32_t n) {
    SoundSystemState& st = Audio_State();
    const int32_t m = n < 2 ? 2 : n > kMaxSourceCount ? kMaxSourceCount : n;
    const int32_t c = m + m % 4;
    if (c == st.sourceCount) return;
    std::printf("Audio setting channel count to %d\n", c);
    for (AudioVoice* v : st.voices) Audio_StopVoice(v, true);
    COggAudio_Shutdown();
    Audio_FreeSyncGroups();
    DeleteSources();
    // Emitters outlive this call, so their voice pointers are cleared before FreeVoices deletes
    // the objects behind them.
    for (AudioEmitter* e : st.emitters)
        if (e) e->voices.clear();
    FreeVoices();
    SoundEndQueue_Get().Reset();
    GenerateSources(c);
}

// Models 1 to 8 are offsets from AL_DISTANCE_MODEL, so 1 gives AL_INVERSE_DISTANCE and 2 gives
// AL_INVERSE_DISTANCE_CLAMPED. Zero turns distance falloff off.
void Audio_SetFalloffModel(int32_t m) {
    Audio_State().falloffModel = m;
    if (m == 0)
        alDistanceModel(AL_NONE);
    else if (m >= 1 && m <= 8)
        alDistanceModel(AL_DISTANCE_MODEL + uint32_t(m));
    else
        std::printf("Attempting to set audio falloff to unknown model\n");
}

// Repeats the mapping of Audio_SetFalloffModel for the per-source setting in ApplyPosition; the
// two must stay in step.
int32_t Audio_FalloffModelToAL() {
    const int32_t m = Audio_State().falloffModel;
    if (m == 0) return AL_NONE;
    if (m >= 1 && m <= 8) return int32_t(AL_DISTANCE_MODEL) + m;
    std::printf("Audio falloff is an unknown model\n");
    return -1;
}

int32_t Audio_CountEndedSounds() { return int32_t(SoundEndQueue_Get().Count()); }
// The caller provides room for every waiting entry, which Audio_CountEndedSounds reports. Taking
// them empties the result into out in queue order.
void Audio_TakeEndedSounds(EndedSound* out) {
    for (const EndedSound& e : SoundEndQueue_Get().Take()) *out++ = e;
}

int32_t Audio_CountSounds() {
    SoundTables& t = Sound_Tables();
    // Empty table slots are not counted, so the total matches the number of indexes
    // Audio_ListSounds writes.
    int32_t n = 0;
    for (auto* table : {&t.assets, &t.bufferSounds, &t.playQueues, &t.streams})
        for (SoundAsset* s : *table) n += s ? 1 : 0;
    return n;
}

void Audio_ListSounds(int32_t* out) {
    SoundTables& t = Sound_Tables();
    // Each table owns a range of kSoundIndexSpan indexes, and base moves on even past an empty
    // table. Slot 2 of the second table is listed as kSoundIndexSpan + 2, so the table order here
    // is part of the numbering.
    int32_t base = 0;
    for (auto* table : {&t.assets, &t.bufferSounds, &t.playQueues, &t.streams}) {
        for (size_t i = 0; i < table->size(); ++i)
            if ((*table)[i]) *out++ = base + int32_t(i);
        base += kSoundIndexSpan;
    }
}

int32_t Audio_CountSources() {
    ALContext* c = alcGetCurrentContext();
    if (!c) return 0;
    // The source list belongs to the context, so its mutex is held for the whole walk.
    std::lock_guard lock(c->mutex);
    int32_t n = 0;
    for (ALSource* s = c->sourcesHead; s; s = s->next) ++n;
    return n;
}

// ---- Voices and playback ------------------------------------------------------------------

AudioVoice* Audio_FindVoice(int32_t instance) {
    for (AudioVoice* v : Audio_State().voices)
        if (v->active && v->stopping == 0 && v->instance == instance) return v;
    return nullptr;
}

// Unlike Audio_FindVoice this also accepts an inactive voice, which Audio_AllocateVoice needs to
// find a play queue that holds buffers but has not started.
AudioVoice* Audio_FindVoiceOfSound(int32_t sound) {
    for (AudioVoice* v : Audio_State().voices)
        if (v->sound == sound && v->stopping == 0) return v;
    return nullptr;
}

// Looks for a voice in order of cost: the queue's own voice, an idle or finished one, a new one on
// an unused source, and finally one taken from a lower priority sound. Returns null if none can be
// had.
AudioVoice* Audio_AllocateVoice(int32_t sound, float priority) {
    SoundSystemState& st = Audio_State();
    const SoundAsset* record = Audio_FindSound(sound);
    if (!record) return nullptr;
    const bool newManaged = record->Managed();
    if (IsPlayQueue(sound)) {
        // A play queue must get back the voice it already has, because its buffers are queued on
        // that voice's source. If it is playing or paused the request is refused.
        if (AudioVoice* v = Audio_FindVoiceOfSound(sound)) {
            const SoundAsset* own = Sound_TableLookup(v->sound);
            if (!v->active || !own) return v;
            const int32_t state = SourceState(v);
            if (!own->Managed() && state != int32_t(AL_PLAYING) && state != int32_t(AL_PAUSED)) return v;
            std::printf("Warning: Can only play one instance of each audio queue.\n");
            return nullptr;
        }
    }
    for (AudioVoice* v : st.voices) {
        if (IsPlayQueue(v->sound)) {
            int32_t queued = -1;
            alGetSourcei(Audio_VoiceSource(v), AL_BUFFERS_QUEUED, &queued);
            // An inactive play queue can still hold queued buffers, and giving its source to
            // another sound would lose them.
            if (queued > 0) continue;
        }
        if (!v->active && v->stopping == 0) return v;
        // Streamed voices are not judged by source state here; they become free once their active
        // flag is cleared.
        if (v->managed) continue;
        const int32_t state = SourceState(v);
        // The sound ran out on its own while the voice was still marked active, so it is released
        // first to detach its buffers and emitter.
        if (state == int32_t(AL_STOPPED) || state == int32_t(AL_INITIAL)) {
            Audio_ReleaseVoice(v);
            return v;
        }
    }
    // Voices are appended and later cleared together, so a new voice's position in the list is
    // also its source slot. They are created on demand until the limit or the number of sources is
    // reached.
    const int32_t n = int32_t(st.voices.size());
    if (n < st.voiceLimit && n < int32_t(st.sourceIds.size())) {
        auto* v = new AudioVoice;
        v->sourceSlot = n;
        v->listenerMask = st.defaultListenerMask;
        st.voices.push_back(v);
        return v;
    }
    AudioVoice* victim = nullptr;
    float threshold = priority;
    for (AudioVoice* v : st.voices) {
        if (!v->active) {
            victim = v;
            break;
        }
        // The comparison is strict, so equal priority never gives way. A request at 10 against
        // active voices at 10, 5 and 3 lowers the threshold to 5, then 3, and takes the last. A
        // streamed voice yields only to another streamed sound.
        if (threshold > v->priority && (!v->managed || newManaged)) {
            victim = v;
            threshold = v->priority;
        }
    }
    if (!victim) return nullptr;
    Audio_StopVoice(victim, true);
    return victim;
}

// Returns a new instance number, or -1 on failure. Sound, group and emitter are checked before a
// voice is allocated, because allocation may cut off another sound.
int32_t Audio_PlaySound(const SoundPlayParams& p) {
    SoundSystemState& st = Audio_State();
    SoundAsset* sound = Audio_FindSound(p.sound);
    AudioEmitter* emitter = p.kind == 2 ? Audio_FindEmitter(p.emitter) : nullptr;
    if (!sound) {
        std::printf("Error: No sound found for asset index %d\n", p.sound);
        return -1;
    }
    if (!AudioGroup_IsLoaded(sound->group)) {
        const char* name = Audio_GetName(p.sound);
        std::printf("Error: Audio group for %s (%d) is not loaded\n", name ? name : "", sound->group);
        return -1;
    }
    if (p.kind == 2 && !emitter) {
        std::printf("Error: No emitter found for index %d\n", p.emitter);
        return -1;
    }
    const float priority = float(p.priority);
    AudioVoice* v = Audio_AllocateVoice(p.sound, priority);
    if (!v) return -1;
    // Reports and clears older errors, so the check after the start concerns this sound alone.
    Audio_CheckALError("Before playing sound");
    v->stopping = 0;
    v->instance = st.nextInstance++;
    v->sound = p.sound;
    v->priority = priority;
    v->offset = p.offset;
    v->pitch = p.pitch;
    v->listenerMask = p.listenerMask;
    // A count of 0 returns plays once.
    v->loop = IsPlayQueue(p.sound) ? 0 : uint8_t(p.loop && p.loopCount != 0 ? 1 : 0);
    // Any negative count is stored as -1, so -5 and -1 behave alike.
    v->loopCount = p.loopCount < 0 ? -1 : p.loopCount;
    GainRamp_Init(&v->gain, p.gain);
    v->emitter = emitter;
    v->loopStart = sound->loopStart;
    v->loopEnd = sound->loopEnd;
    // The link is made before StartVoice, which removes it again if the start fails.
    if (emitter) emitter->AddVoice(v);
    ConfigureSource(v, sound, p, emitter);
    alSourceLowpass(Audio_VoiceSource(v), 0, 1);  // a filter belongs to the instance that set it
    if (!StartVoice(v, sound)) return -1;
    Audio_CheckALError("After playing sound");
    // Registered only once the start succeeded, so a failed play produces no ended sound. Play
    // queues are left out because they report their buffers individually.
    if (!IsPlayQueue(p.sound)) SoundEndQueue_Get().Started(Audio_VoiceSource(v), v->instance, p.sound);
    return v->instance;
}

// An immediate stop halts the source and frees the voice now; otherwise it is silenced and
// Audio_Tick finishes the stop. An inactive play queue is accepted too, since it may still have
// buffers to let go.
void Audio_StopVoice(AudioVoice* v, bool immediate) {
    if (!v || (!v->active && !IsPlayQueue(v->sound))) return;
    const uint32_t s = Audio_VoiceSource(v);
    if (immediate) {
        // A voice already fading reported its stop when the fade began, so it must not be reported
        // twice.
        if (!IsPlayQueue(v->sound) && v->stopping == 0) SoundEndQueue_Get().Stopped(s);
        v->stoppedByRequest = true;
        if (!Sound_TableLookup(v->sound)) return;
        if (v->managed) {
            COggAudio_Stop(v->sourceSlot);  // released by the manager once the channel stopped
            return;
        }
        alSourceStop(s);
        if (uint32_t e = alGetError()) std::printf("Error stopping sound %d error code %d\n", v->sound, int32_t(e));
        Audio_ReleaseVoice(v);
        return;
    }
    if (v->stopping != 0) return;
    // From here Audio_Tick counts the voice down and no longer refreshes its gain, which is why
    // the zero gain is written to the source below.
    v->stopping = 1;
    GainRamp_Set(&v->gain, 0.0f, 0);
    v->priority = kFadePriority;
    alSourcef(s, AL_GAIN, Audio_VoiceGain(v));
    if (!IsPlayQueue(v->sound)) SoundEndQueue_Get().Stopped(s);
}

// Makes the voice reusable but leaves it in the list with its slot and sound number. Processed
// buffers are drained before AL_BUFFER is set to 0, since that detaches the whole queue. The
// source must not be playing by then.
void Audio_ReleaseVoice(AudioVoice* v) {
    if (!v) return;
    v->active = false;
    v->stopping = 0;
    v->stoppedByRequest = false;
    if (v->emitter) {
        v->emitter->RemoveVoice(v);
        v->emitter = nullptr;
    }
    // A play queue's finished buffers are reported as it lets them go.
    if (IsPlayQueue(v->sound))
        Audio_DrainProcessedBuffers(v, v->sound, true);
    else
        DrainProcessed(v);
    alSourcei(Audio_VoiceSource(v), AL_BUFFER, 0);
}

// Numbers from kFirstInstance up name one playing instance; smaller ones name a sound and stop all
// its voices. Both use the soft stop.
void Audio_StopSound(int32_t index) {
    if (index >= kFirstInstance) {
        Audio_StopVoice(Audio_FindVoice(index), false);
        return;
    }
    for (AudioVoice* v : Audio_State().voices)
        if (v->sound == index && !v->stoppedByRequest) Audio_StopVoice(v, false);
}

void Audio_StopAll(bool immediate) {
    for (AudioVoice* v : Audio_State().voices) Audio_StopVoice(v, immediate);
}

// Uses the same split between instance and sound numbers as Audio_StopSound.
void Audio_Pause(int32_t index) {
    if (index >= kFirstInstance) return PauseVoice(Audio_FindVoice(index));
    for (AudioVoice* v : Audio_State().voices)
        if (v->sound == index) PauseVoice(v);
}
void Audio_Resume(int32_t index) {
    if (index >= kFirstInstance) return ResumeVoice(Audio_FindVoice(index));
    for (AudioVoice* v : Audio_State().voices)
        if (v->sound == index) ResumeVoice(v);
}
void Audio_PauseAll() {
    for (AudioVoice* v : Audio_State().voices) PauseVoice(v);
}
void Audio_ResumeAll() {
    for (AudioVoice* v : Audio_State().voices) ResumeVoice(v);
}

// Multiplies the voice, sound, emitter and group gains, with 1 standing in for a missing sound or
// emitter. For example 0.5 * 0.8 * 1 * 0.5 gives 0.2. Master gain is not included, as it is set on
// the listener.
float Audio_VoiceGain(const AudioVoice* v) {
    const SoundAsset* s = Sound_TableLookup(v->sound);
    const float sound = s ? GainRamp_Get(&s->gain) : 1.0f;
    const float emitter = v->emitter ? v->emitter->gain : 1.0f;
    const float group = s ? AudioGroup_GetGain(s->group) : 1.0f;
    return GainRamp_Get(&v->gain) * sound * emitter * group;
}

float Audio_VoicePitch(const AudioVoice* v) {
    const SoundAsset* s = Sound_TableLookup(v->sound);
    return (s ? s->pitch : 1.0f) * v->pitch * (v->emitter ? v->emitter->pitch : 1.0f);
}

float Audio_VoiceStartOffset(const AudioVoice* v) {
    // An offset of exactly -1 means none was given and falls back to the sound's own start
    // position; 0 is a real offset and is kept.
    if (v->offset != -1.0f) return v->offset;
    const SoundAsset* s = Sound_TableLookup(v->sound);
    return s ? s->startPosition : 0.0f;
}

// ---- Emitters -----------------------------------------------------------------------------

void AudioEmitter::Reset() {
    for (int i = 0; i < 3; ++i) position[i] = velocity[i] = 0.0f;
    referenceDistance = 100.0f;
    maxDistance = 100000.0f;
    factor = 1.0f;
    gain = 1.0f;
    pitch = 1.0f;
    listenerMask = Audio_State().defaultListenerMask;
    voices.clear();
    if (AudioBusGraph* graph = AudioBusGraph_Get()) graph->RouteEmitterToMain(this);
}

// Fills an empty slot before growing the list. It does not set v->emitter; the caller keeps the
// two sides of the link in step.
void AudioEmitter::AddVoice(AudioVoice* v) {
    for (AudioVoice*& slot : voices)
        if (!slot) {
            slot = v;
            return;
        }
    voices.push_back(v);
}

void AudioEmitter::RemoveVoice(AudioVoice* v) {
    // Clears the slot without shrinking the list, so a loop over the emitter's voices by index can
    // go on.
    for (AudioVoice*& slot : voices)
        if (slot == v) slot = nullptr;
}

void AudioEmitter::OnBusChanged(AudioBusNode* node) {
    // Moves voices that are already active; later ones pick up the bus in ConfigureSource.
    for (AudioVoice* v : voices)
        if (v && v->active) alSourceBus(Audio_VoiceSource(v), node);
}

AudioEmitter* Audio_FindEmitter(int32_t index) {
    // -1 is treated as no emitter and gives no warning, unlike other indexes out of range. A freed
    // emitter also comes back as null.
    if (index == -1) return nullptr;
    std::vector<AudioEmitter*>& emitters = Audio_State().emitters;
    if (index < 0 || size_t(index) >= emitters.size()) {
        std::printf("Warning: Invalid audio emitter index (%d)\n", index);
        return nullptr;
    }
    AudioEmitter* e = emitters[size_t(index)];
    return e && e->inUse ? e : nullptr;
}

int32_t Audio_CreateEmitter() {
    std::vector<AudioEmitter*>& emitters = Audio_State().emitters;
    for (size_t i = 0; i < emitters.size(); ++i) {
        // Freed emitters are reused in place, so other indexes never shift, but an old index may
        // come to name a new emitter.
        if (!emitters[i]->inUse) {
            emitters[i]->Reset();
            emitters[i]->inUse = true;
            return int32_t(i);
        }
    }
    auto* e = new AudioEmitter;
    e->Reset();
    e->inUse = true;
    emitters.push_back(e);
    return int32_t(emitters.size() - 1);
}

bool Audio_IsEmitterInUse(int32_t index) { return Audio_FindEmitter(index) != nullptr; }

namespace {
// Calls f for each voice of the emitter that plays and is not fading out.
template <typename F>
void ForLiveVoices(AudioEmitter* e, F f) {
    // Walks a copy of the list, so f may add or remove voices without disturbing the loop.
    for (AudioVoice* v : std::vector<AudioVoice*>(e->voices))
        if (v && v->active && v->stopping == 0 && v->sourceSlot >= 0) f(v);
}
// NaN fails the comparison as well, so it becomes 0 like a negative value.
float NonNegative(double x) { return x > 0.0 ? float(x) : 0.0f; }
}  // namespace

// Live voices fade out through the soft stop. The object stays allocated for Audio_CreateEmitter
// to reuse, so voices still fading keep a valid emitter pointer.
int32_t Audio_FreeEmitter(int32_t index) {
    AudioEmitter* e = Audio_FindEmitter(index);
    if (!e) return 1;
    ForLiveVoices(e, [](AudioVoice* v) { Audio_StopSound(v->instance); });
    if (AudioBusGraph* graph = AudioBusGraph_Get()) graph->RouteEmitterToMain(e);
    e->inUse = false;
    return 0;
}

int32_t Audio_SetEmitterPosition(int32_t index, double x, double y, double z) {
    AudioEmitter* e = Audio_FindEmitter(index);
    if (!e) return 1;
    // Only stored here; the next Audio_Tick passes it to the playing sources.
    e->position[0] = float(x), e->position[1] = float(y), e->position[2] = float(z);
    return 0;
}

int32_t Audio_SetEmitterVelocity(int32_t index, double x, double y, double z) {
    AudioEmitter* e = Audio_FindEmitter(index);
    if (!e) return 1;
    e->velocity[0] = float(x), e->velocity[1] = float(y), e->velocity[2] = float(z);
    return 0;
}

int32_t Audio_SetEmitterFalloff(int32_t index, double reference, double maximum, double factor) {
    AudioEmitter* e = Audio_FindEmitter(index);
    if (!e) return 1;
    e->referenceDistance = float(reference);
    e->maxDistance = float(maximum);
    e->factor = float(factor);
    // Falloff is pushed to live voices at once because Audio_Tick refreshes only position and
    // velocity from the emitter.
    ForLiveVoices(e, [e](AudioVoice* v) {
        const uint32_t s = Audio_VoiceSource(v);
        alSourcef(s, AL_REFERENCE_DISTANCE, e->referenceDistance);
        alSourcef(s, AL_MAX_DISTANCE, e->maxDistance);
        alSourcef(s, AL_ROLLOFF_FACTOR, e->factor);
    });
    return 0;
}

int32_t Audio_SetEmitterGain(int32_t index, double gain) {
    AudioEmitter* e = Audio_FindEmitter(index);
    if (!e) return 1;
    e->gain = NonNegative(gain);
    ForLiveVoices(e, [](AudioVoice* v) { alSourcef(Audio_VoiceSource(v), AL_GAIN, Audio_VoiceGain(v)); });
    return 0;
}

int32_t Audio_SetEmitterPitch(int32_t index, double pitch) {
    AudioEmitter* e = Audio_FindEmitter(index);
    if (!e) return 1;
    e->pitch = NonNegative(pitch);
    // Audio_Tick does not rewrite pitch, so without this a playing voice would keep its old one.
    ForLiveVoices(e, [](AudioVoice* v) { alSourcef(Audio_VoiceSource(v), AL_PITCH, Audio_VoicePitch(v)); });
    return 0;
}

int32_t Audio_SetEmitterListenerMask(int32_t index, uint32_t mask) {
    AudioEmitter* e = Audio_FindEmitter(index);
    if (!e) return 1;
    e->listenerMask = mask;
    ForLiveVoices(e, [mask](AudioVoice* v) {
        // Stored on the voice as well, so ResumeVoice starts the source again with the new mask.
        v->listenerMask = mask;
        alSourceListenerMask(Audio_VoiceSource(v), mask);
    });
    return 0;
}

// Returns 1 if the emitter, the graph or the bus is absent, and changes nothing in that case.
int32_t Audio_SetEmitterBus(int32_t index, int32_t bus) {
    AudioEmitter* e = Audio_FindEmitter(index);
    AudioBusGraph* graph = AudioBusGraph_Get();
    AudioBusNode* node = graph ? graph->FindBus(bus) : nullptr;
    if (!e || !node) return 1;
    graph->RouteEmitter(e, node);
    return 0;
}

int32_t Audio_GetEmitterPosition(int32_t index, float* out) {
    const AudioEmitter* e = Audio_FindEmitter(index);
    if (!e) return 1;
    for (int i = 0; i < 3; ++i) out[i] = e->position[i];
    return 0;
}
int32_t Audio_GetEmitterVelocity(int32_t index, float* out) {
    const AudioEmitter* e = Audio_FindEmitter(index);
    if (!e) return 1;
    for (int i = 0; i < 3; ++i) out[i] = e->velocity[i];
    return 0;
}
int32_t Audio_GetEmitterGain(int32_t index, float* out) {
    const AudioEmitter* e = Audio_FindEmitter(index);
    if (!e) return 1;
    *out = e->gain;
    return 0;
}
int32_t Audio_GetEmitterPitch(int32_t index, float* out) {
    const AudioEmitter* e = Audio_FindEmitter(index);
    if (!e) return 1;
    *out = e->pitch;
    return 0;
}
int32_t Audio_GetEmitterListenerMask(int32_t index, uint32_t* out) {
    const AudioEmitter* e = Audio_FindEmitter(index);
    if (!e) return 1;
    *out = e->listenerMask;
    return 0;
}
int32_t Audio_GetEmitterBus(int32_t index, int32_t* out) {
    const AudioEmitter* e = Audio_FindEmitter(index);
    if (!e) return 1;
    *out = e->GetBus() ? e->GetBus()->GetId() : 0;
    return 0;
}

// ---- Listener -----------------------------------------------------------------------------

int32_t Audio_GetListenerCount() { return 1; }

// Writes 12 floats: position in 0 to 2, velocity in 3 to 5, look-at in 6 to 8 and up in 9 to 11.
// Only index 0 exists.
int32_t Audio_GetListenerData(int32_t index, float* out) {
    const AudioListener* l = Audio_State().listener;
    if (index != 0 || !l) return 1;
    for (int i = 0; i < 3; ++i) {
        out[i] = l->position[i];
        out[3 + i] = l->velocity[i];
        out[6 + i] = l->lookAt[i];
        out[9 + i] = l->up[i];
    }
    return 0;
}

// Takes effect in the next Audio_Tick, through AudioListener_Apply.
void Audio_SetListenerPosition(float x, float y, float z) {
    if (AudioListener* l = Audio_State().listener) {
        l->position[0] = x, l->position[1] = y, l->position[2] = z;
    }
}

void AudioListener_Apply() {
    const AudioListener* l = Audio_State().listener;
    if (!l) return;
    // Each value is set and checked on its own: one refused value does not keep the others back.
    alListener3f(AL_POSITION, l->position[0], l->position[1], l->position[2]);
    if (uint32_t e = alGetError()) std::printf("Error setting listener position %d\n", int32_t(e));
    alListener3f(AL_VELOCITY, l->velocity[0], l->velocity[1], l->velocity[2]);
    if (uint32_t e = alGetError()) std::printf("Error setting listener velocity %d\n", int32_t(e));
    // AL expects both orientation vectors in one array of six, the facing direction first and up
    // second.
    const float orientation[6] = {l->lookAt[0], l->lookAt[1], l->lookAt[2], l->up[0], l->up[1], l->up[2]};
    alListenerfv(AL_ORIENTATION, orientation);
    if (uint32_t e = alGetError()) std::printf("Error setting listener orientation %d\n", int32_t(e));
}

void Audio_SetMasterGain(int32_t listener, float gain) {
    AudioListener* l = Audio_State().listener;
    if (listener != 0 || !l) return;
    // Negative values become 0. The gain goes to AL right away, since AudioListener_Apply does not
    // send it.
    l->gain = gain > 0.0f ? gain : 0.0f;
    alListenerf(AL_GAIN, l->gain);
}

float Audio_GetMasterGain(int32_t listener) {
    const AudioListener* l = Audio_State().listener;
    return listener == 0 && l ? l->gain : 0.0f;
}
