// The records of particle systems, emitters and particle types.
#pragma once

#include <cstdint>

struct CParticleSystem {
    int32_t id = -1;
    double depth = 0;
};
