#include "Facade_Draw.h"

#include "Graphics_DrawPass.h"

namespace txl {

bool RectMayShow(double left, double top, double right, double bottom) {
    const float xs[4] = {float(left), float(right), float(right), float(left)};
    const float ys[4] = {float(top), float(top), float(bottom), float(bottom)};
    return Draw_QuadMayShow(xs, ys);
}

}  // namespace txl
