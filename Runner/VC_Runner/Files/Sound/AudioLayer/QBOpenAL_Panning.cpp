// Per-device panning set-up and the per-block gains of one source: listener space, distance
// attenuation, cone, gain limits, doppler and the 512-step panning table.
#include <atomic>
#include <cmath>
#include <cstring>

#include "QBOpenAL.h"
#include "QBOpenAL_Device.h"

namespace {

// Turns a source's place and motion relative to the listener into one gain per output channel and
// a pitch factor. QBOpenAL_InitPanning has to run first for the device's format: it fills a table
// with the speaker gains for 512 directions around the listener. QBOpenAL_CalcSourceParams then
// works out the attenuation, looks up the direction in that table and blends the result with an
// even share for all speakers. QBOpenAL_SourceParamsCached keeps the last result in the source and
// recalculates only when an input or the table has changed.
constexpr float kPi = 3.1415927f;
// This channel has no direction: it is in no layout's panned list and gets the unpanned gain.
constexpr int kLfe = 3;

// Angles are seen from the listener: 0 is straight ahead, negative is left and positive is right.
struct Speaker { int channel; float degrees; };
// The panned speakers must be in ascending order of angle, because the table is built between
// neighbours. The count covers all output channels, so 5.1 has 6 channels but 5 panned speakers.
// The last array gives the channel for each output slot.
struct Layout { int count; int speakers; Speaker panned[8]; int order[8]; };

const Layout* LayoutFor(uint32_t format) {
    static const Layout mono{1, 1, {{2, 0}}, {2}};
    static const Layout stereo{2, 2, {{0, -90}, {1, 90}}, {0, 1}};
    static const Layout quad{4, 4, {{4, -135}, {0, -45}, {1, 45}, {5, 135}}, {0, 1, 4, 5}};
    static const Layout s51{6, 5, {{4, -110}, {0, -30}, {2, 0}, {1, 30}, {5, 110}}, {0, 1, 2, 3, 4, 5}};
    static const Layout s61{7, 6, {{7, -90}, {0, -30}, {2, 0}, {1, 30}, {8, 90}, {6, 180}}, {0, 1, 2, 3, 6, 7, 8}};
    static const Layout s71{8, 7, {{4, -150}, {7, -90}, {0, -30}, {2, 0}, {1, 30}, {8, 90}, {5, 150}},
                            {0, 1, 2, 3, 4, 5, 7, 8}};
    switch (format) {
    case AL_FORMAT_MONO8: case AL_FORMAT_MONO16: case AL_FORMAT_MONO_FLOAT32: return &mono;
    case AL_FORMAT_STEREO8: case AL_FORMAT_STEREO16: case AL_FORMAT_STEREO_FLOAT32: return &stereo;
    case AL_FORMAT_QUAD8: case AL_FORMAT_QUAD16: case AL_FORMAT_QUAD32: return &quad;
    case AL_FORMAT_51CHN8: case AL_FORMAT_51CHN16: case AL_FORMAT_51CHN32: return &s51;
    case AL_FORMAT_61CHN8: case AL_FORMAT_61CHN16: case AL_FORMAT_61CHN32: return &s61;
    case AL_FORMAT_71CHN8: case AL_FORMAT_71CHN16: case AL_FORMAT_71CHN32: return &s71;
    // Formats without a layout give null, and both set-up functions then leave the device as it
    // was.
    default: return nullptr;
    }
}

void Normalise(float v[3]) {
    float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A zero vector stays zero instead of turning into NaN. This happens when a source sits on the
    // listener or has no direction.
    if (len > 0) v[0] /= len, v[1] /= len, v[2] /= len;
}
float Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Bumped whenever a device's panning table is rebuilt, so no cached gains outlive it.
std::atomic<uint32_t> g_panningGeneration{0};

void Copy3(float (&to)[3], const float (&from)[3]) { std::memcpy(to, from, sizeof to); }

}  // namespace

void ALCdevice_struct::SetChannelOrder() {
    if (const Layout* l = LayoutFor(format))
        for (int i = 0; i < l->count; ++i) channelOrder[i] = l->order[i];
}

