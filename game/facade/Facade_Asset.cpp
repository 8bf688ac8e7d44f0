/*
 * Writes asset references and 64-bit integers straight into a new Value's raw storage.
 */
#include "Facade_Asset.h"

#include "Code_Main.h"

namespace txl {

// AssetRef passes the kind on by plain cast, so both numberings must agree.
static_assert(uint32_t(AssetKind::Object) == REF_OBJECT && uint32_t(AssetKind::Sprite) == REF_SPRITE &&
              uint32_t(AssetKind::Sound) == REF_SOUND && uint32_t(AssetKind::Room) == REF_ROOM);

Value AssetRef(AssetKind kind, int32_t index) {
    Value v;
    RValue_SetRef(v.Raw(), uint32_t(kind), index);
    return v;
}

// Frees the default value before initialising over it.
Value Int64(int64_t n) {
    Value v;
    RValue_Free(v.Raw());
    RValue_InitInt64(v.Raw(), n);
    return v;
}

}  // namespace txl
