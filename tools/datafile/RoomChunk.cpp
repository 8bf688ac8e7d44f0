#include "RoomChunk.h"

namespace datafile {

void write_rooms(DataFileWriter& writer, const std::vector<std::optional<RoomEntry>>& rooms) {
    Chunk& chunk = writer.chunk("ROOM");
    std::vector<Slot> slots = chunk.list(static_cast<uint32_t>(rooms.size()));
    for (size_t i = 0; i < rooms.size(); ++i) {
        if (!rooms[i]) continue;
        const RoomEntry& r = *rooms[i];
        writer.point(slots[i], chunk.here());
        chunk.str(r.name).str(r.caption).i32(r.width).i32(r.height).i32(r.speed).i32(r.persistent);
        chunk.u32(r.background_colour).i32(r.show_background_colour).i32(r.creation_code);
        chunk.u16(r.flags).i16(r.format_version);
        Slot backgrounds = chunk.offset_slot(), views = chunk.offset_slot(), instances = chunk.offset_slot(),
             tiles = chunk.offset_slot();
        chunk.i32(0).zeros(16).f32(0.0f).f32(10.0f).f32(0.1f);  // no physics world
        chunk.u32(0).u32(0);  // no layer records, no sequence list
        // Every list offset of a room is set, empty lists included.
        writer.point(backgrounds, chunk.here());
        chunk.u32(0);
        writer.point(views, chunk.here());
        chunk.u32(0);
        writer.point(tiles, chunk.here());
        chunk.u32(0);
        writer.point(instances, chunk.here());
        std::vector<Slot> placed = chunk.list(static_cast<uint32_t>(r.instances.size()));
        for (size_t k = 0; k < r.instances.size(); ++k) {
            const PlacedInstance& p = r.instances[k];
            writer.point(placed[k], chunk.here());
            chunk.i32(p.x).i32(p.y).i32(p.object).u32(p.id).i32(p.creation_code);
            chunk.f32(p.xscale).f32(p.yscale).f32(p.image_speed).i32(p.image_index).u32(p.colour);
            chunk.f32(p.rotation).i32(p.pre_creation_code);
        }
    }
}

}  // namespace datafile
