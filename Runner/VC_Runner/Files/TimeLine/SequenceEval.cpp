/*
 * Evaluates the track tree of a sequence at a head position into a matching tree of TrackEvalNode
 * records, which drawing then reads. Track_EvaluateList pairs each non-parameter track with a
 * node, has Track_EvaluateParameters fill it from the parameter children, builds its matrices and
 * descends, entering nested sequences through SequenceTrack_Apply. Parameter values come from rows
 * of samples cached on the track; ParameterTrack_Lookup builds them when needed, and
 * ParameterTrack_Integrate only reads them, so a lookup has to come first. Nodes persist between
 * frames, so parameters are read again only when the head has moved or the caller forces it, while
 * world matrices are renewed on each call.
 */
#include "SequenceEval.h"

#include "Console.h"
#include "Room_Elements.h"
#include "SequencePlayer.h"
#include "SpriteSequence.h"
#include "Sprite_Class.h"
#include "Sprite_Main.h"

#include <algorithm>
#include <cmath>

// A range test, so it holds only while the parameter types stay contiguous between SEQ_TRACK_REAL
// and SEQ_TRACK_STRING.
bool Track_IsParameter(int32_t type) { return type >= SEQ_TRACK_REAL && type <= SEQ_TRACK_STRING; }

namespace {

// A colour channel (0 A, 1 R, 2 G, 3 B) of a packed 0xAABBGGRR colour, 0 to 1.
float ColourChannel(uint32_t colour, int32_t channel) {
    static constexpr int kShift[4] = {24, 0, 8, 16};
    return float((colour >> kShift[channel & 3]) & 0xFF) / 255.0f;
}

// Gives R, G, B, A with alpha last, unlike ColourChannel, which counts alpha as 0. 0x80FF0000
// unpacks to 0, 0, 1 and about 0.502.
void UnpackColour(uint32_t colour, float out[4]) {
    for (int i = 0; i < 4; ++i) out[i] = float((colour >> (8 * i)) & 0xFF) / 255.0f;
}

// The cast is unchecked, so the keyframes must be those of a real or colour track, whose data
// derives from CCurveKey. Null means the keyframe has no entry for this channel.
const CCurveKey* ChannelData(const Keyframe<CTrackKeyBase>& k, int32_t channel) {
    for (const auto& [c, key] : k.channels)
        if (c == channel) return static_cast<const CCurveKey*>(key);
    return nullptr;
}

// An embedded flag without a curve behind it does not count, so such a key falls back to its plain
// value unless it also has a curve id.
bool HasCurve(const CCurveKey& key) { return key.curveId != -1 || (key.embedded && key.curve); }

// An embedded curve takes precedence over the id. The result can be null, which BuildRow has to
// check.
CAnimCurve* CurveOf(const CCurveKey& key) {
    if (key.embedded) return key.curve.get();
    return AnimCurve_Get(key.curveId);
}

// One channel's samples from the keyframes of a real or colour track.
void BuildRow(const CSequenceTrack& track, const TrackKeyStore& keys, int32_t channel, float length,
              std::vector<CurveSample>& row) {
    const bool colour = track.type == SEQ_TRACK_COLOUR;
    const auto& store = keys.store;
    row.clear();
    // The last stretched keyframe is carried one frame past the end: with length 60, a stretched
    // last key at 40 reaches 61, a span of 21.
    length += 1;
    const int32_t n = store.Count();
    for (int32_t i = 0; i < n; ++i) {
        const auto& k = store.At(i);
        const CCurveKey* data = ChannelData(k, channel);
        if (!data && !k.channels.empty()) {
            // A keyframe without this channel borrows its first entry if the track is a colour,
            // where one packed value serves all four channels, or if that entry has a curve, which
            // may have channels of its own. A plain real value is not borrowed.
            const auto* first = static_cast<const CCurveKey*>(k.channels.front().second);
            if (colour || HasCurve(*first)) data = first;
        }
        // The keyframe adds no sample to this channel, so the lookup bridges the gap from the
        // samples around it.
        if (!data) continue;
        const bool last = i + 1 >= n;
        const float next = last ? 0 : store.At(i + 1).time;
        if (HasCurve(*data)) {
            // A curve covers the keyframe's own length, or for a stretched one the distance to the
            // next keyframe. If the next keyframe is at the same time that distance would be 0, so
            // the own length is used instead.
            float span = k.length;
            if (k.stretch) {
                if (!last) span = next > k.time ? next - k.time : k.length;
                else if (length <= 0) continue;
                else span = length - k.time;
            }
            CAnimCurve* curve = CurveOf(*data);
            if (!curve) {
                Console_Output("Could not find anim curve.\n");
                continue;
            }
            if (curve->channels.empty()) continue;
            // A channel beyond the curve's last one shares the last: channel 3 of a two-channel
            // curve reads channel 1.
            CAnimCurveChannel& c = *curve->channels[std::min<size_t>(size_t(channel), curve->channels.size() - 1)];
            if (c.Samples().empty()) c.Rebuild();
            // Curves on colour tracks are in 0 to 255, while plain colour keys are sampled as 0 to
            // 1; scaling brings both to the same range within a row.
            const float scale = colour ? 1.0f / 255.0f : 1.0f;
            // Curve x is a fraction of the span: x 0.5 in a key at 40 with span 20 lands at 50.
            for (const CurveSample& s : c.Samples()) row.push_back({k.time + span * s.x, s.y * scale});
            continue;
        }
        const float v = colour ? ColourChannel(static_cast<const CColorTrackKey*>(data)->colour, channel)
                               : static_cast<const CRealTrackKey*>(data)->value;
        row.push_back({k.time, v});
        // Hold the value to the end of the keyframe; colours stop one frame short of the next.
        const float early = colour ? 1.0f : 0.0f;
        // The second sample keeps an interpolating track flat until the keyframe ends. Stretched
        // real keys of 1 at 0 and 5 at 10 give (0, 1), (10, 1), (10, 5), a clean step; for colours
        // the hold ends at 9, so the last frame blends into the next colour. Keys a frame or less
        // apart get no hold and blend directly.
        if (k.stretch) {
            if (!last && next - k.time > 1) row.push_back({next - early, v});
            else if (last && length - k.time > 1) row.push_back({length, v});
        } else if (k.length > 1) {
            row.push_back({k.time + k.length - early, v});
        }
    }
}

// The row of a channel, rebuilt when missing, empty or older than the keyframes or the curves.
const std::vector<CurveSample>* SampledRow(CSequenceTrack* track, int32_t channel, float length) {
    if (!track || track->disabled || channel < 0) return nullptr;
    const TrackKeyStore* keys = Track_GetKeyframeStore(track);
    if (!keys || keys->store.Count() == 0) return nullptr;
    auto& rows = track->sampleRows;
    // The curve stamp is compared as well as the key version because editing a curve alters the
    // samples without touching the keyframes.
    const bool stale = track->sampledVersion != keys->store.Version() || track->sampledCurves != AnimCurve_ChangeStamp();
    if (size_t(channel) >= rows.size() || !rows[size_t(channel)].built || rows[size_t(channel)].samples.empty() || stale) {
        if (rows.size() <= size_t(channel)) rows.resize(size_t(channel) + 1);
        for (size_t c = 0; c < rows.size(); ++c) {
            // One version and one curve stamp serve all rows of the track, so the rows built
            // earlier are rebuilt along with the requested one. Rebuilding just the requested row
            // would leave the others looking current with old samples.
            if (!rows[c].built && c != size_t(channel)) continue;
            BuildRow(*track, *keys, int32_t(c), length, rows[c].samples);
            rows[c].built = true;
        }
        track->sampledVersion = keys->store.Version();
        track->sampledCurves = AnimCurve_ChangeStamp();
    }
    // The pointer goes into sampleRows and holds only until a later call rebuilds or enlarges the
    // rows, so callers should use it at once and not keep it.
    const auto& row = rows[size_t(channel)].samples;
    return row.empty() ? nullptr : &row;
}

}  // namespace

