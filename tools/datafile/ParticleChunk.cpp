#include "ParticleChunk.h"

namespace datafile {

Chunk& write_particle_emitters(DataFileWriter& w, const std::vector<ParticleEmitterEntry>& emitters,
                               uint32_t version) {
    Chunk& c = w.chunk("PSEM");
    c.u32(version);
    std::vector<Slot> slots = c.list(static_cast<uint32_t>(emitters.size()));
    for (size_t i = 0; i < emitters.size(); ++i) {
        const ParticleEmitterEntry& e = emitters[i];
        w.point(slots[i], c.here());
        c.str(e.name).i32(e.enabled).i32(e.mode).f32(e.number).i32(e.relative);
        c.f32(e.delay_min).f32(e.delay_max).i32(e.delay_unit);
        c.f32(e.interval_min).f32(e.interval_max).i32(e.interval_unit);
        c.i32(e.distribution).i32(e.region_shape);
        c.f32(e.centre_x).f32(e.centre_y).f32(e.width).f32(e.height).u32(0);
        c.i32(e.sprite).i32(e.shape).f32(e.frame).i32(e.animate).i32(e.stretch).i32(e.random);
        c.u32(e.colours[0]).u32(e.colours[1]).u32(e.colours[2]).i32(e.additive);
        c.f32(e.life_min).f32(e.life_max).f32(e.xscale).f32(e.yscale);
        for (float f : e.size) c.f32(f);
        for (float f : e.speed) c.f32(f);
        c.f32(e.gravity_amount).f32(e.gravity_direction);
        for (float f : e.direction) c.f32(f);
        for (float f : e.orientation) c.f32(f);
        c.i32(e.orientation_relative);
        c.i32(e.death_type).i32(e.death_number).i32(e.step_type).i32(e.step_number);
    }
    return c;
}

Chunk& write_particle_systems(DataFileWriter& w, const std::vector<ParticleSystemEntry>& systems, uint32_t version) {
    Chunk& c = w.chunk("PSYS");
    c.u32(version);
    std::vector<Slot> slots = c.list(static_cast<uint32_t>(systems.size()));
    for (size_t i = 0; i < systems.size(); ++i) {
        const ParticleSystemEntry& s = systems[i];
        w.point(slots[i], c.here());
        c.str(s.name).i32(s.origin_x).i32(s.origin_y).i32(s.draw_order).i32(s.global_space);
        c.u32(static_cast<uint32_t>(s.emitters.size()));
        for (int32_t e : s.emitters) c.i32(e);
    }
    return c;
}

}  // namespace datafile
