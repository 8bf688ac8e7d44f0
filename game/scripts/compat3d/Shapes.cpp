// The older interface's ready-made shapes: block, floor, wall, cone, cylinder and ellipsoid. Each
// shape's geometry is written once and sent either to the immediate primitives (drawn at once, with
// a texture and texture repetition on) or to a model, so both forms emit the very same vertices.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

#include <cmath>
#include <vector>

namespace {

// Each script picks a target, reads the corners and texture repeats from its arguments and hands
// both to one geometry function, which begins, fills and ends primitives without knowing whether
// it draws or fills a model. The round shapes first clamp their step count, then take their points
// from a Ring table stretched by an Ellipse. Drawn shapes go through the immediate primitive
// scripts and so share their single open primitive: a shape of several parts must end one part
// before it begins the next.
constexpr double kPi = 3.141592653589793;
constexpr int kTriangleList = 4, kTriangleStrip = 5, kTriangleFan = 6;

// Where the vertices go.
class Target {
public:
    // The constructor is private, so a target comes from one of these two: a drawn one has its
    // texture, a model one its model, and the other field stays a default Value that no call
    // reads.
    static Target Drawn(const Value& texture) { return Target(true, texture, Value()); }
    static Target Model(const Value& model) { return Target(false, Value(), model); }

