#include "Code_Array.h"

#include "Code_Function.h"

// The read path of element access; writes, growth and accessor elements come with arrays.
bool RValue_GetIndexed(RValue* out, RValue* value, QBObjectBase* /*self*/, int32_t index, bool /*forWrite*/,
                       bool /*grow*/) {
    if (index == ARRAY_INDEX_NONE) {
        if (RValue_Kind(value) == KIND_ARRAY && value->arr && !value->arr->owner) value->arr->owner = g_CurrentSelf;
        RValue_Free(out);
        RValue_Copy(out, value);
        return true;
    }
    if (RValue_Kind(value) == KIND_ARRAY && value->arr) {
        RValueArray* array = value->arr;
        if (!array->owner) array->owner = g_CurrentSelf;
        if (index >= 0 && index < array->length) {
            RValue_Free(out);
            RValue_Copy(out, RValueArray_Item(array, index));
            return true;
        }
    }
    RValue_Free(out);
    out->i64 = 0;
    out->flags = 0;
    out->kind = KIND_NUMBER;
    return false;
}