// Returns false, with the output untouched, when the track is missing, disabled or has no samples
// for the channel. Callers rely on that to keep their defaults.
bool ParameterTrack_Lookup(CSequenceTrack* track, int32_t channel, float time, float length, float* out) {
    const std::vector<CurveSample>* row = SampledRow(track, channel, length);
    if (!row) return false;
    const auto& s = *row;
    const int32_t count = int32_t(s.size());
    // Times outside the row take the nearest end sample; nothing is extrapolated.
    if (time < s.front().x) {
        *out = s.front().y;
        return true;
    }
    if (time > s.back().x) {
        *out = s.back().y;
        return true;
    }
    // Finds the last sample at or before the time. Where two samples share an x the later one
    // wins, so with x values 0, 10, 10 a time of 10 ends on index 2 and shows the new key's value,
    // not the held one.
    int32_t lo = 0, hi = count, mid = count / 2;
    while (mid != lo) {
        if (time < s[size_t(mid)].x) hi = mid;
        else lo = mid;
        mid = (lo + hi) / 2;
    }
    const CurveSample& a = s[size_t(mid)];
    // With interpolation 0 the sample's value holds until the next. Otherwise, between (0, 2) and
    // (10, 6) at time 2.5, g is 0.25 and the result is 3.
    if (track->interpolation != 0 && mid + 1 < count) {
        const CurveSample& b = s[size_t(mid) + 1];
        const float g = b.x > a.x ? (time - a.x) / (b.x - a.x) : 0;
        *out = (1 - g) * a.y + g * b.y;
    } else {
        *out = a.y;
    }
    return true;
}

