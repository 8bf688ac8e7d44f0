#include "Facade_Draw.h"

#include "Code_Args.h"
#include "Graphics_DrawPass.h"
#include "Graphics_Primitive.h"
#include "Support_Colour.h"

namespace txl {

bool RectMayShow(double left, double top, double right, double bottom) {
    const float xs[4] = {float(left), float(right), float(right), float(left)};
    const float ys[4] = {float(top), float(top), float(bottom), float(bottom)};
    return Draw_QuadMayShow(xs, ys);
}

// As the built-ins read their arguments: colours as whole words, the rest as their numbers.
double MergeColourReal(const Builtin& merge, double a, double b, double amount) {
    if (merge.id >= 0 && Arg_IsUInt32Word(a) && Arg_IsUInt32Word(b))
        return double(Colour_Merge(uint32_t(a), uint32_t(b), float(amount)));
    return merge({a, b, amount}).Real();
}

void DrawVertexColour(const Builtin& vertex, double x, double y, double colour, double alpha) {
    if (vertex.id >= 0 && Arg_IsUInt32Word(colour)) return Draw_VertexColour(float(x), float(y), uint32_t(colour), float(alpha));
    vertex({x, y, colour, alpha});
}

}  // namespace txl
