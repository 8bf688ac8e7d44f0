// Ogg Vorbis streaming: a stream channel decodes one sound a piece at a time into two
// alternating buffers queued on its source; a stream thread serves a fixed set of channels
// every 16 ms (or the main thread does, when no thread can start).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <tremor/ivorbisfile.h>

struct SoundAsset;
struct AudioVoice;
class COggThread;

constexpr int32_t kOggHalfBytes = 16384;

// What a play command takes from the voice when it is given (the voice belongs to the game
// thread, so the stream thread never reads it).
struct OggPlayRequest {
    float startSeconds = 0.0f;
    bool loop = false;
    int32_t loopCount = -1;  // returns to the loop start before playing on to the end; -1 without end
    double loopStart = 0.0, loopEnd = 0.0;
    uint32_t listenerMask = 1;
};

// Compressed bytes in memory read through the decoder's callbacks.
struct OggMemory {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    uint32_t position = 0;
};

using OggPositionList = std::vector<std::pair<int64_t, int64_t>>;  // (frame in buffer, stream position)

struct AudioStreamDecoder;

struct SOggChannel {
    OggVorbis_File file{};
    bool fileOpen = false;  // the Ogg file, or the sound library's decoding
    // A sound library's decoder (its asset's), held while its decoding is open, and the frame
    // that decoding is at.
    std::shared_ptr<const AudioStreamDecoder> decoder;
    void* decoding = nullptr;
    int64_t decodedAt = 0;
    vorbis_info info{};
    bool haveInfo = false;
    uint8_t* pcmMemory = nullptr;  // both halves, from the channel's first fill (HasHalves)
    uint8_t* halves[2] = {nullptr, nullptr};
    int32_t currentHalf = 0;
    uint32_t buffers[2] = {0, 0};
    int32_t source = -1;
    int32_t sourceIndex = -1;
    SoundAsset* asset = nullptr;
    AudioVoice* voice = nullptr;
    OggMemory memory;
    int32_t state = 0;  // 0 idle, 1 opening, 2 opened, 3 playing, 4 playing and looping, 5 ended
    bool looping = false;
    int32_t loopsLeft = -1;  // returns to the loop start still to make; -1 without end
    int32_t startMs = 0;
    int64_t position = 0, total = 0, loopStart = 0, loopEnd = 0;
    std::deque<OggPositionList> bufferPositions;
    bool buffersGenerated = false;
    bool busy = false;
    uint8_t command = 0;
    SoundAsset* pendingAsset = nullptr;
    AudioVoice* pendingVoice = nullptr;
    OggPlayRequest pending, request;
    uint32_t listenerMask = 1;
    int32_t refills = 0;
    int32_t requestedMs = 0;
    float requestedSeconds = 0.0f;

    SOggChannel() = default;
    ~SOggChannel();
    SOggChannel(const SOggChannel&) = delete;
    SOggChannel& operator=(const SOggChannel&) = delete;

    void AttachSource(int32_t sourceId);
    // Both halves of PCM, made when first needed; false when they cannot be.
    bool HasHalves();
    bool OpenFile(const char* path, COggThread* thread);
    bool OpenMemory(COggThread* thread);
    bool OpenDecoder(COggThread* thread);
    void Close();
    // The stream's decoding, of the Ogg file or by the sound library: bytes of 16-bit frames read
    // (0 at the end, below 0 an error), the frame it is at, a move to a frame (0, or below 0 an
    // error), a move to a time, and the whole length in frames and in milliseconds.
    long ReadPcm(char* out, int bytes);
    int64_t PcmTell();
    int PcmSeek(int64_t frame);
    void TimeSeek(int64_t ms);
    int64_t PcmTotal();
    int64_t TimeTotal();
    // An error of the decoding's `call` (read or seek) for the stream thread's console.
    void ReportError(COggThread* thread, const char* call, long code);
    void SetLoopStart(double seconds);
    void SetLoopEnd(double seconds);
    void SetLooping(bool loop);
    int64_t EffectiveLoopEnd() const { return loopEnd > 0 ? loopEnd : total; }
    bool InLoopRegion(int64_t p) const { return loopStart <= p && p < loopEnd; }
    bool IsActive() const { return state != 0; }
    void Stop(COggThread* thread);
    void StartPlayback(COggThread* thread);
    int32_t FillBuffer(COggThread* thread, uint32_t buffer, bool loop);
    void ServiceBuffers(COggThread* thread, bool loop);
};

enum : uint8_t { kOggPlay = 1, kOggLoop = 2, kOggPaused = 4, kOggStop = 8, kOggSeek = 0x10 };

class COggThread {
public:
    COggThread() = default;
    ~COggThread() { Destroy(); }
    COggThread(const COggThread&) = delete;
    COggThread& operator=(const COggThread&) = delete;

    // Channels for the pool sources first, first + step, ...; false when they do not fit.
    bool Setup(int32_t first, int32_t step, int32_t count);
    void Destroy();
    void Play(int32_t channel, SoundAsset* asset, AudioVoice* voice, const OggPlayRequest& request);
    void SetPendingPaused(int32_t channel, bool paused);
    void Seek(int32_t channel, float seconds);
    void SetLoopStart(int32_t channel, double seconds);
    void SetLoopEnd(int32_t channel, double seconds);
    void SetLooping(int32_t channel, bool loop);
    void StopChannel(int32_t channel);
    void Poll();
    // One service pass; true when the thread should end.
    bool Update();
    void AppendError(const char* format, ...) __attribute__((format(printf, 2, 3)));

    std::recursive_mutex& Mutex() { return m_mutex; }
    SOggChannel* Channel(int32_t i) { return i >= 0 && i < int32_t(m_channels.size()) ? m_channels[size_t(i)].get() : nullptr; }
    int32_t ChannelCount() const { return int32_t(m_channels.size()); }
    bool Started() const { return m_started; }
    int32_t ThreadIndex() const { return m_threadIndex; }
    const std::string& ErrorText() const { return m_errorText; }

private:
    void Run();
    int64_t m_lastPoll = 0;
    std::string m_errorText;
    bool m_hasError = false;
    bool m_quitRequested = false;
    bool m_started = false;
    std::vector<std::unique_ptr<SOggChannel>> m_channels;
    int32_t m_threadIndex = -1;
    std::vector<uint8_t> m_snapshot;
    std::recursive_mutex m_mutex;
    std::thread m_thread;
};

extern bool OggThreadPollingMode;
// Tests: make stream threads fail to start, as when the system refuses a thread.
void Ogg_SetThreadsRefused(bool refused);

const char* Ogg_ErrorString(int32_t code);
void Ogg_ReadStreamInfo(SoundAsset* asset);
// The in-memory data source of a channel (its asset's compressed data).
ov_callbacks Ogg_MemoryCallbacks();

// The pool's source ids, as the stream channels attach to them.
int32_t Audio_SourceCount();
uint32_t Audio_SourceId(int32_t slot);
