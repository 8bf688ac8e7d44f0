/*
 * Keeps an instance's velocity in two forms, horizontal and vertical components and direction with
 * speed, and moves instances along paths. A setter that changes one form rebuilds the other
 * through one of the two Update functions, which also mark the bounding box and collision tree
 * dirty. Angles are degrees counterclockwise with y growing downward, so 90 is up and 270 is down.
 * StepMotion alters velocity alone, while StepPath sets the position itself and leaves the speed
 * at zero.
 */
#include "Object_Motion.h"

#include "Object_Class.h"

#include <array>
#include <cmath>

TOLVANE_NEEDS_TABLE(MotionPathServices, Motion_PathServices, "Motion path service", MOTION_PATH_SERVICES)

float Motion_Snap(float v) {
    // Removes rounding residue near whole numbers: 2.99995 becomes 3, while 2.9998 stays. NaN
    // fails the comparison and comes back unchanged.
    float nearest = std::nearbyint(v);
    return std::fabs(v - nearest) < 0.0001f ? nearest : v;
}

namespace {

constexpr float kDegToRad = MOTION_PI / 180.0f;

// Length of an existing path, 0 when it does not exist.
float MotionPathLength(int32_t path) {
    const MotionPathServices& paths = Motion_PathServices();
    // Checks the point service too, because MotionPathPoint calls it unchecked: get a length above
    // 0 here before asking for points.
    if (path < 0 || !paths.exists || !paths.length || !paths.point || !paths.exists(path)) return 0;
    return paths.length(path);
}

void MotionPathPoint(int32_t path, float t, float* x, float* y, float* factor) {
    float f = 100;
    Motion_PathServices().point(path, t, x, y, &f);
    if (factor) *factor = f;
}

// atan2 of a pair on an axis or a diagonal, where the signs alone decide the answer: the
// library's answer for unit components of those signs, asked once. Drops set their speeds one
// component after the other: the first write leaves the pair on an axis, the second on a
// diagonal.
float Atan2(float y, float x) {
    const bool axis = y == 0 && !std::isnan(x);
    if (!axis && !(std::fabs(y) == std::fabs(x) && std::isfinite(x))) return std::atan2(y, x);
    // Index bit 0 is y's sign, bit 1 x's sign, bit 2 a zero y. Signed zeros matter: y = -0 with x
    // = -3 gives index 7, which holds atan2(-0, -1), or -pi.
    static const auto answers = [] {
        std::array<float, 8> a{};
        for (int k = 0; k < 8; ++k)
            a[k] = std::atan2((k & 1 ? -1.0f : 1.0f) * (k & 4 ? 0.0f : 1.0f), k & 2 ? -1.0f : 1.0f);
        return a;
    }();
    return answers[std::signbit(y) | std::signbit(x) << 1 | axis << 2];
}

}  // namespace

// Atan2 sees y pointing down, so its sign is flipped: components (3, 3) give 45 and then 315, and
// (3, -3) give -45 and then 45. Speed comes out non-negative, so a negative speed turns into a
// positive one with the opposite direction. With both components zero the direction becomes 0.
void CInstance::UpdateSpeedFromComponents() {
    float d;
    if (m_hspeed != 0) {
        d = Atan2(m_vspeed, m_hspeed) * 180.0f / MOTION_PI;
        d = d <= 0 ? -d : 360.0f - d;
    } else {
        d = m_vspeed > 0 ? 270.0f : m_vspeed < 0 ? 90.0f : 0.0f;
    }
    // d lies in [0, 360] (or is not a number): below 360 the remainder is d itself.
    d = Motion_Snap(d);
    // An angle just under 360 can snap up to 360, which the remainder turns into 0.
    m_direction = d < 360.0f ? d : std::fmod(d, 360.0f);
    m_speed = Motion_Snap(std::sqrt(m_hspeed * m_hspeed + m_vspeed * m_vspeed));
    m_instFlags |= INSTANCE_BBOX_DIRTY;
    MarkCollisionTreeDirty();
}

