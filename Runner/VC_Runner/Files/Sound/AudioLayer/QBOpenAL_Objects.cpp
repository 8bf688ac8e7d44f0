// The audio layer's objects and entry points. Every entry point works on the current context
// under its mutex; without a context it does nothing.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "QBOpenAL.h"
#include "QBOpenAL_Device.h"

namespace {

// Keeps the contexts, sources and buffers that the mixer reads, and turns API calls into changes
// on them. A context holds its live sources in a linked list, deleted sources in a second list for
// reuse, and buffers in a list plus a map by id. A caller makes a context current, generates ids,
// gives buffers their data, attaches or queues them on a source and then plays it; playing only
// records state, and no sound is mixed here. Errors go to one process-wide code that is read and
// cleared by alGetError. Source setters ignore an unknown id silently, while the source getters
// report it.
std::atomic<uint32_t> g_lastError{AL_NO_ERROR};
std::atomic<ALContext*> g_current{nullptr};
std::atomic<int64_t> g_updateTime{0};
std::atomic<int64_t (*)()> g_clock{nullptr};
// Guards QBOpenAL_Init against a second run until QBOpenAL_ForgetInit clears it.
bool g_initDone = false;
ALContext* g_initContext = nullptr;

// Nanoseconds on a clock that never runs backwards. Its zero point is arbitrary, so only
// differences between two readings mean anything.
int64_t SteadyNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A later failure overwrites an earlier one that nobody has read yet.
void Fail(uint32_t code) { g_lastError.store(code); }

// A float range check; NaN fails it.
bool InRange(float v, float lo, float hi) { return v >= lo && v <= hi; }

// Walks the live list only, so the id of a deleted source is not found even though its record
// still waits in the reuse list. The caller holds the context's mutex.
ALSource* Find(ALContext* c, uint32_t id) {
    for (ALSource* s = c->sourcesHead; s; s = s->next)
        if (s->id == id) return s;
    return nullptr;
}

// Appends to a list whose links live in the nodes themselves. With an empty list the tail is null
// and the node becomes the head as well. The node must not be in a list already, because both its
// links are overwritten.
template <typename T>
void ListAppend(T*& head, T*& tail, T* node) {
    node->next = nullptr;
    node->previous = tail;
    (tail ? tail->next : head) = node;
    tail = node;
}

template <typename T>
void ListUnlink(T*& head, T*& tail, T* node) {
    (node->previous ? node->previous->next : head) = node->next;
    (node->next ? node->next->previous : tail) = node->previous;
    // The next link keeps its old value: alDeleteSources overwrites it with the reuse list's link,
    // and alDeleteBuffers frees the node.
    node->previous = nullptr;
}

// The current context with its mutex held for the scope; c is null without a context.
struct LockedContext {
    LockedContext() : c(alcGetCurrentContext()) {
        if (c) lock = std::unique_lock(c->mutex);
    }
    ALContext* c;
    std::unique_lock<std::mutex> lock;
};

// As LockedContext, plus the live source of an id (null when missing).
struct LockedSource : LockedContext {
    // The base is constructed first, so the mutex is already held when the list is searched.
    explicit LockedSource(uint32_t id) : s(c ? Find(c, id) : nullptr) {}
    ALSource* s;
};

}  // namespace

// Gives bytes per sample, then channels: AL_FORMAT_STEREO16 is {2, 2}, so one frame takes 4 bytes.
// An unknown format gives {0, 0}; rule that out before dividing by the product.
ALFormatInfo QBOpenAL_FormatInfo(uint32_t format) {
    switch (format) {
    case AL_FORMAT_MONO8: return {1, 1};
    case AL_FORMAT_MONO16: return {2, 1};
    case AL_FORMAT_STEREO8: return {1, 2};
    case AL_FORMAT_STEREO16: return {2, 2};
    case AL_FORMAT_QUAD8: return {1, 4};
    case AL_FORMAT_QUAD16: return {2, 4};
    case AL_FORMAT_QUAD32: return {4, 4};
    case AL_FORMAT_51CHN8: return {1, 6};
    case AL_FORMAT_51CHN16: return {2, 6};
    case AL_FORMAT_51CHN32: return {4, 6};
    case AL_FORMAT_61CHN8: return {1, 7};
    case AL_FORMAT_61CHN16: return {2, 7};
    case AL_FORMAT_61CHN32: return {4, 7};
    case AL_FORMAT_71CHN8: return {1, 8};
    case AL_FORMAT_71CHN16: return {2, 8};
    case AL_FORMAT_71CHN32: return {4, 8};
    case AL_FORMAT_QUAD8_LOKI: return {1, 4};
    case AL_FORMAT_QUAD16_LOKI: return {2, 4};
    case AL_FORMAT_MONO_FLOAT32: return {4, 1};
    case AL_FORMAT_STEREO_FLOAT32: return {4, 2};
    case AL_FORMAT_MONO_DOUBLE_EXT: return {8, 1};
    case AL_FORMAT_STEREO_DOUBLE_EXT: return {8, 2};
    default: return {0, 0};
    }
}