// Computes the area under the sampled values between two times. It neither builds nor refreshes
// the row, so ParameterTrack_Lookup must have run for the same track and channel beforehand;
// without a built row it returns false.
bool ParameterTrack_Integrate(CSequenceTrack* track, int32_t channel, float from, float to, float* out) {
    if (!track || track->disabled || channel < 0 || size_t(channel) >= track->sampleRows.size()) return false;
    if (Track_GetNumKeyframes(track) == 0) return false;
    const auto& row = track->sampleRows[size_t(channel)];
    if (!row.built || row.samples.empty()) return false;
    const auto& s = row.samples;
    // An empty or backward range is a valid answer of 0, not a failure.
    if (to - from <= 0) {
        *out = 0;
        return true;
    }
    if (s.size() == 1) {
        *out = (to - from) * s[0].y;
        return true;
    }
    // Constant before the first and after the last sample; steps or straight lines between.
    const bool linear = track->interpolation != 0;
    // The value at x within segment i. Step tracks and segments of no width return the left
    // sample, which also avoids dividing by zero.
    auto valueAt = [&](size_t i, float x) {
        if (!linear || i + 1 >= s.size() || s[i + 1].x <= s[i].x) return s[i].y;
        const float g = (x - s[i].x) / (s[i + 1].x - s[i].x);
        return (1 - g) * s[i].y + g * s[i + 1].y;
    };
    double total = 0;
    if (from < s.front().x) total += double(std::min(to, s.front().x) - from) * s.front().y;
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        // Each segment is cut to the requested range, and those outside it drop out.
        const float a = std::max(from, s[i].x), b = std::min(to, s[i + 1].x);
        if (b <= a) continue;
        // A trapezoid, exact for straight lines and for steps, whose two ends are equal. Samples
        // (0, 1) and (10, 3) taken linearly from 5 to 10 have ends 2 and 3 and add 5 * 0.5 * 5 =
        // 12.5.
        total += double(b - a) * 0.5 * (double(valueAt(i, a)) + valueAt(i, b));
    }
    // The last value runs on past the row. A negative total is then stored as 0, which keeps a
    // real area distinct from the -1 that imageTime uses for none.
    if (to > s.back().x) total += double(to - std::max(from, s.back().x)) * s.back().y;
    *out = total < 0 ? 0 : float(total);
    return true;
}

// A linked track reads the keyframes, type and sample cache of its link root, so the type is
// checked on the root and not on the track passed in.
bool Track_EvaluateReal(const CSequenceTrack* track, int32_t channel, float time, float length, float* out) {
    CSequenceTrack* root = Track_GetLinkRoot(track);
    if (!root || root->type != SEQ_TRACK_REAL) return false;
    return ParameterTrack_Lookup(root, channel, time, length, out);
}

bool Track_EvaluateColour(const CSequenceTrack* track, float time, float length, uint32_t* out) {
    CSequenceTrack* root = Track_GetLinkRoot(track);
    // These cases must fail here: the loop below substitutes 1 for a channel without samples, so a
    // track with no keys would otherwise come out as opaque white.
    if (!root || root->type != SEQ_TRACK_COLOUR || root->disabled || Track_GetNumKeyframes(root) == 0) return false;
    // Held in A, R, G, B order as ColourChannel numbers them, then packed with red in the low
    // byte.
    float argb[4];
    for (int32_t c = 0; c < 4; ++c)
        if (!ParameterTrack_Lookup(root, c, time, length, &argb[c])) argb[c] = 1;
    // Truncates instead of rounding, so 0.5 gives 127. Results outside 0 to 255, NaN included,
    // become 255, which also keeps the conversion to an integer defined.
    auto byte = [](float v) -> uint32_t {
        const float b = std::trunc(v * 255);
        return b >= 0 && b <= 255 ? uint32_t(b) : 255u;
    };
    *out = byte(argb[0]) << 24 | byte(argb[3]) << 16 | byte(argb[2]) << 8 | byte(argb[1]);
    return true;
}

