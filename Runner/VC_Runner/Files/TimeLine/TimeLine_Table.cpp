#include "TimeLine_Table.h"

#include "Code_Error.h"
#include "Code_Record.h"
#include "DataFile_Container.h"
#include "Game_Load.h"
#include "Object_Main.h"
#include "Sequence.h"
#include "TimeLine_Main.h"
#include "NameIndex.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

// ---- CTimeLine ----------------------------------------------------------------------------------

namespace {

// A moment may clear or delete its own timeline while its code runs: events are freed at the
// next timeline phase, when none of them is running.
std::vector<const CEvent*>& Retired() {
    static std::vector<const CEvent*> retired;
    return retired;
}
void DeleteEvent(const CEvent* event) {
    if (event) Retired().push_back(event);
}

}  // namespace

int32_t CTimeLine::GetMomentTime(int32_t i) const {
    return i < 0 || i >= GetMomentCount() ? 0 : m_moments[size_t(i)].time;
}

int32_t CTimeLine::FirstMomentAtOrAfter(double t) const {
    auto it = std::find_if(m_moments.begin(), m_moments.end(), [t](const TimelineMoment& m) { return t <= m.time; });
    return int32_t(it - m_moments.begin());
}

int32_t CTimeLine::LastMomentAtOrBefore(double t) const {
    auto it = std::find_if(m_moments.rbegin(), m_moments.rend(), [t](const TimelineMoment& m) { return m.time <= t; });
    return int32_t(m_moments.rend() - it) - 1;
}

int32_t CTimeLine::FindMoment(int32_t t) const {
    for (size_t i = 0; i < m_moments.size(); ++i)
        if (m_moments[i].time == t) return int32_t(i);
    return -1;
}

void CTimeLine::SetMomentScript(int32_t t, int32_t function) {
    const int32_t at = FindMoment(t);
    if (at >= 0) {
        TimelineMoment& m = m_moments[size_t(at)];
        DeleteEvent(m.event);
        m.event = nullptr;
        m.script = function;
        return;
    }
    const int32_t after = LastMomentAtOrBefore(t);
    m_moments.insert(m_moments.begin() + (after + 1), TimelineMoment{t, nullptr, function});
}

// The moment goes away entirely, so the count drops by one and no codeless copy of the last
// moment is left behind.
void CTimeLine::RemoveMoment(int32_t t) {
    const int32_t at = FindMoment(t);
    if (at < 0) return;
    DeleteEvent(m_moments[size_t(at)].event);
    m_moments.erase(m_moments.begin() + at);
}

void CTimeLine::Clear() {
    for (TimelineMoment& m : m_moments) DeleteEvent(m.event);
    m_moments.clear();
}

void CTimeLine::AddLoaded(int32_t time, CEvent* event) { m_moments.push_back(TimelineMoment{time, event, -1}); }

// The searches of the timeline phase need ascending times; moments of equal time keep file order.
void CTimeLine::Finish() {
    std::stable_sort(m_moments.begin(), m_moments.end(),
                     [](const TimelineMoment& a, const TimelineMoment& b) { return a.time < b.time; });
}

// ---- The table -------------------------------------------------------------------------------------

namespace {

struct Slot {
    std::unique_ptr<CTimeLine> timeline;
    std::string name;
    bool named = false;
};
std::vector<Slot>& Table() {
    static std::vector<Slot> table;
    return table;
}

bool InRange(int32_t index) { return index >= 0 && size_t(index) < Table().size(); }

// Start-up looks every name of the game's depth table up among the timelines, whose table runs
// to the highest index the game uses (thousands of slots, most empty).
NameIndex& Names() {
    static NameIndex names{NameIndex::Keep::First};
    return names;
}
const char* NameAt(int32_t i) {
    const Slot& s = Table()[size_t(i)];
    return s.timeline && s.named ? s.name.c_str() : nullptr;
}

}  // namespace

void TimeLine_FreeRetired() {
    for (const CEvent* e : Retired()) {
        delete e->code;
        delete e;
    }
    Retired().clear();
}

void TimeLine_Init() {
    Table().clear();
    Names().Forget();
    TimeLine_FreeRetired();
}
void TimeLine_Free() { TimeLine_Init(); }

CTimeLine* TimeLine_Get(int32_t index) { return InRange(index) ? Table()[size_t(index)].timeline.get() : nullptr; }
bool TimeLine_Exists(int32_t index) { return TimeLine_Get(index) != nullptr; }
int32_t TimeLine_GetCount() { return int32_t(Table().size()); }

