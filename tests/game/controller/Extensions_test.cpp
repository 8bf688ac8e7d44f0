// The sound library's helper scripts, and the sound library on its own: handles, loop points and
// modes, channels that replace what they play, volume and pitch, the low-pass effect, unknown
// handles, and the engine's audio it plays through, tracker modules too.
#include "ControllerWorld.h"
#include "Audio_Interface.h"
#include "Code_String.h"
#include "OggStream.h"
#include "Ogg_Audio.h"
#include "QBOpenAL.h"
#include "Sound_System.h"
#include "Names.h"
#include "Facade.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

TEST(SoundUtilities, TypeNamesAndConversions) {
    ControllerWorld world(false);
    ASSERT_TRUE(world->Boot()) << world->Log();
    struct Row {
        const txl::Script& script;
        Value argument;
        const char* text;
    };
    const Row rows[] = {
        {scr::FMODTXS_Effect_TypeToString, 3, "Lowpass"},
        {scr::FMODTXS_Effect_TypeToString, 0, "Other"},
        {scr::FMODTXS_Effect_TypeToString, -1, "None"},
        {scr::FMODTXS_Effect_TypeToString, "Lowpass", "Other"},
        {scr::FMODTXS_Snd_TypeToString, 25, "Unknown Format"},
        {scr::FMODTXS_Snd_TypeToString, 10, "OGG - Ogg Vorbis"},
        {scr::FMODTXS_Snd_TagTypeToString, -1, "Unknown Tag Type"},
        {scr::FMODTXS_Snd_TagTypeToString, 8, "FMODTXS tag"},
        {scr::FMODTXS_Snd_TagDataTypeToString, 4, "String UTF-16"},
        {scr::FMODTXS_Snd_TagDataTypeToString, 9, "Unknown Data Type"},
    };
    for (const Row& r : rows) {
        const Value text = r.script(r.argument);
        EXPECT_STREQ(RValue_GetString(text.Raw()), r.text) << r.text;
    }
    EXPECT_EQ(scr::FMODTXS_Util_BeatsToSamples({4, 120, 44100}).Real(), 88200);
    EXPECT_EQ(scr::FMODTXS_Util_SamplesToBeats({88200, 120, 44100}).Real(), 4);
    EXPECT_EQ(scr::FMODTXS_Util_SecondsToSamples({2, 44100}).Real(), 88200);
    EXPECT_EQ(scr::FMODTXS_Util_SamplesToSeconds({22050, 44100}).Real(), 0.5);
}

