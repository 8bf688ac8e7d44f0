/*
 * Streams sounds from Ogg data or a library decoder through two OpenAL buffers per channel,
 * refilled as the source uses them up. Callers leave commands on a channel under the thread's
 * mutex; an Update pass takes them into a snapshot and then opens, seeks, stops or refills the
 * channels. FillBuffer decodes and makes the loop returns, while StartPlayback, ServiceBuffers and
 * the seek branch of Update queue what it produced. The busy flag goes up in Play and comes down
 * when a channel ends, is stopped or fails to open.
 */
#include "OggStream.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "Audio_ExtensionHost.h"
#include "QBOpenAL.h"
#include "Sound_Asset.h"
#include "Sound_System.h"

bool OggThreadPollingMode = false;

namespace {
bool s_threadsRefused = false;
// In nanoseconds, so 16 ms; both the thread's sleep and the polled mode use it.
constexpr int64_t kServicePeriod = 16000000;

// Copies what is left when less remains than was asked for: at position 990 of 1000, a request for
// 4096 bytes gives 10, and the next one gives 0, which the decoder takes as the end. The result
// counts bytes, which equals the item count when size is 1.
size_t MemoryRead(void* destination, size_t size, size_t count, void* source) {
    auto* m = static_cast<OggMemory*>(source);
    const size_t left = m->size - m->position;
    const size_t want = size * count;
    const size_t n = want < left ? want : left;
    if (n) std::memcpy(destination, m->data + m->position, n);
    m->position += uint32_t(n);
    return n;
}

// A target before the start is moved to 0 and succeeds. One beyond the end leaves the position at
// the end and fails, so position never exceeds size and the subtraction in MemoryRead cannot wrap.
// A seek to exactly the end is allowed, as the decoder does that to learn the length through
// MemoryTell.
int MemorySeek(void* source, ogg_int64_t offset, int whence) {
    auto* m = static_cast<OggMemory*>(source);
    int64_t p;
    switch (whence) {
    case SEEK_SET: p = offset; break;
    case SEEK_CUR: p = int64_t(m->position) + offset; break;
    case SEEK_END: p = int64_t(m->size) + offset; break;
    default: return -1;
    }
    if (p < 0) p = 0;
    if (p > int64_t(m->size)) {
        m->position = m->size;
        return -1;
    }
    m->position = uint32_t(p);
    return 0;
}

// Nothing to release: OggMemory only points at bytes that the asset holds.
int MemoryClose(void*) { return 0; }
long MemoryTell(void* source) { return long(static_cast<OggMemory*>(source)->position); }

uint32_t Format16(int channels) { return channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16; }
}  // namespace

void Ogg_SetThreadsRefused(bool refused) { s_threadsRefused = refused; }

ov_callbacks Ogg_MemoryCallbacks() {
    ov_callbacks cb{};
    cb.read_func = MemoryRead;
    cb.seek_func = MemorySeek;
    cb.close_func = MemoryClose;
    cb.tell_func = MemoryTell;
    return cb;
}

const char* Ogg_ErrorString(int32_t code) {
    switch (code) {
    case -1: return "The call returned a 'false' status.";
    case -3: return "There was an interruption in the data (one of: garbage between pages, loss of sync followed by recapture, or a corrupt page)";
    case -128: return "A read from media returned an error.";
    case -129: return "Internal logic fault; indicates a bug or heap/stack corruption.";
    case -130: return "The bitstream makes use of a feature not implemented in this library version.";
    case -131: return "Invalid argument value.";
    case -132: return "Bitstream/page/packet is not Vorbis data.";
    case -133: return "Invalid Vorbis bitstream header.";
    case -134: return "Vorbis version mismatch.";
    case -135: return "Packet data submitted to vorbis_synthesis is not audio data.";
    case -136: return "Invalid packet submitted to vorbis_synthesis.";
    case -137: return "Invalid stream section supplied to libvorbis/libvorbisfile, or the requested link is corrupt.";
    case -138: return "Bitstream is not seekable.";
    default: return "Unknown return/error code.";
    }
}

// ---- Channel ------------------------------------------------------------------------------

