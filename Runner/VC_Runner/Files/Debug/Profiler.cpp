// The profiler: sections pushed and popped around script code and update phases add their own
// time (less the time of the sections inside them) and one call to their entry. With a dump
// file it records that many frames and then writes the entries out.
#include "Profiler.h"

#include "Console.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

int64_t SteadyMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct OpenSection {
    int32_t entry;
    // What currentEntry goes back to when this section is popped; 0, the root, for an outermost
    // one.
    int32_t parentEntry;
    int64_t start;
    int64_t nested;  // time of the sections closed inside this one
};

struct ProfilerData {
    int64_t (*now)() = SteadyMicros;
    // Slot 0 is the root and is never timed, so the search in EntryFor and the dump both start at
    // 1.
    std::vector<ProfilerEntry> entries{{0, 0, 0, 0}};
    std::vector<OpenSection> stack;
    std::string dumpFile;
    int32_t framesToRecord = 0;
    int64_t frames = 0;
    int64_t totalFrameTime = 0;
};

ProfilerData& Data() {
    static ProfilerData data;
    return data;
}

// Finds the pair by a linear search or appends it with zero totals. It returns an index because
// push_back may move the entries, which would leave a kept pointer dangling.
int32_t EntryFor(int32_t category, int32_t id) {
    auto& entries = Data().entries;
    for (size_t i = 1; i < entries.size(); ++i)
        if (entries[i].category == category && entries[i].id == id) return int32_t(i);
    entries.push_back({category, id, 0, 0});
    return int32_t(entries.size() - 1);
}

}  // namespace

ProfilerState& Profiler_Get() {
    static ProfilerState s_profiler;
    return s_profiler;
}

// Null brings the steady clock back. Changing clocks while a section is open would measure it with
// two different time bases.
void Profiler_SetClock(int64_t (*now)()) { Data().now = now ? now : SteadyMicros; }

// Clears the earlier results even when dumpFile is null, which leaves profiling disabled. With
// frames at 0 or below, EndFrame never stops the recording by itself.
void Profiler_Start(const char* dumpFile, int32_t frames) {
    ProfilerData& d = Data();
    ProfilerState& p = Profiler_Get();
    d.entries.assign(1, ProfilerEntry{0, 0, 0, 0});
    d.stack.clear();
    d.frames = 0;
    d.totalFrameTime = 0;
    d.dumpFile = dumpFile ? dumpFile : "";
    d.framesToRecord = frames;
    p.enabled = dumpFile != nullptr;
    p.frameStartTime = 0;
    p.frameOpen = false;
    p.currentEntry = 0;
    p.stackCount = 0;
}

void Profiler_Push(int32_t category, int32_t id) {
    ProfilerData& d = Data();
    ProfilerState& p = Profiler_Get();
    const int64_t begin = d.now();
    const int32_t entry = EntryFor(category, id);
    // The start stays 0 until the bookkeeping is over and is filled in below.
    d.stack.push_back({entry, p.currentEntry, 0, 0});
    p.currentEntry = entry;
    p.stackCount = int32_t(d.stack.size());
    // The bookkeeping above is the profiler's own time, not the section's.
    const int64_t end = d.now();
    p.ownTime += end - begin;
    d.stack.back().start = end;
}

// A parent is charged only for its own work: if it runs 100 us around a child of 30 us, the
// child's entry gains 30 and the parent's 100 - 30 = 70.
void Profiler_Pop() {
    ProfilerData& d = Data();
    ProfilerState& p = Profiler_Get();
    if (d.stack.empty()) return;  // an unmatched pop closes nothing
    const OpenSection section = d.stack.back();
    d.stack.pop_back();
    int64_t elapsed = d.now() - section.start;
    if (elapsed < 0) elapsed = 0;
    ProfilerEntry& entry = d.entries[size_t(section.entry)];
    entry.time += elapsed - section.nested > 0 ? elapsed - section.nested : 0;
    entry.calls += 1;
    // The parent takes the whole elapsed time, grandchildren included, so each level subtracts
    // only its direct children.
    if (!d.stack.empty()) d.stack.back().nested += elapsed;
    p.currentEntry = section.parentEntry;
    p.stackCount = int32_t(d.stack.size());
}

// Closes the frame once: frameOpen is cleared first, so a second call before the next frame opens
// counts nothing.
void Profiler_EndFrame() {
    ProfilerData& d = Data();
    ProfilerState& p = Profiler_Get();
    const bool wasOpen = p.frameOpen;
    p.frameOpen = false;
    if (!wasOpen || !p.enabled) return;
    while (!d.stack.empty()) Profiler_Pop();  // a section left open ends with its frame
    // A start time of 0 means none was recorded; such a frame is counted but adds no time.
    if (p.frameStartTime != 0) d.totalFrameTime += d.now() - p.ownTime - p.frameStartTime;
    ++d.frames;
    if (d.framesToRecord > 0 && d.frames >= d.framesToRecord) {
        Profiler_Finish();
        p.enabled = false;
    }
}

// Writes the dump at most once per Start, because the file name is cleared at the end, also after
// a failed write.
void Profiler_Finish() {
    ProfilerData& d = Data();
    if (d.dumpFile.empty()) return;
    if (FILE* f = std::fopen(d.dumpFile.c_str(), "w")) {
        std::fprintf(f, "frames,%lld,total_us,%lld\ncategory,id,time_us,calls\n", (long long)d.frames,
                     (long long)d.totalFrameTime);
        for (size_t i = 1; i < d.entries.size(); ++i)
            std::fprintf(f, "%d,%d,%lld,%lld\n", d.entries[i].category, d.entries[i].id, (long long)d.entries[i].time,
                         (long long)d.entries[i].calls);
        if (std::fclose(f) != 0) g_ErrorConsole->Output("-profiledump: %s could not be written whole\n", d.dumpFile.c_str());
    } else {
        g_ErrorConsole->Output("-profiledump: cannot write %s\n", d.dumpFile.c_str());
    }
    d.dumpFile.clear();
}

// Goes back to the lone root entry and a default state; an installed clock stays in place.
void Profiler_Free() {
    ProfilerData& d = Data();
    d.entries.assign(1, ProfilerEntry{0, 0, 0, 0});
    d.stack.clear();
    d.stack.shrink_to_fit();
    Profiler_Get() = ProfilerState{};
}

// The count includes the root. The pointer holds only until a new entry is added or the profiler
// is started or freed.
const ProfilerEntry* Profiler_Entries(int32_t* count) {
    if (count) *count = int32_t(Data().entries.size());
    return Data().entries.data();
}
int64_t Profiler_FrameCount() { return Data().frames; }
int64_t Profiler_TotalFrameTime() { return Data().totalFrameTime; }