void EvalNode_BuildLocalTransform(Matrix& transform, float x, float y, float scalex, float scaley, float rotation,
                                  float xorigin, float yorigin) {
    // T(-origin) x S x Rz x T(position) written out: one product instead of four.
    Matrix r;
    Matrix_BuildRotationZ(r, rotation);
    Matrix local;
    Matrix_Identity(local);
    local.m[0] = scalex * r.m[0];
    local.m[1] = scalex * r.m[1];
    local.m[4] = scaley * r.m[4];
    local.m[5] = scaley * r.m[5];
    // The translation makes the origin point land on x, y. With scale 2, no rotation, origin 8 and
    // x 100 it is -16 + 100 = 84, and the point at 8 maps to 8 * 2 + 84 = 100.
    local.m[12] = -xorigin * local.m[0] - yorigin * local.m[4] + x;
    local.m[13] = -xorigin * local.m[1] - yorigin * local.m[5] + y;
    Matrix out;
    // The existing transform is the left factor, so it applies to points before the new one. The
    // product goes through a separate matrix because transform is also an input.
    Matrix_Multiply(out, transform, local);
    transform = out;
}

void Sequence_BuildElementTransform(Matrix& out, const CSequence* s, const CLayerSequenceElement* e, float layerX,
                                    float layerY) {
    // Set first so that a null sequence or element still leaves a usable matrix.
    Matrix_Identity(out);
    if (!s || !e) return;
    if (s->xorigin == 0 && s->yorigin == 0 && e->x == 0 && e->y == 0 && e->angle == 0 && e->xscale == 1 &&
        e->yscale == 1 && layerX == 0 && layerY == 0)
        return;
    // The layer offset is added to the position, which is applied last, so the element's scale and
    // rotation do not affect it.
    EvalNode_BuildLocalTransform(out, e->x + layerX, e->y + layerY, e->xscale, e->yscale, e->angle, s->xorigin,
                                 s->yorigin);
}

// ---- Parameters ---------------------------------------------------------------------------------

