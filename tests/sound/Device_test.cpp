#include "AudioTestSupport.h"
#include "ScopedEnv.h"

#include <cstdlib>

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