// Leaves m_direction alone, even at speed 0, so an instance stopped this way still remembers where
// it was heading.
void CInstance::UpdateComponentsFromSpeed() {
    float a = m_direction * kDegToRad;
    m_hspeed = Motion_Snap(std::cos(a) * m_speed);
    m_vspeed = Motion_Snap(-std::sin(a) * m_speed);
    m_instFlags |= INSTANCE_BBOX_DIRTY;
    MarkCollisionTreeDirty();
}

void CInstance::SetDirection(float v) {
    // fmod keeps the sign of its argument, so -450 gives -90 here and 270 after the next line.
    float d = std::fmod(v, 360.0f);
    m_direction = d < 0 ? d + 360.0f : d;
    UpdateComponentsFromSpeed();
}

void CInstance::SetSpeed(float v) {
    if (v == m_speed) return;
    m_speed = v;
    UpdateComponentsFromSpeed();
}

void CInstance::SetHSpeed(float v) {
    // Returning early also preserves the direction: writing 0 to a resting instance would
    // otherwise reset it to 0.
    if (v == m_hspeed) return;
    m_hspeed = v;
    UpdateSpeedFromComponents();
}

void CInstance::SetVSpeed(float v) {
    if (v == m_vspeed) return;
    m_vspeed = v;
    UpdateSpeedFromComponents();
}

void CInstance::AddMotion(float direction, float speed) {
    float a = direction * kDegToRad;
    m_hspeed += std::cos(a) * speed;
    m_vspeed -= std::sin(a) * speed;
    UpdateSpeedFromComponents();
}

void CInstance::StepMotion() {
    if (m_friction != 0) {
        // Friction pulls the speed toward zero from either side: -2 with friction 0.5 becomes
        // -1.5. Where it would cross zero, as 0.3 - 0.5 does, the speed stops at 0. A resting
        // instance passes neither branch, so friction can't set it moving.
        float n = m_speed > 0 ? m_speed - m_friction : m_speed + m_friction;
        if ((m_speed > 0 && n < 0) || (m_speed < 0 && n > 0)) {
            m_speed = 0;
            UpdateComponentsFromSpeed();
        } else if (m_speed != 0 && n != m_speed) {
            m_speed = n;
            UpdateComponentsFromSpeed();
        }
    }
    if (m_gravity != 0) {
        // Snapped, so gravity along an axis (270: down) adds nothing across it.
        float a = m_gravityDirection * kDegToRad;
        m_hspeed += Motion_Snap(std::cos(a)) * m_gravity;
        m_vspeed -= Motion_Snap(std::sin(a)) * m_gravity;
        UpdateSpeedFromComponents();
    }
}

void CInstance::StartPath(int32_t path, float speed, float scale, float orientation, bool relative,
                          int32_t endAction) {
    InstancePathTimeline& p = PathTimeline();
    p.pathIndex = path;
    if (path < 0) return;
    // A path that is missing or has no length leaves the instance with no path, and its position
    // unchanged.
    if (MotionPathLength(path) <= 0) {
        p.pathIndex = -1;
        return;
    }
    p.pathSpeed = speed;
    p.pathPosition = speed >= 0 ? 0.0f : 1.0f;
    p.pathPositionPrevious = p.pathPosition;
    p.pathScale = scale;
    if (scale < 0) {
        p.pathIndex = -1;
        return;
    }
    p.pathOrientation = orientation;
    p.pathEndAction = endAction;
    if (relative) {
        p.pathXStart = m_x;
        p.pathYStart = m_y;
        return;
    }
    float x, y, x0, y0;
    MotionPathPoint(path, speed >= 0 ? 0.0f : 1.0f, &x, &y, nullptr);
    SetPosition(x, y);
    // The origin is the path's point at 0 even when a negative speed starts the instance at the
    // far end, since StepPath measures its offsets from that point.
    MotionPathPoint(path, 0.0f, &x0, &y0, nullptr);
    p.pathXStart = x0;
    p.pathYStart = y0;
}

