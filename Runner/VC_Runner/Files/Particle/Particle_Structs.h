// The records of particle types, particles, emitters, particle systems and particle-system
// assets. Ids are table indices: a new record takes the first empty slot, else the table grows
// by one; slots are never given back while the game runs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum ParticleColourMode : int32_t {
    PCOL_ONE = 0,
    PCOL_TWO = 1,
    PCOL_THREE = 2,
    PCOL_RGB = 3,
    PCOL_HSV = 4,
    PCOL_MIX = 5,
};

enum ParticleTimeUnit : int32_t { PTIME_SECONDS = 0, PTIME_FRAMES = 1 };

constexpr int32_t kParticleShapeCount = 14;

struct CParticleType {
    int32_t sprite = -1;
    int32_t frame = 0;
    bool animate = true;
    bool stretch = false;
    bool random = false;
    int32_t shape = 0;
    float size_xmin = 1, size_xmax = 1, size_ymin = 1, size_ymax = 1;
    float size_xincr = 0, size_yincr = 0;
    float size_xwiggle = 0, size_ywiggle = 0;
    float xscale = 1, yscale = 1;
    int32_t life_min = 100, life_max = 100;
    int32_t death_type = 0, death_number = 0;
    int32_t step_type = 0, step_number = 0;
    float speed_min = 0, speed_max = 0, speed_incr = 0, speed_wiggle = 0;
    float dir_min = 0, dir_max = 0, dir_incr = 0, dir_wiggle = 0;
    float grav_amount = 0, grav_dir = 270;
    float ang_min = 0, ang_max = 0, ang_incr = 0, ang_wiggle = 0;
    bool ang_relative = false;
    int32_t colourMode = PCOL_ONE;
    int32_t colour[6] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0, 0, 0};
    float alpha1 = 1, alpha2 = 1, alpha3 = 1;
    bool additive = false;
};

struct CParticle {
    bool alive = false;
    int32_t type = 0;
    int32_t age = 0;
    int32_t life = 0;
    float x = 0, y = 0;
    float xprevious = 0, yprevious = 0;
    float speed = 0;
    float direction = 0;
    float angle = 0;
    int32_t colour = 0;
    float alpha = 0;
    float xsize = 0, ysize = 0;
    int32_t imageStart = 0;
    float image = 0;
    int32_t seed = 0;
};

struct CParticleEmitter {
    // Entries 0..count-1 are the live particles, oldest first; the rest are kept for reuse.
    std::vector<CParticle> particles;
    int32_t count = 0;
    bool inUse = false;
    bool draining = false;
    const char* name = nullptr;  // shared with the asset data, never owned
    bool enabled = true;
    int32_t mode = -1;  // 0 stream, 1 burst; -1 none
    float number = 0;
    bool relative = false;
    double delay_min = 0, delay_max = 0, delayRemaining = 0;
    int32_t delay_unit = PTIME_FRAMES;
    double interval_min = 0, interval_max = 0, intervalRemaining = 0;
    int32_t interval_unit = PTIME_FRAMES;
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    int32_t distribution = 0;  // 0 linear, 1 gaussian, 2 inverse gaussian
    int32_t shape = 0;         // 0 rectangle, 1 ellipse, 2 diamond, 3 line
    int32_t type = 0;
};

struct CParticleSystem {
    int32_t asset = -1;
    std::vector<std::unique_ptr<CParticleEmitter>> emitters;
    bool oldtonew = true;
    float depth = 0;
    float x = 0, y = 0;
    bool automaticUpdate = true;
    bool automaticDraw = true;
    int32_t colour = 0xFFFFFF;
    float alpha = 1;
    float angle = 0;
    bool globalSpace = false;
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int32_t element = -1;
    bool persistent = false;
};

struct CParticleSystemAsset {
    std::string name;
    bool hasName = false;
    int32_t xorigin = 0, yorigin = 0;
    int32_t drawOrder = 0;  // 0 oldest first
    bool globalSpace = false;
    int32_t id = -1;
    std::vector<int32_t> emitters;  // emitter template indices
};