namespace {

// The real value of a channel, or a colour track's packed colour.
bool EvaluateAny(const CSequenceTrack* child, int32_t channel, float time, float length, float* out) {
    // A float holds only 24 bits exactly, so a packed colour can lose its low bits here. Code that
    // needs the channels calls Track_EvaluateColour directly.
    if (child->type == SEQ_TRACK_COLOUR) {
        uint32_t c;
        if (!Track_EvaluateColour(child, time, length, &c)) return false;
        *out = float(c);
        return true;
    }
    return Track_EvaluateReal(child, channel, time, length, out);
}

// Writes one parameter from a child track; false when the child gives nothing.
bool WriteParameter(CSequenceTrack* owner, const CSequenceTrack* child, float time, float length, TrackEvalNode* node) {
    const bool real = child->type == SEQ_TRACK_REAL;
    // Reads into a local first, so a child without a value leaves the field as it was.
    auto one = [&](float* field) {
        float v;
        if (!EvaluateAny(child, 0, time, length, &v)) return false;
        *field = v;
        return true;
    };
    auto realOnly = [&](float* field) { return real && one(field); };
    // The two channels are independent: a child with keys for x alone changes x, keeps y and still
    // counts as present.
    auto pair = [&](float* a, float* b) {
        float v;
        bool any = false;
        if (EvaluateAny(child, 0, time, length, &v)) *a = v, any = true;
        if (EvaluateAny(child, 1, time, length, &v)) *b = v, any = true;
        return any;
    };
    // Accepts a colour track or a real track holding a packed colour. A negative or NaN real falls
    // back to start, which is neutral for each caller: 0 for the add and all ones for the
    // multiply.
    auto colour = [&](uint32_t start, float out[4]) {
        uint32_t packed = start;
        if (child->type == SEQ_TRACK_COLOUR) {
            if (!Track_EvaluateColour(child, time, length, &packed)) return false;
        } else {
            float v;
            if (!Track_EvaluateReal(child, 0, time, length, &v)) return false;
            packed = v >= 0 && v <= 4294967295.0f ? uint32_t(v) : start;
        }
        UnpackColour(packed, out);
        return true;
    };
    // The effect record is made only once a value arrives for it.
    auto textReal = [&](float FontEffectParams::*field) {
        float v;
        if (!real || !EvaluateAny(child, 0, time, length, &v)) return false;
        node->TextEffects().*field = v;
        return true;
    };
    // Text-effect colours keep the colour word (red in the low byte) and its alpha apart.
    auto textColour = [&](uint32_t FontEffectParams::*word, float FontEffectParams::*alpha) {
        uint32_t packed;
        if (child->type != SEQ_TRACK_COLOUR || !Track_EvaluateColour(child, time, length, &packed)) return false;
        FontEffectParams& e = node->TextEffects();
        e.*word = packed;
        e.*alpha = float(packed >> 24) / 255.0f;
        return true;
    };
    switch (child->subType) {
        case SEQ_PARAM_GAIN: return realOnly(&node->gain);
        case SEQ_PARAM_PITCH: return realOnly(&node->pitch);
        case SEQ_PARAM_FALLOFF: return realOnly(&node->falloff);
        case SEQ_PARAM_ROTATION: return one(&node->rotation);
        case SEQ_PARAM_BLEND_ADD: return colour(0, node->coloradd);
        case SEQ_PARAM_BLEND_MULTIPLY: return colour(0xFFFFFFFFu, node->colormultiply);
        case SEQ_PARAM_POSITION: return pair(&node->posx, &node->posy);
        case SEQ_PARAM_SCALE: return pair(&node->scalex, &node->scaley);
        case SEQ_PARAM_ORIGIN: return pair(&node->xorigin, &node->yorigin);
        case SEQ_PARAM_IMAGE_SPEED: {
            if (!real || child->disabled || !one(&node->imagespeed)) return false;
            node->setDirectly |= EVALNODE_IMAGE_SPEED;
            // -1 tells the users of imageTime that no area is known, and they then use the head's
            // distance into the keyframe.
            node->imageTime = -1;
            if (owner->type == SEQ_TRACK_GRAPHIC || owner->type == SEQ_TRACK_INSTANCE) {
                const TrackKeyStore* keys = Track_GetKeyframeStore(owner);
                const int32_t k = keys ? Keyframes_FindIndexAt(keys->store, time, length) : -1;
                float area;
                // Sums the changing speed from the start of the owner's keyframe to the head. A
                // steady speed of 2 in a key at 10 with the head at 25 gives 30, not 15. The row
                // integrated here was built by the one() call above, on the link root, so that
                // call has to stay first.
                if (k >= 0 && ParameterTrack_Integrate(Track_GetLinkRoot(child), 0, keys->store.At(k).time, time, &area))
                    node->imageTime = area;
            }
            return true;
        }
        case SEQ_PARAM_IMAGE_INDEX:
            if (!realOnly(&node->imageindex)) return false;
            node->setDirectly |= EVALNODE_IMAGE_INDEX;
            return true;
        case SEQ_PARAM_FRAME_SIZE: return real && pair(&node->frameSizeX, &node->frameSizeY);
        case SEQ_PARAM_CHARACTER_SPACING: return realOnly(&node->characterSpacing);
        case SEQ_PARAM_LINE_SPACING: return realOnly(&node->lineSpacing);
        case SEQ_PARAM_PARAGRAPH_SPACING: return realOnly(&node->paragraphSpacing);
        case SEQ_PARAM_TEXT_THICKNESS: return textReal(&FontEffectParams::thickness);
        case SEQ_PARAM_TEXT_GLOW_START: return textReal(&FontEffectParams::glowStart);
        case SEQ_PARAM_TEXT_GLOW_END: return textReal(&FontEffectParams::glowEnd);
        case SEQ_PARAM_TEXT_OUTLINE_DIST: return textReal(&FontEffectParams::outlineDistance);
        case SEQ_PARAM_TEXT_SHADOW_SOFTNESS: return textReal(&FontEffectParams::dropShadowSoftness);
        case SEQ_PARAM_TEXT_SHADOW_OFFSET: {
            // Works on a copy, so a failed read creates no effect record and a missing channel
            // keeps its previous offset.
            FontEffectParams values = node->textEffects ? *node->textEffects : FontEffectParams{};
            if (!real || !pair(&values.dropShadowOffsetX, &values.dropShadowOffsetY)) return false;
            node->TextEffects() = values;
            return true;
        }
        case SEQ_PARAM_TEXT_CORE_COLOUR:
            return textColour(&FontEffectParams::coreColour, &FontEffectParams::coreAlpha);
        case SEQ_PARAM_TEXT_GLOW_COLOUR:
            return textColour(&FontEffectParams::glowColour, &FontEffectParams::glowAlpha);
        case SEQ_PARAM_TEXT_OUTLINE_COLOUR:
            return textColour(&FontEffectParams::outlineColour, &FontEffectParams::outlineAlpha);
        case SEQ_PARAM_TEXT_SHADOW_COLOUR:
            return textColour(&FontEffectParams::dropShadowColour, &FontEffectParams::dropShadowAlpha);
        default: return false;
    }
}

constexpr uint64_t kOriginBit = uint64_t(1) << SEQ_PARAM_ORIGIN;

}  // namespace

