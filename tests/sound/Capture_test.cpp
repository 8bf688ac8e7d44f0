// The capture device: conversion to 16 kHz mono, the ring, the endpoint list and the
// recorder calls, over the scripted backend.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <cstdlib>
#include <cstring>

#include "Audio_Buffers.h"
#include "Audio_Capture.h"
#include "CaptureFake.h"

namespace {

// The values repeat every 1000 samples and, at the default scale, stay between 0 and 0.999, below
// saturation.
std::vector<float> Ramp(size_t n, float scale = 0.001f) {
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = float(i % 1000) * scale;
    return v;
}

// The expected count is frames x 16000 / rate, whatever the channel count: 480 x 16000 / 48000 =
// 160, and 100 frames at 8 kHz give 200.
TEST(CaptureConversion, RatesAndLayoutsBecomeSixteenKilohertzMono) {
    struct Case {
        const char* what;
        uint32_t rate, channels, bits;
        uint32_t frames;
        uint32_t delivered;
    } cases[] = {
        {"48 kHz mono float takes every third sample", 48000, 1, 32, 480, 160},
        {"16 kHz mono float one for one", 16000, 1, 32, 320, 320},
        {"48 kHz stereo float", 48000, 2, 32, 480, 160},
        {"16 kHz mono 16-bit passes through", 16000, 1, 16, 500, 500},
        {"8 kHz mono float doubles", 8000, 1, 32, 100, 200},
    };
    for (const Case& c : cases) {
        // A new converter for each case keeps any position carried over from the last rate out of
        // the count.
        CaptureConverter converter;
        ASSERT_TRUE(converter.Setup(c.rate, c.channels, c.bits)) << c.what;
        std::vector<uint8_t> packet(size_t(c.frames) * c.channels * c.bits / 8, 0);
        std::vector<int16_t> out(kCaptureOutputSamples);
        EXPECT_EQ(converter.Convert(packet.data(), c.frames, out.data()), c.delivered) << c.what;
    }
}

TEST(CaptureConversion, SamplesAreScaledAveragedAndSaturated) {
    CaptureConverter mono;
    ASSERT_TRUE(mono.Setup(48000, 1, 32));
    // At 48 kHz only indexes 0, 3, 6 and 9 are taken. The 9s between them are far beyond full
    // scale, so picking or averaging one in would show at once.
    const std::vector<float> in = {0.5f, 9.f, 9.f, -2.0f, 9.f, 9.f, NAN, 9.f, 9.f, -0.25f, 9.f, 9.f};
    std::vector<int16_t> out(kCaptureOutputSamples);
    ASSERT_EQ(mono.Convert(reinterpret_cast<const uint8_t*>(in.data()), uint32_t(in.size()), out.data()), 4u);
    EXPECT_EQ(out[0], 16383);   // 0.5 x 32767 truncated
    EXPECT_EQ(out[1], -32767);  // beyond full scale saturates
    EXPECT_EQ(out[2], 0);       // NaN is silence
    // -0.25 x 32767 is -8191.75, and truncation goes toward zero, so the result is -8191 and not
    // -8192.
    EXPECT_EQ(out[3], -8191);

    CaptureConverter stereo;
    ASSERT_TRUE(stereo.Setup(16000, 2, 32));
    // Each pair is averaged before scaling: (1 + 0) / 2 gives 16383, 0.5 and -0.5 cancel out, and
    // two full-scale samples stay at 32767 instead of adding up.
    const std::vector<float> frames = {1.0f, 0.0f, 0.5f, -0.5f, 1.0f, 1.0f};
    ASSERT_EQ(stereo.Convert(reinterpret_cast<const uint8_t*>(frames.data()), 3, out.data()), 3u);
    EXPECT_EQ(out[0], 16383);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 32767);

    CaptureConverter pcm;
    ASSERT_TRUE(pcm.Setup(16000, 1, 16));
    // 16-bit input is not rescaled, so -32768 survives here although the float path stops at
    // -32767.
    const std::vector<int16_t> samples = {1, -2, 32767, -32768};
    ASSERT_EQ(pcm.Convert(reinterpret_cast<const uint8_t*>(samples.data()), 4, out.data()), 4u);
    EXPECT_EQ(std::vector<int16_t>(out.begin(), out.begin() + 4), samples);

    EXPECT_FALSE(CaptureConverter().Setup(48000, 2, 16));
    EXPECT_FALSE(CaptureConverter().Setup(48000, 6, 32));
}

