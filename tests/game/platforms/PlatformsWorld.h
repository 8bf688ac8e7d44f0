// The platforms' world: the real platforms, line pieces, limit and end nodes, direction markers,
// water and lava areas, and the terrain tests' player that holds still where it is put (16 wide,
// rows y - 16 .. y + 15). View 0 is a 320 x 240 camera at (0, 0). Everything is made through
// instance_create, as rooms and creators make it, and held by its reference.
#pragma once

#include "effects/EffectsWorld.h"
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"
#include "Facade_Struct.h"
#include "InstanceId.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace platforms_test {

constexpr int kStep = 3, kEndStep = 2, kAlarm = 2, kDraw = 8;

class PlatformsWorld : public effects_test::EffectsFixture<> {
protected:
    // A piece stretched over w x h pixels, as a room places it: scaled before its Create.
    static Value Area(double x, double y, double w, double h, int object) {
        const Value scale = txl::NewStruct();
        bi::variable_struct_set({scale, "image_xscale", w / 16});
        bi::variable_struct_set({scale, "image_yscale", h / 16});
        return bi::instance_create_depth({x, y, 0, object, scale});
    }
    // The player with its bottom row on `feet`.
    static Value Player(double x, double feet) {
        const Value p = Make(x, feet - 15, obj::obj_terrain_player);
        At(p).xprevious = x;
        At(p).yprevious = feet - 15;
        return p;
    }
    static txl::Instance At(const Value& id) { return txl::Of(id); }
    static double Real(const Value& v) { return v.Real(); }
    static void Perform(const Value& who, int type, int number) {
        txl::Instance self{nullptr};
        TXL_WITH(who) bi::event_perform({type, number});
    }
    // Where the platform stood at the start of the step, as the engine saves it, then moved by
    // (dx, dy) as its motion would.
    static void Moved(const Value& platform, double dx, double dy) {
        txl::Instance p = At(platform);
        p.xprevious = p.x;
        p.yprevious = p.y;
        p.x += dx;
        p.y += dy;
    }
    static void Clear(std::initializer_list<int> objects) {
        txl::Instance self{nullptr};
        for (int object : objects) TXL_WITH(Value(object)) bi::instance_destroy();
    }
};

}  // namespace platforms_test