// Reading and clearing are one atomic step, so an error set by another thread in between is not
// lost.
uint32_t alGetError() { return g_lastError.exchange(AL_NO_ERROR); }
void QBOpenAL_SetError(uint32_t code) { Fail(code); }

void QBOpenAL_SetUpdateTime(int64_t nanoseconds) { g_updateTime.store(nanoseconds); }
// A null function brings back the steady clock.
void QBOpenAL_SetClock(int64_t (*now)()) { g_clock.store(now); }
int64_t QBOpenAL_Now() {
    // Loaded once, so the pointer tested for null is the one that is called, even if another
    // thread changes the clock meanwhile.
    auto clock = g_clock.load();
    return clock ? clock() : SteadyNow();
}

bool QBOpenAL_Init(const void* deviceName, const void* attributes) {
    // The two pointers must be both null or both set. Their contents are not read; the device is
    // opened without them.
    if ((deviceName == nullptr) != (attributes == nullptr) || g_initDone) return false;
    ALCdevice_struct* device = QBOpenAL_OpenDevice();
    ALContext* context = QBOpenAL_CreateContext(device);
    if (!context) {
        alcCloseDevice(device);
        return false;
    }
    alcMakeContextCurrent(context);
    g_initContext = context;
    g_initDone = true;
    return true;
}

// Lets QBOpenAL_Init run again. It destroys nothing and leaves the current context as it is, so
// teardown belongs to the caller.
void QBOpenAL_ForgetInit() {
    g_initDone = false;
    g_initContext = nullptr;
}

// The caller owns the new context and ends it with alcDestroyContext. It does not become current
// by itself.
ALContext* QBOpenAL_CreateContext(ALCdevice_struct* device) {
    auto* c = new ALContext;
    c->device = device;
    return c;
}

// The context must be idle by now: its mutex is a member and goes with it. The device stays open.
void alcDestroyContext(ALContext* context) {
    if (!context) return;
    // Cleared before anything is freed, so that later entry points find no context instead of a
    // deleted one.
    if (g_current.load() == context) g_current.store(nullptr);
    // Nothing can name the records of a destroyed context any more, so they go with it,
    // sources kept for reuse included; buffers that own their data release it.
    auto freeSources = [](ALSource* s) {
        while (s) {
            // The link is read before the node that holds it is deleted.
            ALSource* next = s->next;
            delete s;
            s = next;
        }
    };
    freeSources(context->sourcesHead);
    freeSources(context->freeSources);
    for (ALBuffer* b = context->buffersHead; b;) {
        ALBuffer* next = b->next;
        if (b->flags & 1) std::free(const_cast<void*>(b->data));
        delete b;
        b = next;
    }
    delete context;
}

// Null is allowed and leaves no current context, which turns the entry points into no-ops.
bool alcMakeContextCurrent(ALContext* context) {
    g_current.store(context);
    return true;
}
ALContext* alcGetCurrentContext() { return g_current.load(); }
ALCdevice_struct* alcGetContextsDevice(ALContext* context) { return context ? context->device : nullptr; }
void alcSetContextsDevice(ALContext* context, ALCdevice_struct* device) {
    if (!context) return;
    // Code that holds the mutex therefore sees one device throughout. The previous device is not
    // closed here.
    std::lock_guard lock(context->mutex);
    context->device = device;
}

void alDistanceModel(uint32_t model) {
    ALContext* c = alcGetCurrentContext();
    if (!c) return;
    std::lock_guard lock(c->mutex);
    // The range test relies on the model constants being consecutive. 0 lies outside that range
    // and is let through separately.
    if (model == 0 || (model >= AL_INVERSE_DISTANCE && model <= AL_DISTANCE_FADE_EXPONENT))
        c->distanceModel = model;
    else
        Fail(AL_INVALID_VALUE);
}

