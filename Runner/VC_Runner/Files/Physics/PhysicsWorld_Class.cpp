/*
 * Wraps a Box2D world for game instances: it binds fixtures to them, steps the simulation, writes
 * body positions back and then raises collision events. Box2D locks the world during its
 * callbacks, so the listener just records contacts on a stack, and Step pops them once the
 * instances have moved. Whether two fixtures collide is read from a filter record hung on each
 * fixture's user data and filled from 32 category slots of the world. Body user data holds the
 * instance, whose m_physicsBody leads back to its CPhysicsObject. A fixture has to be blanked in
 * the recorded contacts before it is freed.
 */
#include "PhysicsWorld_Class.h"

#include <cmath>

#include "Code_Error.h"
#include "Code_Main.h"
#include "Console.h"
#include "Object_Class.h"
#include "Object_Main.h"
#include "PhysicsFixture_Class.h"
#include "PhysicsJoint.h"
#include "PhysicsObject.h"
#include "PhysicsParticles.h"

TOLVANE_NEEDS_TABLE(PhysicsServices, Physics_Services, "Physics service", PHYSICS_SERVICES)

CPhysicsObject* Physics_ObjectOf(const CInstance* instance) {
    // Null in gives null out, so body user data can be passed without a check.
    return instance ? static_cast<CPhysicsObject*>(instance->m_physicsBody) : nullptr;
}

PhysicsFixtureFilter* Physics_FilterOf(const b2Fixture* fixture) {
    return reinterpret_cast<PhysicsFixtureFilter*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
}

// An equal, non-zero group decides alone: positive collides, negative does not. Otherwise both
// sides must accept: category 1 with mask 2 meets category 2 with mask 1, but not category 2 with
// mask 0.
bool Physics_ShouldCollide(const PhysicsFixtureFilter& a, const PhysicsFixtureFilter& b) {
    if (a.group == b.group && a.group != 0) return a.group > 0;
    return (a.mask & b.category) != 0 && (a.category & b.mask) != 0;
}

// ---- Contact stack ----------------------------------------------------------------------------

PhysicsContactRecord* PhysicsContactStack::Find(const b2Fixture* a, const b2Fixture* b) {
    auto found = m_index.find(Key(a, b));
    // Pop leaves its entry in the index, so an index at or past m_count means the record is gone.
    // With three pushed and one popped, the entry for 2 fails against a count of 2.
    if (found == m_index.end() || found->second >= m_count) return nullptr;
    PhysicsContactRecord& r = m_records[size_t(found->second)];
    // A record whose fixture was removed no longer stands for the pair.
    if ((r.fixtureA == a && r.fixtureB == b) || (r.fixtureA == b && r.fixtureB == a)) return &r;
    return nullptr;
}

// The returned reference lasts until the next Push, which may move the records.
PhysicsContactRecord& PhysicsContactStack::Push(b2Fixture* a, b2Fixture* b) {
    // Entries left by popped records are cleared here, once the stack has run empty.
    if (m_count == 0) m_index.clear();
    if (size_t(m_count) == m_records.size()) {
        if (m_records.size() == m_records.capacity()) m_records.reserve(m_records.size() + 10);
        m_records.emplace_back();
    }
    m_index[Key(a, b)] = m_count;
    PhysicsContactRecord& r = m_records[size_t(m_count++)];
    // The slot may have served an earlier contact, so its old manifolds are dropped by resetting
    // the count.
    r.manifoldCount = 0;
    r.fixtureA = a;
    r.fixtureB = b;
    return r;
}

// Copies the record out, because its slot can be reused by a later Push. Returns false, with out
// untouched, when the stack is empty.
bool PhysicsContactStack::Pop(PhysicsContactRecord* out) {
    if (m_count == 0) return false;
    *out = m_records[size_t(--m_count)];
    return true;
}

// Blanks the fixture instead of removing the record, so the positions held in the index stay
// right.
void PhysicsContactStack::Forget(const b2Fixture* fixture) {
    for (int32_t i = 0; i < m_count; ++i) {
        PhysicsContactRecord& r = m_records[size_t(i)];
        if (r.fixtureA == fixture) r.fixtureA = nullptr;
        if (r.fixtureB == fixture) r.fixtureB = nullptr;
    }
}