void QBOpenAL_InitPanning(ALCdevice_struct* device) {
    const Layout* l = LayoutFor(device->format);
    if (!l) return;
    device->channelCount = l->count;
    float angle[8];
    for (int s = 0; s < l->speakers; ++s) {
        // The channel order is borrowed here to hold the panned speakers in order of angle; the
        // output order replaces it once the table is done.
        device->channelOrder[s] = l->panned[s].channel;
        angle[s] = l->panned[s].degrees * kPi / 180.0f;
    }
    const int n = l->speakers;
    for (int k = 0; k < 512; ++k) {
        float* g = device->panning[k];
        for (int c = 0; c < 9; ++c) g[c] = 0;
        // A single speaker gets full gain from every direction.
        if (n == 1) {
            g[device->channelOrder[0]] = 1.0f;
            continue;
        }
        // Each run of 128 entries covers a quarter turn: front to right, right to back, back to
        // left, left to front. Entry 64 is atan(64/64), 45 degrees to the right, and entry 320 is
        // 135 degrees to the left. The steps are uneven in angle on purpose of the lookup, which
        // computes its index from the same ratio of side to depth.
        float theta;
        if (k < 128)
            theta = std::atan(float(k) / float(128 - k));
        else if (k < 256)
            theta = kPi / 2 + std::atan(float(k - 128) / float(256 - k));
        else if (k < 384)
            theta = std::atan(float(k - 256) / float(384 - k)) - kPi;
        else
            theta = std::atan(float(k - 384) / float(512 - k)) - kPi / 2;
        bool placed = false;
        for (int s = 0; s + 1 < n && !placed; ++s) {
            if (angle[s] <= theta && theta < angle[s + 1]) {
                // The angle between two speakers is stretched to a quarter circle, so the squares
                // of both gains add up to 1 and loudness stays even. Straight ahead in stereo
                // gives 45 degrees and 0.707 on each side.
                float alpha = (theta - angle[s]) * (kPi / 2) / (angle[s + 1] - angle[s]);
                g[device->channelOrder[s]] = std::cos(alpha);
                g[device->channelOrder[s + 1]] = std::sin(alpha);
                placed = true;
            }
        }
        // What is left is the gap behind the listener, from the last speaker round to the first.
        // In quad, -180 degrees becomes 180, halfway between 135 and 225, so both rear speakers
        // get 0.707.
        if (!placed) {
            if (theta < angle[0]) theta += 2 * kPi;
            float alpha = (theta - angle[n - 1]) * (kPi / 2) / (angle[0] + 2 * kPi - angle[n - 1]);
            g[device->channelOrder[n - 1]] = std::cos(alpha);
            g[device->channelOrder[0]] = std::sin(alpha);
        }
    }
    // Must follow the loop, which still reads the speaker order from the same array.
    device->SetChannelOrder();
    g_panningGeneration.fetch_add(1, std::memory_order_relaxed);
}

// The key must hold every input that QBOpenAL_CalcSourceParams reads. An input added there but not
// here would leave old gains in use after it changes. The table itself is represented by its
// generation number.
void QBOpenAL_SourceParamsCached(ALSource* source, const ALContext* context, const ALCdevice_struct* device,
                                 float gain, SourceMixParams* params, bool pan) {
    SourceParamsKey key;
    std::memset(&key, 0, sizeof key);  // padding too: keys are compared bytewise
    key.device = device;
    key.panningGeneration = g_panningGeneration.load(std::memory_order_relaxed);
    key.deviceFormat = device->format;
    key.channelCount = device->channelCount;
    std::memcpy(key.channelOrder, device->channelOrder, sizeof key.channelOrder);
    key.gain = gain;
    key.pan = pan;
    Copy3(key.position, source->position), Copy3(key.velocity, source->velocity);
    Copy3(key.direction, source->direction);
    key.relative = source->relative, key.direct = source->direct, key.distanceModel = source->distanceModel;
    key.referenceDistance = source->referenceDistance, key.maxDistance = source->maxDistance;
    key.rolloffFactor = source->rolloffFactor, key.coneInnerAngle = source->coneInnerAngle;
    key.coneOuterAngle = source->coneOuterAngle, key.coneOuterGain = source->coneOuterGain;
    key.minGain = source->minGain, key.maxGain = source->maxGain, key.dopplerFactor = source->dopplerFactor;
    const ALListener& l = context->listener;
    Copy3(key.listenerPosition, l.position), Copy3(key.listenerVelocity, l.velocity);
    Copy3(key.listenerUp, l.up), Copy3(key.listenerAt, l.at);
    key.listenerGain = l.gain;
    key.contextDopplerFactor = context->dopplerFactor, key.dopplerVelocity = context->dopplerVelocity;
    key.speedOfSound = context->speedOfSound;
    if (!source->paramsKnown || std::memcmp(&key, &source->paramsKey, sizeof key) != 0) {
        QBOpenAL_CalcSourceParams(source, context, device, gain, &source->paramsResult, pan);
        source->paramsKey = key;
        source->paramsKnown = true;
    }
    *params = source->paramsResult;
}

