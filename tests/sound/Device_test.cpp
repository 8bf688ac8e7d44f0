#include "AudioTestSupport.h"
#include "ScopedEnv.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "QBOpenAL_Dump.h"

namespace {

TEST(OutputDevice, MixFormatTable) {
    struct Case { bool isFloat; int32_t bits, channels; uint32_t format; };
    const Case cases[] = {
        {true, 32, 1, AL_FORMAT_MONO_FLOAT32},  {true, 32, 2, AL_FORMAT_STEREO_FLOAT32},
        {true, 32, 4, AL_FORMAT_QUAD32},        {true, 32, 6, AL_FORMAT_51CHN32},
        {true, 32, 7, AL_FORMAT_61CHN32},       {true, 32, 8, AL_FORMAT_71CHN32},
        {true, 32, 3, AL_FORMAT_MONO_FLOAT32},  {false, 16, 2, AL_FORMAT_STEREO16},
        {false, 16, 8, AL_FORMAT_71CHN16},      {false, 16, 5, AL_FORMAT_MONO16},
        {false, 8, 6, AL_FORMAT_51CHN8},        {false, 24, 2, AL_FORMAT_STEREO_FLOAT32},
        {false, 24, 8, AL_FORMAT_STEREO_FLOAT32},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QBOpenAL_DeviceFormatFromMix(c.isFloat, c.bits, c.channels), c.format)
            << c.isFloat << " " << c.bits << " bits " << c.channels << " channels";
}

TEST(OutputDevice, WithoutAHostOutputItFallsBackToTheNullDevice) {
    ScopedEnv silent("TOLVANE_AUDIO", "null");
    QBOpenAL_SetOutputChoice(ALOutputChoice::Host);
    testing::internal::CaptureStdout();
    ALCdevice_struct* device = QBOpenAL_OpenDevice();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Could not initialize audio output device.  Falling back to use dummy output.\n");
    EXPECT_NE(dynamic_cast<ALCdevice_null*>(device), nullptr);
    EXPECT_EQ(device->format, uint32_t(AL_FORMAT_STEREO16));
    EXPECT_EQ(device->frequency, 48000u);
    EXPECT_EQ(device->channelCount, 2);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);  // the failed open's error was read by the fallback
    EXPECT_TRUE(alcCloseDevice(device));
}

TEST(OutputDevice, DefaultDeviceChangeIsSeenOnceAndInvalidatesTheClock) {
    EXPECT_FALSE(QBOpenAL_DeviceChanged());
    QBOpenAL_DefaultDeviceChanged();
    EXPECT_FALSE(QBOpenAL_ClockValid());
    EXPECT_TRUE(QBOpenAL_DeviceChanged());
    EXPECT_FALSE(QBOpenAL_DeviceChanged());
}

class NullDevice : public AudioLayerTest {
protected:
    // The fixture's device gives way to one opened as the program opens it for that choice; the
    // caller closes it.
    ALCdevice_struct* Reopen(ALOutputChoice choice) {
        alcCloseDevice(device);
        device = nullptr;
        QBOpenAL_SetOutputChoice(choice);
        ALCdevice_struct* opened = QBOpenAL_OpenDevice();
        alcSetContextsDevice(context, opened);
        return opened;
    }
    // Plays 10 ms of sound on the context's device and waits (up to 5 s) for the device's
    // thread to end it; returns the source's state.
    int32_t PlayTenMillisecondsAndWait() {
        uint32_t b = NewBuffer(AL_FORMAT_MONO16, std::vector<int16_t>(480, 1000), 48000);
        uint32_t s = NewSource();
        alSourcei(s, AL_BUFFER, int32_t(b));
        alSourcePlay(s);
        int32_t state = AL_PLAYING;
        for (int i = 0; i < 500 && state == AL_PLAYING; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            alGetSourcei(s, AL_SOURCE_STATE, &state);
        }
        return state;
    }
};