// ---- Listener and filter ----------------------------------------------------------------------

struct CPhysicsWorld::Listener final : b2ContactListener {
    explicit Listener(CPhysicsWorld* w) : world(w) {}
    void BeginContact(b2Contact* contact) override {
        // Box2D does not solve sensor contacts, so PostSolve is not called for them and the start
        // of the touch is the moment to record. Solid contacts are left to PostSolve, which comes
        // again in each sub-step that solves them.
        if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor()) world->RecordContact(contact);
    }
    void PostSolve(b2Contact* contact, const b2ContactImpulse*) override { world->RecordContact(contact); }
    CPhysicsWorld* world;
};

struct CPhysicsWorld::Filter final : b2ContactFilter {
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        const PhysicsFixtureFilter* fa = Physics_FilterOf(a);
        const PhysicsFixtureFilter* fb = Physics_FilterOf(b);
        // A fixture with no filter record collides with nothing; DestroyBody clears the pointer on
        // its way out.
        if (!fa || !fb) return false;
        return Physics_ShouldCollide(*fa, *fb);
    }
};

// ---- World ------------------------------------------------------------------------------------

CPhysicsWorld::CPhysicsWorld(float scale, int32_t updateSpeed)
    : m_world(std::make_unique<b2World>(b2Vec2(0, 10))),
      m_listener(std::make_unique<Listener>(this)),
      m_filter(std::make_unique<Filter>()),
      m_updateSpeed(updateSpeed),
      m_scale(scale) {
    // The world keeps raw pointers to both, so the listener and filter must live as long as it can
    // call them.
    m_world->SetContactListener(m_listener.get());
    m_world->SetContactFilter(m_filter.get());
}

CPhysicsWorld::~CPhysicsWorld() {
    // Detached first so that no contact callback reaches this object while it is being taken
    // apart.
    m_world->SetContactListener(nullptr);
    PhysicsJoint_ForgetWorld(this);
    for (b2Body* body = m_world->GetBodyList(); body; body = body->GetNext()) {
        auto* instance = reinterpret_cast<CInstance*>(body->GetUserData().pointer);
        // The instance may refer to an object with another body, so the object is deleted just
        // when this body is its own.
        if (CPhysicsObject* object = Physics_ObjectOf(instance); object && object->Body() == body) {
            delete object;
            instance->m_physicsBody = nullptr;
        }
        // Box2D does not free user data; the filters were allocated in CreateFixture and have to
        // be deleted here.
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) delete Physics_FilterOf(f);
    }
}

// Made on first use, so a world without particles skips their step.
PhysicsParticleSystem& CPhysicsWorld::Particles() {
    if (!m_particles) m_particles = std::make_unique<PhysicsParticleSystem>(m_world.get());
    return *m_particles;
}

void CPhysicsWorld::SetGravity(float x, float y) {
    m_world->SetGravity(b2Vec2(x, y));
    // Sleeping bodies ignore gravity until woken, so a new pull wakes the dynamic ones. Zero
    // gravity gives a resting body no reason to move.
    if (x == 0 && y == 0) return;
    for (b2Body* body = m_world->GetBodyList(); body; body = body->GetNext())
        if (body->GetType() == b2_dynamicBody) body->SetAwake(true);
}