TEST(CaptureConversion, ARateThatIsNoMultipleKeepsItsAverageAcrossPackets) {
    // 44100 Hz in 441-frame packets: one second is 100 packets and must give 16000 samples
    // within one step, not lose the fraction at every packet.
    CaptureConverter converter;
    ASSERT_TRUE(converter.Setup(44100, 1, 32));
    std::vector<float> packet(441, 0.0f);
    std::vector<int16_t> out(kCaptureOutputSamples);
    uint32_t total = 0;
    // The same converter must take all the packets. One output sample spans 44100 / 16000 =
    // 2.75625 input frames, so the position seldom falls on a whole frame and the remainder has to
    // carry on from call to call.
    for (int i = 0; i < 100; ++i)
        total += converter.Convert(reinterpret_cast<const uint8_t*>(packet.data()), 441, out.data());
    EXPECT_NEAR(double(total), 16000.0, 2.0);
}

TEST(CaptureRingTest, KeepsOneByteFreeDropsWhatDoesNotFitAndWraps) {
    CaptureRing ring(8);
    const uint8_t in[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(ring.Write(in, 10), 6u);  // 7 bytes free: three whole samples, never half of one
    EXPECT_EQ(ring.Available(), 6u);
    uint8_t out[10] = {};
    EXPECT_EQ(ring.Read(out, 4), 4u);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[3], 4);
    // Two bytes are still unread, so 8 - 1 - 2 = 5 are free and two whole samples fit. Writing
    // resumes at offset 6: two bytes go at the end and two at the start.
    EXPECT_EQ(ring.Write(in, 6), 4u);  // wraps over the end; 5 bytes free
    EXPECT_EQ(ring.Read(out, 10), 6u);
    // First 5 and 6, left over from the first write, then the four bytes that wrapped: the order
    // survives the wrap.
    const uint8_t expect[6] = {5, 6, 1, 2, 3, 4};
    EXPECT_EQ(std::memcmp(out, expect, 6), 0);
    EXPECT_EQ(ring.Available(), 0u);
}

// Runs the device without its thread: packets move only when a test calls ServicePackets, so
// sample counts are exact and need no waiting.
class CaptureDeviceTest : public testing::Test {
protected:
    void SetUp() override {
        capturefake::Reset();
        HostAudio_SetCaptureFactory(&capturefake::Make);
        ALCdevice_capture::SetThreadless(true);
    }
    void TearDown() override {
        // Recorders are released first, while the threadless mode and the fake factory they were
        // opened under are still in force.
        Audio_ReleaseRecorders();
        ALCdevice_capture::SetThreadless(false);
        HostAudio_SetCaptureFactory(nullptr);
    }
    // Gives null for an unknown name. The 32000 samples asked for make a 64000-byte ring, of which
    // 31999 samples can be filled.
    static ALCdevice_capture* Open(const char* name) {
        QBOpenAL_EnumerateCaptureDevices();
        return static_cast<ALCdevice_capture*>(alcCaptureOpenDevice(name, 16000, AL_FORMAT_MONO16, 32000));
    }
    static int32_t Samples(ALCdevice_struct* d) {
        // Starts at -1 so that a query that writes nothing is not taken for an empty ring.
        int32_t n = -1;
        alcGetIntegerv(d, ALC_CAPTURE_SAMPLES, 1, &n);
        return n;
    }
};

