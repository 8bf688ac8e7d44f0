/*
 * Turns a channel's points into a polyline of samples, reads values off it, and keeps the table
 * that owns the game's curves. Sampling is lazy: an empty sample list means stale, so Evaluate
 * runs Rebuild first, which picks a sampler by type, and later calls only search the list.
 * Channels also register under a serial, so whoever holds the serial can ask whether the channel
 * still lives. Loading the ACRV chunk empties the table and refills it in list order; embedded
 * curves share the channel reader but stay outside the table until adopted.
 */
#include "AnimCurve.h"

#include "Console.h"
#include "DataFile_Container.h"
#include "Game_Load.h"
#include "SlotTable.h"
#include "TimeLine_Main.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <cstring>

namespace {

// A data file may claim any iteration count; sampling stops growing beyond this many
// subdivisions per segment so that a hostile count cannot exhaust memory.
constexpr int32_t kMaxIterations = 1024;

void Append(std::vector<CurveSample>& samples, float x, float y) { samples.push_back(CurveSample{x, y}); }

struct Vec {
    float x, y;
};
Vec Mix(double a, Vec p, double b, Vec q) { return Vec{float(a * p.x + b * q.x), float(a * p.y + b * q.y)}; }

// Centripetal knot spacing: the square root of the distance between two control points. Coincident
// points count as 0.0001 squared distance, giving a step of 0.1 rather than 0, since SampleSmooth
// divides by differences of these knots.
double KnotStep(Vec a, Vec b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    float d2 = dx * dx + dy * dy;
    if (d2 == 0) d2 = 0.0001f;
    return std::pow(std::sqrt(double(d2)), 0.5);
}

void SampleSmooth(const std::vector<CCurvePoint>& points, int32_t iterations, std::vector<CurveSample>& out) {
    if (points.size() < 2) {
        if (g_DebugConsole)
            g_DebugConsole->Output("Cannot evaluate catmull-rom animation curve, a minimum of 2 points is required\n");
        return;
    }
    float minimum = 3.4028235e38f, maximum = 1.1754944e-38f;
    for (const CCurvePoint& p : points) {
        minimum = std::min(minimum, p.value);
        maximum = std::max(maximum, p.value);
    }
    // Values are scaled into 0 to 1 before the spline, because KnotStep measures distance over
    // position and value together. Values 10 and 30 give range 20 and become 0 and 1; a sample at
    // 0.5 is written back as 0.5 * 20 + 10 = 20. A spread of 1 or less is only shifted, not
    // stretched.
    float range = maximum - minimum;
    if (!(range > 1)) range = 1;
    const size_t n = points.size();
    static std::vector<Vec> control;  // reused between builds
    if (control.size() < n + 2) control.resize(n + 2);
    for (size_t i = 0; i < n; ++i) control[1 + i] = Vec{points[i].posx, (points[i].value - minimum) / range};
    // The end points are doubled so that the first and last segments also have four control
    // points. The buffer never shrinks, so entries past n + 1 may be left from a longer channel;
    // the loop below reads no further than n + 1.
    control[0] = control[1];
    control[n + 1] = control[n];
    for (size_t i = 0; i + 1 < n; ++i) {
        const Vec p0 = control[i], p1 = control[i + 1], p2 = control[i + 2], p3 = control[i + 3];
        const double t1 = KnotStep(p0, p1);
        const double t2 = t1 + KnotStep(p1, p2);
        const double t3 = t2 + KnotStep(p2, p3);
        float bound = p1.x;
        // At j = 0, t equals t1 and the blend gives exactly p1, so each segment starts on its own
        // point and leaves its end to the next one. With 0 iterations nothing is divided, and the
        // closing point is the only sample.
        for (int32_t j = 0; j < iterations; ++j) {
            const double t = t1 + j * (t2 - t1) / iterations;
            const Vec a1 = Mix((t1 - t) / t1, p0, t / t1, p1);
            const Vec a2 = Mix((t2 - t) / (t2 - t1), p1, (t - t1) / (t2 - t1), p2);
            const Vec a3 = Mix((t3 - t) / (t3 - t2), p2, (t - t2) / (t3 - t2), p3);
            const Vec b1 = Mix((t2 - t) / t2, a1, t / t2, a2);
            const Vec b2 = Mix((t3 - t) / (t3 - t1), a2, (t - t1) / (t3 - t1), a3);
            const Vec q = Mix((t2 - t) / (t2 - t1), b1, (t - t1) / (t2 - t1), b2);
            float x = q.x;
            // The spline can swing backwards in x. Holding x between the previous sample and the
            // segment's end keeps the samples in order, which the binary search in Evaluate
            // depends on.
            if (!(x > bound)) x = bound;
            if (!(x < p2.x)) x = p2.x;
            bound = x;
            Append(out, x, q.y * range + minimum);
        }
    }
    Append(out, points.back().posx, points.back().value);
}

void SampleBezier(const std::vector<CCurvePoint>& points, int32_t iterations, std::vector<CurveSample>& out) {
    if (points.size() < 2) {
        if (g_DebugConsole)
            g_DebugConsole->Output("Cannot evaluate bezier animation curve, a minimum of 2 points is required\n");
        return;
    }
    // A segment gets twice the iteration count: 16 iterations make 32 steps of 0.03125. The end at
    // t = 1 is left out because the next segment starts there; the last point is added after the
    // loop.
    const int32_t steps = iterations * 2;
    const float step = steps > 0 ? 1.0f / float(steps) : 0;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const CCurvePoint& a = points[i];
        const CCurvePoint& b = points[i + 1];
        const Vec p0{a.posx, a.value}, p1{a.posx + a.outX, a.value + a.outY};
        const Vec p2{b.posx + b.inX, b.value + b.inY}, p3{b.posx, b.value};
        for (int32_t j = 0; j < steps; ++j) {
            const float t = float(j) * step, u = 1 - t;
            const float c0 = u * u * u, c1 = 3 * u * u * t, c2 = 3 * u * t * t, c3 = t * t * t;
            Append(out, c0 * p0.x + c1 * p1.x + c2 * p2.x + c3 * p3.x, c0 * p0.y + c1 * p1.y + c2 * p2.y + c3 * p3.y);
        }
    }
    Append(out, points.back().posx, points.back().value);
}

}  // namespace

