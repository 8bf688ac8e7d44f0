/*
 * Records through SDL's own queue: the device gathers samples by itself, and the owner polls for
 * them and takes them out in packets of at most 1024 frames. Devices and Open both start the audio
 * subsystem on demand, and Close gives it back. An installed factory replaces the SDL capture for
 * later creations and is asked before the environment variable is read.
 */
#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "HostCapture.h"

namespace {

std::atomic<HostCaptureFactory> g_factory{nullptr};

// SDL's queued capture: no callback, the owner dequeues what has arrived.
class SDLAudioCapture final : public HostAudioCapture {
public:
    ~SDLAudioCapture() override { Close(); }

    std::vector<std::string> Devices() override {
        std::vector<std::string> names;
        if (!Subsystem()) return names;
        const int n = SDL_GetNumAudioDevices(1);
        for (int i = 0; i < n; ++i)
            if (const char* name = SDL_GetAudioDeviceName(i, 1)) names.emplace_back(name);
        return names;
    }

    bool Open(const std::string& name, const HostCaptureFormat& want, HostCaptureFormat* got) override {
        Close();
        if (!Subsystem()) return false;
        SDL_AudioSpec desired{};
        desired.freq = want.frequency;
        desired.channels = Uint8(want.channels);
        desired.format = want.isFloat ? AUDIO_F32SYS : AUDIO_S16SYS;
        desired.samples = 512;
        SDL_AudioSpec obtained{};
        // The last 0 allows no changes, so SDL converts to the rate, channels and sample format
        // asked for.
        m_device = SDL_OpenAudioDevice(name.c_str(), 1, &desired, &obtained, 0);
        if (m_device == 0) return false;
        m_format = HostCaptureFormat{obtained.freq, obtained.channels, int32_t(SDL_AUDIO_BITSIZE(obtained.format)),
                                     SDL_AUDIO_ISFLOAT(obtained.format) != 0};
        // One channel of 32-bit samples gives 1 * 32 / 8 = 4 bytes a frame.
        m_frameBytes = uint32_t(m_format.channels * m_format.bitsPerSample / 8);
        if (got) *got = m_format;
        // SDL opens devices paused; nothing is queued before this call.
        SDL_PauseAudioDevice(m_device, 0);
        return true;
    }

    uint32_t NextPacketFrames() override {
        if (!m_device || m_frameBytes == 0) return 0;
        // Counts whole frames only: 4100 queued bytes at 4 bytes a frame are 1025 frames, cut to
        // 1024, and the rest waits for the next packet.
        const uint32_t frames = SDL_GetQueuedAudioSize(m_device) / m_frameBytes;
        return frames < kPacketFrames ? frames : kPacketFrames;
    }

    const uint8_t* GetPacket(uint32_t* frames, bool* silent) override {
        const uint32_t n = NextPacketFrames();
        if (n == 0) return nullptr;
        // The returned pointer is into this buffer, so the next GetPacket overwrites the packet.
        m_packet.resize(size_t(n) * m_frameBytes);
        const uint32_t got = SDL_DequeueAudio(m_device, m_packet.data(), uint32_t(m_packet.size())) / m_frameBytes;
        if (frames) *frames = got;
        if (silent) *silent = false;
        return m_packet.data();
    }

    // Nothing to give back: GetPacket already took the bytes off the queue.
    void ReleasePacket() override {}

    void Close() override {
        if (m_device) SDL_CloseAudioDevice(m_device);
        m_device = 0;
        if (m_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_subsystem = false;
    }

private:
    static constexpr uint32_t kPacketFrames = 1024;
    bool Subsystem() {
        // Holds one SDL reference however often it is called; a failed start is tried again on the
        // next call.
        if (!m_subsystem) m_subsystem = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        return m_subsystem;
    }
    SDL_AudioDeviceID m_device = 0;
    bool m_subsystem = false;
    HostCaptureFormat m_format;
    uint32_t m_frameBytes = 0;
    std::vector<uint8_t> m_packet;
};

}  // namespace

std::unique_ptr<HostAudioCapture> HostAudio_CreateCapture() {
    if (HostCaptureFactory factory = g_factory.load()) return factory();
    const char* choice = std::getenv("TOLVANE_AUDIO");
    if (choice && std::strcmp(choice, "null") == 0) return nullptr;
    return std::make_unique<SDLAudioCapture>();
}

void HostAudio_SetCaptureFactory(HostCaptureFactory factory) { g_factory.store(factory); }