TEST_F(NullDevice, PumpedBlocksAdvanceSourcesToTheirEnd) {
    // One second of sound at 44100 Hz on the default 48000 Hz device in 1600-frame blocks:
    // playing after 29 blocks (0.967 s), stopped after 31.
    UseDevice(AL_FORMAT_STEREO16, 48000, 1600);
    uint32_t b = NewBuffer(AL_FORMAT_MONO16, std::vector<int16_t>(44100, 1000), 44100);
    uint32_t s = NewSource();
    alSourcei(s, AL_BUFFER, int32_t(b));
    alSourcePlay(s);
    EXPECT_TRUE(QBOpenAL_PumpNullDevice(device, 29));
    int32_t state = 0;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, int32_t(AL_PLAYING));
    QBOpenAL_PumpNullDevice(device, 2);
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, int32_t(AL_STOPPED));
}

TEST_F(NullDevice, ATimedNullDeviceMixesOnItsOwnThread) {
    ALCdevice_struct* timed = Reopen(ALOutputChoice::Null);
    EXPECT_FALSE(QBOpenAL_PumpNullDevice(timed, 1));
    EXPECT_EQ(PlayTenMillisecondsAndWait(), int32_t(AL_STOPPED));
    alcCloseDevice(timed);
}

// The frame-paced device mixes the game's time, not the clock's: one second of sound lasts
// sixty frames of a 60 Hz game however long the frames take (here none at all).
TEST_F(NullDevice, AFramePacedDeviceMixesTheTimeOfEachGameFrame) {
    ALCdevice_struct* paced = Reopen(ALOutputChoice::Frames);
    ASSERT_NE(dynamic_cast<ALCdevice_null*>(paced), nullptr);
    uint32_t b = NewBuffer(AL_FORMAT_MONO16, std::vector<int16_t>(44100, 1000), 44100);
    uint32_t s = NewSource();
    alSourcei(s, AL_BUFFER, int32_t(b));
    alSourcePlay(s);
    int32_t state = 0;
    for (int frame = 0; frame < 59; ++frame) QBOpenAL_FrameElapsed(paced, 1.0 / 60);  // 29 blocks of 1600
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, int32_t(AL_PLAYING));
    for (int frame = 0; frame < 3; ++frame) QBOpenAL_FrameElapsed(paced, 1.0 / 60);
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, int32_t(AL_STOPPED));
    alcCloseDevice(paced);
    QBOpenAL_SetOutputChoice(ALOutputChoice::Host);
}

// The dump file the next device opened keeps, set for one test.
struct DumpPath {
    explicit DumpPath(const std::string& path) { QBOpenAL_SetOutputDump(path.c_str()); }
    ~DumpPath() { QBOpenAL_SetOutputDump(nullptr); }
};

std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// The frame-paced device keeps every block it mixes in the dump, a 16-bit WAV file of its rate
// and channels: a second of a 60 Hz game's frames, half a second of it sound, is 30 blocks of
// 1600 frames, the sound's blocks the mixer's values and the rest silence.
TEST_F(NullDevice, AFramePacedDeviceKeepsWhatItMixesInItsDumpFile) {
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "tolvane_audio_dump";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    {
        DumpPath dump((folder / "mix.wav").string());
        ALCdevice_struct* paced = Reopen(ALOutputChoice::Frames);
        const uint32_t b = NewBuffer(AL_FORMAT_MONO16, std::vector<int16_t>(24000, 8000), 48000);
        const uint32_t s = NewSource();
        alSourcei(s, AL_BUFFER, int32_t(b));
        alSourcePlay(s);
        for (int frame = 0; frame < 60; ++frame) QBOpenAL_FrameElapsed(paced, 1.0 / 60);
        alcCloseDevice(paced);
        QBOpenAL_SetOutputChoice(ALOutputChoice::Host);
    }
    const std::vector<uint8_t> wav = ReadAll(folder / "mix.wav");
    ASSERT_EQ(wav.size(), 44u + 30 * 1600 * 4);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(U32(wav, 4), wav.size() - 8);
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(U32(wav, 20) & 0xFFFF, 1u);           // PCM
    EXPECT_EQ(U32(wav, 20) >> 16, 2u);              // stereo
    EXPECT_EQ(U32(wav, 24), 48000u);
    EXPECT_EQ(U32(wav, 32), 2u * 2 | 16u << 16);    // 4 bytes a frame, 16 bits
    EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
    EXPECT_EQ(U32(wav, 40), 30u * 1600 * 4);
    std::vector<int16_t> pcm((wav.size() - 44) / 2);
    std::memcpy(pcm.data(), wav.data() + 44, pcm.size() * 2);
    size_t sounding = 0;
    for (size_t i = 0; i < pcm.size(); i += 2) sounding += pcm[i] != 0 || pcm[i + 1] != 0;
    EXPECT_NEAR(double(sounding), 24000, 1600);
    EXPECT_NE(pcm[0], 0);
    EXPECT_EQ(pcm.back(), 0);
    std::filesystem::remove_all(folder);
}

