// The older world-transform calls over the engine's world matrix (matrix type 2) and matrix
// stack. Points are row vectors, so an added transform is the right operand: it acts after
// everything already in the world matrix.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

namespace {

// A translation, scaling or rotation is built as a 16-element matrix, then either replaces the
// world matrix or is multiplied into it. The builders change no engine state; Set and Add do the
// storing, so the set and add forms of a transform differ in that one call. The stack scripts
// carry matrices between the world matrix and the engine's stack, while clearing and discarding
// change the stack alone.
constexpr int kWorld = 2;

// The order matters: the value picks the row of the position table in RotationAbout.
enum class Rotation { X, Y, Z };

// The identity with the rotation's four elements; the angle goes to both built-ins as given.
Value RotationAbout(Rotation axis, const Value& angle) {
    Value c = bi::dcos(angle);
    Value s = bi::dsin(angle);
    Value r = bi::matrix_build_identity();
    Value minus = -s;
    // Each row lists where cosine, minus sine, sine and cosine go. The Y row has its minus at 8,
    // below the diagonal, where X and Z have theirs above it. About z by 90 degrees, element 1
    // becomes -1, so the point (1, 0, 0) goes to (0, -1, 0).
    const int at[3][4] = {{5, 6, 9, 10}, {0, 8, 2, 10}, {0, 1, 4, 5}};
    const int* e = at[static_cast<int>(axis)];
    bi::array_set({r, e[0], c});
    bi::array_set({r, e[1], minus});
    bi::array_set({r, e[2], s});
    bi::array_set({r, e[3], c});
    return r;
}

// The identity with three elements stored as given (no conversion until the engine takes it).
Value Diagonal3(int first, int second, int third, txl::ScriptArguments argument) {
    Value r = bi::matrix_build_identity();
    // The caller's positions decide the effect: 12, 13 and 14 are the last row, which shifts a
    // point, while 0, 5 and 10 replace the identity's ones and scale it.
    bi::array_set({r, first, argument[0]});
    bi::array_set({r, second, argument[1]});
    bi::array_set({r, third, argument[2]});
    return r;
}

// Rotation about any axis; the angle is negated so the unit axes turn like the x, y and z forms.
Value RotationAboutAxis(txl::ScriptArguments argument) {
    Value c = bi::dcos(-argument[3]);
    Value s = bi::dsin(-argument[3]);
    Value t = Value(1) - c;
    Value x = argument[0], y = argument[1], z = argument[2];
    Value sy = bi::sqr(y), sx = bi::sqr(x), sz = bi::sqr(z);
    // The axis may have any length but zero, since the next lines divide by it: (0, 0, 5) becomes
    // (0, 0, 1).
    Value length = bi::sqrt((sx + sy) + sz);
    x = x / length;
    y = y / length;
    z = z / length;
    Value tx = t * x, ty = t * y, tz = t * z;
    // About z by 90 degrees, c is 0 and s is -1, so element 1 is 0 + -1 * 1 = -1, the same as
    // RotationAbout gives.
    const Value elements[16] = {
        tx * x + c,    tx * y + s * z, tx * z - s * y, 0,
        tx * y - s * z, ty * y + c,    ty * z + s * x, 0,
        tx * z + s * y, ty * z - s * x, tz * z + c,    0,
        0, 0, 0, 1};
    Value r = bi::array_create({16, 0});
    for (int i = 0; i < 16; ++i) bi::array_set({r, i, elements[i]});
    return r;
}

void Add(const Value& r) {
    Value w = bi::matrix_get(kWorld);
    // The operand order decides the result: after a shift of 10 along x, an added scaling of 2
    // takes x 1 to 11 and then 22. Swapped, it would give 12.
    Value p = bi::matrix_multiply({w, r});
    bi::matrix_set({kWorld, p});
}

// Whatever the world matrix held is lost unless it was pushed first.
void Set(const Value& r) { bi::matrix_set({kWorld, r}); }

}  // namespace

TXL_SCRIPT(d3d_transform_set_identity) {
    L(1); Set(bi::matrix_build_identity());
    return Value();
}
TXL_SCRIPT_ASSET(d3d_transform_set_identity, d3d_transform_set_identity)

TXL_SCRIPT(d3d_transform_set_translation) {
    L(1); Set(Diagonal3(12, 13, 14, argument));
    return Value();
}
TXL_SCRIPT_ASSET(d3d_transform_set_translation, d3d_transform_set_translation)

TXL_SCRIPT(d3d_transform_add_translation) {
    L(1); Add(Diagonal3(12, 13, 14, argument));
    return Value();
}
TXL_SCRIPT_ASSET(d3d_transform_add_translation, d3d_transform_add_translation)

TXL_SCRIPT(d3d_transform_set_scaling) {
    L(1); Set(Diagonal3(0, 5, 10, argument));
    return Value();
}
TXL_SCRIPT_ASSET(d3d_transform_set_scaling, d3d_transform_set_scaling)

