// Carrying the player who stands on a moving top after everybody has moved, in the variants the
// carriers differ by: the one-way platforms of the terrain, the enemies' tops and the moving
// platforms built on them.
#pragma once

#include "Terrain_Shared.h"
#include "Names.h"
#include "Facade.h"

#include <array>

namespace terrain {
constexpr int kCapeFlight = 2;

// ---- Rider carrying ----
// The tests a rider found in the band over the top must pass, in a variant's own order.
enum class RiderTest { PlayerExists, State, Feet, Exclusion, Done };
// Who is left alone: a rider also standing on other one-way ground over the platform's top, or on
// a static one-way platform under his own feet.
enum class Exclusion { None, PlatformsAtTop, OneWayUnderFeet };

struct RiderCarryVariant {
    bool onlyInMotion;  // carries only while its own speed is not 0
    std::array<RiderTest, 4> tests;
    Exclusion exclusion;
    int snap;           // the rider's y: this many rows over the top
    bool setsOff;       // a resting line rider sets off under its first rider
    bool sideways;      // the rider goes along x with it and is pushed out of walls
    bool movingWalls;   // moving solids count as walls besides the solids
    // The rider read as the player object (its first instance) and his height and x set on every
    // player instance, a partner's too, rather than on the one the band found.
    bool throughPlayerObject = false;
};

inline constexpr RiderCarryVariant kPathPlatform{
    false, {RiderTest::State, RiderTest::Feet, RiderTest::Exclusion, RiderTest::Done}, Exclusion::PlatformsAtTop, 15, true, true, true};
inline constexpr RiderCarryVariant kMovingSemisolid{
    true, {RiderTest::State, RiderTest::Feet, RiderTest::Done, RiderTest::Done}, Exclusion::None, 16, false, true, true};
inline constexpr RiderCarryVariant kFloating{
    false, {RiderTest::PlayerExists, RiderTest::State, RiderTest::Feet, RiderTest::Done}, Exclusion::None, 16, false, false, false,
    true};
inline constexpr RiderCarryVariant kFalling{
    false, {RiderTest::Exclusion, RiderTest::Feet, RiderTest::State, RiderTest::Done}, Exclusion::PlatformsAtTop, 16, false, false, false,
    true};
inline constexpr RiderCarryVariant kFerris{
    false, {RiderTest::Feet, RiderTest::State, RiderTest::Exclusion, RiderTest::Done}, Exclusion::OneWayUnderFeet, 15, false, true, false,
    true};
// The top an enemy carries on its back: the band over the enemy's width at the top's edge, only
// the solids as walls.
inline constexpr RiderCarryVariant kEnemyTop{
    false, {RiderTest::State, RiderTest::Feet, RiderTest::Done, RiderTest::Done}, Exclusion::None, 16, false, true, false};

// Where the rider is looked for: 5 rows over `top` to 4 into it, from `left` to `right`.
struct Band {
    Value left, top, right;
};
inline Band TopOf(txl::Instance self) { return {self.bbox_left, self.bbox_top, self.bbox_right}; }

enum class Carry { NoRider, Excluded, Carried };

inline bool Excluded(const RiderCarryVariant& variant, txl::Instance rider, const Band& band) {
    switch (variant.exclusion) {
        case Exclusion::None: return false;
        case Exclusion::PlatformsAtTop:
            for (int ground : {obj::obj_semisolid, obj::obj_semisolid_moving})
                if (bi::collision_rectangle({rider.bbox_left, band.top - 5, rider.bbox_right, band.top + 1, ground,
                                             false, true})
                        .Truthy())
                    return true;
            return false;
        case Exclusion::OneWayUnderFeet:
            return bi::collision_rectangle({rider.bbox_left, rider.bbox_bottom - 1, rider.bbox_right,
                                            rider.bbox_bottom + 1, obj::obj_semisolid, false, true})
                .Truthy();
    }
    return false;
}

// Keeps the player standing on the platform's top on it after everybody has moved: only the one
// player the band finds (through the player object: the first player), never one in cape flight,
// and only one whose feet were over the top as it stood at the start of the step. His height is
// set, not moved, so he stays on a platform that rises or sinks.
inline Carry RiderCarry(txl::Instance self, const RiderCarryVariant& variant, const Band& band) {
    if (variant.onlyInMotion && self.speed == 0) return Carry::NoRider;
    const Value found = bi::collision_rectangle({band.left, band.top - 5, band.right, band.top + 4,
                                                 obj::obj_playerparent, false, false});
    if (!found.Truthy()) return Carry::NoRider;
    txl::Instance rider = txl::Of(variant.throughPlayerObject ? Value(obj::obj_playerparent) : found);
    for (RiderTest test : variant.tests) {
        switch (test) {
            case RiderTest::PlayerExists:
                if (!bi::instance_exists(obj::obj_playerparent).Truthy()) return Carry::NoRider;
                break;
            case RiderTest::State:
                if (rider[v::state] == kCapeFlight) return Carry::NoRider;
                break;
            case RiderTest::Feet:
                if (!(rider.bbox_bottom < self.yprevious + 5)) return Carry::NoRider;
                break;
            case RiderTest::Exclusion:
                if (Excluded(variant, rider, band)) return Carry::Excluded;
                break;
            case RiderTest::Done: break;
        }
    }
    // Through the player object every player instance takes what the first one gives.
    const auto setX = [&](const Value& x) {
        if (!variant.throughPlayerObject) rider.x = x;
        else TXL_WITH(Value(obj::obj_playerparent)) self.x = x;
    };
    const auto setY = [&](const Value& y) {
        if (!variant.throughPlayerObject) rider.y = y;
        else TXL_WITH(Value(obj::obj_playerparent)) self.y = y;
    };
    setY(bi::ceil(band.top - variant.snap));
    if (variant.setsOff && self[v::state] == "IDLE") self[v::state] = "IN_LINE";
    if (variant.sideways) {
        setX(rider.x + (self.x - self.xprevious));
        if (const int push = terrain::WallPush(rider, variant.movingWalls)) setX(rider.x + push);
    }
    return Carry::Carried;
}
inline Carry RiderCarry(txl::Instance self, const RiderCarryVariant& variant) {
    return RiderCarry(self, variant, TopOf(self));
}
}  // namespace terrain