// Overwrites present and setDirectly on each run, while overrideMask carries over from the last
// one. A set bit in it means a creation track has already supplied that parameter, and the node
// keeps the value instead of reading it again.
void Track_EvaluateParameters(CSequenceTrack* track, float time, float length, TrackEvalNode* node,
                              uint64_t inheritedMask) {
    // The masks are 32 bits wide: parameters above 31 never lock.
    const uint32_t inherited = uint32_t(inheritedMask);
    uint32_t mask = inherited & uint32_t(node->overrideMask) & ~uint32_t(kOriginBit);
    node->present = 0;
    node->setDirectly = 0;
    // The origin starts from 0 because the sprite's or sub-sequence's origin is added to it
    // afterwards; without the reset it would grow with each evaluation. For the same reason its
    // bit is kept out of the mask.
    node->xorigin = node->yorigin = 0;
    for (const auto& childPtr : track->tracks) {
        const CSequenceTrack* child = childPtr.get();
        if (!Track_IsParameter(child->type) || child->disabled) continue;
        const int32_t k = child->subType;
        // Subtypes outside 0 to 63 get no bit, since a shift by such an amount is undefined.
        const uint64_t bit = k >= 0 && k < 64 ? uint64_t(1) << k : 0;
        const uint32_t bit32 = uint32_t(bit);
        // On its first run a creation track finds its bit clear, sets it and writes its value; on
        // later runs the stored bit makes it skip. If an earlier sibling has already supplied the
        // parameter, it neither locks nor writes.
        if (child->creationTrack) {
            if (mask & bit32) continue;
            if (!(node->present & bit)) mask |= bit32;
            if (node->present & bit) continue;
        } else {
            // An ordinary track releases the lock and writes on each evaluation, so among several
            // for one parameter the last with a value wins.
            mask &= ~bit32;
        }
        if (WriteParameter(track, child, time, length, node)) node->present |= bit;
    }
    node->overrideMask = inherited & mask & ~uint32_t(kOriginBit);
}

// ---- The track tree -----------------------------------------------------------------------------