void CPhysicsWorld::Step(int32_t frameRate) {
    if (frameRate <= 0 || m_paused) return;
    for (b2Body* body = m_world->GetBodyList(); body;) {
        // Read before Destroy, which may take the body out of the list.
        b2Body* next = body->GetNext();
        auto* instance = reinterpret_cast<CInstance*>(body->GetUserData().pointer);
        if (CPhysicsObject* object = Physics_ObjectOf(instance)) {
            if (instance->m_instFlags & INSTANCE_DESTROYED) {
                object->Destroy();
                delete object;
                instance->m_physicsBody = nullptr;
            } else {
                object->StorePrevious();
            }
        }
        body = next;
    }
    // Whole sub-steps of 1 / update speed, then the remainder, so a frame is 1 / frame rate.
    if (m_updateSpeed > 0) {
        // Sub-steps in this frame. Speed 60 at 40 frames per second gives r = 1.5: one step of
        // 1/60 and one of 0.5/60, together 1/40 second. At 120 frames per second r = 0.5 gives a
        // single step of 1/120.
        float r = float(m_updateSpeed) / float(frameRate);
        float h = 1.0f / float(m_updateSpeed);
        int32_t iterations = m_iterations < 1 ? 1 : m_iterations;
        while (r > 0) {
            m_world->Step(r > 1 ? h : r * h, iterations, iterations);
            // Particles follow the bodies with the same step length, so they meet the fixtures
            // where this sub-step left them.
            if (m_particles) m_particles->Step(r > 1 ? h : r * h);
            r -= 1;
        }
    }
    // Forces do not carry over to the next frame, even when m_updateSpeed is 0 and no sub-step
    // used them.
    m_world->ClearForces();
    for (b2Body* body = m_world->GetBodyList(); body; body = body->GetNext()) {
        auto* instance = reinterpret_cast<CInstance*>(body->GetUserData().pointer);
        CPhysicsObject* object = Physics_ObjectOf(instance);
        if (!object) continue;
        float a = body->GetAngle();
        b2Vec2 o = object->Offset();
        // The offset is in pixels in the body's own frame, so it turns with the body: (3, 0) at a
        // quarter turn becomes (0, 3).
        if (o.x != 0 || o.y != 0) o = b2Vec2(o.x * std::cos(a) - o.y * std::sin(a), o.x * std::sin(a) + o.y * std::cos(a));
        b2Vec2 p = body->GetPosition();
        // Metres become pixels by dividing by the scale. With scale 0.1, a body at 5 and an offset
        // of 3 give 53.
        instance->m_x = p.x / m_scale + o.x;
        instance->m_y = p.y / m_scale + o.y;
        // Image angles run opposite to body angles; BindFixture negates the other way, so an angle
        // survives the round trip.
        instance->SetImageAngle(-Physics_ToDegrees(a));
        // The position was written straight into the fields, so the bounding box and collision
        // tree must be told that they are stale.
        instance->m_instFlags |= INSTANCE_BBOX_DIRTY;
        instance->MarkCollisionTreeDirty();
    }
    // Last recorded first; script may remove fixtures, which blanks them in the records left.
    while (m_contacts.Pop(&m_currentRecord)) {
        const PhysicsContactRecord& r = m_currentRecord;
        if (!r.fixtureA || !r.fixtureB) continue;
        auto* a = reinterpret_cast<CInstance*>(r.fixtureA->GetBody()->GetUserData().pointer);
        auto* b = reinterpret_cast<CInstance*>(r.fixtureB->GetBody()->GetUserData().pointer);
        if (!a || !b) continue;
        constexpr uint32_t gone = INSTANCE_DESTROYED | INSTANCE_DESTROY_PENDING;
        if ((a->m_instFlags & gone) || (b->m_instFlags & gone)) continue;
        // Contact queries answer from m_current, so they have results just while these two events
        // run.
        m_current = &m_currentRecord;
        Physics_Services().collision(a, b);
        // The first event may have destroyed either instance, so both are checked again. If it
        // merely removed a fixture, the second event still runs, but contact queries then find
        // nothing.
        if (!(a->m_instFlags & gone) && !(b->m_instFlags & gone)) Physics_Services().collision(b, a);
        m_current = nullptr;
    }
}

void CPhysicsWorld::RecordContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    b2WorldManifold wm;
    // Worked out now, since later sub-steps move the bodies before the events run.
    wm.Initialize(contact->GetManifold(), fa->GetBody()->GetTransform(), fa->GetShape()->m_radius,
                  fb->GetBody()->GetTransform(), fb->GetShape()->m_radius);
    // Repeated contacts of a pair within a frame gather in one record, so the pair gets one round
    // of events however many sub-steps touched.
    PhysicsContactRecord* r = m_contacts.Find(fa, fb);
    if (r && r->manifoldCount >= PhysicsContactRecord::kMaxManifolds) {
        Console_Output("WARNING: Too many manifolds in collision\n");
        return;
    }
    if (!r) r = &m_contacts.Push(fa, fb);
    // Copied by value, because Box2D updates or frees the contact's own manifold later.
    r->manifolds[r->manifoldCount] = *contact->GetManifold();
    r->worldManifolds[r->manifoldCount] = wm;
    ++r->manifoldCount;
}

