// The sound system started over a pumped null device (no thread, no sound card), with helpers
// that make sounds from the data-file writer's chunks and Ogg files from the test encoder.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "Audio_Groups.h"
#include "DataFile_Container.h"
#include "GameChunks.h"
#include "OggStream.h"
#include "Ogg_Audio.h"
#include "QBOpenAL.h"
#include "QBOpenAL_Device.h"
#include "SoundChunk.h"
#include "Sound_System.h"

namespace soundtest {

// Mono 16-bit samples of a constant value.
inline std::vector<uint8_t> Pcm16(size_t frames, int16_t value = 1000) {
    std::vector<uint8_t> out;
    // Low byte first, as WAV data wants it: 1000 is 0x03E8 and gives E8, 03. Going through
    // uint16_t makes the shift work on the plain bit pattern of a negative value.
    for (size_t i = 0; i < frames; ++i) out.push_back(uint8_t(value)), out.push_back(uint8_t(uint16_t(value) >> 8));
    return out;
}

inline std::vector<uint8_t> Wav(size_t frames, uint32_t rate = 48000) {
    datafile::WavLayout layout;
    layout.rate = rate;
    return datafile::make_wav(layout, Pcm16(frames));
}

// A file that cannot be opened gives an empty vector, not an error.
inline std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// An Ogg Vorbis file made by the test encoder.
inline std::vector<uint8_t> MakeOgg(int channels, int rate, long frames, const std::string& path = "") {
    // The process id and the three parameters go into the name, so test processes running side by
    // side do not overwrite each other's file.
    const std::string out = path.empty() ? std::string("/tmp/tolvane_ogg_") + std::to_string(getpid()) + "_" +
                                               std::to_string(channels) + "_" + std::to_string(rate) + "_" +
                                               std::to_string(frames) + ".ogg"
                                         : path;
    const std::string command = std::string(OGG_MAKER) + " '" + out + "' " + std::to_string(channels) + " " +
                                std::to_string(rate) + " " + std::to_string(frames);
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // After a failed encoder run the test goes on with whatever bytes could be read, perhaps none.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<uint8_t> bytes = ReadFile(out);
    // A file under a path the caller gave stays on disk; the temporary one goes once its bytes are
    // in memory.
    if (path.empty()) std::remove(out.c_str());
    return bytes;
}

// The game data file with the sound chunks, read back through the chunk readers.
struct GameSounds {
    std::vector<std::optional<datafile::SoundEntry>> sounds;
    std::vector<std::optional<std::vector<uint8_t>>> blocks;
    std::vector<std::string> groups;
};

class SoundSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The output choice and the clock are in place before Audio_Init, so the start-up already
        // runs on the pumped device and on test time.
        QBOpenAL_SetOutputChoice(ALOutputChoice::Pumped);
        QBOpenAL_SetClock(&SoundSystemTest::Clock);
        // The clock counts nanoseconds and starts at one second. It is static and would otherwise
        // carry its value over from the test before.
        s_now = 1000000000;
        Audio_State().falloffModel = 0;
        Audio_Init();
        // Drops an error left pending by the start-up, so that a later alGetError tells about the
        // test's own calls.
        alGetError();
    }
    // The system is released first, while the test clock is still installed. The switches after it
    // are global to the process and are put back so that the next test starts from the defaults.
    void TearDown() override {
        Audio_Release();
        Ogg_SetThreadsRefused(false);
        OggThreadPollingMode = false;
        AudioGroup_SetLoadersRefused(false);
        Audio_SetGroupLoadedPoster(nullptr);
        QBOpenAL_SetClock(nullptr);
    }
    static int64_t Clock() { return s_now; }
    // One frame: the clock moves 16 ms and the sound system ticks.
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            s_now += 16000000;
            Audio_Tick();
            Audio_ProcessGroupFiles();
        }
    }
    static std::vector<EndedSound> TakeEnded() {
        // Audio_TakeEndedSounds gets a bare pointer and no size, so the vector is sized from the
        // count just before the call.
        std::vector<EndedSound> ended(static_cast<size_t>(Audio_CountEndedSounds()));
        Audio_TakeEndedSounds(ended.data());
        return ended;
    }
    void Pump(int blocks = 1) { QBOpenAL_PumpNullDevice(alcGetContextsDevice(alcGetCurrentContext()), blocks); }

    // Writes the chunks and hands them to their readers, then prepares the groups.
    void Load(const GameSounds& game) {
        datafile::DataFileWriter w;
        datafile::write_sounds(w, game.sounds);
        if (!game.groups.empty()) datafile::write_audio_groups(w, game.groups);
        datafile::write_audio_data(w, game.blocks);
        // The bytes are kept in the fixture, not in a local, because the readers are handed a view
        // into them.
        file = w.finish();
        // A failed ASSERT leaves Load, not the test that called it: the groups stay unprepared and
        // the test body still runs on.
        ASSERT_TRUE(ReadChunks(file));
        Audio_PrepareGroups();
    }
    bool ReadChunks(std::vector<uint8_t>& bytes) {
        DataFileView view{bytes.data(), bytes.size()};
        bool ok = true;
        DataFile_WalkChunks(bytes.data(), bytes.size(), [&](const DataChunk& chunk) {
            // The reader stands left of && so that it runs even after an earlier chunk has failed;
            // with the operands swapped, the first failure would skip the remaining readers.
            if (chunk.tag == DataFile_Tag("SOND")) ok = Sound_LoadChunk(chunk, view) && ok;
            if (chunk.tag == DataFile_Tag("AUDO")) ok = AudioData_LoadChunk(chunk, view) && ok;
            if (chunk.tag == DataFile_Tag("AGRP")) ok = AudioGroup_LoadChunk(chunk, view) && ok;
        });
        return ok;
    }
    int32_t Play(int32_t sound, double priority = 0.0, bool loop = false) {
        SoundPlayParams p;
        p.sound = sound;
        p.priority = priority;
        p.loop = loop;
        return Audio_PlaySound(p);
    }
    // Null when the instance has no voice, so a test can look up a sound that has already ended.
    ALSource* SourceOf(int32_t instance) {
        AudioVoice* v = Audio_FindVoice(instance);
        return v ? QBOpenAL_FindSource(alcGetCurrentContext(), Audio_VoiceSource(v)) : nullptr;
    }

    std::vector<uint8_t> file;
    static inline int64_t s_now = 0;
};

}  // namespace soundtest