void CAnimCurveChannel::Rebuild() {
    m_samples.clear();
    // Negative counts become 0 and large ones 1024, whether they came from a data file or from
    // script code. Linear channels take their points as samples and ignore the count.
    const int32_t subdivisions = std::clamp(iterations, 0, kMaxIterations);
    switch (type) {
        case ANIMCURVE_SMOOTH: return SampleSmooth(points, subdivisions, m_samples);
        case ANIMCURVE_BEZIER: return SampleBezier(points, subdivisions, m_samples);
        // A type outside the enum is sampled as linear.
        default:
            for (const CCurvePoint& p : points) Append(m_samples, p.posx, p.value);
    }
}

// Fewer than two samples: the one sample's value, or 0 with none.
float CAnimCurveChannel::Evaluate(float x) {
    // A smooth or bezier channel with fewer than two points yields no samples, so it evaluates to
    // 0 and tries to rebuild on each call. A linear channel with one point gives that point's
    // value.
    if (m_samples.empty()) Rebuild();
    const size_t n = m_samples.size();
    if (n == 0) return 0;
    if (n == 1) return m_samples[0].y;
    x = std::clamp(x, 0.0f, 1.0f);
    // std::clamp lets NaN through, so it is turned into 0 afterwards.
    if (std::isnan(x)) x = 0;
    // Finds the last sample at or before x, but never the final one, so mid + 1 stays in range.
    // With samples at 0, 0.25, 0.5, 0.75 and 1 and x = 0.6, mid goes 2, 3, 2 and stops; the result
    // lies 0.4 of the way from sample 2 to sample 3.
    size_t lo = 0, hi = n - 1, mid = hi / 2;
    while (mid != lo) {
        if (m_samples[mid].x <= x) lo = mid;
        else hi = mid;
        mid = (lo + hi) / 2;
    }
    const CurveSample& a = m_samples[mid];
    const CurveSample& b = m_samples[mid + 1];
    // Two samples at the same x would divide by zero, so the first one's value is used.
    return a.x != b.x ? a.y + (x - a.x) / (b.x - a.x) * (b.y - a.y) : a.y;
}

// ---- The curve table ------------------------------------------------------------------------------

namespace {

SlotTable<CAnimCurve>& Curves() {
    static SlotTable<CAnimCurve> curves;
    return curves;
}

}  // namespace

namespace {
std::unordered_map<uint64_t, CAnimCurveChannel*>& Channels() {
    static std::unordered_map<uint64_t, CAnimCurveChannel*> channels;
    return channels;
}
// Starts at 1 because a point struct uses serial 0 to mean a free point that belongs to no
// channel.
uint64_t s_nextChannelSerial = 1;
// Wraps to 0 after 4294967295, so compare stamps for being different, not for being larger.
uint32_t s_curveChangeStamp = 0;
}  // namespace

CAnimCurveChannel::CAnimCurveChannel() : serial(s_nextChannelSerial++) { Channels()[serial] = this; }
CAnimCurveChannel::CAnimCurveChannel(const CAnimCurveChannel& other)
    : ScriptLinked(other), serial(s_nextChannelSerial++), name(other.name), named(other.named), type(other.type),
      iterations(other.iterations), points(other.points), m_samples(other.m_samples) {
    Channels()[serial] = this;
}
// Copies the content only. The serial, its registry entry and the ScriptLinked base stay as they
// are, so point structs of this channel now name places in the new points.
CAnimCurveChannel& CAnimCurveChannel::operator=(const CAnimCurveChannel& other) {
    name = other.name;
    named = other.named;
    type = other.type;
    iterations = other.iterations;
    points = other.points;
    m_samples = other.m_samples;
    return *this;
}
CAnimCurveChannel::~CAnimCurveChannel() { Channels().erase(serial); }

