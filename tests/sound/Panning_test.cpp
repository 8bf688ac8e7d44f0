/*
 * Checks how a source's state turns into per-slot gains and a pitch factor. The tests write
 * ALSource and ALContext fields directly, call QBOpenAL_CalcSourceParams and compare the
 * SourceMixParams it fills with values worked out by hand. Another test reads the panning table
 * and channel order a device holds for its layout. The last one runs QBOpenAL_SourceParamsCached
 * beside the direct computation; its steps share one source and context, so each step builds on
 * what the earlier ones left.
 */
#include "AudioTestSupport.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

using SourceParams = AudioLayerTest;

// One row of inputs with the expected result. Position is relative to the listener; settings
// without a column, such as rolloff and the cone, keep the values of a new source.
struct ParamCase {
    const char* name;
    uint32_t deviceFormat;
    float position[3];
    float velocity[3];
    uint32_t model;
    float reference, maxDistance, maxGain, gain, dopplerFactor;
    bool relative;
    float expectGains[8];  // per output slot
    float expectPitch;
};

// One table for the whole computation: distance models, cone-free panning on several
// layouts, gain limits and doppler.
TEST_F(SourceParams, CalcSourceParamsTable) {
    // Equal power on two speakers: 0.7071 squared, taken twice, adds up to 1, so a source straight
    // ahead carries the same power as one sitting on a single speaker.
    const float r2 = 0.70710677f;
    // Inverse distance at 10 gives 1 / (1 + (10 - 1)) = 0.1, and the exponent model at 4 gives
    // 1/4. Doppler divides 343.3 by 343.3 minus the approach speed: 171.65 gives 2, while 1000
    // would make the divisor negative, and the expected 343.3 is the quotient for a divisor of 1.
    // Below the reference distance the linear model gives 1 + 0.5 / 9, about 1.06, which the
    // maximum gain of 1 cuts.
    const ParamCase cases[] = {
        {"at the listener: ambient only", AL_FORMAT_STEREO16, {0, 0, 0}, {0, 0, 0}, AL_INVERSE_DISTANCE_CLAMPED,
         1, 3.4e38f, 1, 1, 1, false, {r2, r2}, 1},
        {"ahead 10", AL_FORMAT_STEREO16, {0, 0, -10}, {0, 0, 0}, AL_INVERSE_DISTANCE_CLAMPED, 1, 3.4e38f, 1, 1, 1,
         false, {0.1f * r2, 0.1f * r2}, 1},
        {"right 10", AL_FORMAT_STEREO16, {10, 0, 0}, {0, 0, 0}, AL_INVERSE_DISTANCE_CLAMPED, 1, 3.4e38f, 1, 1, 1,
         false, {0, 0.1f}, 1},
        {"left 10", AL_FORMAT_STEREO16, {-10, 0, 0}, {0, 0, 0}, AL_INVERSE_DISTANCE_CLAMPED, 1, 3.4e38f, 1, 1, 1,
         false, {0.1f, 0}, 1},
        {"behind 10", AL_FORMAT_STEREO16, {0, 0, 10}, {0, 0, 0}, AL_INVERSE_DISTANCE_CLAMPED, 1, 3.4e38f, 1, 1, 1,
         false, {0.1f * r2, 0.1f * r2}, 1},
        {"linear below ref is cut by max gain", AL_FORMAT_STEREO16, {0, 0, -0.5f}, {0, 0, 0}, AL_LINEAR_DISTANCE,
         1, 10, 1, 1, 1, false, {0.5f * r2 + r2 * 0.5f, 0.5f * r2 + r2 * 0.5f}, 1},
        {"fade inverse at max is silent", AL_FORMAT_STEREO16, {0, 0, -10}, {0, 0, 0}, AL_DISTANCE_FADE_INVERSE, 1, 10,
         1, 1, 1, false, {0, 0}, 1},
        {"fade exponent at ref is full", AL_FORMAT_STEREO16, {1, 0, 0}, {0, 0, 0}, AL_DISTANCE_FADE_EXPONENT, 1, 10,
         1, 1, 1, false, {0, 1}, 1},
        {"unknown model is not attenuated", AL_FORMAT_STEREO16, {100, 0, 0}, {0, 0, 0}, 0xD009, 1, 3.4e38f, 1, 1, 1,
         false, {0, 1}, 1},
        {"exponent", AL_FORMAT_STEREO16, {4, 0, 0}, {0, 0, 0}, AL_EXPONENT_DISTANCE, 1, 3.4e38f, 1, 1, 1, false,
         {0, 0.25f}, 1},
        {"max gain limits before listener gain", AL_FORMAT_STEREO16, {1, 0, 0}, {0, 0, 0}, AL_INVERSE_DISTANCE_CLAMPED,
         1, 3.4e38f, 0.5f, 1, 1, false, {0, 0.5f}, 1},
        {"doppler: approaching at half the speed of sound", AL_FORMAT_STEREO16, {0, 0, -10}, {0, 0, 171.65f},
         AL_INVERSE_DISTANCE_CLAMPED, 1, 3.4e38f, 1, 1, 1, false, {0.1f * r2, 0.1f * r2}, 2},
        {"doppler: faster than sound is limited", AL_FORMAT_STEREO16, {0, 0, -10}, {0, 0, 1000},
         AL_INVERSE_DISTANCE_CLAMPED, 1, 3.4e38f, 1, 1, 1, false, {0.1f * r2, 0.1f * r2}, 343.3f},
        {"doppler factor 0", AL_FORMAT_STEREO16, {0, 0, -10}, {0, 0, 171.65f}, AL_INVERSE_DISTANCE_CLAMPED, 1,
         3.4e38f, 1, 1, 0, false, {0.1f * r2, 0.1f * r2}, 1},
        {"relative source ignores the listener", AL_FORMAT_STEREO16, {0, 0, 0}, {0, 0, 0}, AL_INVERSE_DISTANCE_CLAMPED,
         1, 3.4e38f, 1, 1, 1, true, {r2, r2}, 1},
        {"mono device", AL_FORMAT_MONO16, {10, 0, 0}, {0, 0, 0}, AL_INVERSE_DISTANCE_CLAMPED, 1, 3.4e38f, 1, 1, 1,
         false, {0.1f}, 1},
        {"5.1: the low-frequency slot gets the dry gain", AL_FORMAT_51CHN16, {0, 0, -10}, {0, 0, 0},
         AL_INVERSE_DISTANCE_CLAMPED, 1, 3.4e38f, 1, 1, 1, false, {0, 0, 0.1f, 0.1f, 0, 0}, 1},
        {"quad: right", AL_FORMAT_QUAD16, {10, 0, 0}, {0, 0, 0}, AL_INVERSE_DISTANCE_CLAMPED, 1, 3.4e38f, 1, 1, 1,
         false, {0, 0.1f * r2, 0, 0.1f * r2}, 1},
    };
    // Listener away from the origin, to show the transform; the cases are relative to it.
    for (const ParamCase& c : cases) {
        SCOPED_TRACE(c.name);
        UseDevice(c.deviceFormat, 48000, 480);
        alListener3f(AL_POSITION, 5, 0, 3);
        uint32_t s = NewSource();
        ALSource* src = Source(s);
        // A source in world space gets the listener's (5, 0, 3) added, so the "right 10" case sits
        // at (15, 0, 3). A relative source keeps its raw coordinates and must come out as if it
        // were at the listener.
        for (int i = 0; i < 3; ++i)
            src->position[i] = c.position[i] + (c.relative ? 0.0f : (i == 0 ? 5.0f : i == 2 ? 3.0f : 0.0f));
        for (int i = 0; i < 3; ++i) src->velocity[i] = c.velocity[i];
        src->distanceModel = c.model;
        src->referenceDistance = c.reference;
        src->maxDistance = c.maxDistance;
        src->maxGain = c.maxGain;
        src->dopplerFactor = c.dopplerFactor;
        src->relative = c.relative;
        SourceMixParams p{};
        QBOpenAL_CalcSourceParams(src, context, device, c.gain, &p, true);
        // Nine slots are checked although a row holds eight gains: the largest layout in the table
        // has six slots, so from channelCount on the comparison is with 0 and the row is not read
        // past its end.
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(p.gains[i], i < device->channelCount ? c.expectGains[i] : 0.0f, 2e-4f) << "slot " << i;
        // The tolerance scales with the value: 0.001 for a pitch of 1, about 0.34 for the limited
        // pitch of 343.3.
        EXPECT_NEAR(p.pitchFactor, c.expectPitch, 1e-3f * c.expectPitch);
    }
}

