// The element's region, box, page, reveal and retired methods: each file binds its own, and
// the element binds them all in the class's order.
#pragma once

#include "Richtext_Support.h"

#include <cstddef>

namespace rt {

struct ElementMethod {
    const char* name;
    ScriptFunction function;
};

template <std::size_t N>
void BindElementTable(Instance statics, const ElementMethod (&methods)[N]) {
    for (const ElementMethod& method : methods) rt::StaticSet(statics, method.name, rt::MethodUnbound(method.function));
}

void BindElementBoxMethods(Instance statics);
void BindElementPageMethods(Instance statics);
void BindElementRevealMethods(Instance statics);
void BindElementTypewriterMethods(Instance statics);

// The model's scales as the element applies them after layout.
Value ElementXScale(Instance element, Instance model);
Value ElementYScale(Instance element, Instance model);

}  // namespace rt
