/*
 * Plays sounds through the whole audio layer and checks voices, sources, ended instances and
 * printed messages. Play hands out an instance id bound to a voice, and SourceOf leads from that
 * id to the source the mixer reads. Some calls reach the source at once, while emitter and
 * listener positions, fades and gain ramps advance only with Frame. Ends are collected through
 * TakeEnded. Most tests rely on the three sounds that SetUp loads.
 */
#include "SoundTestSupport.h"

namespace {
using datafile::SoundEntry;
using soundtest::GameSounds;
using soundtest::Wav;

class SoundSystem : public soundtest::SoundSystemTest {
protected:
    // Sounds 0 and 1 each get one second of audio, sound 0 at half gain. Sound 2 asks for block 9,
    // which does not exist, so it has a table entry but no device buffer.
    void SetUp() override {
        SoundSystemTest::SetUp();
        GameSounds game;
        game.sounds = {SoundEntry{"a.wav", 0, 0.5f}, SoundEntry{"b.wav", 0, 1.0f, 0, 1}, SoundEntry{"nodata.wav", 0, 1.0f, 0, 9}};
        game.blocks = {Wav(48000), Wav(48000)};
        Load(game);
    }
    // Fills every voice with instances of sound 1 at a priority.
    void FillVoices(double priority) {
        while (int32_t(Audio_State().voices.size()) < Audio_State().voiceLimit) ASSERT_GT(Play(1, priority), 0);
    }
};

TEST_F(SoundSystem, PlaysStartTwoInstancesOnTwoVoicesWithConsecutiveIds) {
    const int32_t a = Play(0), b = Play(0);
    EXPECT_EQ(b, a + 1);
    EXPECT_GT(a, kFirstInstance);
    EXPECT_NE(Audio_FindVoice(a), Audio_FindVoice(b));
    EXPECT_EQ(SourceOf(a)->state, uint32_t(AL_PLAYING));
    EXPECT_TRUE(Audio_IsPlaying(0));
    EXPECT_STREQ(Audio_GetName(a), "a");
}

TEST_F(SoundSystem, FailedPlaysPrintWhyAndReturnMinusOne) {
    AudioGroupTable_AddGroup("music");  // group 1, never loaded
    // Takes index 3, after the three sounds of SetUp, and belongs to the group that is not loaded.
    Audio_AddSound(::SoundEntry{"late.wav", nullptr, 0, 1.0f, 1, 0});
    const int32_t next = Audio_State().nextInstance;
    testing::internal::CaptureStdout();
    EXPECT_EQ(Play(77), -1);
    EXPECT_EQ(Play(3), -1);
    SoundPlayParams on;
    on.sound = 0, on.kind = 2, on.emitter = 5;
    EXPECT_EQ(Audio_PlaySound(on), -1);
    EXPECT_EQ(Play(2), -1);  // no device buffer: an instance id is still used up
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "invalid vector subscript\nError: No sound found for asset index 77\n"
              "Error: Audio group for late (1) is not loaded\n"
              "Warning: Invalid audio emitter index (5)\nError: No emitter found for index 5\n");
    // Four plays failed but the counter moved by one: the first three are refused before an id is
    // given out, and only the sound without a buffer, which prints nothing, costs one.
    EXPECT_EQ(Audio_State().nextInstance, next + 1);
}

