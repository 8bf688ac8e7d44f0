#include "RoomChunk.h"

namespace datafile {

namespace {

// A list of records: the count and offsets, then each record written by the callback.
template <typename T, typename F>
void write_list(DataFileWriter& w, Chunk& c, Slot at, const std::vector<T>& items, F&& record) {
    w.point(at, c.here());
    std::vector<Slot> slots = c.list(static_cast<uint32_t>(items.size()));
    for (size_t i = 0; i < items.size(); ++i) {
        w.point(slots[i], c.here());
        record(items[i]);
    }
}

void write_asset_list(DataFileWriter& w, Chunk& c, Slot at, const std::vector<LayerAssetEntry>& items, int kind) {
    write_list(w, c, at, items, [&](const LayerAssetEntry& e) {
        if (kind == 7) {  // tile
            c.i32(e.x).i32(e.y).i32(e.asset).i32(e.left).i32(e.top).i32(e.width).i32(e.height).zeros(8);
            c.f32(e.xscale).f32(e.yscale).u32(e.colour);
            return;
        }
        c.str(e.name).i32(e.asset).i32(e.x).i32(e.y).f32(e.xscale).f32(e.yscale).u32(e.colour);
        if (kind == 6) {  // particle system
            c.f32(e.rotation);
            return;
        }
        c.f32(e.speed).i32(e.speed_type).f32(e.frame).f32(e.rotation);
    });
}

void write_layer(DataFileWriter& w, Chunk& c, const LayerEntry& l) {
    c.str(l.name).i32(l.id).i32(l.type).i32(l.depth).f32(l.x).f32(l.y).f32(l.hspeed).f32(l.vspeed);
    c.i32(l.visible).i32(l.effect_enabled);
    if (l.effect_type.empty()) c.no_str();
    else c.str(l.effect_type);
    c.i32(static_cast<int32_t>(l.params.size()));
    for (const LayerEffectParamEntry& p : l.params) c.i32(p.kind).str(p.name).str(p.value);
    switch (l.type) {
        case LAYER_BACKGROUND: {
            const LayerBackgroundEntry& b = l.background;
            c.i32(b.visible).i32(b.foreground).i32(b.sprite).i32(b.htiled).i32(b.vtiled).i32(b.stretch);
            c.u32(b.colour).f32(b.image_index).f32(b.image_speed).i32(b.speed_type);
            break;
        }
        case LAYER_INSTANCES:
            c.i32(static_cast<int32_t>(l.instance_ids.size()));
            for (int32_t id : l.instance_ids) c.i32(id);
            break;
        case LAYER_ASSETS: {
            Slot tiles = c.offset_slot(), sprites = c.offset_slot(), sequences = c.offset_slot(),
                 particles = c.offset_slot();
            write_asset_list(w, c, tiles, l.tiles, 7);
            write_asset_list(w, c, sprites, l.sprites, 4);
            write_asset_list(w, c, sequences, l.sequences, 8);
            write_asset_list(w, c, particles, l.particles, 6);
            break;
        }
        case LAYER_TILEMAP:
            c.i32(l.tileset).i32(l.tiles_wide).i32(l.tiles_high);
            for (uint32_t cell : l.cells) c.u32(cell);
            break;
        default:
            break;
    }
}

}  // namespace

Chunk& write_rooms(DataFileWriter& writer, const std::vector<std::optional<RoomEntry>>& rooms) {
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
        chunk.i32(r.physics_world).zeros(16).f32(r.gravity_x).f32(r.gravity_y).f32(r.pixels_to_metres);
        Slot layers = chunk.offset_slot(), sequences = chunk.offset_slot();
        // Every list offset of a room is set, empty lists included.
        write_list(writer, chunk, backgrounds, r.backgrounds, [&](const RoomBackgroundEntry& b) {
            chunk.i32(b.visible).i32(b.foreground).i32(b.background).i32(b.x).i32(b.y).i32(b.htiled);
            chunk.i32(b.vtiled).i32(b.hspeed).i32(b.vspeed).i32(b.stretch);
        });
        write_list(writer, chunk, views, r.views, [&](const RoomViewEntry& v) {
            chunk.i32(v.enabled).i32(v.view_x).i32(v.view_y).i32(v.view_w).i32(v.view_h);
            chunk.i32(v.port_x).i32(v.port_y).i32(v.port_w).i32(v.port_h);
            chunk.i32(v.border_h).i32(v.border_v).i32(v.speed_h).i32(v.speed_v).i32(v.object);
        });
        write_list(writer, chunk, tiles, r.tiles, [&](const RoomTileEntry& t) {
            chunk.i32(t.x).i32(t.y).i32(t.background).i32(t.left).i32(t.top).i32(t.width).i32(t.height);
            chunk.i32(t.depth).i32(t.id).f32(t.xscale).f32(t.yscale).u32(t.colour);
        });
        write_list(writer, chunk, instances, r.instances, [&](const PlacedInstance& p) {
            chunk.i32(p.x).i32(p.y).i32(p.object).u32(p.id).i32(p.creation_code);
            chunk.f32(p.xscale).f32(p.yscale).f32(p.image_speed).i32(p.image_index).u32(p.colour);
            chunk.f32(p.rotation).i32(p.pre_creation_code);
        });
        if (!r.layers.empty())
            write_list(writer, chunk, layers, r.layers, [&](const LayerEntry& l) { write_layer(writer, chunk, l); });
        if (!r.sequences.empty()) {
            writer.point(sequences, chunk.here());
            chunk.u32(static_cast<uint32_t>(r.sequences.size()));
            for (int32_t s : r.sequences) chunk.i32(s);
        }
    }
    return chunk;
}

}  // namespace datafile
