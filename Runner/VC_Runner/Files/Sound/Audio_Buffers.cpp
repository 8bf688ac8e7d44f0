/*
 * Makes sounds at run time from script samples, files or decoders, and captures samples from
 * recording devices. A sound's index is its table's base constant plus its slot, and an emptied
 * slot can be reused. Each block given to a play queue first becomes a buffer sound, is then
 * queued on the voice's source, and is freed once draining finds it processed, leaving a notice if
 * the queue asked for them. Queue details, notices and recorders share one function-local state
 * beside the sound tables, so the queue details must stay the same length as their table or be
 * grown before use.
 */
#include "Audio_Buffers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>

#include "Audio_Capture.h"
#include "Audio_ExtensionHost.h"
#include "QBOpenAL.h"
#include "QBOpenAL_Device.h"
#include "Sound_System.h"

namespace {

// What a play queue keeps beside its sound record (same slot as the record).
struct PlayQueueInfo {
    // 1 means 8-bit samples; any other value is handled as 16-bit.
    int32_t sampleSize = 2;
    int32_t channels = 0;  // 0 mono, 1 stereo, 2 3D (played as mono)
    // Stays set after the voice has moved on to another sound, so users compare voice->sound with
    // the queue's index before acting on it.
    AudioVoice* voice = nullptr;
    bool notify = false;
};

struct AudioRecorder {
    uint32_t sampleRate = 16000;
    uint32_t format = AL_FORMAT_MONO16;
    std::string deviceName;
    bool recording = false;
    ALCdevice_struct* device = nullptr;
};

struct RunTimeSounds {
    std::vector<PlayQueueInfo> queues;  // parallel to the play-queue table
    std::deque<PlayQueueNotice> notices;
    std::vector<std::unique_ptr<AudioRecorder>> recorders;
    std::vector<std::string> deviceNames;
    // Tells a null device list apart from one that starts with an empty name.
    bool haveFirstName = false;
    std::string firstName;
};

RunTimeSounds& RunTime() {
    static RunTimeSounds state;
    return state;
}

// Gives the lowest empty slot, or a new one at the end: {A, null, B} gives 1, {A, B} gives 2. The
// slot is still null on return, so the caller must fill it before anything else takes a slot.
template <typename T>
size_t TakeSlot(std::vector<T*>& table) {
    for (size_t i = 0; i < table.size(); ++i)
        if (!table[i]) return i;
    table.push_back(nullptr);
    return table.size() - 1;
}

SoundAsset* QueueRecord(int32_t queue, PlayQueueInfo** info) {
    std::vector<SoundAsset*>& table = Sound_Tables().playQueues;
    // Subtracting in 64 bits keeps a very negative index from overflowing; it just becomes a
    // negative slot and is refused.
    const int64_t slot = int64_t(queue) - kFirstPlayQueue;
    if (slot < 0 || slot >= int64_t(table.size()) || !table[size_t(slot)]) return nullptr;
    std::vector<PlayQueueInfo>& queues = RunTime().queues;
    // Growing may move the elements, so it comes before the pointer is taken. That pointer holds
    // only until the list grows again.
    if (queues.size() < table.size()) queues.resize(table.size());
    if (info) *info = &queues[size_t(slot)];
    return table[size_t(slot)];
}

void StopVoicesOf(int32_t sound) {
    for (AudioVoice* v : Audio_State().voices)
        if (v->sound == sound) Audio_StopVoice(v, true);
}

// The slot must hold a record. Voices playing it are not stopped here, so callers that free a
// sound in use do that first.
void FreeBufferSoundRecord(size_t slot) {
    std::vector<SoundAsset*>& table = Sound_Tables().bufferSounds;
    SoundAsset* record = table[slot];
    if (record->deviceBuffer > 0) {
        const uint32_t id = uint32_t(record->deviceBuffer);
        alDeleteBuffers(1, &id);
        // Reading the error also clears it, so a refused delete is not blamed on the next call
        // that checks.
        alGetError();  // a buffer still queued somewhere stays with the context until it goes
    }
    delete record;
    table[slot] = nullptr;
}

// The buffer sound playing this device buffer: freed, and its script buffer returned.
int32_t FreeBufferSoundOfDeviceBuffer(uint32_t id) {
    std::vector<SoundAsset*>& table = Sound_Tables().bufferSounds;
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i] && table[i]->deviceBuffer == int32_t(id))
            return Audio_FreeBufferSound(kFirstBufferSound + int32_t(i));
    // The same -1 a notice uses for having no script buffer.
    return -1;
}