    // Repetition is switched on for the draw form only; stage 0's mode is put back on every stage.
    void RepeatOn() {
        if (!m_draw) return;
        // Saved before the switch; read afterwards, it would hold the true just set and the old
        // mode would be lost.
        m_savedRepeat = bi::gpu_get_texrepeat();
        bi::gpu_set_texrepeat(true);
    }
    void RepeatBack() {
        // Needs a RepeatOn before it, as m_savedRepeat holds nothing useful until then.
        if (m_draw) bi::gpu_set_texrepeat(m_savedRepeat);
    }
    void Begin(int kind) {
        // The textured begin stores the texture's region again for every part of a shape, and the
        // u and v of drawn vertices are then mapped into it.
        if (m_draw) scr::d3d_primitive_begin_texture({kind, m_texture});
        else scr::d3d_model_primitive_begin({m_model, kind});
    }
    void Vertex(const Value& x, const Value& y, const Value& z, const Value& nx, const Value& ny, const Value& nz,
                const Value& u, const Value& v) {
        if (m_draw) scr::d3d_vertex_normal_texture({x, y, z, nx, ny, nz, u, v});
        else scr::d3d_model_vertex_normal_texture({m_model, x, y, z, nx, ny, nz, u, v});
    }
    void End() {
        if (m_draw) scr::d3d_primitive_end();
        else scr::d3d_model_primitive_end(m_model);
    }

private:
    Target(bool draw, Value texture, Value model) : m_draw(draw), m_texture(std::move(texture)), m_model(std::move(model)) {}
    bool m_draw;
    Value m_texture, m_model, m_savedRepeat;
};

// The corner arguments (the first at `first`) and the texture repeats (always at 7 and 8).
struct Box {
    // h is the u value at the far edge and v the v value there, so 2 and 3 tile the texture twice
    // one way and three times the other.
    Value x1, y1, z1, x2, y2, z2, h, v;
};
// The draw form has corners at 0 to 5 and its texture at 6; the model form has the model at 0 and
// corners at 1 to 6. Both fill the first seven places, which is why the repeats sit at 7 and 8 in
// either.
Box BoxOf(const txl::ScriptArguments& argument, int first) {
    return {argument[first],     argument[first + 1], argument[first + 2], argument[first + 3],
            argument[first + 4], argument[first + 5], argument[7],         argument[8]};
}

// A number made a whole array index, as the runtime truncates one; anything else reads index 0.
int WholeIndex(const Value& i) {
    const double d = i.Real();
    // 2.7 gives 2, while -3 and NaN give 0. The test must precede the cast, since casting a NaN or
    // an infinity to int is undefined.
    return std::isfinite(d) && d > 0 ? static_cast<int>(d) : 0;
}

// Fewer than 3 steps enclose no area, and 128 bounds the work: 2 becomes 3 and 200 becomes 128. A
// fraction such as 5.5 passes unchanged, so the loops and Ring have to cope with one.
Value ClampSteps(Value steps) {
    if (steps < 3) steps = 3;
    if (steps > 128) steps = 128;
    return steps;
}

// Cosines and sines of the ring's points 0 .. steps, computed once per call.
struct Ring {
    // Expects steps already clamped. Eight steps make nine entries, the last a full turn on from
    // the first, so that a strip or fan closes on its starting point while u still runs on to its
    // far value.
    explicit Ring(const Value& steps) {
        const double d = steps.Real();
        const size_t size = std::isfinite(d) && d > 0 ? static_cast<size_t>(d) + 1 : 1;
        c.assign(size, 0);
        s.assign(size, 0);
        for (Value i = 0; i <= steps; ++i) {
            const Value angle = i * 2 * kPi / steps;
            const size_t at = static_cast<size_t>(WholeIndex(i));
            // Keeps the writes below inside the tables whatever the counter reaches.
            if (at >= size) break;
            c[at] = std::cos(angle.Real());
            s[at] = bi::sin(angle).Real();
        }
    }
    // The counter can be fractional: a bottom cap counting down from 5.5 reads entries 5, 4 and so
    // on to 0. The modulo keeps a larger index within the table.
    Value C(const Value& i) const { return c[static_cast<size_t>(WholeIndex(i)) % c.size()]; }
    Value S(const Value& i) const { return s[static_cast<size_t>(WholeIndex(i)) % s.size()]; }
    std::vector<double> c, s;
};

void Block(Target& t, const Box& b) {
    // The face table stores addresses, so this zero must be a named local that lives as long as
    // the table, as the box b does.
    const Value zero = 0;
    struct Corner {
        const Value *x, *y, *z, *u, *v;
    };
    struct Face {
        double nx, ny, nz;
        Corner corners[4];  // the two triangles are 0 1 2, 2 3 0
    };
    // Corners are not shared between faces, because each face has its own normal. On the four
    // sides v runs from 0 at z1 to b.v at z2; on the two z faces u follows x and v follows y.
    const Face faces[6] = {
        {0, 0, -1, {{&b.x1, &b.y1, &b.z1, &zero, &zero}, {&b.x1, &b.y2, &b.z1, &zero, &b.v},
                    {&b.x2, &b.y2, &b.z1, &b.h, &b.v}, {&b.x2, &b.y1, &b.z1, &b.h, &zero}}},
        {0, 0, 1, {{&b.x1, &b.y1, &b.z2, &zero, &zero}, {&b.x2, &b.y1, &b.z2, &b.h, &zero},
                   {&b.x2, &b.y2, &b.z2, &b.h, &b.v}, {&b.x1, &b.y2, &b.z2, &zero, &b.v}}},
        {0, 1, 0, {{&b.x1, &b.y2, &b.z1, &zero, &zero}, {&b.x1, &b.y2, &b.z2, &zero, &b.v},
                   {&b.x2, &b.y2, &b.z2, &b.h, &b.v}, {&b.x2, &b.y2, &b.z1, &b.h, &zero}}},
        {1, 0, 0, {{&b.x2, &b.y2, &b.z1, &zero, &zero}, {&b.x2, &b.y2, &b.z2, &zero, &b.v},
                   {&b.x2, &b.y1, &b.z2, &b.h, &b.v}, {&b.x2, &b.y1, &b.z1, &b.h, &zero}}},
        {0, -1, 0, {{&b.x2, &b.y1, &b.z1, &zero, &zero}, {&b.x2, &b.y1, &b.z2, &zero, &b.v},
                    {&b.x1, &b.y1, &b.z2, &b.h, &b.v}, {&b.x1, &b.y1, &b.z1, &b.h, &zero}}},
        {-1, 0, 0, {{&b.x1, &b.y1, &b.z1, &zero, &zero}, {&b.x1, &b.y1, &b.z2, &zero, &b.v},
                    {&b.x1, &b.y2, &b.z2, &b.h, &b.v}, {&b.x1, &b.y2, &b.z1, &b.h, &zero}}},
    };
    t.RepeatOn();
    t.Begin(kTriangleList);
    for (const Face& f : faces) {
        // A triangle list shares no vertices, so corners 0 and 2 are sent twice: six vertices a
        // face and 36 for the block, all in one primitive.
        for (int k : {0, 1, 2, 2, 3, 0}) {
            const Corner& c = f.corners[k];
            t.Vertex(*c.x, *c.y, *c.z, f.nx, f.ny, f.nz, *c.u, *c.v);
        }
    }
    t.End();
    t.RepeatBack();
}

// A flat quad as one fan with one normal; none when the run (da, db) has no length.
Value Quad(Target& t, const Value& da, const Value& db, bool floor, const Box& b) {
    const Value q = da * da + db * db;
    // Leaves before the division by the length and before RepeatOn, so there is no state to put
    // back. The 0 becomes the script's result, where a quad that was sent gives a default Value.
    if (q == 0) return 0;
    const Value len = bi::sqrt(q);
    const Value zero = 0;
    t.RepeatOn();
    t.Begin(kTriangleFan);
    if (floor) {
        // The run turned a quarter and scaled to length 1: da 3 and db 4 give (-0.8, 0, 0.6), at
        // right angles to (3, 0, 4). A level floor with x2 above x1 gets (0, 0, 1).
        const Value nx = -db / len, nz = da / len;
        // z1 belongs to the x1 edge and z2 to the x2 edge, so different heights make a ramp along
        // x.
        t.Vertex(b.x1, b.y1, b.z1, nx, zero, nz, zero, zero);
        t.Vertex(b.x1, b.y2, b.z1, nx, zero, nz, zero, b.v);
        t.Vertex(b.x2, b.y2, b.z2, nx, zero, nz, b.h, b.v);
        t.Vertex(b.x2, b.y1, b.z2, nx, zero, nz, b.h, zero);
    } else {
        // The same quarter turn in the x-y plane: da 3 and db 4 give (0.8, -0.6, 0).
        const Value nx = db / len, ny = -da / len;
        t.Vertex(b.x1, b.y1, b.z1, nx, ny, zero, zero, zero);
        t.Vertex(b.x2, b.y2, b.z1, nx, ny, zero, b.h, zero);
        t.Vertex(b.x2, b.y2, b.z2, nx, ny, zero, b.h, b.v);
        t.Vertex(b.x1, b.y1, b.z2, nx, ny, zero, zero, b.v);
    }
    t.End();
    t.RepeatBack();
    return Value();
}
// A floor's run is taken in x and z because it always spreads along y; a wall's is taken in x and
// y because it rises along z. A floor with equal x but different z is therefore still sent.
Value Floor(Target& t, const Box& b) { return Quad(t, b.x2 - b.x1, b.z2 - b.z1, true, b); }
Value Wall(Target& t, const Box& b) { return Quad(t, b.x2 - b.x1, b.y2 - b.y1, false, b); }

// The ellipse inscribed in the corners' x-y rectangle.
struct Ellipse {
    // The radii keep their sign: x1 10 and x2 0 give centre 5 and radius -5, which mirrors the
    // ring and reverses its winding.
    explicit Ellipse(const Box& b)
        : cx((b.x2 + b.x1) / 2), cy((b.y2 + b.y1) / 2), rx((b.x2 - b.x1) / 2), ry((b.y2 - b.y1) / 2) {}
    // Point 0 lies at cx + rx, the x2 side: corners 0 and 10 give 5 + 1 * 5 = 10.
    Value X(const Ring& r, const Value& i) const { return cx + r.C(i) * rx; }
    Value Y(const Ring& r, const Value& i) const { return cy + r.S(i) * ry; }
    Value cx, cy, rx, ry;
};

// A cap fan: the centre, then the ring points from steps down to 0 (bottom) or from 0 up (top).
void Cap(Target& t, const Ring& ring, const Ellipse& e, const Value& steps, const Value& z, bool top, const Value& v) {
    // Opens a fan of its own, so the caller must have ended its strip, and it relies on the caller
    // to switch repetition on and back.
    const Value zero = 0, nz = top ? 1 : -1;
    t.Begin(kTriangleFan);
    t.Vertex(e.cx, e.cy, z, zero, zero, nz, zero, v);
    if (top) {
        // The two directions wind the fans oppositely, in keeping with their opposite normals.
        for (Value i = 0; i <= steps; ++i) t.Vertex(e.X(ring, i), e.Y(ring, i), z, zero, zero, nz, zero, v);
    } else {
        for (Value i = steps; i >= 0; --i) t.Vertex(e.X(ring, i), e.Y(ring, i), z, zero, zero, nz, zero, v);
    }
    t.End();
}

void Cone(Target& t, const Box& b, const Value& closed, Value steps) {
    steps = ClampSteps(steps);
    const Ring ring(steps);
    const Ellipse e(b);
    const Value zero = 0, one = 1;
    t.RepeatOn();
    // Apex and base points alternate, so eight steps send nine pairs, 18 vertices.
    t.Begin(kTriangleStrip);
    for (Value i = 0; i <= steps; ++i) {
        const Value u = b.h * i / steps;
        // The apex is sent again at each step because its u changes: with b.h 2 and eight steps, u
        // is 1 at step 4.
        t.Vertex(e.cx, e.cy, b.z2, zero, zero, one, u, b.v);
        t.Vertex(e.X(ring, i), e.Y(ring, i), b.z1, ring.C(i), ring.S(i), zero, u, zero);
    }
    t.End();
    // There is only a bottom cap, as the side already closes at the apex. It has to wait for the
    // End above.
    if (closed == true) Cap(t, ring, e, steps, b.z1, false, zero);
    t.RepeatBack();
}

// Up to three primitives, one after another: top cap, side, bottom cap. Each cap uses the v of the
// rim it meets, b.v at z2 and 0 at z1.
void Cylinder(Target& t, const Box& b, const Value& closed, Value steps) {
    steps = ClampSteps(steps);
    const Ring ring(steps);
    const Ellipse e(b);
    const Value zero = 0;
    t.RepeatOn();
    if (closed == true) Cap(t, ring, e, steps, b.z2, true, b.v);
    t.Begin(kTriangleStrip);
    for (Value i = 0; i <= steps; ++i) {
        const Value u = b.h * i / steps, x = e.X(ring, i), y = e.Y(ring, i), c = ring.C(i), s = ring.S(i);
        t.Vertex(x, y, b.z2, c, s, zero, u, b.v);
        t.Vertex(x, y, b.z1, c, s, zero, u, zero);
    }
    t.End();
    if (closed == true) Cap(t, ring, e, steps, b.z1, false, zero);
    t.RepeatBack();
}

void Ellipsoid(Target& t, const Box& b, Value steps) {
    steps = ClampSteps(steps);
    const Ring ring(steps);
    const Ellipse e(b);
    const Value cz = (b.z2 + b.z1) / 2, rz = (b.z2 - b.z1) / 2;
    // Pole to pole is half a turn, so half as many bands as steps are enough: 8 steps give 4
    // bands, 7 also give 4, and 3 give 2.
    const Value bands = bi::floor((steps + 1) / 2);
    t.RepeatOn();
    for (Value j = 0; j <= bands - 1; ++j) {
        // The angle starts at 0 on the z2 pole, where the cosine is 1 and z is cz + rz, and
        // reaches a half turn at z1. So v grows from z2 towards z1, the reverse of the cylinder.
        const Value a1 = j * kPi / bands, a2 = (j + 1) * kPi / bands;
        const Value c1 = std::cos(a1.Real()), s1 = bi::sin(a1), c2 = std::cos(a2.Real()), s2 = bi::sin(a2);
        const Value v1 = j * b.v / bands, v2 = (j + 1) * b.v / bands;
        // One strip for each band, so rings between bands are sent twice: 8 steps make 4 strips of
        // 18 vertices.
        t.Begin(kTriangleStrip);
        for (Value i = 0; i <= steps; ++i) {
            const Value u = b.h * i / steps, c = ring.C(i), s = ring.S(i);
            // At the first pole s1 is 0, so all these points fall on the centre line and half the
            // triangles have no area. The normal leaves out the radii, which keeps its length at 1
            // for any box.
            t.Vertex(e.cx + e.rx * s1 * c, e.cy + e.ry * s1 * s, cz + rz * c1, s1 * c, s1 * s, c1, u, v1);
            t.Vertex(e.cx + e.rx * s2 * c, e.cy + e.ry * s2 * s, cz + rz * c2, s2 * c, s2 * s, c2, u, v2);
        }
        t.End();
    }
    t.RepeatBack();
}

Target Drawn(const txl::ScriptArguments& argument) { return Target::Drawn(argument[6]); }
Target Modelled(const txl::ScriptArguments& argument) { return Target::Model(argument[0]); }

}  // namespace

