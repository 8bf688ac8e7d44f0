// Animation curves: named sets of channels, each a list of points joined linearly, by a
// centripetal Catmull-Rom spline or by bezier segments, sampled into a polyline that is
// evaluated at a position from 0 to 1. The curve table holds the game's curves (ACRV chunk)
// and those script code or sequences add.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ScriptLinked.h"

struct DataChunk;
struct DataFileView;
class DataCursor;

enum AnimCurveType : int32_t { ANIMCURVE_LINEAR = 0, ANIMCURVE_SMOOTH = 1, ANIMCURVE_BEZIER = 2 };

struct CCurvePoint {
    float posx = 0, value = 0;
    float inX = 0, inY = 0;    // handles relative to the point, used by bezier channels only
    float outX = 0, outY = 0;
};

struct CurveSample {
    float x, y;
};

class CAnimCurveChannel : public ScriptLinked {
public:
    CAnimCurveChannel();
    // A copy is another channel, with a serial of its own.
    CAnimCurveChannel(const CAnimCurveChannel& other);
    CAnimCurveChannel& operator=(const CAnimCurveChannel& other);
    ~CAnimCurveChannel() override;

    uint64_t serial;  // how the structs of its points find it (a freed channel's is never reused)
    std::string name;
    bool named = false;
    int32_t type = ANIMCURVE_LINEAR;
    int32_t iterations = 16;
    std::vector<CCurvePoint> points;  // in order of increasing position

    // The value at x (clamped to [0, 1]); the samples are rebuilt first when stale.
    float Evaluate(float x);
    void Rebuild();
    // Points, type or iterations changed: the next evaluation samples again.
    void Invalidate() { m_samples.clear(); }
    const std::vector<CurveSample>& Samples() const { return m_samples; }

private:
    std::vector<CurveSample> m_samples;
};

class CAnimCurve : public ScriptLinked {
public:
    int32_t id = -1;  // its slot in the curve table; -1 outside it
    std::string name;
    bool named = false;
    bool fromDataFile = false;
    bool heldByTrack = false;  // a track's embedded curve: the track frees it
    std::vector<std::unique_ptr<CAnimCurveChannel>> channels;
};

// The live channel of a serial; null once it is gone.
CAnimCurveChannel* AnimCurveChannel_FindBySerial(uint64_t serial);
// Moves on every change script code makes to a curve, a channel or a point, so that samples
// taken from curves are taken again.
uint32_t AnimCurve_ChangeStamp();
void AnimCurve_Changed();

// The table: a new curve takes the lowest empty slot.
CAnimCurve* AnimCurve_Add();
// Enters a curve made outside the table (a track's embedded curve) in the lowest empty slot.
CAnimCurve* AnimCurve_Adopt(std::unique_ptr<CAnimCurve> curve);
void AnimCurve_Remove(CAnimCurve* curve);
CAnimCurve* AnimCurve_Get(int32_t id);
bool AnimCurve_Exists(int32_t id);
int32_t AnimCurve_FindByName(const char* name);
const char* AnimCurve_GetName(int32_t id);  // null for no curve or no name
void AnimCurve_GetIds(std::vector<int32_t>* ids);
int32_t AnimCurve_Capacity();

bool AnimCurve_LoadChunk(const DataChunk& chunk, const DataFileView& file);
// One embedded curve record at the cursor (no name), outside the table and owned by the
// caller; the cursor ends after its last point. Null, with the cursor failed, when bad.
std::unique_ptr<CAnimCurve> AnimCurve_ReadEmbedded(DataCursor& cursor);
void AnimCurve_InstallChunkReader();
