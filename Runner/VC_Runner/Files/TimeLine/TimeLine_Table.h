// Timelines: moments (a whole-number step and the code to run there) kept in ascending time,
// the table of the game's timelines and those script code adds, and the TMLN chunk reader.
#pragma once

#include "Object_Event.h"

#include <cstdint>
#include <vector>

struct DataChunk;
struct DataFileView;

class CTimeLine {
public:
    CTimeLine() = default;
    ~CTimeLine() { Clear(); }
    CTimeLine(const CTimeLine&) = delete;
    CTimeLine& operator=(const CTimeLine&) = delete;

    int32_t GetMomentCount() const { return int32_t(m_moments.size()); }
    int32_t GetMomentTime(int32_t i) const;
    const TimelineMoment* Moments() const { return m_moments.data(); }
    // 0 without moments; the count when t lies beyond the last; else the first i with t <= time i.
    int32_t FirstMomentAtOrAfter(double t) const;
    // -1 without moments or below the first; else the last i with time i <= t.
    int32_t LastMomentAtOrBefore(double t) const;
    int32_t FindMoment(int32_t t) const;
    // A script (function index) at time t: a new moment in time order, or the existing one's code replaced.
    void SetMomentScript(int32_t t, int32_t function);
    // Removes the moment at exactly t; nothing when none has that time.
    void RemoveMoment(int32_t t);
    void Clear();
    // A moment read from the data file; the moments are put in time order by Finish.
    void AddLoaded(int32_t time, CEvent* event);
    void Finish();

private:
    std::vector<TimelineMoment> m_moments;
};

void TimeLine_Init();
// Frees the events of moments removed since the last call.
void TimeLine_FreeRetired();
void TimeLine_Free();
bool TimeLine_LoadChunk(const DataChunk& chunk, const DataFileView& file);
void TimeLine_InstallChunkReader();
bool TimeLine_Prepare();
CTimeLine* TimeLine_Get(int32_t index);
bool TimeLine_Exists(int32_t index);
int32_t TimeLine_GetCount();
int32_t TimeLine_FindByName(const char* name);
void TimeLine_GetIds(std::vector<int32_t>* ids);
int32_t TimeLine_Add();
bool TimeLine_Delete(int32_t index);
// The moments the timeline phase walks; 0 when no timeline has the index.
int32_t TimeLine_Moments(int32_t index, const TimelineMoment** moments);
