#include "Game_ChainScout.h"

namespace {

// One look-ahead covers at most this many positions (its memory) and entries: enough chains at
// once to keep many misses in flight, few enough positions that their lines are still cached
// when the patching walk comes.
constexpr uint32_t kScoutPositions = 1u << 17;
constexpr uint32_t kScoutEntries = 256;

// A run of positions, [first, first + span]. The empty run lies so far below any position a
// chain reaches that none is in it.
struct PositionRun {
    int64_t first = INT64_MIN / 2;
    uint64_t span = 0;
    static PositionRun Of(int64_t first, int64_t last) { return first <= last ? PositionRun{first, uint64_t(last - first)} : PositionRun{}; }
    bool Has(int64_t at) const { return uint64_t(at - first) <= span; }
};

}  // namespace

std::span<const uint32_t> CodeChainScout::Expected(uint32_t i) {
    if (i < m_first || i - m_first >= m_slices.size()) ScoutFrom(i);
    if (i - m_first >= m_slices.size()) return {};
    const Slice s = m_slices[i - m_first];
    return {m_positions.data() + s.begin, s.length};
}

void CodeChainScout::ScoutFrom(uint32_t first) {
    struct Walker {
        int64_t at;
        uint32_t* out;
        uint32_t* end;
        uint32_t slice;
    };
    m_first = first;
    m_slices.clear();
    std::vector<std::pair<int64_t, uint32_t>> starts;  // first position and steps, by slice
    uint32_t total = 0;
    // More steps than the file has words would revisit one: the patching walk refuses such a count.
    const uint64_t longest = m_file.size / 4;
    for (uint64_t i = first; m_slices.size() < kScoutEntries && total < kScoutPositions; ++i) {
        const uint64_t record = m_entries.begin + i * m_entries.stride;
        if (record > m_entries.end || m_entries.end - record < m_entries.stride) break;
        const uint8_t* fields = m_file.data + record;
        if (DataFile_ClearLength(fields, m_entries.stride) != m_entries.stride) break;
        const uint32_t count = DataFile_U32At(fields + m_entries.countField);
        // A chain is scouted whole, or left to the next look-ahead; only one longer than a whole
        // look-ahead is cut.
        const uint32_t steps = uint32_t(std::min<uint64_t>({count, longest, kScoutPositions}));
        if (total + steps > kScoutPositions && !m_slices.empty()) break;
        m_slices.push_back({total, 0});
        starts.push_back({DataFile_U32At(fields + m_entries.firstField), steps});
        total += steps;
    }
    m_positions.resize(total);
    std::vector<Walker> walkers;
    for (uint32_t s = 0; s < m_slices.size(); ++s) {
        uint32_t* out = m_positions.data() + m_slices[s].begin;
        if (starts[s].second) walkers.push_back({starts[s].first, out, out + starts[s].second, s});
    }

    // The positions whose bytes a step may use, [lowest, last], less those reaching bytes still
    // arriving: the loader alone moves their bounds, and not while a reader runs.
    const CodeChainShape shape = m_shape;
    const int64_t size = int64_t(m_file.size);
    uint8_t* const data = m_file.data;
    const int64_t lowest = std::max(shape.lowest, int64_t(-shape.reachFrom));
    const int64_t last = size - shape.reachTo;
    const uintptr_t block = reinterpret_cast<uintptr_t>(data);
    const auto offset = [&](uintptr_t address) { return int64_t(std::clamp(address, block, block + m_file.size) - block); };
    const int64_t arrivingBegin = offset(datafile_arriving::g_begin.load(std::memory_order_relaxed));
    const int64_t arrivingEnd = offset(datafile_arriving::g_end.load(std::memory_order_relaxed));
    const bool arriving = arrivingBegin < arrivingEnd;
    const PositionRun below = PositionRun::Of(lowest, arriving ? std::min(last, arrivingBegin - shape.reachTo) : last);
    const PositionRun above = arriving ? PositionRun::Of(std::max(lowest, arrivingEnd - shape.reachFrom), last) : PositionRun{};
    // One step of every chain in turn, each next position prefetched as soon as it is known: the
    // reads of different chains do not wait for each other.
    Walker* const walking = walkers.data();
    for (size_t count = walkers.size(); count;) {
        for (size_t w = 0; w < count;) {
            Walker& k = walking[w];
            if (below.Has(k.at) || above.Has(k.at)) {
                *k.out++ = uint32_t(k.at);
                k.at = CodeChainNext(shape, k.at, DataFile_U32At(data + k.at + shape.operand));
                if (k.out != k.end) {
                    // A prefetch of an address outside the file is harmless: it reads nothing.
                    __builtin_prefetch(reinterpret_cast<const void*>(block + uintptr_t(k.at)));
                    ++w;
                    continue;
                }
            }
            m_slices[k.slice].length = uint32_t(k.out - (m_positions.data() + m_slices[k.slice].begin));
            k = walking[--count];
        }
    }
}