// Computes everything afresh from the source, listener and device, and changes nothing but the
// result. The incoming gain is applied before the source's limits.
void QBOpenAL_CalcSourceParams(const ALSource* source, const ALContext* context, const ALCdevice_struct* device,
                               float gain, SourceMixParams* params, bool pan) {
    const ALListener& listener = context->listener;
    float pos[3], dir[3], vel[3], lvel[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) pos[i] = source->position[i], dir[i] = source->direction[i], vel[i] = source->velocity[i];

    // 1. Into listener space.
    if (!source->relative) {
        float N[3] = {listener.at[0], listener.at[1], listener.at[2]};
        float V[3] = {listener.up[0], listener.up[1], listener.up[2]};
        Normalise(N);
        Normalise(V);
        // Forward cross up gives the listener's right: forward (0, 0, -1) and up (0, 1, 0) make
        // (1, 0, 0). In the new axes x points right, y up and z backwards.
        float U[3] = {N[1] * V[2] - N[2] * V[1], N[2] * V[0] - N[0] * V[2], N[0] * V[1] - N[1] * V[0]};
        Normalise(U);
        const float negN[3] = {-N[0], -N[1], -N[2]};
        // Only the position is shifted by the listener's place; directions and velocities are just
        // rotated.
        for (int i = 0; i < 3; ++i) pos[i] -= listener.position[i];
        auto transform = [&](float v[3]) {
            float r[3] = {Dot(U, v), Dot(V, v), Dot(negN, v)};
            v[0] = r[0], v[1] = r[1], v[2] = r[2];
        };
        transform(pos);
        transform(dir);
        transform(vel);
        for (int i = 0; i < 3; ++i) lvel[i] = listener.velocity[i];
        transform(lvel);
    }

    // 2. Towards the listener, the direction and the distance.
    float S[3] = {-pos[0], -pos[1], -pos[2]};
    Normalise(S);
    Normalise(dir);
    float d = static_cast<float>(std::sqrt(double(pos[0]) * pos[0] + double(pos[1]) * pos[1] + double(pos[2]) * pos[2]));

    // 3. Distance attenuation by the source's own model.
    const float ref = source->referenceDistance, max = source->maxDistance, r = source->rolloffFactor;
    const float dc = d < ref ? ref : d > max ? max : d;
    float A = 1.0f;
    auto inverse = [&](float dist) {
        // With reference 1 and rolloff 1, a distance of 4 gives 1 / (1 + 3) = 0.25.
        float denom = ref + r * (dist - ref);
        return ref > 0 && denom > 0 ? ref / denom : 1.0f;
    };
    auto linear = [&](float dist) {
        // Equal distances would divide by zero below, so they give no attenuation.
        if (max == ref) return 1.0f;
        float dm = dist < max ? dist : max;
        return 1.0f - r * (dm - ref) / (max - ref);
    };
    auto exponent = [&](float dist) {
        return dist > 0 && ref > 0 ? static_cast<float>(std::pow(double(dist) / ref, -double(r))) : 1.0f;
    };
    // Falls from 1 at the reference distance to 0 at the maximum: with 1 and 5, distance 3 gives
    // 0.5 to the power 0.6, about 0.66. Both callers check first that the maximum is above the
    // reference.
    auto fade = [&]() { return static_cast<float>(std::pow(double((max - dc) / (max - ref)), double(dc / max))); };
    switch (source->distanceModel) {
    case AL_INVERSE_DISTANCE: A = inverse(d); break;
    case AL_INVERSE_DISTANCE_CLAMPED: A = ref > max ? 1.0f : inverse(dc); break;
    case AL_LINEAR_DISTANCE: A = linear(d); break;
    case AL_LINEAR_DISTANCE_CLAMPED: A = ref > max ? 1.0f : linear(dc); break;
    case AL_EXPONENT_DISTANCE: A = exponent(d); break;
    case AL_EXPONENT_DISTANCE_CLAMPED: A = ref > max ? 1.0f : exponent(dc); break;
    case AL_DISTANCE_FADE_INVERSE: {
        float denom = (dc - ref) * r + ref;
        A = ref >= max || ref <= 0 || denom <= 0 ? 1.0f : fade() * (ref / denom);
        break;
    }
    case AL_DISTANCE_FADE_EXPONENT:
        A = ref >= max || ref <= 0 ? 1.0f : fade() * static_cast<float>(std::pow(double(dc) / ref, -double(r)));
        break;
    default: break;
    }
    // 4, 5. Gain and cone.
    A *= gain;
    float cosAngle = Dot(S, dir);
    // Rounding can push the product slightly past 1, where acos would return NaN.
    cosAngle = cosAngle > 1 ? 1 : cosAngle < -1 ? -1 : cosAngle;
    float angle = std::acos(cosAngle) * 180.0f / kPi;
    float inner = source->coneInnerAngle, outer = source->coneOuterAngle, cone = 1.0f;
    // Between the two angles the gain moves in a straight line: with 60, 120 and an outer gain of
    // 0.2, an angle of 90 gives 0.6.
    if (inner <= angle && angle <= outer)
        cone = outer > inner ? 1.0f + (source->coneOuterGain - 1.0f) * (angle - inner) / (outer - inner) : 1.0f;
    else if (angle > outer)
        cone = source->coneOuterGain;
    // 6. Limits and the listener's gain.
    float g = A * cone;
    g = g < source->maxGain ? g : source->maxGain;
    // The minimum is applied last and wins if it is above the maximum. The listener's gain comes
    // after both, so it can still silence the source.
    g = g > source->minGain ? g : source->minGain;
    const float dry = g * listener.gain;

    for (float& x : params->gains) x = 0;
    const int channels = device->channelCount < 9 ? device->channelCount : 9;
    // 7. Direct sources skip spatialisation.
    if (source->direct) {
        params->pitchFactor = 1.0f;
        for (int i = 0; i < channels; ++i) params->gains[i] = dry;
        return;
    }
    // 8. Doppler.
    float DF = source->dopplerFactor * context->dopplerFactor;
    // A zero factor switches doppler off and would otherwise be a divisor below.
    if (DF == 0) {
        params->pitchFactor = 1.0f;
    } else {
        float SD = context->speedOfSound * context->dopplerVelocity;
        float vmax = SD / DF;
        // Keeps speeds at least 1 short of the limit, where the divisor of the pitch factor would
        // reach zero.
        auto limit = [&](float v) { return v >= vmax ? vmax - 1 : v <= -vmax ? 1 - vmax : v; };
        float vs = limit(Dot(S, vel)), vl = limit(Dot(S, lvel));
        // Speeds count along the line from source to listener, so an approaching source is
        // positive: at a tenth of the speed of sound with factor 1, the pitch rises to 1 / 0.9,
        // about 1.11.
        params->pitchFactor = (SD - DF * vl) / (SD - DF * vs);
    }
    // 9. Table entry of the horizontal direction.
    float len = ref > d ? ref : d;
    float x = pos[0], z = pos[2];
    if (len > 0) x /= len, z /= len;
    int p = 0;
    float ax = std::fabs(x), az = std::fabs(z);
    if (ax + az > 0) {
        float q = 128.0f * ax / (az + ax) + 0.5f;
        p = q >= 0 && q < 1024 ? static_cast<int>(q) : 0;
    }
    // The index so far covers the front right quarter and is mirrored for the others. Behind and
    // left at equal distances, 64 becomes 192 and then 320.
    if (-z < 0) p = 256 - p;
    if (x < 0) p = 512 - p;
    // Straight ahead but a trace to the left gives 512, which wraps to entry 0.
    p = ((p % 512) + 512) % 512;
    // 10, 11. Directional and ambient shares.
    float D = std::sqrt(x * x + z * z);
    // The part of the direction that is not horizontal, or too close, is spread evenly: with 4
    // channels each gets half of it. A source directly overhead has only this share.
    float ambient = (1.0f / std::sqrt(float(device->channelCount > 0 ? device->channelCount : 1))) * (1.0f - D);
    for (int i = 0; i < channels; ++i) {
        // Gains are stored by output slot but the table is indexed by channel: slot 4 of 6.1 is
        // channel 6.
        int ch = device->channelOrder[i];
        if (ch == kLfe || !pan || ch < 0 || ch > 8)
            params->gains[i] = dry;
        else
            params->gains[i] = dry * (D * device->panning[p][ch] + ambient);
    }
}
