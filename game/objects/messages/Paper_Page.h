// The paper a page of text is read on, the page viewer's and the reading player's: the paper
// stretched around the laid-out text, the text's top a margin below the paper's, and a scroll
// that runs from the page's top (0, as it opens) to its end above the control bar.
#pragma once

#include <algorithm>

#include "Names.h"
#include "Facade.h"

namespace paper {
constexpr int kPage = 9307;
constexpr int kWrapWidth = 228;
constexpr double kMargin = 28;  // paper above the first line and below the last
constexpr double kTop = 8;      // the opened paper's top below the view's top
constexpr double kBar = 20;     // the control bar over the view's bottom

// The text's top: h slides the page in and out, scroll is 0 at the page's top and falls as it
// is read down.
inline Value TextTop(const Value& gy, const Value& h, const Value& scroll) { return gy + kTop + kMargin + h + scroll; }

// The farthest scroll down for a text of this height: its end just above the control bar, and
// none at all for a text that fits.
inline double ScrollEnd(double length, double viewHeight) {
    return std::min(0.0, viewHeight - kBar - (kTop + 2 * kMargin + length));
}

// The scroll kept between the page's top and its end.
inline Value ClampScroll(const Value& scroll, const Value& length, const Value& viewHeight) {
    return bi::clamp({scroll, ScrollEnd(length.Real(), viewHeight.Real()), 0});
}

// The paper behind a text of this height whose top is at textTop, across the view and faded
// with alpha; the sprite's origin, wherever it lies, is stretched with it.
inline void DrawPaper(const Value& gx, const Value& gw, const Value& textTop, const Value& length, const Value& alpha) {
    const Value yscale = (length + 2 * kMargin) / bi::sprite_get_height(kPage);
    const Value xscale = gw / bi::sprite_get_width(kPage);
    bi::draw_sprite_ext({kPage, 0, gx + bi::sprite_get_xoffset(kPage) * xscale,
                         textTop - kMargin + bi::sprite_get_yoffset(kPage) * yscale, xscale, yscale, 0, 16777215, alpha});
}

// The text's left edge: the wrapped text centred across the view.
inline Value TextLeft(const Value& gx, const Value& gw) { return gx + (gw - kWrapWidth) / 2; }
}  // namespace paper
