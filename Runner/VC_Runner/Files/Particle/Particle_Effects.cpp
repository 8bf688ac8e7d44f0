// The ready-made effects: twelve kinds in three sizes, made of particle types the effects own
// and re-tune on every use, two shared systems (below and above the instances) and one system
// per layer for the layer and depth forms. Tuned for 30 steps per second.
#include <cmath>
#include <unordered_map>

#include "Function_Random.h"
#include "Particle_Internal.h"
#include "Particle_Main.h"
#include "Room_Class.h"
#include "Room_Layers.h"

namespace {

// Index layout, with z the size 0..2: explosion 2z and 2z+1 (0..5), ring 6..8, ellipse 9..11,
// firework 12..14, smoke 15..17, rising smoke 18..20, star, spark and flare 21..29, cloud 30..32,
// rain 33, snow 34. Kinds must not share slots, or tuning one would alter the other's living
// particles.
constexpr int32_t kEffectTypeCount = 35;
int32_t s_below = -1, s_above = -1;
bool s_effectTypesMade = false;
int32_t s_effectTypes[kEffectTypeCount];
std::unordered_map<int32_t, int32_t> s_layerSystems;  // layer id -> its effect system

// Type setters in the built-ins' terms.
struct Tune {
    CParticleType* t;
    // The factor from Effect_SpeedFactor. Only Life uses it; callers scale speeds and increments
    // themselves.
    double e;
    Tune& Shape(int32_t s) { t->shape = s, t->sprite = -1; return *this; }
    Tune& Size(float lo, float hi, float incr, float wiggle = 0) {
        t->size_xmin = t->size_ymin = lo, t->size_xmax = t->size_ymax = hi;
        t->size_xincr = t->size_yincr = incr, t->size_xwiggle = t->size_ywiggle = wiggle;
        return *this;
    }
    Tune& Scale(float x, float y) { t->xscale = x, t->yscale = y; return *this; }
    Tune& Orientation(float lo, float hi, float incr, float wiggle, bool relative) {
        t->ang_min = lo, t->ang_max = hi, t->ang_incr = incr, t->ang_wiggle = wiggle, t->ang_relative = relative;
        return *this;
    }
    Tune& Direction(float lo, float hi, float incr, float wiggle) {
        t->dir_min = lo, t->dir_max = hi, t->dir_incr = incr, t->dir_wiggle = wiggle;
        return *this;
    }
    Tune& Speed(float lo, float hi, float incr, float wiggle = 0) {
        t->speed_min = lo, t->speed_max = hi, t->speed_incr = incr, t->speed_wiggle = wiggle;
        return *this;
    }
    Tune& Gravity(float amount, float dir) { t->grav_amount = amount, t->grav_dir = dir; return *this; }
    Tune& Alpha1(float a) { t->alpha1 = t->alpha2 = t->alpha3 = a; return *this; }
    // The middle alpha is the mean, which turns the two-part fade in MoveAndGrow into one straight
    // line: Alpha2(0.6, 0) stores 0.6, 0.3, 0.
    Tune& Alpha2(float a, float b) { t->alpha1 = a, t->alpha2 = (a + b) / 2, t->alpha3 = b; return *this; }
    Tune& Alpha3(float a, float b, float c) { t->alpha1 = a, t->alpha2 = b, t->alpha3 = c; return *this; }
    // Lives are given at 30 steps per second and rounded (ties to even) after the division.
    Tune& Life(double lo, double hi) {
        // At 60 steps per second e is 0.5, so a life of 25 becomes 50 steps and lasts equally long
        // on the clock.
        t->life_min = Particle_Trunc(std::nearbyint(lo / e));
        t->life_max = Particle_Trunc(std::nearbyint(hi / e));
        return *this;
    }
    Tune& Life(double both) { return Life(both, both); }
};

// The system is persistent, so Particle_RoomEnd keeps it. Without a layered current room the
// result is -1, and Init tries again at the next effect.
int32_t MakeSystem(bool above) {
    const int32_t id = ParticleSystem_CreateOnLayer(-1, true);
    if (id >= 0) ParticleSystem_SetDepth(id, above ? -15000.0f : 50.0f);
    return id;
}

// Runs before each use because the systems may have been destroyed and the types freed since the
// last effect. Whatever still exists is kept.
void Init() {
    if (!ParticleSystem_Exists(s_below)) s_below = MakeSystem(false);
    if (!ParticleSystem_Exists(s_above)) s_above = MakeSystem(true);
    if (!s_effectTypesMade) {
        for (int32_t& t : s_effectTypes) t = ParticleType_Create();
        s_effectTypesMade = true;
    }
}

Tune TypeOf(int32_t index, double e) { return Tune{ParticleType_Get(s_effectTypes[index]), e}; }

// The override flag is set, so the given colour replaces the one ComputeColour put on the new
// particles.
void Emit(int32_t system, float x, float y, int32_t index, int32_t count, int32_t colour) {
    ParticleSystem_CreateParticles(system, x, y, s_effectTypes[index], count, true, colour);
}

// Tunes the kind's types, then emits. Particles store only a type id, so a later call with another
// speed factor also changes the growth and motion of those still alive; their life was fixed at
// creation.
void Create(int32_t system, int32_t kind, float x, float y, int32_t size, int32_t colour) {
    Init();
    // Sizes other than 0 and 2 count as medium, so the table lookups below stay within 0..2.
    const int32_t z = size == 0 ? 0 : size == 2 ? 2 : 1;  // small, medium, large
    const double e = Effect_SpeedFactor();
    const float fe = float(e);
    switch (kind) {
    case 0: {  // explosion
        static const float innerSize[3] = {0.1f, 0.3f, 0.4f}, innerIncr[3] = {0.05f, 0.1f, 0.2f},
                           speed[3] = {2, 4, 7}, speedIncr[3] = {-0.1f, -0.18f, -0.2f}, outerIncr[3] = {0.1f, 0.2f, 0.4f};
        static const double lifeLo[3] = {10, 12, 15}, lifeHi[3] = {15, 17, 20}, outerLife[3] = {15, 17, 20};
        // A large explosion (z = 2) uses types 4 and 5.
        Tune inner = TypeOf(2 * z, e), outer = TypeOf(2 * z + 1, e);
        inner.Shape(10).Size(innerSize[z], innerSize[z], innerIncr[z] * fe).Orientation(0, 360, 0, 0, false)
            .Direction(0, 360, 0, 0).Speed(speed[z] * fe, speed[z] * fe, speedIncr[z] * fe).Alpha2(0.6f, 0)
            .Life(lifeLo[z], lifeHi[z]);
        outer.Shape(10).Size(innerSize[z], innerSize[z], outerIncr[z] * fe).Orientation(0, 360, 0, 0, false)
            .Alpha2(0.8f, 0).Life(outerLife[z]);
        // Twenty coloured puffs fly outward, then a single puff of colour 0 (black) grows on the
        // spot, twice as fast as they do.
        Emit(system, x, y, 2 * z, 20, colour);
        Emit(system, x, y, 2 * z + 1, 1, 0);
        break;
    }
    case 1:
    case 2: {  // ring, ellipse
        static const float ringIncr[3] = {0.15f, 0.25f, 0.4f}, ellipseIncr[3] = {0.2f, 0.35f, 0.6f};
        static const double lifeLo[3] = {10, 13, 18}, lifeHi[3] = {12, 15, 20};
        // Ring and ellipse have separate types because only the ellipse is squashed; on a shared
        // type the scale would stick to later rings.
        const int32_t index = (kind == 1 ? 6 : 9) + z;
        Tune t = TypeOf(index, e);
        // Starts at size 0 and grows by a fixed amount per step: a large ring gains 0.4 for 18 to
        // 20 steps and ends near size 7.
        t.Shape(6).Alpha2(1, 0).Size(0, 0, (kind == 1 ? ringIncr[z] : ellipseIncr[z]) * fe)
            .Life(lifeLo[z], lifeHi[z]);
        if (kind == 2) t.Scale(1, 0.5f);
        Emit(system, x, y, index, 1, colour);
        break;
    }
    case 3: {  // firework: only the middle type of the three is used
        static const float speedHi[3] = {3, 6, 8}, gravity[3] = {0.1f, 0.15f, 0.17f};
        static const double lifeLo[3] = {15, 20, 30}, lifeHi[3] = {25, 30, 40};
        static const int32_t count[3] = {75, 150, 250};
        TypeOf(13, e).Shape(8).Size(0.1f, 0.2f, 0).Speed(0.5f * fe, speedHi[z] * fe, 0).Direction(0, 360, 0, 0)
            .Alpha2(1, 0.4f).Life(lifeLo[z], lifeHi[z]).Gravity(gravity[z] * fe, 270);
        Emit(system, x, y, 13, count[z], colour);
        break;
    }
    case 4:
    case 5: {  // smoke, smoke rising
        static const float sizeLo[3] = {0.2f, 0.4f, 0.4f}, sizeHi[3] = {0.4f, 0.7f, 1};
        static const float riseLo[3] = {3, 5, 6}, riseHi[3] = {4, 6, 7};
        static const double life[3] = {25, 30, 50};
        static const int32_t count[3] = {6, 11, 16}, spread[3] = {10, 30, 60};
        const int32_t index = (kind == 4 ? 15 : 18) + z;
        Tune t = TypeOf(index, e);
        // The shrink can use up the size before the life ends: a small puff of 0.2 losing 0.01 a
        // step is gone after 20 of its 25 steps. MoveAndGrow holds it at 0.
        t.Shape(10).Size(sizeLo[z], sizeHi[z], -0.01f * fe).Alpha2(0.4f, 0).Life(life[z]);
        if (kind == 5) t.Speed(riseLo[z] * fe, riseHi[z] * fe, 0).Direction(90, 90, 0, 0);
        const float half = float(spread[z]) / 2;
        for (int32_t k = 0; k < count[z]; ++k) {
            // For a small cloud the spread is 10 and half of it 5, so each puff lands -5 to +4
            // from the centre on either axis.
            const float i = float(Random_Int(spread[z])), j = float(Random_Int(spread[z]));
            Emit(system, x - half + j, y - half + i, index, 1, colour);
        }
        break;
    }
    case 6:
    case 7:
    case 8: {  // star, spark, flare
        static const float smallSize[3] = {0.3f, 0.4f, 0.4f};
        static const float size[3] = {0.4f, 0.75f, 1.2f}, incr[3] = {-0.02f, -0.03f, -0.04f};
        static const double life[3] = {20, 25, 30};
        static const int32_t shapes[3] = {4, 9, 8};
        // A large spark has which = 1 and z = 2, which gives index 26.
        const int32_t which = kind - 6, index = 21 + 3 * which + z;
        Tune t = TypeOf(index, e);
        // Only the small star has a real size range, and it is passed high to low (0.4, 0.3). That
        // works because Particles_Create interpolates sizes directly, while RangeDraw would return
        // its first bound for a reversed range.
        t.Shape(shapes[which]).Size(size[z], z == 0 ? smallSize[which] : size[z], incr[z] * fe)
            .Orientation(0, 360, 0, 0, false).Life(life[z]);
        Emit(system, x, y, index, 1, colour);
        break;
    }
    case 9: {  // cloud
        static const float size[3] = {2, 4, 8};
        // Alpha goes 0, 0.3, 0, so the cloud fades in until half its life and out again.
        TypeOf(30 + z, e).Shape(10).Size(size[z], size[z], 0).Scale(1, 0.5f).Alpha3(0, 0.3f, 0).Life(100);
        Emit(system, x, y, 30 + z, 1, colour);
        break;
    }
    case 10:
    case 11: {  // rain, snow: over the whole room, whatever x and y say
        CRoom* room = Particle_CurrentRoom();
        if (!room) break;
        const bool rain = kind == 10;
        const int32_t index = rain ? 33 : 34;
        Tune t = TypeOf(index, e);
        // Lives follow the room height so that drops reach the bottom: rain falls 7 a step for 0.2
        // times the height in steps, about 1.4 room heights in all. The factor e cancels out,
        // since it lowers the speed and lengthens the life.
        if (rain)
            t.Shape(3).Size(0.2f, 0.3f, 0).Orientation(0, 0, 0, 0, true).Speed(7 * fe, 7 * fe, 0)
                .Direction(260, 260, 0, 0).Alpha1(0.4f).Life(0.2 * room->height);
        else
            t.Shape(13).Size(0.1f, 0.25f, 0).Alpha1(0.6f).Orientation(0, 360, 0, 0, false)
                .Speed(2.5f * fe, 3 * fe, 0).Direction(240, 300, 0, 20).Life(0.5 * room->height);
        const int32_t count = rain ? (z == 0 ? 2 : z == 2 ? 9 : 5) : (z == 0 ? 1 : z == 2 ? 7 : 3);
        for (int32_t k = 0; k < count; ++k) {
            // In a room 1000 wide rain starts at 0 to 1200, because direction 260 drifts left, and
            // snow at -60 to 1140, because it drifts both ways.
            const float px = float(room->width * Random_Real(1) * 1.2) - (rain ? 0 : 60);
            // Starts 10 to 30 above the top edge, so nothing pops up inside the room.
            const float py = float(Random_Real(20)) - 30;
            Emit(system, px, py, index, 1, colour);
        }
        break;
    }
    default: break;
    }
}

// One non-persistent system per layer, made on first use. A failed creation is stored as -1, which
// never exists, so the next call tries again.
int32_t LayerSystem(int32_t layerId) {
    auto it = s_layerSystems.find(layerId);
    if (it != s_layerSystems.end() && ParticleSystem_Exists(it->second)) return it->second;
    const int32_t id = ParticleSystem_CreateOnLayer(layerId, false);
    s_layerSystems[layerId] = id;
    return id;
}

}  // namespace

