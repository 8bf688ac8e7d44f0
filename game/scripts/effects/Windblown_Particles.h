// What the windblown-particles effect's files share beside the methods the constructor binds.
#pragma once

#include <vector>

#include "Facade_Struct.h"
#include "Facade.h"

namespace windblown {
// π and 2π: a blower's turning speed and direction are radians.
inline constexpr double kHalfTurn = 3.141592653589793;
inline constexpr double kTurn = 2 * kHalfTurn;

// The hot loops work in plain numbers, read once a pass, and must decide exactly as the value
// operators do: numbers within the runtime's epsilon compare equal.
struct Numbers {
    double epsilon;
    // The runtime's epsilon as it stands now.
    static Numbers Current();
    // -1, 0 or 1; a NaN difference is equal only for two infinities. In line even in the game's
    // unoptimised build, where the loops make many of these; the compiler's built-ins stay
    // instructions there too, where the library's functions would be calls.
    TXL_INLINE int Compare(double a, double b) const {
        double d = a - b;
        if (__builtin_isnan(d)) d = __builtin_isinf(a) && __builtin_isinf(b) ? 0.0 : 2 * epsilon;
        if (__builtin_fabs(d) <= epsilon) return 0;
        return d < 0 ? -1 : 1;
    }
    TXL_INLINE bool Less(double a, double b) const { return Compare(a, b) < 0; }
    TXL_INLINE bool Greater(double a, double b) const { return Compare(a, b) > 0; }
    TXL_INLINE bool Equal(double a, double b) const { return Compare(a, b) == 0; }
    // arccos as the built-in takes it: within epsilon of [-1, 1] clamped, beyond its error.
    double Arccos(double x) const;
};
// sqrt as the built-in takes it: a NaN or a negative number is its error.
double Sqrt(double x);
// a % b as the value operator takes it: a divisor of 0 or NaN is its error.
double Mod(double a, double b);
// (s + 1) % segs, the slot after s on a ring of segs slots, as Mod gives it: a number already
// inside [0, segs) is its own remainder, without the division.
TXL_INLINE double NextSlot(double s, double segs) {
    const double next = s + 1;
    if (next >= 0 && next < segs) return next;
    return Mod(next, segs);
}
// A variable's number: its own number cell read in place, or else its value's number.
double NumberOf(const txl::Member& m);
// The number at index i of an array value.
double NumberAt(const txl::Value& array, int i);
// array[index] of an array variable as a number, read as Value(array[index]).Real() reads it.
double ElementOf(const txl::Member& array, double index);

// The members of a particle record the passes read and write, found together for each particle
// (every particle is made alike, so they share the places): kParticleMembers, in this order.
enum ParticleMember : int {
    kPartPosX, kPartPosY, kPartVelX, kPartVelY, kPartRot, kPartRotSpeed, kPartLastPosX, kPartLastPosY,
    kPartMass, kPartSpawnFrame, kPartLifetime, kPartTrail, kPartSubimage, kPartCols, kPartAlphas
};
extern const txl::MemberGroup kParticleMembers;
// The effect's lists its loops walk, with their counts: kListMembers, in this order.
enum ListMember : int { kNumParticles, kParticles, kNumTrails, kTrails };
extern const txl::MemberGroup kListMembers;

// The colour and alpha at age fraction a of a record's own stops (cols, alphas) along the
// effect's stop positions and distances (the particle or the trail arrays).
struct GradientColour {
    txl::Value colour, alpha;
};
GradientColour GradientAt(const txl::Value& pos, const txl::Value& dist, const txl::Value& cols,
                          const txl::Value& alphas, const txl::Value& a);
// A trail's points are one array of kPointValues numbers a slot, in this order: the centre, the
// two edge points and the frame stamp. One array keeps a trail's points together in memory.
enum TrailValue : int { kPosX, kPosY, kPt1X, kPt1Y, kPt2X, kPt2Y, kStamp, kPointValues };
// The index of value k of slot s in a trail's points.
inline double PointIndex(double s, int k) { return s * int(kPointValues) + k; }
// points[PointIndex(s, k)], points[PointIndex(s, k + 1)] ... = values, in order.
void WriteSlot(const txl::Member& points, double s, int k, std::initializer_list<txl::Value> values);

// The stop positions and distances of a gradient, read once for a whole draw.
struct Stops {
    double pos[4], dist[3];
    Stops(const txl::Value& pos, const txl::Value& dist);
};
// Where age fraction a falls: between stops i and i + 1, at fraction f.
struct StopAt {
    int i;
    double f;
};
StopAt StopAtAge(const Stops& stops, double a, const Numbers& n);
// The colour f of the way from colour a to colour b, as merge_colour gives it.
double MergeColour(double a, double b, double f);
// lerp as the built-in computes it.
inline double Lerp(double from, double to, double t) { return (to - from) * t + from; }

// The blower update of a step: the visible area, the step's time and the view's horizontal speed.
void UpdateBlowers(txl::Instance self, const txl::Value& minx, const txl::Value& maxx, const txl::Value& miny,
                   const txl::Value& maxy, const txl::Value& dt, const txl::Value& vvx);
// Where a step placed the force grid: its top-left corner and its cells.
struct ForceGrid {
    txl::Value gleft, gtop, cellw, cellh;
};
struct Force {
    txl::Value x, y;
};
// The force of the grid at (x, y), bilinear between the ring cells around it.
Force ForceAt(txl::Instance self, const ForceGrid& g, const txl::Value& x, const txl::Value& y);
// The force grid read once as numbers: its ring size and offset, its cells, where it lies.
struct ForceField {
    ForceField(txl::Instance self, const ForceGrid& g);
    // The force at (x, y) into fx, fy.
    void At(double x, double y, const Numbers& n, double& fx, double& fy) const;

private:
    double Cell(double index) const;
    txl::Value m_grid;
    std::vector<double> m_cells;
    double m_sx, m_sy, m_offsetx, m_offsety, m_gleft, m_gtop, m_cellw, m_cellh;
};
// sprwidth and sprheight from param_sprite, -1 each for a sprite that is none.
void SpriteSize(txl::Instance self);
}  // namespace windblown