namespace {

// Ends the recursion when a sequence contains itself, directly or through others.
constexpr int kMaxSubSequenceDepth = 32;

// The message keyframes of the sprite's frame sequence that the sprite's frames passed while
// the head moved from the previous head (both taken into the frame sequence's frames).
void GraphicTrack_CollectSpriteMessages(const SequenceEvalContext& ctx, const CSequence* s, const TrackEvalNode* node,
                                        const TrackKeyStore& keys, const CSprite* sprite, float head,
                                        float previousHead, float direction) {
    const CSequence* frames = Sprite_FrameSequence(sprite);
    // With the image index set directly, the frame shown does not follow the head, so no frames
    // count as passed.
    if (!frames || !ctx.moving || !ctx.instance || (node->setDirectly & EVALNODE_IMAGE_INDEX)) return;
    const int32_t k = Keyframes_FindIndexAt(keys.store, head, frames->length);
    if (k < 0 || sprite->m_frameCount < 2 || !SpriteSequence_FramesStore(frames)) return;
    const float start = keys.store.At(k).time;
    const float length = Keyframes_GetKeyLength(keys.store, k, frames->length);
    const float ratio = SpriteSequence_Rate(frames, s, ctx.gameSpeed);
    // Both heads are limited to the current keyframe: for a key at 10, a move from 8 to 12 counts
    // as 0 to 2, times the ratio.
    const auto framePosition = [&](float at) {
        float pos = (std::min(std::max(at, start), start + length) - start) * ratio;
        float d = direction;
        return SpriteSequence_Wrap(frames, pos, &d);
    };
    float to = framePosition(head);
    if ((node->setDirectly & EVALNODE_IMAGE_SPEED) && node->imageTime >= 0) {
        float d = direction;
        to = SpriteSequence_Wrap(frames, node->imageTime * ratio, &d);
    }
    SpriteSequence_CollectMessageKeys(frames, ctx.instance->index, ctx.gameSpeed, frames->playbackSpeed, direction,
                                      framePosition(previousHead), to);
}

// Graphic tracks: the sprite of the keyframe at the head, whose origin the node takes.
void GraphicTrack_Prepare(const SequenceEvalContext& ctx, const CSequence* s, TrackEvalNode* node,
                          const CSequenceTrack* track, float head, float previousHead, float direction,
                          bool addOrigin) {
    // Cleared first so that each early return leaves the node with no sprite, which drawing skips.
    node->spriteIndex = -1;
    const TrackKeyStore* keys = Track_GetKeyframeStore(track);
    if (!keys) return;
    const int32_t k = Keyframes_FindIndexAt(keys->store, head, s->length);
    if (k < 0 || keys->store.At(k).channels.empty()) return;
    const int32_t sprite = static_cast<const CGraphicTrackKey*>(keys->store.At(k).channels.front().second)->sprite;
    if (!Sprite_Exists(sprite)) return;
    node->spriteIndex = sprite;
    const CSprite* sp = Sprite_Get(sprite);
    if (addOrigin) {
        if (!(node->setDirectly & EVALNODE_XORIGIN_SET)) node->xorigin += float(sp->m_originX);
        if (!(node->setDirectly & EVALNODE_YORIGIN_SET)) node->yorigin += float(sp->m_originY);
    }
    GraphicTrack_CollectSpriteMessages(ctx, s, node, *keys, sp, head, previousHead, direction);
}

// Sequence tracks, in two passes: before the node's transform the sub-sequence's origin is
// added to the node's; after it the sub-sequence is evaluated below the node at its own head.
void SequenceTrack_Apply(SequenceEvalContext& ctx, const CSequence* s, TrackEvalNode* node, const CSequenceTrack* track,
                         float head, float previousHead, float direction, bool originPass, bool force) {
    // Cleared in both passes; the second sets them again if a keyframe lies under the head, and
    // otherwise nothing nested is drawn.
    node->sequenceID = -1;
    node->sequence = nullptr;
    const TrackKeyStore* keys = Track_GetKeyframeStore(track);
    if (!keys || !s) return;
    const auto& store = keys->store;
    KeyframeRanges ranges;
    const float speed = s->playbackSpeed;
    if (!store.GetKeyframeRanges(s->loopmode, std::fabs(speed), s->length, previousHead, head,
                                 speed < 0 ? -direction : direction, &ranges, false, false))
        return;
    KeyframeRanges_ForEach(ranges, [&](int32_t i) {
        const auto& k = store.At(i);
        const CTrackKeyBase* data = k.channels.empty() ? nullptr : k.channels.front().second;
        const CSequence* inner = data ? Sequence_Get(static_cast<const CSequenceTrackKey*>(data)->sequence) : nullptr;
        if (!inner) return;
        const float t = k.time;
        const float span = k.stretch ? (i + 1 < store.Count() ? store.At(i + 1).time : s->length) - t : k.length;
        const float whole = std::trunc(head);
        // The ranges can include keyframes the head merely crossed, so only those under it go on.
        // The end is exclusive: a key at 10 with length 5 applies at head 14.9 and not at 15, so
        // adjacent keys do not overlap.
        if (!(t <= whole && whole < t + span)) return;
        if (originPass) {
            if (force && !(node->setDirectly & EVALNODE_XORIGIN_SET)) node->xorigin += inner->xorigin;
            if (force && !(node->setDirectly & EVALNODE_YORIGIN_SET)) node->yorigin += inner->yorigin;
            return;
        }
        if (ctx.depth >= kMaxSubSequenceDepth) return;
        SequenceStackScope onKey(&k), onData(data), onSequence(inner);
        node->sequenceID = inner->id;
        node->sequence = inner;
        // Heads become offsets into the keyframe, limited to its span, before they are scaled to
        // the inner sequence's frames.
        float m = std::min(std::max(head, t), t + span) - t;
        float n = std::min(std::max(previousHead, t), t + span) - t;
        float rate = 1;
        // With type 0 the inner speed is taken relative to the outer: outer 60 and inner 30 give
        // 0.5, so 20 frames into the key is inner frame 10. Otherwise the inner speed is used
        // directly as frames per outer frame. A speed of 0 leaves the rate at 1 and avoids the
        // division.
        if (speed != 0) rate = s->playbackSpeedType == 0 ? inner->playbackSpeed / speed : inner->playbackSpeed;
        m *= rate;
        n *= rate;
        // An outer head moving backward plays the inner sequence backward too.
        float d = head < previousHead ? -1.0f : 1.0f;
        bool finished = false, wrapped = false;
        Sequence_WrapHeadPosition(inner, &m, &d, &finished, &wrapped);
        ++ctx.depth;
        Track_EvaluateList(ctx, inner, node->subChildren, node, node->world, track, inner->tracks, m, n, d, force);
        --ctx.depth;
    });
}

void CombineWithParent(TrackEvalNode* node, const TrackEvalNode* parent, const CSequenceTrack* parentTrack) {
    // The parent's matrix starts by subtracting its origin, so adding that origin here cancels it
    // and places the child relative to the parent's position. With an unscaled parent at 100 and
    // origin 16, a child at 0 lands on 100; when the trait bit is set it lands on 84.
    if (!parentTrack || !(parentTrack->traits & 1)) {
        Matrix t, tmp;
        Matrix_Identity(t);
        t.m[12] = parent->xorigin;
        t.m[13] = parent->yorigin;
        Matrix_Multiply(tmp, node->local, t);
        node->local = tmp;
    }
    // True when the parent has a value and the node has none of its own. The parent's value then
    // replaces the field, since the field may still hold the last evaluation's product, and
    // multiplying again would compound it frame after frame.
    auto parentOnly = [&](int32_t id) {
        const uint64_t bit = uint64_t(1) << id;
        return (parent->present & bit) && !(node->present & bit);
    };
    for (int i = 0; i < 4; ++i) {
        node->colormultiply[i] = parentOnly(SEQ_PARAM_BLEND_MULTIPLY) ? parent->colormultiply[i]
                                                                      : node->colormultiply[i] * parent->colormultiply[i];
        node->coloradd[i] = parentOnly(SEQ_PARAM_BLEND_ADD) ? parent->coloradd[i] : node->coloradd[i] + parent->coloradd[i];
    }
    auto scaled = [&](int32_t id, float& mine, float theirs) { mine = parentOnly(id) ? theirs : mine * theirs; };
    scaled(SEQ_PARAM_GAIN, node->gain, parent->gain);
    scaled(SEQ_PARAM_PITCH, node->pitch, parent->pitch);
    scaled(SEQ_PARAM_FALLOFF, node->falloff, parent->falloff);
    scaled(SEQ_PARAM_IMAGE_SPEED, node->imagespeed, parent->imagespeed);
    node->imageindex = parentOnly(SEQ_PARAM_IMAGE_INDEX) ? parent->imageindex : node->imageindex + parent->imageindex;
    // Lets the node's own children see inherited parameters as present. It has to come last,
    // because parentOnly reads the node's bits from before the merge.
    node->present |= parent->present;
}

}  // namespace