TEST_F(SoundSystem, GainAndPitchAreProductsOfInstanceSoundEmitterAndGroup) {
    const int32_t emitter = Audio_CreateEmitter();
    Audio_SetEmitterGain(emitter, 0.5);
    Audio_SetEmitterPitch(emitter, 2.0);
    SoundPlayParams p;
    p.sound = 0, p.kind = 2, p.emitter = emitter, p.gain = 0.8f, p.pitch = 1.5f;
    const int32_t i = Audio_PlaySound(p);
    ASSERT_GT(i, 0);
    // Set after the play began, and still expected on the source: 0.5 * 1.5 * 2 = 1.5. The gain is
    // 0.8 * 0.5 * 0.5 = 0.2, where one 0.5 is the sound's own and the other the emitter's.
    Audio_SetPitch(0, 0.5f);
    AudioGroup_SetGain(0, 0.25f, 0);  // no groups: the group factor stays 1
    const AudioVoice* v = Audio_FindVoice(i);
    EXPECT_FLOAT_EQ(Audio_VoiceGain(v), 0.8f * 0.5f * 0.5f);
    EXPECT_FLOAT_EQ(SourceOf(i)->targetGain, 0.8f * 0.5f * 0.5f);
    EXPECT_FLOAT_EQ(Audio_VoicePitch(v), 0.5f * 1.5f * 2.0f);
    EXPECT_FLOAT_EQ(SourceOf(i)->pitch, 0.5f * 1.5f * 2.0f);
    Audio_SetEmitterGain(emitter, -1.0);  // stored as 0: silent at once
    EXPECT_FLOAT_EQ(SourceOf(i)->targetGain, 0.0f);
    // The master gain lands on the listener, not in the product kept for each voice.
    Audio_SetMasterGain(0, 0.3f);
    EXPECT_FLOAT_EQ(alcGetCurrentContext()->listener.gain, 0.3f);
    EXPECT_FLOAT_EQ(Audio_GetMasterGain(0), 0.3f);
}

TEST_F(SoundSystem, AFadeOutStopsTheSourceOnTheSecondTickAndReportsTheInstanceStopped) {
    const int32_t i = Play(1);
    // The pointer has to be taken before the stop, because afterwards the id no longer leads to
    // the voice.
    AudioVoice* v = Audio_FindVoice(i);
    Audio_StopSound(i);
    EXPECT_EQ(Audio_FindVoice(i), nullptr);  // fading out: no longer found
    EXPECT_FLOAT_EQ(Audio_GetGain(i), 0.0f);
    // So low a priority makes a fading voice the first choice when a new sound has to take one.
    EXPECT_FLOAT_EQ(v->priority, -1000000000.0f);
    // The first tick only moves the stop on to its second stage, the second releases the voice,
    // and the third lets the end come out of the queue.
    Frame();
    EXPECT_TRUE(v->active);
    EXPECT_EQ(v->stopping, 2);
    Frame();
    EXPECT_FALSE(v->active);
    Frame();
    const std::vector<EndedSound> ended = TakeEnded();
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0], (EndedSound{i, 1, 1}));
}

TEST_F(SoundSystem, VoiceStealingTakesTheEarliestVoiceOfLowestPriorityBelowTheNewOne) {
    FillVoices(5.0);
    const int32_t first = Audio_State().voices[0]->instance;
    EXPECT_EQ(Play(1, 5.0), -1);  // equal priority is never taken
    // Voices 3 and 7 now tie for the lowest priority, and both are below the 6 of the coming play;
    // the earlier one, voice 3, must be taken.
    Audio_State().voices[3]->priority = 4.0f;
    Audio_State().voices[7]->priority = 4.0f;
    const AudioVoice* target = Audio_State().voices[3];
    const int32_t stolen = target->instance;
    const int32_t i = Play(1, 6.0);
    ASSERT_GT(i, 0);
    // The new instance lives in the same voice object. The old one is reported as stopped after a
    // single frame, without the fade that Audio_StopSound goes through.
    EXPECT_EQ(Audio_FindVoice(i), target);
    EXPECT_NE(Audio_FindVoice(first), nullptr);
    Frame();
    const std::vector<EndedSound> ended = TakeEnded();
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0], (EndedSound{stolen, 1, 1}));
}

TEST_F(SoundSystem, AManagedVoiceIsNeverTakenForAnUncompressedSound) {
    FillVoices(1.0);
    // Even priority 100 against 1 does not help, so the managed flag outranks priority. It is set
    // by hand here and put back before the fixture is torn down.
    for (AudioVoice* v : Audio_State().voices) v->managed = true;  // as if every voice streamed
    EXPECT_EQ(Play(1, 100.0), -1);
    for (AudioVoice* v : Audio_State().voices) v->managed = false;
}

