#include "Facade_Colour.h"

#include "Support_Colour.h"

namespace txl {

namespace {
// A colour argument the built-in reads in line, as Arg_UInt32 takes it.
bool PlainWord(double colour) { return colour >= 0 && colour < 4294967296.0; }
}  // namespace

double MergeColourReal(const Builtin& merge, double a, double b, double amount) {
    if (merge.id >= 0 && PlainWord(a) && PlainWord(b))
        return double(Colour_Merge(uint32_t(a), uint32_t(b), float(amount)));
    return merge({a, b, amount}).Real();
}

}  // namespace txl
