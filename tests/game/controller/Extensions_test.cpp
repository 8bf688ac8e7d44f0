// The sound library's helper scripts, and the sound library on its own: handles, loop points and
// modes, channels that replace what they play, volume and pitch, the low-pass effect, unknown
// handles, and the engine's audio it plays through.
#include "ControllerWorld.h"
#include "Code_String.h"
#include "QBOpenAL.h"
#include "Sound_System.h"
#include "Names.h"
#include "Facade.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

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
