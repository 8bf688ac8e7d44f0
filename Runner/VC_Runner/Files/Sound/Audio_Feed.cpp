/*
 * Plays samples handed over in pieces through an OpenAL source with a queue of buffers. Opening
 * places a source on the main bus; each push first deletes the buffers already played, then queues
 * a copy of the new samples and starts the source if it is not running. The feed number is the
 * source's id, 0 standing for none, and all state lives in the source and its queue.
 */
#include "Audio_Feed.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "AudioBusGraph.h"
#include "Audio_Interface.h"
#include "QBOpenAL.h"
#include "QBOpenAL_Device.h"

namespace {

bool Ready() { return !Audio_IsOff() && Audio_State().started && alcGetCurrentContext(); }

// The buffers the mixer is done with go.
void DropPlayed(uint32_t feed) {
    int32_t played = 0;
    alGetSourcei(feed, AL_BUFFERS_PROCESSED, &played);
    for (int32_t i = 0; i < played; ++i) {
        uint32_t id = 0;
        // OpenAL refuses to delete a buffer that is still queued, so each one is unqueued first,
        // oldest first.
        alSourceUnqueueBuffers(feed, 1, &id);
        if (id) alDeleteBuffers(1, &id);
    }
}

}  // namespace

int32_t Audio_FeedRate() {
    if (!Ready()) return 0;
    const ALCdevice_struct* device = alcGetContextsDevice(alcGetCurrentContext());
    return device ? int32_t(device->frequency) : 0;
}

uint32_t Audio_FeedOpen() {
    if (Audio_FeedRate() <= 0) return 0;
    uint32_t feed = 0;
    alGenSources(1, &feed);
    if (alGetError() != AL_NO_ERROR || feed == 0) return 0;
    // Fixed at the listener's own position, so a moving listener neither pans nor fades the feed.
    alSourcei(feed, AL_SOURCE_RELATIVE, 1);
    alSource3f(feed, AL_POSITION, 0, 0, 0);
    AudioBusGraph* graph = AudioBusGraph_Get();
    alSourceBus(feed, graph ? graph->GetMainBus() : nullptr);
    return feed;
}

void Audio_FeedPush(uint32_t feed, const float* stereo, int32_t frames) {
    if (!feed || !Ready() || !stereo || frames <= 0) return;
    DropPlayed(feed);
    // Two floats a frame: 480 frames take 3,840 bytes.
    const size_t bytes = size_t(frames) * 2 * sizeof(float);
    void* copy = std::malloc(bytes);
    if (!copy) return;
    std::memcpy(copy, stereo, bytes);
    uint32_t id = 0;
    alGenBuffers(1, &id);
    alBufferData(id, AL_FORMAT_STEREO_FLOAT32, copy, int32_t(bytes), Audio_FeedRate());
    if (alGetError() != AL_NO_ERROR) {
        std::free(copy);
        if (id) alDeleteBuffers(1, &id);
        return;
    }
    // Until here the copy belongs to this function, hence the free on the error path; from here it
    // is the buffer's.
    alBufferOwnData(id);
    alSourceQueueBuffers(feed, 1, &id);
    // A feed that ran dry stopped: it plays again from what came now.
    int32_t state = 0;
    alGetSourcei(feed, AL_SOURCE_STATE, &state);
    // A paused source is left alone, so pushing more samples does not end a pause.
    if (state == int32_t(AL_INITIAL) || state == int32_t(AL_STOPPED)) alSourcePlay(feed);
}

int64_t Audio_FeedQueued(uint32_t feed) {
    if (!feed || !Ready()) return 0;
    ALContext* context = alcGetCurrentContext();
    std::lock_guard lock(context->mutex);  // the mixer moves the source on meanwhile
    const ALSource* source = QBOpenAL_FindSource(context, feed);
    if (!source || source->state == AL_STOPPED || !source->currentBuffer) return 0;
    // Starts below zero by what the current buffer has already played, then adds whole buffers: at
    // offset 300 in a buffer of 1,024 with another 1,024 behind it, -300 + 2,048 = 1,748 frames.
    int64_t frames = -int64_t(std::min(source->offset, source->currentBuffer->length));
    for (const ALBuffer* b = source->currentBuffer; b; b = b->queueNext) frames += b->length;
    return frames;
}

void Audio_FeedSetGain(uint32_t feed, float gain) {
    // The comparison is false for NaN too, so that also becomes 0.
    if (feed && Ready()) alSourcef(feed, AL_GAIN, gain > 0 ? gain : 0.0f);
}

void Audio_FeedPause(uint32_t feed, bool paused) {
    if (!feed || !Ready()) return;
    int32_t state = 0;
    alGetSourcei(feed, AL_SOURCE_STATE, &state);
    if (paused && state == int32_t(AL_PLAYING)) alSourcePause(feed);
    if (!paused && state == int32_t(AL_PAUSED)) alSourcePlay(feed);
}

void Audio_FeedClear(uint32_t feed) {
    if (!feed || !Ready()) return;
    alSourceStop(feed);  // every buffer counts as played
    DropPlayed(feed);
}

void Audio_FeedClose(uint32_t feed) {
    if (!feed || !Ready()) return;
    // Deleting the source alone would leave its buffers allocated, so they go first.
    Audio_FeedClear(feed);
    alDeleteSources(1, &feed);
}
