// One path: control points with speed values, and the polyline computed from them with its
// cumulative distances. Every change rebuilds the polyline, so readers never see a stale one.
#pragma once

#include <cstdint>
#include <vector>

struct CPathPoint {
    float x = 0, y = 0, speed = 100;
};

struct CPathComputedPoint {
    float x = 0, y = 0, speed = 100, distance = 0;
};

class CPath {
public:
    CPath() = default;

    int32_t AddPoint(float x, float y, float speed);
    void InsertPoint(int32_t index, float x, float y, float speed);
    void ChangePoint(int32_t index, float x, float y, float speed);
    void DeletePoint(int32_t index);
    void Clear();
    void Append(const CPath* other);
    void Assign(const CPath& other);

    void SetKind(int32_t kind);
    void SetClosed(bool closed);
    void SetPrecision(int32_t precision);
    // As loaded: kind and precision taken as they stand.
    void Load(int32_t kind, bool closed, int32_t precision, std::vector<CPathPoint> points);

    int32_t GetKind() const { return m_kind; }
    bool IsClosed() const { return m_closed; }
    int32_t GetPrecision() const { return m_precision; }
    int32_t GetNumber() const { return int32_t(m_points.size()); }
    float GetLength() const { return m_length; }
    // Outside the point range: x 0, y 0, speed 1.
    CPathPoint GetPoint(int32_t index) const;
    CPathPoint GetPosition(float t) const;
    float GetSpeed(float t) const { return GetPosition(t).speed; }
    const std::vector<CPathComputedPoint>& Computed() const { return m_computed; }

    void Shift(float dx, float dy);
    void Scale(float xscale, float yscale);
    void Rotate(float degrees);
    void Flip();
    void Mirror();
    void Reverse();

    void Draw(float x, float y, bool absolute) const;

private:
    void Compute();
    void ComputeSmooth();
    void SubdivideQuadratic(int32_t depth, CPathComputedPoint a, CPathComputedPoint k, CPathComputedPoint e);
    void Emit(float x, float y, float speed) { m_computed.push_back({x, y, speed, 0}); }
    void GetCentre(float* cx, float* cy) const;
    template <class F>
    void AboutCentre(F change);

    std::vector<CPathPoint> m_points;
    std::vector<CPathComputedPoint> m_computed;
    int32_t m_kind = 0;
    bool m_closed = true;
    int32_t m_precision = 4;
    float m_length = 0;
};

float Path_GetX(const CPath* path, float t);
float Path_GetY(const CPath* path, float t);
