// The audio layer at the bottom of the audio engine: contexts, sources, buffers and the
// listener behind calls and enumerants shaped like the OpenAL 1.1 interface, plus the mixer
// and the output devices. Only the audio engine drives it.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class AudioBusNode;
struct ALCdevice_struct;

// ---- Enumerants ---------------------------------------------------------------------------
enum : uint32_t {
    AL_NO_ERROR = 0, AL_NONE = 0,
    AL_INVALID_NAME = 0xA001, AL_INVALID_ENUM = 0xA002, AL_INVALID_VALUE = 0xA003,
    AL_SOURCE_RELATIVE = 0x202,
    AL_CONE_INNER_ANGLE = 0x1001, AL_CONE_OUTER_ANGLE = 0x1002, AL_PITCH = 0x1003,
    AL_POSITION = 0x1004, AL_DIRECTION = 0x1005, AL_VELOCITY = 0x1006, AL_LOOPING = 0x1007,
    AL_BUFFER = 0x1009, AL_GAIN = 0x100A, AL_MIN_GAIN = 0x100D, AL_MAX_GAIN = 0x100E,
    AL_ORIENTATION = 0x100F, AL_SOURCE_STATE = 0x1010,
    AL_INITIAL = 0x1011, AL_PLAYING = 0x1012, AL_PAUSED = 0x1013, AL_STOPPED = 0x1014,
    AL_BUFFERS_QUEUED = 0x1015, AL_BUFFERS_PROCESSED = 0x1016,
    AL_LOOP_START = 0x1018, AL_LOOP_END = 0x1019,
    AL_REFERENCE_DISTANCE = 0x1020, AL_ROLLOFF_FACTOR = 0x1021, AL_CONE_OUTER_GAIN = 0x1022,
    AL_MAX_DISTANCE = 0x1023, AL_SEC_OFFSET = 0x1024, AL_SAMPLE_OFFSET = 0x1025, AL_BYTE_OFFSET = 0x1026,
    AL_SOURCE_TYPE = 0x1027, AL_UNDETERMINED = 0x1030,
    AL_FREQUENCY = 0x2001, AL_BITS = 0x2002, AL_CHANNELS = 0x2003, AL_SIZE = 0x2004,
    AL_DOPPLER_FACTOR = 0xC000, AL_DISTANCE_MODEL = 0xD000,
    AL_INVERSE_DISTANCE = 0xD001, AL_INVERSE_DISTANCE_CLAMPED = 0xD002,
    AL_LINEAR_DISTANCE = 0xD003, AL_LINEAR_DISTANCE_CLAMPED = 0xD004,
    AL_EXPONENT_DISTANCE = 0xD005, AL_EXPONENT_DISTANCE_CLAMPED = 0xD006,
    AL_DISTANCE_FADE_INVERSE = 0xD007, AL_DISTANCE_FADE_EXPONENT = 0xD008,
    AL_SOURCE_DIRECT = 0xE000,
    // The layer's own: how often a looping source goes back to its loop start before it plays
    // on to its end (-1 without end; 0 ends looping). Setting AL_LOOPING makes it -1 again.
    AL_LOOP_COUNT = 0xE001,

    AL_FORMAT_MONO8 = 0x1100, AL_FORMAT_MONO16 = 0x1101, AL_FORMAT_STEREO8 = 0x1102, AL_FORMAT_STEREO16 = 0x1103,
    AL_FORMAT_QUAD8 = 0x1204, AL_FORMAT_QUAD16 = 0x1205, AL_FORMAT_QUAD32 = 0x1206,
    AL_FORMAT_51CHN8 = 0x120A, AL_FORMAT_51CHN16 = 0x120B, AL_FORMAT_51CHN32 = 0x120C,
    AL_FORMAT_61CHN8 = 0x120D, AL_FORMAT_61CHN16 = 0x120E, AL_FORMAT_61CHN32 = 0x120F,
    AL_FORMAT_71CHN8 = 0x1210, AL_FORMAT_71CHN16 = 0x1211, AL_FORMAT_71CHN32 = 0x1212,
    AL_FORMAT_QUAD8_LOKI = 0x10004, AL_FORMAT_QUAD16_LOKI = 0x10005,
    AL_FORMAT_MONO_FLOAT32 = 0x10010, AL_FORMAT_STEREO_FLOAT32 = 0x10011,
    AL_FORMAT_MONO_DOUBLE_EXT = 0x10012, AL_FORMAT_STEREO_DOUBLE_EXT = 0x10013,

