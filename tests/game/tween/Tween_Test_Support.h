// Helpers the tween tests share: the tweener, its records, and texts the tests count in.
#pragma once

#include <string>

#include "Code_String.h"
#include "Names.h"
#include "Object_Main.h"
#include "Facade.h"

namespace tween_test {

inline CInstance* InstanceOf(const Value& id) { return Instance_Find(id.Int()); }
inline Value Tweener() { return G[v::TTXS_SharedTweener]; }
inline txl::Member TweenerVar(const txl::VariableName& name) { return txl::Of(Tweener())[name]; }
inline Value Record(const Value& id) { return bi::ds_map_find_value({G[v::TTXS_MAP_TWEEN], id}); }
// How often what stands in text.
inline size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}
inline std::string Text(const Value& v) {
    const char* text = RValue_GetString(v.Raw());
    return text ? text : "<not a text>";
}

}  // namespace tween_test
