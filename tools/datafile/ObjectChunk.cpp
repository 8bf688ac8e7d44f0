#include "ObjectChunk.h"

#include <algorithm>

namespace datafile {

void write_objects(DataFileWriter& writer, const std::vector<std::optional<ObjectEntry>>& objects, int32_t version) {
    Chunk& chunk = writer.chunk("OBJT");
    std::vector<Slot> slots = chunk.list(static_cast<uint32_t>(objects.size()));
    for (size_t i = 0; i < objects.size(); ++i) {
        if (!objects[i]) continue;
        const ObjectEntry& o = *objects[i];
        writer.point(slots[i], chunk.here());
        chunk.str(o.name).i32(o.sprite).i32(o.visible).i32(o.managed).i32(o.solid).i32(o.depth).i32(o.persistent);
        chunk.i32(o.parent).i32(o.mask);
        if (version >= 6) {
            chunk.i32(o.uses_physics).i32(o.sensor).i32(o.shape).f32(o.density).f32(o.restitution).i32(o.group);
            chunk.f32(o.linear_damping).f32(o.angular_damping).i32(static_cast<int32_t>(o.points.size()));
            if (version >= 9) chunk.f32(o.friction).i32(o.awake).i32(o.kinematic);
            for (const auto& [x, y] : o.points) chunk.f32(x).f32(y);
        }
        int32_t types = 0;
        for (const ObjectEvent& e : o.events) types = std::max(types, e.type + 1);
        std::vector<Slot> type_lists = chunk.list(static_cast<uint32_t>(types));
        for (int32_t type = 0; type < types; ++type) {
            std::vector<const ObjectEvent*> of_type;
            for (const ObjectEvent& e : o.events)
                if (e.type == type) of_type.push_back(&e);
            writer.point(type_lists[static_cast<size_t>(type)], chunk.here());
            std::vector<Slot> entries = chunk.list(static_cast<uint32_t>(of_type.size()));
            for (size_t k = 0; k < of_type.size(); ++k) {
                writer.point(entries[k], chunk.here());
                chunk.i32(of_type[k]->subevent);
                if (of_type[k]->no_action) {
                    chunk.u32(0);
                    continue;
                }
                Slot action = chunk.list(1)[0];
                writer.point(action, chunk.here());
                chunk.zeros(32).i32(of_type[k]->code_index).zeros(8);
            }
        }
    }
}

}  // namespace datafile
