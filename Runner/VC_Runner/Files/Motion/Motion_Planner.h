// Grid-free planning for one instance: a straight walk toward a goal that stops at the first
// obstacle, and a walk that turns away from obstacles by growing angles. Each runs as one step
// that moves the instance, or walks the whole way into a path and puts the instance back.
#pragma once

#include <cstdint>

class CPath;
struct CInstance;

// Obstacles: the all target (-3) tests every instance (checkall) or solid ones only; any other
// target names an object or an instance.
constexpr int32_t MP_TARGET_ALL = -3;

struct MPPotentialSettings {
    float maxTurn = 30, turnStep = 10, lookAhead = 3;
    bool turnOnSpot = true;
};
// Each value is raised to at least 1.
void MP_PotentialSettings(float maxTurn, float turnStep, float lookAhead, bool turnOnSpot);
const MPPotentialSettings& MP_GetPotentialSettings();

// 0 right, 90 up, 270 down on a screen whose y grows downward.
float MP_Direction(float x1, float y1, float x2, float y2);

bool MP_LinearStep(CInstance* self, float x, float y, float stepSize, int32_t target, bool checkAll);
bool MP_PotentialStep(CInstance* self, float x, float y, float stepSize, int32_t target, bool checkAll);
bool MP_LinearPath(CInstance* self, CPath* path, float x, float y, float stepSize, int32_t target, bool checkAll);
bool MP_PotentialPath(CInstance* self, CPath* path, float x, float y, float stepSize, float factor, int32_t target,
                      bool checkAll);

// A walked route stops at this many points (a tiny step size would otherwise walk for ever).
constexpr int32_t MP_MAX_ROUTE_POINTS = 1 << 20;

void MP_RegisterFunctions();
