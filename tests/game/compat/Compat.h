// Helpers of the older interface's tests: built-ins the tests call that game code does not name,
// and a booted game world.
#pragma once

#include "Code_Error.h"
#include "Code_String.h"
#include "GameWorld.h"
#include "Names.h"
#include "Facade.h"

#include <gtest/gtest.h>

#include <string>

namespace compat_test {

inline txl::Builtin kLayerGetAll{"layer_get_all"};
inline txl::Builtin kStructGet{"variable_struct_get"};
inline txl::Builtin kLayerTileCreate{"layer_tile_create"};
inline txl::Builtin kLayerTileXScale{"layer_tile_xscale"};
inline txl::Builtin kLayerTileYScale{"layer_tile_yscale"};
inline txl::Builtin kLayerGetId{"layer_get_id"};

inline std::string Text(const Value& v) {
    const char* text = RValue_GetString(v.Raw());
    return text ? text : "";
}

// The id of the room layer of that name, -1 when there is none.
inline Value LayerNamed(const char* name) { return kLayerGetId(name); }

inline Value At(const Value& array, int index) { return bi::array_get({array, index}); }

// The message of the runtime error a call raises; "" when it raises none.
template <class F>
std::string ErrorOf(F call) {
    try {
        call();
    } catch (const QBTXLException& e) {
        return e.Message();
    }
    return "";
}

}  // namespace compat_test
