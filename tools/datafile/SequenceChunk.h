// The SEQN chunk: a word not read, the sequence count and one offset per sequence (0: none).
// A sequence record is its 32-byte header, its message keyframes, its tracks, its event
// function pairs and its moment keyframes. A keyframe record is time, length, stretch,
// disabled and its channel records; a channel record is the channel word followed by the
// words of its kind, which the entries give as a list of values. A track record is its type
// name (two prefix characters, then the kind), name, sub type, traits, creation flag, the tag,
// curve and sub-track counts, the tags, curves, sub-tracks and then its key block.
#pragma once

#include "CurveChunk.h"
#include "DataFileWriter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace datafile {

// One word of a channel record, or an embedded curve record.
struct SequenceValue {
    enum class Kind { Int, Float, Text, NoText, Curve } kind = Kind::Int;
    int32_t i = 0;
    float f = 0;
    std::string text;
    CurveEntry curve;

    static SequenceValue I(int32_t v) { return {Kind::Int, v, 0, {}, {}}; }
    static SequenceValue F(float v) { return {Kind::Float, 0, v, {}, {}}; }
    static SequenceValue S(std::string v) { return {Kind::Text, 0, 0, std::move(v), {}}; }
    static SequenceValue None() { return {Kind::NoText, 0, 0, {}, {}}; }
    static SequenceValue C(CurveEntry c) { return {Kind::Curve, 0, 0, {}, std::move(c)}; }
};

struct SequenceChannelEntry {
    int32_t channel = 0;
    std::vector<SequenceValue> values;
};

struct SequenceKeyframeEntry {
    float time = 0, length = 0;
    uint32_t stretch = 0, disabled = 0;
    std::vector<SequenceChannelEntry> channels;
};

struct SequenceTagEntry {
    int32_t kind = 0;    // 0 link, 1 invisible, 2 disable
    int32_t target = 0;  // the linked track's id (links only)
};

struct SequenceTrackEntry {
    std::string type = "GMGroupTrack";  // two prefix characters, then the kind
    std::optional<std::string> name;
    int32_t sub_type = 0, traits = 0;
    uint32_t creation = 0;
    std::vector<SequenceTagEntry> tags;
    std::vector<std::optional<CurveEntry>> curves;  // none: an entry naming another resource type
    std::vector<SequenceTrackEntry> tracks;
    int32_t interpolation = 0;  // real and colour tracks
    std::vector<SequenceKeyframeEntry> keyframes;
};

struct SequenceEventEntry {
    int32_t event = 0;
    std::optional<std::string> function;
};

struct SequenceEntry {
    std::optional<std::string> name;
    int32_t loopmode = 0;
    float speed = 30;
    int32_t speed_type = 0;
    float length = 60;
    int32_t xorigin = 0, yorigin = 0;
    float volume = 1;
    std::vector<SequenceKeyframeEntry> messages;  // channel values: count, then each text
    std::vector<SequenceTrackEntry> tracks;
    std::vector<SequenceEventEntry> events;
    std::vector<SequenceKeyframeEntry> moments;  // channel values: event count, function name
};

void write_sequences(DataFileWriter& writer, const std::vector<std::optional<SequenceEntry>>& sequences);
// One sequence record at the chunk's end (a sprite's frame sequence is one too).
void write_sequence_record(Chunk& chunk, const SequenceEntry& sequence);

}  // namespace datafile