void alPlayListenerMask(uint32_t mask) {
    // The mask is atomic and needs no mutex. alSourcePlay copies it into the source, so a change
    // here reaches sources started afterwards and not those already playing.
    if (ALContext* c = alcGetCurrentContext()) c->playListenerMask.store(mask);
}

// ---- Listener -----------------------------------------------------------------------------
namespace {
void SetListener3(ALContext* c, uint32_t param, float x, float y, float z) {
    // Position and velocity are the only listener vectors set this way; orientation needs six
    // floats and goes through alListenerfv.
    float* v = param == AL_POSITION ? c->listener.position : param == AL_VELOCITY ? c->listener.velocity : nullptr;
    if (!v) return Fail(AL_INVALID_ENUM);
    v[0] = x, v[1] = y, v[2] = z;
}
void SetListenerGain(ALContext* c, float value) {
    // NaN fails this comparison too and is refused along with negative gains.
    if (value >= 0)
        c->listener.gain = value;
    else
        Fail(AL_INVALID_VALUE);
}
}  // namespace

void alListener3f(uint32_t param, float x, float y, float z) {
    ALContext* c = alcGetCurrentContext();
    if (!c) return;
    std::lock_guard lock(c->mutex);
    SetListener3(c, param, x, y, z);
}

void alListenerf(uint32_t param, float value) {
    ALContext* c = alcGetCurrentContext();
    if (!c) return;
    std::lock_guard lock(c->mutex);
    if (param == AL_GAIN)
        SetListenerGain(c, value);
    else
        Fail(AL_INVALID_ENUM);
}

// The array must hold as many floats as the parameter needs: one for gain, three for position or
// velocity, six for orientation.
void alListenerfv(uint32_t param, const float* values) {
    ALContext* c = alcGetCurrentContext();
    if (!c) return;
    if (!values) return Fail(AL_INVALID_VALUE);
    std::lock_guard lock(c->mutex);
    switch (param) {
    case AL_POSITION:
    case AL_VELOCITY: SetListener3(c, param, values[0], values[1], values[2]); break;
    case AL_GAIN: SetListenerGain(c, values[0]); break;
    case AL_ORIENTATION:
        // The first three floats are the forward vector and the next three the up vector. They are
        // stored as given; QBOpenAL_CalcSourceParams normalises its own copies.
        for (int i = 0; i < 3; ++i) c->listener.at[i] = values[i], c->listener.up[i] = values[3 + i];
        break;
    default: Fail(AL_INVALID_ENUM);
    }
}

// ---- Sources ------------------------------------------------------------------------------
ALSource* QBOpenAL_FindSource(ALContext* context, uint32_t id) { return context ? Find(context, id) : nullptr; }

// Takes no lock itself, because entry points call it while holding the context's mutex, which
// cannot be locked twice by one thread. Id 0 means no buffer.
ALBuffer* QBOpenAL_FindBuffer(ALContext* context, uint32_t id) {
    if (!context || id == 0) return nullptr;
    const auto found = context->buffersById.find(id);
    return found == context->buffersById.end() ? nullptr : found->second;
}

void alGenSources(int32_t n, uint32_t* ids) {
    ALContext* c = alcGetCurrentContext();
    if (!c || n <= 0 || !ids) return;
    std::lock_guard lock(c->mutex);
    for (int32_t i = 0; i < n; ++i) {
        // Deleted records are reused last in, first out, and keep their ids: after deleting 3 and
        // then 5, the next two sources are 5 and 3. Apart from the filter, their old settings come
        // back too, so a caller that wants defaults has to set them.
        ALSource* s = c->freeSources;
        if (s) {
            c->freeSources = s->next;  // comes back as it was deleted, but unfiltered
            s->lowpass = ALSourceLowpass{};
        } else {
            s = new ALSource;
            s->id = c->nextSourceId++;
        }
        ListAppend(c->sourcesHead, c->sourcesTail, s);
        ids[i] = s->id;
    }
}

void alDeleteSources(int32_t n, const uint32_t* ids) {
    ALContext* c = alcGetCurrentContext();
    if (!c || n <= 0 || !ids) return;
    std::lock_guard lock(c->mutex);
    for (int32_t i = 0; i < n; ++i) {
        ALSource* s = Find(c, ids[i]);
        // An unknown id is skipped. So is an id repeated within the array, since its first
        // occurrence has already left the live list.
        if (!s) continue;
        ListUnlink(c->sourcesHead, c->sourcesTail, s);
        s->next = c->freeSources;
        c->freeSources = s;
    }
}

