// Stand-ins for the needs of an area that a test drives without a booted world: the plain
// answers of a frame loop of the test's own. A booted world gets the program's wiring instead.
#pragma once

#include "Particle_Main.h"

// No time passes between frames, 60 steps a second, depth changes applied at once.
inline void StandIn_ParticleServices() {
    ParticleServices& s = Particle_Services();
    s = ParticleServices{};
    s.frameDeltaMicros = [] { return int64_t(0); };
    s.gameSpeed = [] { return 60.0; };
    s.measuredFps = [] { return 0.0; };
    s.queueDepthChange = ParticleSystem_ReplaceForDepth;
    s.layeredRooms = [] { return true; };
}