void Track_EvaluateList(SequenceEvalContext& ctx, const CSequence* sequence, EvalNodeList& nodes, TrackEvalNode* parent,
                        const Matrix& accumulated, const CSequenceTrack* parentTrack,
                        const std::vector<std::unique_ptr<CSequenceTrack>>& tracks, float head, float previousHead,
                        float direction, bool force) {
    // Nodes pair with tracks by position, counting only tracks that are enabled and not
    // parameters. DrawTracks skips by the same test, so the two must change together.
    size_t slot = 0;
    for (const auto& trackPtr : tracks) {
        CSequenceTrack* cur = trackPtr.get();
        if (Track_IsParameter(cur->type) || cur->disabled) continue;
        if (slot == nodes.size()) {
            nodes.push_back(std::make_unique<TrackEvalNode>());
            nodes.back()->parent = parent;
        }
        TrackEvalNode* node = nodes[slot++].get();
        node->track = cur;
        node->trackId = cur->id;
        SequenceStackScope onTrack(cur);
        // A node at an unchanged head keeps its parameters and local matrix. The flag is handed
        // down as force, so children combine again whenever their parent was re-evaluated.
        const bool evaluate = force || node->lastTime != head;
        if (evaluate) {
            // A lock survives only where the parent has no value for the parameter or has it
            // locked as well. At the top there is no parent, so all bits pass.
            const uint64_t inherited = parent ? ~parent->present | parent->overrideMask : ~uint64_t(0);
            Track_EvaluateParameters(cur, head, sequence->length, node, inherited);
            node->lastTime = head;
        }
        // The origins are added only on re-evaluation, which starts them again from 0; a node
        // kept from the last frame already holds them.
        if (cur->type == SEQ_TRACK_GRAPHIC)
            GraphicTrack_Prepare(ctx, sequence, node, cur, head, previousHead, direction, evaluate);
        else if (cur->type == SEQ_TRACK_SEQUENCE)
            SequenceTrack_Apply(ctx, sequence, node, cur, head, previousHead, direction, true, evaluate);
        if (evaluate) {
            // Runs after the passes that add origins, since the local matrix has them built in.
            Matrix_Identity(node->local);
            EvalNode_BuildLocalTransform(node->local, node->posx, node->posy, node->scalex, node->scaley, node->rotation,
                                         node->xorigin, node->yorigin);
            if (parent) CombineWithParent(node, parent, parentTrack);
        }
        // Computed even when nothing was re-evaluated, because the accumulated matrix can change
        // while the head stands still.
        Matrix_Multiply(node->world, node->local, accumulated);
        // These steps follow the world matrix because what they place or evaluate below the node
        // depends on it; a sub-sequence takes it as its accumulated matrix.
        if (cur->type == SEQ_TRACK_SEQUENCE)
            SequenceTrack_Apply(ctx, sequence, node, cur, head, previousHead, direction, false, evaluate);
        else if (cur->type == SEQ_TRACK_INSTANCE)
            InstanceTrack_Apply(ctx, sequence, node, cur, head);
        else if (cur->type == SEQ_TRACK_AUDIO)
            AudioTrack_Apply(ctx, sequence, node, cur, head, previousHead, direction);
        else if (cur->type == SEQ_TRACK_PARTICLE)
            ParticleTrack_Apply(ctx, sequence, node, cur, head);
        else if (cur->type == SEQ_TRACK_TEXT)
            TextTrack_Apply(sequence, node, cur, head);
        if (!cur->tracks.empty())
            Track_EvaluateList(ctx, sequence, node->children, node, node->world, cur, cur->tracks, head, previousHead,
                               direction, evaluate);
    }
}