TXL_SCRIPT(d3d_transform_add_scaling) {
    L(1); Add(Diagonal3(0, 5, 10, argument));
    return Value();
}
TXL_SCRIPT_ASSET(d3d_transform_add_scaling, d3d_transform_add_scaling)

TXL_SCRIPT(d3d_transform_set_rotation_x) {
    L(1); Set(RotationAbout(Rotation::X, argument[0]));
    return Value();
}
TXL_SCRIPT_ASSET(d3d_transform_set_rotation_x, d3d_transform_set_rotation_x)

TXL_SCRIPT(d3d_transform_add_rotation_x) {
    L(1); Add(RotationAbout(Rotation::X, argument[0]));
    return Value();
}
TXL_SCRIPT_ASSET(d3d_transform_add_rotation_x, d3d_transform_add_rotation_x)

TXL_SCRIPT(d3d_transform_set_rotation_y) {
    L(1); Set(RotationAbout(Rotation::Y, argument[0]));
    return Value();
}
TXL_SCRIPT_ASSET(d3d_transform_set_rotation_y, d3d_transform_set_rotation_y)

TXL_SCRIPT(d3d_transform_add_rotation_y) {
    L(1); Add(RotationAbout(Rotation::Y, argument[0]));
    return Value();
}
TXL_SCRIPT_ASSET(d3d_transform_add_rotation_y, d3d_transform_add_rotation_y)

TXL_SCRIPT(d3d_transform_set_rotation_z) {
    L(1); Set(RotationAbout(Rotation::Z, argument[0]));
    return Value();
}
TXL_SCRIPT_ASSET(d3d_transform_set_rotation_z, d3d_transform_set_rotation_z)

TXL_SCRIPT(d3d_transform_add_rotation_z) {
    // The turn is about the origin and carries earlier shifts with it: after a shift of (10, 0,
    // 0), adding 90 degrees puts the model's origin at (0, -10, 0).
    L(1); Add(RotationAbout(Rotation::Z, argument[0]));
    return Value();
}
TXL_SCRIPT_ASSET(d3d_transform_add_rotation_z, d3d_transform_add_rotation_z)

TXL_SCRIPT(d3d_transform_set_rotation_axis) {
    L(1); Set(RotationAboutAxis(argument));
    return Value();
}
TXL_SCRIPT_ASSET(d3d_transform_set_rotation_axis, d3d_transform_set_rotation_axis)

TXL_SCRIPT(d3d_transform_add_rotation_axis) {
    L(1); Add(RotationAboutAxis(argument));
    return Value();
}
TXL_SCRIPT_ASSET(d3d_transform_add_rotation_axis, d3d_transform_add_rotation_axis)

TXL_SCRIPT(d3d_transform_stack_clear) {
    L(1); bi::matrix_stack_clear();
    return Value();
}
TXL_SCRIPT_ASSET(d3d_transform_stack_clear, d3d_transform_stack_clear)

TXL_SCRIPT(d3d_transform_stack_empty) {
    L(1); return bi::matrix_stack_is_empty();
}
TXL_SCRIPT_ASSET(d3d_transform_stack_empty, d3d_transform_stack_empty)

// The pushed copy is then replaced by the world matrix, so a pop restores what was current here.
TXL_SCRIPT(d3d_transform_stack_push) {
    // The stack does not follow the world matrix by itself, so the current one is fetched to be
    // stored on it.
    L(1); Value w = bi::matrix_get(kWorld);
    L(2); bi::matrix_stack_push();
    L(3); bi::matrix_stack_set(w);
    L(4); return true;
}
TXL_SCRIPT_ASSET(d3d_transform_stack_push, d3d_transform_stack_push)

TXL_SCRIPT(d3d_transform_stack_pop) {
    // Read before the pop, which removes it.
    L(1); Value top = bi::matrix_stack_top();
    L(2); bi::matrix_stack_pop();
    L(3); Set(top);
    return Value();
}
TXL_SCRIPT_ASSET(d3d_transform_stack_pop, d3d_transform_stack_pop)

TXL_SCRIPT(d3d_transform_stack_top) {
    // The entry stays on the stack, so the same matrix can be restored again and again.
    L(1); Set(bi::matrix_stack_top());
    return Value();
}
TXL_SCRIPT_ASSET(d3d_transform_stack_top, d3d_transform_stack_top)

TXL_SCRIPT(d3d_transform_stack_discard) {
    // Drops the saved matrix and leaves the world matrix as it is.
    L(1); bi::matrix_stack_pop();
    return Value();
}
TXL_SCRIPT_ASSET(d3d_transform_stack_discard, d3d_transform_stack_discard)

TXL_SCRIPT(d3d_transform_vertex) {
    // Uses the world matrix as it stands at the call; transforms added later do not affect a point
    // already returned.
    L(1); Value w = bi::matrix_get(kWorld);
    L(2); return bi::matrix_transform_vertex({w, argument[0], argument[1], argument[2]});
}
TXL_SCRIPT_ASSET(d3d_transform_vertex, d3d_transform_vertex)
