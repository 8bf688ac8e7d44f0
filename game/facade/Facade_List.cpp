#include "Facade_List.h"

#include "Code_Function.h"
#include "Function_DS.h"

namespace txl {

namespace {
// Out of line: the built-in's argument row would give the direct clear its frame.
[[gnu::noinline]] void CallClear(const Builtin& clear, const Member& list) { clear(list); }
}  // namespace

// As ds_list_clear takes a list reference in line: a live list of the table by its index.
void ListClear(const Builtin& clear, const Member& list) {
    const RValue* cell = list.OwnPlainCell();
    if (clear.id >= 0 && clear.id < EXTENSION_ID_BASE && cell && RValue_Kind(cell) == KIND_REF &&
        Ref_Type(cell->i64) == REF_DS_LIST)
        if (CDS_List* found = g_DsLists.Get(Ref_Index(cell->i64))) return DS_List_Clear(found);
    CallClear(clear, list);
}

}  // namespace txl
