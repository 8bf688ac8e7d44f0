// A world with instances of made-up objects: which objects share collision events is the
// test's table, and collision events are recorded instead of run.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Code_Error.h"
#include "Object_Class.h"
#include "PhysicsFixture_Class.h"
#include "Physics_Main.h"
#include "PhysicsObject.h"
#include "PhysicsWorld_Class.h"
#include "Room_Class.h"
#include "ReplacedNeed.h"

class PhysicsTest : public ::testing::Test {
protected:
    struct Event {
        CInstance* self;
        CInstance* other;
        int32_t points;
    };

    void SetUp() override {
        Current() = this;
        // The physics area's own services (an instance's body released with it, among them);
        // which objects meet is this test's table, and the events are recorded.
        Physics_InstallServices();
        m_partners.Replace([](int32_t object, void (*visit)(int32_t, void*), void* context) {
            for (auto [a, b] : Current()->pairs) {
                if (a == object) visit(b, context);
                else if (b == object) visit(a, context);
            }
        });
        m_collision.Replace([](CInstance* self, CInstance* other) {
            PhysicsTest* t = Current();
            t->events.push_back({self, other, t->world->GetContactPointCount(self)});
            if (t->onCollision) t->onCollision(self, other);
        });
        world = std::make_unique<CPhysicsWorld>(0.1f, 60);
        world->SetGravity(0, 0);
    }
    void TearDown() override {
        world.reset();
        for (CInstance* i : instances) delete i;
        PhysicsFixture_DeleteAll();
        g_ErrorsTrapped = false;
    }

    static PhysicsTest*& Current() {
        static PhysicsTest* current = nullptr;
        return current;
    }

    CInstance* Make(float x, float y, int32_t object) {
        instances.push_back(new CInstance(x, y, int32_t(1000 + instances.size()), object, false));
        return instances.back();
    }
    // A box definition, half extents in pixels (the world's scale is 0.1 m per pixel).
    CPhysicsFixture* Box(float hw, float hh, float density) {
        CPhysicsFixture* f = PhysicsFixture_Find(PhysicsFixture_Create());
        f->SetBox(hw * world->Scale(), hh * world->Scale());
        f->SetDensity(density);
        return f;
    }
    int32_t Bind(CPhysicsFixture* f, CInstance* i) { return world->BindFixture(f, i, 0, 0, false); }
    // The message of the report the call raises; "" when it raised none.
    template <typename Call>
    static std::string ReportOf(Call call) {
        try {
            call();
        } catch (const QBTXLException& e) {
            return e.what();
        }
        return "";
    }
    int32_t EventsBetween(CInstance* a, CInstance* b) const {
        int32_t n = 0;
        for (const Event& e : events) n += (e.self == a && e.other == b) || (e.self == b && e.other == a);
        return n;
    }

public:
    std::vector<std::pair<int32_t, int32_t>> pairs;
    std::vector<Event> events;
    void (*onCollision)(CInstance*, CInstance*) = nullptr;
    std::vector<CInstance*> instances;
    std::unique_ptr<CPhysicsWorld> world;
    // Put back whole as each case found them, once the replaced entries below are.
    KeptNeeds<Instance_Services> m_keptInstance;
    KeptNeeds<Room_Services> m_keptRoom;
    KeptNeeds<Physics_Services> m_keptPhysics;
    NeedFault<Physics_Services, &PhysicsServices::partners> m_partners;
    NeedObserver<Physics_Services, &PhysicsServices::collision> m_collision;
};
