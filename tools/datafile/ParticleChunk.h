// The particle chunks: PSEM, the emitter templates each with the particle type it emits, and
// PSYS, the particle-system assets listing their templates by index.
#pragma once

#include "DataFileWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace datafile {

struct ParticleEmitterEntry {
    std::string name;
    bool enabled = true;
    int32_t mode = 0;  // 0 stream, 1 burst
    float number = 1;
    bool relative = false;
    float delay_min = 0, delay_max = 0;
    int32_t delay_unit = 1;  // 0 seconds, 1 frames
    float interval_min = 0, interval_max = 0;
    int32_t interval_unit = 1;
    int32_t distribution = 0, region_shape = 0;
    float centre_x = 0, centre_y = 0, width = 0, height = 0;
    // The particle type.
    int32_t sprite = -1, shape = 0;
    float frame = 0;
    bool animate = true, stretch = false, random = false;
    uint32_t colours[3] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};  // 0xAABBGGRR
    bool additive = false;
    float life_min = 100, life_max = 100;
    float xscale = 1, yscale = 1;
    float size[8] = {1, 1, 1, 1, 0, 0, 0, 0};  // x min, x max, y min, y max, x incr, y incr, x wiggle, y wiggle
    float speed[4] = {0, 0, 0, 0};             // min, max, incr, wiggle
    float gravity_amount = 0, gravity_direction = 270;
    float direction[4] = {0, 0, 0, 0};
    float orientation[4] = {0, 0, 0, 0};
    bool orientation_relative = false;
    int32_t death_type = 0, death_number = 0, step_type = 0, step_number = 0;
};

struct ParticleSystemEntry {
    std::string name;
    int32_t origin_x = 0, origin_y = 0;
    int32_t draw_order = 0;  // 0 oldest first
    bool global_space = false;
    std::vector<int32_t> emitters;  // PSEM record indices
};

Chunk& write_particle_emitters(DataFileWriter& w, const std::vector<ParticleEmitterEntry>& emitters,
                               uint32_t version = 1);
Chunk& write_particle_systems(DataFileWriter& w, const std::vector<ParticleSystemEntry>& systems,
                              uint32_t version = 1);

}  // namespace datafile
