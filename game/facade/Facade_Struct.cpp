#include "Facade_Struct.h"

#include "Code_Error.h"
#include "Code_Method.h"
#include "Code_Object.h"
#include "Code_Record.h"
#include "Code_String.h"
#include "Script_Main.h"

#include <cstdlib>

namespace txl {

Instance AsInstance(const Value& v) { return Instance(RValue_AsObject(v.Raw())); }

MemberGroup::MemberGroup(std::initializer_list<const VariableName*> names) {
    if (names.size() > size_t(kMost)) std::abort();  // a group is a fixed table of the code
    for (const VariableName* name : names) m_names[m_count++] = name;
}

namespace {
abi::ValueWords* WordsOf(RValue* cell) { return reinterpret_cast<abi::ValueWords*>(cell); }
// The own cell OwnCell finds, or the shared absent cell for nothing.
abi::ValueWords* OwnCellOf(QBObjectBase* object, int32_t id) {
    return WordsOf(object ? object->OwnCell(id) : QBObjectBase::AbsentCell());
}
}  // namespace

// A struct's own cells are where its layout places them, as OwnCell finds them there: in the
// block below its capacity, past it in the member table; a name the layout lacks is no member.
// (The struct's index, where it holds a name, holds the same cell.) Anything else is OwnCell's.
MemberCells MemberGroup::Of(Instance target) const {
    QBObjectBase* object = target.Object();
    MemberCells cells(this, object);
    const MemberLayout* layout = object && object->m_kind != OBJECT_KIND_INSTANCE ? object->m_layout : nullptr;
    if (!layout) {
        for (int32_t k = 0; k < m_count; ++k) cells.m_cells[k] = OwnCellOf(object, m_names[k]->id);
        return cells;
    }
    if (layout != m_layout) {
        for (int32_t k = 0; k < m_count; ++k) m_places[k] = layout->Place(m_names[k]->id);
        m_layout = layout;
    }
    for (int32_t k = 0; k < m_count; ++k) {
        const int32_t place = m_places[k];
        cells.m_cells[k] = place < 0                                  ? WordsOf(QBObjectBase::AbsentCell())
                           : uint32_t(place) < object->m_blockCapacity ? WordsOf(&object->m_block[place])
                                                                       : OwnCellOf(object, m_names[k]->id);
    }
    return cells;
}

double MemberCells::NumberRead(int k) const { return (*this)[k].Get().Real(); }

void MemberCells::SetWrite(int k, double d) {
    (*this)[k].Set(d);
    m_cells[k] = OwnCellOf(m_object, m_group->m_names[k]->id);
}

Value ValueOf(Instance object) {
    Value v;
    if (!object.Valid()) return v;
    RValue held;
    RValue_InitObject(&held, object.Object());
    held.flags = 0;
    RValue_CopyInto(v.Raw(), &held);
    return v;
}

Instance StaticsOf(ScriptFunction function) {
    CScript* script = Script_FindByFunction(reinterpret_cast<void (*)()>(function));
    if (!script) return Instance();
    if (!script->m_static) {
        script->m_static = StaticStruct_New();
        if (script->m_name) script->m_static->m_className = script->m_name;
    }
    return Instance(script->m_static);
}

Value NewStruct() {
    Value v;
    Struct_NewValue(v.Raw());
    return v;
}

Value Construct(ScriptFunction constructor, int argc, RValue** args) {
    Value made = NewStruct();
    RValue ignored;
    RValue_InitUndefined(&ignored);
    constructor(made.Raw()->obj, Frame::Other(), &ignored, argc, args);
    RValue_Free(&ignored);
    return made;
}

void SetPrototype(Instance object, Instance prototype) {
    if (object.Valid()) object.Object()->SetPrototype(prototype.Object());
}

Value MethodUnbound(ScriptFunction function) {
    Value v;
    Method_Create(v.Raw(), function, nullptr);
    return v;
}

Value CallMethod(const Value& method, Instance self, int argc, RValue** args) {
    Value result;
    Method_Call(self.Object(), Frame::Other(), result.Raw(), argc, method.Raw(), args);
    return result;
}

const char* Text(const Value& v) { return RValue_GetString(v.Raw()); }

Value Div(const Value& a, const Value& b) {
    const int64_t divisor = b.Int64();
    if (divisor == 0) {
        Error_Report("Divide by zero");
        return Value();
    }
    const int64_t dividend = a.Int64();
    if (divisor == -1) return Value(-double(dividend));  // the one quotient that overflows a whole number
    return Value(double(dividend / divisor));
}

}  // namespace txl