TEST_F(SoundSystem, ChannelCountsRoundUpAndAreCapped) {
    // The rows depend on their order: asking for 4 changes nothing because the row before it
    // already left 4 sources. The counts 1, 3 and 10 become 4, 6 and 12, which fits rounding up to
    // an even number and adding two.
    const struct { int32_t asked, sources; bool message; } cases[] = {
        {1, 4, true}, {4, 4, false}, {3, 6, true}, {10, 12, true}, {5000, kMaxSourceCount, true}};
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        Audio_SetChannelCount(c.asked);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(Audio_State().sourceCount, c.sources) << c.asked;
        EXPECT_EQ(Audio_CountSources(), c.sources) << c.asked;
        EXPECT_EQ(!out.empty(), c.message) << c.asked;  // the same count again: nothing happens
    }
}

TEST_F(SoundSystem, ChangingTheChannelCountEndsEverySoundAndIdsKeepCounting) {
    const int32_t a = Play(0), b = Play(1);
    testing::internal::CaptureStdout();
    Audio_SetChannelCount(8);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Audio setting channel count to 8\n");
    // No frame runs in between: the change itself ends both sounds, marks them as stopped and
    // reports them in the order they started.
    const std::vector<EndedSound> ended = TakeEnded();
    EXPECT_EQ(ended, (std::vector<EndedSound>{{a, 0, 1}, {b, 1, 1}}));
    EXPECT_EQ(Play(0), b + 1);
}

TEST_F(SoundSystem, FalloffModelsMapToDistanceModelsAndUnknownOnesAreReported) {
    Audio_SetFalloffModel(3);
    EXPECT_EQ(alcGetCurrentContext()->distanceModel, uint32_t(AL_LINEAR_DISTANCE));
    testing::internal::CaptureStdout();
    Audio_SetFalloffModel(9);
    SoundPlayParams at;
    // Kind 1 plays at a position, the case in which falloff matters. The context must keep the
    // linear model from before through both calls.
    at.sound = 0, at.kind = 1;
    Audio_PlaySound(at);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Attempting to set audio falloff to unknown model\nAudio falloff is an unknown model\n");
    EXPECT_EQ(alcGetCurrentContext()->distanceModel, uint32_t(AL_LINEAR_DISTANCE));
}

TEST_F(SoundSystem, EmittersCarryTheirPositionToPlayingInstancesAtTheNextTick) {
    const int32_t e = Audio_CreateEmitter();
    Audio_SetEmitterPosition(e, 10, 20, 30);
    SoundPlayParams p;
    p.sound = 0, p.kind = 2, p.emitter = e;
    const int32_t i = Audio_PlaySound(p);
    ASSERT_GT(i, 0);
    EXPECT_FLOAT_EQ(SourceOf(i)->position[0], 10.0f);
    Audio_SetEmitterPosition(e, 40, 50, 60);
    // The move is not visible yet; the source keeps the position it got when the play started
    // until a tick copies the new one.
    EXPECT_FLOAT_EQ(SourceOf(i)->position[0], 10.0f);
    Frame();
    EXPECT_FLOAT_EQ(SourceOf(i)->position[1], 50.0f);
    // Freed, it stops its instances with a fade; created again it is back at its defaults.
    EXPECT_EQ(Audio_FreeEmitter(e), 0);
    EXPECT_EQ(Audio_FindVoice(i), nullptr);
    // The freed index is handed out again, so an old emitter number can come to mean a new
    // emitter.
    EXPECT_EQ(Audio_CreateEmitter(), e);
    float position[3], gain;
    Audio_GetEmitterPosition(e, position);
    Audio_GetEmitterGain(e, &gain);
    EXPECT_EQ(position[0], 0.0f);
    EXPECT_EQ(gain, 1.0f);
    testing::internal::CaptureStdout();
    // Both numbers are refused, but -1 silently and 9 with a warning, as the single expected line
    // shows.
    EXPECT_FALSE(Audio_IsEmitterInUse(-1));
    EXPECT_FALSE(Audio_IsEmitterInUse(9));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Warning: Invalid audio emitter index (9)\n");
}