// Treats n as a running index over the points of all manifolds in the current record. With
// manifolds of 2 and 1 points, n = 2 fails the first, drops to 0 and picks point 0 of the second.
// False outside a collision event, or for an instance that is not part of it.
bool CPhysicsWorld::BelongsToCurrent(const CInstance* instance, int32_t n, const b2WorldManifold** wm,
                                     int32_t* index) const {
    const PhysicsContactRecord* r = m_current;
    if (!r || !r->fixtureA || !r->fixtureB || n < 0) return false;
    if (instance != reinterpret_cast<CInstance*>(r->fixtureA->GetBody()->GetUserData().pointer) &&
        instance != reinterpret_cast<CInstance*>(r->fixtureB->GetBody()->GetUserData().pointer))
        return false;
    for (int32_t m = 0; m < r->manifoldCount; ++m) {
        if (n < r->manifolds[m].pointCount) {
            *wm = &r->worldManifolds[m];
            *index = n;
            return true;
        }
        n -= r->manifolds[m].pointCount;
    }
    return false;
}

// Valid indices for the point and normal queries run from 0 to this total less one; 0 outside a
// collision event.
int32_t CPhysicsWorld::GetContactPointCount(const CInstance* instance) const {
    const PhysicsContactRecord* r = m_current;
    if (!r || !r->fixtureA || !r->fixtureB) return 0;
    if (instance != reinterpret_cast<CInstance*>(r->fixtureA->GetBody()->GetUserData().pointer) &&
        instance != reinterpret_cast<CInstance*>(r->fixtureB->GetBody()->GetUserData().pointer))
        return 0;
    int32_t total = 0;
    for (int32_t m = 0; m < r->manifoldCount; ++m) total += r->manifolds[m].pointCount;
    return total;
}

bool CPhysicsWorld::GetContactPoint(const CInstance* instance, int32_t n, float* x, float* y) const {
    const b2WorldManifold* wm;
    int32_t index;
    if (!BelongsToCurrent(instance, n, &wm, &index)) return false;
    *x = wm->points[index].x / m_scale;
    *y = wm->points[index].y / m_scale;
    return true;
}

// A direction of unit length, so no scale applies. It points from fixture A to fixture B whichever
// instance asks, and is shared by all points of one manifold.
bool CPhysicsWorld::GetContactNormal(const CInstance* instance, int32_t n, float* x, float* y) const {
    const b2WorldManifold* wm;
    int32_t index;
    if (!BelongsToCurrent(instance, n, &wm, &index)) return false;
    *x = wm->normal.x;
    *y = wm->normal.y;
    return true;
}

// ---- Fixtures and bodies ----------------------------------------------------------------------

b2Fixture* CPhysicsWorld::CreateFixture(b2Body* body, const b2FixtureDef& def) {
    b2Fixture* f = body->CreateFixture(&def);
    // The filter belongs to the fixture from here on and must be deleted along with it.
    // BindFixture overwrites its default values.
    if (f) f->GetUserData().pointer = reinterpret_cast<uintptr_t>(new PhysicsFixtureFilter());
    return f;
}

void CPhysicsWorld::ForgetFixture(const b2Fixture* fixture) {
    // Must run before the fixture is freed, or the event loop and contact queries would follow a
    // dangling pointer.
    m_contacts.Forget(fixture);
    // The record whose events are running is a copy out of the stack.
    if (m_currentRecord.fixtureA == fixture) m_currentRecord.fixtureA = nullptr;
    if (m_currentRecord.fixtureB == fixture) m_currentRecord.fixtureB = nullptr;
}

void CPhysicsWorld::DestroyFixture(b2Body* body, b2Fixture* fixture) {
    ForgetFixture(fixture);
    // The filter is reached through the fixture, so it goes first.
    delete Physics_FilterOf(fixture);
    body->DestroyFixture(fixture);
}