// Null for an index out of range, an empty slot or a recorder that is not running, so callers need
// this one test.
AudioRecorder* RecordingRecorder(int32_t r) {
    auto& recorders = RunTime().recorders;
    if (r < 0 || size_t(r) >= recorders.size() || !recorders[size_t(r)] || !recorders[size_t(r)]->recording)
        return nullptr;
    return recorders[size_t(r)].get();
}

void CloseRecorder(std::unique_ptr<AudioRecorder>& slot) {
    // Needs a filled slot. Resetting it at the end lets a later recording use the same index
    // again.
    alcCaptureStop(slot->device);
    alcCaptureCloseDevice(slot->device);
    slot.reset();
}

}  // namespace

// ---- Buffer sounds ------------------------------------------------------------------------

int32_t Audio_CreateBufferSound(const uint8_t* memory, int64_t size, int32_t bufferIndex, int32_t sampleSize,
                                int32_t rate, int64_t offset, int64_t length, int32_t channels) {
    std::vector<SoundAsset*>& table = Sound_Tables().bufferSounds;
    // The record goes into the table before the device buffer exists, so each failure below must
    // delete it and null the slot again.
    const size_t slot = TakeSlot(table);
    table[slot] = new SoundAsset;
    SoundAsset* record = table[slot];
    uint32_t id = 0;
    alGenBuffers(1, &id);
    if (Audio_CheckALError("Audio_CreateBufferSound(1)") != AL_NO_ERROR || id == 0) {
        delete record;
        table[slot] = nullptr;
        return -1;
    }
    record->deviceBuffer = int32_t(id);
    uint32_t format = sampleSize == 1 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    // Only 1 selects stereo. Both 0 and 2 stay mono, which OpenAL needs to place a sound in space.
    if (channels == 1) format = sampleSize == 1 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
    // Checked here too (64-bit sums): the data the copy reads must lie inside the block.
    const bool inside = memory && offset >= 0 && length > 0 && length <= INT32_MAX && offset <= size &&
                        length <= size - offset;
    // A range outside the block leaves copy null. The upload is then made with size 0 and the test
    // after it takes the failure path.
    void* copy = inside ? std::malloc(size_t(length)) : nullptr;
    if (copy) std::memcpy(copy, memory + offset, size_t(length));
    alBufferData(id, format, copy, inside ? int32_t(length) : 0, rate);
    if (Audio_CheckALError("Audio_CreateBufferSound(2)") != AL_NO_ERROR || !copy) {
        std::free(copy);
        alDeleteBuffers(1, &id);
        alGetError();
        delete record;
        table[slot] = nullptr;
        std::printf("audio_create_buffer_sound: can't create buffer from this data - please check the parameters");
        return -1;
    }
    // From here on the copy is not freed by this function, while the failure path above frees it
    // itself. So the call belongs after the upload is known to have worked.
    alBufferOwnData(id);
    record->channels = channels == 1 ? 2 : 1;
    // Bytes divided by bytes per frame: 32000 bytes of 16-bit stereo are 32000 / (2 * 2) = 8000
    // frames, which at 16000 Hz last 0.5 seconds.
    const int64_t frames = length / (int64_t(sampleSize == 1 ? 1 : 2) * record->channels);
    record->length = float(frames) / float(rate);
    record->sampleRate = rate;
    record->sourceBuffer = uint32_t(bufferIndex);
    return kFirstBufferSound + int32_t(slot);
}

int32_t Audio_FreeBufferSound(int32_t index) {
    std::vector<SoundAsset*>& table = Sound_Tables().bufferSounds;
    const int64_t slot = int64_t(index) - kFirstBufferSound;
    if (slot < 0 || slot >= int64_t(table.size()) || !table[size_t(slot)]) return -1;
    // OpenAL refuses to delete a buffer that a source still uses, so the voices stop before the
    // record goes.
    StopVoicesOf(index);
    // Read now, because the record is deleted on the next line.
    const int32_t buffer = int32_t(table[size_t(slot)]->sourceBuffer);
    FreeBufferSoundRecord(size_t(slot));
    return buffer;
}