TXL_SCRIPT(d3d_draw_block) {
    L(1); Target t = Drawn(argument);
          Block(t, BoxOf(argument, 0));
    return Value();
}
TXL_SCRIPT_ASSET(d3d_draw_block, d3d_draw_block)

TXL_SCRIPT(d3d_model_block) {
    L(1); Target t = Modelled(argument);
          Block(t, BoxOf(argument, 1));
    return Value();
}
TXL_SCRIPT_ASSET(d3d_model_block, d3d_model_block)

TXL_SCRIPT(d3d_draw_floor) {
    L(1); Target t = Drawn(argument);
    // Passed on so that the script returns Quad's 0 when the floor has no run.
    L(2); return Floor(t, BoxOf(argument, 0));
}
TXL_SCRIPT_ASSET(d3d_draw_floor, d3d_draw_floor)

TXL_SCRIPT(d3d_model_floor) {
    L(1); Target t = Modelled(argument);
    L(2); return Floor(t, BoxOf(argument, 1));
}
TXL_SCRIPT_ASSET(d3d_model_floor, d3d_model_floor)

TXL_SCRIPT(d3d_draw_wall) {
    L(1); Target t = Drawn(argument);
    L(2); return Wall(t, BoxOf(argument, 0));
}
TXL_SCRIPT_ASSET(d3d_draw_wall, d3d_draw_wall)