SOggChannel::~SOggChannel() {
    // OpenAL refuses to delete a buffer that is still queued on a source, so the channel has to be
    // stopped first; COggThread::Destroy runs a last Update for that before it drops the channels.
    if (buffersGenerated) alDeleteBuffers(2, buffers);
    std::free(pcmMemory);
    Close();
}

void SOggChannel::AttachSource(int32_t sourceId) {
    source = sourceId;
    Audio_CheckALError("SOggChannel before alGenBuffers");
    alGenBuffers(2, buffers);
    Audio_CheckALError("SOggChannel alGenBuffers");
    buffersGenerated = true;
}

bool SOggChannel::HasHalves() {
    // Made at the channel's first fill: a stream thread serves a few dozen channels, most of which
    // never play (a megabyte of halves a thread).
    if (!pcmMemory) {
        // One block holds both halves, the second starting 16384 bytes in. If the allocation fails
        // the pointer stays null, the fill returns 0 and the next fill tries again.
        pcmMemory = static_cast<uint8_t*>(std::malloc(2 * kOggHalfBytes));
        halves[0] = pcmMemory;
        halves[1] = pcmMemory ? pcmMemory + kOggHalfBytes : nullptr;
    }
    return pcmMemory != nullptr;
}

// Can be called repeatedly, since it resets what it tests. With a library decoding fileOpen is set
// too, so decoding is tested first and ov_clear is not run on an Ogg file that was never opened.
// The decoding is closed before the decoder is let go, as the decoder supplies the close function.
void SOggChannel::Close() {
    if (decoding) decoder->close(decoding);
    else if (fileOpen) ov_clear(&file);
    decoding = nullptr;
    decoder.reset();
    fileOpen = false;
    file = OggVorbis_File{};
}

bool SOggChannel::OpenDecoder(COggThread* thread) {
    // Shares ownership, so the decoder outlives a change to the asset's own pointer for as long as
    // this decoding is open.
    decoder = asset ? asset->decoder : nullptr;
    decoding = decoder ? decoder->open(decoder->source) : nullptr;
    if (!decoding) {
        decoder.reset();
        if (thread) thread->AppendError("Could not open the decoded stream %s\n", asset ? asset->fileName.c_str() : "");
        return false;
    }
    decodedAt = 0;
    // There is no Ogg header to ask here, so the format is filled in by hand; StartPlayback skips
    // ov_info for a library decoding and relies on these values.
    info = vorbis_info{};
    info.channels = decoder->channels;
    info.rate = decoder->rate;
    haveInfo = true;
    fileOpen = true;
    state = 2;
    return true;
}

long SOggChannel::ReadPcm(char* out, int bytes) {
    if (!decoding) {
        int bitstream = 0;
        return ov_read(&file, out, bytes, &bitstream);
    }
    // The library decoder counts frames and the callers count bytes. For stereo a frame is 4
    // bytes, so a request of 16384 bytes becomes 4096 frames, and 1000 frames read are returned as
    // 4000. The count is limited to the request, which keeps decodedAt and the fill level within
    // what was asked for.
    const int32_t frameBytes = 2 * decoder->channels;
    const int32_t got = decoder->read(decoding, reinterpret_cast<int16_t*>(out), bytes / frameBytes);
    if (got <= 0) return got < 0 ? -1 : 0;
    decodedAt += std::min(got, bytes / frameBytes);
    return long(std::min(got, bytes / frameBytes)) * frameBytes;
}

int64_t SOggChannel::PcmTell() { return decoding ? decodedAt : ov_pcm_tell(&file); }

int SOggChannel::PcmSeek(int64_t frame) {
    if (!decoding) return ov_pcm_seek(&file, frame);
    // The decoder answers with the frame it reached, and that one is kept rather than the one
    // asked for.
    const int64_t at = decoder->seek(decoding, frame);
    if (at < 0) return -1;
    decodedAt = at;
    return 0;
}

// Tremor takes times in whole milliseconds. For a library decoding the time becomes a frame: 1500
// ms at 44100 Hz is frame 66150.
void SOggChannel::TimeSeek(int64_t ms) {
    if (!decoding) ov_time_seek(&file, ms);
    else PcmSeek(ms * decoder->rate / 1000);
}