CAnimCurveChannel* AnimCurveChannel_FindBySerial(uint64_t serial) {
    auto it = Channels().find(serial);
    return it == Channels().end() ? nullptr : it->second;
}
uint32_t AnimCurve_ChangeStamp() { return s_curveChangeStamp; }
void AnimCurve_Changed() { ++s_curveChangeStamp; }

CAnimCurve* AnimCurve_Adopt(std::unique_ptr<CAnimCurve> curve) {
    // The plain pointer is taken before the move empties the unique_ptr; the table owns the curve
    // from then on.
    CAnimCurve* c = curve.get();
    c->id = SlotTable_Put(Curves(), std::move(curve));
    return c;
}

CAnimCurve* AnimCurve_Add() { return AnimCurve_Adopt(std::make_unique<CAnimCurve>()); }

void AnimCurve_Remove(CAnimCurve* curve) { SlotTable_Remove(Curves(), curve); }
CAnimCurve* AnimCurve_Get(int32_t id) { return SlotTable_Get(Curves(), id); }
bool AnimCurve_Exists(int32_t id) { return AnimCurve_Get(id) != nullptr; }
int32_t AnimCurve_Capacity() { return int32_t(Curves().size()); }

int32_t AnimCurve_FindByName(const char* name) {
    if (!name) return -1;
    return SlotTable_Find(Curves(), [&](const CAnimCurve& c) { return c.named && c.name == name; });
}

const char* AnimCurve_GetName(int32_t id) {
    const CAnimCurve* c = AnimCurve_Get(id);
    return c && c->named ? c->name.c_str() : nullptr;
}

void AnimCurve_GetIds(std::vector<int32_t>* ids) { SlotTable_Ids(Curves(), ids); }

void AnimCurve_FreeAll() { Curves().clear(); }

// ---- The ACRV chunk and embedded curves --------------------------------------------------------------

namespace {

// The name at a text offset: false (and the cursor failed) for an offset outside the file.
bool ReadName(DataCursor& c, std::string* name, bool* named) {
    const char* text = c.String(named);
    if (!text) return false;
    *name = text;
    return true;
}

// The channel records, back to back, each followed by its points.
bool ReadChannels(DataCursor& c, CAnimCurve* curve) {
    // 16 bytes is the smallest channel record: name offset, type, iterations and point count. A
    // point takes 24, its six floats.
    const uint32_t count = c.Count(16);
    for (uint32_t i = 0; i < count && c.Ok(); ++i) {
        auto channel = std::make_unique<CAnimCurveChannel>();
        if (!ReadName(c, &channel->name, &channel->named)) return false;
        channel->type = c.I32();
        channel->iterations = c.I32();
        const uint32_t points = c.Count(24);
        // Checked before the resize, so a failed count never sizes the vector.
        if (!c.Ok()) return false;
        channel->points.resize(points);
        for (CCurvePoint& p : channel->points) {
            p.posx = c.F32();
            p.value = c.F32();
            p.inX = c.F32();
            p.inY = c.F32();
            p.outX = c.F32();
            p.outY = c.F32();
        }
        channel->holder = curve;
        curve->channels.push_back(std::move(channel));
    }
    return c.Ok();
}

}  // namespace

std::unique_ptr<CAnimCurve> AnimCurve_ReadEmbedded(DataCursor& c) {
    c.Skip(4);
    auto curve = std::make_unique<CAnimCurve>();
    // A partly read curve is freed on return, and the cursor is failed so the caller's own reading
    // stops as well.
    if (!ReadChannels(c, curve.get())) {
        c.Fail();
        return nullptr;
    }
    return curve;
}

bool AnimCurve_LoadChunk(const DataChunk& chunk, const DataFileView& file) {
    AnimCurve_FreeAll();
    DataCursor list(file, chunk);
    list.Skip(4);
    const uint32_t count = list.Count(4);
    if (!list.Ok()) return Game_LoadError("Malformed ACRV chunk: %u bytes cannot hold its curve list\n", chunk.size);
    for (uint32_t i = 0; i < count; ++i) {
        // The list holds offsets into the file, so each record gets its own cursor, bounded by the
        // file and not by the chunk. The table was emptied above, so curve i of the list gets id
        // i.
        DataCursor record(file, list.U32(), file.size);
        CAnimCurve* curve = AnimCurve_Add();
        if (!ReadName(record, &curve->name, &curve->named) || !record.Skip(4) || !ReadChannels(record, curve)) {
            // One bad record drops the curves already read too, leaving an empty table rather than
            // a partial one.
            AnimCurve_FreeAll();
            return Game_LoadError("Malformed ACRV chunk: curve %u is cut short or points outside the file\n", i);
        }
        curve->fromDataFile = true;
    }
    return true;
}

void AnimCurve_InstallChunkReader() { Game_SetChunkReader(GamePass::Second, DataFile_Tag("ACRV"), AnimCurve_LoadChunk); }