TXL_SCRIPT(d3d_model_wall) {
    L(1); Target t = Modelled(argument);
    L(2); return Wall(t, BoxOf(argument, 1));
}
TXL_SCRIPT_ASSET(d3d_model_wall, d3d_model_wall)

TXL_SCRIPT(d3d_draw_cone) {
    L(1); Target t = Drawn(argument);
          // The closed flag and the steps are at 9 and 10 in both forms, after the repeats at 7
          // and 8.
          Cone(t, BoxOf(argument, 0), argument[9], argument[10]);
    return Value();
}
TXL_SCRIPT_ASSET(d3d_draw_cone, d3d_draw_cone)

TXL_SCRIPT(d3d_model_cone) {
    L(1); Target t = Modelled(argument);
          Cone(t, BoxOf(argument, 1), argument[9], argument[10]);
    return Value();
}
TXL_SCRIPT_ASSET(d3d_model_cone, d3d_model_cone)

TXL_SCRIPT(d3d_draw_cylinder) {
    L(1); Target t = Drawn(argument);
          Cylinder(t, BoxOf(argument, 0), argument[9], argument[10]);
    return Value();
}
TXL_SCRIPT_ASSET(d3d_draw_cylinder, d3d_draw_cylinder)

TXL_SCRIPT(d3d_model_cylinder) {
    L(1); Target t = Modelled(argument);
          Cylinder(t, BoxOf(argument, 1), argument[9], argument[10]);
    return Value();
}
TXL_SCRIPT_ASSET(d3d_model_cylinder, d3d_model_cylinder)

TXL_SCRIPT(d3d_draw_ellipsoid) {
    L(1); Target t = Drawn(argument);
          // An ellipsoid has no closed flag, so its steps come at 9.
          Ellipsoid(t, BoxOf(argument, 0), argument[9]);
    return Value();
}
TXL_SCRIPT_ASSET(d3d_draw_ellipsoid, d3d_draw_ellipsoid)

TXL_SCRIPT(d3d_model_ellipsoid) {
    L(1); Target t = Modelled(argument);
          Ellipsoid(t, BoxOf(argument, 1), argument[9]);
    return Value();
}
TXL_SCRIPT_ASSET(d3d_model_ellipsoid, d3d_model_ellipsoid)