    ALC_DEVICE_SPECIFIER = 0x1005, ALC_CAPTURE_DEVICE_SPECIFIER = 0x310, ALC_CAPTURE_SAMPLES = 0x312,
};

// Bytes per sample and channels of a format; zero for anything not in the table.
struct ALFormatInfo { uint32_t bytes; uint32_t channels; };
ALFormatInfo QBOpenAL_FormatInfo(uint32_t format);

// ---- Objects ------------------------------------------------------------------------------
constexpr int kALFractionBits = 14;
constexpr uint32_t kALFractionOne = 1u << kALFractionBits;
constexpr uint32_t kALFractionMask = kALFractionOne - 1;

struct SourceMixParams {
    float gains[9];
    float pitchFactor;
};

// Everything a source's per-block gains and pitch factor are computed from; the mixer keeps
// the last one with its result and recomputes only when any of it differs.
struct SourceParamsKey {
    const void* device;
    uint32_t panningGeneration, deviceFormat;
    int32_t channelCount, channelOrder[9];
    float gain;
    uint32_t pan;
    float position[3], velocity[3], direction[3];
    uint32_t relative, direct, distanceModel;
    float referenceDistance, maxDistance, rolloffFactor, coneInnerAngle, coneOuterAngle, coneOuterGain;
    float minGain, maxGain, dopplerFactor;
    float listenerPosition[3], listenerVelocity[3], listenerUp[3], listenerAt[3], listenerGain;
    float contextDopplerFactor, dopplerVelocity, speedOfSound;
};

// A source's own second-order low-pass on its resampled frames, before its gains: cutoff in
// hertz (0: none) and resonance (the filter's Q). Coefficients follow the device's rate; the
// state runs on from block to block.
struct ALSourceLowpass {
    float cutoff = 0, resonance = 1;
    uint32_t rate = 0;  // the device rate the coefficients are for, 0 for none yet
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float x1[8] = {}, x2[8] = {}, y1[8] = {}, y2[8] = {};
};

struct ALBuffer {
    ALBuffer* next = nullptr;
    ALBuffer* previous = nullptr;
    ALBuffer* queueNext = nullptr;
    ALBuffer* queuePrevious = nullptr;
    const void* data = nullptr;
    int32_t size = 0;
    uint32_t format = 0;
    int32_t frequency = 0;
    uint32_t frameSize = 0;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;
    uint32_t length = 0;
    uint32_t inUse = 0;
    uint32_t flags = 0;  // bit 0: owns its data
    uint32_t id = 0;
    std::string name;
};