namespace {
// Moves the play position, capped at the buffer's length; without a buffer nothing happens. The
// comparison is made in double before the cast, so a huge request ends at the length instead of
// overflowing. Callers have already refused NaN and negative values.
void SetOffsetFrames(ALSource* s, double frames) {
    ALBuffer* b = s->currentBuffer;
    if (!b) return;
    double limit = b->length;
    s->offset = static_cast<uint32_t>(frames < limit ? frames : limit);
}
}  // namespace

void alSourcef(uint32_t id, uint32_t param, float value) {
    LockedSource locked(id);
    ALSource* s = locked.s;
    if (!s) return;
    // Stores a value only if it is within the inclusive range. Otherwise the field keeps its old
    // value and the error is set.
    auto set = [&](float& field, float lo, float hi) {
        if (InRange(value, lo, hi))
            field = value;
        else
            Fail(AL_INVALID_VALUE);
    };
    // The largest finite float, so infinity is refused as an upper value.
    constexpr float kMax = 3.4028235e38f;
    switch (param) {
    case AL_CONE_INNER_ANGLE: set(s->coneInnerAngle, 0, 360); break;
    case AL_CONE_OUTER_ANGLE: set(s->coneOuterAngle, 0, 360); break;
    case AL_PITCH:
        // Zero is accepted but stored as 0.001, so the pitch stays above zero.
        if (InRange(value, 0, kMax))
            s->pitch = value > 0.001f ? value : 0.001f;
        else
            Fail(AL_INVALID_VALUE);
        break;
    // Writes the target gain, whereas reading AL_GAIN returns the current gain, so a read straight
    // after a write can differ.
    case AL_GAIN: set(s->targetGain, 0, kMax); break;
    case AL_MIN_GAIN: set(s->minGain, 0, 1); break;
    case AL_MAX_GAIN: set(s->maxGain, 0, 1); break;
    case AL_REFERENCE_DISTANCE: set(s->referenceDistance, 0, kMax); break;
    case AL_ROLLOFF_FACTOR: set(s->rolloffFactor, 0, kMax); break;
    case AL_MAX_DISTANCE: set(s->maxDistance, 0, kMax); break;
    case AL_CONE_OUTER_GAIN: set(s->coneOuterGain, 0, 1); break;
    case AL_DOPPLER_FACTOR: set(s->dopplerFactor, 0, 1); break;
    case AL_SEC_OFFSET:
        if (!InRange(value, 0, kMax)) return Fail(AL_INVALID_VALUE);
        // Half a second at 44100 Hz becomes frame 22050. In a buffer of 10000 frames it is capped
        // at 10000.
        if (s->currentBuffer) SetOffsetFrames(s, double(value) * s->currentBuffer->frequency);
        break;
    case AL_SAMPLE_OFFSET:
        if (!InRange(value, 0, kMax)) return Fail(AL_INVALID_VALUE);
        SetOffsetFrames(s, std::trunc(double(value)));
        break;
    case AL_BYTE_OFFSET:
        // The value is checked but moves nothing; reading this parameter gives 0.
        if (!InRange(value, 0, kMax)) Fail(AL_INVALID_VALUE);
        break;
    default: Fail(AL_INVALID_ENUM);
    }
}

void alSource3f(uint32_t id, uint32_t param, float x, float y, float z) {
    LockedSource locked(id);
    ALSource* s = locked.s;
    if (!s) return;
    float* v = param == AL_POSITION    ? s->position
               : param == AL_DIRECTION ? s->direction
               : param == AL_VELOCITY  ? s->velocity
                                       : nullptr;
    if (!v) return Fail(AL_INVALID_ENUM);
    v[0] = x, v[1] = y, v[2] = z;
}

