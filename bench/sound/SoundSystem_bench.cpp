// The sound system's hot paths: loading an audio group (file read, hand-over, WAV parsing and
// device upload) against reading the same file plainly; decoding Ogg Vorbis against real time;
// and one Audio_Tick with 128 voices and 64 emitters against a plain loop doing the same
// arithmetic over the same counts.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "Audio_Groups.h"
#include "LoadSave.h"
#include "MemoryManager.h"
#include "OggStream.h"
#include "QBOpenAL.h"
#include "QBOpenAL_Device.h"
#include "SoundChunk.h"
#include "Sound_System.h"

namespace {

// Holds the temporary directory of the current run. PrepareGroup stores it with a trailing slash,
// so a file name can be appended directly.
std::string& Dir() {
    static std::string dir;
    return dir;
}
const std::string& DirOf() { return Dir(); }

// Ties the audio system's lifetime to one benchmark run. The output choice comes before
// Audio_Init, and each user declares this object first, so Audio_Release runs after the other
// locals are gone.
struct Started {
    Started() {
        QBOpenAL_SetOutputChoice(ALOutputChoice::Pumped);
        Audio_Init();
    }
    ~Started() { Audio_Release(); }
};

// Allows two bytes per frame for the default layout. The byte pattern wraps modulo 256: sample
// byte 37 is 259, stored as 3.
std::vector<uint8_t> Wav(size_t frames) {
    std::vector<uint8_t> samples(frames * 2);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = uint8_t(i * 7);
    return datafile::make_wav(datafile::WavLayout{}, samples);
}

constexpr int kGroupSounds = 64;
constexpr size_t kSoundFrames = 32768;  // 64 KB each: a 4 MB group file

// Needs a running audio system, so callers create Started first. Each call makes its own
// directory, which the caller removes, because the benchmark library may run a function more than
// once.
void PrepareGroup() {
    // A writable array, since mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/tolvane_bench_groups_XXXXXX";
    Dir() = std::string(mkdtemp(pattern)) + "/";
    LoadSave_SetDirectories(DirOf, DirOf);
    LoadSave_SetSandboxOff(true);
    std::vector<std::optional<std::vector<uint8_t>>> blocks;
    for (int i = 0; i < kGroupSounds; ++i) {
        blocks.push_back(Wav(kSoundFrames));
        // The loop index travels with the block pushed at the same position, so sounds and blocks
        // must stay in step.
        Audio_AddSound(SoundEntry{"s.wav", nullptr, 0, 1.0f, 1, uint32_t(i)});
    }
    const std::vector<uint8_t> file = datafile::make_group_file(blocks);
    // The temporary stream closes at the end of this statement, so the file is complete before
    // anything loads it.
    std::ofstream(Dir() + "audiogroup1.dat", std::ios::binary).write(reinterpret_cast<const char*>(file.data()), long(file.size()));
    // "level" must be added second: it is then group 1, matching audiogroup1.dat and
    // Audio_GroupLoad(1).
    AudioGroupTable_AddGroup("default");
    AudioGroupTable_AddGroup("level");
    Audio_PrepareGroups();
}

void BM_GroupLoad(benchmark::State& state) {
    Started started;
    PrepareGroup();
    AudioGroup_SetLoadersRefused(true);  // the whole load on this thread, where it is timed
    std::fflush(stdout);  // the state lines go nowhere while timed
    // Keeps the real standard output open under a second descriptor, so it can be put back after
    // the loop.
    const int saved = dup(1);
    FILE* null = std::fopen("/dev/null", "w");
    dup2(fileno(null), 1);
    size_t bytes = 0;
    for (auto _ : state) {
        Audio_GroupLoad(1);
        Audio_ProcessGroupFiles();
        Audio_Tick();
        // Unloading is left out of the time, yet must happen so that the next iteration loads the
        // group again.
        state.PauseTiming();
        // Counts samples plus a 44-byte WAV header per sound: 64 * (65536 + 44) = 4,197,120 bytes
        // an iteration.
        bytes += size_t(kGroupSounds) * (kSoundFrames * 2 + 44);
        Audio_GroupUnload(1);
        Audio_Tick();
        Audio_ProcessGroupFiles();
        state.ResumeTiming();
    }
    // Flushed before the descriptor is restored; otherwise lines still buffered from the loop
    // would reach the real output.
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    std::fclose(null);
    state.SetBytesProcessed(int64_t(bytes));
    std::system(("rm -rf '" + Dir() + "'").c_str());
}
// Wall-clock time, so waiting for the file counts as well as processor time.
BENCHMARK(BM_GroupLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GroupFilePlainRead(benchmark::State& state) {
    Started started;
    PrepareGroup();
    size_t bytes = 0;
    for (auto _ : state) {
        int32_t size = 0;
        uint8_t* data = LoadSave_ReadBundleFile("audiogroup1.dat", &size);
        benchmark::DoNotOptimize(data);
        bytes += size_t(size);
        // The buffer returned by the read is released here on every pass, so the baseline's time
        // includes allocating and freeing it.
        MemoryManager_Free(data);
    }
    state.SetBytesProcessed(int64_t(bytes));
    std::system(("rm -rf '" + Dir() + "'").c_str());
}
BENCHMARK(BM_GroupFilePlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// Ten seconds of stereo 44.1 kHz decoded whole; "realtime_x" is audio seconds per second.
void BM_OggDecode(benchmark::State& state) {
    // The process id keeps simultaneous runs from sharing a file.
    const std::string path = "/tmp/tolvane_bench_" + std::to_string(getpid()) + ".ogg";
    // The arguments are channels, rate and frames: 441000 / 44100 gives the ten seconds credited
    // per iteration below.
    if (std::system((std::string(OGG_MAKER) + " '" + path + "' 2 44100 441000").c_str()) != 0) {
        state.SkipWithError("no test encoder");
        return;
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> ogg((std::istreambuf_iterator<char>(in)), {});
    std::remove(path.c_str());
    std::vector<char> out(16384);
    double seconds = 0;
    for (auto _ : state) {
        // Built afresh each time so that decoding starts at the beginning of the stream.
        OggMemory memory{ogg.data(), uint32_t(ogg.size()), 0};
        OggVorbis_File file{};
        ov_open_callbacks(&memory, &file, nullptr, 0, Ogg_MemoryCallbacks());
        int bitstream = 0;
        // ov_read returns the bytes written, zero at the end and a negative value on error, so
        // either of the last two ends the loop.
        while (ov_read(&file, out.data(), int(out.size()), &bitstream) > 0) {}
        ov_clear(&file);
        seconds += 10.0;
    }
    state.counters["realtime_x"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OggDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AudioTick128Voices64Emitters(benchmark::State& state) {
    Started started;
    std::vector<uint8_t> wav = Wav(48000 * 60);
    Audio_AddSound(SoundEntry{"long.wav"});
    // The attached entry is a 4-byte length in native byte order followed by the WAV itself.
    std::vector<uint8_t> entry(4 + wav.size());
    const uint32_t n = uint32_t(wav.size());
    std::memcpy(entry.data(), &n, 4);
    std::memcpy(entry.data() + 4, wav.data(), wav.size());
    Audio_AttachAudioData(0, 0, entry.data());
    Audio_PrepareGroups();
    for (int e = 0; e < 64; ++e) Audio_CreateEmitter();
    for (int i = 0; i < 128; ++i) {
        SoundPlayParams p;
        p.sound = 0;
        p.kind = i % 2 ? 2 : 0;
        // Odd voices use kind 2 and cover emitters 0 to 63, one each: voice 127 gets emitter 63.
        p.emitter = i / 2;
        p.loop = true;
        Audio_PlaySound(p);
    }
    Audio_SetGain(0, 0.5f, 100000);
    int frame = 0;
    for (auto _ : state) {
        // Moves one emitter per tick, to a new x each time, so 64 ticks touch all of them.
        Audio_SetEmitterPosition(frame % 64, frame, 0, 0);
        Audio_Tick();
        ++frame;
    }
}
BENCHMARK(BM_AudioTick128Voices64Emitters)->Unit(benchmark::kMicrosecond);

// The same counts in plain structs: a gain ramp step and a float store per voice, a position
// copy per emitter voice.
void BM_PlainTickLoop(benchmark::State& state) {
    struct Voice { GainRamp gain; float sourceGain; float position[3]; int emitter; };
    struct Emitter { float position[3]; };
    std::vector<Voice> voices(128);
    std::vector<Emitter> emitters(64);
    for (int i = 0; i < 128; ++i) {
        GainRamp_Init(&voices[size_t(i)].gain, 1.0f);
        GainRamp_Set(&voices[size_t(i)].gain, 0.5f, 100000);
        // Only odd voices follow an emitter, as in the real tick: voice 5 copies from emitter 2,
        // while voice 4 gets -1 and skips the copy.
        voices[size_t(i)].emitter = i % 2 ? i / 2 : -1;
    }
    for (auto _ : state) {
        // Read once per pass, so all voices step their ramps to the same moment.
        const int64_t now = Audio_Now();
        for (Voice& v : voices) {
            GainRamp_Update(&v.gain, now);
            v.sourceGain = GainRamp_Get(&v.gain) * 0.5f;
            if (v.emitter >= 0)
                for (int k = 0; k < 3; ++k) v.position[k] = emitters[size_t(v.emitter)].position[k];
        }
        benchmark::DoNotOptimize(voices.data());
    }
}
BENCHMARK(BM_PlainTickLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