// ---- Play queues --------------------------------------------------------------------------

int32_t Audio_CreatePlayQueue(int32_t sampleSize, int32_t rate, int32_t channels, bool notify) {
    std::vector<SoundAsset*>& table = Sound_Tables().playQueues;
    const size_t slot = TakeSlot(table);
    auto* record = new SoundAsset;
    // A queue has no samples of its own; they arrive as separate buffer sounds on its voice's
    // source.
    record->deviceBuffer = -1;
    record->channels = 1;
    record->length = 0.0f;
    record->sampleRate = rate;
    table[slot] = record;
    std::vector<PlayQueueInfo>& queues = RunTime().queues;
    if (queues.size() < table.size()) queues.resize(table.size());
    // Overwrites whatever an earlier queue left in a reused slot, its voice pointer included.
    queues[slot] = PlayQueueInfo{sampleSize, channels, nullptr, notify};
    const int32_t index = kFirstPlayQueue + int32_t(slot);
    std::printf("create queue %d\n", index);
    return index;
}

int32_t Audio_QueueBuffer(int32_t queue, const uint8_t* memory, int64_t size, int32_t bufferIndex, int64_t offset,
                          int64_t length) {
    PlayQueueInfo* info = nullptr;
    SoundAsset* record = QueueRecord(queue, &info);
    if (!record) {
        std::printf("audio_queue_buffer_sound: Invalid queue id: %d\n", queue);
        return -1;
    }
    // Size, rate and channels come from the queue and not the caller, because OpenAL wants the
    // buffers queued on one source to share a format.
    const int32_t sound = Audio_CreateBufferSound(memory, size, bufferIndex, info->sampleSize, record->sampleRate,
                                                  offset, length, info->channels);
    SoundAsset* bufferSound = Sound_TableLookup(sound);
    if (sound < kFirstBufferSound || !bufferSound) {
        std::printf("audio_queue_buffer_sound: Invalid buffer sound id: %d\n", sound);
        return -1;
    }
    AudioVoice* v = info->voice;
    // A voice is kept while it still plays this queue. One that is stopping or has gone to another
    // sound is replaced by a newly allocated voice.
    if (!v || v->stopping != 0 || v->sound != queue) {
        v = Audio_AllocateVoice(queue, 10.0f);
        if (!v) {
            // The buffer sound is already in its table but on no source, so draining would never
            // find it; it has to be freed here.
            Audio_FreeBufferSound(sound);
            std::printf("audio_queue_buffer_sound: Failed to find free voice\n");
            return -1;
        }
        SoundSystemState& st = Audio_State();
        v->stopping = 0;
        // The instance number is given per voice and not per buffer: further buffers queued on the
        // same live voice return the same number.
        v->instance = st.nextInstance++;
        v->sound = queue;
        v->priority = 10.0f;
        v->loop = 0;
        v->offset = -1.0f;
        v->pitch = 1.0f;
        v->listenerMask = st.defaultListenerMask;
        GainRamp_Init(&v->gain, 1.0f);
        v->emitter = nullptr;
        v->active = true;
        const uint32_t s = Audio_VoiceSource(v);
        // A source holding a single static buffer rejects queued ones. Setting buffer 0 empties it
        // so that the queueing below can work.
        alSourcei(s, AL_BUFFER, 0);
        alSourcef(s, AL_GAIN, Audio_VoiceGain(v));
        alSourcef(s, AL_PITCH, Audio_VoicePitch(v));
        AudioBusGraph* graph = AudioBusGraph_Get();
        alSourceBus(s, graph ? graph->GetMainBus() : nullptr);
        // Relative to the listener at distance zero, so listener movement neither pans nor fades
        // the queue, even for the 3D channel setting.
        alSourcei(s, AL_SOURCE_RELATIVE, 1);
        alSource3f(s, AL_POSITION, 0, 0, 0);
        info->voice = v;
    }
    const uint32_t s = Audio_VoiceSource(v);
    const uint32_t id = uint32_t(bufferSound->deviceBuffer);
    alSourceQueueBuffers(s, 1, &id);
    Audio_CheckALError("audio_queue_buffer_sound (queueing buffer)");
    // A looping source reports no buffers as processed, so with looping on the queue would never
    // drain.
    alSourcei(s, AL_LOOPING, 0);
    return v->instance;
}