void alSourcei(uint32_t id, uint32_t param, int32_t value) {
    LockedSource locked(id);
    ALSource* s = locked.s;
    if (!s) return;
    switch (param) {
    case AL_SOURCE_RELATIVE:
    case AL_LOOPING:
        if (value != 0 && value != 1) return Fail(AL_INVALID_VALUE);
        (param == AL_LOOPING ? s->looping : s->relative) = static_cast<uint8_t>(value);
        // Any earlier loop count is dropped, so AL_LOOP_COUNT has to be set after AL_LOOPING.
        if (param == AL_LOOPING) s->loopsLeft = -1;
        break;
    case AL_LOOP_COUNT:
        // A count of 0 leaves no return to make: the source is simply not looping.
        if (value == 0) s->looping = 0;
        // A positive count is kept but does not turn looping on. A negative one becomes -1, the
        // value that AL_LOOPING also sets for no count.
        s->loopsLeft = value > 0 ? value : -1;
        break;
    case AL_BUFFER: {
        // A playing or paused source keeps its buffer; it has to be stopped before another can be
        // attached.
        if (s->state != AL_INITIAL && s->state != AL_STOPPED) return Fail(AL_INVALID_VALUE);
        // Id 0 or an unknown id gives null, which detaches the buffer without an error.
        ALBuffer* b = QBOpenAL_FindBuffer(locked.c, static_cast<uint32_t>(value));
        s->currentBuffer = b;
        s->offset = 0;
        if (!b) s->buffersProcessed = 0;
        break;
    }
    // Any value is stored. One that QBOpenAL_CalcSourceParams has no case for gives no distance
    // attenuation.
    case AL_DISTANCE_MODEL: s->distanceModel = static_cast<uint32_t>(value); break;
    case AL_SOURCE_DIRECT: s->direct = value != 0; break;
    default: Fail(AL_INVALID_ENUM);
    }
}

namespace {
// The readable parameters as one float; false for a parameter nobody reads.
bool ReadSource(const ALSource* s, uint32_t param, float* out, bool asInt) {
    // Offsets read as 0 unless the source is playing or paused, whatever position the record still
    // holds.
    bool live = s->state == AL_PLAYING || s->state == AL_PAUSED;
    switch (param) {
    case AL_CONE_INNER_ANGLE: *out = s->coneInnerAngle; return true;
    case AL_CONE_OUTER_ANGLE: *out = s->coneOuterAngle; return true;
    case AL_REFERENCE_DISTANCE: *out = s->referenceDistance; return true;
    case AL_ROLLOFF_FACTOR: *out = s->rolloffFactor; return true;
    case AL_MAX_DISTANCE: *out = s->maxDistance; return true;
    case AL_DOPPLER_FACTOR: *out = s->dopplerFactor; return true;
    case AL_SEC_OFFSET:
        *out = live && s->currentBuffer && s->currentBuffer->frequency > 0
                   ? float(double(s->offset) / s->currentBuffer->frequency)
                   : 0.0f;
        return true;
    case AL_SAMPLE_OFFSET: *out = live ? float(s->offset) : 0.0f; return true;
    case AL_BYTE_OFFSET: *out = 0; return true;
    default: break;
    }
    // Pitch and the gains can be read only as floats; asked for as integers they end in
    // AL_INVALID_ENUM.
    if (!asInt) {
        switch (param) {
        case AL_PITCH: *out = s->pitch; return true;
        case AL_GAIN: *out = s->currentGain; return true;
        case AL_MIN_GAIN: *out = s->minGain; return true;
        case AL_MAX_GAIN: *out = s->maxGain; return true;
        case AL_CONE_OUTER_GAIN: *out = s->coneOuterGain; return true;
        default: return false;
        }
    }
    return false;
}
}  // namespace

void alGetSourcef(uint32_t id, uint32_t param, float* value) {
    ALContext* c = alcGetCurrentContext();
    if (!c) return;
    std::lock_guard lock(c->mutex);
    if (!value) return Fail(AL_INVALID_VALUE);
    ALSource* s = Find(c, id);
    if (!s) return Fail(AL_INVALID_NAME);
    // On any failure the caller's value is left untouched.
    if (!ReadSource(s, param, value, false)) Fail(AL_INVALID_ENUM);
}