bool CInstance::StepPath() {
    if (!m_pathTimeline) return false;
    InstancePathTimeline& p = *m_pathTimeline;
    // Copied because an end action may set pathIndex to -1 while the final position still has to
    // be read from this path.
    int32_t path = p.pathIndex;
    float length = MotionPathLength(path);
    if (length <= 0) return false;

    float theta = p.pathOrientation * kDegToRad;
    float px, py, factor;
    MotionPathPoint(path, p.pathPosition, &px, &py, &factor);
    // Position is a fraction of the path: speed 4, factor 100, scale 1 and length 200 advance it
    // by 0.02. Dividing by the scale keeps the pace over the ground the same on an enlarged path.
    float advance = p.pathSpeed * factor / (p.pathScale * 100.0f) / length;
    // A zero scale with no speed would make the position NaN and lose it for good.
    if (std::isnan(advance)) advance = 0;
    float pos = p.pathPosition + advance;
    // Overshoot is dropped here: 0.98 + 0.05 gives exactly 1, which the comparisons below rely on.
    pos = pos < 0 ? 0.0f : pos > 1 ? 1.0f : pos;

    bool ended = false;
    if (pos >= 1 || pos <= 0) {
        bool backward = pos < 0 || (pos == 0 && p.pathSpeed < 0);
        // The sign of the speed matters: a path resting at 0 with a positive speed has not ended.
        bool forward = pos > 1 || (pos == 1 && p.pathSpeed > 0);
        if (backward || forward) {
            ended = p.pathSpeed != 0;
            switch (p.pathEndAction) {
            case 0:
                pos = backward ? 0.0f : 1.0f;
                p.pathIndex = -1;
                break;
            case 1:
                pos = backward ? pos + 1 : pos - 1;
                break;
            // Moves the origin by the rotated, scaled span from start to end, so the next lap
            // begins where this one stopped. With a span of (100, 0), no rotation and scale 1, an
            // origin of (50, 20) becomes (150, 20).
            case 2: {
                float sx, sy, ex, ey;
                MotionPathPoint(path, 0.0f, &sx, &sy, nullptr);
                MotionPathPoint(path, 1.0f, &ex, &ey, nullptr);
                float dx = ex - sx, dy = ey - sy, c = std::cos(theta), s = std::sin(theta);
                float ox = (s * dy + c * dx) * p.pathScale, oy = (c * dy - s * dx) * p.pathScale;
                if (forward) {
                    p.pathXStart += ox;
                    p.pathYStart += oy;
                    pos -= 1;
                } else {
                    p.pathXStart -= ox;
                    p.pathYStart -= oy;
                    pos += 1;
                }
                break;
            }
            // Turns round at the end reached, setting the speed's sign from that end.
            case 3:
                if (backward) {
                    pos = -pos;
                    p.pathSpeed = std::fabs(p.pathSpeed);
                } else {
                    p.pathSpeed = -std::fabs(p.pathSpeed);
                    pos = 2 - pos;
                }
                break;
            default:
                pos = 1;
                p.pathIndex = -1;
                break;
            }
        }
    }
    p.pathPosition = pos;

    float sx, sy;
    MotionPathPoint(path, 0.0f, &sx, &sy, nullptr);
    MotionPathPoint(path, pos, &px, &py, nullptr);
    // Rotates the offset from the path's start by the orientation, then scales it and adds the
    // origin.
    float rx = px - sx, ry = py - sy, s = std::sin(theta), c = std::cos(theta);
    float nx = (ry * s + rx * c) * p.pathScale + p.pathXStart;
    float ny = (ry * c - rx * s) * p.pathScale + p.pathYStart;

    // The displacement serves briefly as velocity so that the direction follows the path. This
    // must precede SetPosition, as it needs the old coordinates.
    if (m_hspeed != nx - m_x) {
        m_hspeed = nx - m_x;
        UpdateSpeedFromComponents();
    }
    if (m_vspeed != ny - m_y) {
        m_vspeed = ny - m_y;
        UpdateSpeedFromComponents();
    }
    // Clearing the speed through this route zeroes both components but keeps the direction just
    // derived.
    if (m_speed != 0) {
        m_speed = 0;
        UpdateComponentsFromSpeed();
    }
    SetPosition(nx, ny);
    return ended;
}