// Takes finished buffers off the voice's source, oldest first, and frees the buffer sound behind
// each one. The queue argument is the index written in the notices; whether notices are made at
// all depends on the queue that v->sound names at this moment.
void Audio_DrainProcessedBuffers(AudioVoice* v, int32_t queue, bool shutdown) {
    if (!v) return;
    PlayQueueInfo* info = nullptr;
    const bool isQueue = Audio_IsPlayQueue(v->sound) && QueueRecord(v->sound, &info);
    const bool notify = isQueue && info->notify;
    const uint32_t s = Audio_VoiceSource(v);
    int32_t processed = 0;
    alGetSourcei(s, AL_BUFFERS_PROCESSED, &processed);
    for (int32_t i = 0; i < processed; ++i) {
        uint32_t id = 0;
        alSourceUnqueueBuffers(s, 1, &id);
        // Unqueueing comes first because a buffer still on a source can't be deleted. The voice
        // carries the queue's index and not the buffer sound's, so freeing the sound does not stop
        // the queue.
        const int32_t buffer = FreeBufferSoundOfDeviceBuffer(id);
        if (notify) RunTime().notices.push_back(PlayQueueNotice{queue, buffer, uint8_t(shutdown ? 1 : 0)});
    }
}

void Audio_DrainPlayQueues() {
    std::vector<SoundAsset*>& table = Sound_Tables().playQueues;
    for (size_t i = 0; i < table.size(); ++i) {
        PlayQueueInfo* info = nullptr;
        const int32_t queue = kFirstPlayQueue + int32_t(i);
        // The last test skips a voice that has since been given to another sound, whose buffers
        // are not this queue's to drain.
        if (QueueRecord(queue, &info) && info->voice && info->voice->sound == queue)
            Audio_DrainProcessedBuffers(info->voice, queue, false);
    }
}

bool Audio_FreePlayQueue(int32_t queue) {
    PlayQueueInfo* info = nullptr;
    if (!QueueRecord(queue, &info)) return false;
    AudioVoice* v = info->voice;
    if (v && v->sound == queue) {
        const uint32_t s = Audio_VoiceSource(v);
        // Playing and stopping at once marks every queued buffer processed.
        alSourcePlay(s);
        alSourceStop(s);
        // Must run while the queue's record exists and the voice still names it, since the drain
        // looks up the notify flag through both. The notices are marked as shutdown.
        Audio_DrainProcessedBuffers(v, queue, true);
        Audio_StopVoice(v, true);
        v->sound = -1;  // the voice no longer belongs to the freed queue
    }
    const size_t slot = size_t(queue - kFirstPlayQueue);
    delete Sound_Tables().playQueues[slot];
    Sound_Tables().playQueues[slot] = nullptr;
    // Drops the voice pointer as well, so a new queue in this slot can't pick up the old voice.
    RunTime().queues[slot] = PlayQueueInfo{};
    return true;
}

int32_t Audio_CountQueueNotices() { return int32_t(RunTime().notices.size()); }

// Hands over the notices in the order the buffers finished and leaves none behind, so each is
// delivered once.
std::vector<PlayQueueNotice> Audio_TakeQueueNotices() {
    std::vector<PlayQueueNotice> out(RunTime().notices.begin(), RunTime().notices.end());
    RunTime().notices.clear();
    return out;
}

// ---- Streams ------------------------------------------------------------------------------

