// The time-of-day zones on the world map: the phase a zone works out as the map player walks into
// it, and when it writes that phase into the day/night grade.
#include "world_map/MapWorld.h"

#include <cmath>

using namespace world_map_test;

namespace {

constexpr double kFromB = 80, kAlongY = 64;  // the player walks left from stop B (80, 64) to A (32, 64)

class TimeZones : public MapWorld {
protected:
    // The map's grade as a world-map room places it: midday, drawn, with its add-on.
    static txl::Instance Grade() {
        txl::Instance grade = txl::Of(scr::instance_create({0, 0, obj::obj_day_night}));
        grade[v::h] = 0.5;
        grade[v::draw] = true;
        grade[v::include] = true;
        return grade;
    }
    // A zone placed with its room code's settings.
    static txl::Instance Zone(double x, double y, double radius, double maxim) {
        txl::Instance zone = txl::Of(scr::instance_create({x, y, obj::obj_dayshift}));
        zone[v::radius] = radius;
        zone[v::maxim] = maxim;
        return zone;
    }
    static double Num(txl::Instance i, const txl::VariableName& name) { return Value(i[name]).Real(); }
    static double Phase(txl::Instance grade) { return Num(grade, v::h); }
    // What a zone works out for a player entering at distance d.
    static double Sampled(double d, double radius, double maxim) {
        const double span = radius * std::sqrt(2.0);
        const double mix = span > 0 ? 1 - 0.225 * d / span : 1;
        return std::min(maxim, std::max(0.5, mix));
    }
    // Steps of the walk until the zone has sampled (at most the walk's 48): the distance from the
    // zone to the player then, or -1.
    double WalkIn(txl::Instance zone) {
        for (int step = 0; step < 48; ++step) {
            world.Step(1);
            if (Value(zone[v::wait]) == false) {
                txl::Instance p = Player();
                return std::hypot(Value(p.x).Real() - Value(zone.x).Real(), Value(p.y).Real() - Value(zone.y).Real());
            }
        }
        return -1;
    }
};

// The phase a zone samples on entry: its bound when that is below half, about 0.841 at the rim
// (so a bound between half and that is the phase itself), the bound (at most 1) at the centre,
// which a zone of no size is entered at.
TEST_F(TimeZones, EntryGivesThePhase) {
    struct Case {
        const char* what;
        double cx, radius, maxim, phase;  // phase -1: the rim's 1 - 0.225 d / (radius √2)
    };
    const Case cases[] = {
        {"5 o'clock", 40, 16, 5.0 / 24, 5.0 / 24},  {"6 o'clock", 40, 16, 6.0 / 24, 6.0 / 24},
        {"10 o'clock", 40, 24, 10.0 / 24, 10.0 / 24}, {"rim below 21 o'clock", 40, 16, 21.0 / 24, -1},
        {"rim above 17 o'clock", 40, 16, 17.0 / 24, 17.0 / 24}, {"rim above 19 o'clock", 44, 24, 19.0 / 24, 19.0 / 24},
        {"centre", 50, 0, 1, 1}, {"centre below 21 o'clock", 50, 0, 21.0 / 24, 21.0 / 24}, {"centre, bound past 1", 50, 0, 1.5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnterMap(kFromB, kAlongY);
        txl::Instance grade = Grade();
        txl::Instance zone = Zone(c.cx, kAlongY, c.radius, c.maxim);
        world.Step(2);  // its first step's write, then idle
        ASSERT_TRUE(Value(zone[v::wait]) == true);
        Press({kLeft});
        const double d = WalkIn(zone);
        ASSERT_GE(d, 0) << "the walk reaches the zone";
        EXPECT_LE(d, c.radius) << "sampled on entry";
        EXPECT_GE(d, c.radius - 1) << "sampled on entry";
        const double want = c.phase < 0 ? Sampled(d, c.radius, c.maxim) : c.phase;
        if (c.phase < 0) EXPECT_NEAR(want, 0.841, 0.011);
        // The distances are the positions' 32-bit numbers.
        EXPECT_NEAR(Num(zone, v::mix), want, 1e-7);
        EXPECT_EQ(Phase(grade), Num(zone, v::mix)) << "written in the step it enters";
        EXPECT_FALSE(std::isnan(Phase(grade)));
        WalkSteps();
        Go("rm_0");
    }
}

// A new zone writes its initial half once, in its first step, then idles; with no grade in the
// room it goes through the same states and writes nothing. A player already inside at the first
// step keeps it writing that half and unsampled.
TEST_F(TimeZones, TheFirstStepWritesHalfOnce) {
    struct Case {
        const char* what;
        bool grade;
        double zoneX;  // 80: under the player
    };
    const Case cases[] = {{"away", true, 200}, {"no grade", false, 200}, {"under the player", true, 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnterMap(kFromB, kAlongY);
        txl::Instance grade = c.grade ? Grade() : txl::Instance(nullptr);
        if (c.grade) grade[v::h] = 0.1;
        txl::Instance zone = Zone(c.zoneX, kAlongY, 16, 5.0 / 24);
        world.Step(1);
        if (c.grade) EXPECT_EQ(Phase(grade), 0.5);
        EXPECT_TRUE(Value(zone[v::wait]) == false);
        for (int step = 0; step < 3; ++step) {
            if (c.grade) grade[v::h] = 0.1;
            world.Step(1);
            const bool inside = c.zoneX == kFromB;
            EXPECT_TRUE(Value(zone[v::wait]) == !inside) << "step " << step;
            if (c.grade) EXPECT_EQ(Phase(grade), inside ? 0.5 : 0.1) << "step " << step;
        }
        EXPECT_EQ(Num(zone, v::mix), 0.5);
        Go("rm_0");
    }
}

// Walking on inside, the zone writes its entry phase every step, unchanged as the distance
// changes; the step the player is out it writes once more, then stops. Walking back in samples anew.
TEST_F(TimeZones, WritesWhileInsideAndOnceMoreAfterLeaving) {
    EnterMap(kFromB, kAlongY);
    txl::Instance grade = Grade();
    txl::Instance zone = Zone(60, kAlongY, 12, 21.0 / 24);  // out again at A
    world.Step(2);
    Press({kLeft});
    const double d = WalkIn(zone);
    ASSERT_GE(d, 0);
    const double entered = Num(zone, v::mix);
    EXPECT_NEAR(entered, Sampled(d, 12, 21.0 / 24), 1e-7);
    int writes = 0, afterLeaving = -1;
    for (int step = 0; step < 60 && afterLeaving < 2; ++step) {
        grade[v::h] = 0.2;
        world.Step(1);
        EXPECT_EQ(Num(zone, v::mix), entered) << "step " << step;
        const bool leaving = Num(zone, v::wait) == 0 && Value(zone.alarm[0]).Real() == 1;
        if (Phase(grade) == entered) ++writes;
        if (afterLeaving >= 0) {
            EXPECT_EQ(Phase(grade), 0.2) << "idle " << afterLeaving;
            ++afterLeaving;
        }
        if (leaving) {
            EXPECT_EQ(Phase(grade), entered) << "the leaving step writes";
            afterLeaving = 0;
        }
    }
    ASSERT_EQ(afterLeaving, 2) << "the player left the zone";
    EXPECT_GT(writes, 24) << "every step inside (the zone's width and more) and the leaving step";
    WalkSteps();
    Press({kRight});
    const double back = WalkIn(zone);
    ASSERT_GE(back, 0);
    EXPECT_NEAR(Num(zone, v::mix), Sampled(back, 12, 21.0 / 24), 1e-7);
    EXPECT_NE(Num(zone, v::mix), entered) << "entered from the other side, farther from the centre";
    EXPECT_DOUBLE_EQ(Phase(grade), Num(zone, v::mix));
}

// Two zones under the player at once both write every step: the one stepped later wins.
TEST_F(TimeZones, OfTwoOverlappingZonesTheLaterWins) {
    const double bounds[][2] = {{5.0 / 24, 10.0 / 24}, {10.0 / 24, 5.0 / 24}};
    for (const auto& b : bounds) {
        EnterMap(kFromB, kAlongY);
        txl::Instance grade = Grade();
        Zone(48, kAlongY, 16, b[0]);
        txl::Instance later = Zone(48, kAlongY, 16, b[1]);
        world.Step(2);
        Press({kLeft});
        ASSERT_GE(WalkIn(later), 0);
        EXPECT_EQ(Phase(grade), b[1]);
        world.Step(1);
        EXPECT_EQ(Phase(grade), b[1]);
        WalkSteps();
        Go("rm_0");
    }
}

}  // namespace