void CPhysicsWorld::DestroyBody(b2Body* body) {
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        ForgetFixture(f);
        delete Physics_FilterOf(f);
        // Box2D still walks these fixtures while destroying the body; a cleared pointer keeps the
        // deleted filter from being reached.
        f->GetUserData().pointer = 0;
    }
    m_world->DestroyBody(body);
}

namespace {
void CollectPartner(int32_t other, void* context) {
    auto* list = static_cast<std::vector<int32_t>*>(context);
    if (other >= 0) list->push_back(other);
}
std::vector<int32_t> PartnersOf(int32_t object) {
    std::vector<int32_t> partners;
    Physics_Services().partners(object, CollectPartner, &partners);
    return partners;
}
}  // namespace

// Returns the slot, or -1 when the object has no collision partners or no slot is free. Children
// share an ancestor's slot to spare the 32 available.
int32_t CPhysicsWorld::AssignCollisionCategory(int32_t objectIndex) {
    std::vector<int32_t> partners = PartnersOf(objectIndex);
    if (partners.empty()) return -1;
    // The highest ancestor that takes part in as many pairs holds the category.
    for (CObject* o = Object_Find(objectIndex); o && o->m_parentIndex >= 0 && Object_Find(o->m_parentIndex);) {
        // Compares the number of partners. If an object and its parent have 2 each and the
        // grandparent has 1, the climb stops at the parent.
        if (PartnersOf(o->m_parentIndex).size() != partners.size()) break;
        objectIndex = o->m_parentIndex;
        o = Object_Find(objectIndex);
    }
    int32_t slot = -1;
    for (int32_t i = 0; i < 32 && slot < 0; ++i)
        if (m_categories[i].objectIndex == objectIndex) slot = i;
    if (slot < 0) {
        for (int32_t i = 0; i < 32 && slot < 0; ++i)
            if (m_categories[i].objectIndex < 0) slot = i;
        if (slot < 0) {
            Error_Report(
                "Unable to assign a collision category for object %s.\nConsider using parenting to reduce "
                "collision overheads where possible.",
                Object_GetName(objectIndex));
            return -1;
        }
        // Each slot owns one bit of the 32-bit masks: slot 5 has category 32.
        m_categories[slot] = {objectIndex, 1u << slot, 0};
    }
    // Linked both ways, because the filter needs both masks to agree: slots 0 and 3 gain mask bits
    // 8 and 1. Partners holding no slot yet are passed over.
    for (int32_t p : partners)
        for (PhysicsCategorySlot& s : m_categories)
            if (s.objectIndex == p) {
                m_categories[slot].mask |= s.category;
                s.mask |= m_categories[slot].category;
            }
    return slot;
}

// A new category can widen the masks of slots already in use, so existing fixtures are brought up
// to date here. Their groups are left alone.
void CPhysicsWorld::Refilter() {
    for (b2Body* body = m_world->GetBodyList(); body; body = body->GetNext()) {
        CPhysicsObject* object = Physics_ObjectOf(reinterpret_cast<CInstance*>(body->GetUserData().pointer));
        if (!object || object->CategorySlot() < 0) continue;
        const PhysicsCategorySlot& s = m_categories[object->CategorySlot()];
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            PhysicsFixtureFilter* filter = Physics_FilterOf(f);
            if (!filter || (filter->category == s.category && filter->mask == s.mask)) continue;
            filter->category = s.category;
            filter->mask = s.mask;
            // Makes Box2D run the filter again on existing contacts and look for new pairs, which
            // is why unchanged fixtures are skipped above.
            f->Refilter();
        }
    }
}

