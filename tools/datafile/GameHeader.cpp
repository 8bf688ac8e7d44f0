#include "GameHeader.h"

namespace datafile {

Chunk& write_header(DataFileWriter& w, const GameHeader& h) {
    Chunk& c = w.chunk(h.tag);
    c.u8(h.no_debug_output).u8(h.version).u16(0).u32(0);  // 0..7
    c.str(h.config_name);                                  // 8
    c.u32(h.last_instance_id).u32(h.last_tile_id);         // 12, 16
    c.u32(h.game_id).zeros(16);                            // 20, 24
    c.str(h.name);                                         // 40
    if (h.version < 8) {
        // The short header of old files: the room order follows the name.
        c.u32(static_cast<uint32_t>(h.room_order.size()));  // 44
        for (uint32_t room : h.room_order) c.u32(room);
        return c;
    }
    c.u32(h.runtime_generation).zeros(12);                 // 44, 48
    c.u32(h.window_width).u32(h.window_height);            // 60, 64
    c.u32(h.option_flags).zeros(28);                       // 68, 72
    c.str(h.display_name).zeros(8);                        // 100, 104
    c.u64(h.feature_bits).zeros(8);                        // 112, 120
    c.u32(static_cast<uint32_t>(h.room_order.size()));     // 128
    for (uint32_t room : h.room_order) c.u32(room);
    c.zeros(40);                                           // 132 + 4n
    if (h.version >= 14) c.f32(h.game_speed);             // 172 + 4n
    return c;
}

}  // namespace datafile
