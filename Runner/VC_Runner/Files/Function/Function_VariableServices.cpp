// Stand-in bodies for the built-in library's deep copy and member removal until that family
// exists: the copy is shallow, the removal drops the member's entry.
#include "Code_Object.h"
#include "Code_Variable.h"
#include "Function_Variable.h"

void Value_Clone(RValue* out, QBObjectBase*, QBObjectBase*, const RValue* value, int32_t) {
    RValue_Assign(out, value);
}

void TXL_variable_struct_remove(QBObjectBase*, QBObjectBase*, QBObjectBase* target, const char* name) {
    if (!target || !target->m_members) return;
    int32_t id = Variable_BuiltIn_Find(name);
    if (id < 0) id = Code_Variable_LookupFor(target, name);
    if (id < 0) return;
    target->RemoveMember(id);
}