TEST_F(SourceParams, ConeAndDirectSources) {
    uint32_t s = NewSource();
    ALSource* src = Source(s);
    src->position[0] = 10;                 // to the right, facing further right: 180 degrees off
    src->direction[0] = 1;
    // The 180 degrees are compared with the cone angles as they stand. They lie beyond the outer
    // angle of 170, so the whole outer gain applies: 0.1 * 0.25 = 0.025.
    src->coneInnerAngle = 90;
    src->coneOuterAngle = 170;
    src->coneOuterGain = 0.25f;
    SourceMixParams p{};
    QBOpenAL_CalcSourceParams(src, context, device, 1.0f, &p, true);
    EXPECT_NEAR(p.gains[1], 0.1f * 0.25f, 1e-5f);
    // Now 180 is halfway from 90 to 270, so the cone factor is 1 - 0.75 * 0.5 = 0.625 and the
    // right slot gets 0.0625.
    src->coneOuterAngle = 270;             // 180 lies between: interpolated
    QBOpenAL_CalcSourceParams(src, context, device, 1.0f, &p, true);
    EXPECT_NEAR(p.gains[1], 0.1f * (1.0f + (0.25f - 1.0f) * 90.0f / 180.0f), 1e-5f);
    // A direct source skips both panning and doppler: still 10 to the right and now moving at 100,
    // it must reach the two slots equally with its pitch unchanged.
    src->direct = 1;
    src->velocity[0] = 100;
    QBOpenAL_CalcSourceParams(src, context, device, 1.0f, &p, true);
    EXPECT_NEAR(p.gains[0], p.gains[1], 1e-7f);
    EXPECT_FLOAT_EQ(p.pitchFactor, 1.0f);
}

