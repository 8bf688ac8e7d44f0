// The text element's pieces shared between its files.
#pragma once

#include "Richtext_Support.h"

namespace rt {

// A method's one null element, kept in its statics and made on first use.
Value SharedNull(Instance statics);
// The model cache name of the element's current layout settings.
Value ModelCacheName(Instance element);
// The element's methods, bound into the class statics in the class's order.
void BindElementMethods(Instance statics);
// The region, box, page, reveal and retired methods, after the others.
void BindElementQueryMethods(Instance statics);
// draw, debug_draw_bbox and the two uniform steps, bound into the class statics.
void BindElementDrawMethods(Instance statics);
// Every field after the cache registration, with its initial value.
void InitElementFields(Instance element);

}  // namespace rt