double Effect_SpeedFactor() {
    CRoom* room = Particle_CurrentRoom();
    if (!room) return 1;
    const ParticleServices& s = Particle_Services();
    const double g = s.layeredRooms() ? std::trunc(s.gameSpeed()) : double(room->speed);
    const double f = s.measuredFps();
    // With a game speed of 60 and 58 measured the ratio is 1.03 and the factor 30 / 60 = 0.5. With
    // only 40 measured the ratio is 1.5, and the factor follows the real rate: 30 / 40 = 0.75.
    if (g > 30 && f > 30) return g / f < 1.2 ? 30 / g : 30 / f;
    return 1;
}

void Effect_CreateBelow(int32_t kind, float x, float y, int32_t size, int32_t colour) {
    // Create calls Init too, but s_below is copied into its argument before that, so the system
    // has to exist by now.
    Init();
    Create(s_below, kind, x, y, size, colour);
}

void Effect_CreateAbove(int32_t kind, float x, float y, int32_t size, int32_t colour) {
    Init();
    Create(s_above, kind, x, y, size, colour);
}

void Effect_CreateOnLayer(int32_t layerId, int32_t kind, float x, float y, int32_t size, int32_t colour) {
    const int32_t system = LayerSystem(layerId);
    if (system >= 0) Create(system, kind, x, y, size, colour);
}