TEST_F(SourceParams, PanningTablesPutEachDirectionOnItsSpeakers) {
    // The entry is a direction: 0 is ahead, 128 right, 256 behind and 384 left. The channel is a
    // fixed speaker number, not an output slot: mono, with its single slot, pans to channel 2, and
    // 7.1 reaches channel 8 with only eight slots.
    struct Case { uint32_t format; int entry; int channel; float gain; };
    const Case cases[] = {
        {AL_FORMAT_STEREO16, 0, 0, 0.70710677f}, {AL_FORMAT_STEREO16, 128, 1, 1.0f},
        {AL_FORMAT_STEREO16, 384, 0, 1.0f},      {AL_FORMAT_51CHN16, 0, 2, 1.0f},
        {AL_FORMAT_71CHN32, 128, 8, 1.0f},       {AL_FORMAT_61CHN8, 256, 6, 1.0f},
        {AL_FORMAT_MONO16, 200, 2, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.format << std::dec << " entry " << c.entry);
        UseDevice(c.format, 48000, 480);
        EXPECT_NEAR(device->panning[c.entry][c.channel], c.gain, 1e-4f);
        float power = 0;
        for (float g : device->panning[c.entry]) power += g * g;
        EXPECT_NEAR(power, 1.0f, 1e-4f);  // constant power between neighbours
        // Channel 3, the low-frequency one, gets no share of a direction. The 5.1 row of the table
        // above shows that it is fed the undirected gain instead.
        EXPECT_EQ(device->panning[c.entry][3], 0.0f);
    }
    UseDevice(AL_FORMAT_71CHN16, 48000, 480);
    EXPECT_EQ(device->channelCount, 8);
    // 7.1 leaves out channel 6, the one 6.1 uses for sound from behind, so slots 6 and 7 map to
    // channels 7 and 8.
    const int order[8] = {0, 1, 2, 3, 4, 5, 7, 8};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(device->channelOrder[i], order[i]);
}