TEST_F(SoundSystem, TheListenerIsAppliedByTheTick) {
    float data[12];
    // There is only listener 0 here; any success is reported as 0 and the refusal as 1.
    EXPECT_EQ(Audio_GetListenerData(1, data), 1);
    ASSERT_EQ(Audio_GetListenerData(0, data), 0);
    EXPECT_EQ(data[8], 1.0f);   // looks at +z
    EXPECT_EQ(data[10], 1.0f);  // up is +y
    Audio_SetListenerPosition(5, 6, 7);
    Frame();
    EXPECT_EQ(alcGetCurrentContext()->listener.position[2], 7.0f);
}

TEST_F(SoundSystem, PropertiesOfSoundsAndInstances) {
    const int32_t i = Play(1);
    // Pitch is held between 0.0039, about 1/256, and 256, for sounds and instances alike.
    Audio_SetPitch(1, 0.0f);
    EXPECT_FLOAT_EQ(Audio_GetPitch(1), 0.0039f);
    Audio_SetPitch(i, 1000.0f);
    EXPECT_FLOAT_EQ(Audio_GetPitch(i), 256.0f);
    Audio_SetGain(1, 0.0f, 1000);
    Frame();  // 16 ms into a one-second fade
    EXPECT_NEAR(Audio_GetGain(1), 1.0f - 0.016f, 1e-4);
    const float length = Audio_GetLength(1);
    EXPECT_NEAR(length, 1.0, 1e-6);
    // A position must lie before the end. The length itself is refused, while 0.25 of a one-second
    // sound is taken.
    Audio_SetTrackPosition(1, length);  // its exact length: unchanged
    EXPECT_EQ(Audio_GetTrackPosition(1), 0.0f);
    Audio_SetTrackPosition(1, 0.25f);
    EXPECT_FLOAT_EQ(Audio_GetTrackPosition(1), 0.25f);
    Audio_SetLoopStart(1, 0.5);
    Audio_SetLoopEnd(1, 0.25);  // below the loop start: raised to it
    EXPECT_EQ(Audio_GetLoopEnd(1), 0.5);
    // Zero is the exception to the raising above: it is stored as it is although the loop start is
    // 0.5.
    Audio_SetLoopEnd(1, 0.0);
    EXPECT_EQ(Audio_GetLoopEnd(1), 0.0);
    Audio_Pause(i);
    EXPECT_TRUE(Audio_IsPaused(i));
    // A paused instance still counts as playing, so pausing does not look like an end.
    EXPECT_TRUE(Audio_IsPlaying(i));
    Audio_Resume(i);
    EXPECT_FALSE(Audio_IsPaused(i));
    Audio_SetLoop(i, true);
    EXPECT_TRUE(Audio_GetLoop(i));
    EXPECT_EQ(SourceOf(i)->looping, 1);
    Audio_StopSound(i);
    // False at once, although the fade-out has not had a tick yet.
    EXPECT_FALSE(Audio_IsPlaying(i));
    EXPECT_EQ(Audio_GetName(100000), nullptr);
}