int64_t SOggChannel::PcmTotal() { return decoding ? decoder->frames : ov_pcm_total(&file, -1); }

int64_t SOggChannel::TimeTotal() { return decoding ? decoder->frames * 1000 / decoder->rate : ov_time_total(&file, -1); }

void SOggChannel::ReportError(COggThread* thread, const char* call, long code) {
    if (decoding)
        thread->AppendError("The decoded stream %s failed to %s (%ld)\n", asset ? asset->fileName.c_str() : "", call, code);
    else if (std::strcmp(call, "read") == 0)
        thread->AppendError("ov_read returned %ld -> %s\n", code, Ogg_ErrorString(int32_t(code)));
    else
        thread->AppendError("ov_pcm_seek returned %d -> %s\n", int(code), Ogg_ErrorString(int32_t(code)));
}

bool SOggChannel::OpenFile(const char* path, COggThread* thread) {
    FILE* f = path ? std::fopen(path, "rb") : nullptr;
    if (!f) {
        if (thread) thread->AppendError("Could not open Ogg file %s\n", path ? path : "");
        return false;
    }
    const int r = ov_open(f, &file, nullptr, 0);
    if (r < 0) {
        // After a failed ov_open the FILE still belongs to the caller. After a successful one it
        // belongs to the decoder, and ov_clear in Close closes it.
        std::fclose(f);
        file = OggVorbis_File{};
        if (thread) thread->AppendError("ov_open returned %d -> %s\n", r, Ogg_ErrorString(r));
        return false;
    }
    fileOpen = true;
    state = 2;
    return true;
}

bool SOggChannel::OpenMemory(COggThread* thread) {
    // The decoder keeps a pointer to this member, so it must stay in place while the file is open;
    // channels cannot be copied and are held by pointer. Missing data is reported with -131, the
    // code for an invalid argument.
    memory = OggMemory{asset ? asset->compressedData : nullptr, asset ? asset->compressedSize : 0, 0};
    const int r = memory.data ? ov_open_callbacks(&memory, &file, nullptr, 0, Ogg_MemoryCallbacks()) : -131;
    if (r < 0) {
        file = OggVorbis_File{};
        if (thread) thread->AppendError("ov_open_callbacks returned %d -> %s\n", r, Ogg_ErrorString(r));
        return false;
    }
    fileOpen = true;
    state = 2;
    return true;
}

// The caller holds the thread's mutex, and the stream's format and length must be known. The
// result lies between 0 and the frame before the loop end: with an end of 1000, a start of 5000
// becomes 999.
void SOggChannel::SetLoopStart(double seconds) {
    if (!haveInfo || info.rate <= 0) return;
    const double f = QBOpenAL_FrameAt(seconds, double(info.rate));
    // Converting a double outside the 64-bit range, or a NaN, to an integer is undefined, so these
    // are caught before the cast; 9.2e18 lies just below the largest int64_t.
    const int64_t n = f > 9.2e18 ? INT64_MAX : f < -9.2e18 || f != f ? 0 : int64_t(f);
    const int64_t e = EffectiveLoopEnd();
    loopStart = std::min(std::max<int64_t>(e - 1, 0), std::max<int64_t>(n, 0));
}

void SOggChannel::SetLoopEnd(double seconds) {
    if (!haveInfo || info.rate <= 0) return;
    const double f = QBOpenAL_FrameAt(seconds, double(info.rate));
    int64_t n = f > 9.2e18 ? INT64_MAX : f < -9.2e18 || f != f ? 0 : int64_t(f);
    // Zero stands for the end of the stream. Other values are held between one frame after the
    // loop start and the total: with a total of 1000 and a start of 400, 300 becomes 401 and 5000
    // becomes 1000.
    if (n == 0) n = total;
    loopEnd = std::min(total, std::max(std::min(total, loopStart + 1), n));
}