int32_t Audio_CreateStream(const char* path) {
    std::vector<SoundAsset*>& table = Sound_Tables().streams;
    const size_t slot = TakeSlot(table);
    auto* record = new SoundAsset;
    record->deviceBuffer = 0;
    record->channels = 1;
    record->length = 0.0f;
    record->streamedFromFile = true;
    record->decodedWhilePlaying = true;
    // A null path gives an empty name. The file is not opened here, so a missing file does not
    // make this call fail.
    record->fileName = path ? path : "";
    record->filePath = record->fileName;
    table[slot] = record;
    return kFirstStream + int32_t(slot);
}

int32_t Audio_CreateDecodedStream(const AudioStreamDecoder& d) {
    // Everything is checked before the decoder is taken over, so a refusal leaves the source with
    // the caller.
    if (!d.open || !d.read || !d.seek || !d.close || d.rate < 8000 || d.rate > 192000 || (d.channels != 1 && d.channels != 2) ||
        d.frames <= 0)
        return -1;
    std::vector<SoundAsset*>& table = Sound_Tables().streams;
    const size_t slot = TakeSlot(table);
    auto* record = new SoundAsset;
    record->deviceBuffer = 0;
    record->decodedWhilePlaying = true;
    record->fileName = d.name ? d.name : "";
    record->sampleRate = d.rate;
    record->channels = d.channels;
    record->totalSamples = d.frames;
    // Divided as doubles to keep long streams exact: 96000 frames at 48000 Hz give 2 seconds.
    record->length = float(double(d.frames) / d.rate);
    // The table is copied; its name is the record's.
    auto* copy = new AudioStreamDecoder(d);
    copy->name = nullptr;
    // The deleter runs when the last holder lets go, so a holder of this pointer can keep decoding
    // after the record itself is deleted. Only then is the source released, and the table copy
    // after it.
    record->decoder = std::shared_ptr<const AudioStreamDecoder>(copy, [](const AudioStreamDecoder* t) {
        if (t->release) t->release(t->source);
        delete t;
    });
    table[slot] = record;
    return kFirstStream + int32_t(slot);
}

int32_t Audio_DestroyStream(int32_t index) {
    if (index < kFirstStream || index >= kFirstInstance) {
        std::printf("audio_destroy_stream : Invalid stream id: %d\n", index);
        return -1;
    }
    std::vector<SoundAsset*>& table = Sound_Tables().streams;
    const size_t slot = size_t(index - kFirstStream);
    if (slot >= table.size()) {
        std::printf("invalid vector subscript");
        return -1;
    }
    SoundAsset* record = table[slot];
    // A stream already marked for deletion counts as gone, so destroying it twice gives 1 and then
    // -1.
    if (!record || record->deleted) return -1;
    StopVoicesOf(index);
    record->deleted = true;  // freed by the stream manager once no channel plays it
    return 1;
}

// ---- Recording ----------------------------------------------------------------------------

int32_t Audio_EnumerateRecorders() {
    RunTimeSounds& st = RunTime();
    const char* list = QBOpenAL_EnumerateCaptureDevices();
    // The first name stands for the whole list: while it is unchanged, the names from the last
    // reading are kept.
    if (st.haveFirstName && list && st.firstName == list) return int32_t(st.deviceNames.size());
    st.haveFirstName = list != nullptr;
    st.firstName = list ? list : "";
    st.deviceNames.clear();
    // The list is a run of zero-terminated names closed by an empty one: "A\0B\0\0" gives A and B.
    // Each step skips a name and its terminator.
    for (const char* p = list; p && *p; p += std::strlen(p) + 1) st.deviceNames.emplace_back(p);
    return int32_t(st.deviceNames.size());
}

int32_t Audio_GetRecorderName(int32_t d, std::string* name) {
    // Refreshes the list first, so the index is checked against the names read below.
    const int32_t n = Audio_EnumerateRecorders();
    if (d >= 0 && d < n) {
        if (!RunTime().deviceNames[size_t(d)].empty()) {
            if (name) *name = RunTime().deviceNames[size_t(d)];
            return 0;
        }
        std::printf("audio_get_recorder_info: device %d no longer attached\n", d);
        return 1;
    }
    std::printf("audio_get_recorder_info: device %d not available\n", d);
    return 1;
}