void alGetSourcei(uint32_t id, uint32_t param, int32_t* value) {
    ALContext* c = alcGetCurrentContext();
    if (!c) return;
    std::lock_guard lock(c->mutex);
    if (!value) return Fail(AL_INVALID_VALUE);
    ALSource* s = Find(c, id);
    if (!s) return Fail(AL_INVALID_NAME);
    // Fields that are integers by nature are answered here; the rest go through ReadSource and are
    // truncated, so 1.9 seconds reads as 1.
    switch (param) {
    case AL_SOURCE_RELATIVE: *value = s->relative; return;
    case AL_LOOPING: *value = s->looping; return;
    // A count left over from earlier is hidden while the source is not looping.
    case AL_LOOP_COUNT: *value = s->looping ? s->loopsLeft : 0; return;
    // Tells only whether a buffer is attached, not which one.
    case AL_BUFFER: *value = s->currentBuffer ? 1 : 0; return;
    case AL_SOURCE_STATE: *value = static_cast<int32_t>(s->state); return;
    case AL_BUFFERS_QUEUED: *value = s->buffersQueued; return;
    case AL_BUFFERS_PROCESSED: *value = s->buffersProcessed; return;
    case AL_SOURCE_TYPE: *value = static_cast<int32_t>(s->sourceType); return;
    case AL_DISTANCE_MODEL: *value = static_cast<int32_t>(s->distanceModel); return;
    default: break;
    }
    float f = 0;
    if (!ReadSource(s, param, &f, true)) return Fail(AL_INVALID_ENUM);
    // Truncated toward zero; values beyond the integer range saturate instead of wrapping.
    if (!(f == f)) f = 0;
    *value = f >= 2147483647.0f ? INT32_MAX : f <= -2147483648.0f ? INT32_MIN : static_cast<int32_t>(f);
}

// Starts or resumes from the stored offset, which is not reset here.
void alSourcePlay(uint32_t id) {
    LockedSource locked(id);
    ALSource* s = locked.s;
    if (!s) return;
    s->state = AL_PLAYING;
    s->listenerMask = locked.c->playListenerMask.load();
    // This is the stamp last given to QBOpenAL_SetUpdateTime, not a fresh clock reading, so
    // sources started between two updates share the same time.
    s->playTime = g_updateTime.load();
    s->firstMix = 1;
    s->framesInLastBlock = 0;
}

void alSourcePause(uint32_t id) {
    if (ALSource* s = LockedSource(id).s) s->state = AL_PAUSED;
}

void alSourceStop(uint32_t id) {
    if (ALSource* s = LockedSource(id).s) {
        // Stopping counts the whole queue as processed, which lets alSourceUnqueueBuffers take all
        // of it back: with 3 queued, 3 can then be removed.
        s->buffersProcessed = s->buffersQueued;
        s->state = AL_STOPPED;
    }
}

void alSourceQueueBuffers(uint32_t id, int32_t n, const uint32_t* buffers) {
    ALContext* c = alcGetCurrentContext();
    if (!c || n <= 0 || !buffers) return;
    std::lock_guard lock(c->mutex);
    ALSource* s = Find(c, id);
    if (!s) return;
    for (int32_t i = 0; i < n; ++i) {
        ALBuffer* b = QBOpenAL_FindBuffer(c, buffers[i]);
        // Unknown ids are skipped, and the remaining buffers still join the queue in order.
        if (!b) continue;
        b->queueNext = nullptr;
        b->queuePrevious = s->queueTail;
        if (s->queueTail)
            s->queueTail->queueNext = b;
        else
            s->queueHead = b;
        s->queueTail = b;
        ++s->buffersQueued;
    }
    // A source that had no buffer starts with the oldest queued one; an attached buffer is left in
    // place.
    if (!s->currentBuffer) s->currentBuffer = s->queueHead;
}

void alSourceUnqueueBuffers(uint32_t id, int32_t n, uint32_t* buffers) {
    ALContext* c = alcGetCurrentContext();
    if (!c || n <= 0) return;
    std::lock_guard lock(c->mutex);
    ALSource* s = Find(c, id);
    if (!s) return;
    // All or nothing: asking for 3 when 2 are processed sets the error and removes none.
    if (n > s->buffersProcessed || !buffers) return Fail(AL_INVALID_VALUE);
    for (int32_t i = 0; i < n && s->queueHead; ++i) {
        // Buffers leave from the head, oldest first, and their ids are written to the array in
        // that order.
        ALBuffer* b = s->queueHead;
        s->queueHead = b->queueNext;
        if (s->queueHead)
            s->queueHead->queuePrevious = nullptr;
        else
            s->queueTail = nullptr;
        buffers[i] = b->id;
        b->queueNext = b->queuePrevious = nullptr;
        // The source must not go on pointing at a buffer that has left its queue, since the caller
        // may now refill or delete it.
        if (s->currentBuffer == b) s->currentBuffer = nullptr;
        --s->buffersQueued;
        --s->buffersProcessed;
    }
}

