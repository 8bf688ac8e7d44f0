#include "SequenceChunk.h"

#include <string_view>

namespace datafile {

namespace {

void write_keyframes(Chunk& chunk, const std::vector<SequenceKeyframeEntry>& keyframes) {
    chunk.u32(static_cast<uint32_t>(keyframes.size()));
    for (const SequenceKeyframeEntry& k : keyframes) {
        chunk.f32(k.time).f32(k.length).u32(k.stretch).u32(k.disabled).u32(static_cast<uint32_t>(k.channels.size()));
        for (const SequenceChannelEntry& c : k.channels) {
            chunk.i32(c.channel);
            for (const SequenceValue& v : c.values) {
                switch (v.kind) {
                    case SequenceValue::Kind::Int: chunk.i32(v.i); break;
                    case SequenceValue::Kind::Float: chunk.f32(v.f); break;
                    case SequenceValue::Kind::Text: chunk.str(v.text); break;
                    case SequenceValue::Kind::NoText: chunk.no_str(); break;
                    case SequenceValue::Kind::Curve: write_embedded_curve(chunk, v.curve); break;
                }
            }
        }
    }
}

void write_track(Chunk& chunk, const SequenceTrackEntry& t) {
    chunk.str(t.type);
    if (t.name) chunk.str(*t.name);
    else chunk.no_str();
    chunk.i32(t.sub_type).i32(t.traits).u32(t.creation);
    chunk.u32(static_cast<uint32_t>(t.tags.size())).u32(static_cast<uint32_t>(t.curves.size()));
    chunk.u32(static_cast<uint32_t>(t.tracks.size()));
    for (const SequenceTagEntry& tag : t.tags) {
        chunk.i32(tag.kind);
        if (tag.kind == 0) chunk.i32(tag.target);
    }
    for (const auto& curve : t.curves) {
        if (!curve) {
            chunk.str("TXOther");
            continue;
        }
        chunk.str("TXAnimCurve");
        write_embedded_curve(chunk, *curve);
    }
    for (const SequenceTrackEntry& sub : t.tracks) write_track(chunk, sub);
    const std::string_view kind = std::string_view(t.type).substr(t.type.size() < 2 ? t.type.size() : 2);
    if (kind == "GroupTrack" || kind == "ClipMaskTrack" || kind == "ClipMask_Mask" || kind == "ClipMask_Subject") return;
    chunk.align(4);
    if (kind == "RealTrack" || kind == "ColourTrack") chunk.i32(t.interpolation);
    write_keyframes(chunk, t.keyframes);
}

}  // namespace

void write_sequence_record(Chunk& chunk, const SequenceEntry& s) {
    if (s.name) chunk.str(*s.name);
    else chunk.no_str();
    chunk.i32(s.loopmode).f32(s.speed).i32(s.speed_type).f32(s.length).i32(s.xorigin).i32(s.yorigin).f32(s.volume);
    write_keyframes(chunk, s.messages);
    chunk.u32(static_cast<uint32_t>(s.tracks.size()));
    for (const SequenceTrackEntry& t : s.tracks) write_track(chunk, t);
    chunk.u32(static_cast<uint32_t>(s.events.size()));
    for (const SequenceEventEntry& e : s.events) {
        chunk.i32(e.event);
        if (e.function) chunk.str(*e.function);
        else chunk.no_str();
    }
    write_keyframes(chunk, s.moments);
}

void write_sequences(DataFileWriter& writer, const std::vector<std::optional<SequenceEntry>>& sequences) {
    Chunk& chunk = writer.chunk("SEQN");
    chunk.u32(1);
    std::vector<Slot> slots = chunk.list(static_cast<uint32_t>(sequences.size()));
    for (size_t i = 0; i < sequences.size(); ++i) {
        if (!sequences[i]) continue;
        writer.point(slots[i], chunk.here());
        write_sequence_record(chunk, *sequences[i]);
    }
}

}  // namespace datafile