namespace {
// The library's entries, loaded straight from its build.
struct LibraryModule {
    void* module = dlopen(FMODTXS_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    template <class F>
    F* Get(const char* name) const {
        return reinterpret_cast<F*>(module ? dlsym(module, name) : nullptr);
    }
    ~LibraryModule() {
        if (module) dlclose(module);
    }
};
using D0 = double();
using D1 = double(double);
using D2 = double(double, double);
using D3 = double(double, double, double);
using Load = double(const char*);
}  // namespace

TEST(SoundLibrary, HandlesChannelsAndUnknownHandles) {
    LibraryModule f;
    ASSERT_NE(f.module, nullptr) << dlerror();
    auto* load = f.Get<Load>("FMODTXS_Snd_LoadStream");
    auto* loop = f.Get<D3>("FMODTXS_Snd_Set_LoopPoints");
    auto* mode = f.Get<D3>("FMODTXS_Snd_Set_LoopMode");
    auto* play = f.Get<D2>("FMODTXS_Snd_PlaySound");
    auto* createChannel = f.Get<D0>("FMODTXS_Chan_CreateChannel");
    auto* stop = f.Get<D1>("FMODTXS_Chan_StopChannel");
    auto* volume = f.Get<D2>("FMODTXS_Chan_Set_Volume");
    auto* pitch = f.Get<D2>("FMODTXS_Chan_Set_Pitch");
    auto* createEffect = f.Get<D1>("FMODTXS_Effect_Create");
    auto* parameter = f.Get<D3>("FMODTXS_Effect_Set_Parameter");
    auto* addEffect = f.Get<D3>("FMODTXS_Chan_Add_Effect");
    auto* unload = f.Get<D1>("FMODTXS_Snd_Unload");
    auto* channelState = f.Get<D2>("FMODTXS_Test_ChannelState");
    auto* streamState = f.Get<D2>("FMODTXS_Test_StreamState");
    auto* effectState = f.Get<D2>("FMODTXS_Test_EffectState");
    auto* handshake = f.Get<const char*()>("FMODTXS_Util_Handshake");
    ASSERT_TRUE(load && loop && mode && play && createChannel && stop && volume && pitch && createEffect && parameter &&
                addEffect && unload && channelState && streamState && effectState && handshake);
    EXPECT_STRNE(handshake(), "");

    // A file that cannot be read gives 0; two that can, two different handles above 0.
    EXPECT_EQ(load("/nonexistent/folder/s_menu.ogg"), 0);
    EXPECT_EQ(load(nullptr), 0);
    const double a = load(FMODTXS_LIBRARY), b = load(FMODTXS_LIBRARY);
    EXPECT_GT(a, 0);
    EXPECT_GT(b, 0);
    EXPECT_NE(a, b);

    EXPECT_EQ(loop(a, 2339605, 3445505), 1);
    EXPECT_EQ(streamState(a, 0), 2339605);
    EXPECT_EQ(loop(a, 500, 100), 0);  // an end before the start changes nothing
    EXPECT_EQ(streamState(a, 1), 3445505);
    EXPECT_EQ(mode(a, 1, -1), 1);
    EXPECT_EQ(streamState(a, 3), -1);

    const double ch = createChannel();
    EXPECT_GT(ch, 0);
    EXPECT_EQ(play(a, ch), 1);
    EXPECT_EQ(play(b, ch), 1);
    EXPECT_EQ(channelState(ch, 0), b);  // replaced
    EXPECT_EQ(volume(ch, 0.4), 1);
    EXPECT_DOUBLE_EQ(channelState(ch, 1), 0.4);
    EXPECT_EQ(volume(ch, 7), 1);
    EXPECT_EQ(channelState(ch, 1), 1);  // held at full
    EXPECT_EQ(pitch(ch, 0.5), 1);
    EXPECT_EQ(channelState(ch, 2), 0.5);
    EXPECT_EQ(stop(ch), 1);
    EXPECT_EQ(channelState(ch, 0), 0);
    EXPECT_EQ(play(a, ch), 1);  // a stopped channel plays again
    EXPECT_EQ(channelState(ch, 0), a);

    const double lowpass = createEffect(3);
    EXPECT_EQ(parameter(lowpass, 0, 1200), 1);
    EXPECT_EQ(effectState(lowpass, 0), 1200);
    EXPECT_EQ(parameter(lowpass, 0, 1e9), 1);
    EXPECT_EQ(effectState(lowpass, 0), 22000);
    EXPECT_EQ(addEffect(ch, lowpass, 0), 1);
    EXPECT_EQ(effectState(lowpass, -1), ch);

    // Unknown, fractional and unloaded handles are tolerated and answer 0.
    for (double bad : {-1.0, 0.0, 0.5, 99999.0, 1e300}) {
        EXPECT_EQ(play(bad, ch), 0) << bad;
        EXPECT_EQ(play(a, bad), 0) << bad;
        EXPECT_EQ(volume(bad, 1), 0) << bad;
        EXPECT_EQ(parameter(bad, 0, 100), 0) << bad;
        EXPECT_EQ(loop(bad, 0, 10), 0) << bad;
    }
    EXPECT_EQ(unload(a), 1);
    EXPECT_EQ(channelState(ch, 0), 0);  // what played the stream stopped
    EXPECT_EQ(play(a, ch), 0);
    EXPECT_EQ(unload(a), 0);
}

// Names resolve when the game starts: these live as long as the program.
txl::ExtensionCall load{"FMODTXS_Snd_LoadStream"}, createChannel{"FMODTXS_Chan_CreateChannel"},
    volume{"FMODTXS_Chan_Set_Volume"}, setPitch{"FMODTXS_Chan_Set_Pitch"},
    setParameter{"FMODTXS_Effect_Set_Parameter"}, removeEffect{"FMODTXS_Chan_Remove_Effect"},
    removeAll{"FMODTXS_Effect_RemoveAll"};

// Through the runner: the library plays on the engine's audio, so its music is a voice of the
// engine's mixer with the channel's volume and pitch, looping as the loop count asks.
TEST(SoundLibrary, PlaysThroughTheEnginesAudio) {
    ControllerWorld world(true);
    world.AddFile("Music/s_menu.ogg");
    ASSERT_TRUE(world->Boot()) << world->Log();
    G[v::work] = true;
    G[v::channel] = createChannel();
    const Value stream = load((world.Folder() / "Music/s_menu.ogg").string().c_str());
    ASSERT_GT(stream.Real(), 0);
    ext::FMODTXS_Snd_Set_LoopPoints({stream, 2339605, 3445505});
    volume({G[v::channel], 0.5});
    setPitch({G[v::channel], 1.25});
    scr::music_play({stream, -1});
    // The channel's voice is the engine's: found through the library's own view of the channel.
    void* module = dlopen((world.Folder() / std::filesystem::path(FMODTXS_LIBRARY).filename()).c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(module, nullptr);
    auto* channelState = reinterpret_cast<double (*)(double, double)>(dlsym(module, "FMODTXS_Test_ChannelState"));
    const int32_t instance = int32_t(channelState(Value(G[v::channel]).Real(), 4));
    dlclose(module);
    AudioVoice* voice = Audio_FindVoice(instance);
    ASSERT_NE(voice, nullptr) << instance;
    EXPECT_TRUE(Audio_IsPlaying(instance));
    EXPECT_TRUE(voice->loop);
    EXPECT_FLOAT_EQ(voice->pitch, 1.25f);
    EXPECT_NEAR(Audio_GetGain(instance), 0.5, 1e-6);
    // A call with another argument count than declared answers 0 and does nothing.
    EXPECT_EQ(load({stream, 1}).Real(), 0);
    EXPECT_EQ(voice->loopCount, -1);

    // The channel's low-pass filters its voice in the engine's mixer, the lowest cutoff of its
    // low-passes; it follows parameter changes and removal, and the next stream on the channel.
    auto cutoff = [&](int32_t playing) {
        AudioVoice* v = Audio_FindVoice(playing);
        const ALSource* s = v ? QBOpenAL_FindSource(alcGetCurrentContext(), Audio_VoiceSource(v)) : nullptr;
        return s ? s->lowpass.cutoff : -1.0f;
    };
    const Value low = ext::FMODTXS_Effect_Create({3}), lower = ext::FMODTXS_Effect_Create({3});
    setParameter({low, 0, 1200});
    setParameter({lower, 0, 300});
    EXPECT_EQ(cutoff(instance), 0);
    ext::FMODTXS_Chan_Add_Effect({G[v::channel], low, 0});
    EXPECT_EQ(cutoff(instance), 1200);
    ext::FMODTXS_Chan_Add_Effect({G[v::channel], lower, 0});
    EXPECT_EQ(cutoff(instance), 300);
    setParameter({lower, 0, 5000});
    EXPECT_EQ(cutoff(instance), 1200);
    removeEffect({G[v::channel], low});
    EXPECT_EQ(cutoff(instance), 5000);
    // A stream started on the channel with a count of 2: the new voice keeps the filter, and
    // the count reaches the engine.
    scr::music_play({stream, 2});
    void* again = dlopen((world.Folder() / std::filesystem::path(FMODTXS_LIBRARY).filename()).c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(again, nullptr);
    channelState = reinterpret_cast<double (*)(double, double)>(dlsym(again, "FMODTXS_Test_ChannelState"));
    const int32_t next = int32_t(channelState(Value(G[v::channel]).Real(), 4));
    dlclose(again);
    ASSERT_NE(next, instance);
    EXPECT_EQ(cutoff(next), 5000);
    ASSERT_NE(Audio_FindVoice(next), nullptr);
    EXPECT_EQ(Audio_FindVoice(next)->loopCount, 2);
    EXPECT_TRUE(Audio_FindVoice(next)->loop);
    removeAll();
    EXPECT_EQ(cutoff(next), 0);
}

namespace {
txl::ExtensionCall kUndeclared{"no_library_declares_this"};
}  // namespace

// A library function the data file does not declare keeps no game from starting; it answers 0.
TEST(SoundLibrary, AnUndeclaredLibraryFunctionAnswersZero) {
    ControllerWorld world(true);
    ASSERT_TRUE(world->Boot()) << world->Log();
    EXPECT_EQ(kUndeclared().Real(), 0);
    EXPECT_EQ(kUndeclared({1, "two"}).Real(), 0);
}

namespace {
int64_t s_clock = 0;
int64_t Clock() { return s_clock; }

// The stream channels served on the main thread on a clock the test moves, for one test: what it
// changed is put back however the test ends.
struct PolledStreams {
    const bool polling = OggThreadPollingMode;
    PolledStreams() {
        Ogg_SetThreadsRefused(true);
        s_clock = QBOpenAL_Now();
        QBOpenAL_SetClock(Clock);
    }
    ~PolledStreams() {
        QBOpenAL_SetClock(nullptr);
        Ogg_SetThreadsRefused(false);
        OggThreadPollingMode = polling;
    }
};

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The library's view of its channels and streams, from the copy the runner loaded.
struct LoadedLibrary {
    void* module;
    double (*channel)(double, double) = nullptr;
    double (*stream)(double, double) = nullptr;
    explicit LoadedLibrary(const std::filesystem::path& folder)
        : module(dlopen((folder / std::filesystem::path(FMODTXS_LIBRARY).filename()).c_str(), RTLD_NOW | RTLD_NOLOAD)) {
        if (!module) return;
        channel = reinterpret_cast<double (*)(double, double)>(dlsym(module, "FMODTXS_Test_ChannelState"));
        stream = reinterpret_cast<double (*)(double, double)>(dlsym(module, "FMODTXS_Test_StreamState"));
    }
    ~LoadedLibrary() {
        if (module) dlclose(module);
    }
};
}  // namespace

// Tracker modules play through the engine's streams too, the library decoding them through the
// system's module library: the game's six as the build writes them each take the channel's volume,
// pitch and loop count, their frames reach the stream channel, and from near their end a looped
// one goes back to its start while the goal's jingle, played once, ends. Driven by the game's
// frames, each moving the clock the stream is served on and mixing that much on the frame-paced
// device.
TEST(SoundLibrary, PlaysTrackerModulesThroughTheEnginesStreams) {
    ControllerWorld world(true);
    const std::filesystem::path built = std::filesystem::path(TOLVANE_GAME_DATA_FILE).parent_path() / "Music";
    const struct {
        const char* file;
        int loops;
    } modules[] = {{"s_map.xm", -1}, {"s_complete.it", 0}, {"s_starman.it", -1}, {"s_underground.mod", -1},
                   {"s_athletic2.mod", -1}, {"s_underwater.xm", -1}};
    for (const auto& m : modules) world.AddFile(std::string("Music/") + m.file, ReadBytes(built / m.file));
    ASSERT_TRUE(world->Boot()) << world->Log();
    LoadedLibrary library(world.Folder());
    ASSERT_TRUE(library.channel && library.stream);
    const PolledStreams polled;
    const auto frame = [] {
        s_clock += 16'000'000;
        Audio_Interface_Update(0.016);
    };
    const Value channel = createChannel();
    for (const auto& m : modules) {
        SCOPED_TRACE(m.file);
        const Value stream = load((world.Folder() / "Music" / m.file).string().c_str());
        ASSERT_GT(stream.Real(), 0);
        const int32_t sound = int32_t(library.stream(stream.Real(), 4));
        ASSERT_GE(sound, 0) << "no engine stream";
        const double length = Audio_GetLength(sound);
        EXPECT_GT(length, 4);
        volume({channel, 0.5});
        setPitch({channel, 1.25});
        ext::FMODTXS_Snd_Set_LoopMode({stream, 1, m.loops});
        ext::FMODTXS_Snd_PlaySound({stream, channel});
        const int32_t instance = int32_t(library.channel(channel.Real(), 4));
        AudioVoice* voice = Audio_FindVoice(instance);
        ASSERT_NE(voice, nullptr);
        EXPECT_NEAR(Audio_GetGain(instance), 0.5, 1e-6);
        EXPECT_FLOAT_EQ(voice->pitch, 1.25f);
        EXPECT_EQ(voice->loopCount, m.loops);
        frame();
        const SOggChannel* c = COggAudio_FindChannel(voice->sourceSlot);
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(c->info.rate, 44100);
        ASSERT_EQ(c->info.channels, 2);
        const auto* pcm = reinterpret_cast<const int16_t*>(c->halves[0]);
        int16_t loudest = 0;
        for (int i = 0; i < kOggHalfBytes / 2; ++i) loudest = std::max<int16_t>(loudest, int16_t(std::abs(pcm[i])));
        EXPECT_GT(loudest, 1000) << "the module's first frames are silent";
        // From a fifth of a second before its end: the frames read go past it, or back to the start.
        Audio_SetTrackPosition(instance, float(length - 0.2));
        bool wrapped = false;
        int64_t last = int64_t((length - 0.2) * 44100) - 44100;  // a module seeks to a row's start
        for (int k = 0; k < 120 && Audio_IsPlaying(instance) && !wrapped; ++k) {
            frame();
            wrapped = c->position < last;
            last = c->position;
        }
        if (m.loops < 0) {
            EXPECT_TRUE(wrapped) << "no return from the end to the start";
            EXPECT_TRUE(Audio_IsPlaying(instance));
        } else {
            EXPECT_FALSE(wrapped);
            EXPECT_FALSE(Audio_IsPlaying(instance)) << "the jingle did not end";
        }
        ext::FMODTXS_Chan_StopChannel({channel});
        frame();
    }
}

// A module the module library cannot read, or a pipe at a stream's name (never waited on), gets
// a handle that plays nothing and a console line saying why; a missing one gives 0 and its line.
TEST(SoundLibrary, AStreamThatCannotBePlayedIsNamedAndPlaysNothing) {
    ControllerWorld world(true);
    world.AddFile("Music/damaged.xm", "Extended Module: no more");
    std::filesystem::create_directories(world.Folder() / "Music");
    for (const char* pipe : {"pipe.it", "pipe.ogg"}) ASSERT_EQ(mkfifo((world.Folder() / "Music" / pipe).c_str(), 0600), 0);
    ASSERT_TRUE(world->Boot()) << world->Log();
    LoadedLibrary library(world.Folder());
    ASSERT_TRUE(library.stream);
    const struct {
        const char* file;
        const char* said;
    } cases[] = {{"damaged.xm", "the module library cannot read it"},
                 {"pipe.it", "it is not a regular file"},
                 {"pipe.ogg", "it is not a regular file"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = (world.Folder() / "Music" / c.file).string();
        testing::internal::CaptureStdout();
        const Value stream = load(path.c_str());
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_GT(stream.Real(), 0);
        EXPECT_EQ(library.stream(stream.Real(), 4), -1);
        EXPECT_NE(out.find("fmodtxs: " + path + " plays silently: " + c.said), std::string::npos) << out;
    }
    for (const char* missing : {"missing.mod", "missing.ogg"}) {
        SCOPED_TRACE(missing);
        const std::string path = (world.Folder() / "Music" / missing).string();
        testing::internal::CaptureStdout();
        EXPECT_EQ(load(path.c_str()).Real(), 0);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("fmodtxs: " + path + " cannot be opened: No such file or directory\n"), std::string::npos)
            << out;
    }
}