void alSourceBus(uint32_t id, AudioBusNode* bus) {
    if (ALSource* s = LockedSource(id).s) s->bus = bus;
}

// Holds until the next alSourcePlay, which replaces it with the context's mask; set it after
// starting the source.
void alSourceListenerMask(uint32_t id, uint32_t mask) {
    if (ALSource* s = LockedSource(id).s) s->listenerMask = mask;
}

void alSourceLowpass(uint32_t id, float cutoff, float resonance) {
    LockedSource locked(id);
    ALSource* s = locked.s;
    if (!s) return;
    ALSourceLowpass& f = s->lowpass;
    // Written as a negation so that NaN also switches the filter off.
    if (!(cutoff > 0)) {
        f = ALSourceLowpass{};  // off, and a later filter starts from silence
        return;
    }
    f.cutoff = cutoff;
    // Kept within 0.5 to 10; NaN becomes 0.5.
    f.resonance = !(resonance >= 0.5f) ? 0.5f : resonance > 10.0f ? 10.0f : resonance;
    f.rate = 0;  // coefficients again at the next block
}

// Turns a time into a frame number, dropping any fraction but forgiving rounding errors: 0.29 s at
// 100 Hz multiplies out just below 29 and still gives 29, while 10.7 gives 10. NaN and infinity
// pass through for the caller to handle.
double QBOpenAL_FrameAt(double seconds, double rate) {
    const double f = rate * seconds, whole = std::round(f);
    // Far less than any frame's part a time can mean, far more than the division's rounding.
    return std::fabs(f - whole) <= 1e-9 * std::max(1.0, std::fabs(whole)) ? whole : std::trunc(f);
}

// The points are stored in the attached buffer, so they apply to every source that plays it. The
// start always has to stay before the end, and each call clamps against the other point as it
// stands. To move a loop of 0 to 500 up to 600 to 900, set the end first; otherwise the start is
// cut to 499. To move a loop down, set the start first.
void alSourceLoopPoint(uint32_t id, uint32_t param, double seconds) {
    LockedSource locked(id);
    ALSource* s = locked.s;
    if (!s) return;
    if (param != AL_LOOP_START && param != AL_LOOP_END) return Fail(AL_INVALID_ENUM);
    ALBuffer* b = s->currentBuffer;
    if (!b) return;
    // Frames as an unsigned count; negative, NaN or huge times saturate rather than wrap.
    double f = QBOpenAL_FrameAt(seconds, double(b->frequency));
    uint32_t frames = !(f > 0) ? 0u : f >= 4294967295.0 ? UINT32_MAX : static_cast<uint32_t>(f);
    if (param == AL_LOOP_START) {
        // An end of 0 counts as the end of the buffer. With an end at 500, a start of 800 becomes
        // 499, which leaves at least one frame to loop.
        uint32_t e = b->loopEnd ? b->loopEnd : b->length;
        uint32_t limit = e < 2 ? 0 : e - 1;
        b->loopStart = frames < limit ? frames : limit;
    } else {
        // A time of 0 asks for the whole buffer. Otherwise the end is raised to one past the start
        // and then capped at the length: with a start of 499, an end of 100 becomes 500.
        if (frames == 0) frames = b->length;
        uint32_t least = b->loopStart + 1 < b->length ? b->loopStart + 1 : b->length;
        uint32_t end = frames > least ? frames : least;
        b->loopEnd = end < b->length ? end : b->length;
    }
}

// ---- Buffers ------------------------------------------------------------------------------
void alGenBuffers(int32_t n, uint32_t* ids) {
    ALContext* c = alcGetCurrentContext();
    if (!c || n <= 0 || !ids) return;
    std::lock_guard lock(c->mutex);
    for (int32_t i = 0; i < n; ++i) {
        auto* b = new ALBuffer;
        // Ids come from a running counter; deleted buffers are not kept for reuse as sources are.
        // Each buffer goes into both the list and the map, and alDeleteBuffers has to remove it
        // from both.
        b->id = c->nextBufferId++;
        ListAppend(c->buffersHead, c->buffersTail, b);
        c->buffersById[b->id] = b;
        ids[i] = b->id;
    }
}