void Effect_CreateAtDepth(int32_t depth, int32_t kind, float x, float y, int32_t size, int32_t colour) {
    CRoom* current = Particle_CurrentRoom();
    CRoom* room = current ? Layer_GetTargetRoom(current) : nullptr;
    if (!room) return;
    CLayer* layer = Layer_FindAtDepth(room, depth, true);
    // No layer at this depth yet, so a dynamic one is made to carry the effect's system.
    if (!layer) layer = Layer_CreateDynamic(room, depth);
    if (layer) Effect_CreateOnLayer(layer->id, kind, x, y, size, colour);
}

// Removes the particles but keeps both systems, and leaves the per-layer systems alone. An id of
// -1 does nothing.
void Effect_Clear() {
    ParticleSystem_ClearParticles(s_below);
    ParticleSystem_ClearParticles(s_above);
}

int32_t Effect_BelowSystem() { return s_below; }
int32_t Effect_AboveSystem() { return s_above; }

void Effect_ForgetTypes() { s_effectTypesMade = false; }
// Called as a system is destroyed. Its slot can be handed out again, and a remembered id would
// then send effects into somebody else's system.
void Effect_ForgetSystem(int32_t system) {
    if (system == s_below) s_below = -1;
    if (system == s_above) s_above = -1;
}
// Only forgets ids and frees nothing, so it belongs after the systems and types have been freed.
void Effect_Reset() {
    s_below = s_above = -1;
    s_effectTypesMade = false;
    s_layerSystems.clear();
}

void Particle_ClearEffectSystems() { s_layerSystems.clear(); }