void SOggChannel::SetLooping(bool loop) {
    looping = loop;
    // States 3 and 4 differ only in looping, so a playing channel switches between them at once.
    // In other states only the flag changes, and StartPlayback reads it when it picks the state.
    if (state == 3 || state == 4) state = 3 + (loop ? 1 : 0);
}

// Decodes up to one half, hands it to the given buffer and returns the bytes filled; queueing is
// left to the caller. A result of 0 means nothing was given to the buffer: the stream is at its
// end, a read failed, or there is no memory or open stream.
int32_t SOggChannel::FillBuffer(COggThread* thread, uint32_t buffer, bool loop) {
    int64_t start, e;
    {
        // Other threads may move the loop points, so the start and end are read together and kept
        // for this whole fill.
        std::lock_guard lock(thread->Mutex());
        start = loopStart;
        e = EffectiveLoopEnd();
    }
    const int channels = haveInfo && info.channels > 0 ? info.channels : 1;
    int32_t filled = 0;
    if (fileOpen && HasHalves()) {
        uint8_t* half = halves[currentHalf];
        int64_t p = position;
        const int32_t bytesPerFrame = 2 * channels;
        const int32_t framesPerHalf = kOggHalfBytes / bytesPerFrame;
        // Maps frames of this buffer to stream positions, with a new entry at each loop return. If
        // a stereo fill returns to the loop start after 4000 bytes, the list gets the pair of
        // frame 1000 and the position reached.
        OggPositionList list{{0, position}};
        bool zeroAfterSeek = false;  // data that ends before the loop start must not spin
        auto jumpBack = [&]() {
            const int r = PcmSeek(start);
            if (r < 0) {
                ReportError(thread, "seek", r);
                return false;
            }
            p = PcmTell();
            list.emplace_back(filled / bytesPerFrame, p);
            // The last of a counted number of returns: from here the stream plays on to its end.
            if (loopsLeft > 0 && --loopsLeft == 0) {
                // With loopsLeft at 2, the first return leaves 1 and the second reaches 0, so the
                // region is heard three times. Clearing the local flag lets this same fill read
                // past the loop end, and SetLooping does the same for later fills. An endless loop
                // keeps -1 and does not get here.
                loop = false;
                std::lock_guard lock(thread->Mutex());
                SetLooping(false);
            }
            return true;
        };
        while (filled < kOggHalfBytes) {
            const bool belowEnd = p < e;
            const bool inRegion = InLoopRegion(p);
            // With 300 frames left before the loop end and an empty stereo half, the request
            // shrinks to 1200 bytes, so no frame beyond the end is heard before the return.
            int64_t request = kOggHalfBytes - filled;
            // Below the loop end a read stops at it, also one from before the loop start.
            if (belowEnd && loop) request = std::min<int64_t>(framesPerHalf - filled / bytesPerFrame, e - p) * bytesPerFrame;
            const long r = ReadPcm(reinterpret_cast<char*>(half + filled), int(request));
            if (r > 0) {
                zeroAfterSeek = false;
                filled += int32_t(r);
                p = PcmTell();
                // Returns only when the read began below the loop end. A position already beyond
                // it, for instance after a seek, plays on to the end of the data.
                if (p >= e && belowEnd && loop && !jumpBack()) break;
            } else if (r < 0) {
                ReportError(thread, "read", r);
                // Discards what this fill had already decoded, so the caller sees 0 and treats the
                // stream as ended.
                filled = 0;
                break;
            } else {
                // The data ran out. Inside the loop region that counts as reaching the loop end,
                // but a second empty read straight after a return ends the fill.
                if (!loop || !inRegion || zeroAfterSeek) break;
                if (!jumpBack()) break;
                zeroAfterSeek = true;
            }
        }
        if (filled > 0) {
            std::lock_guard lock(thread->Mutex());
            alBufferData(buffer, Format16(channels), half, filled, int32_t(info.rate));
            position = PcmTell();
            // One list is added per filled buffer and ServiceBuffers removes one per unqueued
            // buffer, so the front list belongs to the oldest buffer.
            bufferPositions.push_back(std::move(list));
        }
    }
    currentHalf ^= 1;
    return filled;
}