// A dump that cannot be made is named on the console, never waited on (a pipe), and the device
// plays on; a device that does not mix when asked keeps none and says so.
TEST_F(NullDevice, ADumpThatCannotBeKeptIsNamedAndTheDevicePlaysOn) {
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "tolvane_audio_dump_bad";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "a folder");
    ASSERT_EQ(mkfifo((folder / "a pipe").c_str(), 0600), 0);
    const struct {
        const char* name;
        ALOutputChoice choice;
        std::string path;
        const char* said;
    } cases[] = {
        {"a folder", ALOutputChoice::Frames, (folder / "a folder").string(), "cannot be written"},
        {"a pipe", ALOutputChoice::Frames, (folder / "a pipe").string(), "cannot be written"},
        {"no such folder", ALOutputChoice::Frames, (folder / "none" / "mix.wav").string(), "cannot be written"},
        {"a timed device", ALOutputChoice::Null, (folder / "timed.wav").string(), "only TOLVANE_AUDIO=frames keeps the sound"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DumpPath dump(c.path);
        testing::internal::CaptureStdout();
        ALCdevice_struct* opened = Reopen(c.choice);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(c.said), std::string::npos) << out;
        QBOpenAL_FrameElapsed(opened, 1.0 / 60);
        EXPECT_EQ(dynamic_cast<ALCdevice_null*>(opened)->dump, nullptr);
        alcCloseDevice(opened);
        QBOpenAL_SetOutputChoice(ALOutputChoice::Host);
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "timed.wav"));
    std::filesystem::remove_all(folder);
}

TEST_F(NullDevice, QBOpenALInitRefusesMismatchedArguments) {
    int x = 0;
    EXPECT_FALSE(QBOpenAL_Init(&x, nullptr));
    EXPECT_FALSE(QBOpenAL_Init(nullptr, &x));
}

}  // namespace

namespace {

// The host output through SDL's dummy driver (no sound card needed): the device runs in the
// format it got and its callback mixes and advances the sources.
TEST_F(NullDevice, TheHostDeviceMixesFromItsCallback) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    ScopedEnv hostOutput("TOLVANE_AUDIO", nullptr);
    alcCloseDevice(device);
    device = nullptr;
    QBOpenAL_SetOutputChoice(ALOutputChoice::Host);
    ALCdevice_struct* host = QBOpenAL_OpenDevice();
    ASSERT_NE(dynamic_cast<ALCdevice_host*>(host), nullptr);
    EXPECT_EQ(host->format, uint32_t(AL_FORMAT_STEREO_FLOAT32));
    EXPECT_EQ(host->channelCount, 2);
    alcSetContextsDevice(context, host);
    EXPECT_EQ(PlayTenMillisecondsAndWait(), int32_t(AL_STOPPED));
    alcCloseDevice(host);
}

}  // namespace