// Stands outside the fixture, so threadless mode is off and data arrives while the loop below
// sleeps.
TEST(CaptureHost, TheRealBackendRecordsFromSDLsDummyDriver) {
    // Tests run with sound off; this one opens the real backend on SDL's dummy driver.
    struct RealBackend {
        // Members are initialised before the constructor's body, so the old value is saved before
        // it is unset. The destructor also runs when an ASSERT leaves the test early, which keeps
        // the dummy driver from leaking into later tests.
        std::string audio = getenv("TOLVANE_AUDIO") ? getenv("TOLVANE_AUDIO") : "";
        RealBackend() {
            unsetenv("TOLVANE_AUDIO");
            setenv("SDL_AUDIODRIVER", "dummy", 1);
        }
        ~RealBackend() {
            if (!audio.empty()) setenv("TOLVANE_AUDIO", audio.c_str(), 1);
            unsetenv("SDL_AUDIODRIVER");
        }
    } realBackend;
    HostAudio_SetCaptureFactory(nullptr);
    ASSERT_GE(Audio_EnumerateRecorders(), 1);
    std::string name;
    EXPECT_EQ(Audio_GetRecorderName(0, &name), 0);
    EXPECT_FALSE(name.empty());
    ASSERT_EQ(Audio_StartRecording(0), 0);
    int32_t bytes = 0;
    // Waits for 320 bytes, which is 160 samples or 10 ms of sound, and gives up after about six
    // seconds of sleeping.
    for (int i = 0; i < 3000 && bytes < 320; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        bytes = Audio_RecordedDataSize(0);
    }
    ASSERT_GE(bytes, 320);
    EXPECT_EQ(bytes % 2, 0);
    // Filled with 7 so that a zero read back must come from the recording and not from the vector.
    std::vector<int16_t> samples(size_t(bytes / 2), 7);
    Audio_TakeRecordedData(0, reinterpret_cast<uint8_t*>(samples.data()), bytes);
    EXPECT_EQ(samples.front(), 0);  // the dummy endpoint hears silence
    EXPECT_EQ(Audio_StopRecording(0), 0);
    Audio_ReleaseRecorders();
}

TEST_F(CaptureDeviceTest, TheEndpointListIsNamesEachEndedByAZeroAndAnEmptyName) {
    const char* list = QBOpenAL_EnumerateCaptureDevices();
    EXPECT_STREQ(list, "Desk microphone");
    // "Desk microphone" takes 15 characters and its zero, so the next name starts at 16. "Line in"
    // takes 8 bytes more, which puts the closing empty name at 24.
    EXPECT_STREQ(list + 16, "Line in");
    EXPECT_EQ(list[24], '\0');
    testing::internal::CaptureStdout();
    EXPECT_EQ(Open("Nobody"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "could not find device Nobody\n");
}

TEST_F(CaptureDeviceTest, StartedDeliversDataStoppedDeliversSilenceAtTheSameRateAndTheRingCaps) {
    ALCdevice_capture* d = Open("Line in");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Samples(d), 0);
    capturefake::Push(std::vector<float>(480, 0.5f));
    d->ServicePackets();
    EXPECT_EQ(Samples(d), 160);
    // The 7s show that silence is really written: an unstarted device still counts 160 samples for
    // the packet, but they read as zeros.
    std::vector<int16_t> got(160, 7);
    alcCaptureSamples(d, got.data(), 160);
    EXPECT_EQ(got[0], 0);  // not started: silence
    EXPECT_EQ(got[159], 0);

    alcCaptureStart(d);
    capturefake::Push(std::vector<float>(480, 0.5f));
    d->ServicePackets();
    ASSERT_EQ(Samples(d), 160);
    alcCaptureSamples(d, got.data(), 160);
    EXPECT_EQ(got[0], 16383);
    EXPECT_EQ(got[159], 16383);

    // Three seconds unread: the 64000-byte ring holds 31999 samples and drops the rest.
    for (int i = 0; i < 300; ++i) capturefake::Push(std::vector<float>(480, 0.25f));
    // The 300 packets offer 300 x 160 = 48000 samples. One byte of the ring stays free and only
    // whole samples go in, so 63998 bytes are used.
    d->ServicePackets();
    EXPECT_EQ(Samples(d), 31999);
    EXPECT_TRUE(alcCaptureCloseDevice(d));
}

TEST_F(CaptureDeviceTest, LargePacketsGoThroughInChunksAndUnhandledLayoutsDeliverNothing) {
    ALCdevice_capture* d = Open("Desk microphone");
    ASSERT_NE(d, nullptr);
    alcCaptureStart(d);
    capturefake::Push(Ramp(48000 / 10 * 3));  // 300 ms in one packet, far above the 8192-byte chunk
    d->ServicePackets();
    // 14400 frames / 3 = 4800. The packet is 57600 bytes and takes eight chunks, so the exact
    // count shows that nothing is lost or doubled where chunks meet.
    EXPECT_EQ(Samples(d), 4800);
    alcCaptureCloseDevice(d);

    capturefake::Get().format = HostCaptureFormat{48000, 2, 16, false};
    testing::internal::CaptureStdout();
    d = Open("Desk microphone");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unhandled input format : 2 channels, 16 bits per sample\n");
    // A layout the converter refuses does not fail the open: the caller gets a working device that
    // never has samples.
    ASSERT_NE(d, nullptr);
    capturefake::Push(std::vector<int16_t>(960, 100));
    d->ServicePackets();
    EXPECT_EQ(Samples(d), 0);
    alcCaptureCloseDevice(d);
}