// The mixer reuses a source's gains while nothing they depend on changes: after any change
// to the source, the listener, the context, the gain, panning or the device's layout, the
// reused result must be exactly what a fresh computation gives.
TEST_F(SourceParams, CachedParamsFollowEveryInput) {
    uint32_t s = NewSource();
    ALSource* src = Source(s);
    src->position[0] = 4, src->position[2] = -3;
    // The gain and the panning switch are arguments of the computation rather than fields, so a
    // change reaches them by reference. Order matters here: the speed of sound can only show in
    // the result because an earlier step gave the source a velocity.
    struct Change { const char* what; void (*apply)(ALSource*, ALContext*, float&, bool&); };
    const Change changes[] = {
        {"nothing", [](ALSource*, ALContext*, float&, bool&) {}},
        {"source position", [](ALSource* x, ALContext*, float&, bool&) { x->position[0] = -6; }},
        {"source velocity", [](ALSource* x, ALContext*, float&, bool&) { x->velocity[2] = 40; }},
        {"cone", [](ALSource* x, ALContext*, float&, bool&) {
             x->direction[0] = 1, x->coneOuterAngle = 90, x->coneInnerAngle = 10, x->coneOuterGain = 0.3f; }},
        {"rolloff", [](ALSource* x, ALContext*, float&, bool&) { x->rolloffFactor = 2.5f; }},
        {"distance model", [](ALSource* x, ALContext*, float&, bool&) { x->distanceModel = AL_LINEAR_DISTANCE; }},
        {"gain", [](ALSource*, ALContext*, float& g, bool&) { g = 0.25f; }},
        {"listener position", [](ALSource*, ALContext* c, float&, bool&) { c->listener.position[0] = 2; }},
        {"listener orientation", [](ALSource*, ALContext* c, float&, bool&) { c->listener.at[0] = 1; }},
        {"listener gain", [](ALSource*, ALContext* c, float&, bool&) { c->listener.gain = 0.5f; }},
        {"speed of sound", [](ALSource*, ALContext* c, float&, bool&) { c->speedOfSound = 100; }},
        {"relative", [](ALSource* x, ALContext*, float&, bool&) { x->relative = 1; }},
        {"panning off", [](ALSource*, ALContext*, float&, bool& pan) { pan = false; }},
        {"direct", [](ALSource* x, ALContext*, float&, bool& pan) { pan = true, x->direct = 1; }},
        {"gain limit", [](ALSource* x, ALContext*, float&, bool&) { x->maxGain = 0.05f; }},
    };
    float gain = 1.0f;
    bool pan = true;
    SourceMixParams previous{};
    // Fills the cache before the first step, so that the "nothing" step can really meet a reused
    // result.
    QBOpenAL_SourceParamsCached(src, context, device, gain, &previous, pan);
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply(src, context, gain, pan);
        SourceMixParams cached{}, fresh{};
        QBOpenAL_SourceParamsCached(src, context, device, gain, &cached, pan);
        QBOpenAL_CalcSourceParams(src, context, device, gain, &fresh, pan);
        EXPECT_EQ(std::memcmp(&cached, &fresh, sizeof cached), 0);
        // A change that left the result as it was would prove nothing about the cache, so each
        // real change must also move the output away from the previous step's.
        if (std::string(c.what) != "nothing") {
            EXPECT_NE(std::memcmp(&cached, &previous, sizeof cached), 0);
        }
        previous = cached;
    }
    // The same source on a device of another layout (maybe at the same address).
    src->direct = 0;
    // The first call only leaves a stereo result in the cache. If reuse were decided by the
    // device's address alone, the 5.1 call could get those gains back.
    SourceMixParams stereo{}, surround{}, fresh{};
    QBOpenAL_SourceParamsCached(src, context, device, gain, &stereo, pan);
    UseDevice(AL_FORMAT_51CHN16, 48000, 480);
    QBOpenAL_SourceParamsCached(src, context, device, gain, &surround, pan);
    QBOpenAL_CalcSourceParams(src, context, device, gain, &fresh, pan);
    EXPECT_EQ(std::memcmp(&surround, &fresh, sizeof fresh), 0);
}

}  // namespace
