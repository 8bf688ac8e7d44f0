/*
 * Writes timelines as a slot list and records, leaving the slots of empty indices alone. Each
 * record holds all its time and offset pairs first, with the events behind them.
 */
#include "TimelineChunk.h"

namespace datafile {

void write_timelines(DataFileWriter& writer, const std::vector<std::optional<TimelineEntry>>& timelines) {
    Chunk& chunk = writer.chunk("TMLN");
    std::vector<Slot> slots = chunk.list(static_cast<uint32_t>(timelines.size()));
    for (size_t i = 0; i < timelines.size(); ++i) {
        if (!timelines[i]) continue;
        const TimelineEntry& t = *timelines[i];
        writer.point(slots[i], chunk.here());
        if (t.name) chunk.str(*t.name);
        else chunk.no_str();
        chunk.i32(static_cast<int32_t>(t.moments.size()));
        std::vector<Slot> events;
        for (const TimelineMomentEntry& m : t.moments) {
            chunk.i32(m.time);
            events.push_back(chunk.offset_slot());
        }
        // A second pass keeps the pairs contiguous; events[k] belongs to moments[k], so both loops
        // must run in the same order.
        for (size_t k = 0; k < t.moments.size(); ++k) {
            if (t.moments[k].no_event) continue;
            writer.point(events[k], chunk.here());
            Slot action = chunk.list(1)[0];
            writer.point(action, chunk.here());
            // The action record takes 44 bytes: 32 + 4 + 8.
            chunk.zeros(32).i32(t.moments[k].code_index).zeros(8);
        }
    }
}

}  // namespace datafile
