/*
 * Writes curve records through one channel writer, shared by the named curves listed in ACRV and
 * the nameless ones embedded in another chunk.
 */
#include "CurveChunk.h"

namespace datafile {

namespace {

void write_channels(Chunk& chunk, const CurveEntry& curve) {
    // Counts precede what they count and no channel offsets are stored, so a reader reaches a
    // later channel only by walking the earlier ones.
    chunk.i32(static_cast<int32_t>(curve.channels.size()));
    for (const CurveChannelEntry& c : curve.channels) {
        if (c.name) chunk.str(*c.name);
        else chunk.no_str();
        chunk.i32(c.type).i32(c.iterations).i32(static_cast<int32_t>(c.points.size()));
        for (const CurvePointEntry& p : c.points) chunk.f32(p.posx).f32(p.value).f32(p.in_x).f32(p.in_y).f32(p.out_x).f32(p.out_y);
    }
}

}  // namespace

void write_curves(DataFileWriter& writer, const std::vector<CurveEntry>& curves) {
    Chunk& chunk = writer.chunk("ACRV");
    chunk.u32(1);
    std::vector<Slot> slots = chunk.list(static_cast<uint32_t>(curves.size()));
    for (size_t i = 0; i < curves.size(); ++i) {
        // The slot is pointed before the record's first word, because here() moves with each
        // write.
        writer.point(slots[i], chunk.here());
        if (curves[i].name) chunk.str(*curves[i].name);
        else chunk.no_str();
        chunk.u32(0);
        write_channels(chunk, curves[i]);
    }
}

void write_embedded_curve(Chunk& chunk, const CurveEntry& curve) {
    chunk.u32(0);
    write_channels(chunk, curve);
}

}  // namespace datafile