const char* TimeLine_GetName(int32_t index) {
    if (!TimeLine_Exists(index)) return "<undefined>";
    const Slot& s = Table()[size_t(index)];
    return s.named ? s.name.c_str() : nullptr;
}

int32_t TimeLine_FindByName(const char* name) {
    return Names().Find(Table().data(), int32_t(Table().size()), name, NameAt);
}

void TimeLine_GetIds(std::vector<int32_t>* ids) {
    for (size_t i = 0; i < Table().size(); ++i)
        if (Table()[i].timeline) ids->push_back(int32_t(i));
}

int32_t TimeLine_Add() {
    const int32_t index = int32_t(Table().size());
    char name[32];
    std::snprintf(name, sizeof name, "__newtimeline%d", index);
    const void* before = Table().data();
    Table().push_back(Slot{std::make_unique<CTimeLine>(), name, true});
    Names().Added(before, index, Table().data(), index + 1, name);
    return index;
}

// Later timelines move down one slot with their names; the table keeps its length.
bool TimeLine_Delete(int32_t index) {
    if (!TimeLine_Exists(index)) return false;
    std::vector<Slot>& t = Table();
    std::move(t.begin() + index + 1, t.end(), t.begin() + index);
    t.back() = Slot{};
    return true;
}

int32_t TimeLine_Moments(int32_t index, const TimelineMoment** moments) {
    const CTimeLine* t = TimeLine_Get(index);
    if (!t) return 0;
    *moments = t->Moments();
    return t->GetMomentCount();
}

bool TimeLine_Prepare() {
    Sequences_BindEvents();
    // Compiled moments need no work; the current event names each one as it goes.
    for (size_t i = 0; i < Table().size(); ++i) {
        const CTimeLine* t = Table()[i].timeline.get();
        if (!t) continue;
        g_CurrentEventObject = int32_t(i);
        g_CurrentEventType = 100000;
        for (int32_t m = 0; m < t->GetMomentCount(); ++m) g_CurrentEventNumber = t->GetMomentTime(m);
    }
    return true;
}

// ---- The TMLN chunk ----------------------------------------------------------------------------------

namespace {

// The moment's code: the event record's first action carries the code index at byte 32.
bool ReadMomentEvent(const DataFileView& file, uint32_t at, CEvent** out) {
    *out = nullptr;
    if (at == 0) return true;  // a moment without an event record runs nothing
    DataCursor event(file, at, file.size);
    const uint32_t actions = event.U32();
    const uint32_t first = actions > 0 ? event.U32() : 0;
    if (!event.Ok()) return false;
    int32_t codeIndex = -1;
    if (first != 0) {
        DataCursor action(file, first, file.size);
        action.Skip(32);
        codeIndex = action.I32();
        if (!action.Ok()) return false;
    }
    auto* e = new CEvent();
    if (codeIndex >= 0) e->code = new CCode(codeIndex, 0);
    *out = e;
    return true;
}

bool LoadTimeline(const DataFileView& file, uint32_t at, Slot* slot) {
    DataCursor record(file, at, file.size);
    const char* name = record.String();
    const uint32_t moments = record.Count(8);
    if (!record.Ok() || !name) return false;
    auto timeline = std::make_unique<CTimeLine>();
    for (uint32_t m = 0; m < moments; ++m) {
        const int32_t time = record.I32();
        CEvent* event = nullptr;
        if (!ReadMomentEvent(file, record.U32(), &event)) return false;
        timeline->AddLoaded(time, event);
    }
    timeline->Finish();
    DataCursor nameAt(file, at, file.size);
    slot->named = nameAt.U32() != 0;
    slot->name = slot->named ? name : "";
    slot->timeline = std::move(timeline);
    return true;
}

}  // namespace

bool TimeLine_LoadChunk(const DataChunk& chunk, const DataFileView& file) {
    TimeLine_Init();
    DataCursor list(file, chunk);
    const uint32_t count = list.Count(4);
    if (!list.Ok()) return Game_LoadError("Malformed TMLN chunk: %u bytes cannot hold its timeline list\n", chunk.size);
    std::vector<Slot> table(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = list.U32();
        if (at != 0 && !LoadTimeline(file, at, &table[i]))
            return Game_LoadError("Malformed TMLN chunk: timeline %u is cut short or points outside the file\n", i);
    }
    Table() = std::move(table);
    Names().Forget();
    return true;
}

void TimeLine_InstallChunkReader() {
    Game_SetChunkReader(GamePass::Second, DataFile_Tag("TMLN"), TimeLine_LoadChunk);
    Game_Services().timeLinePrepare = TimeLine_Prepare;
    Event_Services().timelineMoments = TimeLine_Moments;
}