// A sound in memory played looped with a count: the count reaches its source (0 plays once),
// and the sound returns that often to its loop start before it plays on to its end.
TEST_F(SoundSystem, ALoopCountReturnsASoundInMemoryThatOften) {
    // The columns looping and left are what the source must report: -1 repeats without end, 0
    // turns looping off, and a count given without loop is dropped to 0.
    const struct { bool loop; int32_t count; int32_t looping, left; } cases[] = {
        {true, -1, 1, -1}, {true, 0, 0, 0}, {true, 3, 1, 3}, {false, 3, 0, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.loop << " " << k.count);
        SoundPlayParams p;
        p.sound = 1, p.loop = k.loop, p.loopCount = k.count;
        const int32_t i = Audio_PlaySound(p);
        ASSERT_GT(i, 0);
        // Starts at a value no row expects, so a query that wrote nothing would show up as a
        // failure.
        int32_t looping = -5, left = -5;
        alGetSourcei(Audio_VoiceSource(Audio_FindVoice(i)), AL_LOOPING, &looping);
        alGetSourcei(Audio_VoiceSource(Audio_FindVoice(i)), AL_LOOP_COUNT, &left);
        EXPECT_EQ(looping, k.looping);
        EXPECT_EQ(left, k.left);
        Audio_StopSound(i);
        // Two frames finish the fade, which frees the voice before the next row plays.
        Frame(2);
    }
    // One second long with a loop of a quarter second: two returns play 1.5 seconds, then it ends.
    Audio_SetLoopStart(1, 0.25);
    // The sound plays 0 to 0.5, then 0.25 to 0.5, then 0.25 to its end at 1: 0.5 + 0.25 + 0.75 =
    // 1.5 seconds.
    Audio_SetLoopEnd(1, 0.5);
    SoundPlayParams p;
    p.sound = 1, p.loop = true, p.loopCount = 2;
    const ALSource* source = SourceOf(Audio_PlaySound(p));
    ASSERT_NE(source, nullptr);
    const ALCdevice_struct* device = alcGetContextsDevice(alcGetCurrentContext());
    // Time is counted in whole mixer blocks, so the sound may seem up to two blocks too long. The
    // limit of 1000 keeps a sound that never ends from hanging the test.
    int32_t blocks = 0;
    while (source->state == AL_PLAYING && blocks < 1000) Pump(), ++blocks;
    const double played = double(blocks) * device->updateSize / device->frequency;
    EXPECT_GE(played, 1.5);
    EXPECT_LT(played, 1.5 + 2.0 * device->updateSize / device->frequency);
}

TEST_F(SoundSystem, TheAudioLayerStartsAgainAfterAGameChange) {
    Audio_Release();
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    Audio_Init();
    EXPECT_NE(alcGetCurrentContext(), nullptr);
    EXPECT_EQ(Audio_CountSources(), kInitialSourceCount);
    Audio_AddSound(::SoundEntry{"x.wav"});
    // One sound, not four: releasing the layer also dropped the three that SetUp had loaded.
    EXPECT_EQ(Audio_CountSounds(), 1);
}

}  // namespace

// A ramp runs to its end and stops there; each sound's ramp runs on its own, and a sound ramped
// again, or ramped twice before the first ended, follows its latest ramp from where it stood.
TEST_F(SoundSystem, GainRampsRunToTheirEndsAndCanStartAgain) {
    // A frame is 16 ms, so sound 0 falls by 0.05 a frame and sound 1 by 0.005.
    Audio_SetGain(0, 0.0f, 160);   // 0.5 → 0 in 10 frames
    Audio_SetGain(1, 0.5f, 1600);  // 1 → 0.5 in 100 frames
    Frame(5);
    EXPECT_NEAR(Audio_GetGain(0), 0.25f, 1e-4);
    Audio_SetGain(0, 1.0f, 80);  // again before its end: from 0.25 to 1 in 5 frames
    // Five frames more than the new ramp needs, to show that the gain stops at 1 and does not
    // overshoot.
    Frame(10);
    EXPECT_FLOAT_EQ(Audio_GetGain(0), 1.0f);
    // Sound 1 has run 15 of its 100 frames and stands at 0.925, untouched by the two ramps of
    // sound 0.
    EXPECT_NEAR(Audio_GetGain(1), 1.0f - 0.5f * 15 / 100, 1e-4);
    Frame(100);
    EXPECT_FLOAT_EQ(Audio_GetGain(1), 0.5f);
    // Started after the earlier ramp has ended: from 0.5 to 1 in 10 frames, so 0.75 after five.
    Audio_SetGain(1, 1.0f, 160);
    Frame(5);
    EXPECT_NEAR(Audio_GetGain(1), 0.75f, 1e-4);
}