// Leaves busy alone: when a new play replaces a running sound the channel remains taken, so
// callers clear the flag themselves where the channel really becomes free.
void SOggChannel::Stop(COggThread* thread) {
    if (state == 0) return;
    if (source >= 0) {
        // Stopping marks the queued buffers as processed, and only processed buffers can be
        // unqueued.
        alSourceStop(uint32_t(source));
        std::lock_guard lock(thread->Mutex());
        int32_t queued = 0;
        alGetSourcei(uint32_t(source), AL_BUFFERS_QUEUED, &queued);
        for (int32_t i = 0; i < queued; ++i) {
            uint32_t b = 0;
            alSourceUnqueueBuffers(uint32_t(source), 1, &b);
        }
        bufferPositions.clear();
    }
    Close();
    state = 0;
    refills = 0;
}

void SOggChannel::StartPlayback(COggThread* thread) {
    state = looping ? 4 : 3;
    // The format has to be known before the loop points are set below, as their setters do nothing
    // without it.
    if (vorbis_info* vi = decoding ? nullptr : ov_info(&file, -1)) {
        info = *vi;
        haveInfo = true;
    }
    refills = 0;
    // A source that holds a buffer set directly does not accept queued ones, so it is detached
    // first. Looping is switched off on the source because a looping source does not mark its
    // queue as processed, and ServiceBuffers would then have nothing to refill; loops are made
    // while decoding instead.
    alSourcei(uint32_t(source), AL_BUFFER, 0);
    if (uint32_t e = alGetError()) thread->AppendError("AL Error %x detaching buffer", e);
    alSourcei(uint32_t(source), AL_LOOPING, 0);
    if (uint32_t e = alGetError()) thread->AppendError("AL Error %x set looping to false", e);
    bool pastEnd = false;
    if (startMs > 0) {
        if (startMs < TimeTotal()) {
            TimeSeek(startMs);
        } else {
            if (!decoding) ov_raw_seek(&file, ov_raw_total(&file, -1));
            pastEnd = true;
        }
    }
    position = PcmTell();
    total = PcmTotal();
    // An unknown length becomes 0. No position then lies below the loop end, so the stream plays
    // through once without returning.
    if (total < 0) total = 0;
    // A start at or beyond the end plays nothing, also where the decoder cannot seek there.
    if (pastEnd) {
        Stop(thread);
        std::lock_guard lock(thread->Mutex());
        busy = false;
        return;
    }
    {
        std::lock_guard lock(thread->Mutex());
        loopEnd = 0;  // a new playback starts from the stream's own end
        loopStart = 0;
        // The start goes first, limited by the stream's length because loopEnd is 0 here; the end
        // is then limited by that start.
        SetLoopStart(request.loopStart);
        SetLoopEnd(request.loopEnd);
    }
    currentHalf = 0;
    if (FillBuffer(thread, buffers[0], state == 4) > 0) {
        // The state is read again because the first fill may have made the last counted return. A
        // sound that fits in one half gives 0 here, and only the first buffer is queued.
        const int32_t second = FillBuffer(thread, buffers[1], state == 4);
        {
            std::lock_guard lock(thread->Mutex());
            alSourceQueueBuffers(uint32_t(source), second > 0 ? 2 : 1, buffers);
        }
        alPlayListenerMask(listenerMask);
        alSourcePlay(uint32_t(source));
    } else {
        Stop(thread);
        std::lock_guard lock(thread->Mutex());
        busy = false;
    }
}

