// One frame of 10,000 script time sources (each fires every frame and calls a built-in)
// against a flat array of counters calling a function pointer; and the keyframe lookups of
// 100 sequence instances with 20 tracks each against a linear scan of the keyframe times; and
// the play-head update of 100 looping sequence elements with 32 message keyframes each against
// plain heads scanning their message times; and the track evaluation of 100 sequence instances
// with 20 graphic tracks each, every one moved by a position track, against interpolating two
// arrays of key values into plain transforms.
#include <benchmark/benchmark.h>

#include <vector>

#include "Code_Function.h"
#include "Code_Main.h"
#include "KeyframeStore.h"
#include "ObservedRuntime.h"
#include "Room_Class.h"
#include "Room_Elements.h"
#include "SequenceEval.h"
#include "SequencePlayer.h"
#include "TimeSource.h"
#include "Variable_Access.h"

namespace {

constexpr int kSources = 10000;
constexpr int kInstances = 100;
constexpr int kTracks = 20;
constexpr int kKeyframes = 32;
constexpr float kLength = 320;

// Both time-source benchmarks add to this one counter and it is never reset, so its value says
// nothing on its own. It gives the callback an effect that the compiler has to keep.
int64_t s_calls = 0;
void CountCall(RValue&, QBObjectBase*, QBObjectBase*, int, RValue*) { ++s_calls; }

void BM_TimeSources(benchmark::State& state) {
    ObservedRuntime::Install();  // the runtime's hooks and variable services, as the tests have them
    Variable_InstallServices();
    // Emptied first so that the function added next is the last entry, which is what count - 1
    // below relies on.
    Function_FreeTable();
    Function_Add("bench_count_call", CountCall, -1, false);
    RValue callback;
    RValue_InitReal(&callback, g_BuiltinFunctions.count - 1);  // the built-in just added
    for (int i = 0; i < kSources; ++i) {
        // All sources share the one callback value, and a period of one frame makes each of them
        // due at every step.
        const int32_t source = TimeSource_Create(TIME_SOURCE_GLOBAL, 1, TS_UNITS_FRAMES, &callback, nullptr, -1, 1);
        TimeSource_Start(source);
    }
    for (auto _ : state) {
        TimeSource_AddRealTime(16667);
        TimeSource_StepWith(16667);
    }
    benchmark::DoNotOptimize(s_calls);
    // The benchmark library may call this function several times while it settles on an iteration
    // count, so each call has to take down what it set up, or the sources would pile up beyond
    // kSources.
    TimeSource_FreeAll();
    Function_FreeTable();
}
BENCHMARK(BM_TimeSources);

struct PlainTimer {
    int64_t elapsed = 0, period = 1;
};
void BM_TimeSourcesBaseline(benchmark::State& state) {
    std::vector<PlainTimer> timers(kSources);
    // Volatile makes the program read the pointer again for every call, so the compiler can't
    // inline CountCall and reduce the loop to an addition.
    void (*volatile call)(RValue&, QBObjectBase*, QBObjectBase*, int, RValue*) = CountCall;
    RValue result;
    RValue_InitReal(&result, 0);
    for (auto _ : state) {
        for (PlainTimer& t : timers) {
            // With a period of 1, elapsed goes from 0 to 1, the test 1 < 1 fails and the timer
            // fires, so every timer calls on every pass.
            if (++t.elapsed < t.period) continue;
            t.elapsed = 0;
            call(result, nullptr, nullptr, 0, nullptr);
        }
    }
    benchmark::DoNotOptimize(s_calls);
}
BENCHMARK(BM_TimeSourcesBaseline);

// The lookups are measured on key times alone, so the keys need no content.
struct Key {};

// Keys of one track lie 10 frames apart in rising order, shifted by the track's last digit: track
// 13, key 2 is at 2 * 10 + 3 = 23. The latest possible key, 31 * 10 + 9 = 319, still falls inside
// kLength; more keyframes would need a longer kLength to be reached.
float KeyTime(int track, int key) { return float(key * 10 + track % 10); }

// Every instance's head advances one frame per step and loops; step(head, next, wrapped) per
// instance and step.
template <typename Step>
void RunHeads(benchmark::State& state, Step step) {
    std::vector<float> heads(kInstances);
    // The starting positions are spread 3 frames apart, from 0 up to 297 for the last of 100
    // instances, so the heads don't all cross the same keys in the same frame.
    for (int i = 0; i < kInstances; ++i) heads[size_t(i)] = float(i * 3 % int(kLength));
    for (auto _ : state) {
        for (float& head : heads) {
            float next = head + 1;
            // A head at 319 moves to 320, which reaches the length, and goes on at 0. The step
            // then gets head 319, next 0 and wrapped true, since next alone would look like a move
            // backwards.
            const bool wrapped = next >= kLength;
            if (wrapped) next -= kLength;
            step(head, next, wrapped);
            head = next;
        }
    }
}

void BM_KeyframeRanges(benchmark::State& state) {
    std::vector<CKeyFrameStore<Key>> tracks(kTracks);
    for (int t = 0; t < kTracks; ++t)
        for (int k = 0; k < kKeyframes; ++k) {
            // The channel list stays empty: each keyframe is only a time in the store.
            std::vector<std::pair<int32_t, Key*>> channels;
            tracks[size_t(t)].AddKeyframe(KeyTime(t, k), 0, false, false, channels);
        }
    int64_t found = 0;
    RunHeads(state, [&](float head, float next, bool wrapped) {
        for (const auto& track : tracks) {
            KeyframeRanges r;
            // The returned values are summed over all tracks and instances, which keeps every
            // lookup's result in use; the ranges written to r are not read.
            found += track.GetKeyframeRanges(SEQUENCE_LOOP, 1, kLength, head, next, 1, &r, true, wrapped);
        }
    });
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_KeyframeRanges);

void BM_KeyframeRangesBaseline(benchmark::State& state) {
    std::vector<std::vector<float>> tracks(kTracks);
    for (int t = 0; t < kTracks; ++t)
        for (int k = 0; k < kKeyframes; ++k) tracks[size_t(t)].push_back(KeyTime(t, k));
    int64_t found = 0;
    RunHeads(state, [&](float head, float next, bool) {
        // No early exit at the first later key: each instance compares all 20 * 32 = 640 times per
        // frame, whatever its head position.
        for (const auto& times : tracks)
            for (float time : times) found += time >= head && time < next;
    });
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_KeyframeRangesBaseline);

void BM_SequenceHeads(benchmark::State& state) {
    CSequence* seq = Sequence_Create();
    seq->loopmode = SEQUENCE_LOOP;
    seq->length = kLength;
    seq->playbackSpeed = 1;
    seq->playbackSpeedType = 1;
    for (int k = 0; k < kKeyframes; ++k) {
        std::vector<std::unique_ptr<CMessageEventKey>> keys;
        keys.push_back(std::make_unique<CMessageEventKey>());
        keys.back()->channel = 0;
        // Uses the times of track 0, so the messages lie at 0, 10, 20 and so on up to 310, the
        // same times the baseline scans.
        seq->messages.Add(KeyTime(0, k), 0, false, false, std::move(keys));
    }
    CRoom room;
    // Sized once and never grown, so the element addresses passed to the manager stay the same
    // from frame to frame.
    std::vector<CLayerSequenceElement> elements(kInstances);
    for (int i = 0; i < kInstances; ++i) {
        elements[size_t(i)].id = i;
        // All elements play the one sequence, each from its own head position.
        elements[size_t(i)].sequenceIndex = seq->id;
        elements[size_t(i)].headPosition = float(i * 3 % int(kLength));
    }
    size_t passed = 0;
    for (auto _ : state) {
        // Cleared before the updates, so that the size read after them counts this frame's
        // messages alone.
        Sequence_ClearPassed();
        for (auto& e : elements) SequenceManager_UpdateInstance(&room, &e, false, 60);
        passed += Sequence_PassedMessages().size();
    }
    benchmark::DoNotOptimize(passed);
    // The instances go before the sequences they play, and both go so that a repeated call of this
    // function starts from empty tables.
    SequenceInstance_FreeAll();
    Sequence_FreeAll();
}
BENCHMARK(BM_SequenceHeads);

void BM_SequenceHeadsBaseline(benchmark::State& state) {
    std::vector<float> times;
    for (int k = 0; k < kKeyframes; ++k) times.push_back(KeyTime(0, k));
    size_t passed = 0;
    RunHeads(state, [&](float head, float next, bool) {
        // The range includes head and leaves out next, so a key on a boundary counts once: the key
        // at 20 is passed on the move from 20 to 21, not on the one from 19 to 20.
        for (float time : times) passed += time >= head && time < next;
    });
    benchmark::DoNotOptimize(passed);
}
BENCHMARK(BM_SequenceHeadsBaseline);

// Builds a graphic track whose single key covers the whole length, with a child track that moves
// it between two positions.
std::unique_ptr<CSequenceTrack> MovedGraphicTrack(int t) {
    auto graphic = std::make_unique<CSequenceTrack>(SEQ_TRACK_GRAPHIC);
    graphic->keys = std::make_unique<TrackKeyStore>();
    std::vector<std::unique_ptr<CTrackKeyBase>> sprite;
    sprite.push_back(std::make_unique<CGraphicTrackKey>());
    sprite.back()->channel = 0;
    graphic->keys->Add(0, kLength, false, false, std::move(sprite));
    auto position = std::make_unique<CSequenceTrack>(SEQ_TRACK_REAL);
    position->subType = SEQ_PARAM_POSITION;
    position->interpolation = 1;
    position->keys = std::make_unique<TrackKeyStore>();
    for (int k = 0; k < 2; ++k) {
        std::vector<std::unique_ptr<CTrackKeyBase>> keys;
        for (int c = 0; c < 2; ++c) {
            auto key = std::make_unique<CRealTrackKey>();
            key->channel = c;
            // Channel 0 is x and channel 1 is y. Track 3 goes from (30, 31) at its first key to
            // (130, 131) at its second, the same end points the baseline stores in from and to.
            key->value = float(t * 10 + k * 100 + c);
            keys.push_back(std::move(key));
        }
        // The two keys sit at 0 and at kLength, so every head position falls between them and
        // needs interpolating.
        position->keys->Add(k * kLength, 1, false, false, std::move(keys));
    }
    // Has to happen before the move below empties position. The pointer back to the parent owns
    // nothing, and it stays valid after the return because only the owning pointer moves, not the
    // track.
    position->parent = graphic.get();
    graphic->tracks.push_back(std::move(position));
    return graphic;
}

void BM_TrackEvaluation(benchmark::State& state) {
    CSequence* seq = Sequence_Create();
    seq->loopmode = SEQUENCE_LOOP;
    seq->length = kLength;
    seq->playbackSpeed = 1;
    seq->playbackSpeedType = 1;
    for (int t = 0; t < kTracks; ++t) seq->tracks.push_back(MovedGraphicTrack(t));
    CRoom room;
    std::vector<CLayerSequenceElement> elements(kInstances);
    for (int i = 0; i < kInstances; ++i) {
        elements[size_t(i)].id = i;
        elements[size_t(i)].sequenceIndex = seq->id;
        elements[size_t(i)].x = float(i);
        elements[size_t(i)].headPosition = float(i * 3 % int(kLength));
    }
    for (auto _ : state)
        for (auto& e : elements) SequenceManager_UpdateInstance(&room, &e, false, 60);
    // Reads one computed matrix so that the evaluation has a used result; it must come before the
    // instances are freed.
    benchmark::DoNotOptimize(SequenceInstance_Get(0)->nodes.back()->world.m[12]);
    SequenceInstance_FreeAll();
    Sequence_FreeAll();
}
BENCHMARK(BM_TrackEvaluation);

void BM_TrackEvaluationBaseline(benchmark::State& state) {
    struct Plain {
        float from[2], to[2];
        Matrix world;
    };
    std::vector<std::vector<Plain>> instances(kInstances, std::vector<Plain>(kTracks));
    std::vector<float> heads(kInstances);
    for (int i = 0; i < kInstances; ++i) {
        heads[size_t(i)] = float(i * 3 % int(kLength));
        // Holds the same end points as MovedGraphicTrack, so both benchmarks blend equal values.
        for (int t = 0; t < kTracks; ++t)
            instances[size_t(i)][size_t(t)] = Plain{{float(t * 10), float(t * 10 + 1)}, {float(t * 10 + 100), float(t * 10 + 101)}, {}};
    }
    for (auto _ : state) {
        for (int i = 0; i < kInstances; ++i) {
            float& head = heads[size_t(i)];
            head = head + 1 >= kLength ? 0 : head + 1;
            // The head stays below kLength, so g runs from 0 to 319/320.
            const float g = head / kLength;
            for (Plain& p : instances[size_t(i)]) {
                Matrix_Identity(p.world);
                // Instance 5, track 3 at head 160 has g = 0.5 and gets x = 5 + 0.5 * 30 + 0.5 *
                // 130 = 85. Adding i matches the x given to each sequence element.
                p.world.m[12] = float(i) + (1 - g) * p.from[0] + g * p.to[0];
                p.world.m[13] = (1 - g) * p.from[1] + g * p.to[1];
            }
        }
    }
    benchmark::DoNotOptimize(instances.back().back().world.m[12]);
}
BENCHMARK(BM_TrackEvaluationBaseline);

}  // namespace

BENCHMARK_MAIN();