int32_t Audio_StartRecording(int32_t d) {
    RunTimeSounds& st = RunTime();
    const int32_t n = Audio_EnumerateRecorders();
    if (d < 0 || d >= n) {
        std::printf("audio_start_recording: device %d out of range\n", d);
        return -1;
    }
    const std::string name = st.deviceNames[size_t(d)];
    if (name.empty()) {
        std::printf("audio_start_recording: device %d not available\n", d);
        return -1;
    }
    size_t slot = st.recorders.size();
    // A recorder is known by its device name and not by the index passed in, since that index can
    // change meaning when devices come and go. Finding none leaves slot at the list's size.
    for (size_t i = 0; i < st.recorders.size(); ++i)
        if (st.recorders[i] && st.recorders[i]->deviceName == name) slot = i;
    if (slot == st.recorders.size()) {
        // Looks for an empty slot first, so running recorders keep their indexes.
        for (slot = 0; slot < st.recorders.size() && st.recorders[slot]; ++slot) {}
        if (slot == st.recorders.size()) st.recorders.emplace_back();
        // The capture buffer holds 32000 samples, which at 16000 Hz is 2 seconds of sound between
        // reads.
        ALCdevice_struct* device = alcCaptureOpenDevice(name.c_str(), 16000, AL_FORMAT_MONO16, 32000);
        Audio_CheckALError("alcCaptureOpenDevice");
        // The slot is still empty at this point, so a failed open costs nothing and the next
        // attempt can use it.
        if (!device) {
            std::printf("audio_start_recording : Unable to open recording device '%s'\n", name.c_str());
            return -1;
        }
        st.recorders[slot] = std::make_unique<AudioRecorder>();
        st.recorders[slot]->device = device;
        st.recorders[slot]->deviceName = name;
    } else if (st.recorders[slot]->recording) {
        std::printf("audio_start_recording: device %d already recording\n", d);
        return -1;
    }
    alcCaptureStart(st.recorders[slot]->device);
    Audio_CheckALError("alcCaptureStart");
    st.recorders[slot]->recording = true;
    return int32_t(slot);
}

int32_t Audio_StopRecording(int32_t r) {
    if (!RecordingRecorder(r)) {
        std::printf("audio_stop_recording : recorder %d is not currently recording\n", r);
        return -1;
    }
    // Closes the device instead of pausing it, so the next start on this device opens it again and
    // may get another index.
    CloseRecorder(RunTime().recorders[size_t(r)]);
    return 0;
}

int32_t Audio_CountRecordingChannels() { return int32_t(RunTime().deviceNames.size()); }

int32_t Audio_RecordedDataSize(int32_t r) {
    AudioRecorder* recorder = RecordingRecorder(r);
    if (!recorder) return 0;
    int32_t samples = 0;
    alcGetIntegerv(recorder->device, ALC_CAPTURE_SAMPLES, 1, &samples);
    // Samples are 16-bit mono, so 800 waiting samples are 1600 bytes.
    return samples * 2;
}

void Audio_TakeRecordedData(int32_t r, uint8_t* destination, int32_t bytes) {
    AudioRecorder* recorder = RecordingRecorder(r);
    if (!recorder || !destination || bytes < 2) return;
    // An odd last byte is left unwritten: 5 bytes ask for 2 samples. Asking for more than has been
    // captured is an error in OpenAL, so bytes should not exceed what Audio_RecordedDataSize
    // reports.
    alcCaptureSamples(recorder->device, destination, bytes / 2);
}

void Audio_ReleaseRecorders() {
    RunTimeSounds& st = RunTime();
    for (auto& recorder : st.recorders)
        if (recorder) CloseRecorder(recorder);
    st.recorders.clear();
    st.deviceNames.clear();
    // Forces the next enumeration to read the device names afresh.
    st.haveFirstName = false;
    st.firstName.clear();
}

void Audio_ReleaseRunTimeSounds() {
    Audio_ReleaseRecorders();
    std::vector<SoundAsset*>& buffers = Sound_Tables().bufferSounds;
    for (size_t i = 0; i < buffers.size(); ++i)
        if (buffers[i]) FreeBufferSoundRecord(i);
    // Only the details kept beside the records go here; the queue records themselves stay in the
    // sound tables.
    RunTime().queues.clear();
    RunTime().notices.clear();
}