void SOggChannel::ServiceBuffers(COggThread* thread, bool loop) {
    int32_t processed = 0;
    alGetSourcei(uint32_t(source), AL_BUFFERS_PROCESSED, &processed);
    for (int32_t i = 0; i < processed; ++i) {
        uint32_t b = 0;
        {
            std::lock_guard lock(thread->Mutex());
            alSourceUnqueueBuffers(uint32_t(source), 1, &b);
            if (!bufferPositions.empty()) bufferPositions.pop_front();
        }
        ++refills;
        // Once a fill gives nothing the channel is in state 5 and buffers are no longer refilled,
        // but those still queued play to their end before the stop below.
        if (state == 5 || FillBuffer(thread, b, loop) <= 0) {
            state = 5;
        } else {
            std::lock_guard lock(thread->Mutex());
            alSourceQueueBuffers(uint32_t(source), 1, &b);
        }
    }
    int32_t sourceState = 0;
    alGetSourcei(uint32_t(source), AL_SOURCE_STATE, &sourceState);
    if (sourceState != int32_t(AL_STOPPED)) return;
    if (state == 5) {
        Stop(thread);
        std::lock_guard lock(thread->Mutex());
        busy = false;
    } else {
        alPlayListenerMask(listenerMask);  // ran dry: start again
        alSourcePlay(uint32_t(source));
    }
}

// ---- Thread -------------------------------------------------------------------------------

bool COggThread::Setup(int32_t first, int32_t step, int32_t count) {
    // Checks the last slot only, as the others lie before it for a positive step: first 2, step 4
    // and count 3 use slots 2, 6 and 10, which needs at least 11 sources.
    if (count <= 0 || first < 0 || first + step * (count - 1) >= Audio_SourceCount()) return false;
    for (int32_t i = 0; i < count; ++i) {
        auto channel = std::make_unique<SOggChannel>();
        channel->AttachSource(int32_t(Audio_SourceId(first + i * step)));
        channel->sourceIndex = first + i * step;
        m_channels.push_back(std::move(channel));
    }
    m_threadIndex = first;
    // Update indexes the snapshot by channel, so it gets its size before the thread can start.
    m_snapshot.assign(size_t(count), 0);
    m_quitRequested = false;
    try {
        if (s_threadsRefused) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        std::printf("Error: Ogg thread was not created, swapping to main thread polling\n");
        OggThreadPollingMode = true;
    }
    m_started = true;
    return true;
}

void COggThread::Destroy() {
    if (m_started) {
        {
            std::lock_guard lock(m_mutex);
            m_quitRequested = true;
        }
        // The join happens with the mutex released; the thread needs it to see the quit request
        // and would otherwise never finish.
        if (m_thread.joinable()) {
            m_thread.join();
        } else {
            Update();  // polled: stop the channels here
        }
    }
    m_channels.clear();
    m_snapshot.clear();
    m_started = false;
}

