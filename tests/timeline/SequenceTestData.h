// Sequences for tests, written by the data-file writer and loaded as the game would.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "DataFileWriter.h"
#include "DataFile_Container.h"
#include "GameChunks.h"
#include "Game_Load.h"
#include "Sequence.h"
#include "SequenceChunk.h"

namespace seqtest {

using datafile::SequenceChannelEntry;
using datafile::SequenceEntry;
using datafile::SequenceKeyframeEntry;
using datafile::SequenceTrackEntry;
using V = datafile::SequenceValue;

// Empties the game tables first, so nothing from an earlier load remains. Only SEQN chunks are
// loaded; the others are passed over. Because ok starts as true, seen is needed to make a file
// without such a chunk fail.
inline bool LoadSequences(std::vector<uint8_t>& file) {
    Game_FreeTables();
    DataFileView view{file.data(), file.size()};
    bool ok = true, seen = false;
    DataFile_WalkChunks(file.data(), file.size(), [&](const DataChunk& chunk) {
        if (chunk.tag != DataFile_Tag("SEQN")) return;
        seen = true;
        ok = Sequence_LoadChunk(chunk, view);
    });
    return seen && ok;
}

inline std::vector<uint8_t> Write(const std::vector<std::optional<SequenceEntry>>& sequences) {
    datafile::DataFileWriter w;
    datafile::write_sequences(w, sequences);
    return w.finish();
}

inline SequenceKeyframeEntry Message(float time, std::vector<std::string> texts, float length = 0) {
    // The value list begins with the number of texts, followed by the texts: two messages make
    // three values.
    SequenceChannelEntry c{0, {V::I(int32_t(texts.size()))}};
    for (auto& t : texts) c.values.push_back(V::S(t));
    return SequenceKeyframeEntry{time, length, 0, 0, {c}};
}

inline SequenceKeyframeEntry Key(float time, std::vector<V> values, float length = 1, int32_t channel = 0) {
    return SequenceKeyframeEntry{time, length, 0, 0, {SequenceChannelEntry{channel, std::move(values)}}};
}

// The type name is built from the kind, so "RealTrack" becomes "GMRealTrack"; a kind that already
// had the prefix would get it twice.
inline SequenceTrackEntry Track(std::string kind, std::string name, std::vector<SequenceKeyframeEntry> keyframes = {}) {
    SequenceTrackEntry t;
    t.type = "GM" + kind;
    t.name = std::move(name);
    t.keyframes = std::move(keyframes);
    return t;
}

// A straight line from 0 at position 0 to 8 at position 1, so halfway gives 4.
inline datafile::CurveEntry Ramp() {
    datafile::CurveEntry c;
    c.channels.push_back(datafile::CurveChannelEntry{"v", 0, 16, {{0, 0}, {1, 8}}});
    return c;
}

}  // namespace seqtest