struct ALListener {
    float position[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    float up[3] = {0, 1, 0};
    float at[3] = {0, 0, -1};
    float gain = 1.0f;
};

struct ALSource {
    ALSource* next = nullptr;
    ALSource* previous = nullptr;
    ALBuffer* queueHead = nullptr;
    ALBuffer* queueTail = nullptr;
    int32_t buffersQueued = 0;
    int32_t buffersProcessed = 0;
    uint32_t listenerMask = 1;
    uint32_t id = 0;
    uint32_t state = AL_INITIAL;
    uint8_t firstMix = 0;
    uint8_t direct = 0;
    SourceMixParams mixParams{};
    int64_t playTime = 0;
    int32_t framesInLastBlock = 0;
    float pitch = 1.0f;
    float currentGain = 1.0f;
    float targetGain = 1.0f;
    float coneOuterGain = 0.0f;
    float minGain = 0.0f;
    float maxGain = 1.0f;
    float coneInnerAngle = 360.0f;
    float coneOuterAngle = 360.0f;
    float referenceDistance = 1.0f;
    float maxDistance = 3.4028235e38f;
    float rolloffFactor = 1.0f;
    float position[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    float direction[3] = {0, 0, 0};
    uint8_t relative = 0;
    uint8_t looping = 0;
    int32_t loopsLeft = -1;  // returns to the loop start still to make while looping; -1 without end
    uint32_t distanceModel = AL_INVERSE_DISTANCE_CLAMPED;
    uint32_t offset = 0;
    uint32_t fraction = 0;
    float dopplerFactor = 1.0f;
    ALBuffer* currentBuffer = nullptr;
    uint32_t sourceType = AL_UNDETERMINED;
    float pitchFactor = 0.0f;
    AudioBusNode* bus = nullptr;
    ALSourceLowpass lowpass;
    SourceParamsKey paramsKey{};
    SourceMixParams paramsResult{};
    bool paramsKnown = false;
};

struct ALContext {
    uint32_t distanceModel = 0;
    ALListener listener;
    float dopplerFactor = 1.0f;
    float dopplerVelocity = 1.0f;
    float speedOfSound = 343.3f;
    std::atomic<uint32_t> playListenerMask{1};
    std::mutex mutex;
    ALSource* sourcesHead = nullptr;
    ALSource* sourcesTail = nullptr;
    uint32_t nextSourceId = 1;
    ALSource* freeSources = nullptr;  // last in, first out
    ALBuffer* buffersHead = nullptr;
    ALBuffer* buffersTail = nullptr;
    std::unordered_map<uint32_t, ALBuffer*> buffersById;  // the list's buffers by id
    uint32_t nextBufferId = 1;
    ALCdevice_struct* device = nullptr;
};

// ---- Context and errors -------------------------------------------------------------------
uint32_t alGetError();
void QBOpenAL_SetError(uint32_t code);  // for the layer's own parts (device open)
bool QBOpenAL_Init(const void* deviceName, const void* attributes);
// After the sound system destroyed the context it made: the next game may open it again.
void QBOpenAL_ForgetInit();
ALContext* QBOpenAL_CreateContext(ALCdevice_struct* device);
void alcDestroyContext(ALContext* context);
bool alcMakeContextCurrent(ALContext* context);
ALContext* alcGetCurrentContext();
ALCdevice_struct* alcGetContextsDevice(ALContext* context);
void alcSetContextsDevice(ALContext* context, ALCdevice_struct* device);
void alDistanceModel(uint32_t model);
void alPlayListenerMask(uint32_t mask);

// The time stamp (monotonic nanoseconds) of the sound system's last update; alSourcePlay
// stamps sources with it so the mixer can place their start inside the next block.
void QBOpenAL_SetUpdateTime(int64_t nanoseconds);
int64_t QBOpenAL_Now();
// Tests replace the monotonic clock to place starts exactly; null restores it.
void QBOpenAL_SetClock(int64_t (*now)());

// ---- Listener -----------------------------------------------------------------------------
void alListener3f(uint32_t param, float x, float y, float z);
void alListenerf(uint32_t param, float value);
void alListenerfv(uint32_t param, const float* values);

// ---- Sources ------------------------------------------------------------------------------
void alGenSources(int32_t n, uint32_t* ids);
void alDeleteSources(int32_t n, const uint32_t* ids);
void alSourcef(uint32_t id, uint32_t param, float value);
void alSource3f(uint32_t id, uint32_t param, float x, float y, float z);
void alSourcei(uint32_t id, uint32_t param, int32_t value);
void alGetSourcef(uint32_t id, uint32_t param, float* value);
void alGetSourcei(uint32_t id, uint32_t param, int32_t* value);
void alSourcePlay(uint32_t id);
void alSourcePause(uint32_t id);
void alSourceStop(uint32_t id);
void alSourceQueueBuffers(uint32_t id, int32_t n, const uint32_t* buffers);
void alSourceUnqueueBuffers(uint32_t id, int32_t n, uint32_t* buffers);
void alSourceBus(uint32_t id, AudioBusNode* bus);
void alSourceListenerMask(uint32_t id, uint32_t mask);
void alSourceLoopPoint(uint32_t id, uint32_t param, double seconds);
// The frame a time names at rate (frames a second), truncated: frames given as seconds
// (frames / rate, as loop points come) name the same frames again, where the product rounds a
// hair below the whole frame (15 / 44100 * 44100 is 14.999...).
double QBOpenAL_FrameAt(double seconds, double rate);
// The source's low-pass: a cutoff above 0 filters (held between 10 Hz and just under half the
// device's rate), 0, a negative or NaN cutoff takes the filter off; the resonance is held
// between 0.5 and 10. Changing the cutoff keeps the filter's state, so a sweep does not click.
void alSourceLowpass(uint32_t id, float cutoff, float resonance);

// ---- Buffers ------------------------------------------------------------------------------
void alGenBuffers(int32_t n, uint32_t* ids);
void alDeleteBuffers(int32_t n, const uint32_t* ids);
void alBufferData(uint32_t id, uint32_t format, const void* data, int32_t size, int32_t frequency);
void alGetBufferi(uint32_t id, uint32_t param, int32_t* value);
bool alIsBuffer(uint32_t id);
void alBufferName(uint32_t id, const char* name);
// The buffer takes its data over: it must come from malloc and is released with free().
void alBufferOwnData(uint32_t id);

// Looks a source up in the current context; the caller holds the context mutex (tests and
// the mixer's own helpers).
ALSource* QBOpenAL_FindSource(ALContext* context, uint32_t id);
ALBuffer* QBOpenAL_FindBuffer(ALContext* context, uint32_t id);

// ---- Source parameters and panning --------------------------------------------------------
void QBOpenAL_InitPanning(ALCdevice_struct* device);
void QBOpenAL_CalcSourceParams(const ALSource* source, const ALContext* context, const ALCdevice_struct* device,
                               float gain, SourceMixParams* params, bool pan);
// The same, reusing the source's last result while nothing it depends on has changed (the
// mixer's per-block call: most sources keep still between blocks).
void QBOpenAL_SourceParamsCached(ALSource* source, const ALContext* context, const ALCdevice_struct* device,
                                 float gain, SourceMixParams* params, bool pan);

// ---- Mixer --------------------------------------------------------------------------------
// The resampling step of a source in 1/16384 frames per device frame, clamped so that no
// pitch or rate can push positions past what 64-bit arithmetic holds.
constexpr uint32_t kALMaxStep = 1024u << kALFractionBits;
uint32_t QBOpenAL_SourceStep(const ALSource* source, const ALBuffer* buffer, const ALCdevice_struct* device);
using ALResampler = int32_t (*)(float* out, int32_t frames, const ALBuffer* buffer, const ALSource* source,
                                const ALCdevice_struct* device);
ALResampler QBOpenAL_FindResampler(uint32_t channels, uint32_t bytes);
// Steady gains of a mono or stereo source into a stereo block: [source channel][left, right].
struct ALStereoGains { float g[2][2]; };
// Resamples and adds the frames straight into a stereo block with steady gains, with no
// intermediate buffer; returns the frames produced, as the plain resampler does.
using ALMixingResampler = int32_t (*)(float* stereo, int32_t frames, const ALBuffer* buffer, const ALSource* source,
                                      const ALCdevice_struct* device, const ALStereoGains& gains);
ALMixingResampler QBOpenAL_FindMixingResampler(uint32_t channels, uint32_t bytes);
void QBOpenAL_MixDevice(ALCdevice_struct* device, void* samples, int32_t frames, bool pan);
// Runs a source's low-pass over frames of resampled audio in place (channels interleaved).
void QBOpenAL_FilterSource(ALSource* source, float* frames, int32_t channels, int32_t count, uint32_t rate);
void QBOpenAL_UpdateSources(ALCdevice_struct* device, int32_t frames);
void QBOpenAL_MixSource(const ALCdevice_struct* device, int32_t sourceChannels, const float* resampled,
                        int32_t deviceChannels, float* out, const float* startGains, const float* endGains,
                        int32_t rampFrames, int32_t firstFrame, int32_t count);
float QBOpenAL_ChannelGain(const ALCdevice_struct* device, int32_t sourceChannels, int32_t deviceChannels,
                           int32_t sourceChannel, int32_t outputSlot);
void QBOpenAL_NoteMixTime(int32_t frames, uint32_t frequency);
int64_t QBOpenAL_FramesBehind(int32_t frames, uint32_t frequency);
void QBOpenAL_ResetMixClock();

// The blocks mixed since the last post-block update, for the debug overlay (read under
// BusGraphMutex).
struct MixedBlock { const void* samples; uint32_t frames; uint32_t channels; uint32_t bytesPerSample; };
uint32_t QBOpenAL_MixedBlockCount();
const MixedBlock* QBOpenAL_MixedBlocks();
// The debug overlay's own copy of those blocks: the device's samples are the device's, written
// again or freed by its next block, so while a reader keeps asking the mixer also copies each
// block's mixed samples (interleaved floats) as it records it. The copies run up to the highest
// block count seen; they are taken whole under BusGraphMutex.
struct MixedBlockCopy {
    uint32_t frames = 0, channels = 0;
    std::vector<float> samples;
};
void QBOpenAL_KeepMixedCopies(bool keep);
std::vector<MixedBlockCopy> QBOpenAL_TakeMixedCopies();
// The current context's sources for the overlay's table, taken under the context's mutex.
struct SourceDebugRow {
    uint32_t source = 0, buffer = 0;
    int32_t processed = 0, queued = 0;
    float gain = 0;
    std::string name;  // the playing buffer's debug name, "none" without one
    uint32_t position = 0;
};
std::vector<SourceDebugRow> QBOpenAL_SourceRows();