// The first fixture bound to an instance creates its body; later ones join that body and leave its
// position and damping as they are. Returns the id from AddFixture, or -1 on failure.
int32_t CPhysicsWorld::BindFixture(CPhysicsFixture* fixture, CInstance* instance, float ox, float oy,
                                   bool instanceOffset) {
    const char* name = Object_GetName(instance->m_objectIndex);
    // An unfinished polygon never reaches the library, even while errors are trapped: it would
    // fail the library's own checks.
    if (!fixture->FinishShape(name)) return -1;
    if (!fixture->Shape()) {
        Error_Report("No fixture shape data present for %s\n", name);
        return -1;
    }
    int32_t slot = AssignCollisionCategory(instance->m_objectIndex);
    PhysicsFixtureFilter filter;
    // Without a slot both are 0, so the fixture can collide just through a shared positive group.
    filter.category = slot < 0 ? 0 : m_categories[slot].category;
    filter.mask = slot < 0 ? 0 : m_categories[slot].mask;
    filter.group = fixture->Group();
    // Density wins over the kinematic flag: a fixture with both makes a dynamic body.
    b2BodyType type = fixture->Density() > 0 ? b2_dynamicBody
                      : fixture->Kinematic()  ? b2_kinematicBody
                                              : b2_staticBody;
    float h = -Physics_ToRadians(instance->m_imageAngle);
    auto turn = [h](b2Vec2 d) {
        if (d.x == 0 && d.y == 0) return d;
        return b2Vec2(d.x * std::cos(h) - d.y * std::sin(h), d.x * std::sin(h) + d.y * std::cos(h));
    };
    b2Vec2 scaled(ox * m_scale, oy * m_scale);
    // Box2D asserts on positions and angles that are not finite, so they are stopped before it
    // sees them.
    if (!std::isfinite(h) || !std::isfinite(scaled.x) || !std::isfinite(scaled.y) ||
        !std::isfinite(instance->m_x * m_scale) || !std::isfinite(instance->m_y * m_scale)) {
        Error_Report("Cannot bind a fixture at a position or angle that is not a number");
        return -1;
    }
    b2FixtureDef def = fixture->Def();
    def.shape = fixture->Shape();
    CPhysicsObject* object = Physics_ObjectOf(instance);
    if (object) {
        b2Body* body = object->Body();
        // A body that still has fixtures keeps the type it was given earlier.
        if (!body->GetFixtureList()) body->SetType(type);
        b2Vec2 d = turn(scaled);
        fixture->Translate(d);
        b2Fixture* f = CreateFixture(body, def);
        // Box2D clones the shape when creating a fixture, so the shared one can be moved back.
        // Otherwise each further bind would start from a shifted shape.
        fixture->Translate(-d);
        *Physics_FilterOf(f) = filter;
        // The real filter replaced the default after creation, so pairs must be judged again.
        f->Refilter();
        return object->AddFixture(f);
    }
    b2BodyDef bd;
    bd.type = type;
    bd.angle = h;
    // Negative damping breaks the solver's contract; it reads as none.
    bd.linearDamping = fixture->LinearDamping() > 0 ? fixture->LinearDamping() : 0;
    bd.angularDamping = fixture->AngularDamping() > 0 ? fixture->AngularDamping() : 0;
    bd.awake = fixture->Awake();
    bd.userData.pointer = reinterpret_cast<uintptr_t>(instance);
    // The offset either shifts the body or shifts the shape within it. With scale 0.1, an instance
    // at x = 100, angle 0 and ox = 10, the first puts the body at 9, and Step later returns 9 /
    // 0.1 + 10 = 100. The second puts the body at 10 and moves the shape by 1.
    b2Vec2 e = instanceOffset ? turn(b2Vec2(ox, oy)) : b2Vec2(0, 0);
    bd.position = b2Vec2((instance->m_x - e.x) * m_scale, (instance->m_y - e.y) * m_scale);
    b2Body* body = m_world->CreateBody(&bd);
    b2Vec2 d = instanceOffset ? b2Vec2(0, 0) : turn(scaled);
    fixture->Translate(d);
    b2Fixture* f = CreateFixture(body, def);
    fixture->Translate(-d);
    *Physics_FilterOf(f) = filter;
    object = new CPhysicsObject(this, body, instanceOffset ? b2Vec2(ox, oy) : b2Vec2(0, 0), slot);
    // Set before Refilter, which finds the object and its slot through the instance.
    instance->m_physicsBody = object;
    int32_t id = object->AddFixture(f);
    Refilter();
    return id;
}
