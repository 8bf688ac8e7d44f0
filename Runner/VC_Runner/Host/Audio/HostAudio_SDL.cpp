/*
 * Opens SDL's default playback device and passes SDL's requests for samples on to the callback
 * given at Open. The device opens paused, so blocks are asked for only once Start follows Open.
 * The device handle doubles as the open flag: Start, Stop and Close leave the device alone while
 * it is 0. The callback, its user pointer and the frame size are written on the caller's thread
 * and read on SDL's audio thread, so they are set before Start.
 */
#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "HostAudio.h"

namespace {

class SDLAudioOutput final : public HostAudioOutput {
public:
    ~SDLAudioOutput() override { Close(); }

    bool Open(const HostAudioSpec& want, HostAudioCallback callback, void* user, HostAudioSpec* got) override {
        Close();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        m_subsystem = true;
        m_callback = callback;
        m_user = user;
        SDL_AudioSpec desired{};
        desired.freq = want.frequency;
        desired.channels = static_cast<Uint8>(want.channels);
        // Without isFloat only a width of 8 gives bytes; any other width gets 16-bit samples, and
        // got then reports 16.
        desired.format = want.isFloat ? AUDIO_F32SYS : want.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16SYS;
        desired.samples = 1024;
        desired.callback = &SDLAudioOutput::Fill;
        desired.userdata = this;
        SDL_AudioSpec obtained{};
        // The rate may follow the device; channels and sample format are converted by SDL so
        // the mixer always sees the layout it asked for.
        m_device = SDL_OpenAudioDevice(nullptr, 0, &desired, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (m_device == 0) {
            Close();
            return false;
        }
        // Stereo 32-bit float gives 32 / 8 * 2 = 8 bytes a frame; Fill divides SDL's byte count by
        // this.
        m_frameBytes = (SDL_AUDIO_BITSIZE(obtained.format) / 8) * obtained.channels;
        if (got) {
            got->frequency = obtained.freq;
            got->channels = obtained.channels;
            got->bitsPerSample = SDL_AUDIO_BITSIZE(obtained.format);
            got->isFloat = SDL_AUDIO_ISFLOAT(obtained.format);
        }
        return true;
    }

    void Start() override {
        if (m_device) SDL_PauseAudioDevice(m_device, 0);
    }
    void Stop() override {
        if (m_device) SDL_PauseAudioDevice(m_device, 1);
        // Pausing takes the device lock, so the callback has returned once this does.
        if (m_device) {
            SDL_LockAudioDevice(m_device);
            SDL_UnlockAudioDevice(m_device);
        }
    }
    void Close() override {
        if (m_device) SDL_CloseAudioDevice(m_device);
        m_device = 0;
        // SDL counts subsystem starts, so this gives back only the one Open took.
        if (m_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_subsystem = false;
    }
    bool Lost() const override { return m_device != 0 && SDL_GetAudioDeviceStatus(m_device) == SDL_AUDIO_STOPPED; }

private:
    static void SDLCALL Fill(void* self, Uint8* stream, int len) {
        auto* out = static_cast<SDLAudioOutput*>(self);
        // SDL2 hands the buffer over uninitialised; bytes the callback leaves alone must not be
        // leftovers.
        std::memset(stream, 0, static_cast<size_t>(len));
        if (out->m_frameBytes > 0 && out->m_callback) out->m_callback(out->m_user, stream, len / out->m_frameBytes);
    }

    SDL_AudioDeviceID m_device = 0;
    bool m_subsystem = false;
    HostAudioCallback m_callback = nullptr;
    void* m_user = nullptr;
    int m_frameBytes = 0;
};

}  // namespace

std::unique_ptr<HostAudioOutput> HostAudio_CreateOutput() {
    const char* choice = std::getenv("TOLVANE_AUDIO");
    if (choice && std::strcmp(choice, "null") == 0) return nullptr;
    return std::make_unique<SDLAudioOutput>();
}