void COggThread::Run() {
    for (;;) {
        const int64_t t0 = QBOpenAL_Now();
        if (Update()) return;
        // Measured from the start of the pass, so the pace holds: after 5 ms of work it sleeps 11
        // ms, and after 16 ms or more it goes straight on.
        const int64_t wait = t0 + kServicePeriod - QBOpenAL_Now();
        if (wait > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
    }
}

void COggThread::Play(int32_t i, SoundAsset* asset, AudioVoice* voice, const OggPlayRequest& request) {
    SOggChannel* c = Channel(i);
    if (!c) return;
    std::lock_guard lock(m_mutex);
    // Replaces whatever command was waiting. A looping play from a later start gives 1, 2 and 0x10
    // together, 0x13.
    c->command = kOggPlay | (request.startSeconds > 0 ? kOggSeek : 0) | (request.loop ? kOggLoop : 0);
    c->listenerMask = request.listenerMask;
    c->requestedSeconds = request.startSeconds;
    c->pendingAsset = asset;
    c->pendingVoice = voice;
    c->pending = request;
    // Set already here, before the stream side has picked up the command, so the channel counts as
    // taken from this moment.
    c->busy = true;
    c->refills = 0;
    if (asset) {
        const std::string name = Sound_NameOf(asset->fileName);
        alBufferName(c->buffers[0], name.c_str());
        alBufferName(c->buffers[1], name.c_str());
    }
}

void COggThread::SetPendingPaused(int32_t i, bool paused) {
    SOggChannel* c = Channel(i);
    if (!c) return;
    std::lock_guard lock(m_mutex);
    if (!(c->command & kOggPlay)) return;
    c->command = paused ? uint8_t(c->command | kOggPaused) : uint8_t(c->command & ~kOggPaused);
}

void COggThread::Seek(int32_t i, float seconds) {
    SOggChannel* c = Channel(i);
    if (!c) return;
    std::lock_guard lock(m_mutex);
    // Added to the waiting command, so a play not yet picked up stays and starts at the new time.
    c->command |= kOggSeek;
    c->requestedSeconds = seconds;
}

void COggThread::SetLoopStart(int32_t i, double seconds) {
    if (SOggChannel* c = Channel(i)) {
        std::lock_guard lock(m_mutex);
        c->SetLoopStart(seconds);
    }
}
void COggThread::SetLoopEnd(int32_t i, double seconds) {
    if (SOggChannel* c = Channel(i)) {
        std::lock_guard lock(m_mutex);
        c->SetLoopEnd(seconds);
    }
}
void COggThread::SetLooping(int32_t i, bool loop) {
    if (SOggChannel* c = Channel(i)) {
        std::lock_guard lock(m_mutex);
        c->SetLooping(loop);
    }
}
void COggThread::StopChannel(int32_t i) {
    if (SOggChannel* c = Channel(i)) {
        std::lock_guard lock(m_mutex);
        c->command = kOggStop;
    }
}

void COggThread::AppendError(const char* format, ...) {
    char text[255];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::lock_guard lock(m_mutex);
    m_hasError = true;
    // The text is held to 2047 characters until Poll prints it: with 2040 stored, 7 more fit and
    // the rest is dropped.
    const size_t room = m_errorText.size() < 2047 ? 2047 - m_errorText.size() : 0;
    m_errorText.append(text, std::min(room, std::strlen(text)));
}

void COggThread::Poll() {
    std::lock_guard lock(m_mutex);
    if (m_hasError) {
        std::printf("Error (thread index %d): ", m_threadIndex);
        std::printf("%s", m_errorText.c_str());
        m_hasError = false;
        m_errorText.clear();
    }
    // The polling mode is one flag for all threads, so joinable keeps this from servicing an
    // object whose own thread is running. Update locks the mutex again while it is held here,
    // which the recursive mutex allows.
    if (OggThreadPollingMode && !m_thread.joinable()) {
        const int64_t now = QBOpenAL_Now();
        if (now - m_lastPoll > kServicePeriod - 1) {
            m_lastPoll = now;
            Update();
        }
    }
}

bool COggThread::Update() {
    bool quit;
    {
        std::lock_guard lock(m_mutex);
        for (size_t i = 0; i < m_channels.size(); ++i) {
            SOggChannel& c = *m_channels[i];
            m_snapshot[i] = c.command;
            if (c.command & kOggPlay) {
                c.asset = c.pendingAsset;
                c.voice = c.pendingVoice;
                c.request = c.pending;
            }
            const double ms = double(c.requestedSeconds) * 1000.0;
            // The comparison is written so that a NaN also gives 0, as do negative times; 1.5
            // seconds gives 1500, and times too large for the integer are held at its maximum.
            c.requestedMs = !(ms > 0) ? 0 : ms > 2147483647.0 ? INT32_MAX : int32_t(ms);
            // Commands are taken once; one given after this point waits for the next pass.
            c.command = 0;
        }
        quit = m_quitRequested;
    }
    if (quit) {
        std::lock_guard lock(m_mutex);
        for (auto& c : m_channels) {
            // Stop takes the mutex again while this loop holds it, which works because it is
            // recursive.
            if (c->IsActive()) c->Stop(this);
            c->busy = false;
        }
        return true;
    }
    for (size_t i = 0; i < m_channels.size(); ++i) {
        SOggChannel& c = *m_channels[i];
        const uint8_t snap = m_snapshot[i];
        if (c.state == 1) continue;
        if (c.state == 2) {
            c.StartPlayback(this);
            continue;
        }
        if (snap == 0 && c.state == 0) continue;
        if (((snap & kOggPlay) || snap == kOggStop) && c.IsActive()) c.Stop(this);
        if (snap == kOggStop) {
            std::lock_guard lock(m_mutex);
            c.busy = false;
        }
        if (snap & kOggPlay) {
            c.startMs = (snap & kOggSeek) ? c.requestedMs : 0;
            c.state = 1;
            c.looping = (snap & kOggLoop) != 0;
            c.loopsLeft = c.request.loopCount;
            c.listenerMask = c.request.listenerMask;
            bool opened = false;
            if (c.asset && c.asset->decoder)
                opened = c.OpenDecoder(this);
            else if (c.asset && c.asset->streamedFromFile)
                opened = c.OpenFile(c.asset->filePath.c_str(), this);
            else if (c.asset)
                opened = c.OpenMemory(this);
            if (opened && c.state == 2) {
                c.StartPlayback(this);
            } else {
                c.Close();
                c.state = 0;
                std::lock_guard lock(m_mutex);
                c.busy = false;
            }
        } else if ((snap & kOggSeek) && c.IsActive()) {
            int32_t sourceState = 0;
            alGetSourcei(uint32_t(c.source), AL_SOURCE_STATE, &sourceState);
            const bool paused = sourceState == int32_t(AL_PAUSED);
            // The old buffers are dropped before decoding from the new place, otherwise sound from
            // before the seek would still be heard. The pause was read before this stop, since
            // stopping overwrites it, and is put back after the restart.
            alSourceStop(uint32_t(c.source));
            {
                std::lock_guard lock(m_mutex);
                int32_t queued = 0;
                alGetSourcei(uint32_t(c.source), AL_BUFFERS_QUEUED, &queued);
                for (int32_t q = 0; q < queued; ++q) {
                    uint32_t b = 0;
                    alSourceUnqueueBuffers(uint32_t(c.source), 1, &b);
                }
                c.refills = 0;
                c.bufferPositions.clear();
            }
            c.TimeSeek(c.requestedMs);
            c.position = c.PcmTell();
            c.currentHalf = 0;
            const bool loop = c.state == 4;
            if (c.FillBuffer(this, c.buffers[0], loop) > 0) {
                const int32_t second = c.FillBuffer(this, c.buffers[1], loop);
                {
                    std::lock_guard lock(m_mutex);
                    alSourceQueueBuffers(uint32_t(c.source), second > 0 ? 2 : 1, c.buffers);
                }
                alPlayListenerMask(c.listenerMask);
                alSourcePlay(uint32_t(c.source));
                alSourcef(uint32_t(c.source), AL_SAMPLE_OFFSET, 0.0f);
                if (paused) alSourcePause(uint32_t(c.source));
            } else {
                c.Stop(this);
                std::lock_guard lock(m_mutex);
                c.busy = false;
            }
        }
        if (c.state != 0) c.ServiceBuffers(this, c.state == 4);
    }
    return false;
}

// ---- Stream information -------------------------------------------------------------------

void Ogg_ReadStreamInfo(SoundAsset* asset) {
    if (!asset) return;
    OggVorbis_File file{};
    OggMemory memory;
    FILE* f = nullptr;
    int r;
    if (asset->streamedFromFile) {
        if (asset->filePath.empty()) {
            std::printf("Warning: No path found for asset '%s'\n", Sound_NameOf(asset->fileName).c_str());
            return;
        }
        f = std::fopen(asset->filePath.c_str(), "rb");
        if (!f) return;
        r = ov_open(f, &file, nullptr, 0);
        // On success the decoder owns the FILE and ov_clear below closes it.
        if (r < 0) std::fclose(f);
    } else {
        memory = OggMemory{asset->compressedData, asset->compressedSize, 0};
        if (!memory.data) return;
        r = ov_open_callbacks(&memory, &file, nullptr, 0, Ogg_MemoryCallbacks());
    }
    if (r < 0) return;
    const vorbis_info* vi = ov_info(&file, -1);
    const ogg_int64_t total = ov_pcm_total(&file, -1);
    if (vi && vi->rate > 0) {
        // A stream that cannot give its length gets 0; otherwise 88200 frames at 44100 Hz give 2
        // seconds.
        asset->length = total == -131 ? 0.0f : float(total) / float(vi->rate);
        asset->sampleRate = int32_t(vi->rate);
        asset->channels = vi->channels;
        asset->totalSamples = total;
    }
    ov_clear(&file);
}
