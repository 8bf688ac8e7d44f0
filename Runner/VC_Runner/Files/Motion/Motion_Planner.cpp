#include "Motion_Planner.h"

#include <cmath>
#include <vector>

#include "Code_Main.h"
#include "Function_Move.h"
#include "Object_Class.h"
#include "Path_Class.h"

namespace {

MPPotentialSettings s_settings;

constexpr float kPi = 3.1415927f;

// Self at (x, y) meets nothing of the target.
bool IsFree(CInstance* self, float x, float y, int32_t target, bool checkAll) {
    const MoveServices& services = Move_Services();
    if (target == MP_TARGET_ALL) {
        return (checkAll ? services.placeEmpty : services.placeFree)(self, x, y);
    }
    RValue which, hit;
    RValue_InitReal(&which, target);
    RValue_InitUndefined(&hit);
    const bool met = services.placeTest(self, x, y, &which, &hit);
    RValue_Free(&hit);
    return !met;
}

void MoveTo(CInstance* self, float x, float y, float direction) {
    self->SetDirection(direction);
    self->SetPosition(x, y);
}

float Wrap360(float angle) {
    angle = std::fmod(angle, 360.0f);
    return angle < 0 ? angle + 360.0f : angle;
}

bool TryDirection(CInstance* self, float direction, float stepSize, int32_t target, bool checkAll) {
    float turn = std::fabs(Wrap360(direction) - Wrap360(self->m_direction));
    if (turn > 180) turn = 360 - turn;
    if (!(turn <= s_settings.maxTurn)) return false;  // NaN fails too
    const float r = direction * kPi / 180.0f;
    const float c = std::cos(r), s = std::sin(r);
    const float ahead = stepSize * s_settings.lookAhead;
    if (!IsFree(self, self->m_x + c * ahead, self->m_y - s * ahead, target, checkAll)) return false;
    const float x = self->m_x + c * stepSize, y = self->m_y - s * stepSize;
    if (!IsFree(self, x, y, target, checkAll)) return false;
    MoveTo(self, x, y, direction);
    return true;
}

// Turns away from the goal direction by growing angles on each side; when nothing works the
// instance may only turn on the spot.
void SearchDirection(CInstance* self, float x, float y, float stepSize, int32_t target, bool checkAll) {
    const float h = MP_Direction(self->m_x, self->m_y, x, y);
    for (float a = 0; a < 180; a += s_settings.turnStep) {
        if (TryDirection(self, h - a, stepSize, target, checkAll)) return;
        if (TryDirection(self, h + a, stepSize, target, checkAll)) return;
    }
    if (s_settings.turnOnSpot) self->SetDirection(self->m_direction + s_settings.maxTurn);
}

float Distance(const CInstance* self, float x, float y) {
    const float dx = x - self->m_x, dy = y - self->m_y;
    return std::sqrt(dx * dx + dy * dy);
}

// The goal when within one step (goalReached), else one step toward it.
void Candidate(const CInstance* self, float x, float y, float stepSize, float* cx, float* cy, bool* goalReached) {
    const float d = Distance(self, x, y);
    *goalReached = d <= stepSize;
    if (*goalReached) {
        *cx = x;
        *cy = y;
    } else {
        *cx = self->m_x + (x - self->m_x) * stepSize / d;
        *cy = self->m_y + (y - self->m_y) * stepSize / d;
    }
}

bool Finite(float a, float b, float c) { return std::isfinite(a) && std::isfinite(b) && std::isfinite(c); }

// A walked route: straight and open, kept here with its running length and written into the
// path once at the end (one rebuild instead of one per point: the same path).
class Route {
public:
    Route(CInstance* self, CPath* path) : m_self(self), m_path(path), m_x(self->m_x), m_y(self->m_y),
                                          m_direction(self->m_direction) {
        Add(self->m_x, self->m_y);
    }
    ~Route() {
        m_path->Load(0, false, m_path->GetPrecision(), std::move(m_points));
        m_self->SetPosition(m_x, m_y);
        m_self->SetDirection(m_direction);
    }
    void Add(float x, float y) {
        if (!m_points.empty()) {
            const float dx = x - m_points.back().x, dy = y - m_points.back().y;
            m_length += std::sqrt(dx * dx + dy * dy);
        }
        m_points.push_back({x, y, 100});
    }
    float Length() const { return m_length; }
    bool Full() const { return m_points.size() >= size_t(MP_MAX_ROUTE_POINTS); }

private:
    CInstance* m_self;
    CPath* m_path;
    float m_x, m_y, m_direction;
    std::vector<CPathPoint> m_points;
    float m_length = 0;
};

}  // namespace