void alDeleteBuffers(int32_t n, const uint32_t* ids) {
    ALContext* c = alcGetCurrentContext();
    if (!c || n <= 0 || !ids) return;
    std::lock_guard lock(c->mutex);
    for (int32_t i = 0; i < n; ++i) {
        ALBuffer* b = QBOpenAL_FindBuffer(c, ids[i]);
        // A buffer in use is skipped without an error and stays valid, so the caller has to delete
        // it again later.
        if (!b || b->inUse) continue;
        ListUnlink(c->buffersHead, c->buffersTail, b);
        // Has to come before the delete, since the key is read from the record.
        c->buffersById.erase(b->id);
        if (b->flags & 1) std::free(const_cast<void*>(b->data));
        delete b;
    }
}

void alBufferData(uint32_t id, uint32_t format, const void* data, int32_t size, int32_t frequency) {
    ALContext* c = alcGetCurrentContext();
    if (!c) return;
    std::lock_guard lock(c->mutex);
    ALBuffer* b = QBOpenAL_FindBuffer(c, id);
    // Data the mixer would read must be there: a null block with a size is refused too.
    if (!b || size <= 0 || !data || b->inUse) return Fail(AL_INVALID_VALUE);
    // Only mono and stereo layouts can be loaded, although QBOpenAL_FormatInfo knows more.
    // Refusing the others here also keeps the frame size below from being zero.
    switch (format) {
    case AL_FORMAT_MONO8: case AL_FORMAT_MONO16: case AL_FORMAT_STEREO8: case AL_FORMAT_STEREO16:
    case AL_FORMAT_MONO_FLOAT32: case AL_FORMAT_STEREO_FLOAT32:
    case AL_FORMAT_MONO_DOUBLE_EXT: case AL_FORMAT_STEREO_DOUBLE_EXT: break;
    default: return Fail(AL_INVALID_ENUM);
    }
    ALFormatInfo info = QBOpenAL_FormatInfo(format);
    uint32_t frameSize = info.bytes * info.channels;
    // Only whole frames are accepted: 1000 bytes of 16-bit stereo are 250 frames, while 1002 bytes
    // are refused.
    if (static_cast<uint32_t>(size) % frameSize != 0) return Fail(AL_INVALID_VALUE);
    // The pointer is kept and nothing is copied, so the memory has to outlive its use by the
    // buffer.
    b->data = data;
    b->size = size;
    b->format = format;
    b->frequency = frequency;
    b->frameSize = frameSize;
    // New data resets the loop to the whole buffer, so loop points have to be set again
    // afterwards.
    b->length = b->loopEnd = static_cast<uint32_t>(size) / frameSize;
    b->loopStart = 0;
}

void alGetBufferi(uint32_t id, uint32_t param, int32_t* value) {
    ALContext* c = alcGetCurrentContext();
    if (!c) return;
    std::lock_guard lock(c->mutex);
    if (!value) return Fail(AL_INVALID_VALUE);
    ALBuffer* b = QBOpenAL_FindBuffer(c, id);
    if (!b) return Fail(AL_INVALID_NAME);
    ALFormatInfo info = QBOpenAL_FormatInfo(b->format);
    switch (param) {
    case AL_FREQUENCY: *value = b->frequency; break;
    case AL_BITS: *value = static_cast<int32_t>(info.bytes * 8); break;
    case AL_CHANNELS: *value = static_cast<int32_t>(info.channels); break;
    case AL_SIZE: *value = b->size; break;
    default: Fail(AL_INVALID_ENUM);
    }
}

bool alIsBuffer(uint32_t id) {
    ALContext* c = alcGetCurrentContext();
    if (!c) return false;
    std::lock_guard lock(c->mutex);
    return QBOpenAL_FindBuffer(c, id) != nullptr;
}

void alBufferName(uint32_t id, const char* name) {
    ALContext* c = alcGetCurrentContext();
    if (!c) return;
    std::lock_guard lock(c->mutex);
    if (ALBuffer* b = QBOpenAL_FindBuffer(c, id)) b->name = name ? name : "";
}

// Hands the sample memory to the buffer, which releases it with std::free when it is deleted or
// its context destroyed. The memory must therefore come from malloc or its relatives, and the
// caller must not free it.
void alBufferOwnData(uint32_t id) {
    ALContext* c = alcGetCurrentContext();
    if (!c) return;
    std::lock_guard lock(c->mutex);
    if (ALBuffer* b = QBOpenAL_FindBuffer(c, id)) b->flags |= 1;
}