TEST_F(CaptureDeviceTest, PacketsOfAnySizeAndContentNeverOverrunTheRingOrTheBuffers) {
    // The rates go to extremes on purpose: at 1 Hz a single input frame stands for 16000 output
    // samples, far more than its size in bytes suggests.
    const HostCaptureFormat formats[] = {{48000, 1, 32, true}, {44100, 2, 32, true}, {16000, 1, 16, false},
                                         {8000, 1, 32, true},  {192000, 2, 32, true}, {1, 1, 32, true}};
    uint32_t x = 99;
    // A fixed seed gives the same packets on every run, so a failure can be repeated.
    auto next = [&x] { return x = x * 1103515245u + 12345u; };
    for (const HostCaptureFormat& f : formats) {
        capturefake::Get().format = f;
        ALCdevice_capture* d = Open("Line in");
        ASSERT_NE(d, nullptr);
        alcCaptureStart(d);
        for (int p = 0; p < 40; ++p) {
            // Sizes run from 8 to 40007 bytes and need not be whole frames; 8 bytes still hold one
            // frame of the widest layout, stereo float.
            std::vector<uint8_t> bytes(size_t(8 + next() % 40000));
            for (uint8_t& b : bytes) b = uint8_t(next() >> 24);  // NaNs, infinities, anything
            capturefake::PushBytes(std::move(bytes));
            d->ServicePackets();
            EXPECT_LE(Samples(d), 31999);
        }
        std::vector<int16_t> out(32000);
        // Asks for one sample more than the ring can ever hold, so whatever is left is drained.
        alcCaptureSamples(d, out.data(), 32000);
        EXPECT_EQ(Samples(d), 0);
        alcCaptureCloseDevice(d);
    }
}

TEST_F(CaptureDeviceTest, RecordersEnumerateStartStopAndRefuseWithTheirMessages) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(Audio_EnumerateRecorders(), 2);
    std::string name;
    EXPECT_EQ(Audio_GetRecorderName(1, &name), 0);
    EXPECT_EQ(name, "Line in");
    EXPECT_EQ(Audio_GetRecorderName(2, &name), 1);
    EXPECT_EQ(Audio_StartRecording(2), -1);
    // Recorder numbers are not device numbers: device 1 gets recorder 0, and device 0, started
    // later, gets recorder 1.
    const int32_t r = Audio_StartRecording(1);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(Audio_StartRecording(1), -1);
    EXPECT_EQ(Audio_StartRecording(0), 1);
    EXPECT_EQ(Audio_StopRecording(0), 0);
    EXPECT_EQ(Audio_StopRecording(0), -1);
    EXPECT_EQ(Audio_StopRecording(7), -1);
    // Stopping recorder 0 freed device 1, so this start gets past the "already recording" check
    // and fails at the open itself, which prints the last two messages.
    capturefake::Get().refuseOpen = true;
    EXPECT_EQ(Audio_StartRecording(1), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "audio_get_recorder_info: device 2 not available\n"
              "audio_start_recording: device 2 out of range\n"
              "audio_start_recording: device 1 already recording\n"
              "audio_stop_recording : recorder 0 is not currently recording\n"
              "audio_stop_recording : recorder 7 is not currently recording\n"
              "Could not open capture endpoint 'Line in'\n"
              "audio_start_recording : Unable to open recording device 'Line in'\n");
}

TEST_F(CaptureDeviceTest, ADeviceListIsSeenAsChangedOnlyWhenItsFirstNameChanges) {
    EXPECT_EQ(Audio_EnumerateRecorders(), 2);
    // A third device appears but the first name is the same, so the old list of two stays in use.
    capturefake::Get().devices = {"Desk microphone", "Line in", "Headset"};
    EXPECT_EQ(Audio_EnumerateRecorders(), 2);
    // The count would be 2 with either list, so it is the name read below that proves the refresh.
    capturefake::Get().devices = {"Headset", "Desk microphone"};
    EXPECT_EQ(Audio_EnumerateRecorders(), 2);
    std::string name;
    Audio_GetRecorderName(0, &name);
    EXPECT_EQ(name, "Headset");
    EXPECT_EQ(Audio_CountRecordingChannels(), 2);
}

}  // namespace