void MP_PotentialSettings(float maxTurn, float turnStep, float lookAhead, bool turnOnSpot) {
    // A NaN becomes 1 as well: it would stop every turn and the direction search.
    auto atLeastOne = [](float v) { return v >= 1 ? v : 1.0f; };
    s_settings = {atLeastOne(maxTurn), atLeastOne(turnStep), atLeastOne(lookAhead), turnOnSpot};
}

const MPPotentialSettings& MP_GetPotentialSettings() { return s_settings; }

float MP_Direction(float x1, float y1, float x2, float y2) {
    const float dx = x2 - x1, dy = y2 - y1;
    if (dx == 0) return dy > 0 ? 270.0f : dy < 0 ? 90.0f : 0.0f;
    const float a = std::atan2(dy, dx) * 180.0f / kPi;
    return a <= 0 ? -a : 360.0f - a;
}

bool MP_LinearStep(CInstance* self, float x, float y, float stepSize, int32_t target, bool checkAll) {
    if (self->m_x == x && self->m_y == y) return true;
    if (!Finite(x, y, stepSize)) return false;
    float cx, cy;
    bool reached;
    Candidate(self, x, y, stepSize, &cx, &cy, &reached);
    if (IsFree(self, cx, cy, target, checkAll)) MoveTo(self, cx, cy, MP_Direction(self->m_x, self->m_y, cx, cy));
    return reached;
}

bool MP_PotentialStep(CInstance* self, float x, float y, float stepSize, int32_t target, bool checkAll) {
    if (self->m_x == x && self->m_y == y) return true;
    if (!Finite(x, y, stepSize)) return false;
    if (Distance(self, x, y) <= stepSize) {
        if (IsFree(self, x, y, target, checkAll)) MoveTo(self, x, y, MP_Direction(self->m_x, self->m_y, x, y));
        return true;
    }
    SearchDirection(self, x, y, stepSize, target, checkAll);
    return false;
}

bool MP_LinearPath(CInstance* self, CPath* path, float x, float y, float stepSize, int32_t target, bool checkAll) {
    if (!path || !(stepSize > 0) || !Finite(x, y, stepSize)) return false;
    Route route(self, path);
    while (!route.Full()) {
        if (self->m_x == x && self->m_y == y) {
            route.Add(x, y);
            return true;
        }
        float cx, cy;
        bool reached;
        Candidate(self, x, y, stepSize, &cx, &cy, &reached);
        // A step too small to change a coordinate counts as blocked: it would repeat for ever.
        const bool moves = (cx != self->m_x || cy != self->m_y) && IsFree(self, cx, cy, target, checkAll);
        if (moves) MoveTo(self, cx, cy, MP_Direction(self->m_x, self->m_y, cx, cy));
        if (reached) {
            route.Add(x, y);
            return true;
        }
        if (!moves) return false;
        route.Add(self->m_x, self->m_y);
    }
    return false;
}

bool MP_PotentialPath(CInstance* self, CPath* path, float x, float y, float stepSize, float factor, int32_t target,
                      bool checkAll) {
    if (!path || !(factor >= 1) || !(stepSize > 0) || !Finite(x, y, stepSize) || !std::isfinite(factor))
        return false;
    const float longest = Distance(self, x, y) * factor;
    Route route(self, path);
    int32_t unchanged = 0;
    float previous = 0;
    while (!route.Full()) {
        if (self->m_x == x && self->m_y == y) {
            route.Add(x, y);
            return true;
        }
        if (Distance(self, x, y) <= stepSize) {
            if (IsFree(self, x, y, target, checkAll)) MoveTo(self, x, y, MP_Direction(self->m_x, self->m_y, x, y));
            route.Add(x, y);
            return true;
        }
        SearchDirection(self, x, y, stepSize, target, checkAll);
        route.Add(self->m_x, self->m_y);
        const float length = route.Length();
        if (length > longest) return false;
        if (length != previous) {
            unchanged = 0;
        } else if (++unchanged > 100) {
            return false;
        }
        previous = length;
    }
    return false;
}
